// A browser may take the GL context from a page (in the background, short of memory) and give a new
// one back: Window::RestoreGl makes every GL object of the scene and the UI anew. Here, in the desktop
// window, the frame drawn after it must be the frame drawn before: the town (its static geometry
// uploaded again), the moving bus, the sky and the HUD's text (the font atlas built again).
#include <gtest/gtest.h>

#include <cstdlib>

#include "window_game.h"

namespace bg::frontend {
namespace {

class GlRestoreInWindow : public test::WindowGame {
 protected:
  std::string Run(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    return answers.str();
  }
};

// Pixels whose colour differs by more than a few steps in any channel.
int DifferingPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8) ++n;
    }
  return n;
}

TEST_F(GlRestoreInWindow, ANightLevelAndItsHudDrawTheSameOnceEveryGlObjectIsMadeAgain) {
  OpenGame();
  if (IsSkipped() || HasFatalFailure()) return;
  Run("set save levels int 10");
  Run("set ads interstitial fill off");
  // Level 2 is at night: its lamps take programs of their own, linked on first use.
  Run("autopilot 2");
  for (int i = 0; i < 3000 && Run("get autopilot").rfind("driving", 0) != 0; ++i) app->Step(1);
  ASSERT_EQ(Run("get autopilot").rfind("driving", 0), 0u) << "level 2 never drove";
  Run("render 120");
  Run("autopilot off");
  Run("set var Time.timeScale 0");  // the same scene in both frames
  Run("render 2");
  const Picture before = Shot("gl_restore_before");
  std::string error;
  ASSERT_TRUE(window->RestoreGl(&error)) << error;
  const Picture after = Shot("gl_restore_after");
  // And again, as a page that loses its context twice.
  ASSERT_TRUE(window->RestoreGl(&error)) << error;
  window->Draw(app->engine());
  const Picture again = window->ReadPixels();
  window->Present();
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  const int all = before.width * before.height;
  EXPECT_LT(DifferingPixels(before, after), all / 200) << "gl_restore_after.png differs from gl_restore_before.png";
  EXPECT_LT(DifferingPixels(before, again), all / 200) << "the second restore";
  EXPECT_EQ(Run("get active DrivingControls"), "true\n");
}

}  // namespace
}  // namespace bg::frontend
