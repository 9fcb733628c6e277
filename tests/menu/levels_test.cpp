// Mode choice, level buttons unlocked from "levels", and progress recorded by LevelLock.
#include <gtest/gtest.h>

#include "menu/LevelLock.h"
#include "menu/LevelLockImages.h"
#include "menu/MainUIManager.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using Levels = MenuFixture;

// Panels() gives one character per menu panel in child order, loading, main, level, quit,
// settings, garage and mode, with 1 for a shown one. "0000001" is therefore the mode panel alone
// and "0100000" the main panel alone.
TEST_F(Levels, SelectModeAndBackFromModeSwitchMainAndModePanels) {
  OpenMenu();
  Press("MainPanel/SelectMode");
  EXPECT_EQ(Panels(), "0000001");
  Press("ModePanel/BackFromMode");
  EXPECT_EQ(Panels(), "0100000");
}

// The level group must be closed while the mode is still 0. Pressing ModeOne sets the mode, shows
// the garage and opens the group together, so it is ready before the level panel itself is shown.
TEST_F(Levels, ModeOneChoosesTheMissionModeAndOpensTheGarageWithItsLevelButtons) {
  OpenMenu();
  EXPECT_EQ(MainUIManager::mode, 0);
  EXPECT_FALSE(Need("LevelPanel/LevelsPanel[0]")->activeSelf());
  Press("MainPanel/play");
  Press("ModePanel/ModeOne");
  EXPECT_EQ(MainUIManager::mode, 1);
  EXPECT_EQ(Panels(), "0000010");
  EXPECT_TRUE(Need("LevelPanel/LevelsPanel[0]")->activeSelf());
}

// The button of level n (1..10) on the level panel.
std::string LevelButton(int n) {
  // Level 1 has an object name of its own, while levels 2 to 10 sit in a list that starts at 0.
  // Level 8, for example, is LevelBtns[6].
  return "LevelPanel/LevelsPanel[0]/" + (n == 1 ? std::string("level1") : "LevelBtns[" + std::to_string(n - 2) + "]");
}

TEST_F(Levels, ALevelButtonRecordsItsLevelAndStartsTheLoading) {
  // Progress 11 opens every level button, so the button of level 8 can be pressed. It is stored
  // before the level panel's lock component starts.
  h.store.SetInt(keys::kLevels, 11);
  OpenMenu();
  Press("MainPanel/play");
  Press("ModePanel/ModeOne");
  Press("GaragePanel/StartBtn");
  h.Frames(1);  // the level panel's lock component starts with the next frame
  Press(LevelButton(8));
  EXPECT_EQ(MainUIManager::levelNo, 8);
  EXPECT_FALSE(Panel(MainUIManager::kLevels).activeSelf());
  // The press closes the level panel at once, but the loading panel appears only with the next
  // frame, so both states are checked.
  EXPECT_FALSE(Panel(MainUIManager::kLoading).activeSelf());
  h.Frames(1);
  EXPECT_TRUE(Panel(MainUIManager::kLoading).activeSelf());
}

TEST_F(Levels, TheLoadingPanelLoadsTheGameplaySceneWithTheChosenLevel) {
  OpenMenu();
  Press("MainPanel/play");
  Press("ModePanel/ModeOne");
  // Going right and then left brings the garage back to the first bus, which is why carNumber is
  // expected to be 1 at the end.
  Press("GaragePanel/right");
  Press("GaragePanel/left");
  Press("GaragePanel/StartBtn");
  h.Frames(1);
  Press(LevelButton(1));
  // The wait is bounded at 120 frames, so a load that hangs ends in a failed scene name and not in
  // an endless loop.
  for (int i = 0; i < 120 && h.engine.activeScene()->name() == "MainMenu"; ++i) h.Frames(1);
  EXPECT_EQ(h.engine.activeScene()->name(), "GamePlay");
  // The choices are static members of MainUIManager, so they can still be read once the menu scene
  // is gone.
  EXPECT_EQ(MainUIManager::mode, 1);
  EXPECT_EQ(MainUIManager::levelNo, 1);
  EXPECT_EQ(MainUIManager::carNumber, 1);
}

struct UnlockCase {
  int levels;     // saved progress
  // Counted from level 2, so it ends at 9, while the marks can reach 10.
  int unlocked;   // level buttons after level 1 that open
  int marks;      // completed marks shown, from level 1 on
};

class LevelUnlock : public MenuFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlock, OpensTheButtonsOfCompletedLevelsSuccessors) {
  h.store.SetInt(keys::kLevels, GetParam().levels);
  OpenMenu();
  SetPanels("0010000");
  // The mode panel is skipped here, so the level group that ModeOne would open is opened by hand.
  Need("LevelPanel/LevelsPanel[0]")->SetActive(true);
  h.Frames(1);
  const int open = GetParam().unlocked;
  EXPECT_TRUE(Need(LevelButton(1))->GetComponent<Button>()->interactable) << "level 1 is open from the start";
  for (int n = 2; n <= 10; ++n) {
    // Button n has index n - 2 in the list. With 5 saved, four buttons open: levels 2 to 5 pass
    // the comparison and level 6, with index 4, stays locked.
    bool expectOpen = n - 2 < open;
    EXPECT_EQ(Need(LevelButton(n))->GetComponent<Button>()->interactable, expectOpen) << "level " << n;
    EXPECT_EQ(Need("LockImage[" + std::to_string(n - 2) + "]")->activeSelf(), !expectOpen) << "level " << n;
  }
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(Need("TaskDone[" + std::to_string(n - 1) + "]")->activeSelf(), n <= GetParam().marks) << "mark of level " << n;
}

