#pragma once
// The engine log: bare message lines at an ordinary or an error level, sent to every sink.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bg {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
  void Write(LogLevel level, std::string text);

  // Every line is also kept in memory (up to a bound) so the console and tests can read it.
  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Lines written since the log was made; lines()[0] is line number total() - lines().size().
  uint64_t total() const { return total_; }
  void AddSink(Sink s) { sinks_.push_back(std::move(s)); }

  static constexpr size_t kKeep = 10000;

 private:
  std::vector<LogLine> lines_;
  std::vector<Sink> sinks_;
  uint64_t total_ = 0;
};

}  // namespace bg
