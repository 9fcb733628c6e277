#pragma once
// The menu controller, on the menu's root UI object. Its children are the menu's panels, shown and
// hidden by index (kLoading ... kMode); buttons call its operations, MenuSelection with a command word.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"
#include "platform/ui.h"

namespace bg {

class MainUIManager : public Component {
 public:
  // Menu children by index; the scene places the panels under the root in this order.
  enum Panel : size_t { kLoading = 0, kMain = 1, kLevels = 2, kQuit = 3, kSettings = 4, kGarage = 5, kMode = 6 };

  // Handed from the menu to the gameplay scene; never saved.
  static inline int levelNo = 0;      // the level to play, 1..10
  static inline int mode = 0;         // 1 = mission mode
  static inline int carNumber = 0;    // bus shown in the garage, 1..4
  static inline int ScoreReward = 200;  // reward of the rewarded-video offer
  static inline MainUIManager* Instance = nullptr;  // the running menu, set when it starts

  // Garage.
  Weak<GameObject> left, right;           // arrows: previous / next bus
  Weak<GameObject> StartBtn;              // shown only while the shown bus is owned
  Weak<GameObject> purchase1;             // buy control
  Weak<GameObject> notEnoughMsg, successMsg;
  Weak<Text> CoinsCars;                   // price or ownership label of the shown bus
  Weak<GameObject> car1, car2, car3, car4;  // the four bus models on show
  std::vector<Weak<GameObject>> Specification;  // entry i for bus i+1
  Weak<GameObject> myCam;                 // garage camera, glides to Poses[carNumber-1]
  std::vector<Weak<GameObject>> Poses;    // entry i for bus i+1
  // Balance labels (entries 0 and 1 are refreshed every frame).
  std::vector<Weak<Text>> totalCoins;
  // Levels.
  std::vector<Weak<GameObject>> LevelsPanel;  // entry 0: level buttons of mode 1
  // Settings.
  Weak<AudioSource> Music;
  std::vector<Weak<GameObject>> BGQuality;  // six quality-button pictures (each with an Image)
  // Profile (read by NameTransfer through Instance).
  Weak<GameObject> TouchTheScreen, Profile_Panel, GameSFX;
  // Rewarded-coin offer.
  Weak<GameObject> RewardComplete, NoInternetPanel;
  // Addresses opened by "rateus", "more" and "policy" (from data/links.json); empty = not opened.
  std::string storePageUrl, developerPageUrl, privacyPolicyUrl;

  // Command words of the menu's buttons, trimmed and lower-cased; unknown words do nothing.
  void MenuSelection(const std::string& str);

  // Timed sequences.
  Sequence load_Loading();   // hide level panel, next frame show the loading panel
  Sequence successLoad();    // success message for 2 s
  Sequence NotEnoughLoad();  // not-enough message for 2 s
  Sequence waitreward();     // closes both reward panels after 4 s

  // Garage.
  void SelectCar();
  void CarNumberIncrease();
  void CarNumberDecrease();
  void BuyMethod();
  void TruckSelect();

  // Mode and level selection.
  void SelectMode();
  void BackFromMode();
  void ModeOne();
  void LevelNext();

  // Settings.
  void SetVolume(float vol);
  void SetSfx(float vol);
  void AutoDetectGraphicSetting();
  void LowQuality();
  void MedQuality();
  void HighQuality();
  void QualityLow();
  void QualityMed();
  void QualityHigh();
  void ButtonsControls();
  void TiltControls();
  void SteeringControls();
  void AdoptiveToTopRight();
  void TopRightToAdoptive();
  // Fixed music levels 0, 0.5 and 1; they set musicVolume so the level holds for the menu visit.
  void SoundLow();
  void SoundMed();
  void SoundHigh();
  void updateAudioListner(float volume);  // records the level in AudioVolume only

  // Rewarded-coin offer.
  void RewardedADButton();
  void RewardedADComplete();
  void RewardedADFail();

  // Read-only views of the private levels (console, tests).
  float MusicVolumeLevel() const { return musicVolume; }
  float SfxVolumeLevel() const { return SfxVolume; }
  float AudioVolumeLevel() const { return AudioVolume; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

 private:
  void ShowChild(size_t i, bool on);
  void ApplyFixedSound(float level);
  void ColourQualityImages(Color c);

  float musicVolume = 1;   // applied to Music every frame
  float AudioVolume = 1;   // recorded only
  float SfxVolume = 0.4f;  // overall listener level, applied every frame
};

}  // namespace bg
