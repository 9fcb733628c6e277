#pragma once
// The session's part of a level file data/levels/levelNN.json: where the bus spawns, the start
// marker it is moved to when the briefing closes, the finish trigger's pose, the mission text and
// the level's rules (state/level_rules.h).
// Positions are [x, z] on the ground, rotations degrees about the up axis (0 faces +z). Keys the
// session does not know belong to other loaders and are left alone.
//
//   { "level": 3,
//     "spawnPoint":  { "pos": [0, -40], "rot": 0 },
//     "startMarker": { "pos": [0, -30], "rot": 0 },
//     "finishLine":  { "pos": [0, 180], "rot": 0, "size": [12, 4] },
//     "mission": "Pick up ...",
//     "rules": { "timeLimit": 420, "ending": "doorStop", "doorButton": "OpenDoorButton", ... } }
//
// "rules" holds the fields of LevelRules by their names; an absent field keeps its plain value.
// "ending" is one of "atStop", "fillingStation", "depot", "doorStop", "finishCamera"; "doorButton"
// (a door-stop ending's, and only its) one of "OpenDoorButton", "OpenDoorButton5", "OpenDoorButton8";
// "firstBoarding" and "alighting" a count of passengers or "all".
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.h"
#include "state/level_rules.h"

namespace bg {

struct GroundPose {
  Vec2 pos{0, 0};
  float rot = 0;  // degrees about the up axis

  Vec3 position() const { return Vec3(pos.x, 0, pos.y); }
  Quat rotation() const { return FromEuler(Vec3(0, rot, 0)); }
};

struct LevelData {
  int level = 0;
  GroundPose spawnPoint;
  GroundPose startMarker;
  GroundPose finishLine;
  Vec2 finishSize{12, 4};  // trigger footprint, across by along the road
  std::string mission;     // briefing text, UTF-8
  LevelRules rules;
};

// The folder of the shipped level files.
std::string LevelsDir();
// <dir>/levelNN.json for level 1..kLevelCount.
std::string LevelFileName(const std::string& dir, int levelNo);

// Validates and reads the session keys of one level document. Throws std::runtime_error
// "<file>: <object>.<field>: <what>" on bad data; `levelNo` must match the file's "level".
LevelData ParseLevelData(const nlohmann::json& doc, const std::string& file, int levelNo);

// The "rules" object of one level document (required). Throws as ParseLevelData.
LevelRules ParseLevelRules(const nlohmann::json& doc, const std::string& file);

// Reads and parses the file (JSON syntax errors name the file too). Throws as above.
nlohmann::json ReadLevelDocument(const std::string& file);
// As ReadLevelDocument, but a file whose bytes are unchanged since the last call is not parsed
// again: the gameplay scene reads every level file at each load.
std::shared_ptr<const nlohmann::json> ReadLevelDocumentCached(const std::string& file);
LevelData LoadLevelData(const std::string& dir, int levelNo);

}  // namespace bg
