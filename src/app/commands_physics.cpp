// Console commands of the physics world and the vehicle package. "The player's bus" is the object
// tagged "Player".
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/commands.h"
#include "app/console.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"

namespace bg {

namespace {

// Looks the bus up at each call instead of keeping a pointer, which could outlive the object when
// the scene changes.
GameObject& PlayerBus(Console& c) {
  GameObject* bus = c.engine().FindWithTag("Player");
  if (!bus) throw ConsoleError("no object tagged Player (the player's bus) in the scene");
  return *bus;
}

// Goes through PlayerBus, so a missing bus and a bus without a VehicleController give different
// errors.
VehicleController& PlayerVehicle(Console& c) {
  GameObject& bus = PlayerBus(c);
  auto* vc = bus.GetComponent<VehicleController>();
  if (!vc) throw ConsoleError("the player's bus '" + bus.name() + "' has no VehicleController");
  return *vc;
}

// Both limits are allowed, and a value outside them is refused, not clamped. The comparison is
// made in double before narrowing: 1.00000001 is refused for a limit of 1, although as a float it
// would round to 1.
float Input(const std::string& word, const std::string& name, float lo, float hi) {
  double v = Console::ParseNumber(word, name);
  if (v < lo || v > hi)
    throw ConsoleError(name + " must be between " + Console::Number(lo) + " and " + Console::Number(hi) + ", not '" +
                       word + "'");
  return static_cast<float>(v);
}

// A word that isn't a number becomes -1, so "tilt" and "7" both end in the message that lists the
// modes, not in ParseInt's own error.
MobileControlMode ParseMode(const std::string& s) {
  int v = 0;
  try {
    v = Console::ParseInt(s, "Vehicle.mode");
  } catch (const ConsoleError&) {
    v = -1;
  }
  if (v < 0 || v > 3)
    throw ConsoleError("Vehicle.mode must be 0 (buttons), 1 (tilt), 2 (steering wheel) or 3 (joystick), not '" + s +
                       "'");
  // The cast relies on the enum's values running 0 to 3 in the order the message gives; change
  // them together.
  return static_cast<MobileControlMode>(v);
}

}  // namespace

// enter, hit and teleport act on the world directly, without an event through the router, so they
// are Recorded::Yes. drive sends an event and the get commands just print, so those are
// Recorded::No.
void RegisterPhysicsCommands(Console& console) {
  console.Register({"enter"}, Recorded::Yes, "enter OBJECT  (the player's bus enters that trigger)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 1, 1, "enter OBJECT");
                     // The named object is looked up before the bus, so a mistyped name is
                     // reported first.
                     GameObject& target = c.Object(args[0]);
                     GameObject& bus = PlayerBus(c);
                     std::string error;
                     // A false result means that the trigger was not entered, and the text put in
                     // error becomes the end of the console's message.
                     if (!c.engine().Service<PhysicsWorld>().SimulateTrigger(bus, target, &error))
                       throw ConsoleError("cannot enter '" + args[0] + "': " + error);
                   });

  console.Register({"hit"}, Recorded::Yes, "hit OBJECT  (the player's bus begins to touch that collider)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 1, 1, "hit OBJECT");
                     GameObject& target = c.Object(args[0]);
                     GameObject& bus = PlayerBus(c);
                     std::string error;
                     if (!c.engine().Service<PhysicsWorld>().SimulateCollision(bus, target, &error))
                       throw ConsoleError("cannot hit '" + args[0] + "': " + error);
                   });

  console.Register({"teleport"}, Recorded::Yes, "teleport OBJECT  (the player's bus to that object's position and rotation, at rest)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 1, 1, "teleport OBJECT");
                     GameObject& target = c.Object(args[0]);
                     GameObject& bus = PlayerBus(c);
                     // Teleporting the bus to itself does nothing at all: it returns before the
                     // velocities are cleared, so a moving bus keeps moving.
                     if (&target == &bus) return;
                     bus.SetPose(target.position(), target.rotation());
                     // Without this the bus would carry its old speed and spin on from the new
                     // place. A bus with no RigidBody is just moved.
                     if (auto* rb = bus.GetComponent<RigidBody>()) {
                       rb->velocity = Vec3(0);
                       rb->angularVelocity = 0;
                     }
                   });

  console.Register({"get", "pos"}, Recorded::No, "get pos OBJECT  (world position: x y z)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 1, 1, "get pos OBJECT");
                     Vec3 p = c.Object(args[0]).position();
                     c.Print(Console::Number(p.x) + " " + Console::Number(p.y) + " " + Console::Number(p.z));
                   });

  console.Register({"drive"}, Recorded::No, "drive THROTTLE STEER [BRAKE]  (held until changed; throttle and steer -1..1, brake 0..1)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 2, 3, "drive THROTTLE STEER [BRAKE]");
                     float throttle = Input(args[0], "THROTTLE", -1, 1);
                     float steer = Input(args[1], "STEER", -1, 1);
                     // The event carries all three values each time, so leaving BRAKE out releases
                     // it: "drive 1 0" after "drive 0 0 1" sends brake 0.
                     float brake = args.size() > 2 ? Input(args[2], "BRAKE", 0, 1) : 0.0f;
                     // Called for its error alone; the result is not used. Without a bus or its
                     // VehicleController the command fails here and no event is sent.
                     PlayerVehicle(c);
                     c.app().Route(input::Drive{throttle, steer, brake});
                   });

  console.Register({"get", "speed"}, Recorded::No, "get speed  (the player's bus, km/h along its heading; negative reversing)",
                   [](Console& c, const std::vector<std::string>& args) {
                     Console::ExpectArgs(args, 0, 0, "get speed");
                     VehicleController& vc = PlayerVehicle(c);
                     // Metres per second to km/h, rounded to one decimal: 12.34 * 3.6 is 44.424,
                     // times 10 rounds to 444, which gives 44.4.
                     double kmh = std::round(vc.forwardSpeed() * 3.6 * 10) / 10;
                     // A slow roll backwards rounds to negative zero (-0.01 m/s gives -0.36, then
                     // -0). It compares equal to 0, so a plain 0 is printed in its place.
                     c.Print(Console::Number(kmh == 0 ? 0 : kmh));
                   });

  // What the devices' tilt says now (g, + the right edge down), as the tilt mode steers by it.
  console.RegisterVar("Vehicle.tilt", ConsoleVar{[&console] {
                                        float g = console.engine().Service<VehicleControls>().tilt;
                                        // Rounded to three decimals. Adding 0.0 turns a negative
                                        // zero into a plain one: -0.0004 rounds to -0, and -0 +
                                        // 0.0 is 0.
                                        return Console::Number(std::round(g * 1000.0) / 1000.0 + 0.0);
                                      },
                                      {}});
  // The mode is a static setting, so it can be read and set with no bus in the scene.
  console.RegisterVar("Vehicle.mode",
                      ConsoleVar{[] { return std::to_string(static_cast<int>(VehicleSettings::mode)); },
                                 [](const std::string& s) { VehicleSettings::mode = ParseMode(s); }});
}

}  // namespace bg
