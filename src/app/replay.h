#pragma once
// Replays: a play written down as it goes, so it can be played again headless to the same state.
//
// The file is text, mostly console commands. A header (the build that made it, the seed, the saved
// values at start), then what happened in order: each input event as the console command that makes
// the same event ("pointer down 640 360", "drive 1 0 0", "background"), each console command that
// changed the game ("set save coin int 5000", "enter Trigger"), "restart" for an app restart, and one
// "frame [SECONDS]" line per frame (no number: the same frame time as the frame before). The
// recording is written at the end of every frame with one write, so a crash or a kill loses at most
// the frame in progress; a fatal signal adds "signal NAME"; a play that ends in order adds "end".
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace bg {

class App;
class SaveStore;

// The identity of this build (version, commit, whether the tree had changes).
const char* BuildId();

// What a recording holds at most, and so all a replay may hold: the header (the saved values, up
// to the save file's own bound, in hex), each later line, and all the lines after the header. A
// recording that would grow past them stops there (the log says so), as on a full disk.
constexpr size_t kMaxReplayHeaderBytes = size_t{160} << 20;
constexpr size_t kMaxReplayLineBytes = size_t{4} << 20;
constexpr size_t kMaxReplayBodyBytes = size_t{64} << 20;

class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Creates (or empties) `path`. False with a reason naming the file.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // The header: build, seed, what a replay should watch ("plays", "monkey"), the saved values.
  void Header(uint32_t seed, const std::vector<std::string>& watches, const std::map<std::string, int32_t>& ints,
              const std::map<std::string, std::string>& strings);
  // A line of the frame in progress (an event, a console command, "restart").
  void Line(const std::string& line);
  // The frame's lines and its frame line, in one write.
  void Frame(double seconds);
  // ENDING ("end", "signal SIGTERM") and the file closed.
  void Close(const std::string& ending = "end");
  // Why the recording stopped early (a full disk, a failed write), once: "" afterwards and before.
  // After a failed write nothing more is written, not even the ending (it could not be either).
  std::string TakeFailure();

 private:
  void Write(const std::string& text);
  void Fail(const std::string& why);
  int fd_ = -1;
  std::string path_;
  std::string pending_;
  std::string failure_;
  size_t body_ = 0;  // bytes written after the header
  double lastFrame_ = -1;
};

// A fatal signal (a crash, an abort, a kill that can be caught) appends "signal NAME" to the
// recording open at that moment, then the signal does what it would have done.
void InstallReplaySignalHandlers();

// A new file name in DIR/replays/ (created if missing), removing the oldest recordings there so that
// with the new one `keep` remain. Empty with a reason when the folder cannot be made.
std::string NewReplayPath(const std::string& dataDir, int keep, std::string& error);

// A replay read back.
struct Replay {
  std::string build;
  uint32_t seed = 12345;
  std::vector<std::string> watches;
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  struct Line {
    int number = 0;     // in the file
    std::string text;   // an event or console command; "" = a frame
    double frame = 0;   // the frame's time (lines with empty text)
  };
  std::vector<Line> lines;     // after the header, up to the last frame
  std::deque<int64_t> clock;   // the wall-clock readings, in order
  int frames = 0;
  std::string ending;          // "end", "signal NAME", or "" (cut off: a crash or a kill)
};
// Reads FILE. False with a reason naming the file and line (one past the bounds above).
bool LoadReplay(const std::string& path, Replay& out, std::string& error);

class Console;
// Whether `replay` holds only lines a recording holds: input events, restarts, clock readings and
// the commands `console` records; not a command that only asks, nor `step`, `wait`, `autopilot`.
// False with the first other line, naming PATH and its line.
bool HoldsOnlyRecordedLines(const Console& console, const Replay& replay, const std::string& path, std::string& error);

// Plays `replay` on `app` (made with its seed and saved values, booted): its events, commands and
// frames, ending with its last frame. Reports on `out`: what the watchers saw, then one line
// "replayed N frames ...". Returns false when a recorded line could not be played again.
bool PlayReplay(App& app, Replay& replay, std::ostream& out);

}  // namespace bg
