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
  // The bus it drives (its vehicle tuning) and how carefully.
  struct Tuning {
    float cruiseSpeed = 13;      // m/s on a straight road
    float minBendSpeed = 2;      // m/s: never planned slower through a bend
    float lookahead = 9;         // m ahead of the bus that it steers at (grows with speed)
    float comfortDecel = 2.2f;   // m/s^2 used to plan stops and bends
    float lateralAccel = 2.5f;   // m/s^2 of sideways acceleration allowed in a bend
    float steerMargin = 0.8f;    // share of the wheel lock a bend may need
    float maxSteerDeg = 35;      // wheel lock at walking pace
    float steerFalloffSpeed = 9; // m/s at which the lock has halved
    float wheelBase = 6;         // m
    float pace = 1;              // 0 < pace <= 1: cruise and bend speeds times pace (a slower driver)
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
  // The fastest speed at which the bus can hold a bend of radius r (metres).
  float BendSpeed(float r) const;
  float Lock(float speed) const;  // wheel lock in degrees at that speed
  float Cruise() const { return tune_.cruiseSpeed * tune_.pace; }

  std::vector<Vec2> route_;
  Tuning tune_;
  size_t seg_ = 0;
};

}  // namespace bg
