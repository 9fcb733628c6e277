#pragma once
// On the level-complete panel: each time the panel shows in mission mode, records the level as
// completed in "levels" (levelNo + 1), never lowering the saved progress.
#include "platform/engine.h"

namespace bg {

class LevelLock : public Component {
 protected:
  void OnEnable() override;
};

}  // namespace bg
