// The window under a real (virtual) display: what a scene and its UI look like on screen.
#include <gtest/gtest.h>

#include <sched.h>

#include "frontend/raster_threads.h"
#include "frontend/renderer.h"
#include "frontend/window.h"
#include "display.h"
#include "platform/camera_view.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "support/harness.h"

namespace bg::frontend {
namespace {

struct Rgb {
  int r, g, b;
};
Rgb PixelAt(const Picture& p, int x, int y) {
  const uint8_t* px = p.At(x, y);
  return {px[0], px[1], px[2]};
}
bool Near(Rgb a, Rgb b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// Distinct colours in a coarse grid: a blank (one-colour) picture has 1.
int DistinctColours(const Picture& p) {
  std::vector<uint32_t> seen;
  for (int y = 0; y < p.height; y += 16)
    for (int x = 0; x < p.width; x += 16) {
      const uint8_t* px = p.At(x, y);
      uint32_t c = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return static_cast<int>(seen.size());
}

class WindowTest : public ::testing::Test {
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

  // A road scene: camera behind and above the origin looking along +z, ground, a red box ahead.
  void BuildStreet(Scene& s) {
    GameObject* cam = s.CreateObject("MainCam");
    cam->SetPosition(Vec3(0, 3, -10));
    cam->LookAt(Vec3(0, 1, 0));
    cam->AddComponent<Camera>();
    GameObject* ground = s.CreateObject("Ground");
    ground->SetLocalScale(Vec3(200, 1, 200));
    auto* g = ground->AddComponent<MeshRenderer>();
    g->shape = Shape::Plane;
    g->color = Color{0.3f, 0.3f, 0.3f, 1};
    g->isStatic = true;
    GameObject* box = s.CreateObject("Box");
    box->SetPosition(Vec3(0, 1, 0));
    box->SetLocalScale(Vec3(2, 2, 2));
    box->AddComponent<MeshRenderer>()->color = Color{0.9f, 0.1f, 0.1f, 1};
  }

  Picture Frame() {
    window->RouteScreenSize(h.engine);  // a resize is laid out before the frame draws, as in the game's frame
    window->Draw(h.engine);
    Picture p = window->ReadPixels();
    window->Present();
    return p;
  }

  test::Harness h;
  std::unique_ptr<Window> window;
};

TEST(RasterThreads, AreKnownByTheDriversNames) {
  const std::pair<const char*, int> cases[] = {{"llvmpipe-0", 0}, {"llvmpipe-12", 12}, {"llvmpipe-", -1},
                                               {"llvmpipe-1x", -1}, {"busgame", -1}, {"xllvmpipe-1", -1}};
  for (const auto& [name, number] : cases) EXPECT_EQ(RasterThreadNumber(name), number) << name;
}

// Each raster thread of the software driver keeps to one core, and the first two to different ones.
TEST_F(WindowTest, TheDriversRasterThreadsEachKeepToACoreOfTheirOwn) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one core";
  std::vector<int> coreOf(64, -1);
  int found = 0;
  for (const RasterThread& t : RasterThreads()) {
    if (t.number >= 64) continue;
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(t.tid, sizeof set, &set), 0);
    EXPECT_EQ(CPU_COUNT(&set), 1) << "llvmpipe-" << t.number;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) coreOf[static_cast<size_t>(t.number)] = c;
    ++found;
  }
  if (found < 2) GTEST_SKIP() << "not the software driver, or one raster thread";
  EXPECT_NE(coreOf[0], coreOf[1]);
}

TEST_F(WindowTest, SkyFillsAnEmptySceneAndTurnsDarkAtNight) {
  h.Scene([](Scene& s) { s.CreateObject("MainCam")->AddComponent<Camera>(); });
  Picture day = Frame();
  ASSERT_EQ(day.width, 1280);
  ASSERT_EQ(day.height, 720);
  Rgb sky = PixelAt(day, 640, 100);
  EXPECT_GT(sky.b, 200);
  EXPECT_TRUE(Near(PixelAt(day, 10, 10), sky));

  h.engine.renderSettings().sky = SkyLook::Night;
  h.engine.renderSettings().ambient = Color{0, 0, 0, 1};
  Rgb night = PixelAt(Frame(), 640, 700);
  EXPECT_LT(night.r + night.g + night.b, 90);
}

// The ground reaches the horizon: near the eye its own colour in the frame's light, further away
// fading into the sky's colour at the horizon, as the fog fades the town.
TEST_F(WindowTest, TheGroundIsItsOwnColourNearAndFadesIntoTheSkyAtTheHorizon) {
  const Color grass{0.36f, 0.55f, 0.3f, 1};
  h.Scene([&](Scene& s) {
    GameObject* cam = s.CreateObject("MainCam");
    cam->SetPosition(Vec3(0, 3, 0));
    cam->LookAt(Vec3(0, 3, 10));
    cam->AddComponent<Camera>();
    GameObject* ground = s.CreateObject("Ground");
    ground->SetPosition(Vec3(0, -0.05f, 0));
    ground->AddComponent<Ground>()->color = grass;
  });
  auto rgb = [](const Color& c) {
    uint8_t b[4];
    PackColor(c, b);
    return Rgb{b[0], b[1], b[2]};
  };
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    h.engine.renderSettings().sky = night ? SkyLook::Night : SkyLook::Day;
    h.engine.renderSettings().ambient = night ? Color{0, 0, 0, 1} : Color{0.8f, 0.8f, 0.8f, 1};
    const FrameLight light = LightFor(h.engine.renderSettings());
    const Rgb near = rgb(LitGround(light, grass)), horizon = rgb(light.sky);
    Picture p = Frame();
    EXPECT_TRUE(Near(PixelAt(p, 640, 700), near, 2)) << "a few metres away, unfogged";
    EXPECT_TRUE(Near(PixelAt(p, 640, 362), horizon, 10)) << "just under the horizon, all haze";
    // Between the two, the haze thickens towards the horizon.
    int last = -1;
    for (int y : {700, 420, 380, 370, 365}) {
      const Rgb c = PixelAt(p, 640, y);
      const int toSky = std::abs(c.r - horizon.r) + std::abs(c.g - horizon.g) + std::abs(c.b - horizon.b);
      if (last >= 0) {
        EXPECT_LE(toSky, last) << "row " << y;
      }
      last = toSky;
    }
  }
}

