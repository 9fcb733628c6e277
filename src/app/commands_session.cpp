#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterSessionCommands(Console&) {}

}  // namespace bg
