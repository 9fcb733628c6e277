#pragma once
// A standing character; plays "death" each time the player's bus runs into it, and stays.
#include "platform/engine.h"

namespace bg {

class CharacterScript : public Component {
 protected:
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence Hit(Weak<GameObject> other);
};

}  // namespace bg
