#pragma once
// Level activation: when the briefing closes, shows the chosen level's root (hiding the others) and
// moves the bus onto that level's start marker. Shows the shared scenery when it starts.
#include <vector>

#include "platform/engine.h"

namespace bg {

class LevelSeletion : public Component {
 public:
  // Registered when it starts; cleared when it is destroyed.
  static inline LevelSeletion* Instance = nullptr;

  std::vector<Weak<GameObject>> levels;     // root of each level, entry levelNo - 1
  std::vector<Weak<GameObject>> PlayerPos;  // start marker of each level (position and rotation)
  Weak<GameObject> Truck1;                  // the player's bus
  Weak<GameObject> Environment;             // scenery shared by all levels

  // Mission mode only: exactly the chosen level's root is shown and the bus stands on its marker.
  void selectLevel();

 protected:
  void OnStart() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

// Moves `obj` onto `marker`'s world position, then its rotation. The bus's velocity is dropped so a
// body placed on a marker stands there.
void PlaceOn(GameObject& obj, const GameObject& marker);

// Entry levelNo - 1 of a per-level list, or null when out of range or gone.
GameObject* LevelEntry(const std::vector<Weak<GameObject>>& list, int levelNo);

}  // namespace bg
