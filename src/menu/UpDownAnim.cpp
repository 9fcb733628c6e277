/*
 * Computes each position from startPosition rather than the previous frame, so rounding errors do
 * not add up over time.
 */
#include "menu/UpDownAnim.h"

#include <cmath>

namespace bg {

void UpDownAnim::OnUpdate() {
  if (!Move) return;
  auto* target = bounceObject.get();
  if (!target) return;
  double t = engine().time().timeSinceLevelLoad;
  float s = static_cast<float>(std::sin(t * static_cast<double>(MoveSpeed)));
  target->gameObject().SetPosition(startPosition + MoveVector * (MoveRange * s));
}

}  // namespace bg
