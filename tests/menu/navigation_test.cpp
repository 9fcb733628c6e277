// Menu start-up, the command table, the loading hand-over, links, quitting and the balance labels.
#include <gtest/gtest.h>

#include "menu/MainUIManager.h"
#include "platform/vehicle/vehicle.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using MenuStart = MenuFixture;

// The child order fixed here is what the mask strings in these tests rest on: digit i of a mask
// stands for child i, so "0100000" means that child 1, MainPanel, is shown and the other six are
// hidden. Moving a panel in the scene would change the meaning of the masks. The count is asserted
// first, so a missing child ends the test before Panel(i) is asked for it.
TEST_F(MenuStart, PanelsSitUnderTheRootInIndexOrderWithOnlyTheMainPanelShown) {
  OpenMenu();
  const char* names[] = {"LoadingPanel", "MainPanel", "LevelPanel", "QuitPanel", "SettingsPanel", "GaragePanel", "ModePanel"};
  ASSERT_EQ(menu().gameObject().childCount(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Panel(i).name(), names[i]) << "child " << i;
  EXPECT_EQ(Panels(), "0100000");
}

// The time scale, both cursor flags and carNumber get values the menu must change, so these checks
// cannot pass on state left as it was. carNumber is static and outlives a menu, which is why a 3
// from an earlier visit has to go back to 1.
TEST_F(MenuStart, SetsEngineStateAndShowsBusOne) {
  h.engine.time().timeScale = 0;
  h.engine.device().cursorVisible = false;
  h.engine.device().cursorLocked = true;
  MainUIManager::carNumber = 3;
  OpenMenu();
  EXPECT_EQ(MainUIManager::Instance, &menu());
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_EQ(h.engine.device().targetFrameRate, 0);
  EXPECT_TRUE(h.engine.device().cursorVisible);
  EXPECT_FALSE(h.engine.device().cursorLocked);
  EXPECT_EQ(MainUIManager::carNumber, 1);
  EXPECT_TRUE(Need("car1")->activeSelf());
  EXPECT_FALSE(Need("car2")->activeSelf());
  EXPECT_EQ(TextOf("CoinsCars"), "Free $");
  EXPECT_FALSE(Need("GaragePanel/left")->activeSelf());
  EXPECT_TRUE(Need("GaragePanel/right")->activeSelf());
}

// One row of the command table: the word given to the menu and the complete panel masks around it.
// Since the whole mask is compared, a row also fails when a command leaves on a panel it should
// have hidden.
struct CommandCase {
  const char* word;
  const char* before;  // panels shown before, child order
  const char* after;
};

class MenuCommand : public MenuFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(MenuCommand, ShowsAndHidesItsPanels) {
  OpenMenu();
  // Joystick is a mode that neither touch nor steer sets, so a write to the mode by one of the
  // table's words would show in the last check.
  VehicleSettings::mode = MobileControlMode::Joystick;
  SetPanels(GetParam().before);
  Word(GetParam().word);
  EXPECT_EQ(Panels(), GetParam().after);
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Joystick) << "only touch and steer change the mode";
}

// The menu's panels in child order, as the masks write them.
constexpr const char* kPanels[] = {"LoadingPanel", "MainPanel",   "LevelPanel", "QuitPanel",
                                   "SettingsPanel", "GaragePanel", "ModePanel"};
