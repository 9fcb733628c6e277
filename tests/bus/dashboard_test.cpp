// The dashboard in the real gameplay scene: the speed, the indicator's lamps with the tick cycle
// toward the route's next turn, the countdown's warning, and the map the player can hide.
#include "bus/GuideMap.h"
#include "bus/IndicatorLights.h"
#include "bus/RouteGuide.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/CountdownWarning.h"
#include "session/TimerTest.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

// Plays levels in the gameplay scene and checks the dashboard by looking up its HUD objects by
// name. Play comes first in a test: it loads the level, closes the briefing and lets 2.1 s pass,
// and the route helpers then work on the bus in that scene. PlaceOnRoute puts the bus at a chosen
// distance along the guide's route, which decides the turn that lies ahead. From there a test
// presses buttons or sets the timer, runs frames and compares what the widgets hold.
class DashboardInScene : public GameplayFixture {
 protected:
  void Play(int level) {
    Load(level);
    CloseBriefing();
    Run(2.1);
  }
  const RoutePath& route() { return bus()->GetComponent<RouteGuide>()->route; }
  void PlaceOnRoute(float along) {
    const Vec2 p = route().PointAt(along), d = route().DirectionAt(along);
    bus()->SetPose(Vec3(p.x, 0, p.y), LookRotation(Vec3(d.x, 0, d.y)));
    h.Frames(2);
  }
  bool Lit(const char* hudLamp) {
    // Only the red channel is compared, and exactly, so a colour part of the way to kLit counts as
    // dark.
    return Need(hudLamp)->GetComponent<Image>()->color.r == IndicatorLights::kLit.r;
  }
};

TEST_F(DashboardInScene, TheSpeedShowsInKilometresAnHour) {
  Play(3);
  auto* vc = bus()->GetComponent<VehicleController>();
  vc->throttle = 1;
  Run(4);
  EXPECT_GT(vc->speedKmh(), 20);
  EXPECT_EQ(TextOf("speedText"), std::to_string(static_cast<int>(std::lround(vc->speedKmh()))));
  EXPECT_EQ(TextOf("SpeedUnit"), "km/h");
}

TEST_F(DashboardInScene, TheIndicatorLampsBlinkWithTheTickTowardTheNextTurn) {
  Play(1);  // its route turns right at the first junction
  PlaceOnRoute(route().turns().front().start - 60);
  EXPECT_FALSE(Lit("indicatorLeft"));
  EXPECT_FALSE(Lit("indicatorRight")) << "off until the player switches it on";
  Press("IndicaterSoundPlay");
  h.Frames(1);
  EXPECT_TRUE(Lit("indicatorRight"));
  EXPECT_FALSE(Lit("indicatorLeft"));
  EXPECT_TRUE(Shown("IndicatorLampRight"));
  EXPECT_FALSE(Shown("IndicatorLampLeft"));
  // About 1.6 s after the switch is 0.1 s into the dark phase, which spans 1.5 to 2.2 s; the
  // further 0.7 s reaches about 2.3 s, just inside the second cycle.
  Run(1.6);  // the tick's 1.5 s are over: dark for 0.7 s
  EXPECT_FALSE(Lit("indicatorRight"));
  EXPECT_FALSE(Shown("IndicatorLampRight"));
  Run(0.7);  // the next cycle
  EXPECT_TRUE(Lit("indicatorRight"));
  Press("IndicaterSoundPlay");
  h.Frames(1);
  EXPECT_FALSE(Lit("indicatorRight")) << "switched off";
}

TEST_F(DashboardInScene, TheCountdownTurnsRedAndPulsesInItsLastThirtySeconds) {
  Play(3);
  Text* t = Need("levelTime")->GetComponent<Text>();
  const Color white = t->color;
  const float size = t->fontSize;
  timer()->timer = 31;
  h.Frames(1);
  EXPECT_EQ(t->color.g, white.g);
  timer()->timer = 25;
  // Both seeds lie outside the range of real font sizes, so the first frame replaces them.
  float smallest = 1e9f, largest = 0;
  for (int i = 0; i < 60; ++i) {
    h.Frames(1);
    smallest = std::min(smallest, t->fontSize);
    largest = std::max(largest, t->fontSize);
  }
  EXPECT_EQ(t->color.r, CountdownWarning::kWarnColor.r);
  EXPECT_EQ(t->color.g, CountdownWarning::kWarnColor.g);
  EXPECT_GT(largest, smallest + 4) << "it pulses";
  EXPECT_GE(smallest, size);
  // 75 lifts the countdown back over the thirty-second limit, so colour and size must both return
  // to the values saved before the warning.
  timer()->timer = 75;  // a time bonus
  h.Frames(1);
  EXPECT_EQ(t->color.g, white.g);
  EXPECT_EQ(t->fontSize, size);
}

TEST_F(DashboardInScene, ThePlayerHidesTheMapAndTheChoiceIsKept) {
  Play(3);
  EXPECT_TRUE(Shown("miniMap"));
  auto* map = Need("miniMap")->GetComponent<MiniMap>();
  EXPECT_FALSE(map->streets.empty());
  EXPECT_GE(map->path.size(), 2u) << "the route ahead";
  EXPECT_FALSE(map->marks.empty()) << "the stop guided to";
  ASSERT_TRUE(Press("MapToggle"));
  h.Frames(1);
  EXPECT_FALSE(Shown("miniMap"));
  EXPECT_TRUE(Shown("MapToggle")) << "to show it again";
  EXPECT_EQ(h.engine.store().GetInt(GuideMap::kHiddenKey), 1);
  // Loading again builds a new scene on the same store, so the map can only start hidden through
  // the saved 1.
  Play(3);  // the next play
  EXPECT_FALSE(Shown("miniMap"));
  ASSERT_TRUE(Press("MapToggle"));
  h.Frames(1);
  EXPECT_TRUE(Shown("miniMap"));
  EXPECT_EQ(h.engine.store().GetInt(GuideMap::kHiddenKey), 0);
}

}  // namespace
}  // namespace bg::test
