// The window at phone sizes and on a dense display: what `get widgets` lists is where the window
// draws and hit-tests, every control is a thumb wide, every label fits its button, and a tap at a
// listed centre presses that control. Pictures in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/ui_layer.h"
#include "platform/ui_layout.h"
#include "support/case_name.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

// Runs the same walk from menu to level list at several window sizes. A size is applied in two
// ways: the ratio through the environment before the game opens, the width and height by a console
// command in the test. On each screen Check compares the `get widgets` listing with size and edge
// limits, measures button labels through the layout, and hands back one listed control. TapAt then
// taps that control's listed centre, so a wrong listing shows up as a screen that fails to open.
struct WindowSize {
  int w, h;
  const char* ratio;  // BUSGAME_UI_RATIO, or null for the display's own
};

class PhoneSizesInWindow : public test::WindowGame, public ::testing::WithParamInterface<WindowSize> {
 protected:
  void SetUp() override {
    // Set before OpenGame so the ratio is already in the environment when the window starts;
    // TearDown removes it, or a later case with a null ratio would inherit it.
    if (GetParam().ratio) setenv("BUSGAME_UI_RATIO", GetParam().ratio, 1);
    OpenGame();
  }
  void TearDown() override { unsetenv("BUSGAME_UI_RATIO"); }
  Engine& engine() { return app->engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Shot("phone_scratch");
  }
  // The condition is tested before each step and once more after the loop, so success on the last
  // allowed frame counts. It may run twice after turning true, so it should have no side effects.
  bool StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) app->Step(1);
    return done();
  }
  struct Listed {
    std::string path;
    float x, y, w, h;
  };
  // Reads lines of a path and four numbers up to "end"; a line without four numbers is dropped.
  // Without a "ratio" line the caller's value stays as it was, and Check starts from 0 so that its
  // ratio comparison fails.
  std::vector<Listed> Widgets(float& ratio) {
    std::istringstream in(Answer("get widgets"));
    std::vector<Listed> out;
    for (std::string line; std::getline(in, line) && line != "end";) {
      std::istringstream words(line);
      Listed l;
      words >> l.path;
      if (l.path == "ratio") words >> ratio;
      else if (words >> l.x >> l.y >> l.w >> l.h) out.push_back(l);
    }
    return out;
  }
  // Checks the controls of this screen; returns the listed one whose path ends with `name`.
  Listed Check(const std::string& where, const std::string& name) {
    const WindowSize& s = GetParam();
    float ratio = 0;
    const auto widgets = Widgets(ratio);
    EXPECT_FLOAT_EQ(ratio, s.ratio ? std::strtof(s.ratio, nullptr) : 1.0f) << where;
    Listed found{};
    for (const Listed& l : widgets) {
      // The limit applies after scaling by the ratio: at 0.5 a control must be listed at least 88
      // wide and 88 high.
      EXPECT_GE(l.w * ratio, 44) << where << ": " << l.path;
      EXPECT_GE(l.h * ratio, 44) << where << ": " << l.path;
      EXPECT_TRUE(l.x >= 0 && l.y >= 0 && l.x + l.w <= s.w + 0.05f && l.y + l.h <= s.h + 0.05f) << where << ": " << l.path;
      // Matches the end of the path, and the last match wins. The length test comes first because
      // the subtraction would wrap around for a path shorter than the name.
      if (l.path.size() >= name.size() && l.path.compare(l.path.size() - name.size(), name.size(), name) == 0) found = l;
    }
    // Every label fits its button at the size it is drawn: lines within its width and height.
    const UiLayout layout = UiLayout::Of(engine());
    for (Widget* w : VisibleWidgets(engine())) {
      auto* b = dynamic_cast<Button*>(w);
      if (!b || b->label.empty()) continue;
      const Rect r = layout.Place(*b);
      const float px = layout.TextPixels(*b);
      // Takes the first font in atlas order that is at least as large as the label; if none is,
      // the last one is measured scaled up.
      ImFont* font = nullptr;
      for (ImFont* f : ImGui::GetIO().Fonts->Fonts)
        if (!font && f->FontSize >= px) font = f;
      if (!font) font = ImGui::GetIO().Fonts->Fonts.back();
      const auto lines = WrapText(font, px, b->label, r.w);
      // A line takes 1.15 times its pixel size, so two lines at 20 px need a button 46 px high.
      EXPECT_LE(static_cast<float>(lines.size()) * px * 1.15f, r.h) << where << ": \"" << b->label << "\" overflows";
      for (const std::string& line : lines)
        EXPECT_LE(font->CalcTextSizeA(px, 1e9f, 0, line.c_str()).x, r.w + 1) << where << ": \"" << line << "\" is too wide";
    }
    // This does not stop the test: the caller gets an empty entry, and TapAt would then tap at
    // 0,0.
    EXPECT_FALSE(found.path.empty()) << where << ": " << name << " is not listed";
    return found;
  }
  void TapAt(const Listed& l) {
    Answer("tap " + std::to_string(static_cast<int>(l.x + l.w / 2)) + " " + std::to_string(static_cast<int>(l.y + l.h / 2)));
    Frames(2);
  }
};

TEST_P(PhoneSizesInWindow, TheMenuIsThumbSizedAndTapsReachWhatTheListingSays) {
  if (IsSkipped() || HasFatalFailure()) return;
  const WindowSize& s = GetParam();
  const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h) + (s.ratio ? std::string("_ratio") + s.ratio : "");
  ASSERT_EQ(Answer("window size " + std::to_string(s.w) + " " + std::to_string(s.h)), "");
  // Turned off before the first wait, so that neither kind of ad comes between a tap and the
  // control under it.
  for (const char* f : {"interstitial", "banner"}) Answer(std::string("set ads ") + f + " fill off");
  ASSERT_TRUE(StepUntil([&] { return Shown("Profile_Panel"); }, 900));
  Frames(2);
  TapAt(Check("the profile", "BackFromPrfile"));
  EXPECT_FALSE(Shown("Profile_Panel")) << "the tap at Back's listed centre closes the profile";
  Shot("phone_menu_" + size);
  TapAt(Check("the menu", "MainPanel/play"));
  ASSERT_TRUE(Shown("ModePanel")) << "the tap at Play's listed centre opens the modes";
  TapAt(Check("the modes", "ModeOne"));
  // The panel being shown is not enough: the time scale must also be back at 1 before the next
  // tap.
  ASSERT_TRUE(StepUntil([&] { return Shown("GaragePanel") && engine().time().timeScale == 1; }, 900));
  Frames(2);
  Shot("phone_garage_" + size);
  TapAt(Check("the garage", "StartBtn"));
  ASSERT_TRUE(Shown("LevelPanel"));
  Shot("phone_levels_" + size);
  // Level 1 is checked and must be listed, but it is not tapped, so the walk ends here.
  Check("the levels", "level1");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhoneSizesInWindow,
                         ::testing::Values(WindowSize{390, 844, nullptr}, WindowSize{844, 390, nullptr},
                                           WindowSize{360, 640, nullptr}, WindowSize{1280, 720, "0.5"}),
                         [](const auto& i) {
                           return test::CaseName(std::to_string(i.param.w) + "x" + std::to_string(i.param.h),
                                                 i.param.ratio ? "dense" : "");
                         });

}  // namespace
}  // namespace bg::frontend
