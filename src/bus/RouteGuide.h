#pragma once
// Shows the player the way: a marker high above the next stop (or the finish line) and a HUD arrow
// with the distance to it. The target follows the stop service: the first stop marker it shows, in
// stop order; where the level ends at its finish sequence, the finish line once the stop left is
// the unreached drop-off beyond it. Nothing is shown before the level's objects are, or after the
// play ended. On the bus.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class RouteGuide : public Component {
 public:
  Weak<GameObject> Bus;       // the player's bus
  Weak<GameObject> Finish;    // the level's finish line
  Weak<GameObject> Marker;    // hovers kMarkerHeight above the target, turning
  Weak<Image> Arrow;          // HUD arrow: rotation 0 points up (straight ahead of the bus)
  Weak<Text> Distance;        // "184 m"

  static constexpr float kMarkerHeight = 13;     // metres above the target's base
  static constexpr float kTurnDegreesPerSecond = 90;

  // The object guided to now (null: none) and the bus's distance to it in the ground plane.
  GameObject* target() const { return target_.get(); }
  float distance() const { return distance_; }
  // The arrow's angle: degrees clockwise from the bus's heading to the target.
  float bearing() const { return bearing_; }

 protected:
  void OnUpdate() override;

 private:
  GameObject* FindTarget() const;
  void Show(bool on);
  Weak<GameObject> target_;
  float distance_ = 0, bearing_ = 0, spin_ = 0;
};

}  // namespace bg
