// The session controller through the real scene: start-up, pause and resume, the endings, the
// scene changes 3 s after a choice, and the in-level toggles.
#include <algorithm>

#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/music/music_player.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "session/GamePlay.h"
#include "session/TimerTest.h"
#include "state/game_state.h"
#include "platform/ui_layout.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// Drives the loaded gameplay scene with button presses, direct controller calls and simulated
// frames, then reads the result from the panels, the countdown, the bus body and the save store. A
// typical test loads a level, closes the briefing so that the countdown runs, acts, and then
// advances at least one frame, because panels open a frame after they are asked for. The
// parameterised classes build on the same fixture and run one scenario over a table of cases. The
// control mode and the level number are statics outside the scene, so tests that depend on their
// starting value set them explicitly.
class Session : public GameplayFixture {
 protected:
  SaveStore& save() { return h.store; }
  // A kinematic body is not moved by forces, so this reads as "the bus is held". Pause, door stops
  // and the finish all show up in this one flag, so it cannot tell who is holding the bus.
  bool Kinematic() { return bus()->GetComponent<RigidBody>()->isKinematic; }
  // Matches whole lines exactly. The log keeps earlier lines until it is cleared, so a check that
  // something was not logged needs ClearLog first.
  bool Logged(const std::string& line) {
    auto lines = h.LogLines();
    return std::count(lines.begin(), lines.end(), line) > 0;
  }
  // Briefing closed and one frame driven: the countdown runs.
  void Play(int level) {
    Load(level);
    CloseBriefing();
    h.Frames(1);
  }
};

TEST_F(Session, StartKeepsTheScreenAwakeAtTimeScaleOne) {
  // Spoiled before the load, so that the 1 read below has to come from the level's start-up.
  h.engine.time().timeScale = 0;
  Load(3);
  EXPECT_TRUE(h.engine.device().neverSleep);
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_EQ(GamePlay::Instance, Need("GamePlay")->GetComponent<GamePlay>());
}

// Pairs a stored scheme string with the mode expected after the level has started. The two need
// not share a name: the saved "Tilt" selects Joystick.
struct ControlsCase {
  const char* saved;
  MobileControlMode mode;
};

class SavedControls : public Session, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(SavedControls, ApplyAtLevelStart) {
  VehicleSettings::mode = MobileControlMode::Tilt;  // something no saved scheme selects
  // Stored before Load, because the scheme is read while the level starts.
  save().SetString(keys::kControls, GetParam().saved);
  Load(2);
  EXPECT_EQ(VehicleSettings::mode, GetParam().mode) << GetParam().saved;
}

// The last two cases match no scheme, so the Tilt preset by the test survives. Lower-case "tilt"
// is among them because the comparison is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Schemes, SavedControls,
                         ::testing::Values(ControlsCase{"Button", MobileControlMode::Buttons},
                                           ControlsCase{"Steering", MobileControlMode::SteeringWheel},
                                           ControlsCase{"Tilt", MobileControlMode::Joystick},
                                           ControlsCase{"", MobileControlMode::Tilt},
                                           ControlsCase{"tilt", MobileControlMode::Tilt}),
                         [](const auto& i) { return *i.param.saved ? std::string("Saved_") + i.param.saved : "NothingSaved"; });

TEST_F(Session, ModeButtonsSetTheModeWithoutSaving) {
  Load(2);
  gp()->Tilt();
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Tilt);
  gp()->Steering();
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::SteeringWheel);
  gp()->Buttons();
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Buttons);
  // The mode buttons change only the running mode; the stored scheme, which the next level start
  // reads, stays untouched.
  EXPECT_EQ(save().GetString(keys::kControls), "");
}

TEST_F(Session, MasterVolumeFollowsSfxVolumeEveryFrame) {
  Load(2);
  h.Frames(1);
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.4f);
  gp()->SetSfx(0.75f);
  // Overwritten behind the controller's back: getting 0.75 again one frame later shows that the
  // volume is applied each frame and not just once inside SetSfx.
  h.engine.listener().volume = 1;
  h.Frames(1);
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.75f);
}

