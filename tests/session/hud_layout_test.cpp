// The driving HUD as a player's thumbs meet it: no two touch controls overlap, in any control mode,
// at any supported window size, landscape or upright, and each stays whole on screen.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"
#include "support/gameplay_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// A touch control's area on screen: a rectangle, or a circle (radius > 0) inside it.
struct Area {
  std::string name;
  Rect r;
  float radius = 0;
};

bool Overlap(const Area& a, const Area& b) {
  if (a.radius > 0 && b.radius > 0) {
    Vec2 ca(a.r.x + a.r.w / 2, a.r.y + a.r.h / 2), cb(b.r.x + b.r.w / 2, b.r.y + b.r.h / 2);
    return glm::length(ca - cb) < a.radius + b.radius;
  }
  if (a.radius > 0 || b.radius > 0) {
    const Area& c = a.radius > 0 ? a : b;
    const Rect& r = a.radius > 0 ? b.r : a.r;
    Vec2 centre(c.r.x + c.r.w / 2, c.r.y + c.r.h / 2);
    Vec2 nearest(std::clamp(centre.x, r.x, r.x + r.w), std::clamp(centre.y, r.y, r.y + r.h));
    return glm::length(centre - nearest) < c.radius;
  }
  return a.r.x < b.r.x + b.r.w && b.r.x < a.r.x + a.r.w && a.r.y < b.r.y + b.r.h && b.r.y < a.r.y + a.r.h;
}

std::vector<Area> TouchControls(Engine& e, const UiLayout& l) {
  std::vector<Area> out;
  const DriveLayout d = DriveLayout::Find(e);
  for (const ShownWidget& s : ShownWidgets(e))
    if (auto* b = dynamic_cast<Button*>(s.widget); b && !d.Hides(b)) out.push_back({b->gameObject().name(), l.Place(*b)});
  for (DrivePart p : d.Parts()) {
    const int pad = static_cast<int>(p) - 1;
    if (pad >= 0 && pad < 4 && d.pads[pad]) continue;  // a scene pad is one of the buttons above
    out.push_back({DrivePartName(p), d.ScreenRect(l, p), d.ScreenRadius(l, p)});
  }
  return out;
}

struct Size {
  int w, h;
};
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {960, 540}, {1280, 800}, {1024, 768}, {2400, 1080},
                       {720, 1280}, {1080, 2400}, {800, 1280}, {1080, 1920}};

