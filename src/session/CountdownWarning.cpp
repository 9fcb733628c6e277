#include "session/CountdownWarning.h"

#include <cmath>

#include "session/TimerTest.h"

namespace bg {

void CountdownWarning::OnStart() {
  if (Text* t = levelTime.get()) {
    color_ = t->color;
    size_ = t->fontSize;
  }
}

void CountdownWarning::OnUpdate() {
  Text* t = levelTime.get();
  TimerTest* timer = TimerTest::Instance;
  if (!t) return;
  // Only a countdown that has started: before the briefing closes the text is a placeholder.
  started_ = started_ || (timer && timer->isTimer);
  warning_ = started_ && timer && timer->timer <= kWarnSeconds;
  if (!warning_) {
    t->color = color_;
    t->fontSize = size_;
    return;
  }
  const double s = engine().time().time;
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::cos(2 * 3.14159265 * s));
  t->color = kWarnColor;
  t->fontSize = size_ * (1 + kPulse * pulse);
}

}  // namespace bg
