// UI widgets without a window: canvas fitting, draw order, hit testing and pointer/keyboard input.
#include <gtest/gtest.h>

#include <imgui.h>

#include "frontend/ui_layer.h"
#include "platform/text_metrics.h"
#include "support/harness.h"
#include "support/case_name.h"

namespace bg::frontend {
namespace {

// Checks widget code by calling it directly on a scene built in memory, with canvas pixels as
// coordinates. UiFixture's SetUp builds two overlapping canvases before each of its tests, which
// then ask VisibleWidgets and HitTest about them or send pointer, typing and focus calls to one
// shared UiInput. Results come back through the widgets' own state and through the listeners that
// fill clicks, lastValue and submitted. Order matters in those tests, because UiInput carries the
// pressed widget, the edited field and the focus from one call to the next. The remaining tests
// cover canvas fitting, line wrapping, UTF-8 deletion and text widths without the fixture.
struct FitCase {
  int w, h;
  float scale, ox, oy;
};
class CanvasFitting : public ::testing::TestWithParam<FitCase> {};
TEST_P(CanvasFitting, ScalesUniformlyAndCentres) {
  auto c = GetParam();
  CanvasFit f = FitCanvas(c.w, c.h);
  EXPECT_FLOAT_EQ(f.scale, c.scale);
  EXPECT_FLOAT_EQ(f.offsetX, c.ox);
  EXPECT_FLOAT_EQ(f.offsetY, c.oy);
  // Mapping a point to the screen and back must return the same point, so the two conversions have
  // to stay inverses for every scale and offset in the list.
  Vec2 back = f.ToCanvas(f.ToScreen(300, 200).x, f.ToScreen(300, 200).y);
  EXPECT_FLOAT_EQ(back.x, 300);
  EXPECT_FLOAT_EQ(back.y, 200);
}
// The scale is the smaller of width/1280 and height/720, and the spare space is split evenly. A
// 1280x1024 window keeps scale 1 and has 304 pixels left over in height, so the offset is 152;
// 2560x720 leaves 1280 in width, so 640.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasFitting,
                         ::testing::Values(FitCase{1280, 720, 1, 0, 0}, FitCase{1920, 1080, 1.5f, 0, 0},
                                           FitCase{640, 360, 0.5f, 0, 0}, FitCase{1280, 1024, 1, 0, 152},
                                           FitCase{2560, 720, 1, 640, 0}),
                         [](const auto& i) { return test::CaseName(i.param.w, "by", i.param.h); });

// A menu-like UI: a canvas with a play button (with a label text), a settings panel canvas drawn on
// top that covers part of the screen, holding a slider and a name field.
class UiFixture : public ::testing::Test {
 protected:
  // The play button spans x 100 to 300 and the panel starts at x 600, so at first neither covers
  // the other. The tests' coordinates depend on these rectangles.
  void SetUp() override {
    h.Scene([this](Scene& s) {
      GameObject* menu = s.CreateObject("Menu");
      menu->AddComponent<Canvas>()->sortOrder = 0;
      GameObject* playObj = s.CreateObject("play", menu);
      play = playObj->AddComponent<Button>();
      play->rect = Rect{100, 100, 200, 80};
      play->onClick.Connect(*play, [this] { ++clicks; });
      GameObject* label = s.CreateObject("Label", playObj);
      // The label has exactly its button's rectangle and is drawn after it, so a press on the
      // button also lands on the text.
      label->AddComponent<Text>()->rect = Rect{100, 100, 200, 80};

      GameObject* top = s.CreateObject("Settings");
      top->AddComponent<Canvas>()->sortOrder = 5;
      GameObject* panelObj = s.CreateObject("Panel", top);
      panel = panelObj->AddComponent<Image>();
      panel->rect = Rect{600, 0, 680, 720};
      slider = s.CreateObject("Volume", panelObj)->AddComponent<Slider>();
      slider->rect = Rect{700, 100, 400, 40};
      slider->onValueChanged.Connect(*slider, [this](float v) { lastValue = v; });
      field = s.CreateObject("Name", panelObj)->AddComponent<InputField>();
      field->rect = Rect{700, 300, 400, 60};
      field->characterLimit = 5;
      field->onEndEdit.Connect(*field, [this](const std::string& t) { submitted = t; });
      GameObject* glass = s.CreateObject("Glass", top);
      glass->AddComponent<Image>()->rect = Rect{0, 0, 1280, 720};
      glass->GetComponent<Image>()->color.a = 0;  // invisible: lets the pointer through
    });
  }
  test::Harness h;
  // These point at components that belong to the scene held by h; SetUp fills them in before each
  // test body runs.
  Button* play = nullptr;
  Image* panel = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  int clicks = 0;
  // Starts outside the slider test's 0 to 10 range, so a value that was never reported can't pass
  // for a real one.
  float lastValue = -1;
  // The dash tells "nothing submitted yet" apart from an empty submission.
  std::string submitted = "-";
  UiInput input;
};

TEST_F(UiFixture, WidgetsDrawByCanvasOrderThenHierarchy) {
  auto w = VisibleWidgets(h.engine);
  // Play, its label, the panel, slider, field and the glass: a fully transparent image still
  // counts as visible here, although the pointer passes through it.
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0], play);
  EXPECT_EQ(w[2], panel);
  EXPECT_EQ(w[3], slider);

  h.engine.Find("Settings")->GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(VisibleWidgets(h.engine)[0], panel) << "a lower sort order draws first";

  // Two ways to hide a widget: deactivating its object, or disabling just the component.
  h.engine.Find("Panel")->SetActive(false);
  play->SetEnabled(false);
  w = VisibleWidgets(h.engine);
  EXPECT_EQ(std::count(w.begin(), w.end(), panel), 0);
  EXPECT_EQ(std::count(w.begin(), w.end(), play), 0);
}

