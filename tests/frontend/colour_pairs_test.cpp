// Every pair of states a player must tell apart on screen, drawn in the window and seen as a viewer
// without red or green cones (and without colour at all) sees it: the two pictures must still differ
// in shape or place, not in hue alone. The pictures, as drawn and as seen, stay in
// <build>/frontend-shots/colour_*.png.
#include <gtest/gtest.h>

#include <functional>

#include "bus/GuideMap.h"
#include "colour_vision.h"
#include "display.h"
#include "frontend/window.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/camera_view.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "scenes/level_bus_data.h"
#include "support/harness.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

using test::Area;
using test::Vision;

void Keep(const Picture& p, const std::string& name) {
  std::string err;
  EXPECT_TRUE(WritePng(test::ShotDir() + "/" + name + ".png", p, &err)) << err;
}

// Both pictures, under every vision: kept, each showing something, and apart.
void ExpectApart(const std::string& name, const Picture& a, const Picture& b, const char* stateA, const char* stateB) {
  for (Vision v : test::kVisions) {
    const Picture sa = test::Seen(a, v), sb = test::Seen(b, v);
    Keep(sa, "colour_" + name + "_" + stateA + "_" + test::NameOf(v));
    Keep(sb, "colour_" + name + "_" + stateB + "_" + test::NameOf(v));
    EXPECT_GE(test::StandingOut(sa).contrast, 40) << name << ": " << stateA << " barely shows, " << test::NameOf(v);
    EXPECT_GE(test::StandingOut(sb).contrast, 40) << name << ": " << stateB << " barely shows, " << test::NameOf(v);
    const test::ShapeDifference d = test::Compare(sa, sb);
    EXPECT_TRUE(test::Apart(d, sa)) << name << ": " << stateA << " and " << stateB << " differ only in colour to "
                                    << test::NameOf(v) << " (" << d.Describe() << ")";
  }
}

// A flat picture of a shape in one colour on a dark ground.
Picture Plain(int w, int h, const std::function<bool(int, int)>& inside, const uint8_t (&rgb)[3]) {
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
      const bool in = inside(x, y);
      for (int k = 0; k < 3; ++k) px[k] = in ? rgb[k] : 30;
      px[3] = 255;
    }
  return p;
}

// The check itself: two lamps of one shape in one place, red and green, are not apart to anyone
// (the measure sees no hue); the same lamp in two places, or a disc and a bar, are.
TEST(ColourPairCheck, TellsShapeAndPlaceButNotHueNorBrightness) {
  const uint8_t red[3] = {240, 40, 35}, green[3] = {60, 220, 90}, white[3] = {250, 250, 250}, dim[3] = {110, 110, 110};
  auto disc = [](int cx, int cy, int r) { return [=](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }; };
  const Picture redTop = Plain(50, 110, disc(25, 20, 14), red), greenTop = Plain(50, 110, disc(25, 20, 14), green);
  const Picture whiteTop = Plain(50, 110, disc(25, 20, 14), white), dimTop = Plain(50, 110, disc(25, 20, 14), dim);
  const Picture greenFoot = Plain(50, 110, disc(25, 90, 14), green);
  const Picture redBar = Plain(50, 110, [](int x, int y) { return x > 8 && x < 42 && y > 14 && y < 26; }, red);
  for (Vision v : test::kVisions) {
    SCOPED_TRACE(test::NameOf(v));
    const Picture a = test::Seen(redTop, v);
    EXPECT_FALSE(test::Apart(test::Compare(a, test::Seen(greenTop, v)), a)) << "red and green alone";
    const Picture w = test::Seen(whiteTop, v);
    EXPECT_FALSE(test::Apart(test::Compare(w, test::Seen(dimTop, v)), w)) << "bright and dim alone";
    EXPECT_TRUE(test::Apart(test::Compare(a, test::Seen(greenFoot, v)), a)) << "another place";
    EXPECT_TRUE(test::Apart(test::Compare(a, test::Seen(redBar, v)), a)) << "another shape";
  }
  // The simulations themselves: to a normal eye red and green lie far apart in hue; to either
  // dichromat both are yellowish (as much red as green in them).
  auto redness = [&](const Picture& p, Vision v) {
    const Picture seen = test::Seen(p, v);
    const uint8_t* px = seen.At(25, 20);
    return px[0] - px[1];
  };
  EXPECT_GT(redness(redTop, Vision::Normal) - redness(greenTop, Vision::Normal), 300);
  for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
    EXPECT_LT(std::abs(redness(redTop, v)), 30) << test::NameOf(v);
    EXPECT_LT(std::abs(redness(greenTop, v)), 30) << test::NameOf(v);
  }
}

