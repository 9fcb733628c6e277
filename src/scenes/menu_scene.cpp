// The "MainMenu" scene: the menu's UI root with its seven panels in index order, the garage world
// with its four bus models and camera poses, the menu music and sound holder, and the decorations.
#include <functional>
#include <string>

#include "menu/BusSelection.h"
#include "menu/CameraRotateAround.h"
#include "scenes/builder_kit.h"
#include "scenes/bus_model.h"
#include "menu/ChangeInput.h"
#include "menu/ImageMovement.h"
#include "menu/LevelLockImages.h"
#include "menu/StarsShown.h"
#include "menu/MainUIManager.h"
#include "menu/MenuLinks.h"
#include "menu/MovingArrows.h"
#include "menu/NameTransfer.h"
#include "menu/ObjectRotation.h"
#include "menu/ProfileMarks.h"
#include "menu/ReadingChoices.h"
#include "menu/Rotate.h"
#include "menu/RotateCheckpoint.h"
#include "menu/SettingController.h"
#include "menu/ShowGarage.h"
#include "menu/UpDownAnim.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "scenes/builders.h"
#include "state/LoadingScreen.h"
#include "state/level_rules.h"

namespace bg {

namespace {

using kit::Phone;

constexpr Color kPanel{0.08f, 0.1f, 0.16f, 0.92f};
// A menu screen hides the one under it ("missions" shows the settings over the main panel).
constexpr Color kScreen{0.08f, 0.1f, 0.16f, 1};
constexpr Color kPlate{0.05f, 0.06f, 0.1f, 0.85f};  // behind labels that sit over the garage world
constexpr float kBannerBottom = 90;  // the adaptive top banner of the menu is 90 high
constexpr float kFloorWidth = 110;
constexpr float kPadDiameter = 13;  // room for the 11 m bus turned any way
constexpr Color kButton{0.95f, 0.7f, 0.15f, 1};
constexpr Color kLocked{0.2f, 0.2f, 0.2f, 0.85f};

// Builds one scene; every handler reaches the menu controller weakly, as buttons may outlive it
// within the frame the scene is torn down.
class MenuBuilder {
 public:
  explicit MenuBuilder(Scene& s) : s_(s) {}

  void Build() {
    ui_ = s_.CreateObject("MenuUI");
    ui_->AddComponent<Canvas>();
    // Created first, so it starts before NameTransfer, which reads MainUIManager::Instance.
    menu_ = ui_->AddComponent<MainUIManager>();
    MenuLinks links = LoadMenuLinks(DefaultMenuLinksPath(), s_.engine().log());
    menu_->storePageUrl = links.storePage;
    menu_->developerPageUrl = links.developerPage;
    menu_->privacyPolicyUrl = links.privacyPolicy;
    m_ = menu_;

    // The panels, in the index order MainUIManager relies on.
    GameObject* loading = Panel("LoadingPanel", false);
    GameObject* main = Panel("MainPanel", true);
    GameObject* levels = Panel("LevelPanel", false);
    GameObject* quit = Panel("QuitPanel", false);
    GameObject* settings = Panel("SettingsPanel", false);
    GameObject* garage = Panel("GaragePanel", false);
    garage->GetComponent<Image>()->color = {0, 0, 0, 0};  // the bus models show through
    GameObject* mode = Panel("ModePanel", false);

    BuildLoading(loading);
    BuildMain(main);
    BuildLevels(levels);
    BuildQuit(quit);
    BuildSettings(settings);
    BuildGarage(garage);
    BuildMode(mode);
    BuildWorld();
    BuildAudio();
  }

 private:
  using Op = void (MainUIManager::*)();

  std::function<void()> Call(Op op) {
    return [m = m_, op] {
      if (auto* p = m.get()) (p->*op)();
    };
  }
  std::function<void()> Word(std::string w) {
    return [m = m_, w = std::move(w)] {
      if (auto* p = m.get()) p->MenuSelection(w);
    };
  }

  GameObject* Panel(const std::string& name, bool active) {
    GameObject* o = s_.CreateObject(name, ui_);
    auto* img = o->AddComponent<Image>();
    img->rect = {0, 0, kCanvasWidth, kCanvasHeight};
    img->uprightRect = {0, 0, UiLayout::kUprightWidth, UiLayout::kUprightHeight};
    img->color = kScreen;
    o->SetActive(active);
    return o;
  }
  GameObject* Box(GameObject* parent, const std::string& name, Rect r, Color c, bool active = true) {
    GameObject* o = s_.CreateObject(name, parent);
    auto* img = o->AddComponent<Image>();
    img->rect = r;
    img->color = c;
    o->SetActive(active);
    return o;
  }
  Text* Label(GameObject* parent, const std::string& name, Rect r, std::string text, float size = 28) {
    GameObject* o = s_.CreateObject(name, parent);
    auto* t = o->AddComponent<Text>();
    t->rect = r;
    t->text = std::move(text);
    t->fontSize = size;
    return t;
  }
  Button* Btn(GameObject* parent, const std::string& name, std::string label, Rect r,
              std::vector<std::function<void()>> handlers) {
    GameObject* o = s_.CreateObject(name, parent);
    auto* b = o->AddComponent<Button>();
    b->rect = r;
    b->color = kButton;
    b->label = std::move(label);
    for (auto& h : handlers) b->onClick.Connect(*b, std::move(h));  // they capture weak handles only
    return b;
  }
  Button* WordBtn(GameObject* parent, const std::string& word, std::string label, Rect r) {
    return Btn(parent, word, std::move(label), r, {Word(word)});
  }
  Button* OpBtn(GameObject* parent, const std::string& name, std::string label, Rect r, Op op) {
    return Btn(parent, name, std::move(label), r, {Call(op)});
  }

