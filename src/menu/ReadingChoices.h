#pragma once
// The settings' reading aids: the text size (three sizes) and captions (off, on), each choice a
// button with a frame round the chosen one, so the choice shows by shape and not by colour alone.
#include <vector>

#include "platform/engine.h"

namespace bg {

class ReadingChoices : public Component {
 public:
  std::vector<Weak<GameObject>> sizeFrames;     // round the size buttons, normal to largest
  std::vector<Weak<GameObject>> captionFrames;  // round "Off" and "On"

  void ChooseTextSize(int size);  // 0..2; saved as "TextSize" and shown at once
  void ChooseCaptions(bool on);   // saved as "Captions"

 protected:
  void OnEnable() override { OnUpdate(); }  // marked as it shows, before its first frame
  void OnUpdate() override;
};

}  // namespace bg
