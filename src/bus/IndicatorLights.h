#pragma once
// The indicator's lamps: on the HUD beside the speed and at the bus's corners, lit while the
// indicator's tick cycle sounds, on the side of the route's next turn (both sides with no turn
// ahead). On the bus.
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class RewardController;
class RouteGuide;

class IndicatorLights : public Component {
 public:
  Weak<RewardController> Indicator;  // its switch and tick cycle
  Weak<RouteGuide> Guide;            // which way the route turns next
  Weak<Image> HudLeft, HudRight;     // HUD lamps
  std::vector<Weak<GameObject>> BusLeft, BusRight;  // lamps at the bus's corners, shown while lit

  static constexpr Color kLit{1.0f, 0.62f, 0.05f, 1};
  static constexpr Color kDark{0.25f, 0.25f, 0.28f, 0.7f};

  bool leftLit() const { return left_; }
  bool rightLit() const { return right_; }

 protected:
  void OnUpdate() override;

 private:
  bool left_ = false, right_ = false;
};

}  // namespace bg