// While an end panel (or the pause panel) is up, only its own buttons take taps: the HUD and the
// driving controls behind it are out of reach.
struct EndPanelCase {
  const char* panel;
  // Paths below the panel. They are joined to the panel's name because Restart and Menu exist on
  // more than one panel.
  std::vector<const char*> own;
};
class EndPanels : public Session, public ::testing::WithParamInterface<EndPanelCase> {};
TEST_P(EndPanels, OnlyThePanelsOwnButtonsTakeTaps) {
  Play(3);
  const EndPanelCase& c = GetParam();
  const std::string panel = c.panel;
  if (panel == "levelCompletePanel") gp()->LevelComplete();
  if (panel == "levelFailPanel") gp()->LevelFail();
  if (panel == "pausePanel") gp()->Pause();
  h.Frames(1);
  ASSERT_TRUE(Shown(panel));
  Need("ControlButtons")->SetActive(true);  // as the level-3 terminal brings the pads back
  // The pads were switched on above so that a refused tap is down to the panel in front and not to
  // a hidden button.
  for (const char* hud : {"Pause", "CarHoodCamera", "ChangeControl", "ControlButtons/Gas", "ControlButtons/Left",
                          "IndicaterSoundPlay", "OilCashDeducted", "PlayHorn"}) {
    // TryPress gives the reason a press was refused. Looking for the covering panel's name
    // separates a covered button from one refused for another reason.
    const std::string why = h.TryPress(hud);
    EXPECT_NE(why.find("covered by '" + panel + "'"), std::string::npos) << hud << " under " << panel << ": " << why;
  }
  for (const char* own : c.own) {
    const std::string path = panel + "/" + own;
    Button* b = Need(path)->GetComponent<Button>();
    // Taps the centre of the button, so a rect at x 100 with width 40 is hit at 120. Only the hit
    // is resolved and nothing is clicked, so Restart or Menu cannot change the scene before the
    // next button is checked.
    const Tap t = HitTest(h.engine, UiLayout{}, Vec2(b->rect.x + b->rect.w / 2, b->rect.y + b->rect.h / 2));
    EXPECT_EQ(t.selectable, b) << path << " is covered by " << t.TakerName();
  }
}
INSTANTIATE_TEST_SUITE_P(Panels, EndPanels,
                         ::testing::Values(EndPanelCase{"levelCompletePanel", {"Next", "Restart", "Menu"}},
                                           EndPanelCase{"levelFailPanel", {"Restart", "Menu"}},
                                           EndPanelCase{"pausePanel", {"Resume", "Restart", "Menu", "SoundLow", "SoundMed",
                                                                       "SoundHigh", "Buttons", "Tilt", "Steering"}}),
                         [](const auto& i) { return std::string(i.param.panel); });

TEST_F(Session, ThePausePanelIsAboveTheBriefingAndTheEndPanelsAboveBoth) {
  Load(1);
  Press("Pause");
  h.Frames(1);
  // The briefing has to be still open here, otherwise nothing would compete with the pause panel
  // for the taps below.
  ASSERT_TRUE(Shown("TextPanel"));
  for (const char* b : {"pausePanel/Resume", "pausePanel/SoundHigh", "pausePanel/Steering"}) {
    Button* btn = Need(b)->GetComponent<Button>();
    const Tap t = HitTest(h.engine, UiLayout{}, Vec2(btn->rect.x + btn->rect.w / 2, btn->rect.y + btn->rect.h / 2));
    EXPECT_EQ(t.selectable, btn) << b << " is covered by " << t.TakerName();
  }
}