// --- pairs drawn from component data, each state in a scene of its own --------------------------

class ColourPairsInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    WindowOptions o;
    o.sound = false;
    o.vsync = false;
    std::string err;
    window = Window::Open(o, &err);
    ASSERT_TRUE(window) << err;
  }
  // Builds a scene, draws it and returns the whole frame.
  Picture Draw(const std::function<void(Scene&)>& build) {
    h.Scene(build);
    h.Frames(1);
    window->RouteScreenSize(h.engine);
    window->Draw(h.engine);
    Picture p = window->ReadPixels();
    window->Present();
    return p;
  }
  test::Harness h;
  std::unique_ptr<Window> window;
};

// An image of a sprite on the HUD's canvas over a plate of `under`.
void SpriteScene(Scene& s, Sprite sprite, Rect r, Color under) {
  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* plate = s.CreateObject("Plate", canvas)->AddComponent<Image>();
  plate->rect = Rect{r.x - 20, r.y - 20, r.w + 40, r.h + 40};
  plate->color = under;
  auto* img = s.CreateObject("Icon", canvas)->AddComponent<Image>();
  img->rect = r;
  img->sprite = sprite;
}

Area Around(Rect r, float margin) {
  return Area{static_cast<int>(r.x - margin), static_cast<int>(r.y - margin), static_cast<int>(r.w + 2 * margin),
              static_cast<int>(r.h + 2 * margin)};
}

struct SpritePair {
  const char* name;
  Sprite a, b;
  const char *stateA, *stateB;
  Rect rect;     // as the game places it
  Color under;   // what it stands on
  Rect lookAtA{}, lookAtB{};  // where to compare, when not the whole sprite (w 0)
};

// The HUD light's lamps, as the sprite lays them out in its rectangle (1195, 242, 50, 110): a third
// of the height each, the lit one's face inside its lens.
constexpr Rect kHudLight{1195, 242, 50, 110};
constexpr Rect LampFace(int lamp) {
  return Rect{kHudLight.x + 25 - 8, kHudLight.y + 110.0f / 6 * (2 * lamp + 1) - 8, 16, 16};
}

class SpritePairs : public ColourPairsInWindow, public ::testing::WithParamInterface<SpritePair> {};

TEST_P(SpritePairs, StayApartToEveryEye) {
  const SpritePair& c = GetParam();
  const Picture a = Draw([&](Scene& s) { SpriteScene(s, c.a, c.rect, c.under); });
  const Picture b = Draw([&](Scene& s) { SpriteScene(s, c.b, c.rect, c.under); });
  const Rect ra = c.lookAtA.w > 0 ? c.lookAtA : c.rect, rb = c.lookAtB.w > 0 ? c.lookAtB : c.rect;
  const float margin = c.lookAtA.w > 0 ? 0 : 6;
  ExpectApart(c.name, test::Crop(a, Around(ra, margin)), test::Crop(b, Around(rb, margin)), c.stateA, c.stateB);
}

const Color kOverTown{0.45f, 0.5f, 0.55f, 1}, kLevelButton{0.95f, 0.7f, 0.15f, 1}, kPanel{0.1f, 0.12f, 0.18f, 0.92f};

