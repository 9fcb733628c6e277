#include "app/app.h"
#include "menu/MainUIManager.h"
#include "scenes/builders.h"
#include "scenes/gameplay_build.h"

namespace bg {

std::vector<SceneStep> GameplaySceneSteps(const AppOptions&) {
  return {[](Scene& s) {
    GameplayBuild b{s, MainUIManager::levelNo};
    BuildBus(b);
  }};
}

}  // namespace bg
