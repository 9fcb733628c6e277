// The player profile and keyboard focus.
#include <gtest/gtest.h>

#include "menu/NameTransfer.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

// Helpers for the profile tests. Call profile() only after OpenMenu, because it dereferences the
// static Instance. Type fills in the entry and saves nothing; the name reaches the store when
// StorName is pressed or called.
class Profile : public MenuFixture {
 protected:
  NameTransfer& profile() { return *NameTransfer::Instance; }
  void Type(const std::string& text) { Need("MainPanel/Profile_Panel/InputField")->GetComponent<InputField>()->SetText(text); }
};

TEST_F(Profile, WithoutASavedNameTheProfilePanelOpens) {
  OpenMenu();
  ASSERT_NE(NameTransfer::Instance, nullptr);
  EXPECT_TRUE(Shown("Profile_Panel"));
  EXPECT_FALSE(Shown("TouchTheScreen"));
  EXPECT_FALSE(Shown("MainPanel/Profile_Panel/Save_Button"));
  EXPECT_TRUE(Shown("GameSFX"));
}

// The counterpart of the test above: a saved name turns the start-up state round, while GameSFX is
// on in both cases.
TEST_F(Profile, WithASavedNameTheTouchPromptAndSaveControlShow) {
  h.store.SetString(keys::kName, "Ada");
  OpenMenu();
  EXPECT_FALSE(Need("Profile_Panel")->activeSelf());
  EXPECT_TRUE(Shown("TouchTheScreen"));
  // The button's own flag is read because its parent, Profile_Panel, is hidden here; a check that
  // took the parents into account could not see the difference.
  EXPECT_TRUE(Need("MainPanel/Profile_Panel/Save_Button")->activeSelf());
  EXPECT_TRUE(Shown("GameSFX"));
}

// Outer spaces and an accented letter must reach the store unchanged, so the name is neither
// trimmed nor recoded. The store, TheName and the Name flag change during the press, but the label
// is only checked after a frame has run.
TEST_F(Profile, StoringANameSavesItAsTypedAndTheLabelFollowsNextFrame) {
  OpenMenu();
  for (const std::string name : {"  Grace Hopper ", "", "Émile"}) {
    Type(name);
    Press("MainPanel/Profile_Panel/StorName");
    EXPECT_EQ(h.store.GetString(keys::kName), name);
    EXPECT_EQ(profile().TheName, name);
    EXPECT_TRUE(profile().Name);
    h.Frames(1);
    EXPECT_EQ(TextOf("TextDisplay"), name);
  }
}

TEST_F(Profile, TheNextVisitAfterStoringANameOpensOnTheTouchPrompt) {
  OpenMenu();
  Type("Ada");
  Press("MainPanel/Profile_Panel/StorName");
  // Opening the menu again keeps the same store, which makes this a second visit by the same
  // player.
  OpenMenu();
  EXPECT_TRUE(Shown("TouchTheScreen"));
  EXPECT_FALSE(Need("Profile_Panel")->activeSelf());
}

// The columns are name, age, character, gender and the expected visibility. The control shows
// exactly when the first three are all true: the first two rows differ only in gender and both
// show it, and each later row drops one of the three and hides it.
TEST_F(Profile, TheSaveControlNeedsNameAgeAndCharacterButNotGender) {
  struct {
    bool name, age, character, gender, shown;
  } cases[] = {{true, true, true, false, true},  {true, true, true, true, true},   {false, true, true, true, false},
               {true, false, true, true, false}, {true, true, false, true, false}};
  for (auto c : cases) {
    // A new menu for each row also drops the choices of the row before. Without that, the row with
    // no age would still count the age chosen earlier.
    OpenMenu();
    if (c.age) Press("MainPanel/Profile_Panel/Age_");
    if (c.character) Press("MainPanel/Profile_Panel/character_");
    if (c.gender) Press("MainPanel/Profile_Panel/Gender_");
    if (c.name) {
      Type("Ada");
      Press("MainPanel/Profile_Panel/StorName");
    }
    h.Frames(1);
    EXPECT_EQ(Need("MainPanel/Profile_Panel/Save_Button")->activeSelf(), c.shown)
        << c.name << c.age << c.character << c.gender;
    // The store outlives the menu, so a name stored by this row would otherwise be found by the
    // next OpenMenu and spoil the row that stores none.
    h.store.SetString(keys::kName, "");
  }
}

TEST_F(Profile, ResetNamePutsTheSavedNameBackIntoTheEntry) {
  OpenMenu();
  // The name goes straight into the store while the menu is open and is never typed, so the entry
  // can only get it from there.
  h.store.SetString(keys::kName, "Ada");
  h.Frames(1);
  Type("something else");
  Press("MainPanel/Profile_Panel/ResetName");
  EXPECT_EQ(Need("MainPanel/Profile_Panel/InputField")->GetComponent<InputField>()->text, "Ada");
}

// Calling Save before a name is stored must leave the holder off; the same call after StorName
// turns it on. The holder is switched off by hand first, because it is on when the menu opens.
TEST_F(Profile, SaveShowsTheSoundHolderOnlyOnceANameWasStored) {
  OpenMenu();
  Need("GameSFX")->SetActive(false);
  profile().Save();
  EXPECT_FALSE(Need("GameSFX")->activeSelf());
  Type("Ada");
  profile().StorName();
  profile().Save();
  EXPECT_TRUE(Need("GameSFX")->activeSelf());
  profile().BackFromPrfile();
}

