#pragma once
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

// On the level-complete panel: the first time it is shown, draws one of three rewards with equal
// odds, shows it and adds it to "coin". It acts as the panel is shown, not a frame later when the
// engine starts it: the level's progress is written at that moment too, and the two are one change.
class CompleteCashReward : public Component {
 public:
  Weak<Text> Coins, cash, Bounus;

  struct Row {
    const char* coins;
    const char* cash;
    const char* bonus;
    int amount;
  };
  static constexpr Row kRows[3] = {{"1000", "300", "700", 1000},
                                   {"1500", "800", "700", 1500},
                                   {"2000", "1000", "1000", 2000}};
  int drawn() const { return drawn_; }  // 1..3, 0 before

 protected:
  void OnEnable() override;

 private:
  int drawn_ = 0;
};

}  // namespace bg
