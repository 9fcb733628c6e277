#include "bus/CarBump.h"

#include <algorithm>

#include "bus/Traffic.h"

namespace bg {

void CarBump::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag(Traffic::kCarTag)) return;
  const double now = engine().time().time;
  const bool same = lastWith_.get() == &other && now - last_ < kSameBumpSeconds;
  lastWith_ = &other;
  last_ = now;
  if (same) return;
  ++bumps_;
  if (AudioSource* s = bumpSound.get()) s->Play();
  if (GameObject* cam = shake.get(); cam && !shaking_) {
    rest_ = cam->localPosition();
    shaking_ = true;
  }
  remaining_ = kSeconds;
}

void CarBump::OnUpdate() {
  if (remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - static_cast<float>(engine().time().deltaTime));
  const float k = remaining_ / kSeconds;
  if (GameObject* cam = shake.get(); cam && shaking_) {
    // A jolt along the bump's line that dies away, alternating from frame to frame.
    ++tick_;
    const float a = kShakeMetres * k;
    cam->SetLocalPosition(rest_ + Vec3((tick_ % 2 == 0 ? 0.5f : -0.5f) * a, (tick_ % 3 == 0 ? 1.0f : -0.6f) * a, a * 0.8f));
  }
  if (remaining_ <= 0) Settle();
}

void CarBump::Settle() {
  if (GameObject* cam = shake.get(); cam && shaking_) cam->SetLocalPosition(rest_);
  shaking_ = false;
}

}  // namespace bg