class HudLayout : public GameplayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HudLayout, NoTwoTouchControlsOverlapInAnyModeAtAnySize) {
  Load(GetParam());
  CloseBriefing();
  h.Frames(2);
  for (int mode = 0; mode < 4; ++mode) {
    VehicleSettings::mode = static_cast<MobileControlMode>(mode);
    h.Frames(1);
    for (const Size& sz : kSizes) {
      const UiLayout l(static_cast<float>(sz.w), static_cast<float>(sz.h));
      const auto areas = TouchControls(h.engine, l);
      ASSERT_GE(areas.size(), 5u);
      for (size_t i = 0; i < areas.size(); ++i) {
        const Rect& r = areas[i].r;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= sz.w + 0.5f && r.y + r.h <= sz.h + 0.5f)
            << areas[i].name << " leaves the " << sz.w << "x" << sz.h << " screen in mode " << mode;
        for (size_t j = i + 1; j < areas.size(); ++j)
          EXPECT_FALSE(Overlap(areas[i], areas[j]))
              << areas[i].name << " and " << areas[j].name << " overlap at " << sz.w << "x" << sz.h << " in mode " << mode;
      }
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Levels, HudLayout, ::testing::Values(1, 3, 4, 7),
                         [](const auto& i) { return CaseName("Level", i.param); });

// The briefing of levels 1 and 4 (with the intro cut scene) once half covered ">" and BRAKE: no panel
// may lie over a driving control, at any size.
TEST_P(HudLayout, TheBriefingAndThePausePanelKeepClearOfTheDrivingControls) {
  Load(GetParam());
  h.Frames(2);
  ASSERT_TRUE(Shown("TextPanel"));
  Need("pausePanel")->SetActive(true);  // to check its rectangle too
  Need("ControlButtons")->SetActive(true);
  for (int mode = 0; mode < 4; ++mode) {
    VehicleSettings::mode = static_cast<MobileControlMode>(mode);
    h.Frames(1);
    for (const Size& sz : kSizes) {
      const UiLayout l(static_cast<float>(sz.w), static_cast<float>(sz.h));
      const DriveLayout d = DriveLayout::Find(h.engine);
      for (const char* panel : {"TextPanel", "pausePanel"}) {
        const Area p{panel, l.Place(*Need(panel)->GetComponent<Widget>())};
        for (DrivePart part : d.Parts()) {
          const Area a{DrivePartName(part), d.ScreenRect(l, part), d.ScreenRadius(l, part)};
          EXPECT_FALSE(Overlap(p, a)) << panel << " covers " << a.name << " at " << sz.w << "x" << sz.h << " in mode "
                                      << mode;
        }
      }
    }
  }
}

// The HUD's figures say what they are: the level number, the cash figure and the fuel bar carry a
// label or an icon beside them.
TEST_F(GameplayFixture, TheLevelCashAndFuelFiguresCarryALabelOrIcon) {
  Load(7);
  CloseBriefing();
  h.Frames(2);
  ASSERT_TRUE(Shown("FuelImage")) << "level 7 has the fuel gauge";
  auto text = [&](const std::string& n) { return Need(n)->GetComponent<Text>(); };
  EXPECT_EQ(text("LevelLabel")->text, "LEVEL");
  EXPECT_EQ(Need("CashIcon")->GetComponent<Image>()->sprite, Sprite::Coin);
  // Beside each other where the player sees them, on every shape of screen.
  for (const auto& [w, h2] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{2340, 1080}}) {
    const UiLayout l(static_cast<float>(w), static_cast<float>(h2));
    const float k = l.scale();
    auto nextTo = [&](const Widget& a, const Widget& b) {
      const Rect ra = l.Place(a), rb = l.Place(b);
      return std::abs((ra.y + ra.h / 2) - (rb.y + rb.h / 2)) < 20 * k && std::abs(ra.x + ra.w - rb.x) < 20 * k;
    };
    EXPECT_TRUE(nextTo(*text("LevelLabel"), *text("levelNo"))) << w << "x" << h2;
    EXPECT_TRUE(nextTo(*Need("CashIcon")->GetComponent<Image>(), *text("totalCash"))) << w << "x" << h2;
  }
  EXPECT_TRUE(Shown("FuelImage/FuelLabel"));
  EXPECT_EQ(text("FuelImage/FuelLabel")->text, "FUEL");
}

// Fault found by playing: the wheel's and the joystick's circle took taps meant for the Indicator.
TEST_F(GameplayFixture, TheIndicatorTakesItsTapInTheWheelAndJoystickModes) {
  Load(2);
  CloseBriefing();
  h.Frames(2);
  for (MobileControlMode m : {MobileControlMode::SteeringWheel, MobileControlMode::Joystick}) {
    VehicleSettings::mode = m;
    h.Frames(1);
    EXPECT_TRUE(h.Press("IndicaterSoundPlay"));
  }
}

// Upright, the HUD keeps to the screen's edges and corners instead of a band across the middle.
TEST_F(GameplayFixture, AnUprightWindowAnchorsTheHudToItsEdgesAndCorners) {
  Load(2);
  CloseBriefing();
  h.Frames(2);
  VehicleSettings::mode = MobileControlMode::Buttons;
  h.Frames(1);
  const UiLayout l(720, 1280);
  auto at = [&](const std::string& name) { return l.Place(*Need(name)->GetComponent<Widget>()); };
  const Rect gas = at("ControlButtons/Gas"), left = at("ControlButtons/Left"), pause = at("Pause");
  const Rect clock = at("levelTime");
  EXPECT_GT(gas.y + gas.h, 1280 - 60) << "the pedals sit at the bottom";
  EXPECT_GT(gas.x + gas.w, 720 - 40) << "... on the right";
  EXPECT_LT(left.x, 40) << "the steering pads on the left";
  EXPECT_GT(left.y + left.h, 1280 - 60);
  EXPECT_LT(pause.y, 60) << "Pause at the top";
  EXPECT_GT(pause.x + pause.w, 720 - 20) << "... right";
  EXPECT_LT(clock.y, 30);
  EXPECT_NEAR(clock.x + clock.w / 2, 360, 2) << "the clock stays centred";
  // A panel moves as one piece: its buttons stay on it.
  const Rect panel = at("pausePanel"), resume = at("pausePanel/Resume");
  EXPECT_GE(resume.x, panel.x);
  EXPECT_LE(resume.x + resume.w, panel.x + panel.w);
  EXPECT_GE(resume.y, panel.y);
  EXPECT_LE(resume.y + resume.h, panel.y + panel.h);
}

}  // namespace
}  // namespace bg::test