TEST_F(Session, PauseStopsTimerAndBusAFrameLaterAndKeepsTheTimeLeft) {
  Play(3);
  Press("Pause");
  EXPECT_FALSE(Shown("pausePanel"));
  h.engine.time().timeScale = 0;  // as the ad countdown would
  h.Frames(1);
  EXPECT_TRUE(Shown("pausePanel"));
  EXPECT_FALSE(timer()->enabled());
  EXPECT_TRUE(Kinematic());
  // The frame that opens the panel also undoes the 0 set above. Game time therefore keeps running,
  // and the countdown stands still below because its component is disabled, not because time has
  // stopped.
  EXPECT_EQ(h.engine.time().timeScale, 1);
  float left = timer()->timer;
  Run(45);
  EXPECT_EQ(timer()->timer, left);
  // The label must agree with the frozen value, so a pause may not leave an older or later time on
  // screen.
  EXPECT_EQ(TextOf("levelTime"), TimerTest::Format(left));

  Press("pausePanel/Resume");
  EXPECT_FALSE(Shown("pausePanel"));
  EXPECT_TRUE(timer()->enabled());
  EXPECT_FALSE(Kinematic());
  h.Frames(1);
  EXPECT_LT(timer()->timer, left);
}

// A bus held at a stop or at the finish is not the pause's to let go: resume leaves it where its
// holder keeps it, and a holder that lets go during the pause leaves the release to resume.
TEST_F(Session, ResumeKeepsABusHeldAtAStopAndFreesItOnlyAfterTheDoorsClosed) {
  Play(3);
  GameObject* stop = Need("levels[2]/ParkingPointsParent/ParkingPoint[0]");
  ASSERT_NE(stop, nullptr);
  // Hands the trigger contact straight to the engine, so the bus need not be driven to the stop.
  h.engine.DeliverTrigger(*bus(), *stop);
  ASSERT_TRUE(Kinematic());
  Press("Pause");
  h.Frames(1);
  Press("pausePanel/Resume");
  EXPECT_TRUE(Kinematic()) << "resumed at a stop: the doors are still to be served";
  h.Frames(1);
  EXPECT_TRUE(Kinematic());

  Press("GateOpenBtn");
  // Boarding takes at most 4 x 2 s + 4 s = 12 s, so 15 s leaves a margin before the doors are
  // closed.
  Run(15);  // four passengers, 2 s apart, then 4 s
  Press("GateCloseBtn");
  Press("Pause");
  h.Frames(1);
  // Three seconds outlast the stop's 2 s, so by now the pause is the only holder left. The stop
  // must not free the bus itself while the pause is up.
  Run(3);  // the stop lets go 2 s after the doors closed: the pause still holds the bus
  EXPECT_TRUE(Kinematic());
  Press("pausePanel/Resume");
  EXPECT_FALSE(Kinematic()) << "the stop let go during the pause: resume frees the bus";
}

TEST_F(Session, ResumeKeepsTheBusHeldAtTheFinishLine) {
  Play(3);  // its finish is a door stop that holds the bus until the level completes
  EnterFinish(*bus());
  // The bus is already held before Pause is pressed, so resume cannot simply clear the flag that
  // it finds set.
  ASSERT_TRUE(Kinematic());
  Press("Pause");
  h.Frames(1);
  Press("pausePanel/Resume");
  EXPECT_TRUE(Kinematic());
}

TEST_F(Session, ResumeFreesABusThatWasDrivingBeforeThePause) {
  Play(3);
  ASSERT_FALSE(Kinematic());
  Press("Pause");
  h.Frames(1);
  // Here the pause is the sole holder, the counterpart of the two tests above, so resume has to
  // release the bus.
  ASSERT_TRUE(Kinematic());
  Press("pausePanel/Resume");
  EXPECT_FALSE(Kinematic());
}

TEST_F(Session, WhilePausedTheSequencesOfTheLevelGoOn) {
  Load(1);  // the 10 s cut scene runs from the start
  Press("Pause");
  h.Frames(1);
  ASSERT_TRUE(Shown("pausePanel"));
  // Just past the 10 s of the cut scene. Its end restores the main camera although the pause panel
  // is still up.
  Run(10.1);
  EXPECT_TRUE(Need("MainCam")->GetComponent<Camera>()->enabled());
  EXPECT_FALSE(Shown("CutScene"));
}

