// The input routes the game ships with (every input of the window, the browser, the console and a
// replay goes through them): what a lost focus lets go of, which finger works the UI, what a restart
// forgets, where a tap lands on the edges of widgets and of the driving controls, fingers sliding
// over the pads, and the focus ring after a touch.
#include <gtest/gtest.h>

#include "app/app.h"
#include "frontend/input_routes.h"
#include "platform/app_focus.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"
#include "support/case_name.h"
#include "support/gameplay_fixture.h"
#include "support/harness.h"
#include "support/objects.h"

namespace bg::frontend {
namespace {

using input::Phase;

Vec2 Centre(const Rect& r) { return Vec2(r.x + r.w / 2, r.y + r.h / 2); }

// A level being driven, its input through the routes as the app hands it on.
class RoutedPlay : public test::GameplayFixture {
 protected:
  void SetUp() override {
    test::GameplayFixture::SetUp();
    Load(2);  // no intro: the driving controls show at once
    CloseBriefing();
    Step(2);
  }
  void TearDown() override {
    VehicleSettings::Reset();
    test::GameplayFixture::TearDown();
  }
  // As App::Route: the app's focus hears it first.
  void Send(const InputEvent& e) {
    if (auto* f = e.As<input::Focus>()) h.engine.Service<AppFocus>().Report(f->foreground);
    routes.Route(h.engine, e);
  }
  // As App::Tick: held controls are written, then the frame runs.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      routes.BeforeFrame(h.engine);
      h.Frames(1);
    }
  }
  float Speed() { return bus()->GetComponent<VehicleController>()->forwardSpeed(); }
  Vec2 At(DrivePart part) {
    const UiLayout l = UiLayout::Of(h.engine);
    return Centre(DriveLayout::Find(h.engine).ScreenRect(l, part));
  }
  ButtonInput& pads() { return *ButtonInput::Player(h.engine); }
  InputRoutes routes;
};

TEST_F(RoutedPlay, LosingTheFocusLetsGoOfAHeldKey) {
  Send(input::KeyChange{true, "up"});
  Step(60);
  const float held = Speed();
  ASSERT_GT(held, 1.0f) << "the up key drives";
  Send(input::Focus{false});
  Step(2);
  Send(input::Focus{true});
  Step(120);
  EXPECT_LT(Speed(), held) << "the bus no longer accelerates: the key's release was lost with the focus";
  EXPECT_FALSE(h.engine.Service<Keyboard>().GetKey(Key::Up));
}

TEST_F(RoutedPlay, LosingTheFocusLetsGoOfHeldFingersAndTheirLaterReleaseDoesNothing) {
  Send(input::Finger{Phase::Down, 1, At(DrivePart::Gas)});
  Send(input::Finger{Phase::Down, 2, At(DrivePart::Left)});
  Step(2);
  ASSERT_TRUE(pads().gas);
  ASSERT_TRUE(pads().left);
  Send(input::Focus{false});
  Step(2);
  Send(input::Focus{true});
  Step(2);
  EXPECT_FALSE(pads().gas);
  EXPECT_FALSE(pads().left);
  Send(input::Finger{Phase::Up, 1, At(DrivePart::Gas)});
  Send(input::Finger{Phase::Down, 3, At(DrivePart::Brake)});
  Step(1);
  EXPECT_TRUE(pads().brakePressed) << "a new finger holds a pad again";
  EXPECT_FALSE(pads().gas);
}

// Sliding a finger from one pad onto another lets go of the first and holds the second; wandering
// off every pad keeps the pad held.
TEST_F(RoutedPlay, AFingerSlidingFromOnePadOntoAnotherHoldsTheSecond) {
  Send(input::Finger{Phase::Down, 1, At(DrivePart::Gas)});
  Step(1);
  ASSERT_TRUE(pads().gas);
  Send(input::Finger{Phase::Move, 1, At(DrivePart::Brake)});
  Step(1);
  EXPECT_FALSE(pads().gas) << "slid off the gas";
  EXPECT_TRUE(pads().brakePressed) << "onto the brake";
  Send(input::Finger{Phase::Move, 1, Vec2(640, 300)});
  Step(1);
  EXPECT_TRUE(pads().brakePressed) << "off every pad the last one stays held";
  Send(input::Finger{Phase::Up, 1, Vec2(640, 300)});
  Step(1);
  EXPECT_FALSE(pads().brakePressed);
  // The mouse slides the same way (a desktop window, a browser with a mouse).
  Send(input::Pointer{Phase::Down, At(DrivePart::Left)});
  Send(input::Pointer{Phase::Move, At(DrivePart::Right)});
  Step(1);
  EXPECT_FALSE(pads().left);
  EXPECT_TRUE(pads().right);
}

