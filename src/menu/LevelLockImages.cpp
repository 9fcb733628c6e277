/*
 * Brings the level panel in line with the saved progress once, at start, skipping entries whose
 * object is gone.
 */
#include "menu/LevelLockImages.h"

#include <algorithm>

#include "platform/ui.h"
#include "state/game_state.h"

namespace bg {

void LevelLockImages::OnStart() { unlock(engine().store().GetInt(keys::kLevels)); }

void LevelLockImages::unlock(int a) {
  if (a < 2) return;
  size_t longest = std::max({LockImage.size(), TaskDone.size(), LevelBtns.size()});
  // A saved value of 4 gives 3, so entries 0 to 2 switch; larger values stop at the longest array.
  size_t count = std::min(static_cast<size_t>(a) - 1, longest);
  for (size_t i = 0; i < count; ++i) {
    if (i < TaskDone.size())
      if (auto* o = TaskDone[i].get()) o->SetActive(true);
    if (i < LevelBtns.size())
      if (auto* o = LevelBtns[i].get())
        if (auto* b = o->GetComponent<Button>()) b->interactable = true;
    if (i < LockImage.size())
      if (auto* o = LockImage[i].get()) o->SetActive(false);
  }
}

}  // namespace bg
