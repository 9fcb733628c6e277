#include "menu/StarsShown.h"

#include "state/stars.h"

namespace bg {

void StarsShown::Refresh() {
  const SaveStore& store = engine().store();
  for (size_t i = 0; i < Stars.size(); ++i) {
    const int level = static_cast<int>(i) / stars::kMaxStars + 1;
    const int nth = static_cast<int>(i) % stars::kMaxStars;
    if (Image* img = Stars[i].get()) img->sprite = nth < stars::BestOf(store, level).stars ? Sprite::Star : Sprite::StarOff;
  }
  if (Text* t = Total.get())
    t->text = "Stars " + std::to_string(stars::TotalStars(store)) + " / " + std::to_string(stars::kMaxStars * kLevelCount);
}

}  // namespace bg