// Rows with equal masks are words that must leave the panels alone. The result can depend on the
// start: exit opens QuitPanel from MainPanel (child 3 comes on) but does nothing from
// SettingsPanel. The word missions adds SettingsPanel and keeps MainPanel, so its result has two
// digits set.
INSTANTIATE_TEST_SUITE_P(Table, MenuCommand,
                         ::testing::Values(CommandCase{"play", "0100000", "0000001"},
                                           CommandCase{"setting", "0100000", "0000100"},
                                           CommandCase{"cont", "0000100", "0100000"},
                                           CommandCase{"tilt", "0000100", "0100000"},
                                           CommandCase{"agree", "0000100", "0100000"},
                                           CommandCase{"missions", "0100000", "0100100"},
                                           CommandCase{"backfrommode", "0000010", "0000001"},
                                           CommandCase{"backfromcarselection", "0000010", "0000001"},
                                           CommandCase{"backfromlevel", "0010000", "0000010"},
                                           CommandCase{"exit", "0100000", "0001000"},
                                           CommandCase{"exit", "0000100", "0000100"},  // not from settings
                                           CommandCase{"no", "0001000", "0100000"},
                                           CommandCase{"", "0100000", "0100000"},
                                           CommandCase{"bogus", "0100000", "0100000"},
                                           CommandCase{"level11", "0010000", "0010000"},
                                           CommandCase{"level0", "0010000", "0010000"},
                                           CommandCase{"level05", "0010000", "0010000"}),
                         [](const auto& i) {
                           // Test names must be unique within a suite, and exit occurs twice, so
                           // the name also carries the first panel shown. For "0000100" find gives
                           // 4, hence SettingsPanel. A row's first mask therefore needs at least
                           // one '1', or the index would fall outside kPanels.
                           const std::string before = i.param.before;
                           return CaseName(*i.param.word ? i.param.word : "NoWord", "From", kPanels[before.find('1')]);
                         });

TEST_F(MenuStart, TouchAndSteerCloseTheModePanelAndSetTheControlMode) {
  OpenMenu();
  const std::pair<const char*, MobileControlMode> cases[] = {{"touch", MobileControlMode::Buttons},
                                                             {"steer", MobileControlMode::SteeringWheel}};
  for (auto [word, mode] : cases) {
    // The mode is static, so it is set again in each pass; otherwise the second word would start
    // from the mode left by the first.
    VehicleSettings::mode = MobileControlMode::Joystick;
    SetPanels("0000001");
    Word(word);
    EXPECT_EQ(Panels(), "0100000") << word;
    EXPECT_EQ(VehicleSettings::mode, mode) << word;
  }
}

TEST_F(MenuStart, WordsAreTrimmedAndLowerCased) {
  OpenMenu();
  Word("  PLAY\t");
  EXPECT_EQ(Panels(), "0000001");
}

// The hand-over takes two steps: the word records the level and hides LevelPanel at once, and
// LoadingPanel follows a frame later. In between no panel is shown, which the all-zero mask pins
// down.
TEST_F(MenuStart, LevelFiveLoadsOneFrameAfterTheLevelPanelHides) {
  OpenMenu();
  SetPanels("0010000");
  Word("  LEVEL5 ");
  EXPECT_EQ(MainUIManager::levelNo, 5);
  EXPECT_EQ(Panels(), "0000000") << "the level panel hides at once";
  h.Frames(1);
  EXPECT_TRUE(Panel(MainUIManager::kLoading).activeSelf()) << "the loading panel shows on the next frame";
}

// Typed words for these levels store the number and start no loading. The 10 shows that two digits
// are read, while the table has level11 leaving the panels unchanged. Three frames are more than
// the single one level 5 needs, so a late hand-over would be seen.
TEST_F(MenuStart, OtherLevelWordsOnlyRecordTheLevel) {
  OpenMenu();
  SetPanels("0010000");
  for (int n : {1, 7, 10}) {
    Word("level" + std::to_string(n));
    EXPECT_EQ(MainUIManager::levelNo, n);
  }
  h.Frames(3);
  EXPECT_EQ(Panels(), "0010000");
}

// The exit button only asks. The quit request must still be unset while QuitPanel is up, and the
// yes button is what sets it.
TEST_F(MenuStart, ExitOpensTheQuitConfirmationAndYesQuits) {
  OpenMenu();
  Press("MainPanel/exit");
  EXPECT_EQ(Panels(), "0001000");
  EXPECT_FALSE(h.engine.quitRequested());
  Press("QuitPanel/yes");
  EXPECT_TRUE(h.engine.quitRequested());
}

