// The menu's small things as the player sees them in the window: the arrows that blink towards Play
// read as arrows pointing at it, not as a blank block.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

class MenuLookInWindow : public test::WindowGame {};

bool Yellow(const uint8_t* px) { return px[0] > 200 && px[1] > 140 && px[1] < 215 && px[2] < 90; }

TEST_F(MenuLookInWindow, PlayArrowsAreArrowsPointingAtPlay) {
  OpenGame();
  if (IsSkipped() || HasFatalFailure()) return;
  Engine& e = app->engine();
  for (int i = 0; i < 900 && !(e.activeScene() && e.activeScene()->name() == "MainMenu"); ++i) app->Step(1);
  app->Step(30);
  int checked = 0;
  for (int frame = 0; frame < 60 && checked < 3; frame += 6) {
    const Picture p = Shot("menu_play_arrows_" + std::to_string(frame));
    const UiLayout l = UiLayout::Of(e);
    const Rect play = l.Place(*e.FindPath("MenuUI/MainPanel/play")->GetComponent<Widget>());
    for (const char* n : {"one", "two", "three"}) {
      GameObject* o = e.FindPath(std::string("MenuUI/MainPanel/PlayArrows/") + n);
      ASSERT_NE(o, nullptr) << n;
      if (!o->activeInHierarchy()) continue;
      const Rect r = l.Place(*o->GetComponent<Widget>());
      EXPECT_LT(r.x + r.w, play.x + 1) << n << " lies over Play";
      // The yellow drawn in the arrow's box, and where it sits: a ">" has its top strokes left of
      // its middle ones.
      int yellow = 0, all = 0;
      double topX = 0, midX = 0;
      int top = 0, mid = 0;
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
          if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
          ++all;
          if (!Yellow(p.At(x, y))) continue;
          ++yellow;
          const float v = (static_cast<float>(y) - r.y) / r.h;
          if (v < 0.3f) topX += x, ++top;
          if (v > 0.45f && v < 0.55f) midX += x, ++mid;
        }
      ASSERT_GT(all, 0) << n;
      EXPECT_GT(yellow, all / 25) << n << " barely shows";
      EXPECT_LT(yellow, all / 2) << n << " is a filled block, not an arrow";
      ASSERT_GT(top, 0) << n;
      ASSERT_GT(mid, 0) << n;
      EXPECT_LT(topX / top, midX / mid) << n << " does not point right, at Play";
      ++checked;
    }
    app->Step(6);
  }
  EXPECT_GE(checked, 3) << "the arrows do not blink";
}

}  // namespace
}  // namespace bg::frontend
