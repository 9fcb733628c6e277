// The level countdown: its start from the level's time, the display, the failure at zero, the time
// bonus, and that it runs only once the briefing has closed.
#include <algorithm>

#include "menu/MainUIManager.h"
#include "session/GamePlay.h"
#include "session/TimerTest.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

class Countdown : public GameplayFixture {
 protected:
  int FailLines() {
    auto lines = h.LogLines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "Level is failed beacause time is finished."));
  }
};

struct LevelTime {
  int level;
  const char* seconds;
  const char* firstFrame;
};

class LevelTimes : public Countdown, public ::testing::WithParamInterface<LevelTime> {};

TEST_P(LevelTimes, FirstFrameAfterTheBriefingShowsOneSecondLess) {
  Load(GetParam().level);
  Run(3);  // reading the briefing costs no level time
  CloseBriefing();
  h.Frames(1);
  EXPECT_EQ(timer()->str, GetParam().seconds);
  EXPECT_EQ(TextOf("levelTime"), GetParam().firstFrame);
  EXPECT_EQ(TextOf("levelNo"), " " + std::to_string(GetParam().level));
  EXPECT_TRUE(timer()->isTimer);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTimes,
                         ::testing::Values(LevelTime{1, "320", "05:19"}, LevelTime{2, "330", "05:29"},
                                           LevelTime{3, "420", "06:59"}, LevelTime{4, "440", "07:19"},
                                           LevelTime{5, "500", "08:19"}, LevelTime{6, "450", "07:29"},
                                           LevelTime{7, "420", "06:59"}, LevelTime{8, "450", "07:29"},
                                           LevelTime{9, "440", "07:19"}, LevelTime{10, "450", "07:29"}),
                         [](const auto& i) { return CaseName("Level", i.param.level); });

TEST(CountdownDisplay, MinutesAndSecondsAreWholeAndTwoDigit) {
  const struct {
    float left;
    const char* shown;
  } cases[] = {{319.98f, "05:19"}, {60, "01:00"}, {59.5f, "00:59"}, {0.4f, "00:00"}, {600, "10:00"},
               {3599, "59:59"},
               // Once the time has run out the clock stands at zero, however far below it the timer goes.
               {0, "00:00"}, {-0.5f, "00:00"}, {-90, "00:00"}, {-60, "00:00"}};
  for (auto& c : cases) EXPECT_EQ(TimerTest::Format(c.left), c.shown) << c.left;
}

TEST_F(Countdown, ABriefingClosedWhilePausedShowsTheClockBehindThePausePanel) {
  Load(6);
  gp()->Pause();
  h.Frames(1);
  for (int i = 0; i < 600 && Shown("TextPanel"); ++i) Run(0.5);  // it closes by itself
  ASSERT_FALSE(Shown("TextPanel"));
  h.Frames(2);
  EXPECT_TRUE(Shown("pausePanel"));
  EXPECT_EQ(TextOf("levelTime"), "07:30");
}

TEST_F(Countdown, DoesNotRunBeforeTheBriefingCloses) {
  Load(2);
  Run(10);
  EXPECT_FALSE(timer()->enabled());
  EXPECT_EQ(TextOf("levelTime"), "--:--");
}

TEST_F(Countdown, FailsOnTheFirstFrameAtZeroAndOnlyOnce) {
  Load(3);
  CloseBriefing();
  h.Frames(1);
  timer()->timer = static_cast<float>(2 * Harness::kFrame);
  h.Frames(1);
  EXPECT_GT(timer()->timer, 0);
  EXPECT_EQ(FailLines(), 0);
  h.Frames(1);  // exactly zero, or a rounding step below: fails
  EXPECT_LE(timer()->timer, 0);
  EXPECT_EQ(FailLines(), 1);
  EXPECT_FALSE(timer()->isTimer);
  h.Frames(1);
  EXPECT_TRUE(Shown("levelFailPanel"));
  EXPECT_EQ(gp()->ending(), GamePlay::Ending::Failed);

  Run(5);
  EXPECT_EQ(TextOf("levelTime"), "00:00") << "the clock behind the failure panel stands at zero";

  timer()->timer += 50;  // a time bonus after expiry never fails the level again
  Run(60);
  EXPECT_EQ(FailLines(), 1);
  EXPECT_LT(timer()->timer, 0);
}

TEST_F(Countdown, TimeBonusAtTenSecondsShowsOneMinute) {
  Load(3);
  CloseBriefing();
  h.Frames(1);
  timer()->timer = 10.5f;
  h.Frames(1);
  EXPECT_EQ(TextOf("levelTime"), "00:10");
  TimerTest::Instance->timer += 50;
  h.Frames(1);
  EXPECT_EQ(TextOf("levelTime"), "01:00");
}

TEST_F(Countdown, CompletionStopsTheCountdown) {
  Load(3);
  CloseBriefing();
  h.Frames(1);
  timer()->timer = 1;
  gp()->LevelComplete();
  Run(5);
  EXPECT_EQ(FailLines(), 0);
  EXPECT_FALSE(Shown("levelFailPanel"));
  EXPECT_TRUE(Shown("levelCompletePanel"));
}

}  // namespace
}  // namespace bg::test