  // --- panels ---

  void BuildLoading(GameObject* p) {
    Phone(Label(p, "Title", {440, 250, 400, 60}, N_("Loading..."), 40), {}, {160, 500, 400, 60});
    GameObject* back = Phone(Box(p, "LoadingBarBack", {340, 420, 600, 30}, {0.2f, 0.2f, 0.2f, 1}), {}, {60, 620, 600, 30});
    GameObject* bar = Phone(Box(back, "loadingBar", {340, 420, 600, 30}, {0.2f, 0.8f, 0.3f, 1}), {}, {60, 620, 600, 30});
    bar->GetComponent<Image>()->fillAmount = 0;
    Text* pct = Phone(Label(p, "percentLoaded", {540, 460, 200, 40}, "0%"), {}, {260, 660, 200, 40});
    // Loads "GamePlay" when the panel is first shown.
    auto* ls = p->AddComponent<LoadingScreen>();
    ls->loadingBar = bar->GetComponent<Image>();
    ls->percentLoaded = pct;
  }

  void BuildMain(GameObject* p) {
    Phone(Label(p, "Title", {340, 100, 600, 80}, N_("Bus Missions"), 56), {20, 96, 620, 80}, {40, 100, 640, 90});
    GameObject* plate = CoinBalance(p, 0, {660, 98, 340, 88}, {40, 200, 400, 88});
    // The stars of every level's best, under the balance.
    Text* total = Phone(Label(p, "TotalStars", {660, 192, 340, 44}, "Stars 0 / 30", 28), {20, 176, 620, 40}, {40, 300, 400, 60});
    p->AddComponent<StarsShown>()->Total = total;

    // The column ends above the bottom band, so on a tall screen Exit stays with it rather than
    // dropping to the links at the bottom edge.
    // On a phone held sideways the column is the right half (the profile takes the left); upright,
    // the middle, the profile below it.
    Phone(WordBtn(p, "play", N_("Play"), {490, 250, 300, 80}), {660, 200, 600, 100}, {110, 420, 500, 110});
    Phone(OpBtn(p, "SelectMode", N_("Missions"), {490, 345, 300, 55}, &MainUIManager::SelectMode), {660, 312, 290, 88},
          {40, 550, 310, 96});
    Phone(WordBtn(p, "setting", N_("Settings"), {490, 415, 300, 55}), {970, 312, 290, 88}, {370, 550, 310, 96});
    Phone(WordBtn(p, "missions", N_("Options"), {490, 485, 300, 50}), {660, 412, 290, 88}, {40, 660, 310, 96});
    Phone(WordBtn(p, "exit", N_("Exit"), {490, 550, 300, 55}), {970, 412, 290, 88}, {370, 660, 310, 96});
    Phone(WordBtn(p, "rateus", N_("Rate us"), {40, 640, 180, 50}), {660, 616, 170, 88}, {20, 1160, 210, 96});
    Phone(WordBtn(p, "more", N_("More games"), {240, 640, 180, 50}), {842, 616, 200, 88}, {240, 1160, 210, 96});
    Phone(WordBtn(p, "policy", N_("Privacy policy"), {440, 640, 200, 50}), {1054, 616, 216, 88}, {460, 1160, 240, 96});
    // Beside the balance, on its plate, so the two stay together on any screen.
    Phone(OpBtn(plate, "RewardedADButton", N_("Free coins"), {1040, 160, 220, 56}, &MainUIManager::RewardedADButton),
          {1020, 98, 240, 88}, {460, 200, 220, 88});

    // Arrows that blink in turn towards the play button. They hide with the panel; what blinks them
    // sits outside it, since its sequence would end for good the first time the panel is hidden.
    GameObject* arrows = s_.CreateObject("PlayArrows", p);
    auto* blink = s_.CreateObject("PlayArrowsBlink")->AddComponent<MovingArrows>();
    auto arrow = [&](const char* name, float x) {
      // As wide as the arrow's letter, about the same centre.
      Text* t = Label(arrows, name, {x - 2, 265, 32, 50}, ">", 44);
      // On a phone they blink on the button's left end, clear of its word.
      Phone(t, {x - 396 + 678, 225, 32, 50}, {x - 396 + 128, 450, 32, 50});
      t->color = kButton;
      return &t->gameObject();
    };
    blink->one = arrow("one", 396);
    blink->two = arrow("two", 424);
    blink->three = arrow("three", 452);
    blink->speed = 0.3f;

    // Reward panels (hidden until a rewarded video ends).
    GameObject* done = Phone(Box(p, "RewardComplete", {390, 250, 500, 200}, kPanel, false), {}, {60, 450, 600, 200});
    // TRANSLATORS: the coins a watched video gave.
    Phone(Label(done, "Text", {390, 320, 500, 60}, ""), {}, {60, 520, 600, 60})
        ->Compose(Phrase::Of(N_("Reward received: %d coins"), MainUIManager::ScoreReward));
    menu_->RewardComplete = done;
    GameObject* none = Phone(Box(p, "NoInternetPanel", {390, 250, 500, 200}, kPanel, false), {}, {60, 450, 600, 200});
    Phone(Label(none, "Text", {390, 320, 500, 60}, N_("No video available right now")), {}, {60, 520, 600, 60});
    menu_->NoInternetPanel = none;

    BuildProfile(p);
  }

