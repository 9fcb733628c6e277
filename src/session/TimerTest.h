#pragma once
#include "platform/engine.h"

namespace bg {

class TimerTest : public Component {
 public:
  static inline TimerTest* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