// The play ends while paused (the finish's closing sequence goes on; a failure): Resume after that
// leaves the countdown stopped where the ending stopped it.
class EndedWhilePaused : public Session, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndedWhilePaused, ResumeKeepsTheCountdownStopped) {
  Play(7);
  ASSERT_TRUE(timer()->enabled());
  Press("Pause");
  h.Frames(1);
  if (std::string(GetParam()) == "completed") {
    EnterFinish(*bus());
    // Long enough for the finish's closing sequence to reach completion behind the pause panel;
    // the assertion below makes sure that it did.
    Run(6.1);
    ASSERT_EQ(gp()->ending(), GamePlay::Ending::Completed);
  } else {
    // A failure by itself leaves the countdown as it is. In this case the pause stopped it, and
    // resume must see the ending and not start it again.
    gp()->LevelFail();
    h.Frames(1);
    ASSERT_NE(gp()->ending(), GamePlay::Ending::None);
  }
  // Called directly, so the check does not depend on which panel is in front after the ending.
  gp()->Resume();
  const float left = timer()->timer;
  Run(3);
  EXPECT_FALSE(timer()->enabled());
  EXPECT_EQ(timer()->timer, left);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndedWhilePaused, ::testing::Values("completed", "failed"),
                         [](const auto& i) { return std::string(i.param); });

TEST_F(Session, ResumeDuringTheBriefingDoesNotStartTheCountdown) {
  Load(4);
  Press("Pause");
  h.Frames(1);
  Press("pausePanel/Resume");
  // Three seconds with the briefing open show that resume did not start the countdown even late;
  // closing the briefing remains what starts it.
  Run(3);
  EXPECT_FALSE(timer()->enabled());
  CloseBriefing();
  EXPECT_TRUE(timer()->enabled());
}

TEST_F(Session, BriefingClosedWhilePausedLeavesTheCountdownForResume) {
  Load(4);
  Press("Pause");
  h.Frames(1);
  EXPECT_NE(h.TryPress("ClosePanel"), "") << "the pause panel takes the taps";
  // The briefing closes by itself, two seconds after its text is typed out.
  for (int i = 0; i < 600 && Shown("TextPanel"); ++i) Run(0.5);
  // The loop gives up after 600 x 0.5 s = 300 simulated seconds, so a briefing that never closes
  // fails here and does not hang the test.
  ASSERT_FALSE(Shown("TextPanel"));
  Run(5);
  EXPECT_FALSE(timer()->enabled());
  // Still the level's full time: the closed briefing has not used up any of it while paused.
  EXPECT_EQ(timer()->timer, 440);
  Press("pausePanel/Resume");
  h.Frames(1);
  EXPECT_LT(timer()->timer, 440);
}

TEST_F(Session, RestartReloadsTheSameLevelThreeSecondsLater) {
  Play(6);
  // The reloaded scene has the same name, so only a different controller object proves the reload.
  // After the reload this pointer may dangle; compare it, but never dereference it.
  GamePlay* before = gp();
  Press("Pause");
  h.Frames(1);
  Press("pausePanel/Restart");
  // The two runs straddle the 3 s delay: nothing has changed at 2.95 s, and the change is done by
  // 3.05 s.
  Run(2.95);
  EXPECT_EQ(gp(), before);
  Run(0.1);
  EXPECT_NE(gp(), nullptr);
  EXPECT_NE(gp(), before);
  EXPECT_EQ(SceneName(), "GamePlay");
  EXPECT_EQ(MainUIManager::levelNo, 6);
  EXPECT_TRUE(Shown("TextPanel"));
}

TEST_F(Session, MenuLoadsTheMainMenuThreeSecondsLater) {
  Play(6);
  gp()->Menu();
  Run(2.95);
  EXPECT_EQ(SceneName(), "GamePlay");
  Run(0.1);
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_EQ(MainUIManager::levelNo, 6);
}

// The level number when Next is pressed, with the scene and the level number expected once the
// delay has passed.
struct NextCase {
  int level;
  const char* scene;  // three seconds after Next
  int levelAfter;
};

