#pragma once
// The town a level is played in: ground, roads with markings and pavements, buildings, trees and
// stop shelters, read from the "world" section of a level file, and the route the autopilot drives
// ("route"). All of it is static scenery under the level's root.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.h"

namespace bg {

struct RoadSegment {
  Vec2 from, to;  // centre line, x/z
  float width = 8;
};

struct Block {
  Vec2 pos;          // centre, x/z
  Vec3 size{10, 10, 10};
  float rot = 0;     // degrees about the up axis
  Color color{0.8f, 0.75f, 0.7f, 1};
  bool solid = true; // has a collider; buildings behind a wall need none
};

// An invisible collider, e.g. round a whole city block: one body instead of one per building keeps
// the physics world small.
struct Wall {
  Vec2 pos;
  Vec2 size{10, 10};  // x by z
  float rot = 0;
};

struct Tree {
  Vec2 pos;
  bool solid = true;  // trees inside a walled block need no collider
};

struct Shelter {
  Vec2 pos;
  float rot = 0;
};

struct LevelWorld {
  // The town's extent on the ground. The ground itself reaches the horizon: these are checked as
  // level data, and place the ground's object at the centre.
  Vec2 groundSize{400, 400};
  Vec2 groundCenter{0, 0};
  Color groundColor{0.36f, 0.55f, 0.3f, 1};
  std::vector<RoadSegment> roads;
  std::vector<Block> blocks;
  std::vector<Wall> walls;
  std::vector<Tree> trees;
  std::vector<Shelter> shelters;
  std::vector<Vec2> route;  // waypoints in driving order
};

// Reads the "world" and "route" sections of a level file. Throws std::runtime_error naming the file
// and the field on bad data; both sections are optional (an empty world).
LevelWorld ParseLevelWorld(const nlohmann::json& level, const std::string& file);

// Builds the scenery under `parent` (static mesh renderers, merged by the front end).
void BuildLevelWorld(Scene& scene, GameObject* parent, const LevelWorld& world);

struct GameplayBuild;
// Gameplay scene step: builds the played level's town under "Environment" (shown from the start, so the
// briefing has the town behind it). A world or route that fails validation is logged and recorded
// in the build's levelErrors.
void BuildPlayedLevelWorld(GameplayBuild& b);
// Gameplay scene step, after every other: when the played level's file failed validation, shows
// the error on the "LevelError" panel and goes back to "MainMenu" kLevelErrorSeconds later.
void ReturnToMenuOnLevelError(GameplayBuild& b);
inline constexpr float kLevelErrorSeconds = 4;

// Shows its message and loads "MainMenu" after `seconds` of real time.
class LevelErrorReturn : public Component {
 public:
  float seconds = kLevelErrorSeconds;

 protected:
  void OnStart() override;
};

}  // namespace bg
