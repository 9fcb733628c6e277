// The menu's screens as a player sees them: nothing under the top banner, one screen hiding the one
// below it, the garage's buses on the floor, a coin balance that stays readable.
#include <gtest/gtest.h>

#include "platform/media.h"
#include "platform/ui_layout.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

class MenuLayout : public MenuFixture, public ::testing::WithParamInterface<int> {};

bool Under(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

TEST_P(MenuLayout, NothingOfAScreenLiesUnderTheTopBanner) {
  OpenMenu();
  std::string mask = "0000000";
  mask[static_cast<size_t>(GetParam())] = '1';
  SetPanels(mask);
  Obj("Profile_Panel").SetActive(true);
  h.Frames(1);
  GameObject& panel = Panel(static_cast<size_t>(GetParam()));
  for (const ShownWidget& s : ShownWidgets(h.engine)) {
    if (!Under(s.widget->gameObject(), panel) || &s.widget->gameObject() == &panel) continue;
    EXPECT_GE(s.widget->rect.y, 90) << s.widget->gameObject().Path() << " is under the 90-high top banner";
  }
}
// The menu's panels in child order.
constexpr const char* kPanels[] = {"LoadingPanel", "MainPanel",   "LevelPanel", "QuitPanel",
                                   "SettingsPanel", "GaragePanel", "ModePanel"};
INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout, ::testing::Range(1, 7),
                         [](const auto& i) { return std::string(kPanels[i.param]); });

TEST_F(MenuFixture, OptionsOpensTheSettingsOverTheMenuAndHidesIt) {
  OpenMenu();
  Obj("Profile_Panel").SetActive(false);
  Word("missions");  // shows the settings and leaves the main panel up
  h.Frames(1);
  ASSERT_TRUE(Shown("MainPanel"));
  EXPECT_EQ(Obj("SettingsPanel").GetComponent<Image>()->color.a, 1) << "the menu must not show through";
  for (Button* b : ReachableButtons(h.engine))
    EXPECT_FALSE(Under(b->gameObject(), Obj("MainPanel"))) << b->gameObject().name() << " reachable under the settings";
}

TEST_F(MenuFixture, EveryGarageBusStandsWellInsideTheFloor) {
  OpenMenu();
  GameObject& floor = Obj("Floor");
  const Vec3 c = floor.position(), s = floor.localScale();
  for (int i = 1; i <= 4; ++i) {
    const Vec3 p = Obj("car" + std::to_string(i)).position();
    EXPECT_GT(p.x - 1.25f, c.x - s.x / 2 + 5) << "bus " << i;
    EXPECT_LT(p.x + 1.25f, c.x + s.x / 2 - 5) << "bus " << i;
    EXPECT_GT(p.z - 5.5f, c.z - s.z / 2 + 3) << "bus " << i;
    EXPECT_LT(p.z + 5.5f, c.z + s.z / 2 - 3) << "bus " << i;
  }
}

TEST_F(MenuFixture, TheCoinBalanceSitsOnAPlateOverWhatMovesBehindIt) {
  OpenMenu();
  for (const char* screen : {"0100000", "0000010"}) {
    SetPanels(screen);
    h.Frames(1);
    const auto shown = ShownWidgets(h.engine);
    const std::string label = screen[1] == '1' ? "totalCoins[0]" : "totalCoins[1]";
    Widget* text = Obj(label).GetComponent<Text>();
    bool plated = false;
    for (const ShownWidget& s : shown) {
      if (s.widget == text) break;
      const Rect& r = s.widget->rect;
      const Rect& t = text->rect;
      plated = plated || (dynamic_cast<Image*>(s.widget) && s.widget->color.a >= 0.8f && r.x <= t.x && r.y <= t.y &&
                          r.x + r.w >= t.x + t.w && r.y + r.h >= t.y + t.h && r.w < kCanvasWidth);
    }
    EXPECT_TRUE(plated) << label << " has no plate behind it";
    EXPECT_EQ(Obj(screen[1] == '1' ? "MainPanel/CoinIcon" : "GaragePanel/CoinIcon").GetComponent<Image>()->sprite, "coin");
  }
}

}  // namespace
}  // namespace bg::test
