#include "session/LightSet.h"

namespace bg {


}  // namespace bg
