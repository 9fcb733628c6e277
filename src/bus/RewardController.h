#pragma once
// Pickups along the road (counted on their displays), the time bonus, obstacles that fail the level,
// the oil charge and the indicator tick. On the bus, next to PlayerBusManager.
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace bg {

class RewardController : public Component {
 public:
  // The running instance; set when created, cleared when it is destroyed.
  static inline RewardController* Instance = nullptr;

  // Pickup displays, one per kind; the Text on each one's first child shows a number.
  Weak<GameObject> G_stars, G_gifts, G_dimonds, G_coins;
  Weak<GameObject> G_timerCoin;  // time-bonus display, built the same way
  int currenTimer = 0;           // the number the time-bonus display shows
  int Counter = 0;               // running count of star, gift, diamond and coin pickups
  Weak<AudioSource> coinSound;   // played for every pickup
  Weak<GameObject> timeMsg;      // shown 2 s after a time bonus (mode 1)
  Weak<Text> totalCash;          // saved cash after an oil charge; may be unset
  Weak<AudioSource> indicaterSound;

  static constexpr float kTimeBonus = 50;  // seconds added by a "timer" pickup
  static constexpr int kOilCharge = 50;    // taken from "cash" per charge

  void OilCashDeducted();
  void IndicaterSoundPlay();
  bool indicaterBool() const { return indicaterBool_; }
  // Whether the tick cycle is in its sounding part now (the indicator's lamps are lit then).
  bool tickLit() const { return tickLit_; }

 protected:
  void OnCreate() override { Instance = this; }
  void OnTriggerEnter(GameObject& other) override;
  void OnCollisionEnter(GameObject& other) override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  Sequence loadTimeMsg();
  Sequence load();
  void Count(GameObject& pickup, const Weak<GameObject>& display);
  static void Show(const Weak<GameObject>& display, int value);
  bool indicaterBool_ = false;
  bool tickLit_ = false;
};

}  // namespace bg
