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

float RouteDriver::Lock(float speed) const {
  return tune_.maxSteerDeg / (1 + std::abs(speed) / std::max(tune_.steerFalloffSpeed, 0.1f));
}

float RouteDriver::BendSpeed(float r) const {
  // The wheels lock less the faster the bus goes; the bend must stay within a share of that lock,
  // and within the sideways acceleration allowed.
  float need = glm::degrees(std::atan(tune_.wheelBase / std::max(r, 0.1f)));
  float bySteer = tune_.steerFalloffSpeed * (tune_.steerMargin * tune_.maxSteerDeg / std::max(need, 0.01f) - 1);
  float byGrip = std::sqrt(tune_.lateralAccel * r);
  return std::clamp(std::min(bySteer, byGrip) * tune_.pace, std::min(tune_.minBendSpeed, Cruise()), Cruise());
}

float RouteDriver::BendSpeedAhead(Vec2 pos) const {
  // The slowest speed demanded by a bend within braking reach, as if braking towards it now. A
  // vertex turning by theta between chords a and b is part of a bend of radius about
  // min(a, b) / (2 tan(theta / 2)); a sharp corner is cut along the look-ahead, no wider.
  float best = Cruise();
  float dist = glm::length(route_[seg_ + 1] - pos);
  for (size_t i = seg_ + 1; i + 1 < route_.size() && dist < 80; ++i) {
    Vec2 in = route_[i] - route_[i - 1];
    Vec2 out = route_[i + 1] - route_[i];
    float li = glm::length(in), lo = glm::length(out);
    if (li > 1e-3f && lo > 1e-3f) {
      float c = glm::dot(in / li, out / lo);
      float turn = std::acos(std::clamp(c, -1.0f, 1.0f));  // 0 straight .. pi U-turn
      if (turn > 0.02f) {
        float r = std::min(std::min(li, lo), 2 * tune_.lookahead) / (2 * std::tan(turn / 2));
        float vBend = BendSpeed(r);
        float vNow = std::sqrt(vBend * vBend + 2 * tune_.comfortDecel * std::max(0.0f, dist - 2));
        best = std::min(best, vNow);
      }
    }
    dist += lo;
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
    float ld = glm::length(aim);
    if (ld > 1e-3f) {
      aim /= ld;
      float cross = fwd.y * aim.x - fwd.x * aim.y;  // > 0: aim is to the right (x right, z forward)
      float alpha = std::atan2(cross, glm::dot(fwd, aim));
      // Pure pursuit: the wheel angle of the arc through the aim point.
      float wheel = glm::degrees(std::atan2(2 * tune_.wheelBase * std::sin(alpha), ld));
      in.steer = std::clamp(wheel / Lock(speed), -1.0f, 1.0f);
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
