/*
 * Feeds text commands to the console of a headless app and checks both the printed answer and the
 * effect on the scene's objects. Each test builds its own ConsoleScene, which registers and loads
 * one small scene and keeps pointers to its objects. Run passes one line to the console and
 * returns what was printed, error lines included. Contacts reach the bus during the command
 * itself, while driving shows only after app.Step has run the simulation, so those tests step
 * between a command and the reading. The vehicle mode is static and is reset when the scene object
 * goes away, so that one test does not affect the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "platform/vehicle/vehicle.h"
#include "support/physics_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// The console against a small scene: the player's bus, a trigger, a wall and a start marker.
struct ConsoleScene {
  // The order of these members matters: the console is built from app and out, so both must be
  // declared before it, and they are destroyed after it.
  App app{AppOptions{.headless = true, .memoryStore = true}};
  std::ostringstream out;
  Console console{app, out};
  GameObject* bus = nullptr;
  GameObject* gate = nullptr;
  GameObject* wall = nullptr;

  ConsoleScene() {
    Engine& e = app.engine();
    // The lambda captures this and fills the three pointers when the scene is loaded, not when it
    // is registered. They are null until LoadSceneNow below and belong to the scene, so nothing
    // here deletes them.
    int i = e.RegisterScene("PhysicsConsole", {[this](Scene& s) {
                              bus = s.CreateObject("Player");
                              bus->SetTag("Player");
                              bus->AddComponent<RigidBody>()->mass = 11000;
                              bus->AddComponent<BoxCollider>()->size = Vec3(2.6f, 3, 11);
                              bus->AddComponent<VehicleController>();
                              bus->AddComponent<ContactLog>();
                              gate = s.CreateObject("Gate");
                              gate->SetPosition(Vec3(0, 0, 100));
                              gate->AddComponent<BoxCollider>()->isTrigger = true;
                              wall = s.CreateObject("Wall");
                              wall->SetPosition(Vec3(0, 0, -100));
                              wall->AddComponent<BoxCollider>();
                              GameObject* start = s.CreateObject("Start");
                              // The teleport test expects exactly this pose: position 10, 0, 20
                              // and a turn of 90 degrees about y.
                              start->SetPose(Vec3(10, 0, 20), FromEuler(Vec3(0, 90, 0)));
                            }});
    e.LoadSceneNow(i);
  }
  ~ConsoleScene() { VehicleSettings::Reset(); }

  // The lines a command printed; an error line included.
  std::string Run(const std::string& line) {
    // Emptying the stream first makes the result the output of this one command, without the lines
    // of earlier calls.
    out.str("");
    try {
      console.Execute(line, 1);
    } catch (const ConsoleError&) {
    }
    return out.str();
  }
  ContactLog& busLog() { return *bus->GetComponent<ContactLog>(); }
};

// No step is run, so both contacts must be delivered while the command executes. The log also
// keeps their order and tells a trigger from a collision.
TEST(PhysicsCommands, EnterAndHitDeliverToTheBus) {
  ConsoleScene t;
  EXPECT_EQ(t.Run("enter Gate"), "");
  EXPECT_EQ(t.Run("hit Wall"), "");
  EXPECT_EQ(t.busLog().events, (std::vector<std::string>{"trigger:Gate", "collision:Wall"}));
}

// The error holds just the middle of the message; the test adds the "error: " in front and the
// line number with the line break at the end.
struct BadLine {
  const char* line;
  const char* error;
};

class PhysicsCommandErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(PhysicsCommandErrors, NameWhatWasWrong) {
  ConsoleScene t;
  // Every row runs with the gate's collider disabled and the wall inactive. The first two rows
  // need that; the others fail for reasons of their own, and the log must stay empty for all of
  // them.
  t.gate->GetComponent<BoxCollider>()->SetEnabled(false);
  t.wall->SetActive(false);
  EXPECT_EQ(t.Run(GetParam().line), std::string("error: ") + GetParam().error + " (line 1)\n");
  EXPECT_TRUE(t.busLog().events.empty());
}

// The rows cover objects that cannot take part, unknown names, missing arguments and values that
// are out of range or not numbers. Throttle accepts -1 to 1 and brake only 0 to 1, so -0.5 is
// refused as a brake value. The messages are compared in full, so a change of wording has to be
// made here too.
INSTANTIATE_TEST_SUITE_P(
    Lines, PhysicsCommandErrors,
    ::testing::Values(BadLine{"enter Gate", "cannot enter 'Gate': the trigger collider of 'Gate' is disabled"},
                      BadLine{"hit Wall", "cannot hit 'Wall': 'Wall' is not active in hierarchy"},
                      BadLine{"enter Start", "cannot enter 'Start': 'Start' has no trigger collider"},
                      BadLine{"enter Nowhere", "no object 'Nowhere'"},
                      BadLine{"enter", "usage: enter OBJECT"},
                      BadLine{"drive 2 0", "THROTTLE must be between -1 and 1, not '2'"},
                      BadLine{"drive 1 x", "STEER must be a number, not 'x'"},
                      BadLine{"drive 1 0 -0.5", "BRAKE must be between 0 and 1, not '-0.5'"},
                      BadLine{"drive 1", "usage: drive THROTTLE STEER [BRAKE]"},
                      BadLine{"get pos", "usage: get pos OBJECT"}),
    [](const auto& i) { return test::CaseName(i.param.line); });

TEST(PhysicsCommands, NoPlayerBusIsAnError) {
  ConsoleScene t;
  // The object is still named Player, so the error shows that the commands find the bus by its tag
  // and not by its name.
  t.bus->SetTag("Untagged");
  EXPECT_EQ(t.Run("drive 1 0"), "error: no object tagged Player (the player's bus) in the scene (line 1)\n");
  EXPECT_EQ(t.Run("get speed"), "error: no object tagged Player (the player's bus) in the scene (line 1)\n");
}

TEST(PhysicsCommands, TeleportAndGetPos) {
  ConsoleScene t;
  // The bus is moving before the teleport. If that speed were kept, the two steps would carry it
  // away from the start marker and the exact position below would not match.
  t.bus->GetComponent<RigidBody>()->velocity = Vec3(0, 0, 10);
  EXPECT_EQ(t.Run("teleport Start"), "");
  t.app.Step(2);
  EXPECT_EQ(t.Run("get pos Player"), "10 0 20\n");
  EXPECT_NEAR(t.bus->eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(t.Run("get speed"), "0\n") << "teleported at rest";
}

// One drive command is followed by 300 steps, and the inputs must stay in force for all of them to
// pass 50 km/h. The second command releases the throttle and brakes fully, which must bring the
// bus to a complete stop within another 300 steps.
TEST(PhysicsCommands, DriveIsHeldUntilChanged) {
  ConsoleScene t;
  EXPECT_EQ(t.Run("drive 1 0"), "");
  t.app.Step(300);
  double kmh = std::stod(t.Run("get speed"));
  EXPECT_GT(kmh, 50);
  EXPECT_EQ(t.Run("drive 0 0 1"), "");
  t.app.Step(300);
  EXPECT_EQ(t.Run("get speed"), "0\n");
  EXPECT_GT(t.bus->position().z, 30);
}

TEST(PhysicsCommands, VehicleModeVariable) {
  ConsoleScene t;
  EXPECT_EQ(t.Run("get var Vehicle.mode"), "0\n");
  EXPECT_EQ(t.Run("set var Vehicle.mode 3"), "");
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Joystick);
  EXPECT_EQ(t.Run("get var Vehicle.mode"), "3\n");
  // The accepted numbers run from 0 to 3, so 4 and -1 lie just outside and "tilt" is no number. A
  // refused value must leave the mode at Joystick.
  for (const char* bad : {"4", "-1", "tilt"}) {
    std::string answer = t.Run(std::string("set var Vehicle.mode ") + bad);
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
    // Searching without the first letter accepts the name with a capital or a small v.
    EXPECT_NE(answer.find("ehicle"), std::string::npos) << "names the variable: " << answer;
    EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Joystick);
  }
}

// The tilt the devices report, as a test in the browser reads it; only the devices set it.
TEST(PhysicsCommands, VehicleTiltVariableShowsTheDevicesTiltReadOnly) {
  ConsoleScene t;
  EXPECT_EQ(t.Run("get var Vehicle.tilt"), "0\n");
  VehicleControls& vc = t.app.engine().Service<VehicleControls>();
  vc.SetTiltFromPointer(0, 100);  // the pointer at the left edge
  EXPECT_EQ(t.Run("get var Vehicle.tilt"), "-0.45\n");
  // The console rounds to three decimals for display, so 0.3427 is printed as 0.343. The field
  // keeps its full value, which is what the last check compares after the refused write.
  vc.tilt = 0.3427f;
  EXPECT_EQ(t.Run("get var Vehicle.tilt"), "0.343\n");
  std::string answer = t.Run("set var Vehicle.tilt 0.1");
  EXPECT_NE(answer.find("read-only"), std::string::npos) << answer;
  EXPECT_FLOAT_EQ(vc.tilt, 0.3427f);
}

}  // namespace
}  // namespace bg::test