TEST_F(MenuStart, LinksOpenTheAddressesOfTheLinksFile) {
  OpenMenu();
  Press("MainPanel/rateus");
  Press("MainPanel/more");
  Press("MainPanel/policy");
  auto& opened = h.engine.openedUrls();
  // The size is asserted before the indexing below, and the entries are expected in the order of
  // the presses.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], menu().storePageUrl);
  EXPECT_EQ(opened[1], menu().developerPageUrl);
  EXPECT_EQ(opened[2], menu().privacyPolicyUrl);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the address begins with this prefix.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  EXPECT_NE(opened[0], opened[1]);
  EXPECT_NE(opened[1], opened[2]);
}

TEST_F(MenuStart, AnUnsetAddressOpensNothing) {
  OpenMenu();
  // The address is cleared after the menu has opened, so the command has to look at the field when
  // the word arrives and not at a copy taken at start-up.
  menu().privacyPolicyUrl.clear();
  Word("policy");
  EXPECT_TRUE(h.engine.openedUrls().empty());
}

TEST_F(MenuStart, BalanceLabelsShowTheSavedCoinsWithADollarSign) {
  h.store.SetInt(keys::kCoin, 1500);
  OpenMenu();
  h.Frames(1);
  EXPECT_EQ(TextOf("totalCoins[0]"), "1500$");
  EXPECT_EQ(TextOf("totalCoins[1]"), "1500$");
  // The store is changed behind the open menu. The label must pick the new value up within a
  // frame, with the minus sign in front and the dollar sign still at the end.
  h.store.SetInt(keys::kCoin, -50);
  h.Frames(1);
  EXPECT_EQ(TextOf("totalCoins[0]"), "-50$");
}

// This goes through the scene's buttons and not through typed words, so a button without its
// handler breaks the chain at that step.
TEST_F(MenuStart, EveryButtonOfThePathToALevelIsWired) {
  OpenMenu();
  Press("MainPanel/play");
  Press("ModePanel/ModeOne");
  EXPECT_EQ(MainUIManager::mode, 1);
  EXPECT_EQ(Panels(), "0000010");
  Press("GaragePanel/StartBtn");
  EXPECT_EQ(Panels(), "0010000");
  // The button does more than the typed word level1: it hides the panel and starts the loading
  // hand-over, where the word only records the number.
  Press("LevelPanel/LevelsPanel[0]/level1");
  EXPECT_EQ(MainUIManager::levelNo, 1);
  EXPECT_EQ(Panels(), "0000000");
  h.Frames(1);
  EXPECT_TRUE(Panel(MainUIManager::kLoading).activeSelf());
}

// Both messages use one object, and each purchase attempt starts its own two-second sequence. The
// first runs from 0 to 2 s, the second from 1 to 3 s. At 2.05 s the first has hidden the object
// although the second has almost a second left, and at 3.1 s it is still hidden. The extra 0.05 s
// leaves room for whole frames.
TEST_F(MenuStart, PurchaseMessagesEachHideAfterTwoSecondsAndTheFirstToEndHidesTheSharedOne) {
  OpenMenu();
  SetPanels("0000010");
  // This has to follow OpenMenu, which sets carNumber back to 1.
  MainUIManager::carNumber = 2;
  menu().SelectCar();
  menu().BuyMethod();  // no coins
  EXPECT_TRUE(Shown("notEnoughMsg"));
  h.Seconds(1);
  menu().BuyMethod();
  h.Seconds(1.05);
  EXPECT_FALSE(Shown("notEnoughMsg")) << "the first sequence ends after 2 s and hides the message";
  h.Seconds(1.05);
  EXPECT_FALSE(Shown("notEnoughMsg"));
}

}  // namespace
}  // namespace bg::test
