#include "app/route_driver.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }

// Parameter of the projection of p on segment a-b, clamped to [0, 1].
float Project(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 d = b - a;
  float len2 = glm::dot(d, d);
  if (len2 < 1e-6f) return 1;
  return std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
}
}  // namespace

Vec2 RouteDriver::PointAhead(Vec2 pos, float distance) const {
  // Walk from the projection on the current segment along the route.
  size_t i = seg_;
  Vec2 a = route_[i], b = route_[i + 1];
  Vec2 p = a + (b - a) * Project(pos, a, b);
  float left = distance;
  while (true) {
    float segLeft = glm::length(route_[i + 1] - p);
    if (segLeft >= left || i + 2 >= route_.size()) {
      if (segLeft < 1e-4f) return route_[i + 1];
      return p + (route_[i + 1] - p) / segLeft * std::min(left, segLeft);
    }
    left -= segLeft;
    ++i;
    p = route_[i];
  }
}

float RouteDriver::BendSpeedAhead(Vec2 pos) const {
  // The slowest speed demanded by a bend within braking reach, as if braking towards it now.
  float best = tune_.cruiseSpeed;
  float dist = glm::length(route_[seg_ + 1] - pos);
  for (size_t i = seg_ + 1; i + 1 < route_.size() && dist < 60; ++i) {
    Vec2 in = route_[i] - route_[i - 1];
    Vec2 out = route_[i + 1] - route_[i];
    if (glm::length(in) > 1e-3f && glm::length(out) > 1e-3f) {
      float c = glm::dot(glm::normalize(in), glm::normalize(out));
      float turn = std::acos(std::clamp(c, -1.0f, 1.0f));  // 0 straight .. pi U-turn
      float k = std::clamp(turn / (3.14159265f / 2), 0.0f, 1.0f);
      float vBend = tune_.cruiseSpeed + (tune_.cornerSpeed - tune_.cruiseSpeed) * k;
      float vNow = std::sqrt(vBend * vBend + 2 * tune_.comfortDecel * std::max(0.0f, dist - 4));
      best = std::min(best, vNow);
    }
    dist += glm::length(route_[i + 1] - route_[i]);
  }
  return best;
}

float RouteDriver::distanceToEnd(Vec2 pos) const {
  if (finished()) return 0;
  float d = glm::length(route_[seg_ + 1] - pos);
  for (size_t i = seg_ + 1; i + 1 < route_.size(); ++i) d += glm::length(route_[i + 1] - route_[i]);
  return d;
}

DriveInput RouteDriver::Update(Vec3 position, Vec3 forward, float speed, std::optional<Vec2> stopAt) {
  DriveInput in;
  Vec2 pos = Flat(position);
  if (route_.size() < 2) {
    in.brake = 1;
    return in;
  }
  // Advance past segments whose end the bus has reached (or is beside).
  while (seg_ + 1 < route_.size() - 1) {
    Vec2 a = route_[seg_], b = route_[seg_ + 1];
    if (Project(pos, a, b) >= 0.999f || glm::length(b - pos) < 3.0f)
      ++seg_;
    else
      break;
  }
  if (seg_ + 1 == route_.size() - 1 && glm::length(route_.back() - pos) < 2.0f) seg_ = route_.size() - 1;

  float target = finished() ? 0 : BendSpeedAhead(pos);
  if (!finished()) {
    float toEnd = distanceToEnd(pos);
    target = std::min(target, std::sqrt(2 * tune_.comfortDecel * std::max(0.0f, toEnd - 1)));
  }
  if (stopAt) {
    float d = glm::length(*stopAt - pos);
    target = std::min(target, std::sqrt(2 * tune_.comfortDecel * std::max(0.0f, d - 0.5f)));
  }

  // Steering: angle between heading and the point ahead, positive to the right.
  Vec2 fwd = Flat(forward);
  if (glm::length(fwd) > 1e-4f && !finished()) {
    fwd = glm::normalize(fwd);
    float look = std::max(tune_.lookahead, speed * 0.9f);
    Vec2 aim = PointAhead(pos, look) - pos;
    if (glm::length(aim) > 1e-3f) {
      aim = glm::normalize(aim);
      float cross = fwd.y * aim.x - fwd.x * aim.y;  // > 0: aim is to the right (x right, z forward)
      float angle = std::atan2(cross, glm::dot(fwd, aim));
      in.steer = std::clamp(glm::degrees(angle) / tune_.maxSteerDeg, -1.0f, 1.0f);
    }
  }

  float err = target - speed;
  if (err > 0) {
    in.throttle = std::clamp(err * 0.5f + 0.15f, 0.0f, 1.0f);
  } else if (err < -0.3f || target < 0.1f) {
    in.brake = std::clamp(-err * 0.35f, 0.0f, 1.0f);
    if (target < 0.1f && speed < 0.5f) in.brake = 1;
  }
  return in;
}

}  // namespace bg