class NextLevel : public Session, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, GoesOnOrBackToTheMenu) {
  // The scene has ten levels, so case 11 plays level 10 and only the number is raised afterwards,
  // on the next line.
  Play(GetParam().level <= 10 ? GetParam().level : 10);
  MainUIManager::levelNo = GetParam().level;
  gp()->Next();
  // If this press counted as well, the case starting at 1 would end at 3 and not at 2.
  gp()->Next();  // a second press is ignored
  Run(3.05);
  EXPECT_EQ(SceneName(), GetParam().scene);
  EXPECT_EQ(MainUIManager::levelNo, GetParam().levelAfter);
}

// Level 10 leads back to the menu with its number unchanged. Number 11 lies past that check: it
// loads the gameplay scene again and is not raised further.
INSTANTIATE_TEST_SUITE_P(Levels, NextLevel,
                         ::testing::Values(NextCase{1, "GamePlay", 2}, NextCase{9, "GamePlay", 10},
                                           NextCase{10, "MainMenu", 10}, NextCase{11, "GamePlay", 11}),
                         [](const auto& i) { return CaseName("FromLevel", i.param.level); });

TEST_F(Session, CompletionShowsThePanelAFrameLaterAndStopsDrivingAndTheCountdown) {
  Play(5);
  gp()->LevelComplete();
  EXPECT_FALSE(Need("GamePlay")->GetComponent<ButtonInput>()->enabled());
  EXPECT_FALSE(Need("GamePlay")->GetComponent<Dashboard>()->enabled());
  EXPECT_FALSE(timer()->enabled());
  // kCoins and kCoin are separate keys. This one is credited within the LevelComplete call, while
  // the other is filled by the panel's reward two frames later.
  EXPECT_EQ(save().GetInt(keys::kCoins), 1500);
  EXPECT_FALSE(Shown("levelCompletePanel"));
  h.Frames(1);
  EXPECT_TRUE(Shown("levelCompletePanel"));
  h.Frames(1);  // the reward starts with the panel's first frame
  int coin = save().GetInt(keys::kCoin);
  // The reward may be one of three amounts, so the test accepts each of them and does not pin one.
  EXPECT_TRUE(coin == 1000 || coin == 1500 || coin == 2000) << coin;
}

TEST_F(Session, FailureShowsItsPanelAFrameLaterAtTimeScaleOne) {
  Play(5);
  gp()->LevelFail();
  // Set after the failure and before the frame that opens the panel, so the 1 read below must come
  // from that frame.
  h.engine.time().timeScale = 0;
  EXPECT_FALSE(Shown("levelFailPanel"));
  h.Frames(1);
  EXPECT_TRUE(Shown("levelFailPanel"));
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_TRUE(timer()->enabled());  // the failure leaves the countdown as it is
}

// Each way a play can fail says why on the failure panel; the first failure is the one told.
enum class Cause { Obstacle, Time, Fuel, Button };
// One way to lose a play: the level it is tried on, the trigger, and the exact text expected on
// the panel.
struct FailCase {
  const char* name;
  int level;
  Cause cause;
  const char* says;
};

class FailReasons : public Session, public ::testing::WithParamInterface<FailCase> {
 protected:
  // Obstacle and Button take effect within this call. Time and Fuel only bring the value to the
  // brink and need the caller to drive frames before the play fails.
  void Fail(Cause c) {
    switch (c) {
      case Cause::Obstacle: {
        // Level numbers start at 1 and the array at 0, so level 3 is levels[2]. Searching below
        // that object keeps to the obstacles of the level being played.
        GameObject* ob = Need("levels[" + std::to_string(MainUIManager::levelNo - 1) + "]")->FindDescendant("Obstacle[0]");
        // A failed assertion returns from this helper only; the calling test goes on and then
        // fails at its panel check.
        ASSERT_NE(ob, nullptr);
        h.engine.DeliverCollision(*bus(), *ob);
        break;
      }
      case Cause::Time: timer()->timer = 0.01f; break;
      case Cause::Fuel: Need("Fill")->GetComponent<Image>()->fillAmount = 0.00005f; break;
      case Cause::Button: gp()->LevelFail(); break;
    }
  }
};

