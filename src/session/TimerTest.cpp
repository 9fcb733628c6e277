#include "session/TimerTest.h"

namespace bg {


}  // namespace bg
