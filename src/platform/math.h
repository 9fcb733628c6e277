#pragma once
// Vectors and rotations of the engine: y is up, the ground is the x/z plane, +z is forward.
// Euler angles are in degrees and applied z, then x, then y (roll, pitch, yaw).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bg {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (z first, then x, then y).
Quat FromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 ToEuler(Quat q);
// Rotation that looks along `forward` with `up` kept as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Moves `from` towards `to` by at most `maxDelta` without overshooting.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxDelta);
float MoveTowards(float from, float to, float maxDelta);
// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Rotates at most `maxDegrees` from a towards b.
Quat RotateTowards(Quat a, Quat b, float maxDegrees);
float Angle(Quat a, Quat b);  // degrees between two rotations
float Distance(Vec3 a, Vec3 b);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped

}  // namespace bg
