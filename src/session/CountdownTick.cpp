#include "session/CountdownTick.h"

#include <cmath>

namespace bg {

void CountdownTick::OnUpdate() {
  TimerTest* t = timer.get();
  // Paused (the timer disabled) or run out, the clock is silent.
  if (!t || !t->isActiveAndEnabled() || !t->isTimer || t->timer <= 0 || t->timer >= kFrom) {
    if (!t || t->timer >= kFrom) lastSecond_ = -1;
    return;
  }
  // The second the clock now shows ("00:07" from 7.99 to 7.0 s left): a tick as it begins.
  const int second = static_cast<int>(std::floor(t->timer));
  if (second == lastSecond_) return;
  lastSecond_ = second;
  if (AudioSource* s = tick.get()) s->Play();
}

}  // namespace bg
