#pragma once
// The town's moving cars. Each follows a lane: a closed loop along the streets' centre lines, driven
// in the right-hand lane with its corners rounded, at its driver's own town speed. A car slows for
// corners and stops for what is ahead of it in its lane: the car in front, the bus (which it gives
// way to, reading the bus's next seconds of travel), a walker in the road, and a signal's stop line
// while the signal shows red or amber. A car that has stood in the bus's way ahead of it for
// kYieldSeconds pulls over to the kerb and waits there until the bus has gone by, so the bus is never
// held for long.
//
// Cars are kinematic bodies that this component moves every frame by fixed rules and no randomness,
// so a play with traffic replays exactly. They carry the tag kCarTag, which no reaction of the stop
// service or the rewards knows: a bump is a contact, never a failure. On the traffic's own object.
#include <optional>
#include <string>
#include <vector>

#include "bus/RoutePath.h"
#include "platform/engine.h"

namespace bg {

class Traffic : public Component {
 public:
  static constexpr const char* kCarTag = "Car";
  static constexpr float kLaneOffset = 3;      // lane centre, right of the street's centre line
  static constexpr float kCornerCut = 7;       // metres of each street that a rounded corner takes
  static constexpr float kCornerSpeed = 5;     // m/s round a corner
  static constexpr float kHalfLength = 2.2f;   // a car's centre to its bumpers
  static constexpr float kHalfWidth = 0.9f;
  static constexpr float kBusHalfLength = 5.5f, kBusHalfWidth = 1.3f;  // the bus's footprint
  static constexpr float kWalkerRadius = 0.45f;
  static constexpr float kAccel = 2, kBrake = 3.5f, kMaxBrake = 8;  // m/s²
  static constexpr float kGap = 1.8f;          // metres kept to what a car stops behind
  static constexpr float kLook = 45;           // metres a driver looks ahead
  static constexpr float kYieldSeconds = 3;    // stood in the bus's way this long, a car pulls over
  static constexpr float kAside = 2.7f;        // metres it pulls over to the right
  static constexpr float kAsideSpeed = 1.6f;   // m/s sideways while pulling over or back
  static constexpr float kInWayReach = 30;     // metres ahead of the bus on its route that count
  // A car's centre this close to the bus's route (plus its breadth across the route) stands in it.
  static constexpr float kRouteClearance = kBusHalfWidth + 0.2f;

  struct Lane {
    std::vector<Vec2> points;  // the driven line, corners rounded; closed (the last joins the first)
    std::vector<float> cum;    // metres along to each point; cum.back() is the loop's length
    std::vector<float> limit;  // m/s at each point (corners)
    float length() const { return cum.empty() ? 0 : cum.back(); }
    Vec2 PointAt(float along) const;
    Vec2 DirectionAt(float along) const;
  };
  // The driven lane of a closed centre line (at least 3 points, no U-turns): every street offset
  // kLaneOffset to its right, corners rounded over kCornerCut.
  static Lane MakeLane(const std::vector<Vec2>& centreLine);

  struct Car {
    Weak<GameObject> body;
    size_t lane = 0;
    float along = 0;      // metres along its lane
    float speed = 0;      // m/s
    float cruise = 11;    // m/s on a straight
    float aside = 0;      // metres pulled over to the right of the lane
    float inWay = 0;      // seconds stood in the bus's way
    bool yielding = false;  // pulled over, waiting for the bus to pass
    bool braking = false;   // slowing down this frame
    Vec2 pos{0, 0}, dir{0, 1};
  };

  struct Signal {
    Vec2 line{0, 0};        // the stop line's centre
    Vec2 dir{0, 1};         // the way traffic crosses it
    float halfWidth = 3;
    Weak<GameObject> red, amber;  // the lit lamps: cars stop while either shows
  };

  Weak<GameObject> Bus;
  RoutePath route;  // the bus's route
  std::vector<Weak<GameObject>> walkers;  // people who may step into the road
  std::vector<Signal> signals;

  size_t AddLane(const std::vector<Vec2>& centreLine);
  // A car on `lane`, a share `at` (0..1) of the way round it, driven at `kmh` on the straights;
  // `body` is placed there now and moved from then on.
  void AddCar(GameObject& body, size_t lane, float at, float kmh);

  const std::vector<Lane>& lanes() const { return lanes_; }
  const std::vector<Car>& cars() const { return cars_; }

  // For a driver of the bus: the metres along the route from `busAlong` to the nearest car standing
  // on the route ahead within `reach` (its near end), or nothing; with `speedAlong`, also how fast
  // that car goes the route's way.
  std::optional<float> CarAheadOnRoute(float busAlong, float reach, float* speedAlong = nullptr) const;
  // Where on the route the bus's centre comes to rest `keep` metres behind the nearest car standing
  // on the route within `reach` ahead of it (nothing: no car there, or the bus is off its route).
  std::optional<Vec2> RestBehindCarAhead(float reach, float keep) const;
  float busAlong() const { return busAlong_; }  // metres along the route, as of the last step

  // One step of `dt` seconds (OnUpdate calls it with the frame's time).
  void Step(float dt);

 protected:
  void OnUpdate() override;

 private:
  struct Box {  // a footprint: centre, unit direction, half length and half width
    Vec2 c, d;
    float hl, hw;
  };
  // Metres from the front of a car at `p` heading `d` (unit) to the box, when the box lies ahead in
  // its lane within kLook; else a large number.
  static float GapTo(Vec2 p, Vec2 d, const Box& b);
  void Place(Car& c);
  bool BusBox(Box& now, Box& ahead, float& along) const;
  // Where a point lies on the bus's route near the bus: along and sideways (false: not near it).
  bool OnRouteNearBus(Vec2 p, float busAlong, RoutePath::Place& out) const;

  std::vector<Lane> lanes_;
  std::vector<Car> cars_;
  float busAlong_ = 0;
  bool busKnown_ = false;
};

}  // namespace bg