TEST_F(UiFixture, HitTestFindsTheTopmostSelectableOrWhatBlocksIt) {
  const UiLayout l;
  auto at = [&](float x, float y) { return HitTest(h.engine, l, {x, y}); };
  EXPECT_EQ(at(150, 120).selectable, play) << "the label text belongs to its button";
  EXPECT_EQ(at(800, 120).selectable, slider);
  EXPECT_EQ(at(650, 500).selectable, nullptr) << "the panel blocks what lies under it";
  EXPECT_EQ(at(650, 500).blocker, panel);
  EXPECT_EQ(at(50, 50).selectable, nullptr);
  // Only the glass lies at this point, so there is neither a target nor a blocker.
  EXPECT_EQ(at(50, 50).blocker, nullptr);
  // Now the button spans x 550 to 750 and reaches under the panel. The probe at x 650 is left of
  // the slider, which starts at 700, so only the panel can cover it.
  play->rect = Rect{550, 100, 200, 80};
  EXPECT_EQ(at(650, 120).selectable, nullptr) << "a button under the panel is covered";
}

TEST_F(UiFixture, ButtonClicksWhenReleasedOverItself) {
  input.PointerDown(h.engine, {150, 120});
  EXPECT_EQ(input.pressed(), play);
  EXPECT_TRUE(play->IsSelected());
  // The press only selects the button; the click waits for the release, which is what lets sliding
  // off cancel it.
  EXPECT_EQ(clicks, 0);
  input.PointerUp(h.engine, {160, 130});
  EXPECT_EQ(clicks, 1);

  input.PointerDown(h.engine, {150, 120});
  input.PointerMove(h.engine, {50, 50});
  input.PointerUp(h.engine, {50, 50});
  EXPECT_EQ(clicks, 1) << "sliding off cancels";

  play->interactable = false;
  input.PointerDown(h.engine, {150, 120});
  input.PointerUp(h.engine, {150, 120});
  EXPECT_EQ(clicks, 1) << "not interactable";
}

TEST_F(UiFixture, SliderFollowsTheDragWithinItsRange) {
  slider->minValue = 0;
  slider->maxValue = 10;
  input.PointerDown(h.engine, {800, 120});
  // The press itself sets the value: (800 - 700) / 400 is 0.25 of the range, hence 2.5 of 10.
  EXPECT_FLOAT_EQ(lastValue, 2.5f);
  input.PointerMove(h.engine, {1000, 500});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f) << "dragging off the slider keeps the horizontal position";
  // Far past the right edge the fraction is held at 1, so the value stops at maxValue.
  input.PointerMove(h.engine, {5000, 120});
  EXPECT_FLOAT_EQ(slider->value(), 10);
  input.PointerUp(h.engine, {5000, 120});
  // x 700 is the slider's left end and would give 0 if the drag were still active.
  input.PointerMove(h.engine, {700, 120});
  EXPECT_FLOAT_EQ(slider->value(), 10) << "released: moves change nothing";
}