TEST_F(RoutedPlay, TwoFingersSlidingOntoEachOthersPadsSwapThem) {
  Send(input::Finger{Phase::Down, 1, At(DrivePart::Gas)});
  Send(input::Finger{Phase::Down, 2, At(DrivePart::Left)});
  Send(input::Finger{Phase::Move, 2, At(DrivePart::Right)});
  Step(1);
  EXPECT_TRUE(pads().gas) << "the other finger's pad is untouched";
  EXPECT_FALSE(pads().left);
  EXPECT_TRUE(pads().right);
  Send(input::Finger{Phase::Up, 2, At(DrivePart::Right)});
  Step(1);
  EXPECT_TRUE(pads().gas);
  EXPECT_FALSE(pads().right);
}

// A widget placed on the driving controls' own canvas, over the wheel or the stick, is drawn under
// them and never takes their tap.
class RoutedRoundControl : public RoutedPlay, public ::testing::WithParamInterface<MobileControlMode> {};

TEST_P(RoutedRoundControl, AWidgetOnTheControlsCanvasNeverStealsTheirTap) {
  VehicleSettings::mode = GetParam();
  DrivingControls* dc = DrivingControls::Shown(h.engine);
  ASSERT_NE(dc, nullptr);
  auto* over = h.engine.activeScene()->CreateObject("OverTheWheel", &dc->gameObject())->AddComponent<Button>();
  const Vec2 c = DriveLayout::kWheelCentre;
  over->rect = Rect{c.x - 60, c.y - 60, 120, 120};
  int clicks = 0;
  over->onClick.Connect(*over, [&clicks] { ++clicks; });
  Step(1);
  const DrivePart round = GetParam() == MobileControlMode::Joystick ? DrivePart::Stick : DrivePart::Wheel;
  const DriveLayout d = DriveLayout::Find(h.engine);
  const Vec2 at = d.ScreenCentre(UiLayout::Of(h.engine), round) + Vec2(20, 10);
  EXPECT_EQ(HitTest(h.engine, UiLayout::Of(h.engine), at).drive, round);
  Send(input::Finger{Phase::Down, 4, at});
  Step(1);
  auto& vc = h.engine.Service<VehicleControls>();
  if (round == DrivePart::Wheel) EXPECT_TRUE(vc.wheelHeld);
  else EXPECT_NE(vc.stick, Vec2(0, 0));
  EXPECT_EQ(routes.ui.pressed(), nullptr) << "the widget under the control is not pressed";
  Send(input::Finger{Phase::Up, 4, at});
  Send(input::Pointer{Phase::Down, at});
  Send(input::Pointer{Phase::Up, at});
  EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(WheelAndStick, RoutedRoundControl,
                         ::testing::Values(MobileControlMode::SteeringWheel, MobileControlMode::Joystick),
                         [](const auto& i) {
                           return test::CaseName(i.param == MobileControlMode::Joystick ? "Joystick" : "SteeringWheel");
                         });

// Buttons of a plain canvas, pressed by the routes.
class RoutedButtons : public ::testing::Test {
 protected:
  struct Planned {
    const char* name;
    Rect rect;
    int* clicks;
    Button** made;
  };
  // One scene holding the buttons, each counting its clicks.
  void Make(const std::vector<Planned>& planned) {
    h.Scene([&](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<Canvas>();
      for (const Planned& p : planned) {
        Button* b = s.CreateObject(p.name, canvas)->AddComponent<Button>();
        b->rect = p.rect;
        int* clicks = p.clicks;
        b->onClick.Connect(*b, [clicks] { ++*clicks; });
        *p.made = b;
      }
    });
  }
  Rect Placed(Button* b) { return UiLayout::Of(h.engine).Place(*b); }
  void Screen(int w, int hgt) {
    routes.Route(h.engine, input::ScreenSize{w, hgt});
    auto& s = h.engine.Service<bg::Screen>();
    s.width = w;
    s.height = hgt;
  }
  void Tap(Vec2 p) {
    routes.Route(h.engine, input::Pointer{Phase::Down, p});
    routes.Route(h.engine, input::Pointer{Phase::Up, p});
  }
  test::Harness h;
  InputRoutes routes;
};

TEST_F(RoutedButtons, ASecondFingerOnAWidgetTheFirstHoldsIsIgnored) {
  int a = 0, b = 0;
  Button *ba = nullptr, *bb = nullptr;
  Make({{"A", Rect{200, 200, 300, 120}, &a, &ba}, {"B", Rect{700, 200, 300, 120}, &b, &bb}});
  h.Frames(1);
  routes.Route(h.engine, input::Finger{Phase::Down, 1, Centre(Placed(ba))});
  routes.Route(h.engine, input::Finger{Phase::Down, 2, Centre(Placed(ba))});
  routes.Route(h.engine, input::Finger{Phase::Up, 2, Centre(Placed(ba))});
  EXPECT_EQ(a, 0) << "the second finger's tap on the held widget";
  routes.Route(h.engine, input::Finger{Phase::Down, 3, Centre(Placed(bb))});
  routes.Route(h.engine, input::Finger{Phase::Up, 3, Centre(Placed(bb))});
  EXPECT_EQ(b, 0) << "the UI is the first finger's while it holds";
  routes.Route(h.engine, input::Finger{Phase::Up, 1, Centre(Placed(ba))});
  EXPECT_EQ(a, 1) << "the first finger's release clicks";
}

TEST_F(RoutedButtons, LosingTheFocusCancelsAPressAndFreesTheUiForTheNextFinger) {
  int a = 0;
  Button* ba = nullptr;
  Make({{"A", Rect{200, 200, 300, 120}, &a, &ba}});
  h.Frames(1);
  for (bool finger : {false, true}) {
    if (finger) routes.Route(h.engine, input::Finger{Phase::Down, 1, Centre(Placed(ba))});
    else routes.Route(h.engine, input::Pointer{Phase::Down, Centre(Placed(ba))});
    routes.Route(h.engine, input::Focus{false});
    routes.Route(h.engine, input::Focus{true});
    if (finger) routes.Route(h.engine, input::Finger{Phase::Up, 1, Centre(Placed(ba))});
    else routes.Route(h.engine, input::Pointer{Phase::Up, Centre(Placed(ba))});
    EXPECT_EQ(a, 0) << (finger ? "a finger's" : "the mouse's") << " release after the focus came back";
  }
  routes.Route(h.engine, input::Finger{Phase::Down, 2, Centre(Placed(ba))});
  routes.Route(h.engine, input::Finger{Phase::Up, 2, Centre(Placed(ba))});
  EXPECT_EQ(a, 1) << "a new finger works the UI";
}

TEST_F(RoutedButtons, APressHeldAcrossARestartDoesNothingAfterwards) {
  int a = 0;
  Button* ba = nullptr;
  Make({{"A", Rect{200, 200, 300, 120}, &a, &ba}});
  h.Frames(1);
  const Vec2 at = Centre(Placed(ba));
  routes.Route(h.engine, input::Pointer{Phase::Down, at});
  routes.Route(h.engine, input::Finger{Phase::Down, 1, at + Vec2(10, 0)});
  routes.Reset();  // what App::Restart does before the new engine
  routes.Route(h.engine, input::Pointer{Phase::Up, at});
  routes.Route(h.engine, input::Finger{Phase::Up, 1, at + Vec2(10, 0)});
  EXPECT_EQ(a, 0);
}

// A tap on the shared edge of two abutting buttons reaches exactly one of them, at every scale that
// keeps them abutting (a screen of another shape spreads the widgets apart).
struct EdgeCase {
  int width, height;
};
class AbuttingButtons : public RoutedButtons, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(AbuttingButtons, ATapOnTheirSharedEdgeReachesExactlyOne) {
  int left = 0, right = 0, below = 0;
  Button *l = nullptr, *r = nullptr, *b = nullptr;
  Make({{"Left", Rect{300, 200, 200, 100}, &left, &l},
        {"Right", Rect{500, 200, 200, 100}, &right, &r},
        {"Below", Rect{300, 300, 200, 100}, &below, &b}});
  Screen(GetParam().width, GetParam().height);
  h.Frames(1);
  const Rect pl = Placed(l), pr = Placed(r), pb = Placed(b);
  ASSERT_FLOAT_EQ(pl.x + pl.w, pr.x) << "they abut on this screen";
  for (Vec2 at : {Vec2(pr.x, pl.y + pl.h / 2), Vec2(pl.x + pl.w, pl.y + pl.h / 2), Vec2(pl.x + pl.w / 2, pb.y),
                  Vec2(pl.x + pl.w / 2, pl.y + pl.h)}) {
    const int before = left + right + below;
    Tap(at);
    EXPECT_EQ(left + right + below, before + 1) << "a tap at " << at.x << " " << at.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, AbuttingButtons,
                         ::testing::Values(EdgeCase{1280, 720}, EdgeCase{640, 360}, EdgeCase{1920, 1080},
                                           EdgeCase{1024, 576}, EdgeCase{2560, 1440}),
                         [](const auto& i) { return test::CaseName("At", i.param.width, "x", i.param.height); });

// A touch that selects a widget shows no focus ring; the keyboard's Tab shows it again.
TEST_F(RoutedButtons, ATouchShowsNoFocusRingAndTheKeyboardDoes) {
  int a = 0, b = 0;
  Button *ba = nullptr, *bb = nullptr;
  Make({{"A", Rect{200, 200, 300, 120}, &a, &ba}, {"B", Rect{700, 200, 300, 120}, &b, &bb}});
  h.Frames(1);
  auto& focus = h.engine.Service<UiFocus>();
  routes.Route(h.engine, input::Finger{Phase::Down, 1, Centre(Placed(ba))});
  routes.Route(h.engine, input::Finger{Phase::Up, 1, Centre(Placed(ba))});
  EXPECT_EQ(focus.current.get(), ba);
  EXPECT_FALSE(focus.ringShown) << "after a touch";
  routes.Route(h.engine, input::KeyChange{true, "tab"});
  EXPECT_TRUE(focus.ringShown) << "after Tab";
  EXPECT_NE(focus.current.get(), ba);
}

}  // namespace
}  // namespace bg::frontend
