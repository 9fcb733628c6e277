// The player's bus in the gameplay scene: body, physics, vehicle, the bus components and everything
// they are given (doors, luggage, seats, cameras, messages, sounds, fuel gauge, pickup displays),
// and each level's bus content from its level file.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "bus/CarBump.h"
#include "bus/CrashReaction.h"
#include "bus/DriveJudge.h"
#include "bus/Ghost.h"
#include "bus/GuideMap.h"
#include "bus/IndicatorLights.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "bus/RouteGuide.h"
#include "menu/BusSelection.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/builder_kit.h"
#include "scenes/bus_model.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_bus_data.h"
#include "scenes/scene_cameras.h"
#include "session/GamePlay.h"
#include "session/LevelsController.h"
#include "state/level_rules.h"


namespace bg {

namespace {

using kit::Child;
using kit::Mesh;

AudioSource* Sound(Scene& s, GameObject* parent, const std::string& name, const std::string& clip, SoundKind kind,
                   float volume = 1) {
  auto* a = Child(s, parent, name)->AddComponent<AudioSource>();
  a->clip = clip;
  a->kind = kind;
  a->volume = volume;
  return a;
}

// A hidden HUD message.
GameObject* Message(Scene& s, GameObject* canvas, const std::string& name, const std::string& text, Rect r) {
  GameObject* o = Child(s, canvas, name);
  auto* bg = o->AddComponent<Image>();
  bg->rect = r;
  bg->color = Color{0, 0, 0, 0.55f};
  GameObject* label = Child(s, o, "Text");
  auto* t = label->AddComponent<Text>();
  t->rect = r;
  t->text = text;
  t->fontSize = 34;
  o->SetActive(false);
  return o;
}

GameObject* HudButton(Scene& s, GameObject* canvas, const std::string& name, const std::string& label, Rect r,
                      std::function<void()> onClick) {
  GameObject* o = Child(s, canvas, name);
  auto* b = o->AddComponent<Button>();
  b->rect = r;
  b->label = label;
  b->color = Color{0.15f, 0.45f, 0.85f, 0.9f};
  b->onClick.Connect(*b, std::move(onClick));  // it captures weak handles only
  return o;
}

// A pickup display: an icon whose first child carries the number.
GameObject* Display(Scene& s, GameObject* canvas, const std::string& name, Sprite sprite, Rect r) {
  GameObject* o = Child(s, canvas, name);
  auto* icon = o->AddComponent<Image>();
  icon->rect = Rect{r.x, r.y, r.h, r.h};
  icon->sprite = sprite;
  auto* t = Child(s, o, "Count")->AddComponent<Text>();
  t->rect = Rect{r.x + r.h + 6, r.y, r.w - r.h - 6, r.h};
  t->text = "0";
  t->align = TextAlign::Left;
  t->fontSize = 26;
  t->phoneFontSize = 32;  // a HUD figure on a phone: 16 CSS px at the least
  return o;
}

// The guide's column on the left of the HUD, under the pickups: the turn hint, the map and its
// button, and (level 7) the fuel gauge; the stop hint at the bottom centre and the speed below the
// bus (on a phone, whose doors' buttons take the bottom's middle, beside it over the pedals).
constexpr Rect kTurnHintRect{20, 112, 220, 34};
constexpr Rect kStopHintRect{420, 526, 440, 44};
constexpr Rect kDriveMessageRect{440, 400, 400, 54};
constexpr Rect kMapRect{20, 150, 220, 170};
constexpr Rect kSpeedRect{560, 658, 160, 52};
constexpr Rect kPhoneSpeedRect{850, 366, 160, 60};
// On a phone the stop's door buttons take the bottom's middle: the dashboard and the hints sit above them.
constexpr float kPhoneRaise = 80;
Rect Raised(Rect r) { return Rect{r.x, r.y - kPhoneRaise, r.w, r.h}; }

// Bus interior and doors: seats are where seated passengers sit.
constexpr float kBusLength = 11, kBusWidth = 2.6f, kBusHeight = 3.1f;

std::vector<GameObject*> Seats(Scene& s, GameObject* bus) {
  GameObject* parent = Child(s, bus, "Seats");
  std::vector<GameObject*> seats;
  for (int i = 0; i < kBusSeats; ++i) {
    float x = (i % 2 == 0 ? -0.7f : 0.7f);
    float z = 3.2f - 0.85f * static_cast<float>(i / 2);
    GameObject* seat = Child(s, parent, "Seat[" + std::to_string(i) + "]", Vec3(x, 0.6f, z));
    seat->SetLocalRotation(Identity());
    seats.push_back(seat);
  }
  return seats;
}

void BuildLevelContent(GameplayBuild& b, LevelsController* lc, PlayerBusManager* pbm,
                       const std::vector<GameObject*>& seats) {
  Engine& e = b.scene.engine();
  lc->PassengersParent.assign(kLevelCount, {});
  lc->ParkingPointsParent.assign(kLevelCount, {});
  for (int i = 0; i < kLevelCount; ++i) {
    GameObject* root = i < static_cast<int>(b.levelRoots.size()) ? b.levelRoots[i] : nullptr;
    auto doc = i < static_cast<int>(b.levelDocs.size()) ? b.levelDocs[i] : nullptr;
    if (!root || !doc) continue;  // the session builder already reported the file
    const std::string file = i < static_cast<int>(b.levelFiles.size()) ? b.levelFiles[i] : "level " + std::to_string(i + 1);
    LevelBusData data;
    try {
      data = ParseLevelBusData(*doc, file, i + 1);
    } catch (const std::exception& err) {
      e.log().Error(err.what());
      if (i < static_cast<int>(b.levelErrors.size()) && b.levelErrors[i].empty()) b.levelErrors[i] = err.what();
      continue;
    }
    LevelBusObjects objs = BuildLevelBusContent(b.scene, root, data, seats);
    lc->PassengersParent[i] = objs.passengersParent;
    lc->ParkingPointsParent[i] = objs.parkingPointsParent;
    if (i + 1 == 5 && objs.dummyLuggage) pbm->DummyLuggage = objs.dummyLuggage;
  }
}

}  // namespace

void BuildBus(GameplayBuild& b) {
  Scene& s = b.scene;
  GameObject* bus = s.CreateObject("Player");
  bus->SetTag("Player");
  b.bus = bus;

  auto* body = bus->AddComponent<RigidBody>();
  body->mass = 11000;
  body->linearDamping = 0.2f;
  body->angularDamping = 2;
  auto* hull = bus->AddComponent<BoxCollider>();
  hull->size = Vec3(kBusWidth, kBusHeight, kBusLength);
  hull->center = Vec3(0, kBusHeight / 2, 0);
  bus->AddComponent<VehicleController>();

  // The model: body, three doors, dashboard and chairs (the garage's looks are applied to these).
  GameObject* model = Child(s, bus, "Model");
  MeshRenderer* bodyMesh = Mesh(Child(s, model, "BusBody", Vec3(0, 1.7f, 0)), Shape::Cube, Vec3(kBusWidth, 2.6f, kBusLength),
                                LiveryPaint(1));
  std::vector<MeshRenderer*> doors;
  const float doorZ[3] = {4.2f, 0, -3.8f};
  for (int i = 0; i < 3; ++i) {
    const std::string n = "[" + std::to_string(i) + "]";
    MeshRenderer* d = HangDoor(s, model, {"DoorHinge" + n, "Door" + n, "Doorway" + n},
                               Vec3(kBusWidth / 2 + 0.02f, 1.3f, doorZ[i]), Vec3(0.05f, 2.1f, 1.1f),
                               Color{0.6f, 0.62f, 0.66f, 1});
    d->materials = {"DoorFrame", "DoorGlass", "DoorBody", "DoorBody"};
    doors.push_back(d);
  }
  GameObject* dashboard = Child(s, model, "BusDashboard", Vec3(0, 1.2f, 5));
  Mesh(dashboard, Shape::Cube, Vec3(2.2f, 0.5f, 0.4f), Color{0.15f, 0.15f, 0.15f, 1})->materials = {"BusDashboard1"};
  // The dashboard's top under the windscreen, the lower edge of the hood view.
  Mesh(Child(s, model, "DashTop", Vec3(0, 1.55f, 4.9f)), Shape::Cube, Vec3(2.4f, 0.3f, 0.9f), Color{0.2f, 0.2f, 0.22f, 1})
      ->castShadow = false;
  DressBus(s, model, BusBox{kBusWidth, kBusLength, 1.7f - 1.3f, 1.7f + 1.3f});
  GameObject* chairs = Child(s, model, "BusChairs", Vec3(0, 0.5f, -0.5f));
  Mesh(chairs, Shape::Cube, Vec3(2.2f, 0.4f, 7), Color{0.2f, 0.3f, 0.6f, 1})->materials = {"BusChairs1"};
  // The four looks of the garage; bus 1's is worn until BusSelection applies the chosen one.
  auto* looks = bus->AddComponent<BusSelection>();
  UseStandardLiveries(*looks);
  looks->BusBody = bodyMesh;
  for (size_t i = 0; i < doors.size(); ++i) {
    doors[i]->SetMainTexture(i == 0 ? 3 : 2, looks->BusTex[0]);
    looks->Door.emplace_back(doors[i]);
  }
  looks->BusDashboard = dashboard;
  looks->BusChairs = chairs;
  bodyMesh->texture = looks->BusTex[0];

  // A lamp over the doors for the night, lit while they stand open (DoorHinges).
  auto* doorLamp = Child(s, bus, "DoorLamp", Vec3(kBusWidth / 2 + 1.2f, 3.2f, 0))->AddComponent<PointLight>();
  doorLamp->range = 12;
  doorLamp->intensity = 1.3f;
  doorLamp->SetEnabled(false);

  std::vector<GameObject*> seats = Seats(s, bus);

  GameObject* busDoors = Child(s, bus, "BusDoors", Vec3(kBusWidth / 2, 1.3f, 4.2f));
  busDoors->AddComponent<Animator>();
  // The game plays the doors here; the leaves swing on their own hinges.
  auto* hinges = busDoors->AddComponent<DoorHinges>();
  hinges->lamp = doorLamp;
  for (MeshRenderer* d : doors) hinges->hinges.emplace_back(d->gameObject().parent()->GetComponent<Animator>());

  // Luggage loaded on the bus in level 5: child 0 plays the unloading, child 1 is what is left.
  GameObject* loaded = Child(s, bus, "LoadedLuggage", Vec3(kBusWidth / 2 + 0.6f, 0.4f, -2));
  GameObject* unloading = Child(s, loaded, "Unloading");
  Mesh(Child(s, unloading, "Model"), Shape::Cube, Vec3(1, 0.7f, 0.6f), Color{0.5f, 0.3f, 0.2f, 1});
  unloading->AddComponent<Animator>()->SetEnabled(false);
  GameObject* unloaded = Child(s, loaded, "Unloaded", Vec3(1.2f, 0, 0));
  Mesh(Child(s, unloaded, "Model"), Shape::Cube, Vec3(1, 0.7f, 0.6f), Color{0.5f, 0.3f, 0.2f, 1});
  unloaded->SetActive(false);
  loaded->SetActive(false);

  // Stop camera on the kerb ahead of the doors, framing them and the passengers; hood camera at
  // the driver's seat; both hidden until used.
  GameObject* busCam = Child(s, bus, "BusCam", Vec3(7, 2.5f, 9));
  busCam->LookAt(bus->TransformPoint(Vec3(kBusWidth / 2, 1.2f, 0)));
  busCam->AddComponent<Camera>()->depth = 5;
  auto* framing = busCam->AddComponent<StopCameraFraming>();
  framing->bus = bus;
  for (MeshRenderer* d : doors) framing->doors.emplace_back(&d->gameObject());
  busCam->SetActive(false);
  // The driver's eye, behind the windscreen: the road ahead over the dashboard's top.
  GameObject* hood = Child(s, bus, "BusHoodCamera", Vec3(-0.55f, 2.15f, 4.0f));
  hood->SetLocalEulerAngles(Vec3(6, 0, 0));
  hood->AddComponent<Camera>()->depth = 4;
  hood->SetActive(false);

  auto* lc = bus->AddComponent<LevelsController>();
  auto* pbm = bus->AddComponent<PlayerBusManager>();
  auto* rc = bus->AddComponent<RewardController>();

  GameObject* soundsParent = b.allSounds ? b.allSounds : Child(s, bus, "BusSounds");
  pbm->busArrivedSound = Sound(s, soundsParent, "busArrivedSound", "bus_arrived", SoundKind::Chime);
  pbm->busGateSound = Sound(s, soundsParent, "busGateSound", "bus_door", SoundKind::Door);
  pbm->coinSound = Sound(s, soundsParent, "coinSound", "coin", SoundKind::Coin);
  pbm->CrashSound = Sound(s, soundsParent, "CrashSound", "crash", SoundKind::Crash);
  pbm->dilog_1 = Sound(s, soundsParent, "dilog_1", "dilog_1", SoundKind::Voice);
  pbm->dilog_2 = Sound(s, soundsParent, "dilog_2", "dilog_2", SoundKind::Voice);
  pbm->dilog_3 = Sound(s, soundsParent, "dilog_3", "dilog_3", SoundKind::Voice);
  pbm->dilog_4 = Sound(s, soundsParent, "dilog_4", "dilog_4", SoundKind::Voice);
  rc->coinSound = pbm->coinSound;
  // An obstacle hit: a crash heard over the failure panel's pause, a red flash under the HUD (its
  // canvas lies below every control, so it never takes a tap) and a jolt of the driving camera.
  auto* crash = bus->AddComponent<CrashReaction>();
  AudioSource* crashSound = Sound(s, soundsParent, "obstacleCrashSound", "crash", SoundKind::Crash);
  crashSound->ignoreListenerPause = true;
  crash->crashSound = crashSound;
  {
    GameObject* flashCanvas = s.CreateObject("CrashFlashCanvas");
    flashCanvas->AddComponent<Canvas>()->sortOrder = 0;
    GameObject* flash = Child(s, flashCanvas, "crashFlash");
    auto* img = flash->AddComponent<Image>();
    img->rect = Rect{0, 0, kCanvasWidth, kCanvasHeight};
    img->color = Color{0.9f, 0.05f, 0.05f, CrashReaction::kFlashAlpha};
    flash->SetActive(false);
    crash->flash = img;
  }
  crash->shake = b.mainCam;
  // A car bumped: a thump and a milder jolt, of the camera's pivot so it never fights the crash's.
  auto* bump = bus->AddComponent<CarBump>();
  bump->bumpSound = Sound(s, soundsParent, "carBumpSound", "car_bump", SoundKind::Bump);
  bump->shake = b.mainCam ? b.mainCam->parent() : nullptr;
  rc->indicaterSound = Sound(s, soundsParent, "indicaterSound", "indicator", SoundKind::Indicator);
  pbm->airBrakeSound = Sound(s, soundsParent, "airBrakeSound", "air_brake", SoundKind::AirBrake);
  // The engine and the tyres follow the bus they sit on (its speed, throttle, gear and grip).
  for (AudioSource* a : {Sound(s, bus, "engineSound", "engine", SoundKind::Engine, 0.7f), Sound(s, bus, "tyresSound", "tyres", SoundKind::Tyres, 0.8f)}) {
    a->loop = true;
    a->playOnEnable = true;
  }

  pbm->Player = bus;
  pbm->MainCam = b.mainCamera;
  pbm->BusCam = busCam;
  pbm->BusHoodCamera = hood;
  pbm->BusDoors = busDoors;
  pbm->LoadedLuggage = loaded;

  GameObject* canvas = b.canvas ? b.canvas : s.CreateObject("BusCanvas");
  if (!b.canvas) canvas->AddComponent<Canvas>();
  GameObject* hud = Child(s, canvas, "BusHud");
  const Rect msgRect{340, 120, 600, 70};
  pbm->trafficMsg = Message(s, hud, "trafficMsg", N_("Heavy traffic ahead: slow down"), msgRect);
  pbm->PerfectMessage = Message(s, hud, "PerfectMessage", N_("Perfect driving!"), msgRect);
  pbm->WifiMessage = Message(s, hud, "WifiMessage", N_("Free Wi-Fi on board"), msgRect);
  pbm->SeatBeltMessage = Message(s, hud, "SeatBeltMessage", N_("Fasten your seat belt"), msgRect);
  pbm->DrivingMessage = Message(s, hud, "DrivingMessage", N_("Drive carefully"), msgRect);
  pbm->SignalMessage = Message(s, hud, "SignalMessage", N_("Red signal: stop and wait"), msgRect);
  pbm->SignalOnMessage = Message(s, hud, "SignalOnMessage", N_("Green signal: go"), msgRect);
  pbm->BreakMsg = Message(s, hud, "BreakMsg", N_("You ran a red signal!"), Rect{340, 200, 600, 70});
  GameObject* signalOn = Child(s, hud, "SignalOnParrent");
  auto* signalIcon = signalOn->AddComponent<Image>();
  signalIcon->rect = Rect{1195, 242, 50, 110};
  signalIcon->phoneRect = Rect{1210, 296, 50, 104};
  signalIcon->sprite = PlayerBusManager::kSignalGreen;  // no red signal ahead yet
  pbm->SignalOnParrent = signalOn;
  pbm->WellDoneMsg = Message(s, hud, "WellDoneMsg", N_("Well done!"), Rect{390, 260, 500, 90});

  // On a phone the door buttons sit at the bottom's middle, between the pads.
  pbm->GateOpenBtn = kit::Phone(HudButton(s, hud, "GateOpenBtn", N_("Open doors"), Rect{1040, 560, 200, 80}, [w = Weak<PlayerBusManager>(pbm)] {
    if (auto* p = w.get()) p->GateOpen_1();
  }), Rect{490, 570, 300, 110});
  pbm->GateCloseBtn = kit::Phone(HudButton(s, hud, "GateCloseBtn", N_("Close doors"), Rect{1040, 560, 200, 80}, [w = Weak<PlayerBusManager>(pbm)] {
    if (auto* p = w.get()) p->GateClose_1();
  }), Rect{490, 570, 300, 110});
  // Hidden until a stop; the controller's A works whichever one shows.
  for (GameObject* doors : {pbm->GateOpenBtn.get(), pbm->GateCloseBtn.get()}) {
    doors->GetComponent<Button>()->shortcut = Shortcut::Doors;
    doors->SetActive(false);
  }

  // Fuel gauge (mission level 7 only). On a phone the larger indicator button takes its place under
  // the map, so it sits below that button, its label wide enough for every language.
  GameObject* fuel = Child(s, hud, "FuelImage");
  {
    auto* gauge = fuel->AddComponent<Image>();
    gauge->rect = Rect{90, 326, 150, 34};
    gauge->phoneRect = Rect{128, 446, 112, 36};
  }
  {
    auto* t = Child(s, fuel, "FuelLabel")->AddComponent<Text>();
    t->rect = Rect{20, 328, 66, 30};
    t->phoneRect = Rect{20, 446, 104, 36};
    t->text = N_("FUEL");
    t->fontSize = 24;
    t->align = TextAlign::Left;
  }
  GameObject* fill = Child(s, fuel, "Fill");
  auto* fillImage = fill->AddComponent<Image>();
  fillImage->rect = Rect{94, 330, 142, 26};
  fillImage->phoneRect = Rect{132, 450, 104, 28};
  fillImage->color = Color{0.95f, 0.6f, 0.1f, 1};
  fillImage->fillAmount = 1;
  fuel->SetActive(false);
  pbm->FuelImage = fuel;
  pbm->Fill = fillImage;
  pbm->FuelWarnning = Message(s, hud, "FuelWarnning", N_("Out of fuel!"), Rect{390, 200, 500, 80});

  // Pickup displays, the time bonus, the oil charge and the indicator.
  rc->G_stars = Display(s, hud, "G_stars", Sprite::Star, Rect{20, 64, 140, 40});
  rc->G_gifts = Display(s, hud, "G_gifts", Sprite::Gift, Rect{170, 64, 140, 40});
  rc->G_dimonds = Display(s, hud, "G_dimonds", Sprite::Dimond, Rect{320, 64, 140, 40});
  rc->G_coins = Display(s, hud, "G_coins", Sprite::Coin, Rect{470, 64, 140, 40});
  rc->G_timerCoin = Display(s, hud, "G_timerCoin", Sprite::Timer, Rect{620, 64, 140, 40});
  rc->currenTimer = static_cast<int>(RewardController::kTimeBonus);
  rc->timeMsg = Message(s, hud, "timeMsg", N_("+50 seconds"), msgRect);
  auto* cashIcon = Child(s, hud, "CashIcon")->AddComponent<Image>();
  cashIcon->rect = Rect{1040, 134, 32, 32};
  cashIcon->phoneRect = Rect{1040, 158, 32, 32};
  cashIcon->sprite = Sprite::Coin;
  // On the icon, so the figure stays beside it on a screen of another shape.
  auto* cash = Child(s, &cashIcon->gameObject(), "totalCash")->AddComponent<Text>();
  cash->rect = Rect{1080, 130, 160, 40};
  cash->phoneRect = Rect{1080, 154, 180, 40};
  cash->phoneFontSize = 32;
  cash->align = TextAlign::Left;
  cash->text = std::to_string(s.engine().store().GetInt("cash"));
  rc->totalCash = cash;
  kit::Phone(HudButton(s, hud, "OilCashDeducted", N_("Oil -50"), Rect{1040, 175, 200, 60}, [w = Weak<RewardController>(rc)] {
    if (auto* r = w.get()) r->OilCashDeducted();
  }), Rect{1040, 198, 220, 88});
  kit::Phone(HudButton(s, hud, "IndicaterSoundPlay", N_("Indicator"), Rect{40, 370, 160, 60}, [w = Weak<RewardController>(rc)] {
    if (auto* r = w.get()) r->IndicaterSoundPlay();
  }), Rect{20, 340, 200, 90});

  // The route guide: a turning marker high over the next stop or the finish, seen over the roofs
  // from afar, and a HUD arrow with the distance, in the free strip right of the timer. The
  // session builder gives it the finish line.
  auto* guide = bus->AddComponent<RouteGuide>();
  guide->Bus = bus;
  {
    GameObject* marker = s.CreateObject("RouteMarker");
    const Color glow{1.0f, 0.78f, 0.05f, 1};
    GameObject* gem = Child(s, marker, "Diamond");
    gem->SetLocalEulerAngles(Vec3(45, 0, 45));
    Mesh(gem, Shape::Cube, Vec3(4.5f, 4.5f, 4.5f), glow)->castShadow = false;
    Mesh(Child(s, marker, "Beam", Vec3(0, -7, 0)), Shape::Cylinder, Vec3(0.9f, 11, 0.9f), Color{1.0f, 0.85f, 0.2f, 0.6f})
        ->castShadow = false;
    marker->SetActive(false);
    guide->Marker = marker;
    GameObject* arrow = Child(s, hud, "guideArrow");
    auto* img = arrow->AddComponent<Image>();
    img->rect = Rect{744, 8, 50, 50};
    img->sprite = Sprite::GuideArrow;
    arrow->SetActive(false);
    guide->Arrow = img;
    GameObject* dist = Child(s, hud, "guideDistance");
    auto* t = dist->AddComponent<Text>();
    t->rect = Rect{800, 12, 140, 44};
    t->align = TextAlign::Left;
    t->fontSize = 30;
    t->phoneFontSize = 34;
    dist->SetActive(false);
    guide->Distance = t;
    guide->route = RoutePath(b.playedWorld.route);
    // The hints: the next turn at the top of the map's column, the stop above the speed.
    auto hint = [&](const char* name, Rect r, Rect phone, float size, Weak<GameObject>& panel, Weak<Text>& text) {
      GameObject* o = Child(s, hud, name);
      auto* bg = o->AddComponent<Image>();
      bg->rect = r;
      bg->phoneRect = phone;
      bg->color = Color{0.05f, 0.07f, 0.12f, 0.75f};
      auto* label = Child(s, o, "Text")->AddComponent<Text>();
      label->rect = r;
      label->phoneRect = phone;
      label->fontSize = size;
      label->color = Color{1.0f, 0.85f, 0.25f, 1};
      o->SetActive(false);
      panel = o;
      text = label;
    };
    hint("turnHint", kTurnHintRect, kTurnHintRect, 24, guide->TurnHint, guide->TurnHintText);
    hint("stopHint", kStopHintRect, Raised(kStopHintRect), 26, guide->StopHint, guide->StopHintText);
  }

  // The judge of the drive, with the played town's streets and its message mid-screen, under the
  // road messages' line.
  auto* judge = bus->AddComponent<DriveJudge>();
  judge->Bus = bus;
  {
    std::vector<DriveJudge::Street> streets;
    for (const RoadSegment& r : b.playedWorld.roads) streets.push_back({r.from, r.to, r.width});
    judge->SetStreets(streets);
    GameObject* msg = Child(s, hud, "driveMessage");
    auto* bg = msg->AddComponent<Image>();
    bg->rect = kDriveMessageRect;
    bg->phoneRect = Raised(kDriveMessageRect);
    bg->color = Color{0.55f, 0.08f, 0.06f, 0.8f};
    auto* t = Child(s, msg, "Text")->AddComponent<Text>();
    t->rect = kDriveMessageRect;
    t->phoneRect = Raised(kDriveMessageRect);
    t->fontSize = 30;
    msg->SetActive(false);
    judge->Message = msg;
    judge->MessageText = t;
  }

  // The ghost of the level's best play: a see-through bus with no body in the physics, and the
  // recorder of this play's path.
  bus->AddComponent<GhostRecorder>();
  {
    GameObject* ghost = s.CreateObject("GhostBus");
    GameObject* shape = Child(s, ghost, "GhostBody");
    const Color glass{0.55f, 0.85f, 1.0f, 0.35f};
    Mesh(Child(s, shape, "Hull", Vec3(0, 1.7f, 0)), Shape::Cube, Vec3(kBusWidth, 2.6f, kBusLength), glass)->castShadow = false;
    Mesh(Child(s, shape, "Roof", Vec3(0, 3.1f, 0)), Shape::Cube, Vec3(kBusWidth * 0.9f, 0.2f, kBusLength * 0.95f),
         Color{0.9f, 0.95f, 1.0f, 0.3f})
        ->castShadow = false;
    shape->SetActive(false);
    auto* runner = ghost->AddComponent<GhostRunner>();
    runner->Body = shape;
    if (GameObject* pause = b.gamePlay ? b.gamePlay->pausePanel.get() : nullptr)
      if (GameObject* o = pause->FindChild("Ghost"))
        if (auto* btn = o->GetComponent<Button>()) {
          runner->Switch = btn;
          btn->onClick.Connect(*runner, &GhostRunner::Toggle);
        }
  }

  // The dashboard at the bottom centre: the speed between the indicator's two lamps.
  {
    GameObject* speedo = Child(s, hud, "Speedometer");
    auto* bg = speedo->AddComponent<Image>();
    bg->rect = kSpeedRect;
    bg->phoneRect = kPhoneSpeedRect;
    bg->color = Color{0.05f, 0.07f, 0.12f, 0.7f};
    auto* kmh = Child(s, speedo, "speedText")->AddComponent<Text>();
    kmh->rect = Rect{kSpeedRect.x, kSpeedRect.y, 92, kSpeedRect.h};
    // On a phone the unit's larger letters need the plate's room: the figure (two digits) is narrower.
    kmh->phoneRect = Rect{kPhoneSpeedRect.x, kPhoneSpeedRect.y, 64, kPhoneSpeedRect.h};
    kmh->align = TextAlign::Right;
    kmh->fontSize = 38;
    kmh->text = "0";
    auto* unit = Child(s, speedo, "SpeedUnit")->AddComponent<Text>();
    unit->rect = Rect{kSpeedRect.x + 98, kSpeedRect.y + 4, 63, kSpeedRect.h};
    unit->phoneRect = Rect{kPhoneSpeedRect.x + 70, kPhoneSpeedRect.y + 4, 88, kPhoneSpeedRect.h};
    unit->align = TextAlign::Left;
    unit->fontSize = 20;
    unit->phoneFontSize = 26;
    unit->text = N_("km/h");
    if (b.gamePlay)
      if (auto* dash = b.gamePlay->GetComponent<Dashboard>()) dash->speedText = kmh;
    auto* lights = bus->AddComponent<IndicatorLights>();
    lights->Indicator = rc;
    lights->Guide = guide;
    auto lamp = [&](const char* name, Sprite sprite, float dx) {
      auto* img = Child(s, hud, name)->AddComponent<Image>();
      img->rect = Rect{kSpeedRect.x + dx, kSpeedRect.y + 6, 44, kSpeedRect.h - 12};
      img->phoneRect = Rect{kPhoneSpeedRect.x + dx, kPhoneSpeedRect.y + 6, 44, kPhoneSpeedRect.h - 12};
      img->sprite = sprite;
      img->color = IndicatorLights::kDark;
      return img;
    };
    lights->HudLeft = lamp("indicatorLeft", Sprite::BlinkerLeft, -52);
    lights->HudRight = lamp("indicatorRight", Sprite::BlinkerRight, kSpeedRect.w + 8);
    // Amber lamps at the four corners of the body, shining by themselves.
    for (float side : {-1.0f, 1.0f})
      for (float end : {-1.0f, 1.0f}) {
        GameObject* l = Child(s, bus, side < 0 ? "IndicatorLampLeft" : "IndicatorLampRight",
                              Vec3(side * (kBusWidth / 2 + 0.02f), 1.1f, end * (kBusLength / 2 + 0.45f)));
        Mesh(l, Shape::Cube, Vec3(0.3f, 0.22f, 0.12f), IndicatorLights::kLit)->texture = "glow";
        l->GetComponent<MeshRenderer>()->castShadow = false;
        l->SetActive(false);
        (side < 0 ? lights->BusLeft : lights->BusRight).emplace_back(l);
      }
  }

  // The map under the turn hint, with its button on its top right corner.
  {
    auto* gm = bus->AddComponent<GuideMap>();
    gm->Bus = bus;
    gm->Guide = guide;
    GameObject* mapObj = Child(s, hud, "miniMap");
    auto* map = mapObj->AddComponent<MiniMap>();
    map->rect = kMapRect;
    map->color = Color{0.12f, 0.2f, 0.12f, 0.8f};
    for (const RoadSegment& r : b.playedWorld.roads) map->streets.push_back({r.from, r.to, r.width});
    mapObj->SetActive(false);
    gm->Map = map;
    GameObject* toggle = Child(s, hud, "MapToggle");
    auto* btn = toggle->AddComponent<Button>();
    btn->rect = Rect{kMapRect.x + kMapRect.w - 70, kMapRect.y + 4, 66, 44};
    btn->phoneRect = Rect{kMapRect.x + kMapRect.w - 104, kMapRect.y + 2, 102, 88};  // a thumb's size on a phone
    btn->label = N_("HIDE");
    btn->color = Color{0.15f, 0.45f, 0.85f, 0.9f};
    btn->onClick.Connect(*gm, &GuideMap::ToggleMap);
    toggle->SetActive(false);
    gm->Toggle = btn;
  }

  BuildLevelContent(b, lc, pbm, seats);
  for (auto& group : lc->PassengersParent) framing->passengerGroups.push_back(group);
}

}  // namespace bg
