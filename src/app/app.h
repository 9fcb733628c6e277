#pragma once
// The application: options, the save store, the engine and its scenes, restart.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/share_card.h"

namespace bg {

class FileStore;
class FileOps;
class InputSink;
class ReplayRecorder;

struct AppOptions {
  bool headless = false;
  bool window = false;
  std::string dataDir;   // "" = the user's data directory
  std::string assets;    // --assets DIR: the game's data ("" = found beside the executable)
  std::string script;    // console script file ("" = standard input)
  double fps = 60;       // fixed frame rate of the headless runner
  bool strict = false;   // console errors end the run with status 2
  bool adsDebug = false; // the ad facade's DebugMode
  bool memoryStore = false;  // keep saves in memory only (tests)
  uint32_t seed = 12345;
  std::string autoplay;  // --autoplay LEVEL|all ("" = off)
  int monkey = 0;        // --monkey N: N random presses (0 = off)
  double pace = 1;       // --pace F: the autopilot's speeds times F (0 < F <= 1)
  bool help = false;     // --help
  std::string record;    // --record FILE: the replay of this run goes to FILE
  std::string replay;    // --replay FILE: plays FILE headless, then reads console commands
  std::string language;       // --language CODE ("" = the saved choice, else the system's)
  std::string systemLocales;  // the system's languages (SystemLocales(); "" in tests: English)
  std::vector<std::string> extra;  // options a later subsystem reads
  std::shared_ptr<FileOps> fileOps;  // the save file's operations (null = the system's)
};

// Parses the command line (argv[0] is the program). Returns false with a message naming the bad
// argument.
bool ParseCommandLine(int argc, char** argv, AppOptions& out, std::string& error);
// The option summary printed by --help.
std::string UsageText();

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
  // One frame of `seconds` of real time: held controls are written into the game, the frame is
  // recorded, the engine ticks. Every frame of every run mode goes through here.
  void Tick(double seconds);

  // Every input event goes through here, from the window, the console, the autopilot, the monkey
  // and a replay alike: recorded, then routed into the game.
  void Route(const InputEvent& e);
  // A press and release of the mouse at screen point p (window pixels from the top left).
  void Tap(Vec2 p);
  // The router the events go to (the front end's; null in a build without one, where taps, keys
  // and controllers reach nothing).
  InputSink* input() { return sink_.get(); }
  void SetInput(std::unique_ptr<InputSink> sink);

  // Records this run into `path` from now on: a header with the saved values as they stand and
  // `watches` (what a replay reports: "plays", "monkey"). False with a reason.
  bool StartRecording(const std::string& path, const std::vector<std::string>& watches, std::string& error);
  // Ends the recording: "end", or "signal NAME" when a stop signal ends the run.
  void StopRecording();
  // The recording's file ("" when not recording).
  std::string recordingPath() const;
  // A line of the frame in progress, when recording.
  void Record(const std::string& line);
  // The folder of the saved values ("" with a memory store).
  std::string dataDir() const;
  // Counts the engines made so far (1 after construction, +1 per restart).
  uint64_t generation() const { return generation_; }

  // Run on every new engine before it boots (subsystems configure their services here).
  std::vector<std::function<void(Engine&)>> onEngineCreated;
  // Run by the window before each frame (the autopilot's demo); returning false ends the run.
  std::function<bool()> beforeFrame;
  // Run by Step() before each frame it ticks (the console's `autopilot`); null when nothing drives.
  std::function<void()> everyFrame;
  Device device;  // device facts, kept across restarts
  // Keeps a subscription to the current engine's signals until that engine is replaced.
  void Keep(Connection c) { engineLinks_.push_back(std::move(c)); }

 private:
  void CreateEngine();
  // The language shown: the command line's, else the saved choice, else the system's, else English.
  void ChooseLanguage();
  // A recording that stopped on a failed write says so in the log, once.
  void ReportRecordingFailure();
  AppOptions options_;
  std::unique_ptr<SaveStore> store_;
  FileStore* fileStore_ = nullptr;  // store_ when it is the file-backed one
  std::unique_ptr<Engine> engine_;
  std::vector<Connection> engineLinks_;
  uint64_t generation_ = 0;
  std::unique_ptr<InputSink> sink_;
  std::unique_ptr<ReplayRecorder> recorder_;
};

// The router of every app made from now on: the front end's input routes
// (frontend/input_routes.h), set by the executable and the tests' harness.
using InputSinkFactory = std::unique_ptr<InputSink> (*)();
void SetInputSinkFactory(InputSinkFactory factory);
InputSinkFactory CurrentInputSinkFactory();

class Console;
// Runs the game in a desktop window until it quits; `console` (may be null) runs a script against the
// window. Set by the executable when the front end is built.
// A runner that returns kRunnerKeepsApp goes on running the app after it returned (the browser calls
// it back for every frame): the app is then kept alive.
using WindowRunner = int (*)(App& app, Console* console);
constexpr int kRunnerKeepsApp = -1;
void SetWindowRunner(WindowRunner runner);

// Runs --autoplay / --monkey headless instead of reading console commands; returns the exit status.
// Set by the subsystem that provides them.
using AutoplayRunner = int (*)(App& app, Console& console);
void SetAutoplayRunner(AutoplayRunner runner);
// Prepares --autoplay for the window: sets App::beforeFrame. Provided with the autopilot.
using WindowAutoplay = void (*)(App& app);
void SetWindowAutoplay(WindowAutoplay prepare);

// Paints the results cards of every app made from now on (the front end's, frontend/card_painter.h),
// set by the executable and the tests' harness; without one a card says it cannot be drawn.
void SetCardPainter(CardPainter painter);

// The save file's operations of every app RunApp makes (null = the system's).
void SetFileOps(std::shared_ptr<FileOps> ops);

// Parses the command line and runs the game (headless console, autoplay or window).
int RunApp(int argc, char** argv);

}  // namespace bg