  // The coin balance: a coin and the figure on a dark plate, readable over anything behind it. The
  // plate carries both, so they move as one on a screen of another shape.
  // On a phone the plate is `phone` held sideways and `upright` upright.
  GameObject* CoinBalance(GameObject* p, int entry, Rect phone, Rect upright) {
    GameObject* plate = Phone(Box(p, "CoinPlate", {980, kBannerBottom + 8, 280, 50}, kPlate), phone, upright);
    GameObject* coin = Box(plate, "CoinIcon", {990, kBannerBottom + 13, 40, 40}, {1, 0.85f, 0.1f, 1});
    Phone(coin, {phone.x + 12, phone.y + 16, 56, 56}, {upright.x + 12, upright.y + 16, 56, 56});
    coin->GetComponent<Image>()->sprite = Sprite::Coin;
    if (entry == 0) coin->AddComponent<RotateCheckpoint>()->rotateY = true;
    Text* t = Label(plate, "totalCoins[" + std::to_string(entry) + "]", {1040, kBannerBottom + 13, 210, 40}, "0$");
    Phone(t, {phone.x + 80, phone.y + 14, phone.w - 90, 60}, {upright.x + 80, upright.y + 14, upright.w - 90, 60});
    t->phoneFontSize = 36;
    t->align = TextAlign::Left;
    menu_->totalCoins.push_back(t);
    return plate;
  }

  void BuildProfile(GameObject* main) {
    GameObject* touch = s_.CreateObject("TouchTheScreen", main);
    Phone(Label(touch, "Text", {440, 200, 400, 40}, N_("Touch the screen")), {20, 300, 620, 50}, {40, 350, 640, 50});
    menu_->TouchTheScreen = touch;
    Text* shown = Phone(Label(main, "TextDisplay", {40, 100, 400, 40}, ""), {20, 180, 620, 44}, {40, 300, 640, 44});
    shown->align = TextAlign::Left;
    shown->translated = false;  // the player's name

    // Left of the menu's column of buttons, so it never covers the way to Play.
    // On a phone: the left half held sideways, below the column upright.
    GameObject* panel = Phone(Box(main, "Profile_Panel", {20, 150, 380, 460}, kPanel, false), {20, 230, 600, 372},
                              {20, 770, 680, 376});
    menu_->Profile_Panel = panel;
    // After MainUIManager in creation order: it starts second and finds MainUIManager::Instance.
    auto* profile = main->AddComponent<NameTransfer>();
    profile->TextDisplay = &shown->gameObject();
    Phone(Label(panel, "Title", {20, 160, 380, 44}, N_("Your profile"), 32), {20, 236, 600, 44}, {20, 776, 680, 44});

    GameObject* entry = s_.CreateObject("InputField", panel);
    auto* field = entry->AddComponent<InputField>();
    field->rect = {40, 215, 250, 50};
    Phone(field, {40, 290, 320, 88}, {40, 826, 380, 88});
    field->placeholder = N_("Enter your name");
    field->characterLimit = 0;
    profile->InputField = entry;

    auto pcall = [w = Weak<NameTransfer>(profile)](void (NameTransfer::*op)()) {
      return [w, op] {
        if (auto* p = w.get()) (p->*op)();
      };
    };
    // The profile's Save and Back close it (the profile component itself only records).
    auto close = [w = Weak<GameObject>(panel)] {
      if (GameObject* p = w.get()) p->SetActive(false);
    };
    Button* ok = Phone(Btn(panel, "StorName", N_("OK"), {300, 215, 80, 50}, {pcall(&NameTransfer::StorName)}),
                       {372, 290, 100, 88}, {435, 826, 110, 88});
    Phone(Btn(panel, "ResetName", N_("Reset"), {300, 275, 80, 44}, {pcall(&NameTransfer::ResetName)}), {484, 290, 120, 88},
          {560, 826, 120, 88});
    Button* age = Phone(Btn(panel, "Age_", N_("[ ] Age"), {40, 335, 340, 46}, {pcall(&NameTransfer::Age_)}),
                        {40, 392, 150, 88}, {40, 926, 180, 88});
    Button* character = Phone(Btn(panel, "character_", N_("[ ] Character"), {40, 391, 340, 46}, {pcall(&NameTransfer::character_)}),
                              {198, 392, 216, 88}, {230, 926, 240, 88});
    Button* gender = Phone(Btn(panel, "Gender_", N_("[ ] Gender"), {40, 447, 340, 46}, {pcall(&NameTransfer::Gender_)}),
                           {422, 392, 182, 88}, {480, 926, 200, 88});
    Button* save = Phone(Btn(panel, "Save_Button", N_("Save"), {220, 530, 160, 56}, {pcall(&NameTransfer::Save), close}),
                         {330, 496, 274, 88}, {370, 1026, 310, 96});
    save->gameObject().SetActive(false);
    profile->Save_Button = &save->gameObject();
    Phone(Btn(panel, "BackFromPrfile", N_("Back"), {40, 530, 160, 56}, {pcall(&NameTransfer::BackFromPrfile), close}),
          {40, 496, 274, 88}, {40, 1026, 310, 96});
    auto* marks = panel->AddComponent<ProfileMarks>();
    marks->profile = profile;
    marks->nameButton = ok;
    marks->age = age;
    marks->character = character;
    marks->gender = gender;

    // Keyboard focus: the name entry first; Shift+Tab moves up the column.
    field->navDown = age;
    age->navUp = field;
    age->navDown = character;
    character->navUp = age;
    character->navDown = gender;
    gender->navUp = character;
    gender->navDown = save;
    save->navUp = gender;
    panel->AddComponent<ChangeInput>()->firstInput = field;
  }

