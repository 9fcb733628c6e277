// Every screen a player reaches, at phone sizes held either way and on the desktop and at each text
// size, through the console's `get widgets` and `get texts`: each control a thumb can hit (44x44 CSS
// px), text readable (12 px, the HUD's figures 16), everything on screen, no control over another,
// every label on one line within its widget and no text over another or over a control it is not
// part of.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "platform/input_event.h"
#include "platform/text_metrics.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "session/GamePlay.h"
#include "state/stars.h"
#include "support/case_name.h"
#include "support/screens.h"
#include "support/console_app.h"

namespace bg {
namespace {

using test::kPlaces;
using test::Place;
using Size = test::ScreenSize;

const char* const kTextSizes[] = {"Normal", "Large", "Largest"};

struct Case {
  Size size;
  const Place* place;
  int textSize = 0;  // ReadingSettings' sizes, 0 the designed look
};

struct Box {
  std::string path;
  float x, y, w, h, size = 0;
};

class PhoneLayout : public test::ConsoleTest<::testing::TestWithParam<Case>> {
 protected:
  // Lines of a listing up to "ratio R" and "end"; `ratio` gets R.
  std::vector<Box> List(const std::string& command, bool sized, float& ratio) {
    std::istringstream in(Run(command + "\n"));
    std::vector<Box> boxes;
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      Box b;
      words >> b.path;
      if (b.path == "ratio") {
        words >> ratio;
        continue;
      }
      if (b.path == "end") {
        ended = true;
        break;
      }
      EXPECT_TRUE(static_cast<bool>(words >> b.x >> b.y >> b.w >> b.h)) << line;
      if (sized) words >> b.size;
      boxes.push_back(b);
    }
    EXPECT_TRUE(ended) << command << " did not end with 'end'";
    return boxes;
  }

