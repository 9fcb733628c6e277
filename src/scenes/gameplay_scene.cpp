// The "GamePlay" scene: the session controller with its timer and the vehicle package's input and
// dashboard, the HUD with the pause, level-failed, level-complete and briefing panels, the cameras
// (main, finish, the intro cut scene), music and sounds, sky and rain, the finish line, and one level
// root, spawn point and start marker per level from data/levels/levelNN.json. The bus comes from
// BuildBus. Objects that a field names carry the field's name.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "menu/BusSelection.h"
#include "menu/LevelLock.h"
#include "menu/MainUIManager.h"
#include "platform/captions.h"
#include "platform/figure.h"
#include "platform/media.h"
#include "platform/music/music_player.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"
#include "bus/LevelResult.h"
#include "bus/RouteGuide.h"
#include "scenes/builder_kit.h"
#include "scenes/builders.h"
#include "scenes/closing_scene.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_traffic.h"
#include "scenes/level_world.h"
#include "session/CompleteCashReward.h"
#include "session/CountdownTick.h"
#include "scenes/scene_cameras.h"
#include "session/CountdownWarning.h"
#include "session/CutSceneManager.h"
#include "session/FinishLine.h"
#include "session/GamePlay.h"
#include "session/LevelSeletion.h"
#include "session/LevelsController.h"
#include "session/LightSet.h"
#include "session/SoundController.h"
#include "session/SoundControllerComplete.h"
#include "session/SpawnPointController.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "platform/ui_layout.h"
#include "session/TurnPhoneCard.h"
#include "state/level_rules.h"

