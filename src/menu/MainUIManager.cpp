/*
 * Runs the main menu: it swaps panels, lets the player browse and buy buses, and takes level,
 * quality, sound and control choices. Commands arrive either as words through MenuSelection or as
 * direct method calls, and most of them just show and hide children of this object. The coins, bus
 * ownership and control choice live in the engine's save store, while carNumber, levelNo and mode
 * hold the current selection. OnUpdate pushes volumes, coin labels and the garage camera out again
 * every frame, so other methods only change the value behind them. Timed messages run as
 * sequences.
 */
#include "menu/MainUIManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string_view>

#include "ads/AdsController.h"
#include "platform/vehicle/vehicle.h"
#include "state/game_state.h"
#include "state/level_rules.h"

namespace bg {

namespace {

// One bus for sale. The table starts at bus 2, so the entry for carNumber is kBuses[carNumber -
// 2], and callers must rule out bus 1 first. A bus counts as owned only when its key holds exactly
// 1.
struct BusEntry {
  const char* key;    // ownership key ("car1" is bus 2)
  int32_t price;      // coins
  const char* label;  // label while not owned
};
// Buses 2..4; bus 1 is always owned.
constexpr std::array<BusEntry, 3> kBuses{{
    {keys::kCar1, 5000, "5000$"},
    {keys::kCar2, 10000, "10000$"},
    {keys::kCar3, 15000, "15000$"},
}};
constexpr const char* kOwnedLabel = N_("$ Purchased");
constexpr const char* kFreeLabel = N_("Free $");
// The remaining distance shrinks by 6% a frame: 10 units become 9.4, then 8.836. A higher frame
// rate therefore glides faster in real time.
constexpr float kCameraGlide = 0.06f;  // share of the way to the pose per frame (not time-scaled)

// Trims white space at both ends and lowercases, so " Play " matches "play"; inner spaces stay.
// The unsigned char casts matter because the cctype functions are undefined for negative char
// values.
std::string Normalise(std::string_view s) {
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && isSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && isSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "level1" .. "level10" -> 1..kLevelCount, else 0. Exact words only ("level01" and "level11" are not words).
int LevelWord(const std::string& w) {
  // Comparing whole words rather than parsing digits is what keeps out "level01" and "level11".
  // The 0 for no match lets MenuSelection use the result directly as a condition.
  for (int n = 1; n <= kLevelCount; ++n)
    if (w == "level" + std::to_string(n)) return n;
  return 0;
}

// May be null, so each caller tests it before use.
AdsController* Ads() { return AdsController::Instance; }

}  // namespace

// Shows or hides the panel at child index i; an index without a child is ignored.
void MainUIManager::ShowChild(size_t i, bool on) {
  if (auto* c = gameObject().GetChild(i)) c->SetActive(on);
}

// --- start-up and frame -----------------------------------------------------------------------------

void MainUIManager::OnStart() {
  if (auto* ads = Ads()) {
    ads->ShowBanner(0);
    ads->HideBanner(1);
  }
  AutoDetectGraphicSetting();
  Engine& e = engine();
  e.device().targetFrameRate = 0;
  Instance = this;
  e.device().cursorVisible = true;
  e.device().cursorLocked = false;
  e.time().timeScale = 1;
  // Must come before SelectCar, which reads carNumber to set the labels, buttons and models.
  carNumber = 1;
  SelectCar();
}

void MainUIManager::OnUpdate() {
  Engine& e = engine();
  if (auto* m = Music.get()) m->volume = musicVolume;
  e.listener().volume = SfxVolume;
  // Fills at most two labels. Reading the store each frame means a purchase or reward appears
  // without either having to refresh the text.
  for (size_t i = 0; i < 2 && i < totalCoins.size(); ++i)
    if (auto* t = totalCoins[i].get()) t->text = std::to_string(e.store().GetInt(keys::kCoin)) + "$";
  // Garage camera: glide towards the shown bus's pose, snap to its rotation.
  if (carNumber >= 1 && static_cast<size_t>(carNumber) <= Poses.size()) {
    // Poses counts from 0 and carNumber from 1, so bus 3 uses Poses[2]. The camera stays put if
    // either object is gone.
    auto* cam = myCam.get();
    auto* pose = Poses[static_cast<size_t>(carNumber - 1)].get();
    if (cam && pose) {
      Vec3 p = cam->position();
      cam->SetPosition(p + (pose->position() - p) * kCameraGlide);
      cam->SetRotation(pose->rotation());
    }
  }
}

// --- commands ---------------------------------------------------------------------------------------

void MainUIManager::MenuSelection(const std::string& str) {
  const std::string w = Normalise(str);
  if (w == "play") {
    ShowChild(kMain, false);
    ShowChild(kMode, true);
  } else if (w == "setting") {
    ShowChild(kSettings, true);
    ShowChild(kMain, false);
  } else if (w == "cont" || w == "tilt") {
    ShowChild(kSettings, false);
    ShowChild(kMain, true);
  } else if (w == "agree") {
    ShowChild(kMain, true);
    ShowChild(kSettings, false);
  } else if (w == "missions") {
    ShowChild(kSettings, true);
  } else if (w == "touch" || w == "steer") {
    ShowChild(kMode, false);
    ShowChild(kMain, true);
    VehicleSettings::mode = w == "touch" ? MobileControlMode::Buttons : MobileControlMode::SteeringWheel;
  } else if (w == "backfrommode") {
    ShowChild(kMode, true);
    ShowChild(kGarage, false);
  } else if (w == "backfromcarselection") {
    ShowChild(kGarage, false);
    ShowChild(kMode, true);
  } else if (w == "backfromlevel") {
    ShowChild(kGarage, true);
    ShowChild(kLevels, false);
  } else if (w == "exit") {
    // The quit confirmation opens only from the main panel.
    auto* main = gameObject().GetChild(kMain);
    // Tests the whole hierarchy, so "exit" does nothing while another panel has replaced the main
    // one.
    if (main && main->activeInHierarchy()) {
      ShowChild(kQuit, true);
      ShowChild(kMain, false);
    }
  } else if (w == "no") {
    ShowChild(kQuit, false);
    ShowChild(kMain, true);
  } else if (w == "yes") {
    engine().Quit();
  } else if (int n = LevelWord(w)) {
    // LevelWord gives 0 for anything but an exact level word, so levelNo only ever receives
    // 1..kLevelCount here.
    levelNo = n;
    if (n == 5) StartSequence("load_Loading", load_Loading());
  } else if (w == "rateus" || w == "more" || w == "policy") {
    const std::string& url = w == "rateus" ? storePageUrl : w == "more" ? developerPageUrl : privacyPolicyUrl;
    // The address goes to the engine's opener (no shell); an unset address opens nothing.
    if (!url.empty()) engine().OpenURL(url);
  }
}

// The loading panel appears only after the first wait resumes, not in the same step that hides the
// levels.
Sequence MainUIManager::load_Loading() {
  ShowChild(kLevels, false);
  co_await WaitSeconds{0};
  ShowChild(kLoading, true);
  co_await WaitSeconds{1};
}

Sequence MainUIManager::successLoad() {
  SetShown(successMsg, true);
  co_await WaitSeconds{2};
  SetShown(successMsg, false);
}

Sequence MainUIManager::NotEnoughLoad() {
  SetShown(notEnoughMsg, true);
  co_await WaitSeconds{2};
  SetShown(notEnoughMsg, false);
}

// --- garage -----------------------------------------------------------------------------------------

void MainUIManager::SelectCar() {
  // Guards the table and model lookups below; an out-of-range number leaves the garage display as
  // it was.
  if (carNumber < 1 || carNumber > 4) return;
  if (carNumber == 1) {
    SetShown(StartBtn, true);
    SetShown(purchase1, false);
    if (auto* t = CoinsCars.get()) t->text = kFreeLabel;
  } else {
    const BusEntry& bus = kBuses[static_cast<size_t>(carNumber - 2)];
    bool owned = engine().store().GetInt(bus.key) == 1;
    if (auto* t = CoinsCars.get()) t->text = owned ? kOwnedLabel : bus.label;
    // The buy and start buttons are always opposites, so a bus that isn't owned can't be started
    // from here.
    SetShown(purchase1, !owned);
    SetShown(StartBtn, owned);
  }
  // Pointers to the four separate fields let one loop show the chosen model and hide the rest.
  const std::array<const Weak<GameObject>*, 4> models{&car1, &car2, &car3, &car4};
  for (int i = 0; i < 4; ++i) SetShown(*models[static_cast<size_t>(i)], i == carNumber - 1);
  for (size_t i = 0; i < Specification.size() && i < 4; ++i)
    SetShown(Specification[i], static_cast<int>(i) == carNumber - 1);
}

// Stepping from bus 3 shows the left arrow, moves to 4 and hides the right arrow. At 4 the number
// stays, so there is no wrap-around to bus 1.
void MainUIManager::CarNumberIncrease() {
  if (carNumber >= 1 && carNumber <= 3) {
    SetShown(left, true);
    ++carNumber;
  }
  if (carNumber == 4) SetShown(right, false);
  SelectCar();
}

void MainUIManager::CarNumberDecrease() {
  if (carNumber >= 2 && carNumber <= 4) {
    SetShown(right, true);
    --carNumber;
  }
  if (carNumber == 1) SetShown(left, false);
  SelectCar();
}

void MainUIManager::BuyMethod() {
  // Bus 1 has no table entry, and the index below would wrap for it.
  if (carNumber < 2 || carNumber > 4) return;
  const BusEntry& bus = kBuses[static_cast<size_t>(carNumber - 2)];
  SaveStore& store = engine().store();
  int32_t coins = store.GetInt(keys::kCoin);
  // The exact price is enough: 5000 coins buy bus 2 and leave 0, and the balance can't go
  // negative.
  if (coins >= bus.price) {
    if (auto* t = CoinsCars.get()) t->text = kOwnedLabel;
    {
      // One change: a crash must never keep the coins spent without the bus.
      SaveStore::Group purchase(store);
      store.SetInt(keys::kCoin, coins - bus.price);
      SetShown(purchase1, false);
      SetShown(StartBtn, true);
      store.SetInt(bus.key, 1);
    }
    StartSequence("successLoad", successLoad());
  } else {
    StartSequence("NotEnoughLoad", NotEnoughLoad());
  }
}

void MainUIManager::TruckSelect() {
  ShowChild(kGarage, false);
  ShowChild(kLevels, true);
}

// --- mode and level ---------------------------------------------------------------------------------

void MainUIManager::SelectMode() {
  ShowChild(kMode, true);
  ShowChild(kMain, false);
}

void MainUIManager::BackFromMode() {
  ShowChild(kMode, false);
  ShowChild(kMain, true);
}

void MainUIManager::ModeOne() {
  // LevelLock records a completed level only while mode is 1.
  mode = 1;
  ShowChild(kGarage, true);
  ShowChild(kMode, false);
  if (!LevelsPanel.empty()) SetShown(LevelsPanel[0], true);
  if (auto* ads = Ads()) ads->ShowInterstitialAd_Loading_Admob();
}

void MainUIManager::LevelNext() { StartSequence("load_Loading", load_Loading()); }

// --- settings ---------------------------------------------------------------------------------------

void MainUIManager::SetVolume(float vol) { musicVolume = vol; }
void MainUIManager::SetSfx(float vol) { SfxVolume = vol; }

// Both limits are inclusive: 4096 MB gives low, 6144 MB medium, and 8192 MB high.
void MainUIManager::AutoDetectGraphicSetting() {
  int mb = engine().device().systemMemoryMB;
  if (mb <= 4096)
    LowQuality();
  else if (mb <= 6144)
    MedQuality();
  else
    HighQuality();
}

// Device::qualityLevel takes effect at once; there is no deferred (cheap) path to choose instead.
void MainUIManager::LowQuality() { engine().device().qualityLevel = 0; }
void MainUIManager::MedQuality() { engine().device().qualityLevel = 2; }
void MainUIManager::HighQuality() { engine().device().qualityLevel = 3; }

// Only tints the pictures in BGQuality, skipping objects that are gone or carry no Image; the
// device's quality level is untouched.
void MainUIManager::ColourQualityImages(Color c) {
  for (auto& o : BGQuality)
    if (auto* obj = o.get())
      if (auto* img = obj->GetComponent<Image>()) img->color = c;
}
void MainUIManager::QualityLow() { ColourQualityImages({0, 0, 0, 1}); }
void MainUIManager::QualityMed() { ColourQualityImages({0.5f, 0.5f, 0.5f, 1}); }
void MainUIManager::QualityHigh() { ColourQualityImages({1, 1, 1, 1}); }

// The three control choices are only saved as text here; VehicleSettings::mode is set separately,
// by the "touch" and "steer" words.
void MainUIManager::ButtonsControls() { engine().store().SetString(keys::kControls, "Button"); }
void MainUIManager::TiltControls() { engine().store().SetString(keys::kControls, "Tilt"); }
void MainUIManager::SteeringControls() { engine().store().SetString(keys::kControls, "Steering"); }

void MainUIManager::AdoptiveToTopRight() {
  if (auto* ads = Ads()) {
    ads->HideBanner(0);
    ads->ShowBanner(1);
  }
}

void MainUIManager::TopRightToAdoptive() {
  if (auto* ads = Ads()) {
    ads->ShowBanner(0);
    ads->HideBanner(1);
  }
}

void MainUIManager::ApplyFixedSound(float level) {
  // musicVolume as well, or the frame step would put the music straight back.
  musicVolume = level;
  // Applies the level to the source at once instead of at the next OnUpdate.
  if (auto* m = Music.get()) m->volume = level;
  AudioVolume = level;
}
void MainUIManager::SoundLow() { ApplyFixedSound(0); }
void MainUIManager::SoundMed() { ApplyFixedSound(0.5f); }
void MainUIManager::SoundHigh() { ApplyFixedSound(1); }
void MainUIManager::updateAudioListner(float volume) { AudioVolume = volume; }

// --- rewarded-coin offer ----------------------------------------------------------------------------

void MainUIManager::RewardedADButton() {
  auto* ads = Ads();
  if (!ads) return;
  // The facade outlives this scene: its handlers must do nothing once the menu is gone.
  Weak<MainUIManager> self(this);
  // The first handler pays the reward, the second reports failure. Both capture the weak reference
  // rather than this, and get() yields null once the menu is destroyed.
  ads->ShowRewardedAd_Loading_Admob(
      [self] {
        if (auto* m = self.get()) m->RewardedADComplete();
      },
      [self] {
        if (auto* m = self.get()) m->RewardedADFail();
      });
}

void MainUIManager::RewardedADComplete() {
  SetShown(RewardComplete, true);
  engine().store().AddInt(keys::kCoin, ScoreReward);
  StartSequence("waitreward", waitreward());
}

void MainUIManager::RewardedADFail() {
  SetShown(NoInternetPanel, true);
  StartSequence("waitreward", waitreward());
}

// Serves both outcomes: it hides both panels after four seconds, whichever of them was shown.
Sequence MainUIManager::waitreward() {
  co_await WaitSeconds{4};
  SetShown(NoInternetPanel, false);
  SetShown(RewardComplete, false);
}

}  // namespace bg
