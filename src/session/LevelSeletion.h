#pragma once
#include "platform/engine.h"

namespace bg {

class LevelSeletion : public Component {
 public:
  static inline LevelSeletion* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
