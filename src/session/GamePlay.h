#pragma once
#include "platform/engine.h"

namespace bg {

class GamePlay : public Component {
 public:
  static inline GamePlay* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