INSTANTIATE_TEST_SUITE_P(
    Sprites, SpritePairs,
    ::testing::Values(
        SpritePair{"hud_signal", Sprite::SignalRed, Sprite::SignalGreen, "red", "green", kHudLight, kOverTown},
        SpritePair{"hud_signal_amber", Sprite::SignalRed, Sprite::SignalAmber, "red", "amber", kHudLight, kOverTown},
        SpritePair{"hud_signal_turning", Sprite::SignalAmber, Sprite::SignalGreen, "amber", "green", kHudLight, kOverTown},
        // The lit lamps' faces alone, as if in one place: their signs still tell them apart.
        SpritePair{"hud_signal_faces", Sprite::SignalRed, Sprite::SignalGreen, "red", "green", kHudLight, kOverTown,
                   LampFace(0), LampFace(2)},
        SpritePair{"level_star", Sprite::Star, Sprite::StarOff, "earned", "not_earned", Rect{400, 300, 36, 36}, kLevelButton},
        SpritePair{"result_star", Sprite::Star, Sprite::StarOff, "earned", "not_earned", Rect{500, 300, 70, 70}, kPanel}),
    [](const auto& i) { return std::string(i.param.name); });

// The map's marks: a stop still to serve and the target, each alone on the map.
TEST_F(ColourPairsInWindow, TheMapsStopAndTargetMarksStayApart) {
  const Rect r{20, 300, 260, 200};
  auto map = [&](bool target) {
    return [=](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      auto* m = s.CreateObject("Map", canvas)->AddComponent<MiniMap>();
      m->rect = r;
      m->color = Color{0.12f, 0.2f, 0.12f, 0.8f};
      m->centre = Vec2(0, 0);
      m->centreAt = Vec2(0.5f, 0.62f);
      m->selfColor.a = 0;  // the bus's arrow is the same in both
      m->marks.push_back(target ? GuideMap::TargetMark(Vec2(0, 40)) : GuideMap::StopMark(Vec2(0, 40)));
    };
  };
  const Picture stop = Draw(map(false)), target = Draw(map(true));
  // 40 m ahead of the centre, at 260 px for 260 m: 40 px above it.
  const Area at{static_cast<int>(r.x + r.w / 2 - 16), static_cast<int>(r.y + r.h * 0.62f - 40 - 16), 32, 32};
  ExpectApart("map_mark", test::Crop(stop, at), test::Crop(target, at), "stop", "target");
}

// --- the town's pieces, through a driver's eyes ---------------------------------------------------

// A level's bus content on a day's ground with the camera at `eye` looking at `at`.
void TownScene(Scene& s, const LevelBusData& d, Vec3 eye, Vec3 at) {
  GameObject* cam = s.CreateObject("MainCam");
  cam->SetPosition(eye);
  cam->LookAt(at);
  cam->AddComponent<Camera>();
  s.CreateObject("Ground")->AddComponent<Ground>()->color = Color{0.3f, 0.3f, 0.32f, 1};
  GameObject* root = s.CreateObject("Level");
  BuildLevelBusContent(s, root, d, {});
}

// A w x h area of the 1280x720 frame round where the scene's camera draws a world point.
Area AreaAround(Engine& e, Vec3 point, int w, int h) {
  const Camera* cam = nullptr;
  for (GameObject* o : e.activeScene()->roots())
    if (auto* c = o->GetComponent<Camera>()) cam = c;
  EXPECT_NE(cam, nullptr);
  if (!cam) return Area{0, 0, w, h};
  const std::optional<Vec2> at = ToScreen(ViewOf(*cam, 1280, 720), point, 1280, 720);
  EXPECT_TRUE(at) << "off the picture";
  if (!at) return Area{0, 0, w, h};
  return Area{static_cast<int>(at->x) - w / 2, static_cast<int>(at->y) - h / 2, w, h};
}

