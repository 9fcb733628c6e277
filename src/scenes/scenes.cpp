#include "scenes/scenes.h"

#include "app/app.h"
#include "scenes/builders.h"

namespace bg {

void RegisterScenes(Engine& engine, const AppOptions& o) {
  engine.RegisterScene("Boot", BootSceneSteps(o));
  engine.RegisterScene("Splash", SplashSceneSteps(o));
  engine.RegisterScene("MainMenu", MenuSceneSteps(o));
  engine.RegisterScene("GamePlay", GameplaySceneSteps(o));
}

}  // namespace bg
