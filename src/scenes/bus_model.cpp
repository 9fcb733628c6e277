#include "scenes/bus_model.h"

#include <string>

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
constexpr Color kTaillight{0.85f, 0.08f, 0.06f, 1};
constexpr Color kSign{0.05f, 0.05f, 0.05f, 1};
constexpr Color kSignText{1.0f, 0.62f, 0.1f, 1};

// A thin panel flat against the body; trim never casts a shadow of its own.
void Panel(Scene& s, GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c) {
  Mesh(Child(s, name, parent, at), Shape::Cube, c, size)->castShadow = false;
}

}  // namespace

GameObject* DressBus(Scene& s, GameObject* under, const BusBox& b) {
  GameObject* trim = Child(s, "Trim", under);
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
  // Windscreen and the destination sign above it; rear window.
  Panel(s, trim, "Windscreen", Vec3(0, (b.bottom + height * 0.38f + winHigh) / 2, halfL + skin),
        Vec3(b.width - 0.3f, winHigh - (b.bottom + height * 0.38f), 0.02f), kGlass);
  Panel(s, trim, "Sign", Vec3(0, b.top - height * 0.05f, halfL + skin), Vec3(b.width * 0.6f, height * 0.08f, 0.03f),
        kSign);
  Panel(s, trim, "SignText", Vec3(0, b.top - height * 0.05f, halfL + 2 * skin),
        Vec3(b.width * 0.4f, height * 0.04f, 0.02f), kSignText);
  Panel(s, trim, "RearWindow", Vec3(0, (winLow + winHigh) / 2, -halfL - skin),
        Vec3(b.width - 0.6f, (winHigh - winLow) * 0.8f, 0.02f), kGlass);

  // Bumpers and lights.
  const float bumperY = b.bottom + 0.2f;
  Panel(s, trim, "FrontBumper", Vec3(0, bumperY, halfL + 0.06f), Vec3(b.width + 0.04f, 0.3f, 0.12f), kBumper);
  Panel(s, trim, "RearBumper", Vec3(0, bumperY, -halfL - 0.06f), Vec3(b.width + 0.04f, 0.3f, 0.12f), kBumper);
  for (int side : {-1, 1}) {
    const std::string s2 = side < 0 ? "Left" : "Right";
    Panel(s, trim, "Headlight" + s2, Vec3(side * (halfW - 0.35f), bumperY + 0.35f, halfL + skin),
          Vec3(0.4f, 0.22f, 0.03f), kHeadlight);
    Panel(s, trim, "Taillight" + s2, Vec3(side * (halfW - 0.25f), bumperY + 0.45f, -halfL - skin),
          Vec3(0.25f, 0.4f, 0.03f), kTaillight);
  }

  // Wheels: a tyre with a hub, axle across the bus; the bottom of each tyre on the ground.
  const float radius = 0.5f;
  const float axles[2] = {halfL - 2.1f, -halfL + 2.4f};
  for (int a = 0; a < 2; ++a) {
    for (int side : {-1, 1}) {
      const std::string name = std::string(a == 0 ? "Front" : "Rear") + (side < 0 ? "Left" : "Right");
      GameObject* wheel = Child(s, "Wheel" + name, trim, Vec3(side * (halfW - 0.12f), radius, axles[a]));
      wheel->SetLocalEulerAngles(Vec3(0, 0, 90));
      Mesh(Child(s, "Tyre", wheel), Shape::Cylinder, kTyre, Vec3(2 * radius, 0.34f, 2 * radius));
      for (float face : {-0.175f, 0.175f})  // both faces: the hub shows from either side
        Mesh(Child(s, "Hub", wheel, Vec3(0, face, 0)), Shape::Cylinder, kHub, Vec3(radius, 0.02f, radius))
            ->castShadow = false;
    }
  }
  return trim;
}

}  // namespace bg
