// The route guide over the autopilot's drive of every shipped level: the arrow points along the
// road the bus drives (within 30 degrees of the road ahead for at least 95% of the driving time),
// and the distance it shows never grows by more than 5 m while the bus follows the route. One case
// per level, so CTest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/app.h"
#include "app/autopilot.h"
#include "bus/DriveJudge.h"
#include "bus/RouteGuide.h"
#include "platform/engine.h"

namespace bg {
namespace {

struct GuideFigures {
  int driving = 0, aligned = 0;  // frames driven with a target; of them, arrow within 30 degrees
  float worstRise = 0;           // the most the distance shown grew over its lowest for one target
  float worstAngle = 0;
};

class GuideAlongTheRoute : public ::testing::TestWithParam<int> {};

TEST_P(GuideAlongTheRoute, PointsDownTheRoadAndCountsDownTheDistance) {
  const int level = GetParam();
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.store().SetInt("levels", level);
  app.Boot();
  Autopilot pilot(app);
  pilot.Play(level);
  GuideFigures f;
  std::string target;
  float lowest = 0;
  std::optional<PlayResult> r;
  DriveRecord record;
  const int frames = static_cast<int>(800 / app.frameTime());
  for (int i = 0; i < frames && !r; ++i) {
    r = pilot.Update();
    if (r) break;
    app.Step();
    GameObject* bus = app.engine().FindWithTag("Player");
    RouteGuide* g = bus ? bus->GetComponent<RouteGuide>() : nullptr;
    if (auto* j = bus ? bus->GetComponent<DriveJudge>() : nullptr) record = j->record();
    if (!g || !g->target() || pilot.phase() != "driving") continue;
    ++f.driving;
    if (g->roadAngle() <= 30) ++f.aligned;
    f.worstAngle = std::max(f.worstAngle, g->roadAngle());
    if (g->target()->name() != target) {
      target = g->target()->name();
      lowest = g->routeDistance();
    }
    f.worstRise = std::max(f.worstRise, g->routeDistance() - lowest);
    lowest = std::min(lowest, g->routeDistance());
  }
  ASSERT_TRUE(r) << "level " << level << " did not end; phase " << pilot.phase();
  EXPECT_EQ(r->result, "completed") << r->line();
  ASSERT_GT(f.driving, 0);
  const double share = static_cast<double>(f.aligned) / f.driving;
  char figures[160];
  std::snprintf(figures, sizeof figures, "level %d: arrow within 30 deg %.1f%% of %d frames (worst %.0f deg), worst rise %.2f m",
                level, 100 * share, f.driving, f.worstAngle, f.worstRise);
  std::printf("%s\n", figures);
  RecordProperty("figures", figures);
  EXPECT_GE(share, 0.95) << figures;
  EXPECT_LE(f.worstRise, 5) << figures;
  // The autopilot drives as a careful driver does: the judge finds nothing to count.
  EXPECT_EQ(record.faults(), 0) << record.Line();
  EXPECT_GT(record.stops, 0) << record.Line();
}

INSTANTIATE_TEST_SUITE_P(Shipped, GuideAlongTheRoute, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
}  // namespace bg
