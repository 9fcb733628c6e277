#pragma once
// The player's reading aids, saved under "TextSize" and "Captions": how large the UI's text is
// drawn and whether the sounds that tell something show captions. Read from the saved keys every
// frame, so a choice in the settings (or a key written by the console) shows at once. A saved value
// outside its choices reads as the default, with one log line naming the key and the value.
#include <string>

#include "platform/engine.h"

namespace bg {

class ReadingSettings : public Component {
 public:
  static constexpr int kSizes = 3;
  // The text scale of each size: the designed look, then two larger ones.
  static constexpr float kScale[kSizes] = {1.0f, 1.25f, 1.5f};
  // The saved text size (0..2; a bad saved value reads as 0) and whether captions are on.
  static int TextSize(Engine& e);
  static bool CaptionsOn(Engine& e);
  static void SetTextSize(Engine& e, int size);
  static void SetCaptions(Engine& e, bool on);
  // Applies the saved choices to the engine's text scale and captions.
  static void Apply(Engine& e);

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace bg