TEST_F(WindowTest, SceneThroughTheCameraShowsGroundAndObjects) {
  h.Scene([&](Scene& s) { BuildStreet(s); });
  Picture p = Frame();
  Rgb centre = PixelAt(p, 640, 330);
  EXPECT_GT(centre.r, 2 * centre.g) << "the red box is in front of the camera";
  Rgb low = PixelAt(p, 100, 690);
  EXPECT_TRUE(std::abs(low.r - low.g) < 20 && low.r < 150) << "grey ground below the horizon";
  EXPECT_GT(DistinctColours(p), 3);
  EXPECT_GE(window->drawCalls(), 2);
}

// The engine is left-handed: what lies at the camera's +x is drawn on the right, +y above, and the
// console's screen position of an object is where its pixels are.
TEST_F(WindowTest, TheCamerasRightIsTheRightOfTheScreen) {
  h.Scene([&](Scene& s) {
    GameObject* cam = s.CreateObject("MainCam");
    cam->SetPosition(Vec3(0, 2, 0));
    cam->AddComponent<Camera>();
    GameObject* ground = s.CreateObject("Ground");
    ground->SetLocalScale(Vec3(200, 1, 200));
    ground->AddComponent<MeshRenderer>()->shape = Shape::Plane;
    auto box = [&](const char* name, Vec3 at, Color c) {
      GameObject* o = s.CreateObject(name);
      o->SetPosition(at);
      o->SetLocalScale(Vec3(1.5f));
      o->AddComponent<MeshRenderer>()->color = c;
    };
    box("RightRed", Vec3(4, 2, 12), Color{0.9f, 0.1f, 0.1f, 1});
    box("LeftBlue", Vec3(-4, 2, 12), Color{0.1f, 0.1f, 0.9f, 1});
    box("HighGreen", Vec3(0, 5, 12), Color{0.1f, 0.8f, 0.1f, 1});
  });
  Picture p = Frame();
  std::string err;
  EXPECT_TRUE(WritePng(test::ShotDir() + "/window_test_handedness.png", p, &err)) << err;
  const CameraView v = ViewOf(*Camera::Current(h.engine), p.width, p.height);
  struct Case {
    const char* name;
    bool right, above;
  };
  for (Case c : {Case{"RightRed", true, false}, Case{"LeftBlue", false, false}, Case{"HighGreen", false, true}}) {
    SCOPED_TRACE(c.name);
    GameObject* o = h.engine.Find(c.name);
    auto at = ToScreen(v, o->position(), p.width, p.height);
    ASSERT_TRUE(at);
    if (std::string(c.name) != "HighGreen") {
      EXPECT_EQ(at->x > p.width / 2, c.right);
    }
    EXPECT_EQ(at->y < p.height / 2 - 40, c.above);
    // The object's own colour is drawn where its centre is said to be.
    Rgb px = PixelAt(p, static_cast<int>(at->x), static_cast<int>(at->y));
    Color want = o->GetComponent<MeshRenderer>()->color;
    auto strongest = [](float r, float g, float b) { return r >= g && r >= b ? 0 : (g >= b ? 1 : 2); };
    EXPECT_EQ(strongest(float(px.r), float(px.g), float(px.b)), strongest(want.r, want.g, want.b))
        << px.r << "," << px.g << "," << px.b;
  }
  // Lit faces: the boxes show the sides facing the camera, not their insides.
  Rgb red = PixelAt(p, static_cast<int>(ToScreen(v, Vec3(4, 2, 12), p.width, p.height)->x),
                    static_cast<int>(ToScreen(v, Vec3(4, 2, 12), p.width, p.height)->y));
  EXPECT_GT(red.r, 60);
  EXPECT_FALSE(ToScreen(v, Vec3(0, 2, -5), p.width, p.height)) << "behind the camera";
}

