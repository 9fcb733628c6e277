/*
 * Passes one console to eight registration functions in turn, so a single call installs their
 * commands.
 */
#include "app/commands.h"

#include "app/console.h"

namespace bg {

void RegisterAllCommands(Console& c) {
  RegisterCoreCommands(c);
  RegisterPhysicsCommands(c);
  RegisterAdsCommands(c);
  RegisterSessionCommands(c);
  RegisterBusCommands(c);
  RegisterMenuCommands(c);
  RegisterPlayCommands(c);
  RegisterInputCommands(c);
}

}  // namespace bg
