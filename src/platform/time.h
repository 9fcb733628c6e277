#pragma once
#include <cstdint>

namespace bg {

struct Time {
  double deltaTime = 0;          // scaled frame time, seconds
  double unscaledDeltaTime = 0;  // real frame time, seconds
  double timeScale = 1;          // 0 freezes game time
  double time = 0;               // scaled seconds since start
  double unscaledTime = 0;       // real seconds since start
  double timeSinceLevelLoad = 0; // scaled seconds since the active scene loaded
  uint64_t frameCount = 0;
};

}  // namespace bg
