#pragma once
// The application: options, the save store, the engine and its scenes, restart.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg {

struct AppOptions {
  bool headless = false;
  bool window = false;
  std::string dataDir;   // "" = the user's data directory
  std::string script;    // console script file ("" = standard input)
  double fps = 60;       // fixed frame rate of the headless runner
  bool strict = false;   // console errors end the run with status 2
  bool adsDebug = false; // the ad facade's DebugMode
  bool memoryStore = false;  // keep saves in memory only (tests)
  uint32_t seed = 12345;
  std::vector<std::string> extra;  // options a later subsystem reads (--autoplay, --monkey ...)
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();

  Engine& engine() { return *engine_; }
  SaveStore& store() { return *store_; }
  const AppOptions& options() const { return options_; }
  double frameTime() const { return 1.0 / options_.fps; }

  // Boots the game: scene 0 is started now.
  void Boot();
  // As if the app were quit and started again: process-wide state reset, a new engine, boot from
  // scene 0; saved keys and device facts are kept.
  void Restart();
  void Step(int frames = 1);

  // Run on every new engine before it boots (subsystems configure their services here).
  std::vector<std::function<void(Engine&)>> onEngineCreated;
  Device device;  // device facts, kept across restarts

 private:
  void CreateEngine();
  AppOptions options_;
  std::unique_ptr<SaveStore> store_;
  std::unique_ptr<Engine> engine_;
};

class Console;
// Runs the game in a desktop window until it quits; `console` (may be null) runs a script against the
// window. Set by the executable when the front end is built.
using WindowRunner = int (*)(App& app, Console* console);
void SetWindowRunner(WindowRunner runner);

// Parses the command line and runs the game (headless console, autoplay or window).
int RunApp(int argc, char** argv);

}  // namespace bg
