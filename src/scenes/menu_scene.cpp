#include "app/app.h"
#include "scenes/builders.h"

namespace bg {

std::vector<SceneStep> MenuSceneSteps(const AppOptions&) { return {[](Scene&) {}}; }

}  // namespace bg
