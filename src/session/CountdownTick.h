#pragma once
// The countdown's last seconds heard: a tick each whole second of the last ten while the clock runs.
#include "platform/engine.h"
#include "platform/media.h"
#include "session/TimerTest.h"

namespace bg {

class CountdownTick : public Component {
 public:
  static constexpr float kFrom = 10;  // seconds left when the ticking starts
  Weak<TimerTest> timer;
  Weak<AudioSource> tick;

 protected:
  void OnUpdate() override;

 private:
  int lastSecond_ = -1;  // the whole second last ticked
};

}  // namespace bg
