#include "scenes/bus_model.h"

#include <cmath>
#include <string>

#include "platform/animator_poses.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/builder_kit.h"

namespace bg {

using kit::Child;
using kit::Mesh;

namespace {

constexpr Color kGlass{0.12f, 0.17f, 0.24f, 1};
constexpr Color kTyre{0.07f, 0.07f, 0.08f, 1};
constexpr Color kHub{0.72f, 0.74f, 0.78f, 1};
constexpr Color kBumper{0.18f, 0.18f, 0.2f, 1};
constexpr Color kHeadlight{1.0f, 0.96f, 0.8f, 1};
constexpr Color kSign{0.05f, 0.05f, 0.05f, 1};
constexpr Color kSignText{1.0f, 0.62f, 0.1f, 1};
constexpr Color kPlate{0.95f, 0.92f, 0.55f, 1};
constexpr Color kPlateText{0.08f, 0.08f, 0.1f, 1};
constexpr Color kRoof{0.85f, 0.86f, 0.88f, 1};
constexpr Color kGrille{0.12f, 0.12f, 0.14f, 1};
constexpr Color kBrakeOff{0.55f, 0.06f, 0.05f, 1};
constexpr Color kBrakeOn{1.0f, 0.12f, 0.08f, 1};
constexpr Color kBeam{1.0f, 0.95f, 0.75f, 0.09f};
constexpr Color kDoorway{0.03f, 0.03f, 0.035f, 1};

// A thin panel flat against the body; trim never casts a shadow of its own.
void Panel(Scene& s, GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c) {
  Mesh(Child(s, parent, name, at), Shape::Cube, size, c)->castShadow = false;
}

}  // namespace

GameObject* DressBus(Scene& s, GameObject* under, const BusBox& b) {
  GameObject* trim = Child(s, under, "Trim");
  const float halfW = b.width / 2, halfL = b.length / 2, height = b.top - b.bottom;
  const float skin = 0.015f;  // how far a panel stands off the body, so it never flickers into it

  // Window bands along both sides, above the waist line; the doors of the +x side cover theirs.
  const float winLow = b.bottom + height * 0.5f, winHigh = b.top - height * 0.1f;
  const float winFront = halfL - 1.3f, winBack = -halfL + 0.6f;
  for (int side : {-1, 1}) {
    Panel(s, trim, side < 0 ? "WindowsLeft" : "WindowsRight",
          Vec3(side * (halfW + skin), (winLow + winHigh) / 2, (winFront + winBack) / 2),
          Vec3(0.02f, winHigh - winLow, winFront - winBack), kGlass);
  }
  // Windscreen and the destination sign above it; rear window. The windscreen is one-sided, facing
  // out, so that the hood camera behind it sees the road through it.
  {
    GameObject* ws = Child(s, trim, "Windscreen", Vec3(0, (b.bottom + height * 0.38f + winHigh) / 2, halfL + skin));
    ws->SetLocalEulerAngles(Vec3(0, 180, 0));
    Mesh(ws, Shape::Quad, Vec3(b.width - 0.3f, winHigh - (b.bottom + height * 0.38f), 1), kGlass)->castShadow = false;
  }
  Panel(s, trim, "Sign", Vec3(0, b.top - height * 0.05f, halfL + skin), Vec3(b.width * 0.6f, height * 0.08f, 0.03f),
        kSign);
  Panel(s, trim, "SignText", Vec3(0, b.top - height * 0.05f, halfL + 2 * skin),
        Vec3(b.width * 0.4f, height * 0.04f, 0.02f), kSignText);
  Panel(s, trim, "RearWindow", Vec3(0, (winLow + winHigh) / 2, -halfL - skin),
        Vec3(b.width - 0.6f, (winHigh - winLow) * 0.8f, 0.02f), kGlass);

  // Bumpers and lights.
  auto* lights = trim->AddComponent<BusLights>();
  const float bumperY = b.bottom + 0.2f;
  Panel(s, trim, "FrontBumper", Vec3(0, bumperY, halfL + 0.06f), Vec3(b.width + 0.04f, 0.3f, 0.12f), kBumper);
  Panel(s, trim, "RearBumper", Vec3(0, bumperY, -halfL - 0.06f), Vec3(b.width + 0.04f, 0.3f, 0.12f), kBumper);
  for (int side : {-1, 1}) {
    const std::string s2 = side < 0 ? "Left" : "Right";
    Mesh(Child(s, trim, "Headlight" + s2, Vec3(side * (halfW - 0.35f), bumperY + 0.35f, halfL + skin)), Shape::Cube,
         Vec3(0.4f, 0.22f, 0.03f), kHeadlight);
    lights->headlights.push_back(trim->children().back()->GetComponent<MeshRenderer>());
    Mesh(Child(s, trim, "Taillight" + s2, Vec3(side * (halfW - 0.25f), bumperY + 0.45f, -halfL - skin)), Shape::Cube,
         Vec3(0.25f, 0.4f, 0.03f), kBrakeOff);
    lights->brakeLights.push_back(trim->children().back()->GetComponent<MeshRenderer>());
  }
  for (MeshRenderer* m : lights->headlights) m->castShadow = false;
  for (MeshRenderer* m : lights->brakeLights) m->castShadow = false;
  // The high brake light under the rear window, the number plate and the engine grille.
  Mesh(Child(s, trim, "Taillight", Vec3(0, winHigh + 0.08f, -halfL - skin)), Shape::Cube, Vec3(0.6f, 0.08f, 0.03f),
       kBrakeOff)
      ->castShadow = false;
  lights->brakeLights.push_back(trim->children().back()->GetComponent<MeshRenderer>());
  Panel(s, trim, "NumberPlate", Vec3(0, bumperY + 0.32f, -halfL - skin), Vec3(0.6f, 0.14f, 0.03f), kPlate);
  for (int k = 0; k < 5; ++k)
    Panel(s, trim, "PlateText", Vec3(-0.2f + 0.1f * k, bumperY + 0.32f, -halfL - 2 * skin), Vec3(0.05f, 0.08f, 0.02f),
          kPlateText);
  for (int k = 0; k < 3; ++k)
    Panel(s, trim, "Grille", Vec3(0, b.bottom + height * 0.3f + 0.14f * k, -halfL - skin), Vec3(b.width * 0.55f, 0.05f, 0.02f),
          kGrille);
  // A pale roof with the air-conditioning box: what the chase camera sees most of.
  Panel(s, trim, "RoofPanel", Vec3(0, b.top + skin, 0), Vec3(b.width - 0.1f, 0.02f, b.length - 0.2f), kRoof);
  Panel(s, trim, "RoofUnit", Vec3(0, b.top + 0.15f, -halfL * 0.35f), Vec3(b.width * 0.6f, 0.3f, 2.4f), kRoof);

  // Beams on the road ahead at night: three layers, brightest near the bus.
  GameObject* beams = Child(s, trim, "Beams");
  for (int k = 0; k < 3; ++k) {
    float len = 6 + 4 * k, wide = b.width * (0.9f + 0.35f * k);
    Mesh(Child(s, beams, "Beam", Vec3(0, 0.05f + 0.005f * k, halfL + len / 2)), Shape::Plane, Vec3(wide, 1, len), kBeam)
        ->castShadow = false;
  }
  beams->SetActive(false);
  lights->beams = beams;

  // Wheels: a tyre with a hub and a spoke bar that shows them turn, axle across the bus; the bottom
  // of each tyre on the ground.
  const float radius = 0.5f;
  lights->wheelRadius = radius;
  // Behind the front door and ahead of the rear one (gameplay_bus.cpp hangs them 4.2 m ahead of the
  // middle and 3.8 m behind it, 1.1 m long): a tyre there would show across an open doorway.
  const float axles[2] = {halfL - 2.5f, -halfL + 2.95f};
  for (int a = 0; a < 2; ++a) {
    for (int side : {-1, 1}) {
      const std::string name = std::string(a == 0 ? "Front" : "Rear") + (side < 0 ? "Left" : "Right");
      GameObject* wheel = Child(s, trim, "Wheel" + name, Vec3(side * (halfW - 0.12f), radius, axles[a]));
      wheel->SetLocalEulerAngles(Vec3(0, 0, 90));
      Mesh(Child(s, wheel, "Tyre"), Shape::Cylinder, Vec3(2 * radius, 0.34f, 2 * radius), kTyre);
      for (float face : {-0.175f, 0.175f}) {  // both faces: the hub shows from either side
        Mesh(Child(s, wheel, "Hub", Vec3(0, face, 0)), Shape::Cylinder, Vec3(radius, 0.02f, radius), kHub)
            ->castShadow = false;
        Mesh(Child(s, wheel, "Spoke", Vec3(0, face * 1.08f, 0)), Shape::Cube, Vec3(radius * 0.9f, 0.02f, 0.1f), kTyre)
            ->castShadow = false;
      }
      (a == 0 ? lights->frontWheels : lights->rearWheels).push_back(wheel);
    }
  }
  return trim;
}

MeshRenderer* HangDoor(Scene& s, GameObject* under, const DoorNames& names, Vec3 at, Vec3 size, Color c) {
  // The dark way in that an open leaf shows: just inside the closed leaf's outer face, which hides
  // it, and outside the window band, whose glass would otherwise cover its upper part.
  Panel(s, under, names.doorway, at + Vec3(size.x / 2 - 0.012f, 0, 0), Vec3(0.004f, size.y - 0.1f, size.z - 0.1f),
        kDoorway);
  // The hinge on the leaf's outer face at its rear edge: a turn about +y takes +z towards +x, out.
  GameObject* hinge = Child(s, under, names.hinge, at + Vec3(size.x / 2, 0, -size.z / 2));
  hinge->AddComponent<Animator>();
  MeshRenderer* leaf = Mesh(Child(s, hinge, names.leaf, Vec3(-size.x / 2, 0, size.z / 2)), Shape::Cube, size, c);
  // A pane on each face of the leaf's upper part (sizes in the leaf's own unit box).
  for (float face : {-0.55f, 0.55f})
    Panel(s, &leaf->gameObject(), "DoorPane", Vec3(face, 0.2f, 0), Vec3(0.1f, 0.45f, 0.78f), kGlass);
  return leaf;
}

void DoorHinges::OnUpdate() {
  const Animator* doors = gameObject().GetComponent<Animator>();
  if (PointLight* l = lamp.get()) {
    const bool open = doors && doors->state() == kOpenDoor.state;
    if (l->enabled() != open) l->SetEnabled(open);
  }
  if (!doors || doors->state().empty()) return;
  const double t = doors->stateTime();
  const bool replayed = doors->state() != state_ || t < stateTime_;
  state_ = doors->state();
  stateTime_ = t;
  if (!replayed) return;
  for (const Weak<Animator>& h : hinges)
    if (Animator* a = h.get()) a->Play(state_);
}

void BusLights::OnUpdate() {
  const VehicleController* vc = nullptr;
  for (GameObject* o = gameObject().parent(); o && !vc; o = o->parent()) vc = o->GetComponent<VehicleController>();
  const bool night = engine().renderSettings().sky == SkyLook::Night;
  float speed = 0, steer = 0;
  bool braking = false;
  if (vc && vc->enabled()) {
    DriveCommand in = vc->applied();
    speed = vc->forwardSpeed();
    steer = vc->steerAngle();
    // The brake pedal, or the throttle pulled back while still rolling forward.
    braking = in.brake > 0.05f || in.handbrake || (in.throttle < -0.05f && speed > 0.5f);
  }
  for (MeshRenderer* m : brakeLights) {
    m->color = braking ? kBrakeOn : kBrakeOff;
    m->texture = braking || (night && vc) ? "glow" : "";
  }
  for (MeshRenderer* m : headlights) m->texture = night && vc ? "glow" : "";
  if (beams && beams->activeSelf() != (night && vc != nullptr)) beams->SetActive(night && vc != nullptr);
  spin_ = std::fmod(spin_ + glm::degrees(speed * static_cast<float>(engine().time().deltaTime) / wheelRadius), 360.0f);
  const Quat rest = FromEuler(Vec3(0, 0, 90));
  const Quat roll = glm::angleAxis(glm::radians(spin_), Vec3(1, 0, 0));
  for (GameObject* w : rearWheels) w->SetLocalRotation(roll * rest);
  const Quat turn = glm::angleAxis(glm::radians(steer), Vec3(0, 1, 0));
  for (GameObject* w : frontWheels) w->SetLocalRotation(turn * roll * rest);
}

}  // namespace bg