  void BuildLevels(GameObject* p) {
    Phone(Label(p, "Title", {440, 100, 400, 60}, N_("Select level"), 40), {}, {160, 100, 400, 80});
    Phone(WordBtn(p, "backfromlevel", N_("Back"), {40, 640, 160, 50}), {20, 616, 200, 88}, {40, 1160, 200, 96});
    GameObject* set = s_.CreateObject("LevelsPanel[0]", p);
    set->SetActive(false);
    // An invisible frame round the grid carries the buttons as one piece, so on a screen of another
    // shape the gaps between them stay even (it lets taps through).
    set->AddComponent<Image>()->rect = {140, 180, 1020, 400};
    Phone(set->GetComponent<Image>(), {}, {40, 200, 640, 860});
    set->GetComponent<Image>()->color = {0, 0, 0, 0};
    menu_->LevelsPanel.push_back(set);

    auto* locks = p->AddComponent<LevelLockImages>();
    auto* shown = p->AddComponent<StarsShown>();
    for (int n = 1; n <= kLevelCount; ++n) {
      const std::string word = "level" + std::to_string(n);
      Rect r{140.0f + static_cast<float>((n - 1) % 5) * 210, 180.0f + static_cast<float>((n - 1) / 5) * 220, 180, 180};
      // Upright: three a row.
      const Rect up{40.0f + static_cast<float>((n - 1) % 3) * 220, 200.0f + static_cast<float>((n - 1) / 3) * 220, 200, 200};
      // Level 1 is open from the start; button i of LevelBtns is level i+2, opened by completing i+1.
      const std::string name = n == 1 ? word : "LevelBtns[" + std::to_string(n - 2) + "]";
      Button* b = Phone(Btn(set, name, std::to_string(n), r, {Word(word), Call(&MainUIManager::LevelNext)}), {}, up);
      if (n > 1) {
        b->interactable = false;
        locks->LevelBtns.push_back(&b->gameObject());
        GameObject* lock = Phone(Box(&b->gameObject(), "LockImage[" + std::to_string(n - 2) + "]", r, kLocked), {}, up);
        lock->GetComponent<Image>()->sprite = Sprite::Lock;
        locks->LockImage.push_back(lock);
      }
      GameObject* done = Box(&b->gameObject(), "TaskDone[" + std::to_string(n - 1) + "]", {r.x + 130, r.y + 10, 40, 40},
                             {0.2f, 0.9f, 0.3f, 1}, false);
      Phone(done, {}, {up.x + 150, up.y + 10, 40, 40});
      done->GetComponent<Image>()->sprite = Sprite::Tick;  // a finished level
      locks->TaskDone.push_back(done);
      // The level's best stars along the button's foot.
      for (int k = 0; k < 3; ++k) {
        const float kx = static_cast<float>(k - 1);
        GameObject* star = Box(&b->gameObject(), "BestStar[" + std::to_string((n - 1) * 3 + k) + "]",
                               {r.x + 90 - 18 + kx * 40, r.y + 132, 36, 36}, {1, 1, 1, 1});
        Phone(star, {}, {up.x + 100 - 20 + kx * 44, up.y + 148, 40, 40});
        star->GetComponent<Image>()->sprite = Sprite::StarOff;
        shown->Stars.push_back(star->GetComponent<Image>());
      }
    }
  }

  void BuildQuit(GameObject* p) {
    Phone(Label(p, "Text", {390, 250, 500, 60}, N_("Quit the game?"), 40), {}, {110, 500, 500, 60});
    Phone(WordBtn(p, "yes", N_("Yes"), {440, 380, 180, 60}), {400, 380, 220, 96}, {100, 620, 240, 100});
    Phone(WordBtn(p, "no", N_("No"), {660, 380, 180, 60}), {660, 380, 220, 96}, {380, 620, 240, 100});
  }

