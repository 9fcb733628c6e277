/*
 * Reads the command line, builds an App around a store of saved values, and runs it from a window,
 * the console, the autopilot or a replay. The App keeps its store, input sink and recorder across
 * a restart, while CreateEngine replaces the engine. Input passes through Route and frames through
 * Tick; both write to the recorder before the game acts on them. RunUntilDone starts the recording
 * before Boot and then hands the App to one runner. The runners, sink factory, card painter and
 * file operations are set from outside through the setters and have to be in place before the run
 * needs them.
 */
#include "app/app.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

#include "app/console.h"
#include "app/replay.h"
#include "app/stop_signals.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"
#include "platform/wall_clock.h"
#include "app/process_reset.h"
#include "platform/assets.h"
#include "platform/catalogue.h"
#include "platform/app_focus.h"
#include "platform/float_text.h"
#include "platform/input_sink.h"
#include "platform/store_file.h"
#include "scenes/scenes.h"
#include "state/game_state.h"
#include "state/level_rules.h"

namespace bg {

// --- command line ------------------------------------------------------------------------------------

std::string UsageText() {
  // The highest level comes from kLevelCount, the same constant the parser checks. The other
  // ranges and defaults are plain text, so changing a check in ParseCommandLine means changing
  // this text too.
  return "usage: busgame [options]\n"
         "  --headless         run without a window: console commands from standard input or --script\n"
         "  --window           run in a desktop window (the default when the build has one)\n"
         "  --script FILE      read console commands from FILE\n"
         "  --fps N            fixed frame rate of the headless runner (default 60)\n"
         "  --strict           stop with status 2 at the first console error\n"
         "  --data-dir DIR     keep saved values in DIR (default $XDG_DATA_HOME/busgame or\n"
         "                     ~/.local/share/busgame)\n"
         "  --memory-store     keep saved values in memory only\n"
         "  --assets DIR       read the game's data (levels, ads.json, links.json) from DIR\n"
         "                     (default: ../share/busgame beside the program, or the source\n"
         "                     tree's data/ in a build tree)\n"
         "  --ads-debug        log the ad code's status messages\n"
         "  --seed N           seed of the random numbers (default 12345)\n"
         "  --language CODE    show the game in CODE: en, de, es, fr, pt_BR, or en_XA (testers'\n"
         "                     accented and longer texts); default: the one chosen in Settings,\n"
         "                     else the system's language, else English\n"
         "  --autoplay LEVEL   play level LEVEL (1.." + std::to_string(kLevelCount) + ") or all levels by itself\n"
         "  --monkey N         press N random buttons\n"
         "  --pace F           the autopilot's top speed and cornering speed times F (0 < F <= 1,\n"
         "                     default 1): 0.5 drives like a player new to the town\n"
         "  --record FILE      write the replay of this run to FILE (by default the last five runs\n"
         "                     are kept in the data folder's replays/, none with --memory-store)\n"
         "  --replay FILE      play the replay FILE headless (its saved values, seed and frame times),\n"
         "                     then read console commands\n"
         "  --help             show this text\n";
}

namespace {

// CreateEngine copies it into each engine's SavedPictures, so a painter set later shows up with
// the next engine.
CardPainter g_cardPainter = nullptr;  // SetCardPainter

// The finite check protects the callers' range checks: for a NaN both `fps <= 0` and `fps > 10000`
// are false, so it would pass as a frame rate.
bool ToNumber(const std::string& s, double& v) {
  return ParseFloat(s, v) && std::isfinite(v);
}
// Takes the whole text or nothing: "12x" stops at the x, short of the end, and is refused. So are
// an empty text, a leading space or plus sign, and a number too large for long long.
bool ToInt(const std::string& s, long long& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Reads the options from left to right into `o`, so a repeated option takes its last value. On
// false, `error` says why and `o` may already hold the options before the bad one; the caller
// should not go on with it.
bool ParseCommandLine(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` onto the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: `--script --strict` names a file called "--strict".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    // This and --window each clear the other's flag, so the last one given wins.
    if (a == "--headless") {
      o.headless = true;
      o.window = false;
    } else if (a == "--window") {
      o.window = true;
      o.headless = false;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--ads-debug") {
      o.adsDebug = true;
    } else if (a == "--memory-store") {
      o.memoryStore = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
      if (o.script.empty()) {
        error = "option --script needs a file name";
        return false;
      }
    } else if (a == "--record" || a == "--replay") {
      std::string& file = a == "--record" ? o.record : o.replay;
      if (!value(file)) return false;
      if (file.empty()) {
        error = "option " + a + " needs a file name";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "option --data-dir needs a directory";
        return false;
      }
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
      if (o.assets.empty()) {
        error = "option --assets needs a directory";
        return false;
      }
    } else if (a == "--fps") {
      if (!value(v)) return false;
      double fps = 0;
      if (!ToNumber(v, fps) || fps <= 0 || fps > 10000) {
        error = "option --fps needs a frame rate above 0 (at most 10000), not '" + v + "'";
        return false;
      }
      o.fps = fps;
    } else if (a == "--language") {
      if (!value(v)) return false;
      if (!FindLanguage(v)) {
        error = "option --language needs a known language code (" + LanguageCodes() + "), not '" + v + "'";
        return false;
      }
      o.language = v;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long long seed = 0;
      // Parsed as long long so that a seed that is too large can be seen: 4294967296 is refused
      // here, where a direct conversion to 32 bits would turn it into 0.
      if (!ToInt(v, seed) || seed < 0 || seed > UINT32_MAX) {
        error = "option --seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return false;
      }
      o.seed = static_cast<uint32_t>(seed);
    } else if (a == "--autoplay") {
      if (!value(v)) return false;
      long long level = 0;
      // "all" skips the number check. The option stays text, and the autopilot reads it from
      // there.
      if (v != "all" && (!ToInt(v, level) || level < 1 || level > kLevelCount)) {
        error = "option --autoplay needs a level from 1 to " + std::to_string(kLevelCount) + " or 'all', not '" + v + "'";
        return false;
      }
      o.autoplay = v;
    } else if (a == "--pace") {
      if (!value(v)) return false;
      double pace = 0;
      if (!ToNumber(v, pace) || pace <= 0 || pace > 1) {
        error = "option --pace needs a factor above 0 and at most 1, not '" + v + "'";
        return false;
      }
      o.pace = pace;
    } else if (a == "--monkey") {
      if (!value(v)) return false;
      long long n = 0;
      if (!ToInt(v, n) || n < 1 || n > 1000000) {
        error = "option --monkey needs a number of presses from 1 to 1000000, not '" + v + "'";
        return false;
      }
      o.monkey = static_cast<int>(n);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Checked after the loop, so the order of the options does not matter. One clash is named at a
  // time: with both --record and --monkey given, the message names --record.
  if (!o.replay.empty()) {
    // A replay plays headless on its own saved values, seed and inputs.
    const char* clash = !o.record.empty() ? "--record" : !o.autoplay.empty() ? "--autoplay" : o.monkey ? "--monkey"
                        : o.window ? "--window" : nullptr;
    if (clash) {
      error = std::string("option --replay cannot be combined with ") + clash;
      return false;
    }
    o.headless = true;
  }
  return true;
}

// --- the app ---------------------------------------------------------------------------------------

App::App(AppOptions options) : options_(std::move(options)) {
  // Without a factory sink_ stays null, which is why its uses test it first.
  if (InputSinkFactory make = CurrentInputSinkFactory()) sink_ = make();
  if (options_.memoryStore) {
    store_ = std::make_unique<MemoryStore>();
  } else {
    auto fs = std::make_unique<FileStore>(options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir,
                                          options_.fileOps);
    // A second, non-owning pointer to the object store_ owns. It is null with a memory store, so
    // testing it also tells whether values are kept on disk.
    fileStore_ = fs.get();
    store_ = std::move(fs);
  }
  CreateEngine();
}

// The order matters. Closing the recording and retrying the writes may both log, so they come
// while the engine and its log exist; the store then lets go of the log before the engine that
// owns it is destroyed. The engine goes before the store it was given by reference.
App::~App() {
  StopRecording();
  if (fileStore_) {
    fileStore_->RetryPending("at quit");
    fileStore_->AttachLog(nullptr);
  }
  engine_.reset();
}

// Used for the first start and for each restart. The store is detached and the links are dropped
// while the old engine still exists. The old engine is then destroyed completely before the new
// one is built, so two never run side by side.
void App::CreateEngine() {
  if (fileStore_) fileStore_->AttachLog(nullptr);
  engineLinks_.clear();
  engine_.reset();
  // Stands between the two engines: after the old one's teardown has had its last effect, and
  // before the new one starts.
  ResetProcessState();
  engine_ = std::make_unique<Engine>(*store_, options_.seed);
  ++generation_;
  // Carries over the device that Restart saved from the old engine.
  engine_->device() = device;
  // Store messages (a corrupt file found at start, failed writes) go to this engine's log.
  if (fileStore_) fileStore_->AttachLog(&engine_->log());
  // A write that failed (a full disk) is tried again when the app goes to the background: a phone
  // may end it there without another word.
  Keep(engine_->Service<AppFocus>().changed.Connect([this](bool foreground) {
    if (!foreground && fileStore_) fileStore_->RetryPending("when the app went to the background");
  }));
  ChooseLanguage();
  RegisterScenes(*engine_, SceneOptions{options_.dataDir, options_.memoryStore, options_.adsDebug});
  // Pictures the player saves go beside the save, through the same file operations.
  SavedPictures& pictures = engine_->Service<SavedPictures>();
  pictures.dir = dataDir();
  pictures.ops = options_.fileOps;
  pictures.paint = g_cardPainter;
  // Runs once the engine is set up but before Boot loads a scene. A caller can add to this list
  // only after the constructor has built the first engine, so it also has to call its function
  // once by hand for that engine.
  for (auto& fn : onEngineCreated) fn(*engine_);
}

// The first usable source wins: command line, saved choice, system, English. The command line's
// code is not checked here, because ParseCommandLine has refused unknown ones. An unknown saved
// code is logged and left in the store, and the search goes on.
void App::ChooseLanguage() {
  Engine& e = *engine_;
  if (!options_.language.empty()) return ApplyLanguage(e, options_.language, "command line");
  if (const std::string saved = store_->GetString(keys::kLanguage); !saved.empty()) {
    if (FindLanguage(saved)) return ApplyLanguage(e, saved, "saved");
    e.log().Error("the saved language '" + saved + "' is not one of " + LanguageCodes() + "; it is kept, and the system's shows");
  }
  if (const std::string system = MatchLocale(options_.systemLocales); !system.empty()) return ApplyLanguage(e, system, "system");
  ApplyLanguage(e, "en", "default");
}

void App::Boot() { engine_->LoadSceneNow(0); }

// The restart is recorded and the sink reset while the old engine is still there, and the device
// is copied out before CreateEngine destroys it. The store and recorder carry on, so saved values
// survive and the replay continues in the same file. References to the old engine are invalid
// afterwards.
void App::Restart() {
  Record("restart");
  if (sink_) sink_->Reset();
  device = engine_->device();
  CreateEngine();
  // Before the game starts again (logged to the new engine, which the console reads after it).
  if (fileStore_) fileStore_->RetryPending("before the restart");
  Boot();
}

// Looks for a stop signal before each frame, so even a request for 100000 frames ends at the next
// frame boundary.
void App::Step(int frames) {
  for (int i = 0; i < frames && !StopSignal(); ++i) {
    if (everyFrame) everyFrame();
    Tick(frameTime());
  }
}

// The sink comes first, so input it routes from BeforeFrame stands ahead of this frame's line in
// the replay, in the order the game met it.
void App::Tick(double seconds) {
  if (sink_) sink_->BeforeFrame(*engine_);
  if (recorder_) {
    recorder_->Frame(seconds);
    ReportRecordingFailure();
  }
  engine_->Tick(seconds);
}

// Records the event before applying it, so lines written as a consequence, such as clock readings,
// follow it. A Drive event with no vehicle present changes nothing here but is still recorded and
// passed on. The sink comes last and sees the services already updated.
void App::Route(const InputEvent& e) {
  Record(e.Line());
  Engine& en = *engine_;
  if (auto* d = e.As<input::Drive>()) {
    if (auto* vc = VehicleController::Main(en)) {
      vc->throttle = d->throttle;
      vc->steer = d->steer;
      vc->brake = d->brake;
    }
  } else if (auto* t = e.As<input::Tilt>()) {
    en.Service<VehicleControls>().tilt = t->g;
  } else if (auto* f = e.As<input::Focus>()) {
    en.Service<AppFocus>().Report(f->foreground);  // the ad network hears it there too
  } else if (auto* s = e.As<input::ScreenSize>()) {
    Screen& screen = en.Service<Screen>();
    screen.width = s->width;
    screen.height = s->height;
    screen.ratio = s->ratio;
  }
  if (sink_) sink_->Route(en, e);
}

void App::SetInput(std::unique_ptr<InputSink> sink) { sink_ = std::move(sink); }

// Both events arrive with no frame between them.
void App::Tap(Vec2 p) {
  Route(input::Pointer{input::Phase::Down, p});
  Route(input::Pointer{input::Phase::Up, p});
}

std::string App::dataDir() const { return fileStore_ ? fileStore_->dir() : ""; }

// Call it before Boot: the header holds a snapshot of the saved values, which has to be the state
// the play starts from. If the file cannot be opened, the current recorder stays as it was and
// `error` says why.
bool App::StartRecording(const std::string& path, const std::vector<std::string>& watches, std::string& error) {
  auto rec = std::make_unique<ReplayRecorder>();
  if (!rec->Open(path, error)) return false;
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  if (fileStore_) {
    ints = fileStore_->values().ints;
    strings = fileStore_->values().strings;
  } else if (auto* mem = dynamic_cast<MemoryStore*>(store_.get())) {
    ints = mem->ints();
    strings = mem->strings();
  }
  rec->Header(options_.seed, watches, ints, strings);
  recorder_ = std::move(rec);
  ReportRecordingFailure();
  // The game's readings of the wall clock, so a replay reads the same times.
  auto keepReadings = [this](Engine& e) {
    e.Service<WallClock>().onRead = [this](int64_t t) { Record("clock " + std::to_string(t)); };
  };
  // Added to the list for the engines of later restarts, and called by hand for the present one.
  // The hook may outlive the recording, since Record does nothing without a recorder.
  onEngineCreated.push_back(keepReadings);
  keepReadings(*engine_);
  return true;
}

// The closing line tells a normal end from a stop signal. A second call does nothing, so
// RunUntilDone can close the file early and the destructor can still call this.
void App::StopRecording() {
  if (recorder_) {
    const int sig = StopSignal();
    recorder_->Close(sig ? "signal " + StopSignalName(sig) : "end");
    ReportRecordingFailure();
  }
  recorder_.reset();
}

// Needs a recorder: its callers have either tested recorder_ or just set it.
void App::ReportRecordingFailure() {
  const std::string why = recorder_->TakeFailure();
  if (!why.empty()) engine_->log().Error(why);
}

// Empty once the recording has stopped, so read it before StopRecording.
std::string App::recordingPath() const { return recorder_ && recorder_->open() ? recorder_->path() : ""; }

// Does nothing without a recorder, so callers need not check. A failed write is not reported here
// but at the next Tick or when the recording stops.
void App::Record(const std::string& line) {
  if (recorder_) recorder_->Line(line);
}

namespace {
// Read in App's constructor; a factory set later does not change an App that already exists.
InputSinkFactory g_inputSinkFactory = nullptr;
}  // namespace
void SetCardPainter(CardPainter painter) { g_cardPainter = painter; }
void SetInputSinkFactory(InputSinkFactory factory) { g_inputSinkFactory = factory; }
InputSinkFactory CurrentInputSinkFactory() { return g_inputSinkFactory; }

namespace {
// This and the autoplay runner stay null in a build that does not set them; RunUntilDone then ends
// with status 2 when one is needed.
WindowRunner g_windowRunner = nullptr;
AutoplayRunner g_autoplayRunner = nullptr;
}  // namespace
void SetWindowRunner(WindowRunner runner) { g_windowRunner = runner; }
void SetAutoplayRunner(AutoplayRunner runner) { g_autoplayRunner = runner; }
namespace {
WindowAutoplay g_windowAutoplay = nullptr;
}
void SetWindowAutoplay(WindowAutoplay prepare) { g_windowAutoplay = prepare; }
namespace {
// Shared, because the store and the saved pictures use the same operations.
std::shared_ptr<FileOps> g_fileOps;
}
void SetFileOps(std::shared_ptr<FileOps> ops) { g_fileOps = std::move(ops); }

namespace {

// Returns the exit status, 2 for a bad option or an unusable file. The App is a local here, so
// unless a runner keeps it, its destructor has closed the replay and retried failed writes before
// RunApp goes on. A replay is handled first, then the window, then autoplay and monkey, and last
// the plain console.
int RunUntilDone(int argc, char** argv) {
  AppOptions o;
  std::string error;
  if (!ParseCommandLine(argc, argv, o, error)) {
    std::cerr << "busgame: " << error << " (busgame --help lists the options)\n";
    return 2;
  }
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  o.systemLocales = SystemLocales();
  if (!(o.assets.empty() ? LocateAssets(error, argc > 0 ? argv[0] : nullptr) : SetAssetsDir(o.assets, error))) {
    std::cerr << "busgame: " << error << '\n';
    return 2;
  }
  if (!o.headless && !g_windowRunner) {
    std::cerr << "busgame: this build has no window; run it with --headless (console commands on "
                 "standard input)\n";
    return 2;
  }
  // 0 also means "nothing to close". The guard below holds a reference, so it sees the descriptor
  // opened later, and its test for > 0 leaves standard input open.
  int scriptFd = 0;  // standard input
  struct CloseFd {
    int& fd;
    ~CloseFd() {
      if (fd > 0) ::close(fd);
    }
  } closeScript{scriptFd};
  if (!o.script.empty()) {
    // A directory opens as a stream that reads nothing; that must not pass for an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(o.script, ec)) {
      std::cerr << "busgame: the script '" << Console::Escape(o.script) << "' is a directory, not a file of commands\n";
      return 2;
    }
    scriptFd = ::open(o.script.c_str(), O_RDONLY | O_CLOEXEC);
    if (scriptFd < 0) {
      scriptFd = 0;
      std::cerr << "busgame: cannot open the script '" << Console::Escape(o.script) << "'\n";
      return 2;
    }
  }
  StopAwareInput commandBuf(scriptFd);
  std::istream commands(&commandBuf);
  o.fileOps = g_fileOps;
  Replay replay;
  if (!o.replay.empty()) {
    if (!LoadReplay(o.replay, replay, error)) {
      std::cerr << "busgame: " << Console::Escape(error) << '\n';
      return 2;
    }
    // The recorded play's seed and saved values, kept in memory: a replay never touches the saves.
    o.seed = replay.seed;
    o.memoryStore = true;
  }
  // The options must be complete by now: the constructor chooses the store and seeds the first
  // engine from them. The App is on the heap so that a runner can keep it after this function
  // returns.
  auto owned = std::make_unique<App>(o);
  App& app = *owned;
  // Error lines also reach the terminal; the console's answers stay alone on standard output.
  auto errorsToStderr = [&app](Engine& e) {
    app.Keep(e.log().written.Connect([](const LogLine& l) {
      if (l.level == LogLevel::Error) std::cerr << l.text << '\n';
    }));
  };
  // Each restart brings a new log, so the link has to be made again for each engine.
  app.onEngineCreated.push_back(errorsToStderr);
  errorsToStderr(app.engine());
  // Lines logged while the store opened (a corrupt file) went to the log before the sink existed.
  for (const LogLine& l : app.engine().log().lines())
    if (l.level == LogLevel::Error) std::cerr << l.text << '\n';
  std::string monkeyTemp;  // a monkey run's recording, kept only when it finds a breach
  if (!o.replay.empty()) {
    for (auto& [k, v] : replay.ints) app.store().SetInt(k, v);
    for (auto& [k, v] : replay.strings) app.store().SetString(k, v);
  } else {
    // The file comes from --record, else from the data folder's replays. A headless monkey run
    // still without one records to a temporary file. With no path, or one that cannot be opened,
    // the run goes on unrecorded.
    std::string path = o.record;
    if (path.empty() && !o.memoryStore) {
      path = NewReplayPath(app.dataDir(), 5, error);
      if (path.empty()) std::cerr << "busgame: " << error << "; this run is not recorded\n";
    }
    if (path.empty() && o.monkey > 0 && o.headless) {
      // The process id keeps monkey runs going on at the same time from writing to one file.
      monkeyTemp = (std::filesystem::temp_directory_path() / ("busgame-monkey-" + std::to_string(getpid()) + ".txt")).string();
      path = monkeyTemp;
    }
    std::vector<std::string> watches;
    if (o.headless && !o.autoplay.empty()) watches.push_back("plays");
    if (o.headless && o.monkey > 0) watches.push_back("monkey");
    if (!path.empty() && !app.StartRecording(path, watches, error)) {
      std::cerr << "busgame: " << error << "; this run is not recorded\n";
      // Without a recording there is no temporary file to copy or remove at the end.
      monkeyTemp.clear();
    }
  }
  // Comes after StartRecording, so clock readings made while the first scene loads are in the
  // replay too.
  app.Boot();
  Console console(app, std::cout);
  console.SetSource(o.script.empty() ? "standard input" : "the script '" + Console::Escape(o.script) + "'");
  if (!o.replay.empty()) {
    // Checked before playing, so a refused replay is not played in part.
    if (!HoldsOnlyRecordedLines(console, replay, o.replay, error)) {
      std::cerr << "busgame: " << Console::Escape(error) << '\n';
      return 2;
    }
    PlayReplay(app, replay, std::cout);
    return console.Run(commands, o.strict);
  }
  if (!o.headless) {
    // Has to come before the window runner, which may not return until the play is over.
    if (!o.autoplay.empty() && g_windowAutoplay) g_windowAutoplay(app);
    // The window gets the console only when there is a script; otherwise standard input is not
    // read.
    int status = g_windowRunner(app, o.script.empty() ? nullptr : &console);
    // Ownership passes to the runner, so the App's destructor does not run here. The console, the
    // command stream and the script's descriptor are locals and end with this return; only the App
    // may be used afterwards.
    if (status == kRunnerKeepsApp) {
      owned.release();  // the runner goes on with it after this returns
      return 0;
    }
    return status;
  }
  if (!o.autoplay.empty() || o.monkey > 0) {
    if (!g_autoplayRunner) {
      std::cerr << "busgame: --autoplay and --monkey are not available in this build\n";
      return 2;
    }
    int status = g_autoplayRunner(app, console);
    // The path is read while the recorder still exists, and the recording is closed before the
    // copy below, so that the copy is complete.
    const std::string recorded = app.recordingPath();
    app.StopRecording();
    if (!recorded.empty() && o.monkey > 0 && status != 0) {
      std::string keep = recorded;
      if (!monkeyTemp.empty()) {
        // The breach's replay goes where the monkey was started.
        keep = "monkey-" + std::to_string(o.seed) + ".replay.txt";
        std::error_code ec;
        std::filesystem::copy_file(monkeyTemp, keep, std::filesystem::copy_options::overwrite_existing, ec);
        // If the copy fails, the message names the temporary file instead, and clearing monkeyTemp
        // keeps the removal below from deleting it.
        if (ec) keep = monkeyTemp, monkeyTemp.clear();
      }
      std::cout << "replay of this run: " << keep << " (busgame --replay " << keep << " plays it back)\n";
    }
    // Reached with a name after a run without a breach, or once the replay has been copied; the
    // temporary file is then no longer needed.
    if (!monkeyTemp.empty()) std::filesystem::remove(monkeyTemp);
    return status;
  }
  return console.Run(commands, o.strict);
}

}  // namespace

// The signals are installed first, so that a stop during start-up is noted too and the App can
// still close its files.
int RunApp(int argc, char** argv) {
  InstallStopSignals();
  const int status = RunUntilDone(argc, argv);
  // The app is gone (its writes retried, its replay closed): a stop signal ends the process as it
  // would have at once.
  std::cout.flush();
  // A process ended by a signal does not flush its streams, so the output is flushed first.
  // Without a stop signal the run's own status is returned.
  EndByStopSignal();
  return status;
}

}  // namespace bg
