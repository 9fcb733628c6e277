// The shipped level files: every loader accepts them, and their layout is drivable: the route
// starts at the start marker, serves the stops in order, reaches what ends the level, and runs clear
// of everything solid, while the road content sits where the bus actually passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "scenes/level_bus_data.h"
#include "scenes/level_data.h"
#include "scenes/level_world.h"

namespace bg {
namespace {

struct Shipped {
  nlohmann::json doc;
  LevelData session;
  LevelBusData bus;
  LevelWorld world;
};

Shipped Load(int level) {
  std::string file = LevelFileName(LevelsDir(), level);
  Shipped s;
  s.doc = ReadLevelDocument(file);
  s.session = ParseLevelData(s.doc, file, level);
  s.bus = ParseLevelBusData(s.doc, file, level);
  s.world = ParseLevelWorld(s.doc, file);
  return s;
}

// Arc length along the route of the point of the route nearest to p, and that distance.
struct OnRoute {
  float along = 0;
  float off = 1e9f;
};

OnRoute Locate(const std::vector<Vec2>& route, Vec2 p) {
  OnRoute best;
  float s = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec2 a = route[i], d = route[i + 1] - route[i];
    float len = glm::length(d);
    float t = len > 0 ? std::clamp(glm::dot(p - a, d) / (len * len), 0.0f, 1.0f) : 0;
    float off = glm::length(a + d * t - p);
    if (off < best.off - 1e-3f) best = {s + t * len, off};
    s += len;
  }
  return best;
}

float Length(const std::vector<Vec2>& route) {
  float s = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) s += glm::length(route[i + 1] - route[i]);
  return s;
}

// Distance from p to a box footprint (centre, full size x by z, yaw in degrees).
float ToBox(Vec2 p, Vec2 centre, Vec2 size, float yawDeg) {
  float a = glm::radians(yawDeg);
  Vec2 d = p - centre;
  // Local axes: x' = (cos, -sin), z' = (sin, cos) for a yaw that turns +z towards +x.
  Vec2 local(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
  Vec2 q(std::max(0.0f, std::abs(local.x) - size.x / 2), std::max(0.0f, std::abs(local.y) - size.y / 2));
  return glm::length(q);
}

// Points along the route every metre.
std::vector<Vec2> Samples(const std::vector<Vec2>& route) {
  std::vector<Vec2> out;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    Vec2 d = route[i + 1] - route[i];
    int n = std::max(1, static_cast<int>(glm::length(d)));
    for (int k = 0; k < n; ++k) out.push_back(route[i] + d * (static_cast<float>(k) / static_cast<float>(n)));
  }
  out.push_back(route.back());
  return out;
}

bool EndsAtFinishLine(int level) { return level != 1 && level != 6 && level != 10; }

constexpr float kBusHalfWidth = 1.3f;

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, EveryLoaderAcceptsIt) {
  const int level = GetParam();
  EXPECT_NO_THROW(Load(level));
}

TEST_P(ShippedLevel, RouteStartsAtTheMarkerAndServesTheStopsInOrder) {
  const int level = GetParam();
  Shipped s = Load(level);
  const auto& route = s.world.route;
  ASSERT_GE(route.size(), 2u);
  EXPECT_LT(glm::length(route.front() - s.session.startMarker.pos), 1.0f);

  // The stops the bus actually reaches: all of them where the level ends at a stop; up to the
  // last pick-up where a finish sequence ends it first. Level 1 ends 14 s after its second pick-up.
  size_t reached = s.bus.stops.size();
  if (level == 1) reached = 2;
  else if (EndsAtFinishLine(level)) reached = s.bus.stops.size() - 1;
  float last = -1;
  for (size_t i = 0; i < reached; ++i) {
    OnRoute at = Locate(route, s.bus.stops[i].pose.pos);
    EXPECT_LT(at.off, 1.0f) << "stop " << i << " is off the route";
    EXPECT_GT(at.along, last) << "stop " << i << " comes before the stop ahead of it";
    last = at.along;
  }
  if (EndsAtFinishLine(level)) {
    OnRoute fin = Locate(route, s.session.finishLine.pos);
    EXPECT_LT(fin.off, 4.0f) << "the finish line is off the route";
    EXPECT_GT(fin.along, last) << "the finish line comes before the last stop served";
    // The unreached drop-off marker lies beyond the finish line.
    EXPECT_GT(Locate(route, s.bus.stops.back().pose.pos).along, fin.along);
  }
}

