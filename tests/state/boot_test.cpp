// Boot steps, the keep-alive component, the loading screen and the reset of process-wide state.
#include <gtest/gtest.h>

#include "app/process_reset.h"
#include "bus/PlayerBusManager.h"
#include "menu/MainUIManager.h"
#include "platform/vehicle/vehicle.h"
#include "session/WriteText.h"
#include "state/DontDestroyOnLoad.h"
#include "state/LoadingScreen.h"
#include "state/SceneLoad.h"
#include "state/load.h"
#include "support/harness.h"
#include "support/case_name.h"

namespace bg {
namespace {

using test::Harness;

// Each frame carries the boot one scene further: index 0 after Boot, index 1 after one frame, the
// menu at index 2 after the second. The five extra frames would reveal a step that goes on
// loading.
TEST(Boot, RunsFromTheBootSceneThroughIndexOneToTheMenu) {
  Harness h;
  h.Boot();
  EXPECT_EQ(h.engine.activeScene()->buildIndex(), 0);
  EXPECT_EQ(h.engine.SceneName(1), "Splash");
  EXPECT_EQ(h.engine.SceneIndex("MainMenu"), 2);
  EXPECT_EQ(h.engine.SceneIndex("GamePlay"), 3);
  h.Frames(1);
  EXPECT_EQ(h.engine.activeScene()->buildIndex(), 1);
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "MainMenu");
  h.Frames(5);
  EXPECT_EQ(h.SceneName(), "MainMenu") << "and stays there";
  EXPECT_TRUE(h.ErrorLines().empty()) << ::testing::PrintToString(h.ErrorLines());
}

// A build list of small scenes: 0 carries SceneLoad, 1 carries load, "MainMenu" is empty.
struct Steps : ::testing::Test {
  Harness h;
  // The order of registration fixes the build indexes: Zero is 0, One is 1, MainMenu is 2 and Keep
  // is 3. The tests load by these numbers, and SceneLoad itself asks for index 1, so a scene
  // inserted in the middle would break them.
  Steps() {
    h.engine.RegisterScene("Zero", {[](Scene& s) { s.CreateObject("SceneLoad")->AddComponent<SceneLoad>(); }});
    h.engine.RegisterScene("One", {[](Scene& s) { s.CreateObject("load")->AddComponent<load>(); }});
    h.engine.RegisterScene("MainMenu", {[](Scene& s) { s.CreateObject("menu"); }});
    h.engine.RegisterScene("Keep", {[](Scene& s) {
                             s.CreateObject("keeper")->AddComponent<DontDestroyOnLoad>();
                             s.CreateObject("plain");
                           }});
  }
};

TEST_F(Steps, SceneLoadLoadsIndexOneAndLoadLoadsTheMenu) {
  h.engine.LoadSceneNow(0);
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "One");
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "MainMenu");
}

// The first visit to Keep leaves one keeper behind when the menu replaces it, while the plain
// object goes with its scene. The second visit builds another keeper beside the survivor, and both
// outlive the next change, which gives two.
TEST_F(Steps, DontDestroyOnLoadKeepsItsObjectAndEachReloadAddsACopy) {
  h.engine.LoadSceneNow(3);
  h.engine.LoadScene("MainMenu");
  h.Frames(1);
  EXPECT_NE(h.Find("keeper"), nullptr);
  EXPECT_EQ(h.Find("plain"), nullptr);
  h.engine.LoadScene("Keep");
  h.Frames(1);
  h.engine.LoadScene("MainMenu");
  h.Frames(1);
  int keepers = 0;
  // Find returns a single object and could not tell one keeper from two, so the whole engine is
  // walked.
  h.engine.ForEachObject([&](GameObject& o) { keepers += o.name() == "keeper"; });
  EXPECT_EQ(keepers, 2) << "it does not look for an earlier copy";
}

// --- the loading screen --------------------------------------------------------------------------------

struct ProgressCase {
  float progress;
  float fill;
  const char* text;
};

class LoadingProgress : public ::testing::TestWithParam<ProgressCase> {};

