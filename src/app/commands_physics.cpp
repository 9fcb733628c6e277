#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterPhysicsCommands(Console&) {}

}  // namespace bg
