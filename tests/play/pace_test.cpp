// The shipped levels at a first-time player's pace: the autopilot, slowed to that pace, completes
// levels 1 to 3 at half its speed and every level at 65%, within the level's fixed time (and level
// 7's fuel). One case per play, so CTest runs them side by side.
#include <gtest/gtest.h>

#include <optional>

#include "app/app.h"
#include "app/autopilot.h"

namespace bg {
namespace {

struct PaceCase {
  int level;
  double pace;
};

class FirstTimePace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FirstTimePace, CompletesTheShippedLevelInTime) {
  const PaceCase c = GetParam();
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.store().SetInt("levels", c.level);  // unlocked, as after the levels before it
  app.Boot();
  AutopilotOptions o;
  o.pace = c.pace;
  Autopilot pilot(app, o);
  pilot.Play(c.level);
  std::optional<PlayResult> r;
  const int frames = static_cast<int>(800 / app.frameTime());
  for (int i = 0; i < frames && !r; ++i) {
    r = pilot.Update();
    if (!r) app.Step();
  }
  ASSERT_TRUE(r) << "level " << c.level << " did not end; the autopilot is in phase " << pilot.phase();
  EXPECT_EQ(r->result, "completed") << r->line();
  EXPECT_GT(r->timeLeft, 0) << r->line();
  EXPECT_FALSE(r->bothPanels) << r->line();
}

std::vector<PaceCase> Cases() {
  std::vector<PaceCase> out;
  for (int level = 1; level <= 3; ++level) out.push_back({level, 0.5});
  for (int level = 1; level <= 10; ++level) out.push_back({level, 0.65});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstTimePace, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PaceCase>& i) {
                           return "Level" + std::to_string(i.param.level) + "Pace" +
                                  std::to_string(static_cast<int>(i.param.pace * 100));
                         });

}  // namespace
}  // namespace bg