  void BuildSettings(GameObject* p) {
    // On a phone, rows of controls a thumb high: sideways the title keeps the left column, upright
    // three a row down the screen.
    Phone(Label(p, "Title", {440, kBannerBottom + 8, 400, 50}, N_("Settings"), 40), {20, 96, 260, 88}, {160, 100, 400, 80});
    auto* ctl = p->AddComponent<SettingController>();

    Phone(Label(p, "MusicLabel", {140, 160, 200, 40}, N_("Music")), {290, 96, 140, 88}, {40, 200, 150, 88});
    auto* music = s_.CreateObject("OnlyMusicSlider", p)->AddComponent<Slider>();
    music->rect = {360, 160, 400, 40};
    Phone(music, {450, 96, 260, 88}, {200, 200, 440, 88});  // room for the knob at either end
    music->SetValueWithoutNotify(1);  // the menu's musicVolume at start
    music->onValueChanged.Connect(*m_.get(), &MainUIManager::SetVolume);
    ctl->OnlyMusicSlider = music;
    Phone(Label(p, "SoundLabel", {140, 215, 200, 40}, N_("Sound")), {290, 194, 140, 88}, {40, 400, 150, 88});
    auto* all = s_.CreateObject("AllSoundsSlider", p)->AddComponent<Slider>();
    all->rect = {360, 215, 400, 40};
    Phone(all, {450, 194, 260, 88}, {200, 400, 440, 88});
    // The same level as SfxVolume at start, so the two every-frame writers of the listener agree.
    all->SetValueWithoutNotify(0.4f);
    all->onValueChanged.Connect(*m_.get(), &MainUIManager::SetSfx);
    ctl->AllSoundsSlider = all;
    Phone(OpBtn(p, "SoundLow", N_("Mute"), {800, 160, 110, 40}, &MainUIManager::SoundLow), {760, 96, 160, 88}, {40, 300, 200, 88});
    Phone(OpBtn(p, "SoundMed", N_("Half"), {920, 160, 110, 40}, &MainUIManager::SoundMed), {930, 96, 160, 88}, {260, 300, 200, 88});
    Phone(OpBtn(p, "SoundHigh", N_("Full"), {1040, 160, 110, 40}, &MainUIManager::SoundHigh), {1100, 96, 160, 88},
          {480, 300, 200, 88});

    // Quality: three buttons, each behind two pictures (frame and icon) of BGQuality.
    const struct {
      const char* name;
      const char* label;
      Op quality, picture;
    } q[] = {{"LowQuality", N_("Low"), &MainUIManager::LowQuality, &MainUIManager::QualityLow},
             {"MedQuality", N_("Medium"), &MainUIManager::MedQuality, &MainUIManager::QualityMed},
             {"HighQuality", N_("High"), &MainUIManager::HighQuality, &MainUIManager::QualityHigh}};
    for (int i = 0; i < 3; ++i) {
      const float fi = static_cast<float>(i);
      const Rect r{360.0f + fi * 200, 285, 180, 60}, sideways{760 + fi * 170, 194, 160, 88}, up{40 + fi * 220, 510, 200, 88};
      // The frame's two pictures: a rim round the button, then a face just inside it.
      auto around = [](const Rect& b, int k) {
        const float d = 4.0f - static_cast<float>(k) * 4;
        return Rect{b.x - d, b.y - d, b.w + 2 * d, b.h + 2 * d};
      };
      for (int k = 0; k < 2; ++k)
        menu_->BGQuality.push_back(Phone(Box(p, "BGQuality[" + std::to_string(i * 2 + k) + "]", around(r, k), {1, 1, 1, 1}),
                                         around(sideways, k), around(up, k)));
      Phone(Btn(p, q[i].name, q[i].label, r, {Call(q[i].quality), Call(q[i].picture)}), sideways, up);
    }

    // Control scheme saved for the levels.
    Phone(OpBtn(p, "ButtonsControls", N_("Buttons"), {360, 372, 180, 56}, &MainUIManager::ButtonsControls), {300, 292, 310, 88},
          {40, 620, 200, 88});
    Phone(OpBtn(p, "TiltControls", N_("Tilt"), {560, 372, 180, 56}, &MainUIManager::TiltControls), {625, 292, 310, 88},
          {260, 620, 200, 88});
    Phone(OpBtn(p, "SteeringControls", N_("Steering"), {760, 372, 180, 56}, &MainUIManager::SteeringControls), {950, 292, 310, 88},
          {480, 620, 200, 88});
    // The vehicle package's mode for this run.
    GameObject* modes = s_.CreateObject("ControlModes", p);
    const char* words[] = {N_("tilt"), N_("touch"), N_("steer")};
    for (int i = 0; i < 3; ++i) {
      const float fi = static_cast<float>(i);
      Phone(Btn(modes, words[i], words[i], {360.0f + fi * 200, 445, 180, 50},
                {[c = Weak<SettingController>(ctl), w = std::string(words[i])] {
                  if (auto* p = c.get()) p->settingMethod(w);
                }}),
            {300 + fi * 325, 390, 310, 88}, {40 + fi * 220, 720, 200, 88});
    }

    Phone(OpBtn(p, "AdoptiveToTopRight", N_("Banner top right"), {360, 512, 280, 50}, &MainUIManager::AdoptiveToTopRight),
          {300, 488, 470, 88}, {40, 830, 310, 88});
    Phone(OpBtn(p, "TopRightToAdoptive", N_("Banner bottom"), {660, 512, 280, 50}, &MainUIManager::TopRightToAdoptive),
          {790, 488, 470, 88}, {370, 830, 310, 88});

    // The language, each in its own name: a tap shows the next. Sideways on a phone it takes the left
    // column under the title.
    Phone(Label(p, "LanguageLabel", {140, 568, 200, 44}, N_("Language")), {20, 300, 260, 60}, {40, 930, 150, 88});
    Button* language = Phone(Btn(p, "Language", "English", {360, 568, 300, 44}, {}), {20, 370, 260, 88}, {200, 930, 440, 88});
    language->onClick.Connect(*ctl, &SettingController::NextLanguage);
    ctl->LanguageButton = language;
    Phone(WordBtn(p, "cont", N_("Done"), {540, 620, 200, 60}), {540, 616, 200, 88}, {260, 1160, 200, 96});
    Phone(WordBtn(p, "tilt", N_("Back"), {40, 640, 160, 50}), {20, 616, 200, 88}, {40, 1160, 200, 96});
    Phone(WordBtn(p, "agree", N_("Agree"), {1080, 640, 160, 50}), {1060, 616, 200, 88}, {480, 1160, 200, 96});

    BuildMoreSettings(p);
  }

