#include "scenes/scenes.h"

#include "scenes/builders.h"

namespace bg {

// The build list. Fixed: the boot scene first and the scene after boot at 1; "MainMenu" and
// "GamePlay" are found by name (and "GamePlay" reloads itself by its own index).
void RegisterScenes(Engine& engine, const SceneOptions& o) {
  engine.RegisterScene("Boot", BootSceneSteps(o));
  engine.RegisterScene("Splash", SplashSceneSteps(o));
  engine.RegisterScene("MainMenu", MenuSceneSteps(o));
  engine.RegisterScene("GamePlay", GameplaySceneSteps(o));
}

}  // namespace bg
