// Where the layout puts reference-canvas rectangles in windows of other sizes and aspects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text_metrics.h"
#include "platform/ui_layout.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace bg {
namespace {

// Compares within a hundredth of a pixel, since the wanted values are worked out by hand while the
// layout multiplies floats. The checks are non-fatal, so one bad placement reports each side that
// is off, labelled by `what`.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

TEST(UiLayoutPlace, TheReferenceSizeAndItsMultiplesScaleUniformly) {
  const Rect r{490, 260, 300, 80};
  ExpectRect(UiLayout(1280, 720).Place(r), r, "reference");
  // Position and size take the same factor when the aspect is unchanged: 490 * 1.5 = 735 and 300 *
  // 1.5 = 450.
  ExpectRect(UiLayout(1920, 1080).Place(r), Rect{735, 390, 450, 120}, "1.5 times");
}

TEST(UiLayoutPlace, OtherAspectsKeepEdgesCornersAndTheCentre) {
  const UiLayout wide(2560, 720);  // twice as wide: sizes stay, the centre moves with the window
  ExpectRect(wide.Place(Rect{40, 560, 120, 120}), Rect{40, 560, 120, 120}, "bottom left corner");
  // The gap to the right edge is what is kept: 1280 - (1110 + 130) = 40 on the canvas, and 2560 -
  // (2390 + 130) = 40 in the window.
  ExpectRect(wide.Place(Rect{1110, 540, 130, 140}), Rect{2390, 540, 130, 140}, "bottom right corner");
  ExpectRect(wide.Place(Rect{560, 12, 160, 50}), Rect{1200, 12, 160, 50}, "top centre");
  const UiLayout upright(720, 1280);  // sizes 0.5625, the middle spreads about the centre
  const Rect mid = upright.Place(Rect{490, 330, 300, 60});
  EXPECT_NEAR(mid.y + mid.h / 2, 640, 0.01f);
  const Rect below = upright.Place(Rect{490, 430, 300, 60});
  // The rectangle's centre is 460 on the canvas, 100 below the middle. The factor is the geometric
  // mean of 0.5625 and 1280 / 720, which is 1 here, so the centre lands at 740.
  EXPECT_NEAR((below.y + below.h / 2) - 640, 100 * std::sqrt(0.5625f * 1280 / 720), 0.01f)
      << "spread between the size scale and the window's proportion";
  EXPECT_NEAR(mid.w, 300 * 0.5625f, 0.01f);
  // Its lower edge is at 690, 30 short of the canvas bottom. Scaled, that gap is 16.875, which
  // puts the edge at 1263.125.
  const Rect bottom = upright.Place(Rect{40, 640, 160, 50});
  EXPECT_NEAR(bottom.y + bottom.h, 1280 - 30 * 0.5625f, 0.01f) << "30 units above the bottom, scaled";
  ExpectRect(upright.Place(Rect{0, 0, 1280, 720}), Rect{0, 0, 720, 1280}, "a full-canvas backdrop stretches");
}

TEST(UiLayoutPlace, RectanglesApartOnTheCanvasStayApartAtEverySize) {
  // A grid of small rectangles with gaps, across every band of the canvas.
  std::vector<Rect> rs;
  // Twelve columns by twelve rows. The inset of 5 leaves 10 units between neighbours both ways:
  // one ends at x = 95 and the next starts at 105.
  for (float x = 0; x + 90 <= 1280; x += 100)
    for (float y = 0; y + 50 <= 720; y += 60) rs.push_back({x + 5, y + 5, 90, 50});
  for (auto [w, h] : {std::pair{720.0f, 1280.0f}, {2400.0f, 1080.0f}, {1024.0f, 768.0f}, {1080.0f, 2400.0f}}) {
    const UiLayout l(w, h);
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        Rect a = l.Place(rs[i]), b = l.Place(rs[j]);
        // Two rectangles overlap only if they do so on both axes. The 0.01 lets edges touch, or
        // cross by a rounding error, without counting as an overlap.
        const bool overlap = a.x < b.x + b.w - 0.01f && b.x < a.x + a.w - 0.01f && a.y < b.y + b.h - 0.01f &&
                             b.y < a.y + a.h - 0.01f;
        // Fatal, so the first overlapping pair ends the test instead of reporting thousands of
        // pairs.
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
  // The title starts 110 - 100 = 10 units below the panel's top on the canvas, and that offset
  // shrinks with the size scale.
  EXPECT_NEAR(t.y, p.y + 10 * l.scale(), 0.01f) << "keeps its place on the panel";
  // Placing the widget takes its parents into account, while placing the bare rectangle cannot.
  // Equal results show that the backdrop had no influence.
  ExpectRect(l.Place(*onBackdrop), l.Place(onBackdrop->rect), "a backdrop's widgets are placed alone");
}


// A larger text size: each text grows by the scale as far as its widget holds it, never below its
// designed size; a label stays on one line, a paragraph wraps within its rectangle.
struct GrowCase {
  const char* name;
  bool button;
  Rect rect;
  // Applied to texts only; the button cases leave it at 0 and keep the button's own size.
  float fontSize;
  const char* text;
  // When false, only the range from the designed size to the full scale is checked, so such a case
  // may stop anywhere between.
  bool grows;  // whole by the scale
};

class TextScaleGrowth : public ::testing::TestWithParam<GrowCase> {};

TEST_P(TextScaleGrowth, TextsGrowAsFarAsTheirWidgetsHoldThem) {
  const GrowCase& c = GetParam();
  test::Harness h;
  Widget* w = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* o = s.CreateObject(c.name);
    if (c.button) {
      auto* b = o->AddComponent<Button>();
      b->label = c.text;
      w = b;
    } else {
      auto* t = o->AddComponent<Text>();
      t->text = c.text;
      t->fontSize = c.fontSize;
      w = t;
    }
    w->rect = c.rect;
  });
  // Measured in a window of the reference size with no text scale given, as the baseline for both
  // larger scales.
  const float designed = UiLayout(1280, 720).TextPixels(*w);
  for (float scale : {1.25f, 1.5f}) {
    const UiLayout l(1280, 720, 1, scale);
    const float px = l.TextPixels(*w);
    EXPECT_GE(px, designed) << scale;
    EXPECT_LE(px, designed * scale + 0.01f) << scale;
    if (c.grows) {
      EXPECT_FLOAT_EQ(px, designed * scale);
    }
    const Rect box = l.TextBox(*w);
    const auto width = [&](const std::string& s) { return TextMetrics::Ui().Width(s, px); };
    // A label: a control's, or a text on one line at its designed size.
    const bool label = c.button || TextMetrics::Ui().Width(c.text, designed) <= box.w;
    if (label) {
      EXPECT_LE(width(c.text), box.w) << scale << ": a label stays on one line within its widget";
    } else {
      // Wraps with widths measured at the grown size, so the line count reflects what the larger
      // text really needs.
      const auto lines = WrapText(c.text, box.w, width);
      EXPECT_LE(static_cast<float>(lines.size()) * px * UiLayout::kLineHeight, box.h + 0.01f) << scale;
      EXPECT_GT(lines.size(), 1u) << "the paragraph wraps";
    }
  }
  EXPECT_FLOAT_EQ(UiLayout(1280, 720, 1, 1).TextPixels(*w), designed) << "the normal size is the designed one";
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, TextScaleGrowth,
    ::testing::Values(GrowCase{"RoomyButton", true, {0, 0, 400, 100}, 0, "Play", true},
                      GrowCase{"ButtonFullAtItsSize", true, {0, 0, 200, 50}, 0, "Privacy policy", false},
                      GrowCase{"RoomyLabel", false, {0, 0, 600, 80}, 28, "Touch the screen", true},
                      GrowCase{"TightLabel", false, {0, 0, 120, 40}, 28, "Stars", false},
                      GrowCase{"Paragraph", false, {0, 0, 420, 200}, 28,
                               "Pick up the passengers at the stop and drive them safely to the school before the time runs out.",
                               false}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST(TextMetrics, MeasuresTheFontsOwnAdvances) {
  const TextMetrics& m = TextMetrics::Ui();
  // Fatal, because without the font the widths below would be estimates and not the font's
  // advances.
  ASSERT_TRUE(m.loaded()) << m.error();
  EXPECT_FLOAT_EQ(m.Width("", 28), 0);
  EXPECT_FLOAT_EQ(m.Width("ab", 56), 2 * m.Width("ab", 28)) << "in proportion to the size";
  EXPECT_FLOAT_EQ(m.Width("ab", 28), m.Width("a", 28) + m.Width("b", 28)) << "no kerning";
  EXPECT_GT(m.Width("W", 28), m.Width("i", 28)) << "proportional letters";
  EXPECT_FLOAT_EQ(m.Width("1234", 28), m.Width("0000", 28)) << "figures of one width";
  EXPECT_FLOAT_EQ(m.Width("\xC3\xA9", 28), m.Width("\xC3\xA9", 28));
  // The hex escape ends at the t because that is not a hex digit; a letter from a to f there would
  // be read into the escape.
  EXPECT_GT(m.Width("\xC3\xA9t\xC3\xA9", 28), m.Width("t", 28)) << "a UTF-8 letter is one letter";
  EXPECT_NEAR(m.Width("\xC3\xA9", 28), m.Width("e", 28), 0.01f) << "an accented letter as wide as its letter";
  const TextMetrics none("/nonexistent/font.ttf");
  EXPECT_FALSE(none.loaded());
  EXPECT_NE(none.error().find("/nonexistent/font.ttf"), std::string::npos) << none.error();
  // An estimate that was too narrow would let text count as fitting when it does not.
  EXPECT_GE(none.Width("Mi", 28), m.Width("Mi", 28)) << "without the font the estimate is generous";
}

}  // namespace
}  // namespace bg