  void Reach() {
    const Case& c = GetParam();
    app.Boot();
    const std::string script = "set save TextSize int " + std::to_string(c.textSize) + "\n" + test::ScriptTo(*c.place, c.size);
    const std::string answers = Run(script);
    ASSERT_EQ(answers.find("error"), std::string::npos) << answers;
    if (c.place->complete) {
      ASSERT_NE(GamePlay::Instance, nullptr);
      GamePlay::Instance->LevelComplete();
      Run("wait 8\n");
      const std::string then = Run(test::AfterCompletion(*c.place, c.size));
      ASSERT_EQ(then.find("error"), std::string::npos) << then;
    }
  }
};

bool Overlap(const Box& a, const Box& b) {
  const float ix = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float iy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return ix > 0.5f && iy > 0.5f;
}

// The HUD's figures: the time, the level, the pickups' counts, the cash, the guide's distance and
// the complete panel's sums.
bool IsFigure(const std::string& path) {
  const std::string last = path.substr(path.rfind('/') + 1);
  for (const char* f : {"levelTime", "levelNo", "Count", "totalCash", "guideDistance", "Coins", "cash", "Bounus"})
    if (last == f) return true;
  return false;
}

TEST_P(PhoneLayout, EveryControlIsThumbSizedOnScreenAndClearOfTheOthers) {
  Reach();
  const Case& c = GetParam();
  float ratio = 0;
  const std::vector<Box> widgets = List("get widgets", false, ratio);
  EXPECT_EQ(ratio, 1);
  const bool upright = c.size.h > c.size.w, card = c.place->inLevel() && upright && c.size.phone();
  if (card) {
    // Held upright in a level: the card takes every tap, and the play waits paused.
    EXPECT_TRUE(widgets.empty()) << widgets.size() << " controls reachable behind the card, the first " << widgets[0].path;
    EXPECT_EQ(Run("get active TurnPhoneCard\n"), "true\n");
    if (!c.place->complete && std::string(c.place->name) != "Failed") {
      ASSERT_NE(GamePlay::Instance, nullptr);
      EXPECT_TRUE(GamePlay::Instance->paused());
    }
    return;
  }
  ASSERT_FALSE(widgets.empty());
  for (const Box& b : widgets) {
    EXPECT_GE(b.x, -0.05f) << b.path;
    EXPECT_GE(b.y, -0.05f) << b.path;
    EXPECT_LE(b.x + b.w, c.size.w + 0.05f) << b.path;
    EXPECT_LE(b.y + b.h, c.size.h + 0.05f) << b.path;
    if (c.size.phone()) {
      EXPECT_GE(b.w * ratio, 44) << b.path << " is " << b.w << " wide";
      EXPECT_GE(b.h * ratio, 44) << b.path << " is " << b.h << " high";
    }
  }
  // A control whose centre another takes is under it: only a screen or a modal panel over the
  // whole of what lies behind may do that.
  // (Options shows the settings screen over the main one, and the settings' second page lies over
  // the first: the buttons of the one behind all lie under it.)
  std::istringstream covered(Run("get covered\n"));
  const bool over = c.place->name == std::string("Options") || c.place->name == std::string("MoreSettings");
  for (std::string line; std::getline(covered, line) && line != "end" && !over;) {
    const std::string by = line.substr(line.find(' ') + 1);
    EXPECT_TRUE(by.size() > 5 && (by.ends_with("Panel") || by == "TurnPhoneCard")) << line;
  }
  for (size_t i = 0; i < widgets.size(); ++i)
    for (size_t j = i + 1; j < widgets.size(); ++j)
      EXPECT_FALSE(Overlap(widgets[i], widgets[j])) << widgets[i].path << " and " << widgets[j].path << " overlap";
}

TEST_P(PhoneLayout, TextIsReadableAndTheHudsFiguresLarger) {
  Reach();
  const Case& c = GetParam();
  if (!c.size.phone()) GTEST_SKIP() << "the desktop keeps its look";
  float ratio = 0;
  const std::vector<Box> texts = List("get texts", true, ratio);
  for (const Box& t : texts) {
    // What lies under the card need not be read.
    if (c.place->inLevel() && c.size.h > c.size.w && t.path.rfind("TurnPhone", 0) != 0) continue;
    EXPECT_GE(t.size * ratio, IsFigure(t.path) ? 16 : 12) << t.path;
    EXPECT_GE(t.x + t.w / 2, 0) << t.path;
    EXPECT_LE(t.x + t.w / 2, c.size.w) << t.path;
    EXPECT_GE(t.y, -0.05f) << t.path;
    EXPECT_LE(t.y + t.h, c.size.h + 0.05f) << t.path;
  }
}

// Where a text's letters lie: its lines (one for a label), as wide as the widest, aligned in its
// rectangle and centred on its height, as the window draws them (each line as high as the font's
// size: ascenders to descenders).
struct Ink {
  std::string path;
  Box box;
  bool fits;
  std::string why;
};

Ink InkOf(const ShownText& t, const Widget& w) {
  const std::string& text = t.text;
  const float px = t.pixels, lineH = px * UiLayout::kLineHeight;
  const Rect& r = t.rect;
  auto width = [&](const std::string& s) { return TextMetrics::Ui().Width(s, px); };
  // A label: a control's, or a text whose rectangle holds one line.
  const bool label = dynamic_cast<const Selectable*>(&w) || r.h < 2 * lineH;
  std::vector<std::string> lines = label ? std::vector<std::string>{text} : WrapText(text, r.w, width);
  float widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, width(l));
  // The lines are a line height apart, their letters about the font's size high.
  const float high = static_cast<float>(lines.size()) * lineH, letters = high - lineH + px;
  Ink ink{t.path, {t.path, r.x, r.y + (r.h - letters) / 2, widest, letters}, true, ""};
  auto* tx = dynamic_cast<const Text*>(&w);
  const TextAlign align = tx ? tx->align : dynamic_cast<const InputField*>(&w) ? TextAlign::Left : TextAlign::Center;
  if (align == TextAlign::Center) ink.box.x += (r.w - widest) / 2;
  if (align == TextAlign::Right) ink.box.x += r.w - widest;
  if (widest > r.w + 0.5f) {
    ink.fits = false;
    ink.why = "\"" + text + "\" is " + std::to_string(widest) + " px wide in " + std::to_string(r.w);
  } else if (!label && high > r.h + 0.5f) {
    ink.fits = false;
    ink.why = "\"" + text.substr(0, 40) + "\" takes " + std::to_string(lines.size()) + " lines, " + std::to_string(high) +
              " px in " + std::to_string(r.h);
  }
  return ink;
}

// Whether the path is the control's own or lies on it. The play button's arrows blink over its
// left end on purpose.
bool PartOf(const std::string& path, const std::string& control) {
  if (path.rfind("MenuUI/MainPanel/PlayArrows/", 0) == 0 && control == "MenuUI/MainPanel/play") return true;
  return path == control || path.rfind(control + "/", 0) == 0;
}

