#pragma once
// The engine log: bare message lines at an ordinary or an error level, published to every sink.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/signal.h"

namespace bg {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);

  // Every line is also kept in memory (up to a bound) so the console and tests can read it.
  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Lines written since the log was made; lines()[0] is line number total() - lines().size().
  uint64_t total() const { return total_; }
  // Sinks: each line as it is written (before it is kept).
  Signal<Log, const LogLine&> written;

  static constexpr size_t kKeep = 10000;

 private:
  std::vector<LogLine> lines_;
  uint64_t total_ = 0;
};

}  // namespace bg
