// The window's input devices beyond the mouse: a game controller (SDL's virtual joystick stands in for
// a real one, plugged in and out while the window runs) and several fingers at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include "display.h"
#include "frontend/drive_controls.h"
#include "frontend/window.h"
#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"
#include "support/harness.h"

namespace bg::frontend {
namespace {

class DevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    // The hidden test window never has the focus, without which SDL ignores controllers.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowOptions o;
    o.sound = false;
    o.vsync = false;
    o.hidden = true;
    std::string err;
    window = Window::Open(o, &err);
    ASSERT_TRUE(window) << err;
  }
  void TearDown() override {
    if (joystick >= 0) SDL_JoystickDetachVirtual(joystick);
  }
  Button* AddButton(Scene& s, GameObject* canvas, const char* name, Rect r, int* clicks, Shortcut key) {
    GameObject* o = s.CreateObject(name, canvas);
    auto* b = o->AddComponent<Button>();
    b->rect = r;
    b->shortcut = key;
    b->onClick.Connect(*b, [clicks] { ++*clicks; });
    return b;
  }
  void Poll(int n = 3) {
    for (int i = 0; i < n; ++i) {
      window->PollEvents(h.engine);
      h.Frames(1);
    }
  }
  // A controller with the standard layout, plugged in.
  SDL_Joystick* PlugIn() {
    joystick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(joystick, 0) << SDL_GetError();
    Poll();
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(joystick));
    EXPECT_NE(j, nullptr);
    return j;
  }

  test::Harness h;
  std::unique_ptr<Window> window;
  int joystick = -1;
};

TEST_F(DevicesTest, ControllerSteersDrivesBrakesAndPressesDoorsAndPause) {
  int pauses = 0, doors = 0;
  h.Scene([&](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    AddButton(s, canvas, "Pause", {1180, 20, 80, 60}, &pauses, Shortcut::Pause);
    AddButton(s, canvas, "GateOpenBtn", {500, 300, 200, 80}, &doors, Shortcut::Doors);
  });
  SDL_Joystick* j = PlugIn();
  ASSERT_NE(j, nullptr);
  auto& vc = h.engine.Service<VehicleControls>();

  // A virtual controller's triggers are raw axes: -32768 released, 32767 pressed fully.
  constexpr Sint16 kOff = -32768, kHalf = 0, kFull = 32767;
  struct Case {
    Sint16 stickX, rightTrigger, leftTrigger;
    float steer, throttle, brake;
  } cases[] = {
      {32767, kFull, kOff, 1, 1, 0},   // full right, full throttle
      {-32767, kOff, kFull, -1, 0, 1},  // full left, full brake
      {2000, kHalf, kOff, 0, 0.5f, 0},  // stick inside the dead zone: straight ahead
      {0, kOff, kOff, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.rightTrigger);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.leftTrigger);
    Poll();
    EXPECT_NEAR(vc.gamepad.steer, c.steer, 0.01) << c.stickX;
    EXPECT_NEAR(vc.gamepad.throttle, c.throttle, 0.01) << c.rightTrigger;
    EXPECT_NEAR(vc.gamepad.brake, c.brake, 0.01) << c.leftTrigger;
  }

  for (auto [button, counter] : {std::pair{SDL_CONTROLLER_BUTTON_START, &pauses}, {SDL_CONTROLLER_BUTTON_A, &doors}}) {
    int before = *counter;
    SDL_JoystickSetVirtualButton(j, button, 1);
    Poll();
    SDL_JoystickSetVirtualButton(j, button, 0);
    Poll();
    EXPECT_EQ(*counter, before + 1) << "button " << button;
  }

  // Unplugged while steering: the bus is let go.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Poll();
  EXPECT_GT(vc.gamepad.steer, 0.9f);
  SDL_JoystickDetachVirtual(joystick);
  joystick = -1;
  Poll();
  EXPECT_EQ(vc.gamepad.steer, 0);
  // And plugged in again later.
  j = PlugIn();
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull);
  Poll();
  EXPECT_NEAR(vc.gamepad.throttle, 1, 0.01);
}

TEST_F(DevicesTest, EachFingerHoldsItsOwnPad) {
  h.Scene([](Scene& s) {
    GameObject* canvas = s.CreateObject("ControlButtons");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<DrivingControls>();  // no pads of its own: the front end draws them
    s.CreateObject("Bus")->AddComponent<ButtonInput>();
  });
  auto* bi = h.engine.Find("Bus")->GetComponent<ButtonInput>();
  Poll(1);  // the window lays the controls out for its size
  auto finger = [&](Uint32 type, int id, DrivePart part) {
    Rect r = window->drive().layout().ScreenRect(UiLayout::Of(h.engine), part);
    Vec2 p(r.x + r.w / 2, r.y + r.h / 2);
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = p.x / static_cast<float>(window->width());
    ev.tfinger.y = p.y / static_cast<float>(window->height());
    SDL_PushEvent(&ev);
    window->PollEvents(h.engine);
  };
  finger(SDL_FINGERDOWN, 1, DrivePart::Gas);
  finger(SDL_FINGERDOWN, 2, DrivePart::Left);
  EXPECT_TRUE(bi->gas);
  EXPECT_TRUE(bi->left);
  // Lifting the steering finger keeps the gas held, and the other way round.
  finger(SDL_FINGERUP, 2, DrivePart::Left);
  EXPECT_TRUE(bi->gas);
  EXPECT_FALSE(bi->left);
  finger(SDL_FINGERDOWN, 3, DrivePart::Right);
  finger(SDL_FINGERUP, 1, DrivePart::Gas);
  EXPECT_FALSE(bi->gas);
  EXPECT_TRUE(bi->right);
  finger(SDL_FINGERUP, 3, DrivePart::Right);
  EXPECT_FALSE(bi->right);
}

}  // namespace
}  // namespace bg::frontend
