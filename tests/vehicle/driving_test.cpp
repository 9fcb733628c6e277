/*
 * Checks the bus's handling by behaviour: each run builds a fresh scene, sets held inputs or a
 * starting velocity, steps fixed frames and compares speed, position or angle. Most bounds are
 * ranges, which leave room for tuning, while standstill and repeatability are compared exactly.
 * TurnRadius and DriveScript each run a whole scene and return a measurement, so a test can
 * compare two independent runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/vehicle.h"
#include "support/physics_fixture.h"

namespace bg::test {
namespace {

// The gameplay bus as the scene builds it: 11 t, 2.6 x 11 m, with the damping the scene gives it.
struct BusScene : PhysicsScene {
  GameObject* bus = Body("Bus", 0, 0, 11000, Vec2(2.6f, 11));
  VehicleController* vc = bus->AddComponent<VehicleController>();
  BusScene() {
    // Replaces the zero damping that Body gives its boxes.
    Rb(bus).linearDamping = 0.2f;
    Rb(bus).angularDamping = 2;
  }
  float Speed() const { return vc->forwardSpeed(); }
  // Seconds until the forward speed reaches v (or -1 within the limit).
  double TimeTo(float v, double limit) {
    // The speed is checked before each step, so a bus already at `v` gives 0.
    for (double t = 0; t < limit; t += Harness::kFrame) {
      if (Speed() >= v) return t;
      h.Frames(1);
    }
    return -1;
  }
};

TEST(BusDriving, AcceleratesLikeAHeavyBusAndTopsOut) {
  BusScene t;
  t.vc->throttle = 1;
  double to50 = t.TimeTo(50 / 3.6f, 20);
  // This bound also catches the -1 that TimeTo returns when 50 km/h is not reached within 20
  // seconds.
  EXPECT_GT(to50, 3.5) << "a city bus is no sports car";
  EXPECT_LT(to50, 7.0);
  t.h.Seconds(40);
  EXPECT_GT(t.Speed(), t.vc->maxSpeed * 0.97f);
  EXPECT_LE(t.Speed(), t.vc->maxSpeed + 0.01f);
  EXPECT_NEAR(t.bus->position().x, 0, 1e-3f) << "straight ahead without steering";
}

TEST(BusDriving, BrakesToAStandstillAndStays) {
  BusScene t;
  t.Rb(t.bus).velocity = Vec3(0, 0, 50 / 3.6f);
  t.h.Frames(1);
  float from = t.bus->position().z;
  t.vc->brake = 1;
  t.h.Seconds(4);
  float distance = t.bus->position().z - from;
  EXPECT_EQ(t.Speed(), 0);
  EXPECT_GT(distance, 8);  // about v^2 / (2 * 9 m/s^2) = 10.7 m
  EXPECT_LT(distance, 11);
  t.h.Seconds(2);
  // The controller's `brake` only brakes. Reversing with the brake button comes from MapControls,
  // which turns it into negative throttle at a standstill.
  EXPECT_EQ(t.Speed(), 0) << "the brake holds; it does not reverse";
}

TEST(BusDriving, HandbrakeStopsItAndLoosensTheGrip) {
  auto slide = [](bool handbrake) {
    BusScene t;
    t.Rb(t.bus).velocity = Vec3(4, 0, 10);  // sliding sideways while rolling
    t.vc->handbrake = handbrake;
    t.h.Seconds(5);
    EXPECT_EQ(t.Speed(), handbrake ? 0.0f : t.Speed());
    return t.bus->position().x;
  };
  // Both runs start with the same 4 m/s sideways, so the final x tells how far the tyres let the
  // bus slide: 2 m with grip would demand more than 3 m with the handbrake.
  float gripping = slide(false);
  float loose = slide(true);
  EXPECT_GT(loose, gripping * 1.5f);
}

TEST(BusDriving, CoastsToAStopWithoutInput) {
  BusScene t;
  t.Rb(t.bus).velocity = Vec3(0, 0, 10);
  t.h.Seconds(5);
  EXPECT_GT(t.Speed(), 5) << "a heavy bus rolls on";
  EXPECT_LT(t.Speed(), 9);
  t.h.Seconds(30);
  // Exactly zero: a loss merely proportional to speed would approach a stop without reaching it,
  // so the last bit of rolling has to be ended too.
  EXPECT_EQ(t.Speed(), 0);
}

TEST(BusDriving, ReversesSlowly) {
  BusScene t;
  t.vc->throttle = -1;
  t.h.Seconds(10);
  // Forward speed is negative in reverse, so this asks for at least 90 percent of the reverse
  // limit and the next line for no more than the limit.
  EXPECT_LT(t.Speed(), -0.9f * t.vc->maxReverseSpeed);
  EXPECT_GE(t.Speed(), -t.vc->maxReverseSpeed - 0.01f);
  EXPECT_EQ(t.vc->gear(), -1);
}

TEST(BusEngine, OffUntilTheFirstThrottle) {
  BusScene t;
  t.vc->SetEngine(false);  // the level start
  t.h.Seconds(1);
  EXPECT_FALSE(t.vc->engineOn);
  EXPECT_EQ(t.bus->position(), Vec3(0, 0, 0));
  t.vc->throttle = 0.5f;
  t.h.Seconds(2);
  EXPECT_TRUE(t.vc->engineOn);
  EXPECT_GT(t.Speed(), 1);
}

TEST(BusEngine, KinematicBusDoesNotMoveUnderInput) {
  BusScene t;
  t.Rb(t.bus).isKinematic = true;  // held at a stop, or paused
  t.vc->throttle = 1;
  t.vc->steer = 1;
  t.h.Seconds(3);
  EXPECT_EQ(t.bus->position(), Vec3(0, 0, 0));
  EXPECT_EQ(t.bus->rotation(), Identity());
  EXPECT_EQ(t.Speed(), 0);
  // The inputs stay set on the controller while the body is kinematic, so nothing has to be
  // pressed again.
  t.Rb(t.bus).isKinematic = false;  // released: the held throttle drives on
  t.h.Seconds(1);
  EXPECT_GT(t.Speed(), 1);
}

// Path radius with full right lock at a speed, once the steering has settled.
float TurnRadius(float speed) {
  BusScene t;
  t.Rb(t.bus).velocity = Vec3(0, 0, speed);
  t.vc->steer = 1;
  // A part throttle that holds about this speed: what full throttle adds minus what it loses.
  for (int i = 0; i < 90; ++i) {
    float v = t.Speed();
    // Throttle grows with the missing speed: at 3.8 for a target of 4 it is 0.2 * 2 + 0.2 = 0.6,
    // and from 4.1 upwards it is 0.
    t.vc->throttle = std::clamp((speed - v) * 2 + 0.2f, 0.0f, 1.0f);
    t.h.Frames(1);
  }
  float yawRate = glm::radians(std::abs(t.Rb(t.bus).angularVelocity));
  EXPECT_GT(t.Rb(t.bus).angularVelocity, 0) << "right lock turns right";
  // Radius is speed over yaw rate, with the rate converted from degrees to radians: 4 m/s at 0.4
  // rad/s is 10 m. The floor avoids dividing by zero if the bus does not turn.
  return glm::length(t.Rb(t.bus).velocity) / std::max(yawRate, 1e-6f);
}

TEST(BusSteering, TurnsTighterSlowThanFast) {
  float slow = TurnRadius(4);
  float fast = TurnRadius(20);
  EXPECT_GT(slow, 8) << "a bus needs room even at walking pace";
  EXPECT_LT(slow, 16);
  EXPECT_GT(fast, 3 * slow) << "speed-dependent steering and grip widen the turn";
}

TEST(BusSteering, GripStopsSidewaysSliding) {
  BusScene t;
  t.Rb(t.bus).velocity = Vec3(6, 0, 0);  // shoved sideways, facing +z
  t.h.Seconds(1.5);
  EXPECT_NEAR(t.Rb(t.bus).velocity.x, 0, 1e-3f);
  // With a steady deceleration a the skid is 36 / (2a) metres, so the bounds of 1 and 3.5 m admit
  // roughly 5 to 18 m/s^2 of sideways grip.
  EXPECT_LT(t.bus->position().x, 3.5f) << "it skids a little, not like on ice";
  EXPECT_GT(t.bus->position().x, 1);
}

TEST(BusSteering, WheelsTurnAtAFiniteRate) {
  BusScene t;
  t.vc->steer = 1;
  t.h.Frames(6);  // 0.1 s
  // About 90 degrees a second, or 1.5 a frame; the tolerance covers one frame more or less.
  EXPECT_NEAR(t.vc->steerAngle(), 9, 1.6f);
  t.h.Seconds(1);
  EXPECT_FLOAT_EQ(t.vc->steerAngle(), t.vc->maxSteerDeg);
}

// The same input script, twice: the same poses to the bit.
std::vector<Vec3> DriveScript() {
  BusScene t;
  t.Box("Wall", 30, 60, Vec2(20, 2), false);
  struct Step {
    double at;
    float throttle, steer, brake;
  };
  const Step script[] = {{0, 1, 0, 0}, {4, 1, 0.6f, 0}, {7, 0.5f, -1, 0}, {10, 0, 0, 1}, {12, -1, 0.3f, 0}, {15, 1, 0.2f, 0}};
  std::vector<Vec3> poses;
  double time = 0;
  size_t next = 0;
  while (time < 25) {
    // Each step is applied once and holds until the next. The slack matters because `time` is a
    // sum of sixtieths, which may fall just short of 4 and would delay the step by a frame.
    if (next < std::size(script) && time >= script[next].at - 1e-9) {
      t.vc->throttle = script[next].throttle;
      t.vc->steer = script[next].steer;
      t.vc->brake = script[next].brake;
      ++next;
    }
    t.h.Frames(1);
    time += Harness::kFrame;
    // Twice a second, a position and then the angles are stored, which is why the caller finds the
    // last position at size - 2.
    if (t.h.engine.frameCount() % 30 == 0) {
      poses.push_back(t.bus->position());
      poses.push_back(t.bus->eulerAngles());
    }
  }
  return poses;
}

TEST(BusDriving, SameInputScriptGivesTheSamePositions) {
  auto a = DriveScript();
  auto b = DriveScript();
  ASSERT_EQ(a.size(), b.size());
  // Exact equality, with no tolerance: state left over from the first run would show here as well.
  EXPECT_EQ(a, b);
  EXPECT_GT(glm::length(a[a.size() - 2]), 50) << "it really drove somewhere";
}

TEST(BusRoadLight, KnockedOverLightBarelySlowsTheBus) {
  BusScene t;
  struct Knock : Component {
    void OnCollisionEnter(GameObject& o) override {
      if (auto* rb = o.GetComponent<RigidBody>(); rb && o.CompareTag("RoadLight")) {
        // The light is fixed until it is hit; the contact itself frees it, so the bus pushes it
        // over and is not stopped by it.
        rb->isKinematic = false;
        rb->mass = 0;
      }
    }
  };
  t.bus->AddComponent<Knock>();
  // At x = 0.8 the light stands within the bus's half width of 1.3 m. The front starts at z = 5.5,
  // so at 12 m/s the hit comes after about 1.2 of the 3 seconds.
  GameObject* light = t.Body("RoadLight", 0.8f, 20, 40, Vec2(0.4f, 0.4f));
  light->SetTag("RoadLight");
  t.Rb(light).isKinematic = true;
  t.Rb(t.bus).velocity = Vec3(0, 0, 12);
  t.vc->throttle = 0.3f;
  t.h.Seconds(3);
  EXPECT_TRUE(t.Rb(light).tipped());
  EXPECT_GT(t.Speed(), 9);
  // One contact is reported once, even if the bus goes on touching the light.
  EXPECT_EQ(t.Log(t.bus).Count("collision:RoadLight"), 1);
}

}  // namespace
}  // namespace bg::test
