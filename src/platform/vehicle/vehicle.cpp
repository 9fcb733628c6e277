#include "platform/vehicle/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace bg {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kStandingSpeed = 0.5f;  // m/s below which a brake control reverses
constexpr float kReversePower = 0.6f;   // share of the forward acceleration in reverse

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float Sq(float v) { return v * v; }

// Live controllers of an engine in the order they were enabled.
// What is enabled on an active object now, in the order it became so: each component adds itself in
// OnEnable and leaves in OnDisable (which always runs before it is destroyed), so nothing here
// outlives what it names and no one walks the scene to find them.
struct VehicleRegistry {
  explicit VehicleRegistry(Engine&) {}
  std::vector<VehicleController*> live;
  std::vector<ButtonInput*> inputs;
  std::vector<DrivingControls*> controls;
};

template <class T>
T* FirstOf(Engine& engine, std::vector<T*> VehicleRegistry::*list) {
  auto* reg = engine.FindService<VehicleRegistry>();
  return reg && !(reg->*list).empty() ? (reg->*list).front() : nullptr;
}

// Forward and right unit vectors of an object in the ground plane.
void GroundAxes(const GameObject& o, Vec3& forward, Vec3& right) {
  Vec3 f = o.rotation() * Vec3(0, 0, 1);
  f.y = 0;
  float len = glm::length(f);
  forward = len > 1e-6f ? f / len : Vec3(0, 0, 1);
  right = Vec3(forward.z, 0, -forward.x);
}

float TiltToSteer(float tilt, const VehicleControls& t) {
  float mag = std::abs(Finite(tilt)) - t.tiltDeadZone;
  if (mag <= 0) return 0;
  float range = std::max(t.tiltFullLock - t.tiltDeadZone, 1e-3f);
  return std::copysign(std::min(1.0f, mag / range), tilt);
}

}  // namespace

const char* ToString(MobileControlMode m) {
  switch (m) {
    case MobileControlMode::Buttons:
      return "buttons";
    case MobileControlMode::Tilt:
      return "tilt";
    case MobileControlMode::SteeringWheel:
      return "steering wheel";
    case MobileControlMode::Joystick:
      return "joystick";
  }
  return "unknown";
}

void VehicleControls::SetTiltFromPointer(float x, float width) {
  if (!(width > 0)) return;
  float u = std::clamp(Finite(x) / width, 0.0f, 1.0f) * 2 - 1;  // -1 left edge .. 1 right edge
  tilt = u * tiltFullLock;
}

DriveCommand MapControls(MobileControlMode mode, const ControlState& s, const VehicleControls& t) {
  float gas = 0, back = 0, steer = 0;
  auto pedals = [&] {
    gas = s.gas ? 1.0f : 0.0f;
    back = s.brake ? 1.0f : 0.0f;
  };
  switch (mode) {
    case MobileControlMode::Tilt:
      pedals();
      steer = TiltToSteer(s.tilt, t);
      break;
    case MobileControlMode::SteeringWheel:
      pedals();
      steer = std::clamp(Finite(s.wheelAngle) / std::max(t.wheelMaxAngle, 1.0f), -1.0f, 1.0f);
      break;
    case MobileControlMode::Joystick: {
      Vec2 v(Finite(s.stick.x), Finite(s.stick.y));
      float len = glm::length(v);
      if (len > t.stickDeadZone) {
        // Radial dead zone, rescaled so the rim is still full deflection.
        Vec2 scaled = v / len * std::min(1.0f, (len - t.stickDeadZone) / (1 - t.stickDeadZone));
        steer = scaled.x;
        if (scaled.y > 0)
          gas = scaled.y;
        else
          back = -scaled.y;
      }
      break;
    }
    case MobileControlMode::Buttons:
    default:
      pedals();
      steer = (s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f);
      break;
  }
  // The keyboard works in every mode.
  if (s.keyUp) gas = 1;
  if (s.keyDown) back = 1;
  steer += (s.keyRight ? 1.0f : 0.0f) - (s.keyLeft ? 1.0f : 0.0f);

  DriveCommand c;
  c.steer = std::clamp(steer, -1.0f, 1.0f);
  c.throttle = gas;
  if (back > 0) {
    if (s.forwardSpeed > kStandingSpeed)
      c.brake = back;
    else if (gas == 0)
      c.throttle = -back;  // standing (or already rolling back): the brake control reverses
  }
  if (s.keySpace) c.brake = 1;
  return c;
}

// --- VehicleController ------------------------------------------------------------------------------

VehicleController* VehicleController::Main(Engine& engine) { return FirstOf(engine, &VehicleRegistry::live); }

