#include "session/GamePlay.h"

namespace bg {


}  // namespace bg
