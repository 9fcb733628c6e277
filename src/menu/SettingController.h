#pragma once
// Sound from two sliders (either may be absent) and the vehicle control mode from a word.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class SettingController : public Component {
 public:
  Weak<Slider> AllSoundsSlider;  // its value is the overall listener level, every frame
  Weak<Slider> OnlyMusicSlider;  // its value is copied into onlyMusic, every frame
  float onlyMusic = 0;

  // "tilt", "touch" or "steer" (exact, case-sensitive); other words change nothing.
  void settingMethod(const std::string& value);

 protected:
  void OnUpdate() override;
};

}  // namespace bg