  // A second page of settings over the first: the text size and captions.
  void BuildMoreSettings(GameObject* settings) {
    Button* more = Phone(Btn(settings, "MoreSettings", N_("More settings"), {780, 640, 260, 50}, {}), {760, 616, 280, 88},
                         {160, 1036, 400, 96});
    // Made on the settings panel itself (the menu's own panels are the root's children by index),
    // after everything of the first page, so it covers it.
    GameObject* page = Box(settings, "MoreSettingsPanel", {0, 0, kCanvasWidth, kCanvasHeight}, kScreen, false);
    page->GetComponent<Image>()->uprightRect = {0, 0, UiLayout::kUprightWidth, UiLayout::kUprightHeight};
    auto show = [](GameObject* o, bool shown) {
      return [w = Weak<GameObject>(o), shown] {
        if (GameObject* p = w.get()) p->SetActive(shown);
      };
    };
    more->onClick.Connect(*more, show(page, true));
    Phone(Label(page, "Title", {440, kBannerBottom + 8, 400, 50}, N_("More settings"), 40), {20, 96, 400, 88}, {160, 100, 400, 80});
    auto* choices = page->AddComponent<ReadingChoices>();
    auto choose = [c = Weak<ReadingChoices>(choices)](int size, int captions) {
      return [c, size, captions] {
        if (ReadingChoices* r = c.get(); r && size >= 0) r->ChooseTextSize(size);
        else if (r) r->ChooseCaptions(captions == 1);
      };
    };
    // One row a choice: its name, then its buttons, each behind a frame that shows round the chosen one.
    struct Row {
      const char* name;
      const char* label;
      float y, phoneY, uprightY;
    };
    const Row rows[] = {{"TextSizeLabel", N_("Text size"), 180, 200, 200}, {"CaptionsLabel", N_("Captions"), 290, 310, 400}};
    const struct {
      const char* name;
      const char* label;
      int row, size, captions;
    } options[] = {// TRANSLATORS: a text size, beside "Large" and "Largest"
                   {"TextNormal", N_("Normal"), 0, 0, -1},
                   {"TextLarge", N_("Large"), 0, 1, -1},
                   {"TextLargest", N_("Largest"), 0, 2, -1},
                   // TRANSLATORS: captions of the sounds switched off
                   {"CaptionsOff", N_("Off"), 1, -1, 0},
                   // TRANSLATORS: captions of the sounds switched on
                   {"CaptionsOn", N_("On"), 1, -1, 1}};
    for (const Row& r : rows) {
      Text* t = Phone(Label(page, r.name, {100, r.y, 240, 60}, r.label), {20, r.phoneY, 300, 88}, {40, r.uprightY, 640, 60});
      t->align = TextAlign::Left;
    }
    int column[2] = {0, 0};
    for (const auto& o : options) {
      const Row& r = rows[o.row];
      const float c = static_cast<float>(column[o.row]++);
      const Rect wide{360 + c * 220, r.y, 200, 60}, sideways{340 + c * 310, r.phoneY, 290, 88},
          upright{40 + c * 220, r.uprightY + 70, 200, 88};
      auto around = [](const Rect& b) { return Rect{b.x - 6, b.y - 6, b.w + 12, b.h + 12}; };
      GameObject* frame = Phone(Box(page, std::string(o.name) + "Chosen", around(wide), {1, 1, 1, 1}, false), around(sideways),
                                around(upright));
      (o.size >= 0 ? choices->sizeFrames : choices->captionFrames).push_back(frame);
      Phone(Btn(page, o.name, o.label, wide, {choose(o.size, o.captions)}), sideways, upright);
    }
    Phone(Btn(page, "Back", N_("Back"), {40, 640, 160, 50}, {show(page, false)}), {20, 616, 200, 88}, {40, 1160, 200, 96});
  }

  void BuildGarage(GameObject* p) {
    // Upright, the bus stands in the middle, between the labels above and the buttons below.
    Phone(Label(p, "Title", {440, 100, 400, 60}, N_("Garage"), 40), {}, {160, 100, 400, 80});
    CoinBalance(p, 1, {900, 98, 360, 88}, {40, 200, 400, 88});
    menu_->CoinsCars = Phone(Label(p, "CoinsCars", {490, 560, 300, 40}, N_("Free $")), {440, 540, 400, 60}, {160, 960, 400, 60});
    // The scene opens on bus 1: no previous bus.
    menu_->left = &Phone(OpBtn(p, "left", "<", {40, 320, 80, 80}, &MainUIManager::CarNumberDecrease), {20, 300, 110, 120},
                         {20, 620, 110, 140})->gameObject();
    menu_->left->SetActive(false);
    menu_->right = &Phone(OpBtn(p, "right", ">", {1160, 320, 80, 80}, &MainUIManager::CarNumberIncrease), {1150, 300, 110, 120},
                          {590, 620, 110, 140})->gameObject();
    menu_->StartBtn = &Phone(OpBtn(p, "StartBtn", N_("Start"), {540, 620, 200, 60}, &MainUIManager::TruckSelect),
                             {490, 616, 300, 88}, {160, 1040, 400, 96})->gameObject();
    menu_->purchase1 = &Phone(OpBtn(p, "purchase1", N_("Buy"), {540, 620, 200, 60}, &MainUIManager::BuyMethod),
                              {490, 616, 300, 88}, {160, 1040, 400, 96})->gameObject();
    menu_->purchase1->SetActive(false);
    Phone(WordBtn(p, "backfromcarselection", N_("Back"), {40, 640, 160, 50}), {20, 616, 200, 88}, {40, 1160, 300, 96});
    Phone(WordBtn(p, "backfrommode", N_("Modes"), {220, 640, 160, 50}), {240, 616, 200, 88}, {380, 1160, 300, 96});

    const int specs[][2] = {{60, 30}, {70, 34}, {80, 40}, {95, 44}};
    for (int i = 0; i < 4; ++i) {
      GameObject* s = Phone(Box(p, "Specification[" + std::to_string(i) + "]", {940, 165, 300, 90}, kPanel, i == 0),
                            {920, 200, 340, 90}, {40, 300, 640, 90});
      // TRANSLATORS: a bus's top speed (km/h) and its seats, two spaces apart.
      Phone(Label(s, "Text", {950, 190, 280, 40}, "", 24), {930, 225, 320, 40}, {50, 325, 620, 40})
          ->Compose(Phrase::Of(N_("Speed %d  Seats %d"), specs[i][0], specs[i][1]));
      menu_->Specification.push_back(s);
    }
    GameObject* notEnough = Phone(Box(p, "notEnoughMsg", {390, 300, 500, 120}, kPanel, false), {}, {110, 500, 500, 120});
    Phone(Label(notEnough, "Text", {390, 340, 500, 40}, N_("Not enough coins")), {}, {110, 540, 500, 40});
    menu_->notEnoughMsg = notEnough;
    GameObject* success = Phone(Box(p, "successMsg", {390, 300, 500, 120}, kPanel, false), {}, {110, 500, 500, 120});
    Phone(Label(success, "Text", {390, 340, 500, 40}, N_("Bus purchased")), {}, {110, 540, 500, 40});
    menu_->successMsg = success;
  }

