// The window under a real (virtual) display: what a scene and its UI look like on screen.
#include <gtest/gtest.h>

#include "frontend/window.h"
#include "display.h"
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
    window->Draw(h.engine);
    Picture p = window->ReadPixels();
    window->Present();
    return p;
  }

  test::Harness h;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, SkyFillsAnEmptySceneAndTurnsDarkAtNight) {
  h.Scene([](Scene& s) { s.CreateObject("MainCam")->AddComponent<Camera>(); });
  Picture day = Frame();
  ASSERT_EQ(day.width, 1280);
  ASSERT_EQ(day.height, 720);
  Rgb sky = PixelAt(day, 640, 100);
  EXPECT_GT(sky.b, 200);
  EXPECT_TRUE(Near(PixelAt(day, 10, 10), sky));

  h.engine.renderSettings().skybox = "mat1";
  h.engine.renderSettings().ambient = Color{0, 0, 0, 1};
  Rgb night = PixelAt(Frame(), 640, 700);
  EXPECT_LT(night.r + night.g + night.b, 90);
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

TEST_F(WindowTest, NoCameraLeavesOnlyTheSky) {
  h.Scene([](Scene& s) {
    GameObject* box = s.CreateObject("Box");
    box->AddComponent<MeshRenderer>()->color = Color{1, 0, 0, 1};
  });
  Picture p = Frame();
  EXPECT_TRUE(Near(PixelAt(p, 640, 360), PixelAt(p, 10, 10)));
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
