#pragma once
// The device's local wall-clock time, as an engine service, so a replay can hand back the times the
// recorded play read (the game reads it rarely: when an app-open ad was loaded and shown).
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/engine.h"

namespace bg {

class WallClock {
 public:
  explicit WallClock(Engine&) {}

  // Microseconds since the epoch, the local zone's offset added.
  int64_t LocalMicros() {
    const int64_t t = source ? source() : SystemLocalMicros();
    if (onRead) onRead(t);
    return t;
  }
  // Replaces the system clock (a replay's recorded readings); null = the system clock.
  std::function<int64_t()> source;
  // Told every reading (a recording keeps them).
  std::function<void(int64_t)> onRead;

  static int64_t SystemLocalMicros() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() +
           static_cast<int64_t>(tm.tm_gmtoff) * 1000000;
  }
};

}  // namespace bg
