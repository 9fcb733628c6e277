#pragma once
// The HUD's map: the town's streets round the bus, heading up, the route ahead to the guide's
// target, the stops still to serve and the finish, and the bus. The player can hide it with its
// button; the choice is saved (kHiddenKey). On the bus.
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class RouteGuide;

class GuideMap : public Component {
 public:
  Weak<GameObject> Bus;
  Weak<RouteGuide> Guide;
  Weak<MiniMap> Map;       // hidden while the player keeps it hidden, or while no target is guided to
  Weak<Button> Toggle;     // its label says what a press does

  static constexpr const char* kHiddenKey = "mapHidden";  // 1: the player hid the map
  static constexpr float kAheadMetres = 400;              // how much of the route ahead it draws

  void ToggleMap();  // the button: hides or shows the map and saves the choice
  bool hidden() const { return hidden_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool hidden_ = false;
};

}  // namespace bg
