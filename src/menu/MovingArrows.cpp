#include "menu/MovingArrows.h"

namespace bg {

void MovingArrows::OnStart() { StartSequence("Blink", Blink()); }

Sequence MovingArrows::Blink() {
  // One loop instead of a fresh sequence per round: the same steps, without piling up records.
  for (;;) {
    SetShown(one, true);
    SetShown(two, false);
    SetShown(three, false);
    co_await WaitSeconds{speed};
    SetShown(one, false);
    SetShown(two, true);
    SetShown(three, false);
    co_await WaitSeconds{speed};
    SetShown(one, false);
    SetShown(two, false);
    SetShown(three, true);
    co_await WaitSeconds{speed};
  }
}

}  // namespace bg
