/*
 * Matches the card to the phone's posture each frame and pauses once per upright spell, retrying
 * every frame until a GamePlay exists.
 */
#include "session/TurnPhoneCard.h"

#include "platform/ui_layout.h"
#include "session/GamePlay.h"

namespace bg {

void TurnPhoneCard::OnUpdate() {
  const bool upright = UiLayout::Of(engine()).phoneUpright();
  if (GameObject* c = card.get(); c && c->activeSelf() != upright) c->SetActive(upright);
  if (!upright) {
    held_ = false;
    return;
  }
  if (!held_ && GamePlay::Instance) {
    GamePlay::Instance->PauseWithoutAd();
    held_ = true;
  }
}

}  // namespace bg