// Where the scene's camera draws the world box lo..hi (its corners' extent), in the 1280x720 frame.
Area AreaOf(Engine& e, Vec3 lo, Vec3 hi) {
  const Area a = AreaAround(e, lo, 0, 0), b = AreaAround(e, hi, 0, 0);
  return Area{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

// The signal as the bus meets it: 24 m before the stop line, at the chase camera's height, with its
// lamp `lit` shown (0 red, 1 amber, 2 green) as the red-signal sequence shows them, the line facing
// `heading` degrees (the levels' lines face 0 or 90). Each head (the one on the kerb's pole and the
// one over the lane) is compared on its own face.
struct SignalState {
  int lit;
  const char* name;
};
struct SignalPair {
  SignalState a, b;
  float heading;
};

class TownSignal : public ColourPairsInWindow, public ::testing::WithParamInterface<SignalPair> {
 protected:
  // The frame and each head's face in it.
  Picture SignalShowing(int lit, float heading, std::vector<Area>* faces) {
    LevelBusData d;
    const Vec2 at(40, 20);
    d.signals.push_back(BusPose{at, heading, Vec2(6, 2)});
    // Points in the line's frame (x across, z along the road) in the world.
    const Quat turn = FromEuler(Vec3(0, heading, 0));
    auto world = [&](Vec3 p) { return Vec3(at.x, 0, at.y) + turn * p; };
    Picture p = Draw([&](Scene& s) {
      TownScene(s, d, world(Vec3(-1, 4.2f, -24)), world(Vec3(1.5f, 4.4f, 0)));
      GameObject* red = s.FindPath("Level/Signal[0]/RedSignal");
      ASSERT_NE(red, nullptr);
      for (int k = 0; k < 3; ++k) red->GetChild(k)->SetActive(k == lit);
    });
    faces->clear();
    // The heads: 0.75 m by 1.75 m, their middles at 3.7 m on the pole (x 4) and 5.3 m over the lane.
    for (const Vec3 head : {Vec3(4, 3.7f, 0.1f), Vec3(0, 5.3f, 0.1f)})
      faces->push_back(AreaOf(h.engine, world(head + Vec3(-0.3f, 0.82f, 0)), world(head + Vec3(0.3f, -0.82f, 0))));
    return p;
  }
};

TEST_P(TownSignal, ItsLampsStayApartToEveryEye) {
  const SignalPair& c = GetParam();
  std::vector<Area> faces;
  const Picture pa = SignalShowing(c.a.lit, c.heading, &faces);
  const Picture pb = SignalShowing(c.b.lit, c.heading, &faces);
  const std::string turned = c.heading == 0 ? "" : "turned_";
  for (const auto& [p, state] : {std::pair{&pa, c.a.name}, std::pair{&pb, c.b.name}})
    for (Vision v : test::kVisions)
      Keep(test::Seen(*p, v), "colour_town_signal_" + turned + state + "_frame_" + test::NameOf(v));
  for (size_t i = 0; i < faces.size(); ++i)
    ExpectApart("town_signal_" + turned + (i == 0 ? "kerb_" : "lane_") + c.a.name + "_" + c.b.name,
                test::Crop(pa, faces[i]), test::Crop(pb, faces[i]), c.a.name, c.b.name);
}

constexpr SignalState kRed{0, "red"}, kAmber{1, "amber"}, kGreen{2, "green"};
INSTANTIATE_TEST_SUITE_P(Lamps, TownSignal,
                         ::testing::Values(SignalPair{kRed, kGreen, 0}, SignalPair{kRed, kGreen, 90},
                                           SignalPair{kRed, kAmber, 90}, SignalPair{kAmber, kGreen, 90}),
                         [](const auto& i) {
                           return std::string(i.param.a.name) + "_" + i.param.b.name + "_facing" +
                                  std::to_string(static_cast<int>(i.param.heading));
                         });

// Each pair of pickup kinds lying on the road, 6 m ahead.
class TownPickups : public ColourPairsInWindow,
                    public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
 protected:
  Picture PickupShowing(const char* tag) {
    LevelBusData d;
    d.pickups.push_back(TaggedTrigger{tag, BusPose{Vec2(0, 0), 0, Vec2(2, 2)}});
    return Draw([&](Scene& s) { TownScene(s, d, Vec3(0, 2.2f, -6), Vec3(0, 1.2f, 0)); });
  }
};

TEST_P(TownPickups, StayApartToEveryEye) {
  const auto& [a, b] = GetParam();
  const Picture pa = PickupShowing(a), pb = PickupShowing(b);
  const Area where = AreaAround(h.engine, Vec3(0, 1.2f, 0), 170, 170);
  ExpectApart(std::string("pickup_") + a + "_" + b, test::Crop(pa, where), test::Crop(pb, where), a, b);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TownPickups,
                         ::testing::Values(std::pair{"star", "gift"}, std::pair{"star", "dimond"}, std::pair{"star", "coin"},
                                           std::pair{"star", "timer"}, std::pair{"gift", "dimond"}, std::pair{"gift", "coin"},
                                           std::pair{"gift", "timer"}, std::pair{"dimond", "coin"},
                                           std::pair{"dimond", "timer"}, std::pair{"coin", "timer"}),
                         [](const auto& i) { return std::string(i.param.first) + "_" + i.param.second; });

// --- the menu's pairs, in the game as a player reaches them ----------------------------------------

class MenuPairsInWindow : public test::WindowGame {
 protected:
  bool StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) app->Step(1);
    return done();
  }
  Area Where(const std::string& path) {
    window->RouteScreenSize(app->engine());
    const Rect r = UiLayout::Of(app->engine()).Place(*Find(path)->GetComponent<Widget>());
    return Area{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
  }
};

