/*
 * Runs a text console: lines come in, registered handlers run, and answers go to one output
 * stream. Run reads a stream under size limits and passes the lines to ExecuteLine, which cuts the
 * comment, splits the rest into words, lets Find choose a handler and calls it with the words left
 * over. Handlers report bad input by throwing ConsoleError, often through the parsing and range
 * helpers; ExecuteLine turns that into an error line, a count and a status. Log reading stands
 * apart and keeps a cursor for the current engine generation.
 */
#include "app/console.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <istream>
#include <stdexcept>

#include "app/app.h"
#include "app/stop_signals.h"
#include "platform/engine.h"
#include "platform/float_text.h"
#include "platform/object_lookup.h"

namespace bg {

Console::Console(App& app, std::ostream& out) : app_(app), out_(out) { RegisterAllCommands(*this); }

Engine& Console::engine() { return app_.engine(); }

// A second registration under the same words would silently replace or shadow the first: it is a
// programming error, refused when the console is made.
void Console::Register(std::vector<std::string> prefix, Recorded recorded, std::string usage, CommandFn fn) {
  for (const Command& c : commands_)
    if (c.prefix == prefix) throw std::logic_error("console command '" + usage + "' is registered twice");
  commands_.push_back({std::move(prefix), recorded, std::move(usage), std::move(fn)});
}

void Console::RegisterVar(std::string name, ConsoleVar var) {
  if (vars_.count(name)) throw std::logic_error("console variable '" + name + "' is registered twice");
  vars_[std::move(name)] = std::move(var);
}

void Console::RegisterVar(std::string name, int* v, int lo, int hi) {
  // Copied before the move below empties name; the setter needs it for its error messages. Both
  // lambdas hold the raw pointer, so the variable must live as long as they can be called.
  const std::string what = name;
  RegisterVar(std::move(name), ConsoleVar{[v] { return Number(*v); }, [v, lo, hi, what](const std::string& s) {
                                            *v = static_cast<int>(InRange(ParseInt(s, what), lo, hi, what, s));
                                          }});
}
void Console::RegisterVar(std::string name, bool* v) {
  RegisterVar(std::move(name), ConsoleVar{[v] { return Bool(*v); },
                                          [v](const std::string& s) { *v = ParseBool(s, "value"); }});
}
void Console::RegisterVar(std::string name, float* v, double lo, double hi) {
  const std::string what = name;
  RegisterVar(std::move(name), ConsoleVar{[v] { return Number(*v); }, [v, lo, hi, what](const std::string& s) {
                                            *v = static_cast<float>(InRange(ParseNumber(s, what), lo, hi, what, s));
                                          }});
}
void Console::RegisterVar(std::string name, double* v, double lo, double hi) {
  const std::string what = name;
  RegisterVar(std::move(name), ConsoleVar{[v] { return Number(*v); }, [v, lo, hi, what](const std::string& s) {
                                            *v = InRange(ParseNumber(s, what), lo, hi, what, s);
                                          }});
}

double Console::InRange(double v, double lo, double hi, const std::string& what, const std::string& text) {
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= lo && v <= hi)) throw ConsoleError(what + " must be from " + Number(lo) + " to " + Number(hi) + ", not " + text);
  return v;
}

// Skips blanks, then takes either a quoted word or a run of non-blank bytes. A quote opens a
// quoted word only at the start of a word, so a"b stays one word with the quote in it, while ""
// gives an empty word.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '\\' && i < n) {
          w += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w += c;
        }
      }
      if (!closed) throw ConsoleError("unterminated quote");
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

const Console::Command* Console::Find(const std::vector<std::string>& words) const {
  const Command* best = nullptr;
  for (const Command& c : commands_) {
    // Keeps words[i] below in range. Two matches of equal length would be the same prefix, which
    // Register refuses, so the longest match is unique.
    if (c.prefix.size() > words.size()) continue;
    bool match = true;
    for (size_t i = 0; i < c.prefix.size() && match; ++i) match = c.prefix[i] == words[i];
    if (match && (!best || c.prefix.size() > best->prefix.size())) best = &c;
  }
  return best;
}

bool Console::Records(const std::vector<std::string>& words) const {
  const Command* c = Find(words);
  return c && c->recorded == Recorded::Yes;
}

Console::Status Console::ExecuteLine(const std::string& raw, int lineNo) {
  if (quit_) return Status::Quit;
  std::string line = raw;
  // '#' starts a comment unless it is inside quotes.
  bool inQuote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Skips the byte after the backslash, so that an escaped quote does not end the quoted part
    // and turn a later '#' into a comment.
    if (line[i] == '\\' && inQuote) {
      ++i;
    } else if (line[i] == '"') {
      inQuote = !inQuote;
    } else if (line[i] == '#' && !inQuote) {
      line.resize(i);
      break;
    }
  }
  try {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return Status::Ok;
    const Command* best = Find(words);
    if (!best) throw ConsoleError("unknown command '" + words[0] + "'");
    // With the prefix {"get", "var"}, the words get var x leave just x in args. best points into
    // commands_ and is read again after the handler returns, so a handler must not register
    // commands.
    std::vector<std::string> args(words.begin() + static_cast<long>(best->prefix.size()), words.end());
    best->fn(*this, args);
    // After it ran, so that a replay holds only what worked.
    if (best->recorded == Recorded::Yes) app_.Record(line);
  } catch (const ConsoleError& e) {
    ++errors_;
    lastError_ = e.what();
    Print("error: " + Escape(e.what()) + " (line " + std::to_string(lineNo) + ")");
    return Status::Error;
  }
  return quit_ ? Status::Quit : Status::Ok;
}