// The fill is the progress divided by 0.9 and held between 0 and 1: 0.423 gives 0.47 and "47%",
// 0.95 would give about 1.06 and is cut to 1, and -0.1 is raised to 0.
TEST_P(LoadingProgress, ShowsTheProgressOverNinetyPercentAsFillAndPercent) {
  EXPECT_NEAR(LoadingScreen::Fill(GetParam().progress), GetParam().fill, 1e-6);
  EXPECT_EQ(LoadingScreen::Percent(GetParam().progress), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, LoadingProgress,
                         ::testing::Values(ProgressCase{0, 0, "0%"}, ProgressCase{0.45f, 0.5f, "50%"},
                                           ProgressCase{0.423f, 0.47f, "47%"}, ProgressCase{0.9f, 1, "100%"},
                                           ProgressCase{0.95f, 1, "100%"}, ProgressCase{1, 1, "100%"},
                                           ProgressCase{-0.1f, 0, "0%"}),
                         [](const auto& i) { return test::CaseName("Progress", i.param.progress); });

// A half is rounded to the even whole number: 12.5 gives 12 and 62.5 gives 62, but 13.5 gives 14.
// Rounding halves upwards would show 13%, 63% and, for 0.005, 1%.
TEST(LoadingPercent, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.125), "12%");
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.135), "14%");
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.375), "38%");
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.625), "62%");
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.005), "0%");
  EXPECT_EQ(LoadingScreen::PercentOfFill(0.015), "2%");
}

// A menu with a hidden loading panel, and a "GamePlay" that builds in four steps.
struct Loading : ::testing::Test {
  Harness h;
  int built = 0;
  LoadingScreen* screen = nullptr;
  Loading() {
    std::vector<SceneStep> steps;
    // The counter rises when a step runs, not when it is registered, so built tells how many steps
    // have been carried out. One complete load makes it 4, and a repeated load would push it
    // higher.
    for (int i = 0; i < 4; ++i) steps.push_back([this](Scene& s) { s.CreateObject("part" + std::to_string(built++)); });
    h.engine.RegisterScene("GamePlay", steps);
    h.Scene([this](Scene& s) {
      GameObject* panel = s.CreateObject("LoadingPanel");
      // The panel is hidden before the component is added, so the loading screen does not start,
      // and no load begins, until a test activates the panel.
      panel->SetActive(false);
      screen = panel->AddComponent<LoadingScreen>();
      screen->loadingBar = s.CreateObject("loadingBar", panel)->AddComponent<Image>();
      screen->loadingBar->fillAmount = 0;
      screen->percentLoaded = s.CreateObject("percentLoaded", panel)->AddComponent<Text>();
      screen->percentLoaded->text = "0%";
    });
  }
  // Text and fill are joined into one string, with the fill cut to three decimals, so a whole run
  // of frames can be compared exactly as a list.
  std::string Shown() { return h.TextOf("percentLoaded") + " " + Fixed(h.FillOf("loadingBar")); }
  static std::string Fixed(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", f);
    return buf;
  }
};

TEST_F(Loading, ShowingThePanelLoadsGamePlayInTheBackgroundWithProgress) {
  h.Find("LoadingPanel")->SetActive(true);
  std::vector<std::string> seen;
  // The limit of ten frames makes a load that never finishes fail the test instead of hanging it.
  // Seven are needed: six that show the display and a seventh that activates the scene.
  for (int i = 0; i < 10 && h.SceneName() != "GamePlay"; ++i) {
    h.Frames(1);
    // The scene may have changed during the frame just run, and the menu's widgets go with it, so
    // the name is checked again before they are read.
    if (h.SceneName() != "GamePlay") seen.push_back(Shown());
  }
  EXPECT_EQ(h.SceneName(), "GamePlay");
  EXPECT_EQ(built, 4);
  // Frame 1: the one-frame wait; then one build step per frame, the display a frame behind, and the
  // full bar for the frame in which the built scene waits to be activated.
  EXPECT_EQ(seen, (std::vector<std::string>{"0% 0.000", "0% 0.000", "25% 0.250", "50% 0.500", "75% 0.750",
                                            "100% 1.000"}));
}

TEST_F(Loading, TheFirstWaitIsRealTimeSoTimeScaleZeroDoesNotHoldItUp) {
  h.engine.time().timeScale = 0;
  h.Find("LoadingPanel")->SetActive(true);
  // Eight frames are one more than a load needs at normal speed, so a wait measured in scaled time
  // would still be pending here.
  h.Frames(8);
  EXPECT_EQ(h.SceneName(), "GamePlay");
}

TEST_F(Loading, ShowingThePanelAgainStartsNoSecondLoad) {
  GameObject* panel = h.Find("LoadingPanel");
  panel->SetActive(true);
  // After three frames the load is under way but unfinished, so hiding and showing the panel falls
  // in the middle of it.
  h.Frames(3);
  panel->SetActive(false);
  h.Frames(1);
  panel->SetActive(true);
  h.Frames(10);
  EXPECT_EQ(h.SceneName(), "GamePlay");
  EXPECT_EQ(built, 4) << "the scene was built once";
}

