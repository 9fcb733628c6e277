#pragma once
#include "platform/engine.h"

namespace bg {

// When its object is shown: hides the bus, then the level's sounds.
class SoundControllerComplete : public Component {
 public:
  Weak<GameObject> PlayerBus;
  Weak<GameObject> AllSounds;

 protected:
  void OnEnable() override;
};

}  // namespace bg
