#include "session/LevelsController.h"

namespace bg {


}  // namespace bg
