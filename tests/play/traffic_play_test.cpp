// The traffic over the autopilot's drive of every shipped level at a first-time player's pace: no car
// holds the bus for long (a car standing in its way pulls over), the play completes in time, and the
// careful driver touches no car; and the town does not jam: every car keeps going round. One case per level, so CTest runs them side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "app/app.h"
#include "app/autopilot.h"
#include "bus/DriveJudge.h"
#include "bus/Traffic.h"
#include "platform/engine.h"

namespace bg {
namespace {

// A car that stood in the bus's way pulls over after Traffic::kYieldSeconds; the bus is moving
// again within a few seconds more.
constexpr double kLongestHold = Traffic::kYieldSeconds + 5;

class TrafficOnTheRoute : public ::testing::TestWithParam<int> {};

TEST_P(TrafficOnTheRoute, HoldsTheBusOnlyBrieflyAndIsNeverTouched) {
  const int level = GetParam();
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.store().SetInt("levels", level);
  app.Boot();
  AutopilotOptions o;
  o.pace = 0.65;
  Autopilot pilot(app, o);
  pilot.Play(level);
  std::optional<PlayResult> r;
  DriveRecord record;
  size_t cars = 0;
  double hold = 0;
  std::vector<Vec2> last;
  std::vector<float> travelled;
  const int frames = static_cast<int>(800 / app.frameTime());
  for (int i = 0; i < frames && !r; ++i) {
    r = pilot.Update();
    if (r) break;
    app.Step();
    hold = pilot.longestCarHold();
    GameObject* bus = app.engine().FindWithTag("Player");
    if (auto* j = bus ? bus->GetComponent<DriveJudge>() : nullptr) record = j->record();
    if (GameObject* t = app.engine().Find("Traffic"))
      if (auto* tr = t->GetComponent<Traffic>()) {
        cars = tr->cars().size();
        last.resize(cars, tr->cars()[0].pos);
        travelled.resize(cars, -1);
        for (size_t k = 0; k < cars; ++k) {
          if (travelled[k] >= 0) travelled[k] += glm::length(tr->cars()[k].pos - last[k]);
          else travelled[k] = 0;
          last[k] = tr->cars()[k].pos;
        }
      }
  }
  ASSERT_TRUE(r) << "level " << level << " did not end; phase " << pilot.phase();
  char figures[160];
  std::snprintf(figures, sizeof figures, "level %d: %zu cars, longest hold behind a car %.1f s, %s", level, cars, hold,
                record.Line().c_str());
  std::printf("%s\n", figures);
  RecordProperty("figures", figures);
  EXPECT_GT(cars, 0u) << "the level has no traffic";
  EXPECT_EQ(r->result, "completed") << r->line();
  EXPECT_LE(hold, kLongestHold) << figures;
  EXPECT_EQ(record.contacts, 0) << figures;
  for (size_t k = 0; k < travelled.size(); ++k) EXPECT_GT(travelled[k], 300) << "Car[" << k << "] jammed; " << figures;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrafficOnTheRoute, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace bg
