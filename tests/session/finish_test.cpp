// The finish line's closing sequences per level, the door sequence, and the components on the
// end-of-play panels: the reward, the silence while a panel is up, the bus and sounds cleared.
#include <algorithm>
#include <map>

#include "bus/PlayerBusManager.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/scheduler.h"
#include "session/CompleteCashReward.h"
#include "session/FinishLine.h"
#include "session/GamePlay.h"
#include "state/game_state.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// Gives the reward draws further down a Text to write into, since the panels there are built bare
// instead of coming with a loaded level.
Text* Label(Scene& s, GameObject* parent, const char* name) {
  return s.CreateObject(name, parent)->AddComponent<Text>();
}

// Plays a level up to the finish line and reads the outcome from the game's own objects. Arriving
// is simulated by handing the bus to the finish trigger, so no test has to drive there, and all
// the times that follow count from that call.
class Finish : public GameplayFixture {
 protected:
  // Mode 1 is the mission mode, the one in which the finish line acts. The briefing is closed and
  // one frame run first, so that each test begins with the level in play.
  void Play(int level, int mode = 1) {
    Load(level, mode);
    CloseBriefing();
    h.Frames(1);
  }
  void Arrive() { EnterFinish(*bus()); }
  bool Completed() { return gp()->ending() == GamePlay::Ending::Completed; }
  bool MainCamOn() { return Need("MainCam")->GetComponent<Camera>()->enabled(); }
  bool Kinematic() { return bus()->GetComponent<RigidBody>()->isKinematic; }
  // The finish line's children are found by position, so their order in the scene matters here.
  // Child 0 is on until a sequence starts; child 1 is the closing scene that levels 2 and 4 switch
  // on.
  GameObject* Own(size_t i) { return finish()->gameObject().GetChild(i); }
};

TEST_F(Finish, OnlyThePlayerStartsASequence) {
  for (int level = 1; level <= 10; ++level) {
    Play(level);
    GameObject* car = h.engine.activeScene()->CreateObject("Car");
    car->SetTag("Traffic");
    EnterFinish(*car);
    EXPECT_FALSE(finish()->arrived()) << level;
    // 20 s outlasts the longest timed sequence, level 4's 18 s. In the door levels time alone
    // completes nothing, so there arrived() and child 0 carry the check.
    Run(20);
    EXPECT_FALSE(Completed()) << level;
    EXPECT_TRUE(Own(0)->activeSelf()) << level;
  }
}

TEST_F(Finish, LevelsEndingAtAStopIgnoreTheFinishLine) {
  for (int level : {1, 6, 10}) {
    Play(level);
    Arrive();
    Run(20);
    EXPECT_FALSE(Completed()) << level;
    EXPECT_TRUE(MainCamOn()) << level;
    EXPECT_TRUE(Own(0)->activeSelf()) << level;
  }
}

// Level 4 suits this check because in mission mode its arrival hides the bus at once and completes
// after 18 s. A bus still visible after 20 s shows that neither happened.
TEST_F(Finish, OutsideTheMissionModeNothingHappens) {
  Play(4, /*mode=*/0);
  Arrive();
  Run(20);
  EXPECT_FALSE(Completed());
  EXPECT_TRUE(Shown("Player"));
}

struct Timed {
  int level;
  double seconds;  // from arrival to completion
};

// Covers the levels whose sequence ends by itself after a fixed time. Those that wait for a door
// button are in DoorFinish.
class TimedFinish : public Finish, public ::testing::WithParamInterface<Timed> {};

TEST_P(TimedFinish, CompletesAfterItsClosingSequence) {
  Play(GetParam().level);
  Arrive();
  Arrive();  // a second contact of the bus starts nothing more
  EXPECT_FALSE(MainCamOn());
  EXPECT_FALSE(Own(0)->activeSelf());
  // Completion is caught between 0.05 s before and 0.05 s after its time. For level 7 that means
  // not yet at 5.95 s, but done at 6.05 s.
  Run(GetParam().seconds - 0.05);
  EXPECT_FALSE(Completed());
  Run(0.1);
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(MainCamOn());
  // The ending is already set at this point; the panel is looked for one frame later.
  h.Frames(1);
  EXPECT_TRUE(Shown("levelCompletePanel"));
}

