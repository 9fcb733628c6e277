#pragma once
// The build list: the boot scene (0), the scene after boot (1), "MainMenu" and "GamePlay".
#include <string>

#include "platform/engine.h"

namespace bg {

// What the scene builders take from the app's options.
struct SceneOptions {
  std::string dataDir;       // where analytics.jsonl goes ("" = the user's data directory)
  bool memoryStore = false;  // the app writes nothing to disk (no analytics file either)
  bool adsDebug = false;     // the ad facade's DebugMode
};

void RegisterScenes(Engine& engine, const SceneOptions& options);

}  // namespace bg
