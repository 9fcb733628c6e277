#pragma once
// Shows the player the way: a marker high above the next stop (or the finish line), a HUD arrow
// that points along the level's route (to its next turn, never through the buildings) with the
// distance left along the streets, a hint before each turn ("left in 40 m") and before a stop
// ("Slow down: stop in 60 m"). The target follows the stop service: the first stop marker it
// shows, in stop order; where the level ends at its finish sequence, the finish line once the stop
// left is the unreached drop-off beyond it. Nothing is shown before the level's objects are, or
// after the play ended. On the bus.
#include <string>

#include "bus/RoutePath.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class RouteGuide : public Component {
 public:
  Weak<GameObject> Bus;       // the player's bus
  Weak<GameObject> Finish;    // the level's finish line
  Weak<GameObject> Marker;    // hovers kMarkerHeight above the target, turning
  Weak<Image> Arrow;          // HUD arrow: rotation 0 points up (straight ahead of the bus)
  Weak<Text> Distance;        // "184 m", along the route
  // "left in 40 m", shown before the route's next turn; "Slow down: stop in 60 m" as a stop comes
  // near. Each object is shown while its hint is, its text set.
  Weak<GameObject> TurnHint, StopHint;
  Weak<Text> TurnHintText, StopHintText;
  RoutePath route;            // the played level's route (empty: the arrow points straight at the target)

  static constexpr float kMarkerHeight = 13;     // metres above the target's base
  static constexpr float kTurnDegreesPerSecond = 90;
  // The arrow aims at the route's next turn, but never nearer than this along the route, so it
  // swings round a bend as the bus drives into it rather than at the corner's last metre.
  static constexpr float kLookAhead = 12;
  // Farther from the route than this, the bus has left it: the arrow leads back to it.
  static constexpr float kOffRoute = 20;
  static constexpr float kTurnHintRange = 120;   // metres before a turn its hint shows
  static constexpr float kStopHintRange = 80;    // metres before a stop its hint shows

  // The object guided to now (null: none) and the bus's straight distance to it on the ground.
  GameObject* target() const { return target_.get(); }
  float distance() const { return distance_; }
  // Metres still to drive: along the route from the bus to the target (the straight distance when
  // the level has no route).
  float routeDistance() const { return routeDistance_; }
  // The arrow's angle: degrees clockwise from the bus's heading to where it points.
  float bearing() const { return bearing_; }
  // Degrees between where the arrow points and the way the route runs where the bus is (0..180).
  float roadAngle() const { return roadAngle_; }
  // The bus's place on the route, metres from its start; and whether it is on it.
  float along() const { return along_; }
  bool onRoute() const { return onRoute_; }
  // The route's next turn before the target, within the hint's range (null: none).
  const RouteTurn* nextTurn() const { return nextTurn_; }
  float turnDistance() const { return turnDistance_; }
  // Metres along the route where the target lies.
  float targetAlong() const { return targetAlong_; }

  // "left in 40 m": distances rounded to 10 m, "now" under 10 m.
  static Phrase TurnPhrase(const RouteTurn& turn, float metres);
  static Phrase StopPhrase(float metres);
  static std::string TurnText(const RouteTurn& turn, float metres) { return TurnPhrase(turn, metres).English(); }
  static std::string StopText(float metres) { return StopPhrase(metres).English(); }

 protected:
  void OnUpdate() override;

 private:
  GameObject* FindTarget() const;
  void Show(bool on);
  void Follow(Vec2 bus, Vec2 target, Vec2 forward);
  void ShowHints(bool targetIsStop);
  Weak<GameObject> target_;
  float distance_ = 0, routeDistance_ = 0, bearing_ = 0, roadAngle_ = 0, spin_ = 0;
  float along_ = -1, targetAlong_ = 0, turnDistance_ = 0;
  bool onRoute_ = false;
  const RouteTurn* nextTurn_ = nullptr;
};

}  // namespace bg
