#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterBusCommands(Console&) {}

}  // namespace bg
