#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterPlayCommands(Console&) {}

}  // namespace bg
