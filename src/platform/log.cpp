/*
 * Publishes each line before moving it into a buffer that sheds its oldest kKeep / 2 when full.
 */
#include "platform/log.h"

namespace bg {

void Log::Write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  ++total_;
  written.Publish(line);
  if (lines_.size() >= kKeep) lines_.erase(lines_.begin(), lines_.begin() + kKeep / 2);
  lines_.push_back(std::move(line));
}

}  // namespace bg