TEST_F(UiFixture, TypingEditsTheFieldAndReturnSubmits) {
  EXPECT_FALSE(input.TextTyped("x")) << "no field being edited";
  input.PointerDown(h.engine, {800, 320});
  input.PointerUp(h.engine, {800, 320});
  ASSERT_TRUE(input.editing());
  input.TextTyped("Zo");
  input.TextTyped("\xC3\xAB");  // ë
  EXPECT_EQ(field->text, "Zo\xC3\xAB");
  input.Backspace();
  EXPECT_EQ(field->text, "Zo") << "a whole character goes";
  // "Zo" leaves room for three of these five characters, so the text is cut to fit instead of
  // being refused whole.
  input.TextTyped("ltan!");
  EXPECT_EQ(field->text, "Zolta") << "the character limit holds";
  EXPECT_TRUE(input.Confirm(h.engine));
  EXPECT_EQ(submitted, "Zolta");
  EXPECT_FALSE(input.editing());
}

TEST_F(UiFixture, PressingElsewhereEndsEditing) {
  input.PointerDown(h.engine, {800, 320});
  input.TextTyped("Ann");
  // Nothing selectable lies here, yet the press still ends the edit and submits the text through
  // onEndEdit.
  input.PointerDown(h.engine, {50, 50});
  EXPECT_FALSE(input.editing());
  EXPECT_EQ(submitted, "Ann");
}

TEST_F(UiFixture, TabMovesFocusAndReturnClicksTheFocusedButton) {
  input.MoveFocus(h.engine, 1);
  EXPECT_TRUE(play->IsSelected());
  input.MoveFocus(h.engine, 1);
  EXPECT_TRUE(slider->IsSelected());
  // The focus stops are play, slider and field, so this step reaches the field and the next
  // returns to play.
  input.MoveFocus(h.engine, 1);
  input.MoveFocus(h.engine, 1);
  EXPECT_TRUE(play->IsSelected()) << "wraps around";
  EXPECT_TRUE(input.Confirm(h.engine));
  EXPECT_EQ(clicks, 1);
}

TEST(WrapText, BreaksAtSpacesAndNewlines) {
  // Without a font each character is 0.55 of the size wide: 10 px at size 18.2.
  float size = 10 / 0.55f;
  // At 10 px a character "aaa bbb" takes 70 of the 75 px, and adding " ccc" would make 110.
  EXPECT_EQ(WrapText(nullptr, size, "aaa bbb ccc", 75), (std::vector<std::string>{"aaa bbb", "ccc"}));
  EXPECT_EQ(WrapText(nullptr, size, "one\ntwo", 1000), (std::vector<std::string>{"one", "two"}));
  // A word wider than the limit (150 px against 30) stays whole on its own line.
  EXPECT_EQ(WrapText(nullptr, size, "longerthanwidth x", 30), (std::vector<std::string>{"longerthanwidth", "x"}));
  // Empty text still yields one empty line, not an empty list.
  EXPECT_EQ(WrapText(nullptr, size, "", 100), (std::vector<std::string>{""}));
}

TEST(DropLastCharacter, RemovesWholeUtf8Characters) {
  EXPECT_EQ(DropLastCharacter(""), "");
  EXPECT_EQ(DropLastCharacter("ab"), "a");
  // The euro sign takes three bytes, and all of them must go together or broken UTF-8 would
  // remain.
  EXPECT_EQ(DropLastCharacter("a\xE2\x82\xAC"), "a");  // €
}


// The layout measures texts headless with the font file's advances; the window draws them with the
// font renderer's. The two must agree, or a label the layout fits would overflow as drawn.
TEST(TextMetrics, AgreesWithTheWindowsFontRenderer) {
  ImFontAtlas atlas;
  std::vector<ImFont*> fonts;
  // Each font is baked at one pixel size and then measured at four others, so scaled glyph
  // advances are compared too.
  for (float px : {17.0f, 28.0f, 46.0f})
    fonts.push_back(atlas.AddFontFromFileTTF("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", px, nullptr,
                                             atlas.GetGlyphRangesDefault()));
  ASSERT_NE(fonts[0], nullptr);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the glyphs
  const TextMetrics& m = TextMetrics::Ui();
  ASSERT_TRUE(m.loaded()) << m.error();
  // The huge maximum width and zero wrap width keep each text on one line. The tolerance grows
  // with the size: 0.6 px at size 30.
  for (ImFont* f : fonts)
    for (float size : {14.0f, 22.5f, 30.0f, 45.0f})
      for (const char* text : {"Privacy policy", "[Time running out]", "Largest", "WWW iii 0123", "Caf\xC3\xA9 \xC3\x9C"})
        EXPECT_NEAR(m.Width(text, size), f->CalcTextSizeA(size, 1e9f, 0, text).x, 0.02f * size)
            << text << " at " << size << " from the font of " << f->FontSize;
}

}  // namespace
}  // namespace bg::frontend
