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
    // TRANSLATORS: the stars earned over all levels, then the most there are.
    t->Compose(Phrase::Of(N_("Stars %d / %d"), stars::TotalStars(store), stars::kMaxStars * kLevelCount));
}

}  // namespace bg
