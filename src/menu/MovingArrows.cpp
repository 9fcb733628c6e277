#include "menu/MovingArrows.h"

namespace bg {

namespace {
void Show(const Weak<GameObject>& o, bool on) {
  if (auto* p = o.get()) p->SetActive(on);
}
}  // namespace

void MovingArrows::OnStart() { StartSequence("Blink", Blink()); }

Sequence MovingArrows::Blink() {
  // One loop instead of a fresh sequence per round: the same steps, without piling up records.
  for (;;) {
    Show(one, true);
    Show(two, false);
    Show(three, false);
    co_await WaitSeconds{speed};
    Show(one, false);
    Show(two, true);
    Show(three, false);
    co_await WaitSeconds{speed};
    Show(one, false);
    Show(two, false);
    Show(three, true);
    co_await WaitSeconds{speed};
  }
}

}  // namespace bg
