#pragma once
#include "platform/engine.h"

namespace bg {

class PlayerBusManager : public Component {
 public:
  // Stop service flags, cleared together at every level start.
  static inline bool isGate_1 = false;     // at a stop; doors may be served
  static inline bool isPick = false;       // current stop is a pick-up
  static inline bool isDrop = false;       // current stop is a drop-off
  static inline bool isGateClose = false;  // boarding/alighting finished; doors may close
  static inline PlayerBusManager* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