bool Console::Execute(const std::string& line, int lineNo) {
  // The status carries no text, so the message is taken from lastError_. If a handler calls
  // Execute and lets the exception pass, the outer ExecuteLine prints and counts the error once
  // more.
  const int before = errors_;
  Status st = ExecuteLine(line, lineNo);
  if (st == Status::Error && errors_ > before) throw ConsoleError(lastError_);
  return st != Status::Quit;
}

LineRead ReadLine(std::streambuf& in, std::string& line, size_t max) {
  line.clear();
  for (;;) {
    const int c = in.sbumpc();
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Unterminated;
    if (c == '\n') return LineRead::Line;
    // Tested after the newline, so a line of exactly max bytes still passes. The byte that did not
    // fit is already consumed, so a caller cannot pick the line up again from here.
    if (line.size() >= max) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
}

int Console::Run(std::istream& in, bool strict) {
  std::string line;
  int lineNo = 0;
  uint64_t total = 0;
  // An answer that cannot be written (standard output closed or on a full disk) ends the run: a
  // caller reading the answers would otherwise take a silent run for a good one.
  auto written = [this] { return static_cast<bool>(out_.flush()); };
  // Reading the buffer directly lets its exceptions reach the catch below, which notes them as
  // badbit; the test after the loop then tells a read error from a normal end of input.
  std::streambuf* buf = in.rdbuf();
  while (buf && !StopSignal()) {
    LineRead r = LineRead::End;
    try {
      r = ReadLine(*buf, line, kMaxLineBytes);
    } catch (...) {
      in.setstate(std::ios::badbit);
      break;
    }
    if (r == LineRead::End) break;
    ++lineNo;
    if (r == LineRead::TooLong) {
      std::cerr << "busgame: " << source_ << ": line " << lineNo << " is longer than " << kMaxLineBytes
                << " bytes; the rest is not read\n";
      return 2;
    }
    total += line.size() + 1;
    if (total > kMaxInputBytes) {
      std::cerr << "busgame: " << source_ << ": more than " << kMaxInputBytes << " bytes of commands at line "
                << lineNo << "; the rest is not read\n";
      return 2;
    }
    Status st = ExecuteLine(line, lineNo);
    // Flushed after each executed line so that a caller waiting for the answer gets it, and tested
    // before Quit so that a lost last answer still gives status 2.
    if (!written()) {
      std::cerr << "busgame: the console's answers cannot be written (line " << lineNo << ")\n";
      return 2;
    }
    if (st == Status::Quit) return 0;
    if (st == Status::Error && strict) return 2;
  }
  if (in.bad()) {
    std::cerr << "busgame: " << source_ << ": the commands cannot be read after line " << lineNo << "\n";
    return 2;
  }
  return written() ? 0 : 2;
}

std::vector<LogLine> Console::TakeLog() {
  const Log& log = engine().log();
  if (logGeneration_ != app_.generation()) {  // a new engine since the last call: read from its start
    logGeneration_ = app_.generation();
    logCursor_ = 0;
  }
  std::vector<LogLine> out;
  out.swap(heldLog_);
  const uint64_t first = log.total() - log.lines().size();
  for (uint64_t i = std::max(first, logCursor_); i < log.total(); ++i) out.push_back(log.lines()[i - first]);
  logCursor_ = log.total();
  return out;
}

void Console::HoldLogBeforeRestart() {
  // TakeLog also hands back lines that were held earlier, so two restarts without a read in
  // between keep the unread lines of both engines.
  heldLog_ = TakeLog();
}

void Console::Print(const std::string& line) { out_ << line << '\n'; }

std::string Console::Number(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (v == 0) return "0";
  // Shortest text that reads back as the same float when the value is a float, else as the double.
  float f = static_cast<float>(v);
  return static_cast<double>(f) == v ? ShortestText(f) : ShortestText(v);
}

std::string Console::Escape(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control bytes; as
    // unsigned they pass through unchanged, which keeps UTF-8 text whole.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c < 0x20 || c == 0x7f)
      out += "\\x", out += digits[c >> 4], out += digits[c & 15];
    else
      out += ch;
  }
  return out;
}

GameObject& Console::Object(const std::string& where) {
  GameObject* o = ResolveObject(engine(), where);
  if (!o) throw ConsoleError("no object '" + where + "'");
  return *o;
}

double Console::ParseNumber(const std::string& s, const std::string& what) {
  double v = 0;
  if (!ParseFloat(s, v) || !std::isfinite(v))
    throw ConsoleError(what + " must be a number, not '" + s + "'");
  return v;
}

int Console::ParseInt(const std::string& s, const std::string& what) {
  long long v = 0;
  // from_chars skips no blanks and takes no plus sign, and the end pointer test refuses leftovers
  // as in 12x. Reading into 64 bits lets 3000000000 parse and then fail the range test.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < INT32_MIN || v > INT32_MAX)
    throw ConsoleError(what + " must be a whole number, not '" + s + "'");
  return static_cast<int>(v);
}

bool Console::ParseBool(const std::string& s, const std::string& what) {
  if (s == "true" || s == "on" || s == "1") return true;
  if (s == "false" || s == "off" || s == "0") return false;
  throw ConsoleError(what + " must be true or false, not '" + s + "'");
}

void Console::ExpectArgs(const std::vector<std::string>& args, size_t min, size_t max, const std::string& usage) {
  if (args.size() < min || args.size() > max) throw ConsoleError("usage: " + usage);
}

std::vector<std::string> Console::Usages() const {
  std::vector<std::string> out;
  for (auto& c : commands_) out.push_back(c.usage);
  return out;
}

}  // namespace bg
