#pragma once
// What the player sees and hears when the bus hits an obstacle: a crash sound, a red flash over the
// view and a short shake of the driving camera. On the bus, beside RewardController (which fails the
// level for the same contact). The failure's ad countdown stops game time, so the reaction runs on
// real time, and its sound plays through the listener pause of the failure panel.
#include "bus/CameraJolt.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace bg {

class CrashReaction : public Component {
 public:
  Weak<AudioSource> crashSound;  // played at each obstacle contact (ignores the listener pause)
  Weak<Image> flash;             // a full-view tint; its alpha fades from kFlashAlpha to 0
  Weak<GameObject> shake;        // the camera object jolted about its rest position

  static constexpr float kSeconds = 0.8f;     // real seconds the flash and shake last
  static constexpr float kFlashAlpha = 0.55f;
  static constexpr float kShakeMetres = 0.35f;

  // Seconds of the reaction still to run (0 when none runs).
  float remaining() const { return remaining_; }

 protected:
  void OnCollisionEnter(GameObject& other) override;
  void OnUpdate() override;

 private:
  void Settle();
  float remaining_ = 0;
  CameraJolt jolt_;
};

}  // namespace bg