// These seconds equal closingSeconds in the shipped level files, so a new timing there has to be
// entered here as well.
INSTANTIATE_TEST_SUITE_P(Levels, TimedFinish,
                         ::testing::Values(Timed{2, 10}, Timed{4, 18}, Timed{7, 6}, Timed{9, 5}),
                         [](const auto& i) { return CaseName("Level", i.param.level); });

// The bus touching the finish line again while its closing sequence runs starts no second one: the
// level completes once, at its time, and nothing of a closing scene comes back afterwards.
TEST_P(TimedFinish, EnteredAgainMidwayStartsNoSecondSequence) {
  const double s = GetParam().seconds;
  Play(GetParam().level);
  Arrive();
  Run(s / 2);
  // Counting what the scheduler runs shows a second sequence at the moment it would start, before
  // it has any visible effect.
  const size_t running = h.engine.scheduler().activeCount();
  Arrive();
  EXPECT_EQ(h.engine.scheduler().activeCount(), running) << "one closing sequence";
  Run(s / 2 + 0.05);
  ASSERT_TRUE(Completed());
  // A second sequence begun at s / 2 would end at 1.5 s, and this run lasts until just past 2 s.
  // For level 4 it would end at 27 s, and the watch goes on to 36.05 s.
  Run(s);
  EXPECT_TRUE(MainCamOn());
  EXPECT_FALSE(Own(1)->activeSelf()) << "the closing scene stays away";
  EXPECT_TRUE(Shown("levelCompletePanel"));
}

TEST_F(Finish, LevelTwoFillsTheTankInItsClosingScene) {
  Play(2);
  Arrive();
  EXPECT_FALSE(Shown("Player"));
  EXPECT_TRUE(Own(1)->activeSelf());
  EXPECT_FALSE(Shown("DrivingControls"));
  EXPECT_EQ(Camera::Current(h.engine), Need("ClosingCam")->GetComponent<Camera>());
  // The message is due 5 s after arrival and leaves with the scene at 10 s. The three runs stop at
  // 4.95, 5.05 and 10.05 s, one on each side of its appearance and one after the end.
  Run(4.95);
  EXPECT_FALSE(Shown("OilFillingMessage"));
  Run(0.1);
  EXPECT_TRUE(Shown("OilFillingMessage"));
  Run(5);
  EXPECT_FALSE(Shown("OilFillingMessage"));
  EXPECT_FALSE(Own(1)->activeSelf());
  EXPECT_TRUE(Shown("DrivingControls"));
  EXPECT_EQ(Camera::Current(h.engine), Need("MainCam")->GetComponent<Camera>());
}

TEST_F(Finish, LevelFourPlaysItsClosingSceneWithoutTheBus) {
  Play(4);
  Arrive();
  EXPECT_FALSE(Shown("Player"));
  EXPECT_TRUE(Own(1)->activeSelf());
  EXPECT_FALSE(Shown("ControlButtons"));
  Run(18.05);
  EXPECT_FALSE(Own(1)->activeSelf());
  EXPECT_FALSE(Shown("Player"));
  EXPECT_EQ(Camera::Current(h.engine), Need("MainCam")->GetComponent<Camera>())
      << "the main camera comes back on although the bus stays hidden";
}

TEST_F(Finish, LevelsSevenAndNineShowTheFinishCameraAndWellDone) {
  for (int level : {7, 9}) {
    Play(level);
    Arrive();
    // A kinematic body is no longer moved by forces, so the bus stays put while the finish camera
    // shows it.
    EXPECT_TRUE(Kinematic()) << level;
    EXPECT_TRUE(Shown("FinishCam")) << level;
    EXPECT_TRUE(Shown("WellDoneMsg")) << level;
    EXPECT_FALSE(Shown("ControlButtons")) << level;
    EXPECT_EQ(Camera::Current(h.engine), Need("FinishCam")->GetComponent<Camera>()) << level;
    Run(level == 7 ? 6.05 : 5.05);
    EXPECT_FALSE(Shown("FinishCam")) << level;
    EXPECT_FALSE(Shown("WellDoneMsg")) << level;
    EXPECT_TRUE(Completed()) << level;
  }
}

// Each door level has a button object of its own, so the name has to travel with the level number.
struct Door {
  int level;
  const char* button;
};

class DoorFinish : public Finish, public ::testing::WithParamInterface<Door> {};

