/*
 * Records a run as a text file, reads such a file back and plays it. ReplayRecorder writes a
 * header with the seed and saved values, then gathers lines and writes them out with each frame; a
 * handler for fatal signals adds a last line through a descriptor kept in a global. LoadReplay
 * parses the file under the recorder's size limits, HoldsOnlyRecordedLines checks that its lines
 * are of a recorded kind, and PlayReplay sends them through a Console with silent output, ticking
 * the app at the frame lines and feeding it the recorded clock readings.
 */
#include "app/replay.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <tuple>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/console.h"
#include "app/monkey.h"
#include "build_id.h"
#include "platform/float_text.h"
#include "platform/wall_clock.h"

namespace bg {

const char* BuildId() { return BUSGAME_BUILD_ID; }

namespace {

// The recording open now, for the signal handler (which may only write(2) to it).
volatile sig_atomic_t g_signalFd = -1;
// SIGTERM, SIGINT and SIGHUP stop the game in order instead (stop_signals.h): "signal NAME" is then
// the recording's last line, written as it closes.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[NSIG];  // what each signal did before (a sanitizer's report, the default)

// Bytes from 0x80 up fail whether char is signed or not, so non-ASCII text takes the hex form in
// the header, as do newlines, which would split a line.
bool Printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Writes a word so that SplitWords reads it back unchanged. Plain words stay bare; an empty one
// becomes "" so that the line keeps its word count, and a "b becomes "a \"b".
std::string Quoted(const std::string& s) {
  if (!s.empty() && s.find_first_of(" \t\"\\#") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// Accepts just what Hex writes: pairs of lowercase digits, so 0a gives a newline, while 0A and 0a1
// are refused. h and out must be different strings, as out is cleared before h is read. After a
// failure out may hold a part.
bool FromHex(const std::string& h, std::string& out) {
  if (h.size() % 2) return false;
  out.clear();
  auto val = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  for (size_t i = 0; i < h.size(); i += 2) {
    int hi = val(h[i]), lo = val(h[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Runs at an arbitrary point of the program, so it must keep to async-signal-safe calls: fixed
// strings and write(2), no allocation and no stream. It leaves the recorder's pending_ alone,
// since the signal may have struck while that was being changed; lines queued since the last frame
// are therefore not written.
void OnFatalSignal(int sig) {
  const int fd = g_signalFd;
  if (fd >= 0) {
    const char* name = sig == SIGSEGV   ? "signal SIGSEGV\n"
                       : sig == SIGABRT ? "signal SIGABRT\n"
                       : sig == SIGBUS  ? "signal SIGBUS\n"
                       : sig == SIGFPE  ? "signal SIGFPE\n"
                                        : "signal SIGILL\n";
    ssize_t n = write(fd, name, strlen(name));
    (void)n;
  }
  // What the signal would have done without us.
  sigaction(sig, &g_previous[sig], nullptr);
  // The earlier disposition is back in place by now, so the raised signal gets that and does not
  // come back here.
  raise(sig);
}

}  // namespace

void InstallReplaySignalHandlers() {
  // A second installation would save OnFatalSignal itself as the earlier disposition, and the
  // handler would then restore and raise itself over and over.
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(sig, &sa, &g_previous[sig]);
  }
}

// --- recording -------------------------------------------------------------------------------------

ReplayRecorder::~ReplayRecorder() { Close(); }

bool ReplayRecorder::Open(const std::string& path, std::string& error) {
  Close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error = "cannot write the replay '" + path + "': " + std::strerror(errno);
    return false;
  }
  path_ = path;
  g_signalFd = fd_;
  InstallReplaySignalHandlers();
  return true;
}

void ReplayRecorder::Write(const std::string& text) {
  size_t done = 0;
  while (fd_ >= 0 && done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    // An interrupted call wrote nothing, so it is simply repeated; a short write is continued from
    // done.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk: the recording stops here rather than holding the game up.
      Fail(n < 0 ? std::strerror(errno) : "nothing was written");
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void ReplayRecorder::Fail(const std::string& why) {
  if (fd_ < 0) return;
  // Withdrawn before the descriptor is closed: a signal arriving in between would otherwise write
  // to a closed number, or to another file that has since been given it.
  if (g_signalFd == fd_) g_signalFd = -1;
  ::close(fd_);
  fd_ = -1;
  pending_.clear();
  failure_ = "the replay '" + path_ + "' cannot be written (" + why + "); this run is no longer recorded";
}

std::string ReplayRecorder::TakeFailure() {
  std::string out;
  out.swap(failure_);
  return out;
}

void ReplayRecorder::Header(uint32_t seed, const std::vector<std::string>& watches,
                            const std::map<std::string, int32_t>& ints, const std::map<std::string, std::string>& strings) {
  // The replay line comes first because LoadReplay refuses any other header line before it, and
  // start comes last because it switches the reader to the body.
  std::string h = "# busgame replay; play it with: busgame --replay FILE\nreplay 1\nbuild " + std::string(BuildId()) +
                  "\nseed " + std::to_string(seed) + "\n";
  for (const std::string& w : watches) h += "watch " + w + "\n";
  for (auto& [k, v] : ints)
    h += Printable(k) ? "save int " + Quoted(k) + " " + std::to_string(v) + "\n"
                      : "save intbytes " + Hex(k) + " " + std::to_string(v) + "\n";
  for (auto& [k, v] : strings)
    h += Printable(k) && Printable(v) ? "save string " + Quoted(k) + " " + Quoted(v) + "\n"
                                      : "save bytes " + Hex(k) + " " + Hex(v) + "\n";
  h += "start\n";
  // The same limit that LoadReplay applies, so a run whose header could not be read back stops
  // being recorded at once.
  if (h.size() > kMaxReplayHeaderBytes) {
    Fail("the saved values take " + std::to_string(h.size()) + " bytes, more than a replay holds");
    return;
  }
  Write(h);
}

void ReplayRecorder::Line(const std::string& line) {
  if (fd_ < 0) return;
  if (line.size() > kMaxReplayLineBytes) {
    Fail("a line of " + std::to_string(line.size()) + " bytes; a replay holds none longer than " +
         std::to_string(kMaxReplayLineBytes));
    return;
  }
  pending_ += line;
  pending_ += '\n';
}

void ReplayRecorder::Frame(double seconds) {
  if (fd_ < 0) return;
  // A time equal to the previous one is left out, and LoadReplay carries the last time forward:
  // two frames of 0.02 seconds after one of another length are written as frame 0.02 and then
  // frame. The comparison is exact, so no small change is lost.
  if (seconds == lastFrame_) {
    pending_ += "frame\n";
  } else {
    pending_ += "frame " + ShortestText(seconds) + "\n";
    lastFrame_ = seconds;
  }
  // The lines queued since the last frame go out together with this frame's line, so input reaches
  // the file along with the frame that follows it, and a frame costs one Write.
  std::string out;
  out.swap(pending_);
  // Room kept for the ending line.
  if (body_ + out.size() + 64 > kMaxReplayBodyBytes) {
    Fail("it holds " + std::to_string(body_) + " bytes after its header, the most a replay holds");
    return;
  }
  body_ += out.size();
  Write(out);
}

void ReplayRecorder::Close(const std::string& ending) {
  if (fd_ < 0) return;
  pending_ += ending + "\n";
  std::string out;
  // What was queued after the last frame is written too; LoadReplay keeps those lines when the
  // ending is end.
  out.swap(pending_);
  Write(out);
  if (fd_ < 0) return;  // the write failed and closed it
  if (g_signalFd == fd_) g_signalFd = -1;
  ::close(fd_);
  fd_ = -1;
}

namespace {

// Whether the recording holds a frame line: read until the first one (after the header).
bool HoldsAFrame(const std::filesystem::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // unreadable: not ours to judge empty
  char buf[65536];
  std::string carry = "\n";  // the file's start counts as a line start
  bool found = false;
  for (ssize_t n; !found && (n = ::read(fd, buf, sizeof buf)) > 0;) {
    carry.append(buf, static_cast<size_t>(n));
    found = carry.find("\nframe\n") != std::string::npos || carry.find("\nframe ") != std::string::npos;
    // Keeps the last 8 bytes, enough for a 7-byte match split between two reads: a buffer ending
    // in a newline and fra is completed by me and a newline in the next.
    carry.erase(0, carry.size() > 8 ? carry.size() - 8 : 0);
  }
  ::close(fd);
  return found;
}

}  // namespace

std::string NewReplayPath(const std::string& dataDir, int keep, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(dataDir) / "replays";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir, ec)) {
    error = "cannot make the replays folder '" + dir.string() + "'";
    return "";
  }
  std::vector<fs::path> old;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Files here may be deleted below, so those whose names do not fit the recorder's pattern are
    // left out of the list.
    if (name.rfind("replay-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt" &&
        it->is_regular_file(ec))
      old.push_back(it->path());
  }
  // First those that hold no frame (a launch that crashed or found the disk full before its first
  // frame: nothing to play), then the oldest: by when each was last written (a run still going
  // writes on), then by name.
  std::vector<std::tuple<bool, fs::file_time_type, fs::path>> byAge;
  for (const fs::path& p : old) byAge.emplace_back(HoldsAFrame(p), fs::last_write_time(p, ec), p);
  // false sorts before true, so recordings without a frame come to the front, where deletion
  // starts.
  std::sort(byAge.begin(), byAge.end());
  for (size_t i = 0; i < old.size(); ++i) old[i] = std::get<2>(byAge[i]);
  // Leaves room for the new file: with keep at 3 and 3 recordings present, one is removed. A keep
  // of 0 or less removes them all. The entry leaves the list even if the file could not be
  // removed, so the loop ends.
  while (!old.empty() && static_cast<int>(old.size()) >= keep) {
    fs::remove(old.front(), ec);
    old.erase(old.begin());
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path p = dir / ("replay-" + std::string(stamp) + ".txt");
  // Starts within the same second get -2, -3 and so on, so an existing recording is not
  // overwritten. The path is just chosen here; the file is made when the recorder opens it.
  for (int n = 2; fs::exists(p, ec); ++n) p = dir / ("replay-" + std::string(stamp) + "-" + std::to_string(n) + ".txt");
  return p.string();
}

// --- reading ---------------------------------------------------------------------------------------

bool LoadReplay(const std::string& path, Replay& out, std::string& error) {
  std::error_code ec;
  // Tested first because opening a folder as a stream can succeed and fail later at reading, which
  // would look like an empty replay.
  if (std::filesystem::is_directory(path, ec)) {
    error = "the replay '" + path + "' is a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the replay '" + path + "'";
    return false;
  }
  size_t header = 0, bodyBytes = 0;
  out = Replay{};
  std::string line;
  int number = 0;
  bool started = false, sawVersion = false;
  std::vector<Replay::Line> body;
  size_t lastFrameAt = 0;  // lines up to the last frame are played
  double frameTime = 1.0 / 60;
  auto bad = [&](const std::string& why) {
    error = path + ": line " + std::to_string(number) + ": " + why;
    return false;
  };
  for (;;) {
    const size_t room = started ? kMaxReplayLineBytes : kMaxReplayHeaderBytes - header;
    const LineRead got = ReadLine(*in.rdbuf(), line, room);
    if (got == LineRead::End) break;
    ++number;
    if (got == LineRead::TooLong)
      return bad(started ? "longer than " + std::to_string(kMaxReplayLineBytes) + " bytes; a recording holds none so long"
                         : "the header is longer than " + std::to_string(kMaxReplayHeaderBytes) +
                               " bytes; a recording holds none so long");
    // A last line without its newline was cut off in the middle of a write.
    if (got == LineRead::Unterminated) break;
    if (started) {
      bodyBytes += line.size() + 1;
      if (bodyBytes > kMaxReplayBodyBytes)
        return bad("more than " + std::to_string(kMaxReplayBodyBytes) + " bytes after the header; a recording holds no more");
    } else {
      header += line.size() + 1;
    }
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> w;
    try {
      w = SplitWords(line);
    } catch (const ConsoleError& e) {
      return bad(e.what());
    }
    if (w.empty()) continue;
    if (!started) {
      if (!sawVersion) {
        if (w[0] != "replay" || w.size() != 2)
          return bad("not a replay (it starts with '" + line.substr(0, 80) + "')");
        if (w[1] != "1") return bad("replay format " + w[1].substr(0, 20) + " is not known to this build");
        sawVersion = true;
      } else if (w[0] == "build" && w.size() == 2) {
        out.build = w[1];
      } else if (w[0] == "seed" && w.size() == 2) {
        long long s = -1;
        try {
          // A failed conversion leaves s at -1, which the range test below then refuses.
          s = std::stoll(w[1]);
        } catch (...) {
        }
        if (s < 0 || s > UINT32_MAX) return bad("the seed must be a whole number from 0 to 4294967295");
        out.seed = static_cast<uint32_t>(s);
      } else if (w[0] == "watch" && w.size() == 2) {
        out.watches.push_back(w[1]);
      } else if (w[0] == "save" && w.size() == 4) {
        std::string key = w[2], value = w[3];
        if (w[1] == "int" || w[1] == "intbytes") {
          if (w[1] == "intbytes" && !FromHex(w[2], key)) return bad("a saved key in hex is not hex");
          long long v = 0;
          try {
            size_t used = 0;
            v = std::stoll(value, &used);
            // stoll stops at the first byte that is no digit, so 12x would pass as 12 without this
            // test.
            if (used != value.size()) throw std::invalid_argument(value);
          } catch (...) {
            return bad("the saved value of '" + key + "' is not a whole number");
          }
          if (v < INT32_MIN || v > INT32_MAX) return bad("the saved value of '" + key + "' is out of range");
          out.ints[key] = static_cast<int32_t>(v);
        } else if (w[1] == "string") {
          out.strings[key] = value;
        } else if (w[1] == "bytes") {
          if (!FromHex(w[2], key) || !FromHex(w[3], value)) return bad("a saved value in hex is not hex");
          out.strings[key] = value;
        } else {
          return bad("a saved value is int, intbytes, string or bytes, not '" + w[1] + "'");
        }
      } else if (w[0] == "start" && w.size() == 1) {
        started = true;
      } else {
        return bad("unexpected in the header: '" + line.substr(0, 80) + "'");
      }
      continue;
    }
    if (w[0] == "frame") {
      if (w.size() > 2) return bad("frame [SECONDS]");
      if (w.size() == 2) {
        double s = 0;
        if (!ParseFloat(w[1], s) || !(s >= 0 && s <= 10)) return bad("a frame time must be 0 to 10 seconds, not '" + w[1] + "'");
        frameTime = s;
      }
      // Empty text marks a frame; a command cannot be mistaken for one, because blank lines were
      // skipped above. The time is the last one given, so a bare frame repeats it.
      body.push_back({number, "", frameTime});
      // Taken after the push, so it counts the frame itself. With a pointer line, a frame and
      // another pointer line it stays at 2, and the last line is cut off below unless the
      // recording ended with end.
      lastFrameAt = body.size();
      ++out.frames;
    } else if (w[0] == "clock" && w.size() == 2) {
      try {
        // Kept apart from the body, as readings are used up in order whenever the game asks for
        // the time and not at a place among the lines.
        out.clock.push_back(std::stoll(w[1]));
      } catch (...) {
        return bad("a clock reading must be a whole number");
      }
    } else if (w[0] == "end" && w.size() == 1) {
      out.ending = "end";
      break;
    } else if (w[0] == "signal" && w.size() == 2) {
      out.ending = "signal " + w[1];
      break;
    } else {
      body.push_back({number, line, 0});
    }
  }
  if (!started) {
    error = path + ": " + (sawVersion ? "the header does not end (no 'start' line)" : "not a replay (empty)");
    return false;
  }
  // A recording cut off (a crash, a kill) ends with its last frame; one ended in order also holds
  // what the player did after it.
  if (out.ending != "end") body.resize(lastFrameAt);
  out.lines = std::move(body);
  return true;
}

// --- playing ---------------------------------------------------------------------------------------

namespace {

class NullBuffer : public std::streambuf {
 protected:
  // Returning the character reports success, so the stream stays good while the text is dropped.
  int overflow(int c) override { return c; }
};

}  // namespace

bool HoldsOnlyRecordedLines(const Console& console, const Replay& r, const std::string& path, std::string& error) {
  // What the recorder writes itself: input events (InputEvent::Line), restarts, clock readings,
  // the monkey's actions; besides those, the console commands it records as typed.
  static const char* const kWritten[] = {"pointer", "finger", "hover", "key",        "text",       "pad",    "drive",
                                         "tilt",    "restart", "clock", "background", "foreground", "action"};
  for (const Replay::Line& l : r.lines) {
    if (l.text.empty()) continue;
    std::vector<std::string> w;
    try {
      w = SplitWords(l.text);
    } catch (const ConsoleError&) {
    }
    if (w.empty()) continue;
    if (std::find(std::begin(kWritten), std::end(kWritten), w[0]) != std::end(kWritten)) continue;
    if (w.size() >= 2 && w[0] == "set" && w[1] == "screen") continue;
    // Records uses the same longest-prefix search as ExecuteLine, so the answer is about the very
    // command that would run. A query such as get is refused here, before anything is played.
    if (console.Records(w)) continue;
    error = path + ": line " + std::to_string(l.number) + ": '" + w[0].substr(0, 80) + "' is not a line a recording holds";
    return false;
  }
  return true;
}

bool PlayReplay(App& app, Replay& r, std::ostream& out) {
  if (r.build != BuildId())
    out << "replay: made by build " << (r.build.empty() ? "(unknown)" : Console::Escape(r.build.substr(0, 80)))
        << ", this is build " << BuildId()
        << "; it may play differently\n";
  // The wall clock reads what the recorded play read.
  auto clock = std::make_shared<std::deque<int64_t>>(r.clock);
  // Held by shared_ptr because the hook stays in the app after this function returns. Readings of
  // 100 and 250 answer three calls with 100, 250 and 250; a replay without readings gives this one
  // start time throughout.
  auto last = std::make_shared<int64_t>(WallClock::SystemLocalMicros());
  auto useClock = [clock, last](Engine& e) {
    e.Service<WallClock>().source = [clock, last] {
      if (!clock->empty()) {
        *last = clock->front();
        clock->pop_front();
      }
      return *last;
    };
  };
  // The hook covers engines made by later restarts; the current engine already exists, so it is
  // set up by the direct call.
  app.onEngineCreated.push_back(useClock);
  useClock(app.engine());

  // The monkey watch reads its coin and level baseline as it is made, so the saved values must be
  // in the app's store by now; neither they nor the seed are applied in this function.
  std::unique_ptr<PlayWatch> plays;
  std::unique_ptr<MonkeyWatch> monkey;
  for (const std::string& w : r.watches) {
    if (w == "plays") plays = std::make_unique<PlayWatch>(app);
    if (w == "monkey") monkey = std::make_unique<MonkeyWatch>(app);
  }
  NullBuffer nothing;
  std::ostream quiet(&nothing);
  Console console(app, quiet);
  int failed = 0;
  int frames = 0;
  for (const Replay::Line& l : r.lines) {
    if (l.text.empty()) {
      // Observed before each tick, so what a tick brings about is seen at the next frame line; the
      // call after the loop does the same for the last one.
      if (plays)
        if (auto res = plays->Observe()) out << res->line() << '\n';
      app.Tick(l.frame);
      ++frames;
      if (monkey) monkey->AfterFrame();
      continue;
    }
    if (l.text == "action") {
      if (monkey) monkey->Action();
      continue;
    }
    try {
      // The console's own error line goes to the silent stream, so the failure is turned into an
      // exception and reported below with the replay's line number.
      if (console.ExecuteLine(l.text, l.number) == Console::Status::Error) throw ConsoleError("");
      if (l.text == "restart" && monkey) monkey->AfterRestart();
    } catch (const ConsoleError&) {
      // Every failure counts towards the result, but just the first ten are printed.
      if (++failed <= 10)
        out << "replay: line " << l.number << " could not be played again: " << Console::Escape(l.text) << '\n';
    }
  }
  if (plays)
    if (auto res = plays->Observe()) out << res->line() << '\n';
  if (monkey)
    for (const std::string& v : monkey->violations()) out << "violation: " << v << '\n';
  out << "replayed " << frames << " frames";
  // Any ending other than end starts with "signal ", whose 7 characters are cut off to leave the
  // name.
  if (r.ending.empty()) out << "; the recording stops there (the game was killed or crashed)";
  else if (r.ending != "end") out << "; the game ended with " << r.ending.substr(7);
  out << '\n';
  out.flush();
  return failed == 0;
}

}  // namespace bg