namespace bg {

namespace {

using kit::Child;
using kit::Mesh;
using kit::Phone;

// A panel's backdrop on a phone held sideways: mid-screen, clear of the pads below, the wheel's
// circle, the side columns and (unless modal: it takes every tap anyway) the HUD's top row.
constexpr Rect kPhonePanel{300, 156, 680, 376}, kPhoneModalPanel{300, 60, 680, 470};

Text* Label(Scene& s, GameObject* parent, const std::string& name, const std::string& text, Rect r, float size = 28) {
  auto* t = Child(s, parent, name)->AddComponent<Text>();
  t->rect = r;
  t->text = text;
  t->fontSize = size;
  return t;
}

// A button calling `fn` on `target` while the target lives.
template <class T>
Button* ButtonTo(Scene& s, GameObject* parent, const std::string& name, const std::string& label, Rect r, T* target,
                 void (T::*fn)()) {
  GameObject* o = Child(s, parent, name);
  auto* b = o->AddComponent<Button>();
  b->rect = r;
  b->label = label;
  b->color = Color{0.15f, 0.45f, 0.85f, 0.95f};
  b->onClick.Connect(*target, fn);
  return b;
}

// A panel mid-screen, hidden unless `shown`: clear of the driving controls below it (y from 540), of
// the steering wheel's and the joystick's circle at the bottom left, and of the HUD's top row. A
// modal one takes every tap that its own buttons do not.
GameObject* Panel(Scene& s, GameObject* canvas, const std::string& name, const std::string& title, bool shown,
                  bool modal = false) {
  GameObject* p = Child(s, canvas, name);
  auto* bg = p->AddComponent<Image>();
  bg->rect = Rect{300, 125, 680, 405};
  // A modal panel takes every tap anyway, so on a phone it may reach over the HUD's controls.
  bg->phoneRect = modal ? kPhoneModalPanel : kPhonePanel;
  bg->color = Color{0.05f, 0.07f, 0.12f, 0.88f};
  bg->modal = modal;
  Phone(Label(s, p, "Title", title, Rect{300, 135, 680, 56}, 42), Rect{bg->phoneRect.x, bg->phoneRect.y + 6, bg->phoneRect.w, 56});
  p->SetActive(shown);
  return p;
}

AudioSource* Sound(Scene& s, GameObject* parent, const std::string& name, const std::string& clip, SoundKind kind,
                   bool loop = false, bool onShow = false) {
  GameObject* o = Child(s, parent, name);
  auto* a = o->AddComponent<AudioSource>();
  a->clip = clip;
  a->kind = kind;
  a->loop = loop;
  a->playOnEnable = onShow;
  return a;
}

Camera* CameraOn(GameObject* o, float depth) {
  auto* c = o->AddComponent<Camera>();
  c->depth = depth;
  return c;
}

struct BuildState {
  std::string levelsDir;
  std::unique_ptr<GameplayBuild> b;
  TimerTest* timer = nullptr;
  GameObject* finishCam = nullptr;
  LevelSeletion* selection = nullptr;
  SpawnPointController* spawn = nullptr;
  FinishLine* finish = nullptr;
  SoundControllerComplete* completeSounds = nullptr;
  CutSceneManager* cutScene = nullptr;
};

// The played level's data, or null when the level number is out of range.
const LevelData* PlayedLevel(const GameplayBuild& b) {
  return IsLevel(b.levelNo) ? &b.levels[b.levelNo - 1] : nullptr;
}

// Step 1: the level files, each read once; their rules go to RulesOf.
void LoadLevels(BuildState& st, Scene& s) {
  st.b = std::make_unique<GameplayBuild>(GameplayBuild{s, MainUIManager::levelNo});
  GameplayBuild& b = *st.b;
  b.levelFiles.resize(kLevelCount);
  b.levelDocs.resize(kLevelCount);
  b.levelErrors.resize(kLevelCount);
  b.levels.resize(kLevelCount);
  for (int i = 0; i < kLevelCount; ++i) {
    const std::string file = LevelFileName(st.levelsDir, i + 1);
    b.levelFiles[i] = file;
    try {
      auto doc = ReadLevelDocumentCached(file);
      b.levelDocs[i] = doc;
      b.levels[i] = ParseLevelData(*doc, file, i + 1);
      SetRulesOf(i + 1, b.levels[i].rules);
    } catch (const std::exception& e) {
      SetRulesOf(i + 1, LevelRules{});
      b.levelErrors[i] = e.what();
      b.levels[i] = LevelData{};
      b.levels[i].level = i + 1;
      s.engine().log().Error(e.what());
    }
  }
}

// --- step 2 ---------------------------------------------------------------------------------------

// "GamePlay": the controller, its countdown and the vehicle package's input and dashboard.
void AddSessionController(BuildState& st, Scene& s) {
  GameObject* g = s.CreateObject("GamePlay");
  st.b->gamePlay = g->AddComponent<GamePlay>();
  st.timer = g->AddComponent<TimerTest>();
  st.timer->SetEnabled(false);  // the briefing starts the countdown
  g->AddComponent<ButtonInput>();
  g->AddComponent<Dashboard>();
}

// The vehicle package's driving controls.
void AddDrivingControls(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GameObject* controls = s.CreateObject("DrivingControls");
  controls->AddComponent<Canvas>()->sortOrder = 1;
  b.controlsCanvas = controls;
  GameObject* buttons = Child(s, controls, "ControlButtons");
  b.gamePlay->ControlButtons = buttons;
  b.controlButtons = buttons;
  auto* dc = buttons->AddComponent<DrivingControls>();
  const struct {
    const char* name;
    const char* label;
    Rect r;
  } pads[] = {{"Left", "<", {40, 560, 120, 120}},
              {"Right", ">", {180, 560, 120, 120}},
              {"Brake", N_("BRAKE"), {960, 560, 130, 120}},
              {"Gas", N_("GAS"), {1110, 540, 130, 140}}};
  Weak<Button>* padFields[] = {&dc->left, &dc->right, &dc->brake, &dc->gas};
  for (size_t i = 0; i < std::size(pads); ++i) {
    const auto& p = pads[i];
    auto* btn = Child(s, buttons, p.name)->AddComponent<Button>();
    btn->rect = p.r;
    btn->label = p.label;
    btn->color = Color{1, 1, 1, 0.35f};
    *padFields[i] = btn;
  }
}

// The sounds' captions, when they are on: up to three lines, the newest at the bottom, each on a
// dark plate. Over the right pavement, between the top row's buttons and the pedals, clear of the
// road ahead and of every driving control of each mode; on a phone held sideways, left of the
// road beside the map. Drawn over the HUD (a canvas of the HUD's order, made after it) and under
// the panels and the card.
void AddCaptions(Scene& s) {
  GameObject* canvas = s.CreateObject("Captions");
  canvas->AddComponent<Canvas>()->sortOrder = 2;
  auto* strip = canvas->AddComponent<CaptionStrip>();
  for (int i = 0; i < static_cast<int>(Captions::kMost); ++i) {
    const float fi = static_cast<float>(i);
    const Rect wide{860, 250 + fi * 44, 320, 40}, phone{250, 150 + fi * 58, 260, 54};
    GameObject* plate = Child(s, canvas, "Caption[" + std::to_string(i) + "]");
    auto* img = plate->AddComponent<Image>();
    img->rect = wide;
    img->phoneRect = phone;
    img->color = Color{0, 0, 0, 0.6f};
    Text* t = Phone(Label(s, plate, "Text", "", wide, 26), phone);
    t->phoneFontSize = 28;
    plate->SetActive(false);
    strip->lines.push_back(t);
    strip->plates.push_back(plate);
  }
}

// The HUD's top row (time, level, pause, controls, camera) and the hood view's label.
void AddHud(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GamePlay* gp = b.gamePlay;
  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>()->sortOrder = 2;
  b.canvas = canvas;
  st.timer->levelTime = Label(s, canvas, "levelTime", "--:--", Rect{560, 12, 160, 50}, 40);
  gp->gameObject().AddComponent<CountdownWarning>()->levelTime = st.timer->levelTime;
  // Clear of the figure beside it, so a larger text size leaves a gap between them.
  Phone(Label(s, canvas, "LevelLabel", N_("LEVEL"), Rect{20, 14, 88, 36}, 26), Rect{8, 8, 104, 48})->align = TextAlign::Left;
  st.timer->levelNo = Phone(Label(s, canvas, "levelNo", "", Rect{112, 12, 70, 40}, 30), Rect{112, 8, 80, 48});
  st.timer->levelNo->phoneFontSize = 34;
  st.timer->levelNo->align = TextAlign::Left;
  // On a phone the top row's buttons are a thumb high, below the banner of the top right.
  // TRANSLATORS: the pause button's sign, two bars.
  Phone(ButtonTo(s, canvas, "Pause", N_("II"), Rect{1200, 60, 64, 64}, gp, &GamePlay::Pause), Rect{1180, 58, 92, 92})->shortcut =
      Shortcut::Pause;
  Phone(ButtonTo(s, canvas, "ChangeControl", N_("CONTROLS"), Rect{1060, 67, 130, 50}, gp, &GamePlay::ChangeControl),
        Rect{996, 58, 176, 92});
  Phone(ButtonTo(s, canvas, "CarHoodCamera", N_("CAMERA"), Rect{920, 67, 130, 50}, gp, &GamePlay::CarHoodCamera),
        Rect{832, 58, 156, 92});
  GameObject* leftRight = Child(s, canvas, "LeftRightCamera");
  {
    auto* img = leftRight->AddComponent<Image>();
    img->rect = Rect{500, 590, 280, 60};  // above the speed
    img->phoneRect = Rect{500, 112, 280, 56};  // the doors' buttons take the bottom's middle on a phone
    img->color = Color{0, 0, 0, 0.3f};
    Phone(Label(s, leftRight, "Text", N_("HOOD VIEW"), Rect{500, 590, 280, 60}, 26), Rect{500, 112, 280, 56});
  }
  leftRight->SetActive(false);
  gp->LeftRightCamera = leftRight;
  AddCaptions(s);
}

// The briefing: its component sits outside the panel so that typing goes on while it is hidden.
void AddBriefing(BuildState& st, Scene& s, GameObject* panels) {
  GameObject* textPanel = Panel(s, panels, "TextPanel", N_("MISSION"), true);
  GameObject* briefing = s.CreateObject("WriteText");
  auto* wt = briefing->AddComponent<WriteText>();
  wt->myTimer = st.timer;
  wt->TextPanel = textPanel;
  Text* area = Phone(Label(s, textPanel, "textArea", "", Rect{330, 200, 620, 240}, 30), Rect{320, 218, 640, 200});
  area->align = TextAlign::Left;
  wt->textArea = area;
  Phone(ButtonTo(s, textPanel, "ClosePanel", N_("START"), Rect{490, 450, 300, 66}, wt, &WriteText::ClosePanel),
        Rect{490, 428, 300, 96});
  AudioSource* typing = Sound(s, briefing, "typeWriterSoud", "typewriter", SoundKind::Typewriter, true, true);
  typing->gameObject().SetActive(false);
  wt->typeWriterSoud = &typing->gameObject();
  AudioSource* closeSound = Sound(s, briefing, "mysound", "briefing_close", SoundKind::Click, false, true);
  closeSound->gameObject().SetActive(false);
  wt->mysound = &closeSound->gameObject();
  for (const LevelData& d : st.b->levels) wt->strings.push_back(d.mission);
}

// Pause panel: silent while shown; over the briefing, under the end panels.
void AddPausePanel(GamePlay* gp, Scene& s, GameObject* panels) {
  GameObject* pause = Panel(s, panels, "pausePanel", N_("PAUSED"), false, true);
  pause->AddComponent<SoundController>();
  Phone(ButtonTo(s, pause, "Resume", N_("RESUME"), Rect{390, 200, 240, 64}, gp, &GamePlay::Resume), Rect{320, 126, 315, 90})
      ->shortcut = Shortcut::Pause;
  // The ghost's switch; the bus's stage connects it to the ghost.
  {
    GameObject* o = Child(s, pause, "Ghost");
    auto* b = o->AddComponent<Button>();
    b->rect = Rect{650, 200, 240, 64};
    b->phoneRect = Rect{645, 126, 315, 90};
    b->label = N_("GHOST ON");
    b->color = Color{0.15f, 0.45f, 0.85f, 0.95f};
  }
  Phone(ButtonTo(s, pause, "Restart", N_("RESTART"), Rect{390, 276, 240, 64}, gp, &GamePlay::Restart), Rect{320, 226, 315, 90});
  Phone(ButtonTo(s, pause, "Menu", N_("MENU"), Rect{650, 276, 240, 64}, gp, &GamePlay::Menu), Rect{645, 226, 315, 90});
  // Wide enough that "MUSIC 100%" stays on one line.
  Phone(ButtonTo(s, pause, "SoundLow", N_("MUSIC OFF"), Rect{320, 352, 206, 56}, gp, &GamePlay::SoundLow), Rect{320, 326, 206, 88});
  Phone(ButtonTo(s, pause, "SoundMed", N_("MUSIC 50%"), Rect{537, 352, 206, 56}, gp, &GamePlay::SoundMed), Rect{537, 326, 206, 88});
  Phone(ButtonTo(s, pause, "SoundHigh", N_("MUSIC 100%"), Rect{754, 352, 206, 56}, gp, &GamePlay::SoundHigh),
        Rect{754, 326, 206, 88});
  Phone(ButtonTo(s, pause, "Buttons", N_("BUTTONS"), Rect{320, 420, 206, 56}, gp, &GamePlay::Buttons), Rect{320, 424, 206, 88});
  Phone(ButtonTo(s, pause, "Tilt", N_("TILT"), Rect{537, 420, 206, 56}, gp, &GamePlay::Tilt), Rect{537, 424, 206, 88});
  Phone(ButtonTo(s, pause, "Steering", N_("WHEEL"), Rect{754, 420, 206, 56}, gp, &GamePlay::Steering), Rect{754, 424, 206, 88});
  gp->pausePanel = pause;
}

// Level failed: silent while shown; only its own buttons take taps.
void AddFailPanel(GamePlay* gp, Scene& s, GameObject* panels) {
  GameObject* fail = Panel(s, panels, "levelFailPanel", N_("LEVEL FAILED"), false, true);
  fail->AddComponent<SoundController>();
  Text* why = Phone(Label(s, fail, "failReason", "", Rect{240, 230, 800, 70}, 36), Rect{310, 140, 660, 120});
  why->color = Color{1, 0.55f, 0.45f, 1};
  gp->failReason = why;
  Phone(ButtonTo(s, fail, "Restart", N_("RESTART"), Rect{390, 420, 240, 80}, gp, &GamePlay::Restart), Rect{320, 300, 315, 110});
  Phone(ButtonTo(s, fail, "Menu", N_("MENU"), Rect{650, 420, 240, 80}, gp, &GamePlay::Menu), Rect{645, 300, 315, 110});
  gp->levelFailPanel = fail;
}

// Level complete: the reward, the play's stars and bests, and the bus and level sounds cleared away.
void AddCompletePanel(BuildState& st, Scene& s, GameObject* panels) {
  GamePlay* gp = st.b->gamePlay;
  GameObject* complete = Panel(s, panels, "levelCompletePanel", N_("LEVEL COMPLETE"), false, true);
  auto* reward = complete->AddComponent<CompleteCashReward>();
  st.completeSounds = complete->AddComponent<SoundControllerComplete>();
  // Rows of the figures: y on the 1280x720 canvas and on a phone held sideways. On a phone the
  // figures are at least 16 CSS px.
  auto figure = [&](const char* name, const char* label, float y, float py) {
    Phone(Label(s, complete, std::string(name) + "Label", label, Rect{390, y, 240, 32}, 24), Rect{320, py, 310, 36});
    Text* t = Phone(Label(s, complete, name == std::string("Cash") ? "cash" : name, "0", Rect{650, y, 240, 32}, 28),
                    Rect{650, py, 310, 36});
    t->phoneFontSize = 34;
    return t;
  };
  reward->Coins = figure("Coins", N_("COINS"), 192, 118);
  reward->cash = figure("Cash", N_("CASH"), 226, 154);
  reward->Bounus = figure("Bounus", N_("BONUS"), 260, 190);

  auto* result = complete->AddComponent<LevelResult>();
  for (int k = 0; k < stars::kMaxStars; ++k) {
    GameObject* o = Child(s, complete, "Star[" + std::to_string(k) + "]");
    auto* img = o->AddComponent<Image>();
    const float kx = static_cast<float>(k - 1);
    img->rect = Rect{620 + kx * 52, 294, 40, 40};
    img->phoneRect = Rect{618 + kx * 56, 230, 44, 44};
    img->sprite = Sprite::StarOff;
    result->Stars.push_back(img);
  }
  auto small = [&](const char* name, Rect r, Rect pr) {
    Text* t = Phone(Label(s, complete, name, "", r, 20), pr);
    t->phoneFontSize = 24;
    return t;
  };
  // Every mark of a poor drive at once runs to three lines in the longer languages: the breakdown
  // wraps in a box that holds them, and on a phone the panel grows down to hold its buttons.
  result->Breakdown = small("Breakdown", Rect{310, 336, 660, 69}, Rect{310, 276, 660, 84});
  result->Pickups = small("Pickups", Rect{310, 406, 240, 24}, Rect{310, 362, 240, 30});
  result->Best = small("Best", Rect{560, 406, 410, 24}, Rect{560, 362, 410, 30});

  Phone(ButtonTo(s, complete, "Next", N_("NEXT"), Rect{390, 436, 240, 44}, gp, &GamePlay::Next), Rect{320, 398, 315, 88});
  // Shown once the play is rated; what became of the picture shows below the panel.
  Button* picture =
      Phone(ButtonTo(s, complete, "SavePicture", N_("SAVE PICTURE"), Rect{650, 436, 240, 44}, result, &LevelResult::SavePicture),
            Rect{645, 398, 315, 88});
  picture->gameObject().SetActive(false);
  result->SavePictureButton = &picture->gameObject();
  {
    GameObject* o = Child(s, complete, "PictureStatus");
    auto* back = o->AddComponent<Image>();
    back->rect = Rect{330, 540, 620, 40};
    back->phoneRect = Rect{310, 596, 660, 50};
    back->sprite = Sprite::Panel;
    back->color = Color{0.05f, 0.07f, 0.12f, 0.92f};
    Text* t = Phone(Label(s, o, "Text", "", Rect{340, 544, 600, 32}, 22), Rect{320, 601, 640, 40});
    t->phoneFontSize = 24;
    t->color = Color{0.95f, 0.8f, 0.3f, 1};
    o->SetActive(false);
    result->PictureStatus = o;
    result->PictureStatusText = t;
  }
  Phone(ButtonTo(s, complete, "Restart", N_("RESTART"), Rect{390, 484, 240, 44}, gp, &GamePlay::Restart), Rect{320, 492, 315, 88});
  Phone(ButtonTo(s, complete, "Menu", N_("MENU"), Rect{650, 484, 240, 44}, gp, &GamePlay::Menu), Rect{645, 492, 315, 88});
  complete->GetComponent<Image>()->phoneRect.h = 590 - kPhoneModalPanel.y;
  complete->AddComponent<LevelLock>();  // records the level's completion in "levels"
  gp->levelCompletePanel = complete;
}

// The finish door buttons (levels 3, 5, 8), hidden; BindDoorButtons binds them once the finish line
// exists.
void AddDoorButtons(BuildState& st, Scene& s) {
  GamePlay* gp = st.b->gamePlay;
  GameObject* canvas = st.b->canvas;
  for (const char* name : {"OpenDoorButton", "OpenDoorButton5", "OpenDoorButton8"}) {
    GameObject* o = Child(s, canvas, name);
    auto* btn = o->AddComponent<Button>();
    btn->rect = Rect{540, 470, 200, 90};
    btn->label = N_("OPEN DOORS");
    btn->color = Color{0.1f, 0.7f, 0.3f, 0.95f};
    btn->shortcut = Shortcut::Doors;
    o->SetActive(false);
  }
  gp->OpenDoorButton = canvas->FindChild("OpenDoorButton");
  gp->OpenDoorButton5 = canvas->FindChild("OpenDoorButton5");
  gp->OpenDoorButton8 = canvas->FindChild("OpenDoorButton8");
}

// The card that holds a level while a phone is upright, over everything but a level's error.
void AddTurnPhoneCard(Scene& s) {
  GameObject* holder = s.CreateObject("TurnPhone");
  holder->AddComponent<Canvas>()->sortOrder = 9;
  GameObject* card = Child(s, holder, "TurnPhoneCard");
  auto* bg = card->AddComponent<Image>();
  bg->rect = Rect{0, 0, kCanvasWidth, kCanvasHeight};
  bg->uprightRect = Rect{0, 0, UiLayout::kUprightWidth, UiLayout::kUprightHeight};
  bg->color = Color{0.05f, 0.07f, 0.12f, 0.96f};
  bg->modal = true;
  Phone(Label(s, card, "Title", N_("Turn your phone"), Rect{340, 260, 600, 80}, 56), Rect{}, Rect{40, 480, 640, 100});
  Phone(Label(s, card, "Text", N_("Hold it sideways to drive. The game is paused and waits for you."), Rect{340, 360, 600, 100}, 32),
        Rect{}, Rect{60, 600, 600, 140});
  card->SetActive(false);
  holder->AddComponent<TurnPhoneCard>()->card = card;
}

// Step 2: the session controller and the HUD. The panels lie above everything else of the HUD,
// which the bus and the level add to later.
void BuildSession(BuildState& st, Scene& s) {
  AddSessionController(st, s);
  AddDrivingControls(st, s);
  AddHud(st, s);
  GameObject* panels = s.CreateObject("PanelCanvas");
  panels->AddComponent<Canvas>()->sortOrder = 3;
  AddBriefing(st, s, panels);
  AddPausePanel(st.b->gamePlay, s, panels);
  AddFailPanel(st.b->gamePlay, s, panels);
  AddCompletePanel(st, s, panels);
  AddDoorButtons(st, s);
  AddTurnPhoneCard(s);
}

// --- step 3 ---------------------------------------------------------------------------------------

// The camera rig: Cam / CamPivot / MainCam; the chase camera is the main camera.
void AddCameraRig(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GameObject* rig = s.CreateObject("Cam");
  GameObject* pivot = Child(s, rig, "CamPivot", Vec3(0, 4.5f, -11));
  GameObject* mainCam = Child(s, pivot, "MainCam");
  mainCam->SetLocalEulerAngles(Vec3(12, 0, 0));
  b.mainCam = mainCam;
  b.mainCamera = CameraOn(mainCam, 0);
  mainCam->AddComponent<AudioListener>();
  b.camRig = rig;
  b.gamePlay->Cam = rig;
}

// Sky and lighting: the light set with its rain and the finish camera it switches to.
void AddSkyAndRain(BuildState& st, Scene& s) {
  GameObject* lights = s.CreateObject("LightSet");
  auto* ls = lights->AddComponent<LightSet>();
  GameObject* rain = s.CreateObject("rain");
  rain->AddComponent<Rain>();
  auto* drops = rain->AddComponent<AudioSource>();
  drops->clip = "rain";
  drops->kind = SoundKind::Rain;
  drops->loop = true;
  drops->playOnEnable = true;
  for (int i = 0; i < 12; ++i) {
    GameObject* streak = Child(s, rain, "Drop", Vec3(-15 + 2.7f * static_cast<float>(i), 6, 8 + (i % 3) * 4.0f));
    Mesh(streak, Shape::Cylinder, Vec3(0.03f, 1.2f, 0.03f), Color{0.6f, 0.7f, 0.9f, 0.5f})->castShadow = false;
  }
  rain->SetActive(false);
  ls->rain = rain;
  GameObject* finishCam = s.CreateObject("FinishCam");
  CameraOn(finishCam, 5);
  finishCam->SetActive(false);
  ls->FinishCam = finishCam;
  st.finishCam = finishCam;
}

// Music and the level's sounds.
void AddMusicAndSounds(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GameObject* music = s.CreateObject("Music");
  auto* src = music->AddComponent<AudioSource>();
  src->clip = "music";
  src->kind = SoundKind::Music;
  src->loop = true;
  src->playOnEnable = true;
  music->AddComponent<MusicPlayer>();
  b.gamePlay->Music = music;
  GameObject* allSounds = s.CreateObject("AllSounds");
  b.allSounds = allSounds;
  b.gamePlay->StartSound = Sound(s, allSounds, "StartSound", "engine_start", SoundKind::Engine);
  // The countdown's last ten seconds tick.
  auto* tick = allSounds->AddComponent<CountdownTick>();
  tick->timer = st.timer;
  tick->tick = Sound(s, allSounds, "CountdownTick", "countdown_tick", SoundKind::Tick);
  st.completeSounds->AllSounds = allSounds;
}

// The intro cut scene (levels 1 and 4): a camera below the main one's depth, so it renders only
// while the main camera is off. It sweeps round the bus's start from high enough to look over the
// roofs.
void AddCutScene(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  const LevelData* played = PlayedLevel(b);
  GameObject* cut = s.CreateObject("CutSceneManager");
  st.cutScene = cut->AddComponent<CutSceneManager>();
  st.cutScene->controlsCanvas = b.controlsCanvas;
  st.cutScene->MainCam = b.mainCam;
  const Vec3 start = played ? played->startMarker.position() : Vec3(0);
  GameObject* shot = Child(s, cut, "CutScene", start + Vec3(0, 40, -30));
  shot->LookAt(start);
  CameraOn(shot, -1);
  auto* orbit = shot->AddComponent<CameraOrbit>();
  orbit->centre = start;
  orbit->degreesPerSecond = 9;
}

// Shared scenery, and per level its root (hidden until the briefing closes), start marker and
// spawn point.
void AddLevelRoots(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GameObject* env = s.CreateObject("Environment");
  GameObject* ground = Child(s, env, "Ground", Vec3(0, -0.05f, 0));
  ground->AddComponent<Ground>();
  GameObject* sel = s.CreateObject("LevelSeletion");
  st.selection = sel->AddComponent<LevelSeletion>();
  st.spawn = sel->AddComponent<SpawnPointController>();
  st.selection->Environment = env;
  b.environment = env;
  GameObject* levelsParent = s.CreateObject("Levels");
  GameObject* markers = s.CreateObject("Markers");
  b.levelRoots.resize(kLevelCount);
  for (int i = 0; i < kLevelCount; ++i) {
    const std::string idx = "[" + std::to_string(i) + "]";
    GameObject* root = Child(s, levelsParent, "levels" + idx);
    root->SetActive(false);
    b.levelRoots[i] = root;
    st.selection->levels.push_back(root);
    GameObject* start = Child(s, markers, "PlayerPos" + idx);
    start->SetPose(b.levels[i].startMarker.position(), b.levels[i].startMarker.rotation());
    st.selection->PlayerPos.push_back(start);
    GameObject* spawn = Child(s, markers, "spawnPoints" + idx);
    spawn->SetPose(b.levels[i].spawnPoint.position(), b.levels[i].spawnPoint.rotation());
    st.spawn->spawnPoints.push_back(spawn);
  }
}

// The finish line of the played level: child 0 is its gate (hidden on arrival), child 1 the
// closing scene of the levels that have one, with its own camera. The finish camera looks on.
void AddFinishLine(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  const LevelData* played = PlayedLevel(b);
  GameObject* finish = s.CreateObject("FinishLine");
  if (played) finish->SetPose(played->finishLine.position(), played->finishLine.rotation());
  Vec2 size = played ? played->finishSize : Vec2(12, 4);
  auto* trigger = finish->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = Vec3(size.x, 3, size.y);
  trigger->center = Vec3(0, 1.5f, 0);
  st.finish = finish->AddComponent<FinishLine>();
  b.gamePlay->Finish = st.finish;
  GameObject* gate = Child(s, finish, "FinishGate");
  Mesh(Child(s, gate, "Banner", Vec3(0, 4.5f, 0)), Shape::Cube, Vec3(size.x, 0.8f, 0.3f), Color{0.95f, 0.95f, 0.95f, 1});
  Mesh(Child(s, gate, "PostL", Vec3(-size.x / 2, 2.25f, 0)), Shape::Cylinder,
       Vec3(0.3f, 4.5f, 0.3f), Color{0.2f, 0.2f, 0.2f, 1});
  Mesh(Child(s, gate, "PostR", Vec3(size.x / 2, 2.25f, 0)), Shape::Cylinder,
       Vec3(0.3f, 4.5f, 0.3f), Color{0.2f, 0.2f, 0.2f, 1});
  GameObject* closing = Child(s, finish, "ClosingScene");
  GameObject* cam = Child(s, closing, "ClosingCam", Vec3(14, 7, -14));
  cam->LookAt(finish->position());
  CameraOn(cam, 4);
  // The bus in the closing scene wears the livery of the bus the player chose.
  BuildClosingScene(s, closing, b.levelNo, LiveryPaint(MainUIManager::carNumber));
  closing->SetActive(false);
  // The finish camera (finish-camera endings) looks at the finish from behind one side of the road.
  st.finishCam->SetPosition(finish->TransformPoint(Vec3(9, 6, -16)));
  st.finishCam->LookAt(finish->position() + Vec3(0, 1.5f, 0));
  st.finish->controlsCanvas = b.controlsCanvas;
  st.finish->MainCam = b.mainCam;
}

// The finish line's message while the tank fills up (level 2).
void AddFuelMessage(BuildState& st, Scene& s) {
  GameObject* oil = Child(s, st.b->canvas, "OilFillingMessage");
  auto* img = oil->AddComponent<Image>();
  img->rect = Rect{340, 300, 600, 90};
  img->color = Color{0, 0, 0, 0.6f};
  Label(s, oil, "Text", N_("Filling up the tank..."), Rect{340, 300, 600, 90}, 34);
  oil->SetActive(false);
  st.finish->OilFillingMessage = oil;
}

// The door buttons open the finish line's doors while it lives.
void BindDoorButtons(BuildState& st) {
  GamePlay* gp = st.b->gamePlay;
  for (GameObject* btn : {gp->OpenDoorButton.get(), gp->OpenDoorButton5.get(), gp->OpenDoorButton8.get()})
    btn->GetComponent<Button>()->onClick.Connect(*st.finish, &FinishLine::DoorOpenButton);
}

// Passengers getting off at the finish door stop.
void AddFinishDropOff(BuildState& st, Scene& s) {
  const LevelData* played = PlayedLevel(*st.b);
  GameObject* drop = s.CreateObject("DropPassLvl3");
  if (played) drop->SetPose(played->finishLine.position() + Vec3(4, 0, 0), played->finishLine.rotation());
  for (int i = 0; i < 3; ++i)
    Child(s, drop, "Walker", Vec3(0.5f + 1.1f * static_cast<float>(i), 0, -1.5f + 1.2f * static_cast<float>(i)))
        ->AddComponent<Figure>()
        ->Dress(900 + static_cast<uint32_t>(i), 0.5f);
  drop->SetActive(false);
  st.b->gamePlay->DropPassLvl3 = drop;
}

// Step 3: cameras, sky, sounds, the cut scene, the finish line and the per-level objects.
void BuildWorld(BuildState& st, Scene& s) {
  AddCameraRig(st, s);
  AddSkyAndRain(st, s);
  AddMusicAndSounds(st, s);
  AddCutScene(st, s);
  AddLevelRoots(st, s);
  AddFinishLine(st, s);
  AddFuelMessage(st, s);
  BindDoorButtons(st);
  AddFinishDropOff(st, s);
}

// --- step 6 ---------------------------------------------------------------------------------------

// Closing scenes are seen through the town: what stands in the way goes.
void ClearClosingViewOfPlayedLevel(BuildState& st) {
  const int levelNo = st.b->levelNo;
  if (!RulesOf(levelNo).closingScene() || !st.finish) return;
  const int i = levelNo - 1;
  if (i >= static_cast<int>(st.b->levelRoots.size()) || !st.b->levelRoots[i]) return;
  GameObject& finish = st.finish->gameObject();
  if (GameObject* cam = finish.FindChild("ClosingScene/ClosingCam"))
    ClearClosingView(*cam, finish.position(), st.b->environment ? st.b->environment->FindChild("World") : nullptr);
}

// The bus into the fields that name it, the horn button; the camera rig rides with the bus.
void WireBus(BuildState& st, Scene& s) {
  GameplayBuild& b = *st.b;
  GameObject* bus = b.bus;
  if (!bus) return;
  st.selection->Truck1 = bus;
  st.spawn->myPlayer = bus;
  st.finish->PlayerBus = bus;
  if (auto* guide = bus->GetComponent<RouteGuide>()) guide->Finish = &st.finish->gameObject();
  st.completeSounds->PlayerBus = bus;
  if (auto* lc = bus->GetComponent<LevelsController>()) {
    if (!lc->Horn) lc->Horn = Sound(s, b.allSounds, "Horn", "horn", SoundKind::Horn);
    GameObject* horn = Child(s, b.controlsCanvas, "PlayHorn");
    auto* btn = horn->AddComponent<Button>();
    btn->rect = Rect{1110, 400, 130, 100};
    btn->phoneRect = Rect{1120, 410, 140, 100};
    btn->label = N_("HORN");
    btn->color = Color{1, 1, 1, 0.35f};
    btn->onClick.Connect(*lc, &LevelsController::PlayHorn);
    btn->shortcut = Shortcut::Horn;
    lc->HornButton = btn;
  }
  b.camRig->SetPose(bus->position(), bus->rotation());
  b.camRig->AddComponent<PoseFollower>()->target = bus;
}

// Step 6: the bus wired into the session, the closing view cleared, a level whose file failed sent
// back to the menu.
void WireUp(BuildState& st, Scene& s) {
  WireBus(st, s);
  ClearClosingViewOfPlayedLevel(st);
  ReturnToMenuOnLevelError(*st.b);
  st.b.reset();  // the scene holds what it needs; drop the documents
}

}  // namespace

// Steps 4 and 5 are the played level's town (level_world.cpp) and the bus (gameplay_bus.cpp).
std::vector<SceneStep> GameplaySceneStepsFrom(const std::string& levelsDir) {
  auto st = std::make_shared<BuildState>();
  st->levelsDir = levelsDir;
  return {
      [st](Scene& s) { LoadLevels(*st, s); },
      [st](Scene& s) { BuildSession(*st, s); },
      [st](Scene& s) { BuildWorld(*st, s); },
      [st](Scene&) { BuildPlayedLevelWorld(*st->b); },
      [st](Scene&) { BuildBus(*st->b); },
      [st](Scene&) { BuildPlayedLevelTraffic(*st->b); },
      [st](Scene& s) { WireUp(*st, s); },
  };
}

std::vector<SceneStep> GameplaySceneSteps(const SceneOptions&) { return GameplaySceneStepsFrom(LevelsDir()); }

}  // namespace bg