// The button appears 1 s after arrival, and then nothing moves until it is pressed. From the press
// the door opens at once, the passengers show after 2 s and the level completes at 10 s. The
// object DropPassLvl3 serves all three levels despite its name.
TEST_P(DoorFinish, PassengersGetOffAndTheLevelCompletesTenSecondsAfterThePress) {
  Play(GetParam().level);
  PlayerBusManager* pbm = PlayerBusManager::Instance;
  ASSERT_NE(pbm, nullptr);
  Arrive();
  EXPECT_TRUE(Kinematic());
  EXPECT_FALSE(Own(0)->activeSelf());
  EXPECT_EQ(Own(1)->activeSelf(), false);
  EXPECT_FALSE(MainCamOn());
  EXPECT_TRUE(Shown("BusCam"));
  Run(0.95);
  EXPECT_FALSE(Shown(GetParam().button));
  Run(0.1);
  EXPECT_TRUE(Shown(GetParam().button));
  EXPECT_FALSE(Shown("ControlButtons"));
  Run(30);  // the stop waits for the player
  EXPECT_FALSE(Completed());

  // Only the increase counts, as the door may have sounded earlier in the level.
  uint32_t gate = pbm->busGateSound->playCount();
  Press(GetParam().button);
  EXPECT_EQ(pbm->busGateSound->playCount(), gate + 1);
  EXPECT_EQ(pbm->BusDoors->GetComponent<Animator>()->state(), "OpenDoor");
  EXPECT_FALSE(Shown(GetParam().button));
  Run(1.95);
  EXPECT_FALSE(Shown("DropPassLvl3"));
  Run(0.1);
  EXPECT_TRUE(Shown("DropPassLvl3"));
  // 1.95 + 0.1 + 7.85 puts this at 9.9 s after the press, and the next run reaches the full 10 s.
  Run(7.85);
  EXPECT_FALSE(Completed());
  Run(0.1);
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(Shown("ControlButtons"));
  EXPECT_FALSE(Shown("BusCam"));
  EXPECT_TRUE(MainCamOn());
}

INSTANTIATE_TEST_SUITE_P(Levels, DoorFinish,
                         ::testing::Values(Door{3, "OpenDoorButton"}, Door{5, "OpenDoorButton5"},
                                           Door{8, "OpenDoorButton8"}),
                         [](const auto& i) { return CaseName("Level", i.param.level); });

TEST_F(Finish, DoorButtonOutsideTheDoorLevelsDoesNothing) {
  Play(4);
  finish()->DoorOpenButton();
  // 12 s is longer than the 10 s a real door sequence takes from press to completion, so a
  // sequence started by mistake would have finished.
  Run(12);
  EXPECT_FALSE(Completed());
  EXPECT_FALSE(Shown("DropPassLvl3"));
}

// The closing timers do not wait for the pause panel: level 7's 6 s pass while it is up.
TEST_F(Finish, WhilePausedTheClosingSequenceGoesOn) {
  Play(7);
  Arrive();
  Press("Pause");
  Run(6.05);
  EXPECT_TRUE(Completed());
}

TEST_F(Finish, TheCompletePanelShowsTheDrawnRewardAndPaysItOncePerPlay) {
  Play(3);
  // Starting from 100 coins shows that the reward is added to the balance and does not replace it:
  // a draw worth 1500 must leave 1600.
  h.store.SetInt(keys::kCoin, 100);
  gp()->LevelComplete();
  h.Frames(2);
  auto* reward = Need("levelCompletePanel")->GetComponent<CompleteCashReward>();
  ASSERT_GE(reward->drawn(), 1);
  ASSERT_LE(reward->drawn(), 3);
  // drawn() counts from 1, so draw 1 is row 0. The two range checks before this must stop the
  // test, or a bad draw would read outside the table.
  const auto& row = CompleteCashReward::kRows[reward->drawn() - 1];
  EXPECT_EQ(TextOf("Coins"), row.coins);
  EXPECT_EQ(TextOf("cash"), row.cash);
  EXPECT_EQ(TextOf("Bounus"), row.bonus);
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 100 + row.amount);
  // Showing the same panel again must not pay again; the payment belongs to the play, not to each
  // appearance.
  Need("levelCompletePanel")->SetActive(false);
  Need("levelCompletePanel")->SetActive(true);
  h.Frames(1);
  EXPECT_EQ(h.store.GetInt(keys::kCoin), 100 + row.amount);
}

