/*
 * Starts a countdown at each obstacle contact; updates spend it in unscaled time, fading flash and
 * shake together until Settle restores the camera.
 */
#include "bus/CrashReaction.h"

#include <cmath>

namespace bg {

void CrashReaction::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag("obstacle")) return;
  if (AudioSource* s = crashSound.get()) s->Play();
  // The rest position is saved only when no shake is running. A second hit during a shake would
  // otherwise store a jolted position as the rest.
  if (GameObject* cam = shake.get(); cam && !shaking_) {
    rest_ = cam->localPosition();
    shaking_ = true;
  }
  if (Image* f = flash.get()) f->gameObject().SetActive(true);
  remaining_ = kSeconds;
}

void CrashReaction::OnUpdate() {
  if (remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - static_cast<float>(engine().time().unscaledDeltaTime));
  const float k = remaining_ / kSeconds;  // 1 at the hit .. 0 at the end
  if (Image* f = flash.get()) f->color.a = kFlashAlpha * k;
  if (GameObject* cam = shake.get(); cam && shaking_) {
    // A damped jolt that alternates side and height from frame to frame.
    ++tick_;
    const float a = kShakeMetres * k;
    // Side flips every frame; height is up on every third tick and half as far down on the others.
    const float sx = (tick_ % 2 == 0 ? 1.0f : -1.0f), sy = (tick_ % 3 == 0 ? 1.0f : -0.5f);
    cam->SetLocalPosition(rest_ + Vec3(sx * a, sy * a * 0.6f, 0));
  }
  if (remaining_ <= 0) Settle();
}

void CrashReaction::Settle() {
  if (GameObject* cam = shake.get(); cam && shaking_) cam->SetLocalPosition(rest_);
  shaking_ = false;
  if (Image* f = flash.get()) f->gameObject().SetActive(false);
}

}  // namespace bg
