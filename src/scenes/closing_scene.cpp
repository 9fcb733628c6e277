/*
 * Builds the models for the shot that closes a level and clears the town objects that would block
 * its camera. BuildClosingScene parks a trimmed bus at the origin of the given object, then puts
 * either a depot ahead of it or a filling station beside it, as the level's rules choose.
 * ClearClosingView works from world positions at the moment of the call, so the camera and the
 * town must already be in place when it runs.
 */
#include "scenes/closing_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/builder_kit.h"
#include "scenes/bus_model.h"
#include "state/level_rules.h"

namespace bg {

using kit::Child;
using kit::Mesh;

namespace {

constexpr Color kCanopy{0.93f, 0.93f, 0.9f, 1};
constexpr Color kBrandRed{0.8f, 0.12f, 0.1f, 1};
constexpr Color kPost{0.75f, 0.75f, 0.78f, 1};
constexpr Color kPump{0.85f, 0.15f, 0.12f, 1};
constexpr Color kScreen{0.1f, 0.12f, 0.15f, 1};
constexpr Color kShop{0.88f, 0.84f, 0.76f, 1};
constexpr Color kForecourt{0.5f, 0.5f, 0.52f, 1};
constexpr Color kDepot{0.55f, 0.6f, 0.66f, 1};
constexpr Color kDepotDoor{0.2f, 0.22f, 0.25f, 1};

MeshRenderer* Box(Scene& s, GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c,
                  const char* pattern = "") {
  MeshRenderer* m = Mesh(Child(s, parent, name, at), Shape::Cube, size, c);
  m->texture = pattern;
  return m;
}

// The player's kind of bus: its body and the trim every bus wears.
void ParkedBus(Scene& s, GameObject* parent, Vec3 at, Color paint) {
  GameObject* bus = Child(s, parent, "ParkedBus", at);
  Box(s, bus, "Body", Vec3(0, 1.7f, 0), Vec3(2.5f, 2.6f, 11), paint);
  // The box must match the Body above: centre 1.7 and half height 1.3 give an underside at 0.4 and
  // a roof at 3.0. The trim goes under the unscaled bus object, because under Body it would be
  // stretched by that cube's scale.
  DressBus(s, bus, BusBox{2.5f, 11, 1.7f - 1.3f, 1.7f + 1.3f});
}

}  // namespace

void BuildClosingScene(Scene& s, GameObject* closing, int level, Color busPaint) {
  ParkedBus(s, closing, Vec3(0), busPaint);
  if (RulesOf(level).ending == LevelEnding::Depot) {
    // The depot: a long shed with its doors open, the bus nosing in.
    GameObject* depot = Child(s, closing, "Depot", Vec3(0, 0, 14));
    // Centred at z 6 with a depth of 12, the shed has its front face at the depot's z 0, where the
    // doorway and sign stand slightly proud of it.
    Box(s, depot, "Shed", Vec3(0, 3, 6), Vec3(10, 6, 12), kDepot, "facade");
    Box(s, depot, "Doorway", Vec3(0, 2.3f, -0.01f), Vec3(4, 4.6f, 0.05f), kDepotDoor);
    Box(s, depot, "Roof", Vec3(0, 6.1f, 6), Vec3(10.4f, 0.3f, 12.4f), kCanopy);
    Box(s, depot, "Sign", Vec3(0, 5.2f, -0.05f), Vec3(5, 0.6f, 0.05f), kBrandRed);
    return;
  }
  // The filling station: a canopy on four posts over the pumps beside the bus, the shop behind.
  GameObject* station = Child(s, closing, "Station");
  Box(s, station, "Forecourt", Vec3(4, 0.03f, 0), Vec3(12, 0.06f, 14), kForecourt);
  Box(s, station, "Canopy", Vec3(4, 5.2f, 0), Vec3(10, 0.5f, 9), kCanopy);
  // Wider than the canopy by 0.05 on each side but less tall, so it shows as a red stripe round
  // the edge.
  Box(s, station, "CanopyBand", Vec3(4, 5.2f, 0), Vec3(10.1f, 0.3f, 9.1f), kBrandRed);
  for (float x : {0.0f, 8.0f})
    for (float z : {-3.5f, 3.5f}) Box(s, station, "Post", Vec3(x + 0.2f, 2.5f, z), Vec3(0.3f, 5, 0.3f), kPost);
  for (float z : {-2.0f, 2.0f}) {
    Box(s, station, "Island", Vec3(2.6f, 0.12f, z), Vec3(1.2f, 0.24f, 2.6f), kPost);
    Box(s, station, "Pump", Vec3(2.6f, 1.0f, z), Vec3(0.7f, 1.6f, 0.9f), kPump);
    // The pump's face towards the bus is at x 2.6 - 0.35 = 2.25, and the screen sits directly
    // against it.
    Box(s, station, "PumpScreen", Vec3(2.23f, 1.35f, z), Vec3(0.04f, 0.4f, 0.5f), kScreen);
  }
  Box(s, station, "Shop", Vec3(13, 2, 5), Vec3(7, 4, 8), kShop, "facade");
  Box(s, station, "ShopSign", Vec3(9.45f, 3.4f, 5), Vec3(0.1f, 0.6f, 4), kBrandRed);
}

void ClearClosingView(const GameObject& cam, Vec3 target, GameObject* town) {
  if (!town) return;
  const Vec3 eye = cam.position();
  // Sight lines to the scene's middle, its sides and its top: what the camera's picture holds.
  Vec3 across = glm::cross(Vec3(0, 1, 0), target - eye);
  // With the eye straight above the target the cross product is zero and normalizing it would give
  // NaN, so the x axis stands in.
  across = glm::length(across) > 1e-4f ? glm::normalize(across) : Vec3(1, 0, 0);
  std::vector<Vec3> aims;
  for (float side : {-9.0f, -4.5f, 0.0f, 4.5f, 9.0f})
    for (float up : {0.5f, 3.0f}) aims.push_back(target + across * side + Vec3(0, up, 0));
  auto nearLine = [&](Vec3 p, float within) {
    for (Vec3 aim : aims) {
      Vec3 d = aim - eye;
      // Clamping keeps the nearest point between eye and aim; the floor on the divisor covers an
      // aim that coincides with the eye.
      float t = std::clamp(glm::dot(p - eye, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
      Vec3 q = eye + d * t;
      // Measured on the ground plane only, so height never spares an object.
      if (glm::length(Vec2(q.x - p.x, q.z - p.z)) < within) return true;
    }
    return false;
  };
  // A building blocks when a sight line passes through its box (the unit box, scaled into place).
  auto buildingBlocks = [&](const GameObject& b) {
    // Samples each line every 2% of its length, stopping short of the aim itself.
    for (Vec3 aim : aims)
      for (float t = 0; t < 0.97f; t += 0.02f) {
        Vec3 p = b.InverseTransformPoint(eye + (aim - eye) * t);
        if (std::fabs(p.x) < 0.5f && std::fabs(p.y) < 0.5f && std::fabs(p.z) < 0.5f) return true;
      }
    return false;
  };
  for (GameObject* o : town->children()) {
    const std::string& n = o->name();
    // Matching is by exact name among the town's direct children, so these strings must agree with
    // the names the town's objects are given.
    bool small = n == "Tree" || n == "Leaves" || n == "LampPost" || n == "Lamp" || n == "ParkedCar";
    if ((small && nearLine(o->position(), 3.0f)) || (n == "Building" && buildingBlocks(*o))) o->SetActive(false);
  }
}

}  // namespace bg
