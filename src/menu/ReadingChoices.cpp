/*
 * Hands each choice to ReadingSettings and marks the frames from what it reads back, so no copy is
 * held here.
 */
#include "menu/ReadingChoices.h"

#include "state/ReadingSettings.h"

namespace bg {

void ReadingChoices::ChooseTextSize(int size) { ReadingSettings::SetTextSize(engine(), size); }

void ReadingChoices::ChooseCaptions(bool on) { ReadingSettings::SetCaptions(engine(), on); }

void ReadingChoices::OnUpdate() {
  auto mark = [](std::vector<Weak<GameObject>>& frames, int chosen) {
    // Only a frame whose state differs is switched; with size 2 chosen, frames[2] alone stays
    // active.
    for (size_t i = 0; i < frames.size(); ++i)
      if (GameObject* f = frames[i].get(); f && f->activeSelf() != (static_cast<int>(i) == chosen))
        f->SetActive(static_cast<int>(i) == chosen);
  };
  mark(sizeFrames, ReadingSettings::TextSize(engine()));
  mark(captionFrames, ReadingSettings::CaptionsOn(engine()) ? 1 : 0);
}

}  // namespace bg
