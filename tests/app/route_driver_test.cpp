// The route driver's pace: a slower driver plans lower speeds on the straight and through bends.
#include <gtest/gtest.h>

#include "app/route_driver.h"

namespace bg {
namespace {

DriveInput At(float pace, float speed, std::vector<Vec2> route) {
  RouteDriver::Tuning t;
  t.pace = pace;
  RouteDriver d(std::move(route), t);
  return d.Update(Vec3(0, 0, 0), Vec3(0, 0, 1), speed, std::nullopt);
}

TEST(RoutePace, ScalesTheCruisingSpeed) {
  const std::vector<Vec2> straight = {{0, 0}, {0, 1000}};
  // 8 m/s: below full cruise (13 m/s), above half of it.
  EXPECT_GT(At(1, 8, straight).throttle, 0);
  EXPECT_EQ(At(0.5f, 8, straight).throttle, 0);
  EXPECT_GT(At(0.5f, 6, straight).throttle, 0) << "still under 6.5 m/s";
}

TEST(RoutePace, ScalesTheSpeedThroughABend) {
  // A 30 degree bend 4 m ahead, held at about 9 m/s at full pace: 6 m/s is slow enough to go on
  // accelerating at full pace, too fast at half pace.
  const std::vector<Vec2> bend = {{0, -100}, {0, 4}, {50, 90.6f}};
  EXPECT_GT(At(1, 6, bend).throttle, 0);
  EXPECT_EQ(At(0.5f, 6, bend).throttle, 0);
}

}  // namespace
}  // namespace bg
