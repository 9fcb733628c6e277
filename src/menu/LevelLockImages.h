#pragma once
// Unlocks the level buttons from the saved progress ("levels") when the level panel first shows.
// Entry i is switched once level i+1 has been completed: its completed mark shows, the button on
// LevelBtns[i] becomes interactable and LockImage[i] hides. Nothing is locked again.
#include <vector>

#include "platform/engine.h"

namespace bg {

class LevelLockImages : public Component {
 public:
  std::vector<Weak<GameObject>> LockImage;  // lock pictures over level buttons
  std::vector<Weak<GameObject>> TaskDone;   // completed marks
  std::vector<Weak<GameObject>> LevelBtns;  // objects carrying a Button

  // Switches entries 0 .. a-2 (each array no further than its own end); a below 2 does nothing.
  void unlock(int a);

 protected:
  void OnStart() override;
};

}  // namespace bg
