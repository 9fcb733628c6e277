#include "app/commands.h"
#include "app/console.h"

namespace bg {

void RegisterAdsCommands(Console&) {}

}  // namespace bg