TEST_F(Finish, TheRewardAndTheProgressAreOneChange) {
  Play(3);
  // Each entry of changes lists the keys written together. Clearing it leaves only what the
  // completion writes.
  h.store.changes.clear();
  gp()->LevelComplete();
  h.Frames(3);
  ASSERT_TRUE(Shown("levelCompletePanel"));
  EXPECT_EQ(h.store.GetInt("levels"), 4);
  // A crash as the panel shows keeps both or neither.
  const auto has = [](const std::vector<std::string>& change, const char* key) {
    return std::find(change.begin(), change.end(), key) != change.end();
  };
  // The count also fails the test when no change holds "levels", a case in which the loop would
  // check nothing and pass.
  int withLevels = 0;
  for (const auto& change : h.store.changes) {
    if (!has(change, "levels")) continue;
    ++withLevels;
    EXPECT_TRUE(has(change, "coin")) << ::testing::PrintToString(h.store.changes);
  }
  EXPECT_EQ(withLevels, 1) << ::testing::PrintToString(h.store.changes);
}

TEST(CompletionReward, EachRowAddsUpAndComesUpAboutAThirdOfTheTime) {
  for (const auto& row : CompleteCashReward::kRows)
    EXPECT_EQ(std::stoi(row.cash) + std::stoi(row.bonus), std::stoi(row.coins)) << row.coins;
  Harness h;
  // A fixed seed repeats the same draws on each run, so the bounds below cannot fail now and then
  // by chance.
  h.engine.Seed(2024);
  const int plays = 600;
  std::vector<CompleteCashReward*> rewards;
  h.Scene([&](Scene& s) {
    for (int i = 0; i < plays; ++i) {
      GameObject* panel = s.CreateObject("levelCompletePanel");
      auto* r = panel->AddComponent<CompleteCashReward>();
      r->Coins = Label(s, panel, "Coins");
      rewards.push_back(r);
    }
  });
  std::map<int, int> seen;
  int paid = 0;
  for (auto* r : rewards) {
    const auto& row = CompleteCashReward::kRows[r->drawn() - 1];
    EXPECT_EQ(r->Coins->text, row.coins);
    ++seen[row.amount];
    paid += row.amount;
  }
  // A panel that paid twice or not at all would make the stored total differ from the sum of the
  // drawn amounts.
  EXPECT_EQ(h.store.GetInt(keys::kCoin), paid);
  for (int amount : {1000, 1500, 2000}) {
    // With 600 plays each amount is expected about 200 times, and the bounds are 150 and 250. An
    // amount that is never drawn counts as 0 and fails here. In the upper bound the multiplication
    // has to come first, because 5 / 12 in whole numbers is 0.
    EXPECT_GT(seen[amount], plays / 4) << amount;
    EXPECT_LT(seen[amount], plays * 5 / 12) << amount;
  }
}

TEST_F(Finish, SoundIsPausedWhileASilentPanelIsUp) {
  Play(3);
  EXPECT_FALSE(h.engine.listener().paused);
  Press("Pause");
  h.Frames(1);
  EXPECT_TRUE(h.engine.listener().paused);
  Press("pausePanel/Resume");
  EXPECT_FALSE(h.engine.listener().paused);

  Press("Pause");
  h.Frames(1);
  // Two silent panels are now up together, so closing one of them must not bring the sound back.
  gp()->LevelFail();
  h.Frames(1);
  ASSERT_TRUE(Shown("levelFailPanel"));
  // TryPress answers with an empty text when the press goes through, so any other text means that
  // the tap was refused.
  EXPECT_NE(h.TryPress("pausePanel/Resume"), "") << "the failure panel takes every tap but its own buttons'";
  gp()->Resume();  // the pause panel goes; the failure panel is still up
  EXPECT_TRUE(h.engine.listener().paused);
  Press("levelFailPanel/Restart");
  // The listener belongs to the engine and outlives the scene, so a pause left behind by the old
  // panel would silence the new play.
  Run(3.05);
  EXPECT_EQ(SceneName(), "GamePlay");
  EXPECT_FALSE(h.engine.listener().paused);  // the panel went with its scene
}

TEST_F(Finish, TheCompletePanelClearsAwayTheBusAndTheLevelSounds) {
  Play(3);
  // Calling LevelComplete directly skips the finish line, so no closing sequence has hidden
  // anything and the clearing must come from the completion itself.
  gp()->LevelComplete();
  h.Frames(1);
  EXPECT_FALSE(Shown("Player"));
  EXPECT_FALSE(Shown("AllSounds"));
}

}  // namespace
}  // namespace bg::test
