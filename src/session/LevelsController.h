#pragma once
#include "platform/engine.h"

namespace bg {

class LevelsController : public Component {
 public:
  static inline LevelsController* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
