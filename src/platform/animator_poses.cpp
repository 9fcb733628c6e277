/*
 * Looks up the turn an animator state gives its object, and eases the angle between its two ends
 * without overshooting.
 */
#include "platform/animator_poses.h"

#include <algorithm>

namespace bg {

float StatePose::AngleAt(double stateTime) const {
  const float t = std::clamp(static_cast<float>(stateTime) / seconds, 0.0f, 1.0f);
  return from + (to - from) * (t * t * (3 - 2 * t));
}

const StatePose* PoseOfState(const std::string& state) {
  for (const StatePose* p : kStatePoses)
    if (state == p->state) return p;
  return nullptr;
}

}  // namespace bg
