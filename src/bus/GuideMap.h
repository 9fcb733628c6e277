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

  // The map's marks: a stop still to serve is a dot, the target a bullseye, larger.
  static MiniMap::Mark StopMark(Vec2 at) { return {at, Color{0.2f, 0.85f, 0.35f, 1}, 5, MiniMap::MarkShape::Dot}; }
  static MiniMap::Mark TargetMark(Vec2 at) { return {at, Color{1.0f, 0.8f, 0.1f, 1}, 9, MiniMap::MarkShape::Bullseye}; }

  void ToggleMap();  // the button: hides or shows the map and saves the choice
  bool hidden() const { return hidden_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  bool hidden_ = false;
};

}  // namespace bg
