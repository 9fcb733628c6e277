#pragma once
// The per-level lists the bus reads when it starts (passenger groups and stop markers) and the horn.
// Sits on the player's bus; registers in Instance when created, before any component of the scene
// starts, so the bus can read its lists in its own start step.
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace bg {

class LevelsController : public Component {
 public:
  static inline LevelsController* Instance = nullptr;

  // One entry per level, in level order (entry levelNo - 1).
  std::vector<Weak<GameObject>> PassengersParent;     // children: that level's passengers
  std::vector<Weak<GameObject>> ParkingPointsParent;  // children: that level's stop markers
  Weak<AudioSource> Horn;
  // The horn button: the horn sounds as long as it is held down (Button::held).
  Weak<Button> HornButton;

  // For the horn button's click: a honk, unless the horn already sounded through the press (a tap
  // too short for a frame to see it held still honks).
  void PlayHorn();

  // Entry levelNo - 1 of a list, or null when out of range or gone.
  static GameObject* At(const std::vector<Weak<GameObject>>& list, int levelNo);

 protected:
  void OnCreate() override { Instance = this; }
  void OnStart() override;  // switches the engine of the vehicle controller on this object off
  void OnUpdate() override;
  void OnDisable() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  bool sounding_ = false;  // the horn sounds for a held button
  bool heldSeen_ = false;  // the current press was seen held
};

}  // namespace bg
