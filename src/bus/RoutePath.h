#pragma once
// A level's route as a polyline on the ground (x/z), measured along its length: where a point lies
// on it, the point and the direction at a distance along it, and its turns (the bends at junctions,
// each a run of short segments that together turn the way).
#include <vector>

#include "platform/math.h"

namespace bg {

struct RouteTurn {
  float start = 0, end = 0;  // metres along the route where the bend begins and ends
  float degrees = 0;         // the heading change over the bend: + right (clockwise from above), - left
  bool left() const { return degrees < 0; }
};

class RoutePath {
 public:
  RoutePath() = default;
  explicit RoutePath(std::vector<Vec2> points);

  // A bend smaller than this is no turn (a lane shift, a kink of the drawing).
  static constexpr float kTurnDegrees = 30;

  const std::vector<Vec2>& points() const { return points_; }
  bool empty() const { return points_.size() < 2; }
  float length() const { return cum_.empty() ? 0 : cum_.back(); }
  const std::vector<RouteTurn>& turns() const { return turns_; }
  // Metres along the route to point i.
  float AlongOf(size_t i) const { return cum_[i]; }

  struct Place {
    float along = 0;   // metres from the route's start
    float offset = 0;  // metres from the route, sideways
  };
  // The nearest place on the route to p whose distance along lies within [from, to].
  Place Project(Vec2 p, float from = -1e30f, float to = 1e30f) const;
  Vec2 PointAt(float along) const;      // clamped to the route's ends
  Vec2 DirectionAt(float along) const;  // unit direction of the segment there
  // The first turn that begins after `along` (null: none); the turn `along` lies in (null: none).
  const RouteTurn* NextTurn(float along) const;
  const RouteTurn* TurnAt(float along) const;

 private:
  size_t SegmentAt(float along) const;
  std::vector<Vec2> points_;
  std::vector<float> cum_;  // metres along to each point
  std::vector<RouteTurn> turns_;
};

}  // namespace bg