TEST(LoadingScreenButton, LoadSceneLoadsTheNamedSceneWithTheSameDisplay) {
  Harness h;  // no "GamePlay" in this build list: the start step's own load is refused
  h.engine.RegisterScene("Other", {[](Scene& s) { s.CreateObject("a"); }, [](Scene& s) { s.CreateObject("b"); }});
  LoadingScreen* screen = nullptr;
  h.Scene([&](Scene& s) {
    screen = s.CreateObject("screen")->AddComponent<LoadingScreen>();
    // The loadingBar is left unset, so the screen also has to work with the text alone.
    screen->percentLoaded = s.CreateObject("percentLoaded")->AddComponent<Text>();
  });
  h.Frames(2);
  EXPECT_EQ(h.ErrorLines(), (std::vector<std::string>{"Scene 'GamePlay' is not in the build list"}));
  screen->LoadScene("Other");
  std::vector<std::string> seen;
  for (int i = 0; i < 10 && h.SceneName() != "Other"; ++i) {
    // The display is sampled before each frame, so the first entry is what LoadScene leaves at
    // once. With two build steps, each one adds 50%.
    seen.push_back(h.TextOf("percentLoaded"));
    h.Frames(1);
  }
  EXPECT_EQ(h.SceneName(), "Other");
  EXPECT_EQ(seen, (std::vector<std::string>{"0%", "0%", "50%", "100%"}));
}

TEST_F(Loading, AWidgetDestroyedBeforeTheScreenIsNotTouched) {
  GameObject* panel = h.Find("LoadingPanel");
  h.engine.Destroy(h.Find("percentLoaded"));
  // This frame lets the destruction take effect before the panel is shown.
  h.Frames(1);
  panel->SetActive(true);
  h.Frames(4);  // percentLoaded still points at the destroyed text; the screen must notice
  // The bar began at 0, so any fill proves that the display kept updating after the text was gone.
  EXPECT_GT(h.FillOf("loadingBar"), 0);
}

TEST_F(Loading, AnUnknownSceneIsLoggedAndNothingIsLoaded) {
  h.Find("LoadingPanel")->SetActive(true);
  screen->LoadScene("Nowhere");
  h.Frames(1);
  // GamePlay is registered in this fixture, so the screen's own load adds no error, and the list
  // must hold the unknown name exactly once.
  EXPECT_EQ(h.ErrorLines(), (std::vector<std::string>{"Scene 'Nowhere' is not in the build list"}));
}

// --- process-wide state --------------------------------------------------------------------------------

TEST(ProcessState, ResetPutsEveryVariableBackToItsAppStartValue) {
  // Each value set here differs from the one expected after the reset, so a variable that was
  // missed would show. ScoreReward matters most, since it returns to 200 and not to zero.
  MainUIManager::levelNo = 7;
  MainUIManager::mode = 1;
  MainUIManager::carNumber = 3;
  MainUIManager::ScoreReward = 5;
  PlayerBusManager::isGate_1 = PlayerBusManager::isPick = PlayerBusManager::isDrop = true;
  PlayerBusManager::isGateClose = true;
  WriteText::isLevel = true;
  WriteText::stringIndex = 4;
  VehicleSettings::mode = MobileControlMode::Tilt;
  PlayerBusManager bus;
  // The global now points at a local object, so the reset must clear it before the test returns,
  // or it would be left dangling.
  PlayerBus::Current = &bus;
  ResetProcessState();
  EXPECT_EQ(MainUIManager::levelNo, 0);
  EXPECT_EQ(MainUIManager::mode, 0);
  EXPECT_EQ(MainUIManager::carNumber, 0);
  EXPECT_EQ(MainUIManager::ScoreReward, 200);
  EXPECT_FALSE(PlayerBusManager::isGate_1 || PlayerBusManager::isPick || PlayerBusManager::isDrop ||
               PlayerBusManager::isGateClose);
  EXPECT_FALSE(WriteText::isLevel);
  EXPECT_EQ(WriteText::stringIndex, 0);
  EXPECT_EQ(MainUIManager::Instance, nullptr);
  EXPECT_EQ(PlayerBus::Current, nullptr);
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Buttons);
}

}  // namespace
}  // namespace bg
