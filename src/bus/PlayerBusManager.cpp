#include "bus/PlayerBusManager.h"

namespace bg {


}  // namespace bg
