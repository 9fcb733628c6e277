#include "session/LevelSeletion.h"

namespace bg {


}  // namespace bg