// The garage's bus 2 before and after it is bought (its price and Buy, then "$ Purchased" and
// Start), and the level grid's open level 1 beside the locked level 2.
TEST_F(MenuPairsInWindow, OwnedBusesAndOpenLevelsStayApartToEveryEye) {
  OpenGame();
  if (IsSkipped() || HasFatalFailure()) return;
  Answer("set ads interstitial fill off");
  ASSERT_TRUE(StepUntil([&] { return app->engine().activeScene() && app->engine().activeScene()->name() == "MainMenu"; }, 900));
  app->Step(30);
  Answer("click MenuUI/MainPanel/play");
  Answer("click MenuUI/ModePanel/ModeOne");
  // The garage is covered while the interstitial's countdown and its ad run.
  ASSERT_TRUE(StepUntil(
      [&] {
        auto* net = app->engine().FindService<ads_sdk::AdNetwork>();
        return Shown("GaragePanel/StartBtn") && !Shown("_BackGround") && !(net && net->onScreen()) &&
               app->engine().time().timeScale == 1;
      },
      2400));
  Answer("click MenuUI/GaragePanel/right");
  app->Step(90);  // the camera glides to bus 2
  ASSERT_TRUE(Shown("GaragePanel/purchase1"));
  // The price, and the inside of the button under it (Buy, then Start in its place).
  const Area label = Where("GaragePanel/CoinsCars"), outer = Where("GaragePanel/purchase1");
  const Area button{outer.x + 8, outer.y + 8, outer.w - 16, outer.h - 16};
  const Picture forSale = Shot("colour_garage_for_sale");
  Answer("set save car1 int 1");
  Answer("click MenuUI/GaragePanel/left");
  Answer("click MenuUI/GaragePanel/right");
  app->Step(90);
  ASSERT_TRUE(Shown("GaragePanel/StartBtn"));
  const Picture owned = Shot("colour_garage_owned");
  ExpectApart("garage_price", test::Crop(forSale, label), test::Crop(owned, label), "for_sale", "owned");
  ExpectApart("garage_button", test::Crop(forSale, button), test::Crop(owned, button), "for_sale", "owned");

  Answer("click MenuUI/GaragePanel/StartBtn");
  ASSERT_TRUE(StepUntil([&] { return Shown("LevelPanel/LevelsPanel[0]/level1"); }, 300));
  app->Step(2);
  const Picture grid = Shot("colour_level_grid");
  ExpectApart("level_button", test::Crop(grid, Where("LevelPanel/LevelsPanel[0]/level1")),
              test::Crop(grid, Where("LevelPanel/LevelsPanel[0]/LevelBtns[0]")), "open", "locked");
}

}  // namespace
}  // namespace bg::frontend
