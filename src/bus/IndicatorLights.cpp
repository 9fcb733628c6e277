/*
 * Picks the blinking side each frame from the indicator's state and the guide's next turn, then
 * passes it to the HUD, the bus's lamps and the sound's caption.
 */
#include "bus/IndicatorLights.h"

#include "bus/RewardController.h"
#include "bus/RouteGuide.h"

namespace bg {

void IndicatorLights::OnUpdate() {
  RewardController* rc = Indicator.get();
  const bool lit = rc && rc->indicaterBool() && rc->tickLit();
  const RouteTurn* turn = nullptr;
  if (RouteGuide* g = Guide.get()) turn = g->nextTurn();
  // With no turn both sides follow lit; with one, exactly one side can light, since the two tests
  // are opposites.
  left_ = lit && (!turn || turn->left());
  right_ = lit && (!turn || !turn->left());
  // The tick's caption says which way it blinks (both ways with no turn ahead).
  if (AudioSource* s = rc ? rc->indicaterSound.get() : nullptr)
    s->caption = !turn ? Caption::Indicator : turn->left() ? Caption::IndicatorLeft : Caption::IndicatorRight;
  if (Image* i = HudLeft.get()) i->color = left_ ? kLit : kDark;
  if (Image* i = HudRight.get()) i->color = right_ ? kLit : kDark;
  for (auto& o : BusLeft)
    if (GameObject* g = o.get()) g->SetActive(left_);
  for (auto& o : BusRight)
    if (GameObject* g = o.get()) g->SetActive(right_);
}

}  // namespace bg