TEST_F(WindowTest, NoCameraLeavesOnlyTheSky) {
  h.Scene([](Scene& s) {
    GameObject* box = s.CreateObject("Box");
    box->AddComponent<MeshRenderer>()->color = Color{1, 0, 0, 1};
  });
  Picture p = Frame();
  EXPECT_TRUE(Near(PixelAt(p, 640, 360), PixelAt(p, 10, 10)));
}

// Each kind of patterned surface draws its pattern, by day and at night beside a lamp (the lit
// programs), including a marking so long that its piece of the town is larger than a block.
TEST_F(WindowTest, MarkingsAndFacadesShowTheirPatternsByDayAndBesideALampAtNight) {
  struct Case {
    const char* name;
    bool night;
  };
  for (Case c : {Case{"day", false}, Case{"night", true}}) {
    SCOPED_TRACE(c.name);
    h.Scene([&](Scene& s) {
      GameObject* cam = s.CreateObject("MainCam");
      cam->SetPosition(Vec3(0, 3, -10));
      cam->LookAt(Vec3(0, 1, 10));
      cam->AddComponent<Camera>();
      auto piece = [&](const char* name, Vec3 at, Vec3 size, Color col, const char* texture) {
        GameObject* o = s.CreateObject(name);
        o->SetPosition(at);
        o->SetLocalScale(size);
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->color = col;
        mr->texture = texture;
        mr->isStatic = true;
      };
      piece("Road", Vec3(0, -0.05f, 150), Vec3(12, 0.1f, 400), Color{0.22f, 0.22f, 0.24f, 1}, "");
      piece("CentreLine", Vec3(0, 0.01f, 150), Vec3(0.3f, 0.02f, 400), Color{1, 1, 1, 1}, "dashes");
      piece("Crossing", Vec3(-3, 0.01f, 4), Vec3(5, 0.02f, 2.5f), Color{1, 1, 1, 1}, "zebra");
      piece("Building", Vec3(9, 8, 20), Vec3(6, 16, 30), Color{0.8f, 0.35f, 0.3f, 1}, "facade");
      if (c.night) {
        GameObject* lamp = s.CreateObject("Lamp");
        lamp->SetPosition(Vec3(1, 4, 6));
        auto* l = lamp->AddComponent<PointLight>();
        l->range = 14;
        l->intensity = 1.4f;
      }
    });
    h.engine.renderSettings().sky = c.night ? SkyLook::Night : SkyLook::Day;
    h.engine.renderSettings().ambient = c.night ? Color{0, 0, 0, 1} : Color{0.8f, 0.8f, 0.8f, 1};
    Picture p = Frame();
    std::string err;
    EXPECT_TRUE(WritePng(test::ShotDir() + "/window_test_patterns_" + c.name + ".png", p, &err)) << err;
    const CameraView v = ViewOf(*Camera::Current(h.engine), p.width, p.height);
    auto lum = [&](Vec3 w) {
      auto at = ToScreen(v, w, p.width, p.height);
      if (!at || at->x < 0 || at->y < 0 || at->x >= p.width || at->y >= p.height) return -1;
      Rgb px = PixelAt(p, static_cast<int>(at->x), static_cast<int>(at->y));
      return px.r + px.g + px.b;
    };
    // Along a line of world points, how often the picture turns between painted and not: a
    // marking is painted where it is brighter than the bare road `beside` it (lamps and fog light
    // both alike); a wall where it differs from the wall's middle brightness.
    auto crossings = [&](Vec3 from, Vec3 to, Vec3 beside, int samples) {
      std::vector<int> painted;
      std::vector<int> seen;
      for (int i = 0; i <= samples; ++i) {
        Vec3 w = from + (to - from) * (static_cast<float>(i) / samples);
        int l = lum(w);
        if (l < 0) continue;
        if (beside != Vec3(0)) {
          int road = lum(w + beside);
          if (road >= 0) painted.push_back(l > road + 40);
        } else {
          seen.push_back(l);
        }
      }
      if (!seen.empty()) {
        auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
        if (*hi - *lo < 60) return 0;
        for (int l : seen) painted.push_back(l > (*lo + *hi) / 2);
      }
      int n = 0;
      for (size_t i = 1; i < painted.size(); ++i) n += painted[i] != painted[i - 1];
      return n;
    };
    // 3 m dashes from 5 m to 35 m ahead; stripes 0.6 m wide across the crossing; windows every
    // few metres along the building's wall at the first floor's height.
    EXPECT_GE(crossings(Vec3(0, 0.02f, 5), Vec3(0, 0.02f, 35), Vec3(1, 0, 0), 300), 8) << "dashes on the centre line";
    EXPECT_GE(crossings(Vec3(-5.3f, 0.02f, 4), Vec3(-0.7f, 0.02f, 4), Vec3(0, 0, 2.5f), 200), 5)
        << "stripes on the crossing";
    EXPECT_GE(crossings(Vec3(6, 4.8f, 8), Vec3(6, 4.8f, 32), Vec3(0), 400), 6) << "windows on the wall";
  }
}

