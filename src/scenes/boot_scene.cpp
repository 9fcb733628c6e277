#include "app/app.h"
#include "scenes/builders.h"

namespace bg {

std::vector<SceneStep> BootSceneSteps(const AppOptions& o) {
  return {[o](Scene& s) { BuildAdObjects(s, o); }};
}

std::vector<SceneStep> SplashSceneSteps(const AppOptions&) { return {[](Scene&) {}}; }

}  // namespace bg
