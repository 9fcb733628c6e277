#pragma once
// What the player feels when the bus bumps a car of the town's traffic: a thump of bodywork and a
// short jolt of the driving camera, milder than an obstacle's crash. The physics stops or pushes the
// bus, and the judge of the drive counts the contact; no level fails for it. On the bus.
#include "bus/CameraJolt.h"
#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class CarBump : public Component {
 public:
  Weak<AudioSource> bumpSound;  // played once per bump
  Weak<GameObject> shake;       // the camera object jolted about its rest position

  static constexpr float kSeconds = 0.45f;     // seconds the jolt lasts
  static constexpr float kShakeMetres = 0.14f;
  // A car touched again within this is the same bump (a scrape along its side).
  static constexpr float kSameBumpSeconds = 1;

  float remaining() const { return remaining_; }
  int bumps() const { return bumps_; }

 protected:
  void OnCollisionEnter(GameObject& other) override;
  void OnUpdate() override;

 private:
  void Settle();
  float remaining_ = 0;
  CameraJolt jolt_;
  int bumps_ = 0;
  double last_ = -1e9;
  Weak<GameObject> lastWith_;
};

}  // namespace bg
