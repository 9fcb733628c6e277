#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterMenuCommands(Console&) {}

}  // namespace bg
