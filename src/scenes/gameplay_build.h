#pragma once
// What the gameplay scene's build steps hand each other while they build one scene. The steps of
// gameplay_scene.cpp fill everything above `bus`, the played level's town (level_world.cpp) goes
// under `environment`, then BuildBus sets `bus`. Fields are only ever added.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine.h"
#include "scenes/level_data.h"
#include "scenes/level_world.h"

namespace bg {

class Camera;
class GamePlay;

struct GameplayBuild {
  Scene& scene;
  int levelNo;  // the level being played, 1..10

  // The ten level files, entry levelNo - 1 for level levelNo, each read once per build (parsed again
  // only when its bytes changed). A file that could not be read or parsed has a null document; the
  // session's keys of each file are in `levels` (defaults where the file or its session keys failed).
  // `levelErrors` holds the first error of each file, a town that failed validation among them.
  std::vector<std::string> levelFiles;
  std::vector<std::shared_ptr<const nlohmann::json>> levelDocs;
  std::vector<std::string> levelErrors;  // "" = the file is fine
  std::vector<LevelData> levels;

  // The root object of each level ("levels[i]"), hidden until the briefing closes.
  std::vector<GameObject*> levelRoots;
  // "Environment": the scenery shown from the start. The played level's town is built here, so
  // the briefing plays in front of it while the level's own objects wait for the briefing to close.
  GameObject* environment = nullptr;

  GamePlay* gamePlay = nullptr;        // the session controller (object "GamePlay")
  GameObject* canvas = nullptr;        // the HUD canvas: panels, messages, buttons
  GameObject* controlsCanvas = nullptr;  // the vehicle package's driving-controls canvas
  GameObject* controlButtons = nullptr;  // GamePlay.ControlButtons, under controlsCanvas
  GameObject* mainCam = nullptr;       // "MainCam": camera and audio listener
  Camera* mainCamera = nullptr;        // its camera
  GameObject* camRig = nullptr;        // "Cam": rig whose first child's first child is the chase camera
  GameObject* allSounds = nullptr;     // "AllSounds": the level's sounds, cleared on completion

  GameObject* bus = nullptr;  // the player's bus, set by BuildBus

  // The played level's town as its step read it (empty when it failed): the guide and the map
  // show its streets and route.
  LevelWorld playedWorld;
};

// Adds the player's bus and everything it carries (gameplay_bus.cpp).
void BuildBus(GameplayBuild& b);

// The gameplay scene's build steps reading the level files from `levelsDir` (gameplay_scene.cpp;
// GameplaySceneSteps uses LevelsDir()). Spread over frames by a background load.
std::vector<SceneStep> GameplaySceneStepsFrom(const std::string& levelsDir);

}  // namespace bg
