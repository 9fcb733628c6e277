#include "session/WriteText.h"

namespace bg {


}  // namespace bg
