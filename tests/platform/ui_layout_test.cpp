// Where the layout puts reference-canvas rectangles in windows of other sizes and aspects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui_layout.h"
#include "support/harness.h"

namespace bg {
namespace {

// Checks UiLayout::Place by building a layout for a window size and comparing its results with
// values worked out by hand from a 1280 by 720 canvas. The helper compares the four fields
// separately and non-fatally, so one run shows each field that is off. The first three tests place
// bare rectangles; the last places widgets, whose result also depends on their parents in a scene.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST(UiLayoutPlace, TheReferenceSizeAndItsMultiplesScaleUniformly) {
  const Rect r{490, 260, 300, 80};
  ExpectRect(UiLayout(1280, 720).Place(r), r, "reference");
  ExpectRect(UiLayout(1920, 1080).Place(r), Rect{735, 390, 450, 120}, "1.5 times");
}

TEST(UiLayoutPlace, OtherAspectsKeepEdgesCornersAndTheCentre) {
  const UiLayout wide(2560, 720);  // twice as wide: sizes stay, the centre moves with the window
  ExpectRect(wide.Place(Rect{40, 560, 120, 120}), Rect{40, 560, 120, 120}, "bottom left corner");
  // The right edge is at 1240, 40 short of the canvas edge, so it must land at 2560 - 40 = 2520,
  // which is 2390 + 130.
  ExpectRect(wide.Place(Rect{1110, 540, 130, 140}), Rect{2390, 540, 130, 140}, "bottom right corner");
  ExpectRect(wide.Place(Rect{560, 12, 160, 50}), Rect{1200, 12, 160, 50}, "top centre");
  const UiLayout upright(720, 1280);  // sizes 0.5625, the middle spreads about the centre
  const Rect mid = upright.Place(Rect{490, 330, 300, 60});
  // The canvas centre, 330 + 30 = 360, must map to the window centre, 1280 / 2.
  EXPECT_NEAR(mid.y + mid.h / 2, 640, 0.01f);
  const Rect below = upright.Place(Rect{490, 430, 300, 60});
  // This centre is 460, 100 below the middle. The factor is the geometric mean of 0.5625 and 1280
  // / 720, which comes to 1 here, so 100 pixels are expected.
  EXPECT_NEAR((below.y + below.h / 2) - 640, 100 * std::sqrt(0.5625f * 1280 / 720), 0.01f)
      << "spread between the size scale and the window's proportion";
  EXPECT_NEAR(mid.w, 300 * 0.5625f, 0.01f);
  const Rect bottom = upright.Place(Rect{40, 640, 160, 50});
  EXPECT_NEAR(bottom.y + bottom.h, 1280 - 30 * 0.5625f, 0.01f) << "30 units above the bottom, scaled";
  ExpectRect(upright.Place(Rect{0, 0, 1280, 720}), Rect{0, 0, 720, 1280}, "a full-canvas backdrop stretches");
}

TEST(UiLayoutPlace, RectanglesApartOnTheCanvasStayApartAtEverySize) {
  // A grid of small rectangles with gaps, across every band of the canvas.
  std::vector<Rect> rs;
  // Cells of 90 by 50 on a 100 by 60 pitch leave gaps of 10 both ways.
  for (float x = 0; x + 90 <= 1280; x += 100)
    for (float y = 0; y + 50 <= 720; y += 60) rs.push_back({x + 5, y + 5, 90, 50});
  for (auto [w, h] : {std::pair{720.0f, 1280.0f}, {2400.0f, 1080.0f}, {1024.0f, 768.0f}, {1080.0f, 2400.0f}}) {
    const UiLayout l(w, h);
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        Rect a = l.Place(rs[i]), b = l.Place(rs[j]);
        // Rectangles overlap only if they do so on both axes; the 0.01 lets edges touch despite
        // rounding.
        const bool overlap = a.x < b.x + b.w - 0.01f && b.x < a.x + a.w - 0.01f && a.y < b.y + b.h - 0.01f &&
                             b.y < a.y + a.h - 0.01f;
        ASSERT_FALSE(overlap) << i << " and " << j << " at " << w << "x" << h;
      }
  }
}

TEST(UiLayoutPlace, APanelCarriesItsWidgetsAndABackdropDoesNot) {
  test::Harness h;
  Widget *panelW = nullptr, *onPanel = nullptr, *onBackdrop = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* backdrop = s.CreateObject("Backdrop");
    backdrop->AddComponent<Image>()->rect = Rect{0, 0, 1280, 720};
    GameObject* panel = s.CreateObject("Panel", backdrop);
    panelW = panel->AddComponent<Image>();
    panelW->rect = Rect{240, 100, 800, 440};
    onPanel = s.CreateObject("Title", panel)->AddComponent<Text>();
    onPanel->rect = Rect{240, 110, 800, 50};  // near the top edge: alone it would keep to the top
    onBackdrop = s.CreateObject("Corner", backdrop)->AddComponent<Image>();
    onBackdrop->rect = Rect{1180, 20, 80, 80};
  });
  const UiLayout l(720, 1280);
  const Rect p = l.Place(*panelW), t = l.Place(*onPanel);
  EXPECT_NEAR(t.x, p.x, 0.01f);
  // The title starts 110 - 100 = 10 units below the panel's top, so 5.625 pixels at scale 0.5625.
  EXPECT_NEAR(t.y, p.y + 10 * l.scale(), 0.01f) << "keeps its place on the panel";
  ExpectRect(l.Place(*onBackdrop), l.Place(onBackdrop->rect), "a backdrop's widgets are placed alone");
}

}  // namespace
}  // namespace bg