  void BuildMode(GameObject* p) {
    Phone(Label(p, "Title", {440, 120, 400, 60}, N_("Select mode"), 40), {}, {160, 100, 400, 80});
    Phone(OpBtn(p, "ModeOne", N_("Mission mode"), {440, 260, 400, 100}, &MainUIManager::ModeOne), {}, {110, 300, 500, 140});
    Phone(OpBtn(p, "BackFromMode", N_("Back"), {40, 640, 160, 50}, &MainUIManager::BackFromMode), {20, 616, 200, 88},
          {40, 1160, 200, 96});
    Phone(WordBtn(p, "touch", N_("Touch controls"), {340, 420, 280, 60}), {340, 420, 280, 96}, {110, 500, 500, 96});
    Phone(WordBtn(p, "steer", N_("Steering wheel"), {660, 420, 280, 60}), {660, 420, 280, 96}, {110, 620, 500, 96});
  }

  // --- the garage world ---

  void BuildWorld() {
    // Hidden while the scene builds; the garage-showing component brings it up at start.
    GameObject* world = s_.CreateObject("Garage");
    world->SetActive(false);
    s_.CreateObject("GarageShow")->AddComponent<ShowGarage>()->Garage = world;

    GameObject* floor = s_.CreateObject("Floor", world);
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->shape = Shape::Plane;
    fr->color = {0.35f, 0.35f, 0.38f, 1};
    fr->isStatic = true;
    // Under all four buses (at x 0, 20, 40, 60), with room round the first and the last.
    floor->SetLocalPosition({30, 0, 0});
    floor->SetLocalScale({kFloorWidth, 1, 40});

    Weak<GameObject>* models[] = {&menu_->car1, &menu_->car2, &menu_->car3, &menu_->car4};
    for (int i = 0; i < 4; ++i) {
      const float x = static_cast<float>(i) * 20;
      GameObject* car = BuildBusModel(world, "car" + std::to_string(i + 1), {x, 0, 0}, LiveryPaint(i + 1));
      car->SetActive(i == 0);
      *models[i] = car;
      // A turning platform the whole bus stands on; it shows and hides with its bus.
      GameObject* turntable = s_.CreateObject("Turntable", car);
      auto* tr = turntable->AddComponent<MeshRenderer>();
      tr->shape = Shape::Cylinder;
      tr->color = {0.5f, 0.5f, 0.55f, 1};
      turntable->SetLocalScale({kPadDiameter, 0.1f, kPadDiameter});
      turntable->AddComponent<Rotate>();
      // From ahead of the bus on its door side, so the bus stands in the middle of the screen, clear
      // of the title, the specification panel, the price label and the arrows.
      const Vec3 eye{x + 10.7f, 4.5f, 9};
      GameObject* pose = s_.CreateObject("Poses[" + std::to_string(i) + "]", world);
      pose->SetPose(eye, LookRotation(Vec3(x + 0.25f, 1.5f, 1.25f) - eye));
      menu_->Poses.push_back(pose);
    }

    // Behind the first bus, on its left as the cameras look: a bobbing sign over a standing fan
    // that spins face on; seen from every pose they keep off the garage's labels and buttons.
    // A drifting cloud.
    GameObject* sign = s_.CreateObject("SignBoard", world);
    sign->SetLocalPosition({0, 5.6f, -18});
    sign->SetLocalRotation(LookRotation(Vec3(-0.37f, 0, -0.93f)));
    sign->AddComponent<UpDownAnim>()->MoveRange = 0.5f;
    kit::Mesh(kit::Child(s_, sign, "Board"), Shape::Cube, {2.2f, 0.8f, 0.1f}, {0.95f, 0.65f, 0.1f, 1});
    kit::Mesh(kit::Child(s_, sign, "Panel", {0, 0, -0.06f}), Shape::Cube, {1.9f, 0.55f, 0.02f}, {0.97f, 0.97f, 0.95f, 1});
    kit::Mesh(kit::Child(s_, sign, "Stripe", {0, 0, -0.08f}), Shape::Cube, {1.5f, 0.12f, 0.02f}, {0.15f, 0.35f, 0.8f, 1});
    GameObject* cloud = s_.CreateObject("Cloud", world);
    cloud->SetLocalPosition({-40, 25, 40});
    cloud->SetLocalScale({12, 3, 5});
    auto* cr = cloud->AddComponent<MeshRenderer>();
    cr->shape = Shape::Sphere;
    cr->color = {1, 1, 1, 0.9f};
    cloud->AddComponent<ImageMovement>()->speed = 0.5f;
    GameObject* post = s_.CreateObject("FanPost", world);
    post->SetLocalPosition({0, 1.6f, -18});
    kit::Mesh(post, Shape::Cylinder, {0.2f, 3.2f, 0.2f}, {0.25f, 0.25f, 0.28f, 1});
    GameObject* fan = s_.CreateObject("CeilingFan", world);
    fan->SetLocalPosition({0, 3.3f, -17.8f});
    fan->SetLocalRotation(LookRotation(Vec3(-0.37f, 0, -0.93f)));  // faces the first pose
    kit::Mesh(kit::Child(s_, fan, "Hub"), Shape::Cube, {0.4f, 0.4f, 0.3f}, {0.25f, 0.25f, 0.28f, 1});
    kit::Mesh(kit::Child(s_, fan, "BladeA"), Shape::Cube, {2.4f, 0.3f, 0.05f}, {0.35f, 0.35f, 0.38f, 1});
    kit::Mesh(kit::Child(s_, fan, "BladeB"), Shape::Cube, {0.3f, 2.4f, 0.05f}, {0.35f, 0.35f, 0.38f, 1});
    auto* spin = fan->AddComponent<ObjectRotation>();
    spin->speed = 90;
    spin->z = true;

    GameObject* cam = s_.CreateObject("myCam");
    cam->AddComponent<Camera>()->depth = 0;
    if (auto* p0 = menu_->Poses[0].get()) cam->SetPose(p0->position(), p0->rotation());
    menu_->myCam = cam;

    // A slow orbit view around the first bus; its camera stays off unless a scene turns it on.
    GameObject* orbit = s_.CreateObject("OrbitCam", world);
    orbit->SetLocalPosition({0, 5, -14});
    orbit->SetLocalRotation(LookRotation(Vec3(0, 1.5f, 0) - Vec3(0, 5, -14)));
    orbit->AddComponent<Camera>()->SetEnabled(false);
    auto* around = orbit->AddComponent<CameraRotateAround>();
    around->RotateCamera = orbit;
    around->Player = menu_->car1.get();
    around->CheckForRotate = true;
  }

