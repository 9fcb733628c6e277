#pragma once
// Sound from two sliders (either may be absent), the vehicle control mode from a word, and the
// language the player reads.
#include <string>
#include <vector>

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

  // Reads the shown language in its own name; a tap on it shows and saves the next one.
  Weak<Button> LanguageButton;
  void NextLanguage();
  // The languages the button goes through: the testers' pseudo-language only in a debug build or
  // while it is the one shown.
  static std::vector<std::string> Choices(const std::string& shown);
  // The player's choice: saved under "Language" and shown at once. False for an unknown code.
  static bool ChooseLanguage(Engine& engine, const std::string& code);

 protected:
  void OnUpdate() override;
};

}  // namespace bg
