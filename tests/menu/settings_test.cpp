// Sound levels, graphics quality (by hand and from the device memory), control scheme and banner.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "menu/MainUIManager.h"
#include "menu/SettingController.h"
#include "platform/vehicle/vehicle.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// Reaches the settings through the menu's own button, so the tests begin in the state a player
// would have.
class Settings : public MenuFixture {
 protected:
  void Open() {
    OpenMenu();
    Press("MainPanel/setting");
  }
  // The name is looked up below the settings panel, so it must be given without that prefix.
  Slider& SliderAt(const std::string& name) { return *Need("SettingsPanel/" + name)->GetComponent<Slider>(); }
  AudioSource& Music() { return *Need("Music")->GetComponent<AudioSource>(); }
};

struct MemoryCase {
  int megabytes;
  int quality;
};

class QualityFromMemory : public Settings, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(QualityFromMemory, IsChosenAtEveryMenuStart) {
  h.engine.device().systemMemoryMB = GetParam().megabytes;
  // Starts from a level that no case expects, so a match shows that opening the menu has set it.
  h.engine.device().qualityLevel = 5;
  OpenMenu();
  EXPECT_EQ(h.engine.device().qualityLevel, GetParam().quality);
}

// Each limit is tested on both sides: up to 4096 MB gives level 0, from 4097 to 6144 gives 2, and
// more gives 3.
INSTANTIATE_TEST_SUITE_P(Table, QualityFromMemory,
                         ::testing::Values(MemoryCase{1024, 0}, MemoryCase{4096, 0}, MemoryCase{4097, 2},
                                           MemoryCase{6144, 2}, MemoryCase{6145, 3}, MemoryCase{16384, 3}),
                         [](const auto& i) { return CaseName(i.param.megabytes, "MB"); });

TEST_F(Settings, AHandPickedQualityLastsUntilTheNextMenuStart) {
  // This much memory selects level 0, so the high quality picked last can be told from the one
  // chosen when the menu opens again.
  h.engine.device().systemMemoryMB = 3072;
  Open();
  Press("SettingsPanel/HighQuality");
  EXPECT_EQ(h.engine.device().qualityLevel, 3);
  Press("SettingsPanel/MedQuality");
  EXPECT_EQ(h.engine.device().qualityLevel, 2);
  Press("SettingsPanel/LowQuality");
  EXPECT_EQ(h.engine.device().qualityLevel, 0);
  Press("SettingsPanel/HighQuality");
  OpenMenu();  // back from a level
  EXPECT_EQ(h.engine.device().qualityLevel, 0);
}

TEST_F(Settings, PictureOperationsColourAllSixImagesAndLeaveTheQuality) {
  Open();
  // The operations are called through member pointers and not through buttons, so only their own
  // effect is seen: black, grey or white on the six images.
  const std::pair<void (MainUIManager::*)(), Color> cases[] = {{&MainUIManager::QualityLow, {0, 0, 0, 1}},
                                                              {&MainUIManager::QualityMed, {0.5f, 0.5f, 0.5f, 1}},
                                                              {&MainUIManager::QualityHigh, {1, 1, 1, 1}}};
  for (auto [op, colour] : cases) {
    // None of the quality buttons sets 4, so a change made by one of these operations would show.
    h.engine.device().qualityLevel = 4;
    (menu().*op)();
    EXPECT_EQ(h.engine.device().qualityLevel, 4);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Need("BGQuality[" + std::to_string(i) + "]")->GetComponent<Image>()->color, colour) << i;
  }
}

TEST_F(Settings, SlidersSetMusicAndListenerFromTheNextFrame) {
  Open();
  h.Frames(1);
  EXPECT_FLOAT_EQ(Music().volume, 1);
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.4f);
  // Moving a slider changes the menu's recorded level at once, while the music source and the
  // listener take it over in the next frame. The frame between the two groups of checks is
  // therefore needed.
  SliderAt("OnlyMusicSlider").SetValue(0.25f);
  SliderAt("AllSoundsSlider").SetValue(0.8f);
  EXPECT_FLOAT_EQ(menu().MusicVolumeLevel(), 0.25f);
  EXPECT_FLOAT_EQ(menu().SfxVolumeLevel(), 0.8f);
  h.Frames(1);
  EXPECT_FLOAT_EQ(Music().volume, 0.25f);
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.8f);
  // The settings panel's controller keeps a copy of the music level, which has to follow the
  // slider too.
  EXPECT_FLOAT_EQ(Need("SettingsPanel")->GetComponent<SettingController>()->onlyMusic, 0.25f);
}

TEST_F(Settings, ReenteringTheMenuResetsTheSoundLevels) {
  Open();
  SliderAt("OnlyMusicSlider").SetValue(0.1f);
  SliderAt("AllSoundsSlider").SetValue(0.9f);
  h.Frames(1);
  OpenMenu();
  h.Frames(1);
  EXPECT_FLOAT_EQ(Music().volume, 1);
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.4f);
}

