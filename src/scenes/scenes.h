#pragma once
// The build list: the boot scene (0), the scene after boot (1), "MainMenu" and "GamePlay".
#include "platform/engine.h"

namespace bg {

struct AppOptions;

void RegisterScenes(Engine& engine, const AppOptions& options);

}  // namespace bg