TEST_P(ShippedLevel, RouteRunsClearOfEverythingSolid) {
  const int level = GetParam();
  Shipped s = Load(level);
  const float clear = kBusHalfWidth + 0.7f;
  for (Vec2 p : Samples(s.world.route)) {
    for (size_t i = 0; i < s.world.blocks.size(); ++i) {
      const Block& b = s.world.blocks[i];
      ASSERT_GT(ToBox(p, b.pos, Vec2(b.size.x, b.size.z), b.rot), clear) << "building " << i << " at route point " << p.x << "," << p.y;
    }
    for (size_t i = 0; i < s.world.trees.size(); ++i)
      ASSERT_GT(glm::length(p - s.world.trees[i].pos) - 0.5f, clear) << "tree " << i;
    for (size_t i = 0; i < s.world.walls.size(); ++i) {
      const Wall& w = s.world.walls[i];
      ASSERT_GT(ToBox(p, w.pos, w.size, w.rot), clear) << "wall " << i;
    }
    for (size_t i = 0; i < s.bus.roadLights.size(); ++i)
      ASSERT_GT(glm::length(p - s.bus.roadLights[i]) - 0.2f, clear) << "road light " << i;
    for (size_t i = 0; i < s.bus.obstacles.size(); ++i) {
      const BusPose& o = s.bus.obstacles[i];
      ASSERT_GT(ToBox(p, o.pos, o.size, o.rot), clear) << "obstacle " << i;
    }
  }
}

TEST_P(ShippedLevel, RoadContentLiesWhereTheBusPasses) {
  const int level = GetParam();
  Shipped s = Load(level);
  const auto& route = s.world.route;
  const float length = Length(route);
  auto onRoute = [&](Vec2 p, float reach) {
    OnRoute at = Locate(route, p);
    return at.off < reach && at.along < length;
  };
  for (size_t i = 0; i < s.bus.messages.size(); ++i) EXPECT_TRUE(onRoute(s.bus.messages[i].pose.pos, 1.5f)) << "message " << i;
  for (size_t i = 0; i < s.bus.pickups.size(); ++i) EXPECT_TRUE(onRoute(s.bus.pickups[i].pose.pos, 1.5f)) << "pickup " << i;
  for (size_t i = 0; i < s.bus.signals.size(); ++i) EXPECT_TRUE(onRoute(s.bus.signals[i].pos, 1.5f)) << "signal " << i;
  if (s.bus.luggage) { EXPECT_TRUE(onRoute(s.bus.luggage->trigger.pos, 1.5f)); }
  if (s.bus.zooDoor) { EXPECT_TRUE(onRoute(s.bus.zooDoor->pos, 4.0f)); }
  // An obstacle blocks the lane a careless driver keeps to: close beside the route, on the road.
  for (size_t i = 0; i < s.bus.obstacles.size(); ++i) EXPECT_TRUE(onRoute(s.bus.obstacles[i].pos, 7.0f)) << "obstacle " << i;
}

TEST_P(ShippedLevel, PassengersWalkBetweenTheirShelterAndTheBusDoor) {
  const int level = GetParam();
  Shipped s = Load(level);
  for (size_t i = 0; i < s.bus.passengers.size(); ++i) {
    const PassengerData& p = s.bus.passengers[i];
    // The boarding walk ends at a stop the bus serves, beside the right-hand door.
    float nearest = 1e9f;
    for (const StopData& st : s.bus.stops) nearest = std::min(nearest, glm::length(p.board.back() - st.pose.pos));
    EXPECT_LT(nearest, 8.0f) << "passenger " << i << " walks to no stop";
    EXPECT_LT(glm::length(p.pos - p.board.front()), 4.0f) << "passenger " << i << " waits away from the kerb";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, 11),
                         [](const auto& i) { return "Level" + std::to_string(i.param); });

// Over the ten levels, every kind of road content appears.
TEST(ShippedLevels, CarryEveryKindOfRoadContent) {
  std::set<std::string> messages, pickups;
  size_t signals = 0, obstacles = 0, lights = 0, pedestrians = 0, characters = 0, zooDoors = 0, shelters = 0;
  for (int level = 1; level <= 10; ++level) {
    Shipped s = Load(level);
    for (const auto& m : s.bus.messages) messages.insert(m.tag);
    for (const auto& p : s.bus.pickups) pickups.insert(p.tag);
    signals += s.bus.signals.size();
    obstacles += s.bus.obstacles.size();
    lights += s.bus.roadLights.size();
    pedestrians += s.bus.pedestrians.size();
    characters += s.bus.characters.size();
    zooDoors += s.bus.zooDoor ? 1 : 0;
    shelters += s.world.shelters.size();
    EXPECT_EQ(s.bus.luggage.has_value(), level == 5) << "level " << level;
  }
  EXPECT_EQ(messages, (std::set<std::string>{"Driving", "Perfect", "SeatBelt", "Wifi"}));
  EXPECT_EQ(pickups, (std::set<std::string>{"coin", "dimond", "gift", "star", "timer"}));
  EXPECT_GE(signals, 2u);
  EXPECT_GT(obstacles, 0u);
  EXPECT_GT(lights, 0u);
  EXPECT_GT(pedestrians, 0u);
  EXPECT_GT(characters, 0u);
  EXPECT_GE(zooDoors, 1u);
  EXPECT_GE(shelters, 10u);
}

// Level 7's fuel lasts about 167 s: its drive is kept short enough to finish well inside that.
TEST(ShippedLevels, LevelSevenRouteFitsTheFuel) {
  Shipped s = Load(7);
  EXPECT_LT(Length(s.world.route), 900.0f);
}

}  // namespace
}  // namespace bg