void VehicleController::OnEnable() {
  engine().Service<VehicleRegistry>().live.push_back(this);
  engine().Service<PhysicsWorld>().AddStepper(this);
  if (auto* rb = GetComponent<RigidBody>()) rb->controllerDamping = true;
}

void VehicleController::OnDisable() {
  if (auto* reg = engine().FindService<VehicleRegistry>()) std::erase(reg->live, this);
  if (auto* w = engine().FindService<PhysicsWorld>()) w->RemoveStepper(this);
  if (auto* rb = GetComponent<RigidBody>()) rb->controllerDamping = false;
  applied_ = {};
}

DriveCommand VehicleController::Combined() const {
  DriveCommand c;
  c.throttle = std::clamp(Finite(throttle) + Finite(deviceInput.throttle), -1.0f, 1.0f);
  c.steer = std::clamp(Finite(steer) + Finite(deviceInput.steer), -1.0f, 1.0f);
  c.brake = std::clamp(Finite(brake) + Finite(deviceInput.brake), 0.0f, 1.0f);
  c.handbrake = handbrake || deviceInput.handbrake;
  return c;
}

float VehicleController::forwardSpeed() const {
  auto* rb = GetComponent<RigidBody>();
  if (!rb) return 0;
  Vec3 f, r;
  GroundAxes(gameObject(), f, r);
  return glm::dot(rb->velocity, f);
}

float VehicleController::speedKmh() const { return std::abs(forwardSpeed()) * 3.6f; }

int VehicleController::gear() const {
  if (!engineOn) return 0;
  float vf = forwardSpeed();
  if (vf < -0.3f || (applied_.throttle < 0 && vf <= kStandingSpeed)) return -1;
  if (std::abs(vf) < 0.3f && applied_.throttle <= 0) return 0;
  int g = 1;
  for (float at : kShiftUp)
    if (vf >= at) ++g;
  return g;
}

void VehicleController::OnFixedStep(float dt) {
  const DriveCommand in = Combined();
  applied_ = in;
  if (!engineOn && std::abs(in.throttle) > 0.05f) engineOn = true;  // the first throttle starts it

  RigidBody* rb = GetComponent<RigidBody>();
  if (!rb || !rb->isActiveAndEnabled()) return;
  rb->controllerDamping = true;

  Vec3 f, r;
  GroundAxes(gameObject(), f, r);
  float vf = glm::dot(rb->velocity, f);
  float vl = glm::dot(rb->velocity, r);

  // The wheels turn at a finite rate, and lock less the faster the bus goes.
  const float lock = maxSteerDeg / (1 + std::abs(vf) / std::max(steerFalloffSpeed, 0.1f));
  steerAngle_ = std::clamp(MoveTowards(steerAngle_, in.steer * lock, steerRate * dt), -lock, lock);
  if (rb->isKinematic) return;  // held: inputs are kept, nothing moves

  // Longitudinal: drive along the bus, and decelerations that never push it past standstill.
  const float resistance = rollingResistance + airDrag * vf * vf;
  float drive = 0;
  float stop = resistance + brakeDecel * in.brake + (in.handbrake ? handbrakeDecel : 0);
  const float t = in.throttle;
  if (engineOn && t > 0) {
    if (vf < -kStandingSpeed) {
      stop += brakeDecel * t;  // gas while rolling back stops the bus first
    } else {
      float k = std::max(0.0f, 1 - Sq(std::max(vf, 0.0f) / std::max(maxSpeed, 0.1f)));
      drive = acceleration * t * k + t * resistance;  // full throttle tops out at maxSpeed
    }
  } else if (engineOn && t < 0) {
    if (vf > kStandingSpeed) {
      stop += brakeDecel * -t;
    } else {
      float k = std::max(0.0f, 1 - Sq(std::min(vf, 0.0f) / std::max(maxReverseSpeed, 0.1f)));
      drive = -(acceleration * kReversePower * -t * k + -t * resistance);
    }
  } else if (engineOn) {
    stop += engineBrake;
  }
  vf += drive * dt;
  const float dv = stop * dt;
  vf = std::abs(vf) <= dv ? 0.0f : vf - std::copysign(dv, vf);

  // Lateral: the tyres cancel sideways sliding up to their grip, so it does not slide like ice.
  const float grip = lateralGrip * (in.handbrake ? handbrakeGrip : 1.0f);
  const float dl = std::min(std::abs(vl), grip * dt);
  vl -= std::copysign(dl, vl);

  // Yaw follows the steering geometry, no faster than the grip can turn the bus.
  float yawTarget = vf * std::tan(glm::radians(steerAngle_)) / std::max(wheelBase, 0.5f);
  const float yawLimit = grip * 1.05f / std::max(std::abs(vf), 0.5f);
  yawTarget = std::clamp(yawTarget, -yawLimit, yawLimit);
  float yaw = rb->angularVelocity / kRadToDeg;
  yaw += (yawTarget - yaw) * std::min(1.0f, yawResponse * dt);

  rb->velocity = f * vf + r * vl;
  rb->angularVelocity = yaw * kRadToDeg;
}