// The expected counts are the saved number less one, held between 0 and 9 for buttons and between
// 0 and 10 for marks. Saved 10 and 11 open the same nine buttons and differ only in the mark of
// level 10. Zero, negative and oversized values must give a usable panel too.
INSTANTIATE_TEST_SUITE_P(Table, LevelUnlock,
                         ::testing::Values(UnlockCase{0, 0, 0}, UnlockCase{1, 0, 0}, UnlockCase{-3, 0, 0},
                                           UnlockCase{2, 1, 1}, UnlockCase{5, 4, 4}, UnlockCase{10, 9, 9},
                                           UnlockCase{11, 9, 10}, UnlockCase{1000, 9, 10}),
                         [](const auto& i) { return CaseName("SavedLevels", i.param.levels); });

TEST_F(Levels, LockedButtonsCannotBePressedButAnyLevelWordIsAccepted) {
  OpenMenu();
  SetPanels("0010000");
  Need("LevelPanel/LevelsPanel[0]")->SetActive(true);
  EXPECT_FALSE(Need(LevelButton(4))->GetComponent<Button>()->Click());
  EXPECT_EQ(MainUIManager::levelNo, 0);
  // The word reaches the menu without going through the button, so the lock on level 4 does not
  // stop it.
  Word("level4");
  EXPECT_EQ(MainUIManager::levelNo, 4);
}

// LevelLock sits on the gameplay scene's level-complete panel; here on a panel of its own.
class Progress : public MenuFixture {
 protected:
  GameObject* panel = nullptr;
  // The panel is switched off while the scene is built, so LevelLock has its first run when
  // ShowPanel activates it. Build must come before ShowPanel, as panel is null until then.
  void Build() {
    h.Scene([this](Scene& s) {
      panel = s.CreateObject("levelCompletePanel");
      panel->AddComponent<LevelLock>();
      panel->SetActive(false);
    });
  }
  // The frame in between lets LevelLock run. Hiding the panel afterwards makes the next call a new
  // activation.
  void ShowPanel() {
    panel->SetActive(true);
    h.Frames(1);
    panel->SetActive(false);
  }
};

// In mode 1 the stored value becomes the larger of the saved one and level + 1: saved 2 with level
// 3 gives 4, saved 6 with level 3 stays 6. In any mode but the mission one the case expects no
// change.
TEST_F(Progress, CompletingALevelRecordsTheNextAndNeverLowersIt) {
  struct {
    int saved, level, mode, expected;
  } cases[] = {
      {0, 1, 1, 2},   // first level completed
      {2, 3, 1, 4},
      {6, 3, 1, 6},   // replaying an earlier level writes nothing
      {4, 4, 1, 5},
      {4, 4, 0, 4},   // only in the mission mode
      {10, 10, 1, 11},
  };
  Build();
  for (auto c : cases) {
    h.store.SetInt(keys::kLevels, c.saved);
    MainUIManager::levelNo = c.level;
    MainUIManager::mode = c.mode;
    ShowPanel();
    EXPECT_EQ(h.store.GetInt(keys::kLevels), c.expected) << "saved " << c.saved << ", level " << c.level;
  }
}

// One component instance must record on every activation, not just on its first, so the same panel
// is shown twice with the level raised in between.
TEST_F(Progress, EachShowingOfThePanelRecords) {
  Build();
  MainUIManager::mode = 1;
  MainUIManager::levelNo = 2;
  ShowPanel();
  EXPECT_EQ(h.store.GetInt(keys::kLevels), 3);
  MainUIManager::levelNo = 3;
  ShowPanel();
  EXPECT_EQ(h.store.GetInt(keys::kLevels), 4);
}

// Completing level 1 stores 2, which the menu reads when it is opened afterwards. The lists are
// offset: LockImage[0] belongs to level 2, TaskDone[0] to level 1.
TEST_F(Progress, TheNextMenuVisitUnlocksTheFollowingLevel) {
  Build();
  MainUIManager::mode = 1;
  MainUIManager::levelNo = 1;
  ShowPanel();
  OpenMenu();
  SetPanels("0010000");
  h.Frames(1);
  EXPECT_TRUE(Need(LevelButton(2))->GetComponent<Button>()->interactable);
  EXPECT_FALSE(Need("LockImage[0]")->activeSelf());
  EXPECT_TRUE(Need("TaskDone[0]")->activeSelf());
  EXPECT_EQ(Need("TaskDone[0]")->GetComponent<Image>()->sprite, Sprite::Tick) << "a finished level shows a tick";
  EXPECT_FALSE(Need(LevelButton(3))->GetComponent<Button>()->interactable);
  EXPECT_FALSE(Need("TaskDone[1]")->activeSelf());
}

}  // namespace
}  // namespace bg::test
