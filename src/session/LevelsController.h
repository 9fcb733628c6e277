#pragma once
// The per-level lists the bus reads when it starts (passenger groups and stop markers) and the horn.
// Sits on the player's bus; registers in Instance when created, before any component of the scene
// starts, so the bus can read its lists in its own start step.
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class LevelsController : public Component {
 public:
  static inline LevelsController* Instance = nullptr;

  // One entry per level, in level order (entry levelNo - 1).
  std::vector<Weak<GameObject>> PassengersParent;     // children: that level's passengers
  std::vector<Weak<GameObject>> ParkingPointsParent;  // children: that level's stop markers
  Weak<AudioSource> Horn;

  void PlayHorn();  // for the horn button

  // Entry levelNo - 1 of a list, or null when out of range or gone.
  static GameObject* At(const std::vector<Weak<GameObject>>& list, int levelNo);

 protected:
  void OnCreate() override { Instance = this; }
  void OnStart() override;  // switches the engine of the vehicle controller on this object off
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
