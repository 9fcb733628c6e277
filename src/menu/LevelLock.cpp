#include "menu/LevelLock.h"

#include "menu/MainUIManager.h"
#include "state/game_state.h"

namespace bg {

void LevelLock::OnEnable() {
  if (MainUIManager::mode != 1) return;
  SaveStore& store = engine().store();
  // levelNo is 1..10 whenever a level runs; the guard keeps a bad value from wrapping.
  if (MainUIManager::levelNo >= INT32_MAX) return;
  int32_t next = MainUIManager::levelNo + 1;
  if (store.GetInt(keys::kLevels) < next) store.SetInt(keys::kLevels, next);
}

}  // namespace bg