TEST_P(FailReasons, TheFailurePanelSaysWhy) {
  const FailCase& c = GetParam();
  Play(c.level);
  Fail(c.cause);
  // One frame lets the time or the fuel run out, and the next one opens the panel.
  h.Frames(2);
  ASSERT_TRUE(Shown("levelFailPanel"));
  EXPECT_TRUE(Shown("levelFailPanel/failReason"));
  EXPECT_EQ(TextOf("levelFailPanel/failReason"), c.says);
  // A later failure of another kind does not change what the panel says.
  timer()->timer = 0.01f;
  h.Frames(2);
  EXPECT_EQ(TextOf("levelFailPanel/failReason"), c.says);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailReasons,
                         ::testing::Values(FailCase{"Obstacle", 3, Cause::Obstacle, "You crashed into an obstacle."},
                                           FailCase{"Time", 2, Cause::Time, "Time is up."},
                                           FailCase{"Fuel", 7, Cause::Fuel, "The tank ran dry."},
                                           FailCase{"Button", 5, Cause::Button, ""}),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

TEST_F(Session, AnObstacleHitFlashesShakesTheCameraAndSoundsOverThePause) {
  Play(3);
  GameObject* cam = Need("MainCam");
  // Taken before the collision and relative to the parent, so movement of the rig that carries the
  // camera does not count as shaking.
  const Vec3 rest = cam->localPosition();
  GameObject* ob = Need("levels[2]")->FindDescendant("Obstacle[0]");
  ASSERT_NE(ob, nullptr);
  h.engine.DeliverCollision(*bus(), *ob);
  auto* crash = Need("obstacleCrashSound")->GetComponent<AudioSource>();
  EXPECT_TRUE(crash->isPlaying());
  EXPECT_TRUE(crash->ignoreListenerPause) << "the failure panel pauses the listener a frame later";
  h.engine.time().timeScale = 0;  // the failure's ad countdown stops game time; the reaction goes on
  h.Frames(3);
  EXPECT_TRUE(Shown("crashFlash"));
  EXPECT_GT(Distance(cam->localPosition(), rest), 0.05f) << "the camera is jolted";
  // Game time is still stopped, so the flash and the shake can only end if they run on unscaled
  // time or on frames.
  h.Frames(60);
  EXPECT_FALSE(Shown("crashFlash"));
  EXPECT_LT(Distance(cam->localPosition(), rest), 1e-4f) << "and comes back to rest";
}

TEST_F(Session, AnEndedPlayIgnoresFurtherEndings) {
  Play(5);
  gp()->LevelComplete();
  gp()->StartFail();
  gp()->LevelComplete();
  h.Frames(2);
  EXPECT_TRUE(Shown("levelCompletePanel"));
  EXPECT_FALSE(Shown("levelFailPanel"));
  // A second credited completion would have made this 3000.
  EXPECT_EQ(save().GetInt(keys::kCoins), 1500);

  // A fresh load starts a play with no ending yet, while the store keeps its 1500. The same total
  // at the end shows that completing after a failure pays nothing.
  Load(5);
  CloseBriefing();
  gp()->StartFail();
  gp()->LevelComplete();
  gp()->StartFail();
  h.Frames(2);
  EXPECT_TRUE(Shown("levelFailPanel"));
  EXPECT_FALSE(Shown("levelCompletePanel"));
  EXPECT_EQ(save().GetInt(keys::kCoins), 1500);
}

TEST_F(Session, ControlToggleSwitchesWheelAndButtons) {
  Load(2);
  gp()->ChangeControl();
  EXPECT_TRUE(Logged("Switch Control"));
  EXPECT_EQ(save().GetInt(keys::kControl), 1);
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::SteeringWheel);
  // The line is logged only on the switch to the wheel, so the earlier entry has to go before its
  // absence can be checked.
  h.ClearLog();
  Press("ChangeControl");
  EXPECT_FALSE(Logged("Switch Control"));
  EXPECT_EQ(save().GetInt(keys::kControl), 0);
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Buttons);
  // Neither 0 nor 1, so the toggle has no branch for it. Tilt is preset because neither direction
  // of the toggle selects it.
  save().SetInt(keys::kControl, 7);
  VehicleSettings::mode = MobileControlMode::Tilt;
  gp()->ChangeControl();
  EXPECT_EQ(save().GetInt(keys::kControl), 7);
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Tilt);
}

