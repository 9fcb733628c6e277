#pragma once
// The 10 s intro cut scene of levels 1 and 4: the main camera and its listener are off and the
// driving controls hidden while the cut scene (this object's first child) plays.
#include "platform/engine.h"

namespace bg {

class CutSceneManager : public Component {
 public:
  Weak<GameObject> controlsCanvas;  // the vehicle package's driving-controls canvas
  Weak<GameObject> MainCam;         // carries the main camera and the audio listener

  static constexpr float kLength = 10;  // seconds of game time

 protected:
  void OnStart() override;

 private:
  Sequence Play();
};

}  // namespace bg
