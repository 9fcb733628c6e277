#include "bus/CrashReaction.h"

#include <cmath>

namespace bg {

void CrashReaction::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag("obstacle")) return;
  if (AudioSource* s = crashSound.get()) s->Play();
  jolt_.Begin(shake.get());
  if (Image* f = flash.get()) f->gameObject().SetActive(true);
  remaining_ = kSeconds;
}

void CrashReaction::OnUpdate() {
  if (remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - static_cast<float>(engine().time().unscaledDeltaTime));
  const float k = remaining_ / kSeconds;  // 1 at the hit .. 0 at the end
  if (Image* f = flash.get()) f->color.a = kFlashAlpha * k;
  // A damped jolt that alternates side and height from frame to frame.
  const float a = kShakeMetres * k;
  jolt_.Step(shake.get(), [a](uint32_t t) {
    return Vec3((t % 2 == 0 ? 1.0f : -1.0f) * a, (t % 3 == 0 ? 1.0f : -0.5f) * a * 0.6f, 0.0f);
  });
  if (remaining_ <= 0) Settle();
}

void CrashReaction::Settle() {
  jolt_.Settle(shake.get());
  if (Image* f = flash.get()) f->gameObject().SetActive(false);
}

}  // namespace bg
