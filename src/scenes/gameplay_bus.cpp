#include "scenes/gameplay_build.h"

namespace bg {

void BuildBus(GameplayBuild&) {}

}  // namespace bg
