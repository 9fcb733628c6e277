#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterCoreCommands(Console&) {}

}  // namespace bg
