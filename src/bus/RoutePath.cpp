#include "bus/RoutePath.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {

// Signed degrees from direction a to direction b, clockwise seen from above (+z towards +x).
float TurnDegrees(Vec2 a, Vec2 b) {
  const float cross = a.y * b.x - a.x * b.y;
  return glm::degrees(std::atan2(cross, glm::dot(a, b)));
}

// Bends whose corners lie closer than this together are one turn (a curve drawn as short segments).
constexpr float kBendJoin = 12;
// A corner that turns less than this is straight road.
constexpr float kCornerDegrees = 2;

}  // namespace

RoutePath::RoutePath(std::vector<Vec2> points) {
  // Repeated points make zero-length segments without a direction; drop them.
  for (Vec2 p : points)
    if (points_.empty() || glm::length(p - points_.back()) > 1e-3f) points_.push_back(p);
  cum_.assign(points_.size(), 0);
  for (size_t i = 1; i < points_.size(); ++i) cum_[i] = cum_[i - 1] + glm::length(points_[i] - points_[i - 1]);
  if (points_.size() < 3) return;
  RouteTurn run;
  bool open = false;
  float lastCorner = 0;
  auto close = [&] {
    if (open && std::abs(run.degrees) >= kTurnDegrees) turns_.push_back(run);
    open = false;
  };
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    const float d = TurnDegrees(glm::normalize(points_[i] - points_[i - 1]), glm::normalize(points_[i + 1] - points_[i]));
    if (std::abs(d) < kCornerDegrees) continue;
    // A corner turning the other way, or far from the last, starts a new bend.
    if (open && (cum_[i] - lastCorner > kBendJoin || (d > 0) != (run.degrees > 0))) close();
    if (!open) {
      run = RouteTurn{cum_[i], cum_[i], 0};
      open = true;
    }
    run.end = cum_[i];
    run.degrees += d;
    lastCorner = cum_[i];
  }
  close();
}

RoutePath::Place RoutePath::Project(Vec2 p, float from, float to) const {
  Place best{0, 1e30f};
  if (points_.empty()) return best;
  if (points_.size() == 1) return Place{0, glm::length(p - points_[0])};
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    if (cum_[i + 1] < from || cum_[i] > to) continue;
    const Vec2 a = points_[i], d = points_[i + 1] - a;
    const float len = cum_[i + 1] - cum_[i];
    float t = std::clamp(glm::dot(p - a, d) / (len * len), 0.0f, 1.0f);
    // Keep to the window's part of this segment.
    t = std::clamp(t, std::max(0.0f, (from - cum_[i]) / len), std::min(1.0f, (to - cum_[i]) / len));
    const float off = glm::length(a + d * t - p);
    if (off < best.offset) best = Place{cum_[i] + t * len, off};
  }
  return best;
}

size_t RoutePath::SegmentAt(float along) const {
  // The segment holding `along`: the last point at or before it.
  auto it = std::upper_bound(cum_.begin(), cum_.end(), along);
  size_t i = it == cum_.begin() ? 0 : static_cast<size_t>(it - cum_.begin()) - 1;
  return std::min(i, points_.size() - 2);
}

Vec2 RoutePath::PointAt(float along) const {
  if (points_.empty()) return Vec2(0);
  if (points_.size() == 1) return points_[0];
  along = std::clamp(along, 0.0f, length());
  const size_t i = SegmentAt(along);
  const float len = cum_[i + 1] - cum_[i];
  return points_[i] + (points_[i + 1] - points_[i]) * ((along - cum_[i]) / len);
}

Vec2 RoutePath::DirectionAt(float along) const {
  if (points_.size() < 2) return Vec2(0, 1);
  const size_t i = SegmentAt(std::clamp(along, 0.0f, length()));
  return glm::normalize(points_[i + 1] - points_[i]);
}

const RouteTurn* RoutePath::NextTurn(float along) const {
  for (const RouteTurn& t : turns_)
    if (t.start > along) return &t;
  return nullptr;
}

}  // namespace bg

namespace bg {

const RouteTurn* RoutePath::TurnAt(float along) const {
  for (const RouteTurn& t : turns_)
    if (t.start <= along && along <= t.end) return &t;
  return nullptr;
}

}  // namespace bg
