#pragma once
#include "platform/engine.h"

namespace bg {

class MainUIManager : public Component {
 public:
  // Handed from the menu to the gameplay scene; never saved.
  static inline int levelNo = 0;      // the level to play, 1..10
  static inline int mode = 0;         // 1 = mission mode
  static inline int carNumber = 0;    // bus shown in the garage, 1..4
  static inline int ScoreReward = 200;  // reward of the rewarded-video offer
  static inline MainUIManager* Instance = nullptr;

  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
