#include "scenes/scenes.h"

#include "bus/Ghost.h"
#include "platform/store_file.h"
#include "scenes/builders.h"

namespace bg {

// The build list. Fixed: the boot scene first and the scene after boot at 1; "MainMenu" and
// "GamePlay" are found by name (and "GamePlay" reloads itself by its own index).
void RegisterScenes(Engine& engine, const SceneOptions& o) {
  // Ghosts of best plays are kept beside the save, or in memory when nothing goes to disk.
  engine.Service<GhostBook>().dir = o.memoryStore ? "" : (o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
  engine.RegisterScene("Boot", BootSceneSteps(o));
  engine.RegisterScene("Splash", SplashSceneSteps(o));
  engine.RegisterScene("MainMenu", MenuSceneSteps(o));
  engine.RegisterScene("GamePlay", GameplaySceneSteps(o));
}

}  // namespace bg
