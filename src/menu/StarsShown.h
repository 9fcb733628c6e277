#pragma once
// Shows the saved best stars each time its panel shows: on the level grid, kMaxStars pictures per
// level (earned ones lit); on the main menu, the total of all levels.
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class StarsShown : public Component {
 public:
  std::vector<Weak<Image>> Stars;  // level 1's pictures first, kMaxStars a level
  Weak<Text> Total;                // "Stars 7 / 30"

  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace bg
