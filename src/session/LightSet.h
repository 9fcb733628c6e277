#pragma once
#include "platform/engine.h"

namespace bg {

class LightSet : public Component {
 public:
  static inline LightSet* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
