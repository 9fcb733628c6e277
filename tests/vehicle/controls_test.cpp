/*
 * Checks how buttons, tilt, wheel, stick and keys become one drive command and how that command
 * reaches a bus. The table calls MapControls directly with default tuning; the later tests run a
 * small scene in which ButtonInput feeds the vehicle's `deviceInput` frame by frame. The control
 * mode is a static shared by the whole process, so the scene resets it on both sides of a test.
 * The last two tests cover the dashboard texts and the on-screen control groups.
 */
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/vehicle/vehicle.h"
#include "support/physics_fixture.h"

namespace bg::test {
namespace {

using M = MobileControlMode;

// One table row. The initialisers name only the inputs that are not at rest, so an expected `{}`
// means no throttle, steering, brake or handbrake.
struct Mapping {
  const char* name;
  M mode;
  ControlState state;
  DriveCommand expected;
};

// Takes a copy and gives it a speed, because the same brake input has two meanings: at 8 m/s it
// brakes, while at the default speed of a standing bus it becomes throttle -1.
ControlState Moving(ControlState s, float speed = 8) {
  s.forwardSpeed = speed;
  return s;
}

class ControlModes : public ::testing::TestWithParam<Mapping> {};

// Steering is compared with a tolerance because a dead zone is taken out and the rest rescaled. A
// tilt of -0.245 gives (0.245 - 0.04) / (0.45 - 0.04) = 0.205 / 0.41, so -0.5 only up to float
// rounding.
TEST_P(ControlModes, MapTheirInputs) {
  VehicleControls tuning;
  const Mapping& m = GetParam();
  DriveCommand got = MapControls(m.mode, m.state, tuning);
  EXPECT_FLOAT_EQ(got.throttle, m.expected.throttle);
  EXPECT_NEAR(got.steer, m.expected.steer, 1e-5f);
  EXPECT_FLOAT_EQ(got.brake, m.expected.brake);
  EXPECT_EQ(got.handbrake, m.expected.handbrake);
}

// Each row pins one rule of its mode. A wheel angle of 90 over 180 steers 0.5, and -400 is held at
// -1. The stick value 0.575 giving 0.5 fits a dead zone of 0.15, since 0.425 / 0.85 = 0.5.
// Opposite buttons cancel to zero, while a button and a key to the same side add up but stay
// within 1. With gas and brake both held at a standstill, gas wins. The row's own name becomes the
// test name, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlModes,
    ::testing::Values(
        // Touch buttons: gas, brake, left, right.
        Mapping{"ButtonsGas", M::Buttons, {.gas = true}, {.throttle = 1}},
        Mapping{"ButtonsLeft", M::Buttons, {.left = true}, {.steer = -1}},
        Mapping{"ButtonsRight", M::Buttons, {.right = true}, {.steer = 1}},
        Mapping{"ButtonsBothSides", M::Buttons, {.left = true, .right = true}, {}},
        Mapping{"ButtonsBrakeWhileMoving", M::Buttons, Moving({.brake = true}), {.brake = 1}},
        Mapping{"ButtonsBrakeStandingReverses", M::Buttons, {.brake = true}, {.throttle = -1}},
        Mapping{"ButtonsGasAndBrakeStanding", M::Buttons, {.gas = true, .brake = true}, {.throttle = 1}},
        // Tilt: the accelerometer steers (dead zone 0.04 g, full lock at 0.45 g); buttons are pedals.
        Mapping{"TiltFullRight", M::Tilt, {.tilt = 0.45f}, {.steer = 1}},
        Mapping{"TiltBeyondFullLock", M::Tilt, {.tilt = 0.9f}, {.steer = 1}},
        Mapping{"TiltHalfLeft", M::Tilt, {.tilt = -0.245f}, {.steer = -0.5f}},
        Mapping{"TiltInDeadZone", M::Tilt, {.tilt = 0.03f}, {}},
        Mapping{"TiltIgnoresSteerButtons", M::Tilt, {.gas = true, .left = true}, {.throttle = 1}},
        // Steering wheel: its angle over 180 degrees; buttons are pedals.
        Mapping{"WheelHalfRight", M::SteeringWheel, {.wheelAngle = 90}, {.steer = 0.5f}},
        Mapping{"WheelPastLock", M::SteeringWheel, {.wheelAngle = -400}, {.steer = -1}},
        Mapping{"WheelIgnoresSteerButtons", M::SteeringWheel, Moving({.brake = true, .right = true}), {.brake = 1}},
        // Joystick: x steers, forward is gas, back brakes (or reverses when standing).
        Mapping{"StickForward", M::Joystick, {.stick = Vec2(0, 1)}, {.throttle = 1}},
        Mapping{"StickBackWhileMoving", M::Joystick, Moving({.stick = Vec2(0, -1)}), {.brake = 1}},
        Mapping{"StickBackStanding", M::Joystick, {.stick = Vec2(0, -1)}, {.throttle = -1}},
        Mapping{"StickRight", M::Joystick, {.stick = Vec2(1, 0)}, {.steer = 1}},
        Mapping{"StickDeadZone", M::Joystick, {.stick = Vec2(0.1f, 0.05f)}, {}},
        Mapping{"StickHalfway", M::Joystick, {.stick = Vec2(0, 0.575f)}, {.throttle = 0.5f}},
        Mapping{"StickIgnoresButtons", M::Joystick, {.gas = true, .left = true}, {}},
        // The keyboard drives in every mode.
        Mapping{"KeysInJoystickMode", M::Joystick, {.keyUp = true, .keyLeft = true}, {.throttle = 1, .steer = -1}},
        Mapping{"KeyDownStandingReverses", M::Tilt, {.keyDown = true}, {.throttle = -1}},
        Mapping{"SpaceBrakes", M::SteeringWheel, Moving({.keyUp = true, .keySpace = true}), {.throttle = 1, .brake = 1}},
        Mapping{"KeyAndButtonSteerAdd", M::Buttons, {.right = true, .keyRight = true}, {.steer = 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The middle of a 1280 wide window is level and its right edge is full lock. A pointer at -50,
// outside the window, counts as the left edge and does not tilt further.
TEST(ControlModes, PointerMapsToTilt) {
  VehicleControls c;
  c.SetTiltFromPointer(640, 1280);
  EXPECT_FLOAT_EQ(c.tilt, 0);
  c.SetTiltFromPointer(1280, 1280);
  EXPECT_FLOAT_EQ(c.tilt, c.tiltFullLock);
  c.SetTiltFromPointer(-50, 1280);
  EXPECT_FLOAT_EQ(c.tilt, -c.tiltFullLock);
}

// The front end's device state reaches the bus through ButtonInput, for the current mode.
struct InputScene : PhysicsScene {
  // Members are built in this order once the base has started its empty scene: the controller
  // needs the bus, and the input component needs the hud object.
  GameObject* bus = Body("Bus", 0, 0, 11000, Vec2(2.6f, 11));
  VehicleController* vc = bus->AddComponent<VehicleController>();
  GameObject* hud = scene().CreateObject("GamePlay");
  ButtonInput* buttons = hud->AddComponent<ButtonInput>();
  // This is the engine's own service object, so what a test writes here is what the running
  // components read.
  VehicleControls& controls = h.engine.Service<VehicleControls>();
  InputScene() { VehicleSettings::Reset(); }
  // Resetting here as well keeps a mode set by one test out of tests that do not use this scene.
  ~InputScene() { VehicleSettings::Reset(); }
};

TEST(ButtonInputFeed, FollowsTheCurrentMode) {
  InputScene t;
  t.buttons->right = true;
  t.controls.wheelAngle = -90;
  // Held, so that the wheel does not spring back during the frame run in buttons mode; -90 of 180
  // degrees must still be there for the -0.5 below.
  t.controls.wheelHeld = true;
  t.h.Frames(1);
  EXPECT_FLOAT_EQ(t.vc->deviceInput.steer, 1) << "buttons mode";
  // The right button stays pressed, so a result of -0.5 also shows that wheel mode ignores it.
  VehicleSettings::mode = M::SteeringWheel;
  t.h.Frames(1);
  EXPECT_FLOAT_EQ(t.vc->deviceInput.steer, -0.5f) << "wheel mode";
}

TEST(ButtonInputFeed, KeyboardDrives) {
  InputScene t;
  Keyboard& kb = t.h.engine.Service<Keyboard>();
  kb.Press(Key::W);
  kb.Press(Key::D);
  t.h.Frames(2);
  EXPECT_FLOAT_EQ(t.vc->deviceInput.throttle, 1);
  EXPECT_FLOAT_EQ(t.vc->deviceInput.steer, 1);
  // Clears W and D, so that Up is the one key held when the keyboard is switched off and must give
  // no throttle.
  kb.ReleaseAll();
  t.buttons->useKeyboard = false;
  kb.Press(Key::Up);
  t.h.Frames(1);
  EXPECT_FLOAT_EQ(t.vc->deviceInput.throttle, 0);
}

TEST(ButtonInputFeed, DisabledInputLetsGoOfTheBus) {
  InputScene t;
  t.buttons->gas = true;
  t.h.Seconds(2);
  float speed = t.vc->forwardSpeed();
  EXPECT_GT(speed, 3);
  t.buttons->SetEnabled(false);  // the level is complete
  // No frame runs in between: disabling the component must itself clear the command, or the last
  // gas input would go on driving the bus.
  EXPECT_EQ(t.vc->deviceInput, DriveCommand{});
  t.h.Seconds(2);
  EXPECT_LT(t.vc->forwardSpeed(), speed) << "coasting, no longer driven";
}

TEST(ButtonInputFeed, HeldInputsAddToTheDevices) {
  InputScene t;
  t.vc->steer = 0.5f;  // the console's drive command
  t.buttons->right = true;
  t.h.Frames(2);
  // `applied()` is the sum of the held input and the devices, kept within -1 to 1: 0.5 + 1 is cut
  // to 1, and with the left button 0.5 - 1 gives -0.5.
  EXPECT_FLOAT_EQ(t.vc->applied().steer, 1);
  t.buttons->right = false;
  t.buttons->left = true;
  t.h.Frames(2);
  EXPECT_FLOAT_EQ(t.vc->applied().steer, -0.5f);
}

TEST(ButtonInputFeed, ReleasedWheelSpringsBack) {
  InputScene t;
  t.controls.wheelAngle = 180;
  t.controls.wheelHeld = true;
  t.h.Seconds(1);
  EXPECT_FLOAT_EQ(t.controls.wheelAngle, 180) << "held where the finger is";
  t.controls.wheelHeld = false;
  t.h.Seconds(0.25);
  // Going from 180 to 90 degrees in a quarter second is 360 degrees a second, or 6 a frame, so the
  // tolerance allows one frame more or less. The remaining 90 degrees need another quarter second,
  // well within the half second that follows.
  EXPECT_NEAR(t.controls.wheelAngle, 90, 6.5f);
  t.h.Seconds(0.5);
  EXPECT_FLOAT_EQ(t.controls.wheelAngle, 0);
}

TEST(DashboardDisplay, ShowsSpeedGearAndEngine) {
  InputScene t;
  auto* dash = t.hud->AddComponent<Dashboard>();
  auto* speed = t.scene().CreateObject("Speed")->AddComponent<Text>();
  auto* gear = t.scene().CreateObject("Gear")->AddComponent<Text>();
  auto* engine = t.scene().CreateObject("Engine")->AddComponent<Text>();
  dash->speedText = speed;
  dash->gearText = gear;
  dash->engineText = engine;
  // Start with the engine off, so that N and OFF are seen before the first throttle changes both.
  t.vc->SetEngine(false);
  t.h.Frames(2);
  EXPECT_EQ(gear->text, "N");
  EXPECT_EQ(engine->text, "OFF");
  EXPECT_FALSE(dash->engineOn);

  t.vc->throttle = 1;  // the first throttle starts the engine
  t.h.Seconds(6);
  EXPECT_TRUE(dash->engineOn);
  EXPECT_EQ(engine->text, "ON");
  EXPECT_NEAR(dash->speedKmh, t.vc->speedKmh(), 0.5f);
  EXPECT_GT(dash->speedKmh, 40);
  // The text is the rounded speed, not the truncated one: 43.6 reads "44".
  EXPECT_EQ(speed->text, std::to_string(static_cast<int>(std::lround(dash->speedKmh))));
  EXPECT_GE(dash->gear, 3);
  EXPECT_EQ(gear->text, std::to_string(dash->gear));

  t.vc->throttle = 0;
  t.vc->brake = 1;
  t.h.Seconds(3);
  // The brake has brought the bus down from over 40 km/h; it is let go here so that the negative
  // throttle can move the bus backwards.
  t.vc->brake = 0;
  t.vc->throttle = -1;
  t.h.Seconds(1);
  EXPECT_EQ(gear->text, "R");

  // Disabling keeps the last reading and does not clear it, so R remains through a second of
  // forward throttle.
  dash->SetEnabled(false);  // the session stops the display
  t.vc->throttle = 1;
  t.h.Seconds(1);
  EXPECT_EQ(gear->text, "R");
}

TEST(DrivingControlsCanvas, ShowsTheGroupsOfTheMode) {
  InputScene t;
  GameObject* canvas = t.scene().CreateObject("DrivingControls");
  auto* dc = canvas->AddComponent<DrivingControls>();
  GameObject* steer = t.scene().CreateObject("SteerButtons", canvas);
  GameObject* pedals = t.scene().CreateObject("Pedals", canvas);
  GameObject* wheel = t.scene().CreateObject("Wheel", canvas);
  GameObject* stick = t.scene().CreateObject("Joystick", canvas);
  dc->steerButtons = steer;
  dc->pedals = pedals;
  dc->wheel = wheel;
  dc->joystick = stick;
  struct Row {
    M mode;
    bool steer, pedals, wheel, stick;
  };
  // The mode changes while the scene runs, and one frame must be enough to switch the groups.
  // Across the rows the wheel is seen going on and off again, and the pedals stay until the
  // joystick replaces them.
  for (Row r : {Row{M::Buttons, true, true, false, false}, Row{M::Tilt, false, true, false, false},
                Row{M::SteeringWheel, false, true, true, false}, Row{M::Joystick, false, false, false, true}}) {
    VehicleSettings::mode = r.mode;
    t.h.Frames(1);
    // Adds the mode to a failure's message, since the same four checks run for each row.
    SCOPED_TRACE(ToString(r.mode));
    EXPECT_EQ(steer->activeSelf(), r.steer);
    EXPECT_EQ(pedals->activeSelf(), r.pedals);
    EXPECT_EQ(wheel->activeSelf(), r.wheel);
    EXPECT_EQ(stick->activeSelf(), r.stick);
  }
}

}  // namespace
}  // namespace bg::test