// A lamp lights a pool on the street below it at night, and by day leaves the street as it is.
TEST_F(WindowTest, ALampsPoolOfLightShowsOnTheStreetOnlyAtNight) {
  h.Scene([&](Scene& s) {
    GameObject* cam = s.CreateObject("MainCam");
    cam->SetPosition(Vec3(0, 4, -8));
    cam->LookAt(Vec3(0, 0, 10));
    cam->AddComponent<Camera>();
    // A road as long as a town's, so its piece of the town is larger than any lamp's reach.
    GameObject* road = s.CreateObject("Road");
    road->SetPosition(Vec3(0, -0.05f, 150));
    road->SetLocalScale(Vec3(14, 0.1f, 400));
    auto* mr = road->AddComponent<MeshRenderer>();
    mr->color = Color{0.22f, 0.22f, 0.24f, 1};
    mr->isStatic = true;
    GameObject* lamp = s.CreateObject("Lamp");
    lamp->SetPosition(Vec3(0, 5.75f, 6));
    auto* l = lamp->AddComponent<PointLight>();
    l->range = 14;
    l->intensity = 1.3f;
  });
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    h.engine.renderSettings().sky = night ? SkyLook::Night : SkyLook::Day;
    h.engine.renderSettings().ambient = night ? Color{0, 0, 0, 1} : Color{0.8f, 0.8f, 0.8f, 1};
    Picture p = Frame();
    std::string err;
    EXPECT_TRUE(WritePng(test::ShotDir() + "/window_test_pool_" + (night ? "night" : "day") + ".png", p, &err)) << err;
    const CameraView v = ViewOf(*Camera::Current(h.engine), p.width, p.height);
    auto lum = [&](Vec3 w) {
      auto at = ToScreen(v, w, p.width, p.height);
      EXPECT_TRUE(at);
      if (!at) return 0;
      Rgb px = PixelAt(p, static_cast<int>(at->x), static_cast<int>(at->y));
      return px.r + px.g + px.b;
    };
    const int below = lum(Vec3(0, 0, 6)), edge = lum(Vec3(0, 0, 6 + 10)), beyond = lum(Vec3(0, 0, 6 + 16));
    if (night) {
      EXPECT_GT(below, beyond + beyond / 2) << "lit below the lamp";
      EXPECT_GT(below, edge) << "fading outwards";
      EXPECT_GE(edge, beyond);
    } else {
      EXPECT_LE(std::abs(below - beyond), 30) << "no pool by day";
    }
  }
}

