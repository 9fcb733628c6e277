// The level's sound cues that the session plays through the real scene: the horn for as long as its
// button is held, and the countdown's tick each second of its last ten.
#include "platform/media.h"
#include "session/LevelsController.h"
#include "session/TimerTest.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

using SoundCues = GameplayFixture;

TEST_F(SoundCues, HornSoundsForAsLongAsItsButtonIsHeld) {
  Load(3);
  CloseBriefing();
  Run(0.5);
  AudioSource* horn = LevelsController::Instance->Horn.get();
  auto* button = Need("PlayHorn")->GetComponent<Button>();
  ASSERT_TRUE(horn && button);
  EXPECT_EQ(button->shortcut, Shortcut::Horn);
  const uint32_t before = horn->playCount();
  button->held = true;  // a finger goes down on it
  h.Frames(1);
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_TRUE(horn->loop) << "it sustains";
  Run(2);
  EXPECT_TRUE(horn->isPlaying()) << "still held";
  EXPECT_EQ(horn->playCount(), before + 1);
  button->held = false;  // lifted over it: the click follows
  ASSERT_TRUE(button->Click());
  h.Frames(1);
  EXPECT_FALSE(horn->isPlaying()) << "it stops as the finger lifts";
  EXPECT_EQ(horn->playCount(), before + 1) << "and no second honk follows the press";

  // A tap too short for a frame to see it held still honks once.
  ASSERT_TRUE(button->Click());
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_FALSE(horn->loop);
  EXPECT_EQ(horn->playCount(), before + 2);

  // Held while the controls hide (a stop, the end of the level): it stops.
  button->held = true;
  h.Frames(1);
  EXPECT_TRUE(horn->isPlaying());
  button->gameObject().SetActive(false);
  h.Frames(1);
  EXPECT_FALSE(horn->isPlaying());
}

TEST_F(SoundCues, CountdownTicksEachSecondOfItsLastTen) {
  Load(3);
  CloseBriefing();
  Run(0.5);
  AudioSource* tick = Need("CountdownTick")->GetComponent<AudioSource>();
  ASSERT_NE(tick, nullptr);
  timer()->timer = 14;
  Run(3);
  EXPECT_EQ(tick->playCount(), 0u) << "quiet before the last ten seconds";
  std::vector<int> at;  // the whole seconds shown as each tick played
  uint32_t plays = 0;
  while (timer()->timer > 0.05f) {
    h.Frames(1);
    if (tick->playCount() != plays) {
      plays = tick->playCount();
      at.push_back(static_cast<int>(std::floor(timer()->timer)));
    }
  }
  EXPECT_EQ(at, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(SoundCues, CountdownIsSilentWhilePausedAndAfterTheTimeBonus) {
  Load(3);
  CloseBriefing();
  Run(0.5);
  AudioSource* tick = Need("CountdownTick")->GetComponent<AudioSource>();
  timer()->timer = 5.5f;
  Run(1);
  const uint32_t ticked = tick->playCount();
  EXPECT_GE(ticked, 1u);
  Press("Pause");
  Run(3);
  EXPECT_EQ(tick->playCount(), ticked) << "paused, the clock stands and does not tick";
  Press("Resume");
  Run(0.2);
  timer()->timer += 50;  // the time bonus
  Run(3);
  EXPECT_LE(tick->playCount(), ticked + 1) << "a minute left again: no ticking";
}

}  // namespace
}  // namespace bg::test