TEST_F(Settings, FixedSoundLevelsHoldForTheVisit) {
  Open();
  const std::pair<const char*, float> cases[] = {{"SoundLow", 0}, {"SoundMed", 0.5f}, {"SoundHigh", 1}};
  for (auto [button, level] : cases) {
    Press("SettingsPanel/" + std::string(button));
    // Two frames pass, so a level that the frame update overwrote after the press would be
    // noticed.
    h.Frames(2);
    EXPECT_FLOAT_EQ(Music().volume, level) << button;
    EXPECT_FLOAT_EQ(menu().AudioVolumeLevel(), level) << button;
  }
  // This call changes the recorded level alone. The music keeps the 1 that SoundHigh, the last
  // case above, has set.
  menu().updateAudioListner(0.3f);
  h.Frames(1);
  EXPECT_FLOAT_EQ(menu().AudioVolumeLevel(), 0.3f);
  EXPECT_FLOAT_EQ(Music().volume, 1) << "only recorded";
}

// The saved words differ from the button names, and the store must hold them exactly as listed
// here.
TEST_F(Settings, ControlSchemeButtonsSaveTheirWord) {
  Open();
  const std::pair<const char*, const char*> cases[] = {
      {"ButtonsControls", "Button"}, {"TiltControls", "Tilt"}, {"SteeringControls", "Steering"}};
  for (auto [button, word] : cases) {
    Press("SettingsPanel/" + std::string(button));
    EXPECT_EQ(h.store.GetString(keys::kControls), word);
  }
}

TEST_F(Settings, SettingMethodMapsExactWordsToControlModes) {
  Open();
  auto& ctl = *Need("SettingsPanel")->GetComponent<SettingController>();
  // Only the exact lower-case words count. A capital, a leading space or an empty word leaves the
  // mode as it was.
  const std::pair<const char*, MobileControlMode> cases[] = {{"tilt", MobileControlMode::Tilt},
                                                             {"touch", MobileControlMode::Buttons},
                                                             {"steer", MobileControlMode::SteeringWheel},
                                                             {"Tilt", MobileControlMode::Joystick},
                                                             {" tilt", MobileControlMode::Joystick},
                                                             {"", MobileControlMode::Joystick}};
  for (auto [word, mode] : cases) {
    // Joystick is the one mode here that no word selects, so it shows whether a word was ignored.
    // It is set again for each case because the mode is static.
    VehicleSettings::mode = MobileControlMode::Joystick;
    ctl.settingMethod(word);
    EXPECT_EQ(VehicleSettings::mode, mode) << "'" << word << "'";
  }
  VehicleSettings::mode = MobileControlMode::Joystick;
  // This button lies under ControlModes and changes the mode. The one directly under
  // SettingsPanel, used in the next test, has the same name and a different effect.
  Press("SettingsPanel/ControlModes/tilt");
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::Tilt);
  EXPECT_EQ(Panels(), "0000100") << "the control-mode buttons keep the settings open";
}

// Here tilt is a menu word: it leads back to the main panel, and the steering wheel set before the
// press must survive.
TEST_F(Settings, TiltWordClosesTheSettingsAndKeepsTheControlMode) {
  Open();
  VehicleSettings::mode = MobileControlMode::SteeringWheel;
  Press("SettingsPanel/tilt");
  EXPECT_EQ(Panels(), "0100000");
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::SteeringWheel);
}

// Which banner slots are on screen: "01" is the top-right one alone.
std::string BannersShown(Harness& h) {
  auto* manager = h.engine.FindComponent<AdmobManager>();
  // Having no manager is reported in words, so it cannot be confused with "00", where the slots
  // exist but show nothing.
  if (!manager) return "no ads";
  std::string out;
  // A slot counts only if its view exists, is visible and has loaded, so a banner that is still
  // loading reads as 0. The first slot is the adaptive banner at the bottom.
  for (const auto& view : manager->_bannerViews) out += view && view->visible() && view->loaded() ? '1' : '0';
  return out;
}

TEST_F(Settings, BannerButtonsMoveTheBanner) {
  // The ads are set up before the menu opens, so that the banner buttons find a manager to act on.
  WithAds();
  Open();
  h.Seconds(3);  // consent and the first loads
  Press("SettingsPanel/AdoptiveToTopRight");
  // The banner in the other slot needs time to load before it counts as shown.
  h.Seconds(2);
  EXPECT_EQ(BannersShown(h), "01") << "top right only";
  Press("SettingsPanel/TopRightToAdoptive");
  h.Seconds(2);
  EXPECT_EQ(BannersShown(h), "10") << "the adaptive one at the bottom only";
}

TEST_F(Settings, BannerButtonsWorkWithoutAnAdFacade) {
  Open();
  // The panels are noted before the presses, so the check is that nothing changed, whichever
  // panels were open.
  const std::string panels = Panels();
  Press("SettingsPanel/AdoptiveToTopRight");
  Press("SettingsPanel/TopRightToAdoptive");
  h.Frames(2);
  // The buttons must do nothing when there is no manager, and must not create one on demand.
  EXPECT_EQ(BannersShown(h), "no ads") << "nothing made an ad object";
  EXPECT_EQ(Panels(), panels) << "the settings stay open";
  EXPECT_TRUE(Shown("SettingsPanel/AdoptiveToTopRight"));
}

}  // namespace
}  // namespace bg::test