// A lamp beside the middle of a long moving box (a bus's side, its corners far out of the lamp's
// reach) lights that middle at night, and leaves its far ends dark.
TEST_F(WindowTest, ALampLightsTheMiddleOfALongMovingSideBetweenItsCorners) {
  h.Scene([&](Scene& s) {
    GameObject* cam = s.CreateObject("MainCam");
    cam->SetPosition(Vec3(-14, 2, 0));
    cam->LookAt(Vec3(0, 1.5f, 0));
    cam->AddComponent<Camera>();
    GameObject* side = s.CreateObject("Bus");
    side->SetPosition(Vec3(0, 1.5f, 0));
    side->SetLocalScale(Vec3(2.6f, 3, 24));
    side->AddComponent<MeshRenderer>()->color = Color{0.9f, 0.7f, 0.1f, 1};
    GameObject* lamp = s.CreateObject("Lamp");
    lamp->SetPosition(Vec3(-4, 3, 0));
    auto* l = lamp->AddComponent<PointLight>();
    l->range = 9;
    l->intensity = 1.5f;
  });
  h.engine.renderSettings().sky = SkyLook::Night;
  h.engine.renderSettings().ambient = Color{0, 0, 0, 1};
  Picture p = Frame();
  std::string err;
  EXPECT_TRUE(WritePng(test::ShotDir() + "/window_test_lamp_on_a_long_side.png", p, &err)) << err;
  const CameraView v = ViewOf(*Camera::Current(h.engine), p.width, p.height);
  auto lum = [&](Vec3 w) {
    auto at = ToScreen(v, w, p.width, p.height);
    EXPECT_TRUE(at && at->x >= 0 && at->y >= 0 && at->x < p.width && at->y < p.height);
    if (!at || at->x < 0 || at->y < 0 || at->x >= p.width || at->y >= p.height) return 0;
    Rgb px = PixelAt(p, static_cast<int>(at->x), static_cast<int>(at->y));
    return px.r + px.g + px.b;
  };
  const int middle = lum(Vec3(-1.3f, 1.5f, 0)), end = lum(Vec3(-1.3f, 1.5f, 9)), other = lum(Vec3(-1.3f, 1.5f, -9));
  EXPECT_GT(middle, end + 60) << "lit beside the lamp";
  EXPECT_GT(middle, other + 60);
}