// A first-time player meets the profile panel; it must never lock them out of the menu.
TEST_F(Profile, AFreshSaveReachesPlayWithTheProfilePanelUp) {
  OpenMenu();
  ASSERT_TRUE(Shown("Profile_Panel"));
  Press("MainPanel/play");
  EXPECT_EQ(Panels(), "0000001") << "play opens the mode panel";
}

TEST_F(Profile, BackClosesThePanel) {
  OpenMenu();
  Press("MainPanel/Profile_Panel/BackFromPrfile");
  // The panel is checked one frame later, so an update that opened it again because no name is
  // saved would be caught.
  h.Frames(1);
  EXPECT_FALSE(Shown("Profile_Panel"));
  EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(Profile, SaveAfterNameAgeAndCharacterClosesThePanelAndKeepsTheName) {
  OpenMenu();
  Type("Ada");
  Press("MainPanel/Profile_Panel/StorName");
  Press("MainPanel/Profile_Panel/Age_");
  Press("MainPanel/Profile_Panel/character_");
  // Save_Button starts hidden without a saved name and follows the choices once a frame has run,
  // so this frame comes before the press.
  h.Frames(1);
  Press("MainPanel/Profile_Panel/Save_Button");
  h.Frames(1);
  EXPECT_FALSE(Shown("Profile_Panel"));
  EXPECT_EQ(h.store.GetString(keys::kName), "Ada");
  EXPECT_EQ(TextOf("TextDisplay"), "Ada");
}

// The labels reflect the state after a frame: "[ ]" turns into "[x]" for a choice that was made,
// and StorName reads "Saved". One choice is left open on purpose, to show that labels change one
// by one and to give the colour check an unchosen button to compare with.
TEST_F(Profile, EachMadeChoiceShowsOnItsButton) {
  OpenMenu();
  auto label = [&](const std::string& b) { return Need("MainPanel/Profile_Panel/" + b)->GetComponent<Button>()->label; };
  h.Frames(1);
  EXPECT_EQ(label("Age_"), "[ ] Age");
  Press("MainPanel/Profile_Panel/Age_");
  Press("MainPanel/Profile_Panel/Gender_");
  Type("Ada");
  Press("MainPanel/Profile_Panel/StorName");
  h.Frames(1);
  EXPECT_EQ(label("Age_"), "[x] Age");
  EXPECT_EQ(label("Gender_"), "[x] Gender");
  EXPECT_EQ(label("character_"), "[ ] Character") << "not chosen yet";
  EXPECT_EQ(label("StorName"), "Saved");
  EXPECT_NE(Need("MainPanel/Profile_Panel/Age_")->GetComponent<Button>()->color.g,
            Need("MainPanel/Profile_Panel/character_")->GetComponent<Button>()->color.g);
}

class Focus : public Profile {
 protected:
  Keyboard& kb() { return h.engine.Service<Keyboard>(); }
  Selectable* Current() { return h.engine.Service<UiFocus>().current.get(); }
  Selectable* At(const std::string& name) { return Need("MainPanel/Profile_Panel/" + name)->GetComponent<Selectable>(); }
  // Left shift goes down before tab so that it is already held when the new tab press is seen.
  // Both keys are released after the frame; if tab stayed down, the next call would not be a new
  // press and would move nothing.
  void ShiftTab() {
    kb().Press(Key::LeftShift);
    kb().Press(Key::Tab);
    h.Frames(1);
    kb().Release(Key::Tab);
    kb().Release(Key::LeftShift);
  }
};

// Shift and tab goes to the control above and falls back to the one below when there is none. From
// InputField it goes down to Age_, from there up again, and from Save_Button up to Gender_.
TEST_F(Focus, StartsOnTheNameEntryAndShiftTabMovesUpOrElseDown) {
  OpenMenu();
  h.Frames(1);
  EXPECT_EQ(Current(), At("InputField"));
  ShiftTab();
  EXPECT_EQ(Current(), At("Age_")) << "nothing above the entry: down";
  ShiftTab();
  EXPECT_EQ(Current(), At("InputField")) << "up from Age_";
  At("Save_Button")->Select();
  ShiftTab();
  EXPECT_EQ(Current(), At("Gender_"));
}

TEST_F(Focus, OnlyANewTabWithLeftShiftHeldMoves) {
  OpenMenu();
  h.Frames(1);
  At("character_")->Select();
  kb().Press(Key::Tab);  // without shift
  h.Frames(1);
  kb().Release(Key::Tab);
  EXPECT_EQ(Current(), At("character_"));
  kb().Press(Key::Tab);  // shift pressed after tab: tab is no new press in the frame that counts
  h.Frames(1);
  kb().Press(Key::LeftShift);
  h.Frames(1);
  EXPECT_EQ(Current(), At("character_"));
  // Left shift and tab are still held from the step before. Releasing them makes the next tab a
  // new press with only the right shift down.
  kb().ReleaseAll();
  kb().Press(Key::RightShift);
  kb().Press(Key::Tab);
  h.Frames(1);
  EXPECT_EQ(Current(), At("character_")) << "right shift does not count";
}

TEST_F(Focus, NothingSelectedNothingMoves) {
  OpenMenu();
  h.Frames(1);
  // The focus is cleared after the first frame, because by then the menu has put it on the name
  // entry.
  h.engine.Service<UiFocus>().current = nullptr;
  ShiftTab();
  EXPECT_EQ(Current(), nullptr);
}

}  // namespace
}  // namespace bg::test
