#pragma once
#include "platform/engine.h"

namespace bg {

// Silences all game audio (the listener's global pause) while its object is shown.
class SoundController : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
};

}  // namespace bg
