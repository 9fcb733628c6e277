// The menu's screens as a player sees them: nothing under the top banner, one screen hiding the one
// below it, the garage's buses on the floor and in the middle of the picture, a coin balance that
// stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/camera_view.h"
#include "platform/media.h"
#include "platform/ui_layout.h"
#include "support/case_name.h"
#include "support/menu_fixture.h"

namespace bg::test {
namespace {

// The parameter is the index of a panel in child order, which is also its position in the mask
// given to SetPanels.
class MenuLayout : public MenuFixture, public ::testing::WithParamInterface<int> {};

// Climbs the parent chain, starting with the object itself, so an object counts as being under
// itself.
bool Under(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

TEST_P(MenuLayout, NothingOfAScreenLiesUnderTheTopBanner) {
  OpenMenu();
  std::string mask = "0000000";
  // Turns the index into a mask that shows one panel: 3 gives "0001000".
  mask[static_cast<size_t>(GetParam())] = '1';
  SetPanels(mask);
  Need("Profile_Panel")->SetActive(true);
  h.Frames(1);
  GameObject& panel = Panel(static_cast<size_t>(GetParam()));
  for (const ShownWidget& s : ShownWidgets(h.engine)) {
    // Widgets of other panels are left out, and so is the panel's own widget, since only what lies
    // on the screen has to keep clear of the banner.
    if (!Under(s.widget->gameObject(), panel) || &s.widget->gameObject() == &panel) continue;
    EXPECT_GE(s.widget->rect.y, 90) << s.widget->gameObject().Path() << " is under the 90-high top banner";
  }
}
// The menu's panels in child order.
constexpr const char* kPanels[] = {"LoadingPanel", "MainPanel",   "LevelPanel", "QuitPanel",
                                   "SettingsPanel", "GaragePanel", "ModePanel"};
// Range leaves out its upper end, so this runs for 1 to 6. Index 0, the loading panel, is not
// checked.
INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout, ::testing::Range(1, 7),
                         [](const auto& i) { return std::string(kPanels[i.param]); });

TEST_F(MenuFixture, OptionsOpensTheSettingsOverTheMenuAndHidesIt) {
  OpenMenu();
  Need("Profile_Panel")->SetActive(false);
  Word("missions");  // shows the settings and leaves the main panel up
  h.Frames(1);
  ASSERT_TRUE(Shown("MainPanel"));
  // Both panels are active at once, so only a fully opaque background hides the main panel below
  // it.
  EXPECT_EQ(Need("SettingsPanel")->GetComponent<Image>()->color.a, 1) << "the menu must not show through";
  // Covering the menu is not enough: its buttons must be out of the player's reach too, or a press
  // could land on one that cannot be seen.
  for (Button* b : ReachableButtons(h.engine))
    EXPECT_FALSE(Under(b->gameObject(), *Need("MainPanel"))) << b->gameObject().name() << " reachable under the settings";
}

TEST_F(MenuFixture, EveryGarageBusStandsWellInsideTheFloorAndWhollyOnItsPad) {
  OpenMenu();
  GameObject& floor = *Need("Floor");
  // The floor's scale is taken as its full size, so half of it on each side of the centre gives
  // the edges.
  const Vec3 c = floor.position(), s = floor.localScale();
  for (int i = 1; i <= 4; ++i) {
    GameObject& car = *Need("car" + std::to_string(i));
    const Vec3 p = car.position();
    // A bus is taken as 2.5 wide and 11 long, hence 1.25 and 5.5 on each side of its centre. The
    // footprint must stay 5 units inside the floor's edges in x and 3 in z.
    EXPECT_GT(p.x - 1.25f, c.x - s.x / 2 + 5) << "bus " << i;
    EXPECT_LT(p.x + 1.25f, c.x + s.x / 2 - 5) << "bus " << i;
    EXPECT_GT(p.z - 5.5f, c.z - s.z / 2 + 3) << "bus " << i;
    EXPECT_LT(p.z + 5.5f, c.z + s.z / 2 - 3) << "bus " << i;
    GameObject* pad = car.FindChild("Turntable");
    ASSERT_NE(pad, nullptr) << "bus " << i << " has no pad";
    // The pad is round and its x scale is its diameter.
    const float radius = pad->localScale().x / 2;
    for (float dx : {-1.25f, 1.25f})
      for (float dz : {-5.5f, 5.5f}) {
        // TransformPoint brings in the bus's own rotation, which the floor check above leaves out.
        // For an unscaled bus centred on its pad each corner is hypot(1.25, 5.5), about 5.64, from
        // the middle, so the pad's radius has to be larger than that.
        const Vec3 corner = car.TransformPoint({dx, 0, dz}) - pad->position();
        EXPECT_LT(std::hypot(corner.x, corner.z), radius) << "a corner of bus " << i << " is off its pad";
      }
  }
}

// What a renderer's box covers on screen through the camera, in pixels (corners behind the eye
// make it empty).
struct ScreenBox {
  // The box starts inside out, so the first point added sets all four edges, and a box without
  // points meets nothing.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool behind = false;
  void Add(const CameraView& v, Vec3 p, float w, float h) {
    const glm::vec4 c = v.viewProj * glm::vec4(p, 1);
    // A point at or behind the eye has no usable projection, since dividing by a w near zero or
    // below it would throw it far off or mirror it. One such corner marks the whole box.
    if (c.w <= 1e-4f) {
      behind = true;
      return;
    }
    // Maps the range -1 to 1 to pixels, with y turned round because screen rows grow downwards. At
    // a width of 1280, an x of 0.5 after the division lands on pixel 960.
    const float x = (c.x / c.w + 1) * 0.5f * w, y = (1 - c.y / c.w) * 0.5f * h;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  // The comparisons are strict, so boxes that only share an edge do not meet. A box marked as
  // behind meets nothing, so callers that need a real box must check the flag first.
  bool Meets(const Rect& r) const { return !behind && x0 < r.x + r.w && x1 > r.x && y0 < r.y + r.h && y1 > r.y; }
};
// Adds the eight corners of the unit cube of each active object with a mesh renderer, so the
// result is the upright rectangle around them and may be larger than the visible shape. An
// inactive object, or one named skip, is left out together with its children.
ScreenBox BoxOf(const GameObject& root, const CameraView& v, float w, float h, const std::string& skip = "") {
  ScreenBox b;
  // A std::function, because the lambda has to call itself by name for the children.
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    if (!o.activeInHierarchy() || o.name() == skip) return;
    if (o.GetComponent<MeshRenderer>())
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) b.Add(v, o.TransformPoint({x, y, z}), w, h);
    for (const GameObject* ch : o.children()) walk(*ch);
  };
  walk(root);
  return b;
}

struct GarageScreen {
  int width, height;
};
class GarageFraming : public MenuFixture, public ::testing::WithParamInterface<GarageScreen> {};

// Each bus, once the camera has glided to it, stands in the middle of the picture, whole, and clear of
// every label, plate and button of the garage; the sign and the fan behind keep off them too.
TEST_P(GarageFraming, EachBusStandsInTheMiddleClearOfTheGaragesWidgets) {
  const float W = static_cast<float>(GetParam().width), H = static_cast<float>(GetParam().height);
  OpenMenu();
  // The new size is set before UiLayout::Of is called, so that the widgets are placed for this
  // screen and match the camera view made from the same numbers.
  h.engine.Service<Screen>().width = GetParam().width;
  h.engine.Service<Screen>().height = GetParam().height;
  SetPanels("0000010");
  const UiLayout layout = UiLayout::Of(h.engine);
  for (int bus = 1; bus <= 4; ++bus) {
    // The garage opens at the first bus, so each later one is a single press further.
    if (bus > 1) Press("GaragePanel/right");
    // Gives the camera time to finish its glide. Measured earlier, the bus would still be off the
    // middle.
    h.Frames(240);
    Camera* cam = Camera::Current(h.engine);
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->gameObject().name(), "myCam");
    const CameraView v = ViewOf(*cam, GetParam().width, GetParam().height);
    // The pad is skipped, because it reaches beyond the bus and would widen the box that is
    // tested.
    const ScreenBox b = BoxOf(*Need("car" + std::to_string(bus)), v, W, H, "Turntable");
    // The edges below mean nothing if a corner was dropped, so the test stops here.
    ASSERT_FALSE(b.behind) << "bus " << bus;
    EXPECT_GE(b.x0, 0) << "bus " << bus;
    EXPECT_LE(b.x1, W) << "bus " << bus;
    // The tolerance follows the screen: at 1280 by 720 the middle may be off by 44.8 pixels across
    // and 57.6 pixels down.
    EXPECT_NEAR((b.x0 + b.x1) / 2, W / 2, W * 0.035f) << "bus " << bus << " stands off the middle";
    EXPECT_NEAR((b.y0 + b.y1) / 2, H / 2, H * 0.08f) << "bus " << bus << " stands off the middle";
    const ScreenBox sign = BoxOf(*Need("SignBoard"), v, W, H), fan = BoxOf(*Need("CeilingFan"), v, W, H),
                    post = BoxOf(*Need("FanPost"), v, W, H);
    for (const ShownWidget& s : ShownWidgets(h.engine)) {
      const Rect r = layout.Place(*s.widget);
      // The garage panel itself and strips spanning nearly the whole width are backgrounds that
      // the bus may stand in front of. At 1280 pixels the limit is 1254.4.
      if (&s.widget->gameObject() == Need("GaragePanel") || r.w >= W * 0.98f) continue;
      const std::string name = s.widget->gameObject().Path();
      EXPECT_FALSE(b.Meets(r)) << "bus " << bus << " runs under " << name;
      EXPECT_FALSE(sign.Meets(r)) << "the sign overlaps " << name << " seen at bus " << bus;
      EXPECT_FALSE(fan.Meets(r)) << "the fan overlaps " << name << " seen at bus " << bus;
      EXPECT_FALSE(post.Meets(r)) << "the fan's post overlaps " << name << " seen at bus " << bus;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Screens, GarageFraming,
                         ::testing::Values(GarageScreen{1280, 720}, GarageScreen{720, 1280}, GarageScreen{2340, 1080}),
                         [](const auto& i) { return CaseName("Width", i.param.width); });

TEST_F(MenuFixture, TheCoinBalanceSitsOnAPlateOverWhatMovesBehindIt) {
  OpenMenu();
  for (const char* screen : {"0100000", "0000010"}) {
    SetPanels(screen);
    h.Frames(1);
    const auto shown = ShownWidgets(h.engine);
    // The second character of the mask tells the two screens apart: the main panel uses the first
    // balance text, the garage the second.
    const std::string label = screen[1] == '1' ? "totalCoins[0]" : "totalCoins[1]";
    Widget* text = Need(label)->GetComponent<Text>();
    bool plated = false;
    for (const ShownWidget& s : shown) {
      // The widgets are taken in drawing order, so only those listed before the text can lie
      // behind it.
      if (s.widget == text) break;
      const Rect& r = s.widget->rect;
      const Rect& t = text->rect;
      // A plate is an image of at least 0.8 opacity that holds the whole text and is narrower than
      // the canvas. The width rule keeps a full-width background from passing as one.
      plated = plated || (dynamic_cast<Image*>(s.widget) && s.widget->color.a >= 0.8f && r.x <= t.x && r.y <= t.y &&
                          r.x + r.w >= t.x + t.w && r.y + r.h >= t.y + t.h && r.w < kCanvasWidth);
    }
    EXPECT_TRUE(plated) << label << " has no plate behind it";
    const char* icon = screen[1] == '1' ? "MainPanel/CoinPlate/CoinIcon" : "GaragePanel/CoinPlate/CoinIcon";
    EXPECT_EQ(Need(icon)->GetComponent<Image>()->sprite, Sprite::Coin);
  }
}

struct MenuScreen {
  const char* name;
  int width, height;
};
class MenuAtEverySize : public MenuFixture, public ::testing::WithParamInterface<MenuScreen> {
 protected:
  // The menu is opened first and the screen resized afterwards, so the layout has to follow a size
  // that changes while the menu is up.
  void SetUp() override {
    OpenMenu();
    h.engine.Service<Screen>().width = GetParam().width;
    h.engine.Service<Screen>().height = GetParam().height;
  }
  // Builds the layout anew on each call, so the result is in pixels of the current screen. It is
  // also asked for widgets on panels that are not shown.
  Rect At(const std::string& path) { return UiLayout::Of(h.engine).Place(*Need(path)->GetComponent<Widget>()); }
  static bool Inside(const Rect& in, const Rect& out) {
    // Half a pixel of slack on each side absorbs rounding from the scaling.
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
           in.y + in.h <= out.y + out.h + 0.5f;
  }
};

// On every screen of the menu, no two buttons touch or overlap where the player sees them: a
// finger's gap lies between any two.
TEST_P(MenuAtEverySize, ButtonsOfEachScreenKeepAGapBetweenThem) {
  for (const char* mask : {"0100000", "0010000", "0001000", "0000100", "0000010", "0000001"}) {
    SetPanels(mask);
    // The profile panel goes with the main screen only, and the level group is opened by hand
    // because no mode was chosen.
    Need("Profile_Panel")->SetActive(mask[1] == '1');
    Need("LevelsPanel[0]")->SetActive(true);
    h.Frames(1);
    const UiLayout l = UiLayout::Of(h.engine);
    std::vector<std::pair<Rect, std::string>> buttons;
    for (const ShownWidget& s : ShownWidgets(h.engine))
      if (dynamic_cast<Selectable*>(s.widget)) buttons.emplace_back(l.Place(*s.widget), s.widget->gameObject().Path());
    // Six canvas units in screen pixels: at a scale of 1.5 the gap is 9 pixels.
    const float gap = 6 * l.scale();
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Rect &a = buttons[i].first, &b = buttons[j].first;
        // Two buttons are apart if the gap lies between them on at least one axis. With a gap of
        // 6, a button from x 100 to 180 needs its right neighbour to start at 186 or later, unless
        // they are separated vertically.
        const bool apart = a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
                           b.y + b.h + gap <= a.y;
        EXPECT_TRUE(apart) << buttons[i].second << " and " << buttons[j].second << " touch on screen " << mask;
      }
  }
}

// The balance's coin, its figure and the free-coins offer stay on the plate they are drawn on, and
// the level buttons keep even gaps, whatever the screen's shape.
TEST_P(MenuAtEverySize, WhatBelongsTogetherStaysTogether) {
  SetPanels("0100000");
  h.Frames(1);
  for (const char* panel : {"MainPanel", "GaragePanel"}) {
    const std::string plate = std::string(panel) + "/CoinPlate";
    const Rect r = At(plate);
    EXPECT_TRUE(Inside(At(plate + "/CoinIcon"), r)) << panel << ": the coin leaves its plate";
    // The first letter of the panel's name picks the text: M for the main panel gives 0, the
    // garage gives 1.
    const std::string figure = std::string("totalCoins[") + (panel[0] == 'M' ? "0" : "1") + "]";
    EXPECT_TRUE(Inside(At(plate + "/" + figure), r)) << panel << ": the balance leaves its plate";
  }
  const Rect plate = At("MainPanel/CoinPlate"), offer = At("MainPanel/CoinPlate/RewardedADButton");
  const float k = UiLayout::Of(h.engine).scale();
  // Under the balance, its right edge with the plate's, or beside it on the plate's row.
  const bool under = std::abs(offer.y - (plate.y + plate.h)) < 20 * k && std::abs(offer.x + offer.w - (plate.x + plate.w)) < 1;
  // Beside means level with the plate's top and to the right of its edge, with less than 40 canvas
  // units between them.
  const bool beside = std::abs(offer.y - plate.y) < 1 && offer.x >= plate.x + plate.w && offer.x - (plate.x + plate.w) < 40 * k;
  EXPECT_TRUE(under || beside) << "the free-coins offer drifts away from the balance";

  auto level = [](int n) {
    return "LevelPanel/LevelsPanel[0]/" + (n == 1 ? std::string("level1") : "LevelBtns[" + std::to_string(n - 2) + "]");
  };
  // Rows of the grid (five wide, three upright), evenly spaced.
  int columns = 1;
  while (columns < 10 && std::abs(At(level(columns + 1)).y - At(level(1)).y) < 1) ++columns;
  ASSERT_GE(columns, 3);
  // row is the number of levels before the row, so five columns give 0 and 5, and three columns
  // give 0, 3, 6 and 9.
  for (int row = 0; row < 10; row += columns) {
    const Rect first = At(level(1)), second = At(level(2));
    // The distance between levels 1 and 2 is the measure for every row, not just for the first.
    const float step = second.x - first.x;
    // Compares each button with its right neighbour and stops at level 10. In the last row of a
    // three-column grid, level 10 stands alone and nothing is compared.
    for (int n = row + 1; n < std::min(row + columns, 10); ++n) {
      const Rect a = At(level(n)), b = At(level(n + 1));
      EXPECT_NEAR(b.x - a.x, step, 1) << "uneven gap between level " << n << " and level " << n + 1;
      EXPECT_NEAR(b.y, a.y, 1) << "level " << n + 1 << " leaves its row";
    }
    // The first button of a row is compared with the one directly below it, which the last row
    // does not have.
    if (row + columns < 10) {
      const Rect a = At(level(row + 1)), b = At(level(row + columns + 1));
      EXPECT_NEAR(b.x, a.x, 1) << "level " << row + columns + 1 << " leaves its column";
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Screens, MenuAtEverySize,
                         ::testing::Values(MenuScreen{"Landscape", 1280, 720}, MenuScreen{"Upright", 720, 1280},
                                           MenuScreen{"WidePhone", 2340, 1080}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bg::test