TEST_F(WindowTest, PanelsDrawAtTheirCanvasRectangleScaledToTheWindow) {
  h.Scene([](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = s.CreateObject("Panel", canvas);
    auto* img = panel->AddComponent<Image>();
    img->rect = Rect{100, 100, 300, 200};
    img->color = Color{0.1f, 0.8f, 0.2f, 1};
    GameObject* hidden = s.CreateObject("Hidden", canvas);
    hidden->AddComponent<Image>()->rect = Rect{600, 100, 200, 200};
    hidden->SetActive(false);
  });
  Picture p = Frame();
  EXPECT_TRUE(Near(PixelAt(p, 250, 200), Rgb{26, 204, 51}));
  EXPECT_FALSE(Near(PixelAt(p, 700, 200), Rgb{255, 255, 255})) << "an inactive panel does not draw";

  window->Resize(640, 360);
  h.Frames(1);
  Picture half = Frame();
  ASSERT_EQ(half.width, 640);
  EXPECT_TRUE(Near(PixelAt(half, 125, 100), Rgb{26, 204, 51}));
  EXPECT_FALSE(Near(PixelAt(half, 210, 100), Rgb{26, 204, 51})) << "the panel ends at x 400 * 0.5";
}

// A panel that fills the screen with one opaque colour hides the world: the frame is the panel's
// colour, what lies above the panel still draws, and the world is not drawn for nothing. A panel
// that lets anything through leaves the world as it was.
TEST_F(WindowTest, AFullScreenOpaquePanelHidesTheWorldAndWhatIsAboveItStillDraws) {
  struct Case {
    const char* name;
    Rect rect;
    float alpha;
    Sprite sprite;
    bool hidesWorld;
    int worldX, worldY;  // where the world shows when it is not hidden
  };
  const Case cases[] = {
      {"opaque, whole screen", Rect{0, 0, 1280, 720}, 1, Sprite::None, true, 0, 0},
      {"see-through", Rect{0, 0, 1280, 720}, 0.9f, Sprite::None, false, 640, 330},
      {"short of the right edge", Rect{0, 0, 1270, 720}, 1, Sprite::None, false, 1276, 700},
      {"rounded corners", Rect{0, 0, 1280, 720}, 1, Sprite::Panel, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.Scene([&](Scene& s) {
      BuildStreet(s);
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      GameObject* panel = s.CreateObject("Panel", canvas);
      auto* img = panel->AddComponent<Image>();
      img->rect = c.rect;
      img->color = Color{0.1f, 0.15f, 0.3f, c.alpha};
      img->sprite = c.sprite;
      GameObject* badge = s.CreateObject("Badge", panel);
      auto* b = badge->AddComponent<Image>();
      b->rect = Rect{100, 100, 200, 100};
      b->color = Color{0.1f, 0.8f, 0.2f, 1};
    });
    Picture p = Frame();
    EXPECT_TRUE(Near(PixelAt(p, 200, 150), Rgb{26, 204, 51})) << "the badge above the panel";
    const Rgb panelColour{26, 38, 77};
    if (c.hidesWorld) {
      for (auto [x, y] : {std::pair{640, 330}, std::pair{0, 0}, std::pair{1279, 719}}) {
        Rgb px = PixelAt(p, x, y);
        EXPECT_TRUE(Near(px, panelColour, 1)) << x << "," << y << ": " << px.r << "," << px.g << "," << px.b;
      }
      EXPECT_EQ(window->drawCalls(), 0) << "the hidden world is not drawn";
    } else {
      Rgb px = PixelAt(p, c.worldX, c.worldY);
      EXPECT_FALSE(Near(px, panelColour, 6)) << "the world shows: " << px.r << "," << px.g << "," << px.b;
      EXPECT_GE(window->drawCalls(), 2);
    }
  }
}

TEST_F(WindowTest, ScreenshotWritesThePictureAsPng) {
  h.Scene([&](Scene& s) { BuildStreet(s); });
  std::string path = test::ShotDir() + "/window_test_street.png";
  std::string err;
  ASSERT_TRUE(window->Screenshot(h.engine, path, &err)) << err;
  Picture back;
  ASSERT_TRUE(ReadPng(path, &back, &err)) << err;
  EXPECT_EQ(back.width, 1280);
  EXPECT_EQ(back.height, 720);
  EXPECT_GT(DistinctColours(back), 3);

  EXPECT_FALSE(window->Screenshot(h.engine, "/nonexistent-dir/x.png", &err));
  EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
}

}  // namespace
}  // namespace bg::frontend
