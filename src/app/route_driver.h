#pragma once
// Drives along a polyline of waypoints the way a careful player would: pure-pursuit steering towards
// a point ahead on the route, slower into bends, and a smooth stop at a given point (a bus stop).
#include <optional>
#include <vector>

#include "platform/math.h"

namespace bg {

struct DriveInput {
  float throttle = 0;  // -1..1
  float steer = 0;     // -1 (left) .. 1 (right)
  float brake = 0;     // 0..1
};

class RouteDriver {
 public:
  struct Tuning {
    float cruiseSpeed = 13;   // m/s on a straight road
    float cornerSpeed = 6;    // m/s through a right-angle bend
    float lookahead = 9;      // m ahead of the bus that it steers at
    float comfortDecel = 2.2f;  // m/s^2 used to plan stops and bends
    float maxSteerDeg = 35;
  };

  RouteDriver() = default;
  explicit RouteDriver(std::vector<Vec2> route) : route_(std::move(route)) {}
  RouteDriver(std::vector<Vec2> route, Tuning t) : route_(std::move(route)), tune_(t) {}

  // One control step. `stopAt` is a point on the road to come to rest at (nullopt = keep driving).
  DriveInput Update(Vec3 position, Vec3 forward, float speed, std::optional<Vec2> stopAt);

  // Index of the route segment the bus is on (0 .. size-2); size-1 once past the last point.
  size_t segment() const { return seg_; }
  bool finished() const { return route_.size() < 2 || seg_ >= route_.size() - 1; }
  float distanceToEnd(Vec2 pos) const;
  const std::vector<Vec2>& route() const { return route_; }

 private:
  Vec2 PointAhead(Vec2 pos, float distance) const;
  float BendSpeedAhead(Vec2 pos) const;

  std::vector<Vec2> route_;
  Tuning tune_;
  size_t seg_ = 0;
};

}  // namespace bg
