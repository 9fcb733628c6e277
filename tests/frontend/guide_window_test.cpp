// The route guide and the failure panel as a player sees them in the window: the marker over the
// next stop and the HUD arrow from the chase camera, and the panel saying why for an obstacle,
// the clock and the fuel. Pictures land in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "display.h"
#include "window_game.h"
#include "frontend/window.h"
#include "platform/camera_view.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace bg::frontend {
namespace {

// Whether some pixel of the screen rectangle r is within `tol` of colour c on every channel.
bool HasColour(const Picture& p, Rect r, Color c, int tol) {
  const int want[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(p.height, static_cast<int>(r.y + r.h)); ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(p.width, static_cast<int>(r.x + r.w)); ++x) {
      const uint8_t* px = p.At(x, y);
      if (std::abs(px[0] - want[0]) <= tol && std::abs(px[1] - want[1]) <= tol && std::abs(px[2] - want[2]) <= tol)
        return true;
    }
  return false;
}

// Whether some pixel of r is a warm yellow (the marker's gem through the distance haze).
bool HasWarmYellow(const Picture& p, Rect r) {
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(p.height, static_cast<int>(r.y + r.h)); ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(p.width, static_cast<int>(r.x + r.w)); ++x) {
      const uint8_t* px = p.At(x, y);
      if (px[0] > 170 && px[1] > 140 && px[0] - px[2] > 55) return true;
    }
  return false;
}

class PlayGameInWindow : public test::WindowGame {
 protected:
  void SetUp() override {
    OpenGame();
    if (IsSkipped() || HasFatalFailure()) return;
    Run("set ads interstitial fill off");  // no ad countdown over the failure panel
  }
  std::string Run(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    return answers.str();
  }
  // The level with its briefing closed and the bus on its start marker.
  void StartLevel(int level) {
    Run("wait 2");
    Run("set var MainUIManager.mode 1");
    Run("set var MainUIManager.levelNo " + std::to_string(level));
    Run("load GamePlay");
    Run("step 30");
    ASSERT_EQ(Run("click ClosePanel"), "");
    Run("wait 2.5");
  }
  Widget* WidgetOf(const std::string& name) {
    GameObject* o = app->engine().Find(name);
    return o ? o->GetComponent<Widget>() : nullptr;
  }
};

TEST_F(PlayGameInWindow, RouteGuideShowsTheMarkerAheadAndTheArrowWithTheDistance) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(3));
  Run("render 20");
  EXPECT_EQ(Run("get guide").rfind("ParkingPoint[0] 18", 0), 0u) << Run("get guide");
  Picture p = Shot("guide_chase_level3");
  // The HUD arrow: yellow on its disc, where the layout puts it.
  Widget* arrow = WidgetOf("guideArrow");
  ASSERT_NE(arrow, nullptr);
  Rect a = UiLayout::Of(app->engine()).Place(*arrow);
  EXPECT_TRUE(HasColour(p, a, Color{1.0f, 0.78f, 0.08f, 1}, 40)) << "no yellow arrow at the arrow's place";
  // The marker: its gem drawn ahead, in its yellow, from almost 190 m.
  auto* cam = Camera::Current(app->engine());
  ASSERT_NE(cam, nullptr);
  GameObject* gem = app->engine().Find("RouteMarker")->FindChild("Diamond");
  auto at = ToScreen(ViewOf(*cam, p.width, p.height), gem->position(), p.width, p.height);
  ASSERT_TRUE(at.has_value()) << "the marker is off screen";
  EXPECT_TRUE(HasWarmYellow(p, Rect{at->x - 8, at->y - 8, 16, 16})) << "the marker is not drawn where it stands";
}

enum class Cause { Obstacle, Time, Fuel };
struct FailShot {
  const char* name;
  int level;
  Cause cause;
  const char* says;
};

class FailPanelInWindow : public PlayGameInWindow, public ::testing::WithParamInterface<FailShot> {};

TEST_P(FailPanelInWindow, SaysWhyThePlayFailed) {
  const FailShot& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartLevel(c.level));
  switch (c.cause) {
    case Cause::Obstacle: EXPECT_EQ(Run("hit levels[2]/Obstacle[0]"), ""); break;
    case Cause::Time: EXPECT_EQ(Run("set var TimerTest.timer 0.05"), ""); break;
    case Cause::Fuel: app->engine().Find("Fill")->GetComponent<Image>()->fillAmount = 0.00005f; break;
  }
  Run("wait 6");  // the failure's ad countdown (no ad follows it here)
  Run("render 10");
  EXPECT_EQ(Run("get active levelFailPanel"), "true\n");
  EXPECT_EQ(Run("get text levelFailPanel/failReason"), std::string(c.says) + "\n");
  Picture p = Shot(std::string("fail_") + c.name);
  Widget* why = WidgetOf("failReason");
  ASSERT_NE(why, nullptr);
  Rect r = UiLayout::Of(app->engine()).Place(*why);
  EXPECT_TRUE(HasColour(p, r, why->color, 40)) << "the reason is not drawn on the panel";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailPanelInWindow,
    ::testing::Values(FailShot{"obstacle", 3, Cause::Obstacle, "You crashed into an obstacle."},
                      FailShot{"time", 2, Cause::Time, "Time is up."},
                      FailShot{"fuel", 7, Cause::Fuel, "The tank ran dry."}),
    [](const ::testing::TestParamInfo<FailShot>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bg::frontend
