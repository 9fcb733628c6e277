#pragma once
// A camera object jolted about where it rests: Begin keeps its rest position (once while a jolt
// runs), Step moves it by the frame's offset, Settle puts it back. The offset is given the count of
// moved frames, for patterns that alternate from frame to frame.
#include <cstdint>

#include "platform/engine.h"

namespace bg {

class CameraJolt {
 public:
  void Begin(GameObject* cam) {
    if (!cam || on_) return;
    rest_ = cam->localPosition();
    on_ = true;
  }
  template <class Offset>
  void Step(GameObject* cam, Offset offset) {
    if (!cam || !on_) return;
    ++frames_;
    cam->SetLocalPosition(rest_ + offset(frames_));
  }
  void Settle(GameObject* cam) {
    if (cam && on_) cam->SetLocalPosition(rest_);
    on_ = false;
  }

 private:
  Vec3 rest_{0, 0, 0};
  bool on_ = false;
  uint32_t frames_ = 0;
};

}  // namespace bg
