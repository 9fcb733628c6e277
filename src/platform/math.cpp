/*
 * Converts between Euler degrees and unit quaternions, builds look rotations, and steps or blends
 * values. Angles enter and leave in degrees, while the trigonometry runs in radians through kDeg.
 * RotateTowards measures Angle first to turn its degree limit into a fraction for Slerp.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace bg {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative such as -1e-6 rounds to 360 when 360 is added, so values this close snap to 0
  // and the result stays below 360.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}
}  // namespace

Quat FromEuler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDeg, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 ToEuler(Quat q) {
  // Inverse of FromEuler: R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near a pitch of 90 or 270 degrees, y and z turn about the same axis and only their combination
  // is known, so z becomes 0 and y carries the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return Vec3(Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1) == f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDelta) {
  Vec3 d = to - from;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist < 1e-9f) return to;
  return from + d / dist * maxDelta;
}

float MoveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

Quat Slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) / kDeg;
}

Quat RotateTowards(Quat a, Quat b, float maxDegrees) {
  float angle = Angle(a, b);
  if (angle < 1e-4f) return b;
  // With 90 degrees between a and b and a limit of 30, t is 1/3.
  return Slerp(a, b, std::min(1.0f, maxDegrees / angle));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace bg
