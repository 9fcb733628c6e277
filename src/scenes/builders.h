#pragma once
// Scene builders, one file each. A builder creates objects, adds components, sets their fields and
// binds buttons; the engine runs its steps (one per frame for a background load).
#include <vector>

#include "platform/engine.h"
#include "scenes/scenes.h"

namespace bg {

std::vector<SceneStep> BootSceneSteps(const SceneOptions& o);      // boot_scene.cpp
std::vector<SceneStep> SplashSceneSteps(const SceneOptions& o);    // boot_scene.cpp
std::vector<SceneStep> MenuSceneSteps(const SceneOptions& o);      // menu_scene.cpp
std::vector<SceneStep> GameplaySceneSteps(const SceneOptions& o);  // gameplay_scene.cpp

// The ad facade, ad manager, consent, countdown overlay and analytics objects (ads_objects.cpp);
// built into the boot scene, they survive every load.
void BuildAdObjects(Scene& scene, const SceneOptions& o);

}  // namespace bg