  GameObject* BuildBusModel(GameObject* parent, const std::string& name, Vec3 at, Color c) {
    GameObject* car = s_.CreateObject(name, parent);
    car->SetLocalPosition(at);
    GameObject* bodyObj = s_.CreateObject("Body", car);
    bodyObj->SetLocalPosition({0, 1.6f, 0});
    bodyObj->SetLocalScale({2.5f, 3, 11});
    auto* bodyR = bodyObj->AddComponent<MeshRenderer>();
    bodyR->color = c;
    bodyR->materials = {"BusBody"};
    DressBus(s_, car, BusBox{2.5f, 11, 1.6f - 1.5f, 1.6f + 1.5f});
    auto* looks = car->AddComponent<BusSelection>();
    looks->BusBody = bodyR;
    for (int d = 0; d < 3; ++d) {
      GameObject* door = s_.CreateObject("Door" + std::to_string(d), car);
      door->SetLocalPosition({1.26f, 1.3f, 3.5f - static_cast<float>(d) * 3.5f});
      door->SetLocalScale({0.05f, 2.4f, 1.2f});
      auto* r = door->AddComponent<MeshRenderer>();
      r->color = c;
      r->materials = d == 0 ? std::vector<std::string>{"Frame", "Glass", "Rubber", "DoorPaint"}
                            : std::vector<std::string>{"Frame", "Glass", "DoorPaint"};
      looks->Door.push_back(r);
    }
    GameObject* dash = s_.CreateObject("BusDashboard", car);
    dash->SetLocalPosition({0, 1.2f, 5});
    dash->SetLocalScale({2.2f, 0.5f, 0.6f});
    dash->AddComponent<MeshRenderer>()->materials = {"BusDashboard1"};
    looks->BusDashboard = dash;
    GameObject* chairs = s_.CreateObject("BusChairs", car);
    chairs->SetLocalPosition({0, 0.8f, -1});
    chairs->SetLocalScale({2, 0.6f, 8});
    chairs->AddComponent<MeshRenderer>()->materials = {"BusChairs1"};
    looks->BusChairs = chairs;
    UseStandardLiveries(*looks);
    return car;
  }

  void BuildAudio() {
    GameObject* music = s_.CreateObject("Music");
    auto* src = music->AddComponent<AudioSource>();
    src->clip = "menu_music";
    src->kind = SoundKind::Music;
    src->loop = true;
    src->playOnEnable = true;
    menu_->Music = src;
    // Shown by the profile at start; its sound plays each time it is shown.
    GameObject* sfx = s_.CreateObject("GameSFX");
    auto* click = sfx->AddComponent<AudioSource>();
    click->clip = "menu_sfx";
    click->kind = SoundKind::Click;
    click->playOnEnable = true;
    sfx->SetActive(false);
    menu_->GameSFX = sfx;
  }

  Scene& s_;
  GameObject* ui_ = nullptr;
  MainUIManager* menu_ = nullptr;
  Weak<MainUIManager> m_;
};

}  // namespace

std::vector<SceneStep> MenuSceneSteps(const SceneOptions&) {
  return {[](Scene& s) {
    s.SetRole(SceneRole::Menu);
    MenuBuilder(s).Build();
  }};
}

}  // namespace bg