class HoodCamera : public Session {
 protected:
  Camera* chase() { return Need("Cam/CamPivot/MainCam")->GetComponent<Camera>(); }
};

TEST_F(HoodCamera, TogglesBetweenChaseAndHoodViews) {
  Load(3);
  EXPECT_FALSE(Shown("BusHoodCamera"));
  Press("CarHoodCamera");
  EXPECT_EQ(save().GetInt(keys::kHood), 1);
  // The chase view is switched through its camera component, whereas the hood cameras are switched
  // as whole objects.
  EXPECT_FALSE(chase()->enabled());
  EXPECT_TRUE(Shown("BusHoodCamera"));
  EXPECT_TRUE(Shown("LeftRightCamera"));
  Press("CarHoodCamera");
  EXPECT_EQ(save().GetInt(keys::kHood), 0);
  EXPECT_TRUE(chase()->enabled());
  EXPECT_FALSE(Shown("BusHoodCamera"));
  EXPECT_FALSE(Shown("LeftRightCamera"));
}

// The toggle goes by the stored number and not by the view on screen. With 1 stored and the chase
// view showing, the first press only writes 0 and looks as if nothing happened.
TEST_F(HoodCamera, TheSavedViewIsNotAppliedAtLevelStart) {
  save().SetInt(keys::kHood, 1);
  Load(3);
  EXPECT_TRUE(chase()->enabled());
  EXPECT_FALSE(Shown("BusHoodCamera"));
  Press("CarHoodCamera");  // first press: back to the chase view
  EXPECT_EQ(save().GetInt(keys::kHood), 0);
  EXPECT_TRUE(chase()->enabled());
  EXPECT_FALSE(Shown("BusHoodCamera"));
  Press("CarHoodCamera");  // second press reaches the hood view
  EXPECT_TRUE(Shown("BusHoodCamera"));
}

TEST_F(HoodCamera, AnUnexpectedSavedValueDoesNothing) {
  // The toggle knows 0 and 1 only; with 2 stored, a press must change neither the view nor the
  // number.
  save().SetInt(keys::kHood, 2);
  Load(3);
  Press("CarHoodCamera");
  EXPECT_EQ(save().GetInt(keys::kHood), 2);
  EXPECT_TRUE(chase()->enabled());
}

TEST_F(Session, MusicButtonsSetSourceAndPlayerVolume) {
  Load(2);
  auto* src = Need("Music")->GetComponent<AudioSource>();
  auto* player = Need("Music")->GetComponent<MusicPlayer>();
  const struct {
    const char* button;
    float volume;
  } cases[] = {{"SoundLow", 0}, {"SoundHigh", 1}, {"SoundMed", 0.5f}};
  // The volume buttons sit on the pause panel, which has to be open before they can be pressed.
  Press("Pause");
  h.Frames(1);
  for (auto& c : cases) {
    Press(std::string("pausePanel/") + c.button);
    EXPECT_FLOAT_EQ(src->volume, c.volume) << c.button;
    // The audio source and the music player each hold a volume of their own, so a button has to
    // set both.
    EXPECT_FLOAT_EQ(player->volume, c.volume) << c.button;
  }
}

TEST_F(Session, StartSoundPlaysOnRequest) {
  Load(2);
  AudioSource* s = gp()->StartSound.get();
  ASSERT_NE(s, nullptr);
  gp()->PlayStartSound();
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace bg::test
