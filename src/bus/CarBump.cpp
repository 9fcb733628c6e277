/*
 * Turns contacts with traffic cars into one thump and one dying camera jolt per bump, started by
 * the collision callback and run down frame by frame until the camera is settled.
 */
#include "bus/CarBump.h"

#include <algorithm>

#include "bus/Traffic.h"

namespace bg {

void CarBump::OnCollisionEnter(GameObject& other) {
  if (!other.CompareTag(Traffic::kCarTag)) return;
  const double now = engine().time().time;
  const bool same = lastWith_.get() == &other && now - last_ < kSameBumpSeconds;
  // Renewed before a repeat returns, so a long scrape stays one bump while its contacts come under
  // a second apart.
  lastWith_ = &other;
  last_ = now;
  if (same) return;
  ++bumps_;
  if (AudioSource* s = bumpSound.get()) s->Play();
  jolt_.Begin(shake.get());
  remaining_ = kSeconds;
}

void CarBump::OnUpdate() {
  if (remaining_ <= 0) return;
  remaining_ = std::max(0.0f, remaining_ - static_cast<float>(engine().time().deltaTime));
  // A jolt along the bump's line that dies away, alternating from frame to frame.
  const float a = kShakeMetres * remaining_ / kSeconds;
  jolt_.Step(shake.get(), [a](uint32_t t) {
    return Vec3((t % 2 == 0 ? 0.5f : -0.5f) * a, (t % 3 == 0 ? 1.0f : -0.6f) * a, a * 0.8f);
  });
  if (remaining_ <= 0) Settle();
}

void CarBump::Settle() {
  jolt_.Settle(shake.get());
}

}  // namespace bg