// --- ButtonInput ------------------------------------------------------------------------------------

VehicleController* ButtonInput::target() const {
  if (VehicleController* v = vehicle.get()) return v;
  return VehicleController::Main(engine());
}

void ButtonInput::OnUpdate() {
  auto& controls = engine().Service<VehicleControls>();
  if (!controls.wheelHeld) {
    float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    controls.wheelAngle = MoveTowards(controls.wheelAngle, 0.0f, controls.wheelReturnSpeed * dt);
  }
  VehicleController* vc = target();
  if (!vc) return;
  ControlState s;
  s.gas = gas;
  s.brake = brakePressed;
  s.left = left;
  s.right = right;
  if (useKeyboard)
    if (const Keyboard* kb = engine().FindService<Keyboard>()) {
      s.keyUp = kb->GetKey(Key::Up) || kb->GetKey(Key::W);
      s.keyDown = kb->GetKey(Key::Down) || kb->GetKey(Key::S);
      s.keyLeft = kb->GetKey(Key::Left) || kb->GetKey(Key::A);
      s.keyRight = kb->GetKey(Key::Right) || kb->GetKey(Key::D);
      s.keySpace = kb->GetKey(Key::Space);
    }
  s.tilt = controls.tilt;
  s.wheelAngle = controls.wheelAngle;
  s.stick = controls.stick;
  s.forwardSpeed = vc->forwardSpeed();
  DriveCommand d = MapControls(VehicleSettings::mode, s, controls);
  const DriveCommand& pad = controls.gamepad;
  float padThrottle = Finite(pad.throttle);
  if (pad.brake > 0.5f && padThrottle <= 0 && s.forwardSpeed < 0.5f) padThrottle = -Finite(pad.brake);
  else d.brake = std::clamp(d.brake + Finite(pad.brake), 0.0f, 1.0f);
  d.throttle = std::clamp(d.throttle + padThrottle, -1.0f, 1.0f);
  d.steer = std::clamp(d.steer + Finite(pad.steer), -1.0f, 1.0f);
  vc->deviceInput = d;
}

ButtonInput* ButtonInput::Player(Engine& engine) { return FirstOf(engine, &VehicleRegistry::inputs); }

void ButtonInput::OnEnable() { engine().Service<VehicleRegistry>().inputs.push_back(this); }

void ButtonInput::OnDisable() {
  if (auto* reg = engine().FindService<VehicleRegistry>()) std::erase(reg->inputs, this);
  // A button held when the input went away must not stay pressed on the bus.
  if (VehicleController* vc = target()) vc->deviceInput = {};
}

// --- Dashboard --------------------------------------------------------------------------------------

std::string Dashboard::GearLabel(int gear) {
  if (gear < 0) return NC_("gear", "R");
  if (gear == 0) return NC_("gear", "N");
  return std::to_string(gear);
}

void Dashboard::OnUpdate() {
  VehicleController* vc = vehicle.get();
  if (!vc) vc = VehicleController::Main(engine());
  if (!vc) return;
  speedKmh = vc->speedKmh();
  gear = vc->gear();
  engineOn = vc->engineOn;
  if (Text* t = speedText.get()) t->text = std::to_string(static_cast<int>(std::lround(speedKmh)));
  if (Text* t = gearText.get()) t->text = GearLabel(gear);
  if (Text* t = engineText.get()) t->text = engineOn ? N_("ON") : N_("OFF");
}

// --- DrivingControls --------------------------------------------------------------------------------

DrivingControls* DrivingControls::Shown(Engine& engine) { return FirstOf(engine, &VehicleRegistry::controls); }

void DrivingControls::OnEnable() {
  engine().Service<VehicleRegistry>().controls.push_back(this);
  Apply();
}

void DrivingControls::OnDisable() {
  if (auto* reg = engine().FindService<VehicleRegistry>()) std::erase(reg->controls, this);
}

void DrivingControls::Apply() {
  const MobileControlMode m = VehicleSettings::mode;
  auto show = [](const Weak<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
  };
  show(steerButtons, m == MobileControlMode::Buttons);
  show(pedals, m != MobileControlMode::Joystick);
  show(wheel, m == MobileControlMode::SteeringWheel);
  show(joystick, m == MobileControlMode::Joystick);
}

}  // namespace bg
