/*
 * Gives the console named variables for the menu's sound levels, the device's quality level and
 * the listener's volume and pause, plus a command that lists opened addresses. A variable is a
 * pair of functions: one returns the value as text, the other parses text and stores it, and is
 * left empty where the value can't be set. The menu is looked up at each read, so its variables
 * can be registered before a menu exists. The others hold the console by reference and reach the
 * engine through it, so the console must outlive them.
 */
#include "app/commands.h"

#include <string>

#include "app/console.h"
#include "menu/MainUIManager.h"
#include "platform/engine.h"

namespace bg {

namespace {

// The reference is good for as long as that menu lives, so fetch it for each access and don't keep
// it.
MainUIManager& RunningMenu() {
  if (!MainUIManager::Instance) throw ConsoleError("no menu is running");
  return *MainUIManager::Instance;
}

// A read-only view of one of the running menu's private sound levels.
ConsoleVar MenuLevel(float (MainUIManager::*get)() const) {
  // The lambda keeps just the member pointer and applies it to whichever menu is running when the
  // variable is read.
  return ConsoleVar{[get] { return Console::Number((RunningMenu().*get)()); }, {}};
}

}  // namespace

void RegisterMenuCommands(Console& c) {
  c.RegisterVar("MainUIManager.musicVolume", MenuLevel(&MainUIManager::MusicVolumeLevel));
  c.RegisterVar("MainUIManager.SfxVolume", MenuLevel(&MainUIManager::SfxVolumeLevel));
  c.RegisterVar("MainUIManager.AudioVolume", MenuLevel(&MainUIManager::AudioVolumeLevel));

  c.RegisterVar("Quality.level", ConsoleVar{[&c] { return Console::Number(c.engine().device().qualityLevel); },
                                            [&c](const std::string& s) {
                                              int v = Console::ParseInt(s, "quality level");
                                              // The count itself is refused: with 6 levels the
                                              // valid numbers would be 0 to 5. The check comes
                                              // before the store, so a refused number leaves the
                                              // old level in place.
                                              if (v < 0 || v >= Device::kQualityLevels)
                                                throw ConsoleError("quality level must be 0 to " +
                                                                   std::to_string(Device::kQualityLevels - 1) +
                                                                   ", not " + s);
                                              c.engine().device().qualityLevel = v;
                                            }});
  c.RegisterVar("Listener.volume", ConsoleVar{[&c] { return Console::Number(c.engine().listener().volume); },
                                              [&c](const std::string& s) {
                                                c.engine().listener().volume = static_cast<float>(Console::InRange(
                                                    Console::ParseNumber(s, "listener volume"), 0, 1, "listener volume", s));
                                              }});
  // Pausing is a flag of its own and leaves the stored volume as it was.
  c.RegisterVar("Listener.paused", ConsoleVar{[&c] { return Console::Bool(c.engine().listener().paused); },
                                              [&c](const std::string& s) {
                                                c.engine().listener().paused = Console::ParseBool(s, "listener pause");
                                              }});
  // Vehicle.mode is registered with the physics commands.

  c.Register({"opened"}, Recorded::No, "opened  - the addresses opened so far, one a line, then end",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "opened");
               // Reading doesn't clear the list. The closing "end" is printed even when the list
               // is empty, so a script can tell that the output is complete.
               for (const std::string& url : con.engine().openedUrls()) con.Print(url);
               con.Print("end");
             });
}

}  // namespace bg
