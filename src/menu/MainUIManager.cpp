#include "menu/MainUIManager.h"

namespace bg {


}  // namespace bg
