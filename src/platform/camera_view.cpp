/*
 * Builds a camera's matrices from its object's position and rotation, and projects world points
 * through them to window pixels.
 */
#include "platform/camera_view.h"

#include <algorithm>
#include <cmath>

#include "platform/media.h"
#include "platform/object.h"

namespace bg {

float VerticalFieldOfView(const Camera& cam, float aspect) {
  constexpr float kReference = 16.0f / 9.0f, kWidest = 100;
  if (aspect <= 0 || aspect >= kReference) return cam.fieldOfView;
  // Scaling the half-angle's tangent keeps the width of view. At 60 degrees on a square window,
  // 0.577 * 1.778 = 1.026, which gives about 91.5 degrees.
  const float tanV = std::tan(glm::radians(cam.fieldOfView) / 2) * kReference / aspect;
  return std::min(kWidest, std::max(cam.fieldOfView, glm::degrees(2 * std::atan(tanV))));
}

CameraView ViewOf(const Camera& cam, int width, int height) {
  const GameObject& o = cam.gameObject();
  CameraView v;
  v.eye = o.position();
  const Quat rot = o.rotation();
  const Vec3 fwd = rot * Vec3(0, 0, 1), up = rot * Vec3(0, 1, 0);
  const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  v.proj = glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(cam, aspect)), aspect, cam.nearClip, cam.farClip);
  v.view = glm::lookAtLH(v.eye, v.eye + fwd, up);
  v.viewProj = v.proj * v.view;
  return v;
}

std::optional<Vec2> ToScreen(const CameraView& v, Vec3 world, int width, int height) {
  const glm::vec4 clip = v.viewProj * glm::vec4(world, 1);
  // Checked before the division: w near zero would blow up, and a negative one would mirror the
  // point into view.
  if (clip.w <= 1e-6f) return std::nullopt;  // behind the eye
  const Vec3 ndc = Vec3(clip) / clip.w;
  if (ndc.x < -1 || ndc.x > 1 || ndc.y < -1 || ndc.y > 1 || ndc.z < -1 || ndc.z > 1) return std::nullopt;
  // Clip y points up and pixel rows run down, so y = 1 lands on row 0.
  return Vec2((ndc.x + 1) * 0.5f * float(width), (1 - ndc.y) * 0.5f * float(height));
}

}  // namespace bg
