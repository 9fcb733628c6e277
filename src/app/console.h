#pragma once
// The automation console: one command a line, '#' starts a comment, one answer line per query.
//
// Commands are registered by their leading words ({"get", "var"}); the longest registered prefix of
// a line wins. A handler throws ConsoleError for a bad line; the console catches it, prints
// "error: <what> (line N)" and goes on (or stops with status 2 when strict).
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"

namespace bg {

class App;
class Engine;
class GameObject;

struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Console;
// Whether a command that ran goes into the replay as it was typed: Yes for what changes the game
// (`set save`, `load`, `enter`, `set ads ...`); No for questions (get, tree, ...), for what records
// itself as it plays (input events, frames of `step`, `restart`) and for the window's own business.
enum class Recorded : bool { No, Yes };

// args are the words after the command's prefix.
using CommandFn = std::function<void(Console&, const std::vector<std::string>& args)>;

// A process-wide variable readable and writable by "get var" / "set var".
struct ConsoleVar {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;  // empty = read-only
};

class Console {
 public:
  Console(App& app, std::ostream& out);

  void Register(std::vector<std::string> prefix, Recorded recorded, std::string usage, CommandFn fn);
  void RegisterVar(std::string name, ConsoleVar var);
  // Typed helpers for variables held in plain fields; a value outside lo..hi is an error naming the
  // variable and its range.
  void RegisterVar(std::string name, int* v, int lo = INT32_MIN, int hi = INT32_MAX);
  void RegisterVar(std::string name, bool* v);
  void RegisterVar(std::string name, float* v, double lo, double hi);
  void RegisterVar(std::string name, double* v, double lo, double hi);
  // v when it lies in lo..hi, else throws ConsoleError "<what> must be from LO to HI, not <text>".
  static double InRange(double v, double lo, double hi, const std::string& what, const std::string& text);

  enum class Status { Ok, Error, Quit };
  // Runs one line (line number for errors). A bad line prints its error line and returns Error.
  Status ExecuteLine(const std::string& line, int lineNo);
  // As ExecuteLine, for callers that want the error as an exception: after printing the error line
  // it throws ConsoleError with the message. Returns false once "quit" ran.
  bool Execute(const std::string& line, int lineNo);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }  // the "quit" command: later lines are not run
  int errorCount() const { return errors_; }
  // Runs every line of the stream; returns the process exit status. A line longer than
  // kMaxLineBytes, or more than kMaxInputBytes in all, ends the run with status 2 and an error
  // naming `source` and the line. A stop signal (SIGTERM, ...) ends it as the end of input does.
  int Run(std::istream& in, bool strict);
  static constexpr size_t kMaxLineBytes = size_t{1} << 20;
  static constexpr uint64_t kMaxInputBytes = uint64_t{1} << 30;
  // What Run's errors call the commands' source: "standard input", "the script 'FILE'".
  void SetSource(std::string source) { source_ = std::move(source); }

  App& app() { return app_; }
  Engine& engine();
  std::ostream& out() { return out_; }

  // Answer formatting: each query prints exactly one line (multi-line answers end with "end").
  void Print(const std::string& line);
  static std::string Number(double v);  // shortest text that reads back the same: 0.4, 12
  static std::string Bool(bool b) { return b ? "true" : "false"; }
  // Newlines as \n, tabs \t, returns \r, other control bytes \xNN: nothing that acts on a terminal.
  static std::string Escape(const std::string& text);

  // Argument helpers; they throw ConsoleError naming what was wrong.
  // OBJECT: a name, a path A/B/C or tag:TAG, as ResolveObject reads them.
  GameObject& Object(const std::string& where);
  static double ParseNumber(const std::string& s, const std::string& what);
  static int ParseInt(const std::string& s, const std::string& what);
  static bool ParseBool(const std::string& s, const std::string& what);  // true/false/on/off/1/0
  static void ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max, const std::string& usage);

  // Whether the command these words run is one a replay records as typed (Recorded::Yes).
  bool Records(const std::vector<std::string>& words) const;

  const std::map<std::string, ConsoleVar>& vars() const { return vars_; }
  std::vector<std::string> Usages() const;

  // Log lines written since the last call (the "log" command); keeps its place across restarts.
  std::vector<LogLine> TakeLog();
  // Called by "restart" before the engine is replaced: keeps the old engine's unread lines.
  void HoldLogBeforeRestart();

 private:
  struct Command {
    std::vector<std::string> prefix;
    Recorded recorded;
    std::string usage;
    CommandFn fn;
  };
  const Command* Find(const std::vector<std::string>& words) const;  // the longest prefix
  App& app_;
  std::ostream& out_;
  std::vector<Command> commands_;
  std::map<std::string, ConsoleVar> vars_;
  bool quit_ = false;
  std::string source_ = "standard input";
  int errors_ = 0;
  std::string lastError_;
  uint64_t logGeneration_ = 0;  // the app's engine generation that logCursor_ counts in
  uint64_t logCursor_ = 0;
  std::vector<LogLine> heldLog_;
  friend void RegisterCoreCommands(Console&);
};

// Every subsystem adds its commands in a function of its own, called from RegisterAllCommands.
void RegisterAllCommands(Console& console);

// Reads one line of at most `max` bytes (its newline not counted, nor kept) from `in`.
enum class LineRead { Line, Unterminated, End, TooLong };  // Unterminated: the last, without newline
LineRead ReadLine(std::streambuf& in, std::string& line, size_t max);

// Splits a line into words; "double quoted" words may hold spaces, \" and \\ escape.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace bg