TEST_P(PhoneLayout, LabelsFitOnOneLineAndNoTextLiesOverAnotherOrAControl) {
  Reach();
  const Case& c = GetParam();
  if (c.place->inLevel() && c.size.h > c.size.w && c.size.phone()) GTEST_SKIP() << "the card covers the level";
  Engine& e = app.engine();
  // What a modal panel or a whole-screen picture hides is not read, so only what is drawn after
  // the last of them counts.
  const std::vector<ShownWidget> shown = ShownWidgets(e);
  const UiLayout layout = UiLayout::Of(e);
  size_t front = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Widget* w = shown[i].widget;
    const Rect r = layout.Place(*w);
    const bool whole = dynamic_cast<const Image*>(w) && w->color.a >= 0.9f && r.x <= 0.5f && r.y <= 0.5f &&
                       r.x + r.w >= layout.width() - 0.5f && r.y + r.h >= layout.height() - 0.5f;
    if (w->modal || whole) front = i;
  }
  auto drawnFromFront = [&](const std::string& path) {
    for (size_t i = front; i < shown.size(); ++i)
      if (shown[i].widget->gameObject().Path() == path) return true;
    return false;
  };
  std::vector<Ink> inks;
  for (const ShownText& t : ShownTexts(e)) {
    if (!drawnFromFront(t.path)) continue;
    ASSERT_NE(t.widget, nullptr) << t.path;
    inks.push_back(InkOf(t, *t.widget));
    EXPECT_TRUE(inks.back().fits) << t.path << ": " << inks.back().why;
  }
  for (size_t i = 0; i < inks.size(); ++i)
    for (size_t j = i + 1; j < inks.size(); ++j)
      EXPECT_FALSE(Overlap(inks[i].box, inks[j].box)) << inks[i].path << " and " << inks[j].path << " overlap";
  for (const TapTarget& t : TapTargets(e))
    for (const Ink& ink : inks) {
      if (PartOf(ink.path, t.path)) continue;
      EXPECT_FALSE(Overlap(ink.box, Box{t.path, t.rect.x, t.rect.y, t.rect.w, t.rect.h})) << ink.path << " lies over " << t.path;
    }
  // The breakdown laid out is the longest: every mark shows.
  if (std::string(c.place->name) == "CompletedPoorly") {
    const std::string breakdown = Run("get text levelCompletePanel/Breakdown\n");
    for (const stars::Mark& m : stars::kMarks) EXPECT_NE(breakdown.find(std::string(m.text) + " -1"), std::string::npos) << breakdown;
  }
  if (std::string(c.place->name) == "Captions") {
    int captions = 0;
    for (const Ink& ink : inks) captions += ink.path.rfind("Captions/", 0) == 0;
    EXPECT_EQ(captions, 3) << Run("get captions\n");
  }
}

// A desktop of twice the density: a 1280x720 window is 640x360 CSS px, a phone's screen, and gets
// the phone's arrangement at twice the pixels. The ratio is a replay's as well.
TEST(PhoneLayoutRatio, ADenseDesktopWindowIsLaidOutByItsCssSize) {
  test::ConsoleApp game;
  game.app.Boot();
  const std::string answers = game.Run("set screen 1280 720 0.5\nwait 6\nclick BackFromPrfile\nget widgets\nset screen 1280 720 0\n");
  EXPECT_NE(answers.find("MenuUI/MainPanel/play 660 200 600 100\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("ratio 0.5\nend\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("error: ratio out of range: 0 (0.1 to 10)"), std::string::npos) << answers;
  EXPECT_EQ(InputEvent(input::ScreenSize{1280, 720, 0.5f}).Line(), "set screen 1280 720 0.5");
  EXPECT_EQ(InputEvent(input::ScreenSize{1280, 720}).Line(), "set screen 1280 720");
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (Size s : {Size{360, 640}, Size{390, 844}, Size{430, 932}, Size{640, 360}, Size{844, 390}, Size{932, 430}, Size{1280, 720}})
    for (const Place& p : kPlaces)
      for (int t = 0; t < 3; ++t) out.push_back({s, &p, t});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayout, ::testing::ValuesIn(Cases()), [](const auto& i) {
  return test::CaseName(i.param.place->name, "At", std::to_string(i.param.size.w) + "x" + std::to_string(i.param.size.h),
                        kTextSizes[i.param.textSize]);
});

}  // namespace
}  // namespace bg
