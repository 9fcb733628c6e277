#pragma once
// A level held upright on a phone: the HUD is laid out for a phone held sideways, so while the
// phone is upright a card over everything asks the player to turn it, and takes every tap. When it
// comes up the play pauses as the pause button does (without the button's ad); turned back, the
// player finds the pause panel and resumes. Nothing of the play is lost or changed.
#include "platform/engine.h"

namespace bg {

class TurnPhoneCard : public Component {
 public:
  Weak<GameObject> card;  // shown while the phone is upright

 protected:
  void OnUpdate() override;

 private:
  bool held_ = false;  // this showing of the card has paused the play
};

}  // namespace bg
