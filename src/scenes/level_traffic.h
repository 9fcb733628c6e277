#pragma once
// The "traffic" section of a level file: a seed, lanes (closed loops along the streets' centre
// lines, each with a name), the moving cars on them and the cars parked at the kerbs. Shapes and
// colours come from the seed, so a level's traffic looks the same on every run.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.h"

namespace bg {

struct TrafficLaneData {
  std::string name;
  std::vector<Vec2> loop;  // street centre line, closed (the last point joins the first)
};

struct TrafficCarData {
  size_t lane = 0;  // index into lanes
  float at = 0;     // 0..1 of the way round its lane at the start
  float kmh = 40;   // its driver's speed on the straights
};

struct ParkedCarData {
  Vec2 pos{0, 0};
  float rot = 0;  // degrees about the up axis; 0 faces +z
};

struct LevelTraffic {
  uint32_t seed = 0;
  std::vector<TrafficLaneData> lanes;
  std::vector<TrafficCarData> cars;
  std::vector<ParkedCarData> parked;
};

// Limits of the section, well above the shipped levels.
inline constexpr size_t kMaxTrafficLanes = 16;
inline constexpr size_t kMaxLanePoints = 64;
inline constexpr size_t kMaxMovingCars = 40;
inline constexpr size_t kMaxParkedCars = 200;
inline constexpr float kMinCarKmh = 30, kMaxCarKmh = 50;
inline constexpr float kMinLaneStreet = 16;  // metres: a shorter street leaves no room for its corners

// Reads the level's "traffic" (absent: no traffic). Throws DataError naming the file and the field.
LevelTraffic ParseLevelTraffic(const nlohmann::json& level, const std::string& file);

struct GameplayBuild;
// Gameplay scene step, after the bus: the played level's traffic under "Environment", its cars
// giving way to the bus and stopping at the level's signals and for its people. A section that
// fails validation is logged and recorded in the build's levelErrors.
void BuildPlayedLevelTraffic(GameplayBuild& b);

}  // namespace bg
