/*
 * Runs small scenes through the game loop and checks what the physics world reports and where
 * bodies end up. A test places objects with the fixture, writes velocities or switches objects and
 * colliders, runs some frames or seconds, then reads positions and contact logs. The logs hold
 * texts such as "trigger:Gate" in order of arrival, so comparing a whole list also shows that
 * nothing else was reported. Shapes count on the x and z plane, and a position is a body's centre:
 * a bus 4 m long touches things 2 m ahead of it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/physics_fixture.h"

namespace bg::test {
namespace {

// A bus crossing a 4 m trigger at z = 0 at 10 m/s.
struct TriggerCrossing : PhysicsScene {
  // The base PhysicsScene is built before these members, so its helpers can serve as initializers.
  // The bus starts with its front at z = -8; the gate covers z = -2 to 2.
  GameObject* bus = Body("Bus", 0, -10);
  GameObject* gate = Box("Gate", 0, 0, Vec2(6, 4), true);
  // Sets the speed outright, so calls do not add up, while positions carry over: Drive(10, 0.5)
  // and then Drive(10, 2) lead from z = -10 through -5 to 15.
  void Drive(float vz, double seconds) {
    Rb(bus).velocity = Vec3(0, 0, vz);
    h.Seconds(seconds);
  }
};

TEST(PhysicsTriggers, FireOncePerEntryAndAgainAfterReEntering) {
  TriggerCrossing t;
  t.Drive(10, 0.5);
  // The centre is at z = -5 and the front at -3; the gate begins at -2.
  EXPECT_TRUE(t.Log(t.bus).events.empty()) << "still 5 m short of the trigger";
  t.Drive(10, 2);  // through it and out the far side
  // The bus overlapped the gate for many steps, yet only the first of them counts. Its rear is now
  // at z = 13, clear of the gate.
  EXPECT_EQ(t.Log(t.bus).events, std::vector<std::string>{"trigger:Gate"});
  EXPECT_EQ(t.Log(t.gate).events, std::vector<std::string>{"trigger:Bus"});
  EXPECT_GT(t.bus->position().z, 8) << "a trigger does not stop the bus";

  // From z = 15 to -5, across the whole gate, so this is a second entry from the other side.
  t.Drive(-10, 2);  // back through it
  EXPECT_EQ(t.Log(t.bus).Count("trigger:Gate"), 2);
  EXPECT_EQ(t.Log(t.gate).Count("trigger:Bus"), 2);
}

TEST(PhysicsTriggers, StandingInsideFiresNothingMore) {
  TriggerCrossing t;
  // Ten metres from z = -10 put the bus in the middle of the gate.
  t.Drive(10, 1.0);
  t.Drive(0, 3);
  // Touching tells the present state while the log holds only beginnings, so a lasting contact
  // shows here without a new event.
  EXPECT_TRUE(t.world().Touching(*t.bus, *t.gate));
  EXPECT_EQ(t.Log(t.bus).events.size(), 1u);
}

// The session freezes the bus by making it kinematic, and releases it later: the contact it is in
// goes on, it does not begin again.
TEST(PhysicsTriggers, FreezingAndReleasingInsideATriggerIsNotANewEntry) {
  TriggerCrossing t;
  t.Drive(10, 1.0);
  t.Drive(0, 0.2);
  ASSERT_EQ(t.Log(t.bus).events.size(), 1u);
  // Both switches happen while the bus overlaps the gate. If either dropped and rebuilt the
  // contact, the gate would be logged a second time.
  t.Rb(t.bus).isKinematic = true;
  t.h.Seconds(1);
  t.Rb(t.bus).isKinematic = false;
  t.h.Seconds(1);
  EXPECT_EQ(t.Log(t.bus).events.size(), 1u);
  // Out to z = 20 and back to 0: a real exit, then a second entry.
  t.Drive(10, 2);
  t.Drive(-10, 2);
  EXPECT_EQ(t.Log(t.bus).events.size(), 2u) << "leaving and coming back is";
}

// The trigger is switched off in one of several ways before the bus drives through it.
struct Silenced {
  // Also ends the generated test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  // Plain function pointers, so the table's lambdas cannot capture anything; they get the running
  // test's objects as arguments. The second one must undo what the first did.
  void (*off)(GameObject* gate, GameObject* parent);
  void (*on)(GameObject* gate, GameObject* parent);
};

class PhysicsSilencedTrigger : public ::testing::TestWithParam<Silenced> {};

TEST_P(PhysicsSilencedTrigger, FiresNothingUntilSwitchedBackOn) {
  TriggerCrossing t;
  GameObject* parent = t.scene().CreateObject("Level");
  t.gate->SetParent(parent);
  GetParam().off(t.gate, parent);
  t.Drive(10, 2.5);
  EXPECT_TRUE(t.Log(t.bus).events.empty());
  EXPECT_GT(t.bus->position().z, 10);
  // The bus is at z = 15, outside the gate, so switching it on makes no contact by itself. The one
  // event comes from the way back.
  GetParam().on(t.gate, parent);
  t.Drive(-10, 2.5);
  EXPECT_EQ(t.Log(t.bus).events, std::vector<std::string>{"trigger:Gate"});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsSilencedTrigger,
    ::testing::Values(
        Silenced{"ColliderDisabled", [](GameObject* g, GameObject*) { g->GetComponent<BoxCollider>()->SetEnabled(false); },
                 [](GameObject* g, GameObject*) { g->GetComponent<BoxCollider>()->SetEnabled(true); }},
        Silenced{"ObjectHidden", [](GameObject* g, GameObject*) { g->SetActive(false); },
                 [](GameObject* g, GameObject*) { g->SetActive(true); }},
        Silenced{"ParentHidden", [](GameObject*, GameObject* p) { p->SetActive(false); },
                 [](GameObject*, GameObject* p) { p->SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The red signal disables its own collider in its trigger handler: a second contact reported in the
// same frame (here: a second bus) must not reach anyone.
struct DisableOnEnter : Component {
  int entered = 0;
  void OnTriggerEnter(GameObject&) override {
    ++entered;
    // Takes effect while the contacts of a step are still being handed out, so one already found
    // must be checked again before it is delivered.
    GetComponent<BoxCollider>()->SetEnabled(false);
  }
};

TEST(PhysicsTriggers, ColliderDisabledByAHandlerStopsAtOnce) {
  PhysicsScene t;
  // Both buses share the same z and speed, so their fronts, at z = -1, meet the gate's near edge
  // in the same step.
  GameObject* a = t.Body("A", -1.5f, -3);
  GameObject* b = t.Body("B", 1.5f, -3);
  GameObject* gate = t.Box("Signal", 0, 0, Vec2(8, 2), true);
  auto* once = gate->AddComponent<DisableOnEnter>();
  t.Rb(a).velocity = t.Rb(b).velocity = Vec3(0, 0, 10);
  t.h.Seconds(1);
  EXPECT_EQ(once->entered, 1);
  // The sum leaves open which bus is reported first.
  EXPECT_EQ(t.Log(a).events.size() + t.Log(b).events.size(), 1u);
}

TEST(PhysicsCollisions, HiddenObstacleIsDrivenThroughAndShownOneBlocks) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, -10);
  GameObject* wall = t.Box("Wall", 0, 0, Vec2(10, 1), false);
  wall->SetActive(false);
  t.Rb(bus).velocity = Vec3(0, 0, 10);
  t.h.Seconds(2);
  EXPECT_GT(bus->position().z, 5);
  EXPECT_TRUE(t.Log(bus).events.empty());

  // The bus is at z = 10 by now, so the wall meets it as a fresh contact on the way back and does
  // not appear inside it.
  wall->SetActive(true);
  t.Rb(bus).velocity = Vec3(0, 0, -10);
  t.h.Seconds(2);
  EXPECT_EQ(t.Log(bus).events, std::vector<std::string>{"collision:Wall"});
  EXPECT_EQ(t.Log(wall).events, std::vector<std::string>{"collision:Bus"});
  EXPECT_GT(bus->position().z, 2) << "stopped on the wall's far side (half bus 2 m + half wall 0.5 m)";
  EXPECT_LT(bus->position().z, 2.7f);
}

TEST(PhysicsCollisions, ScaledUnitBoxBlocksWithItsScaledFootprint) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, -20);
  GameObject* building = t.scene().CreateObject("Building");
  building->SetPosition(Vec3(0, 5, 0));
  // A size of 1 scaled by 10 covers z = -5 to 5, so the bus's centre stops 2 m before -5. Without
  // the scale it would stop at -2.5.
  building->SetLocalScale(Vec3(12, 10, 10));
  building->AddComponent<BoxCollider>();  // unit box, scaled with the object
  t.Rb(bus).velocity = Vec3(0, 0, 10);
  t.h.Seconds(3);
  EXPECT_NEAR(bus->position().z, -5 - 2, 0.1f);
}

TEST(PhysicsCollisions, KinematicBusIsNotPushed) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0, 11000);
  t.Rb(bus).isKinematic = true;
  GameObject* car = t.Body("Car", 0, -10, 1500);
  t.Rb(car).velocity = Vec3(0, 0, 15);
  t.Rb(bus).velocity = Vec3(5, 0, 0);  // ignored: a kinematic body is held
  t.h.Seconds(2);
  // A held body still takes part in contacts: the hit is reported though it moves nothing.
  EXPECT_EQ(t.Log(bus).events, std::vector<std::string>{"collision:Car"});
  EXPECT_EQ(bus->position(), Vec3(0, 0, 0));
  EXPECT_EQ(t.Rb(bus).velocity, Vec3(0));
  // Two half lengths of 2 m put the car's centre at -4; the 0.1 m allows for a slight overlap.
  EXPECT_LT(car->position().z, -3.9f) << "the car stops at the held bus";
}

TEST(PhysicsCollisions, ChildCollidersDoNotHitTheirParent) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  GameObject* mirror = t.scene().CreateObject("Mirror", bus);
  mirror->SetLocalPosition(Vec3(1.2f, 0, 1));
  // The mirror has no RigidBody of its own. Its box spans z = 0.7 to 1.3, within the bus's -2 to
  // 2, so the parent link must keep the two from blocking each other.
  mirror->AddComponent<BoxCollider>()->size = Vec3(0.6f, 0.5f, 0.6f);
  t.Rb(bus).velocity = Vec3(0, 0, 5);
  t.h.Seconds(1);
  EXPECT_TRUE(t.Log(bus).events.empty());
  EXPECT_NEAR(bus->position().z, 5, 0.05f);
  EXPECT_NEAR(mirror->position().z, 6, 0.1f) << "a static child collider follows its object";
}

// A road light is held in place until the bus hits it; the bus's reaction then frees it with mass
// 0, and it must go over rather than stand like a wall.
struct KnockOnHit : Component {
  void OnCollisionEnter(GameObject& other) override {
    // Other contacts leave the bus's handler without effect. An object with this tag is expected
    // to carry a RigidBody.
    if (!other.CompareTag("RoadLight")) return;
    auto* body = other.GetComponent<RigidBody>();
    // This changes the body during the delivery of its own contact, so the steps that follow must
    // pick up the new state.
    body->isKinematic = false;
    body->mass = 0;
  }
};

TEST(PhysicsRoadLight, KnockedOverByTheBus) {
  PhysicsScene t;
  // Half a metre to the side, so the light is struck off the centre line. The front runs from z =
  // -8 to the light's face at -0.2, a hit after about 0.78 s.
  GameObject* bus = t.Body("Bus", 0.5f, -10, 11000);
  bus->AddComponent<KnockOnHit>();
  GameObject* light = t.scene().CreateObject("RoadLight");
  light->SetTag("RoadLight");
  auto* body = light->AddComponent<RigidBody>();
  body->isKinematic = true;
  body->mass = 40;
  light->AddComponent<BoxCollider>()->size = Vec3(0.4f, 6, 0.4f);
  // This light is not made by the fixture's Body helper, so the log read below is added by hand.
  light->AddComponent<ContactLog>();

  t.Rb(bus).velocity = Vec3(0, 0, 10);
  t.h.Seconds(3);
  EXPECT_EQ(t.Log(light).events, std::vector<std::string>{"collision:Bus"}) << "one hit, however long pushed";
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->tipped());
  EXPECT_FLOAT_EQ(body->tipAngle(), 90);
  EXPECT_NEAR(glm::dot(light->up(), Vec3(0, 1, 0)), 0, 1e-3f) << "lying on its side";
  // The up vector has turned from +y towards +z, the bus's heading. A dot product of 0.9 allows
  // about 25 degrees to the side.
  EXPECT_GT(glm::dot(light->up(), Vec3(0, 0, 1)), 0.9f) << "fallen the way the bus pushed it";
  EXPECT_GT(light->position().z, 1) << "knocked away from its base";
  EXPECT_GT(bus->position().z, 15) << "the bus drives on";
  // Dividing by a mass of 0 could give NaN. The z check above would fail on it too, since
  // comparisons with NaN are false, but x has no other check.
  EXPECT_TRUE(std::isfinite(light->position().x));
}

TEST(PhysicsRoadLight, LightWithMassStaysStandingUntilFreed) {
  PhysicsScene t;
  // Not kinematic and touched by nothing: being free to move must not be enough to tip it.
  GameObject* light = t.Body("Light", 0, 0, 40, Vec2(0.4f, 0.4f));
  t.h.Seconds(1);
  EXPECT_FALSE(t.Rb(light).tipping());
  EXPECT_NEAR(glm::dot(light->up(), Vec3(0, 1, 0)), 1, 1e-6f);
}

TEST(PhysicsTransforms, GameCodeMovesBodiesAndTheWorldFollows) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  GameObject* walker = t.Box("Walker", 20, 0, Vec2(1, 1), true);  // a static trigger that walks
  // The world takes in the first poses here, so the moves below are changes to bodies it already
  // knows.
  t.h.Frames(2);
  bus->SetPosition(Vec3(50, 0, 50));
  bus->SetEulerAngles(Vec3(0, 90, 0));
  t.h.Frames(2);
  // No tolerance: a pose set by game code must come through the world unaltered and not be pulled
  // back to the body's old place.
  EXPECT_EQ(bus->position(), Vec3(50, 0, 50));
  EXPECT_NEAR(bus->eulerAngles().y, 90, 1e-3f);
  walker->SetPosition(Vec3(50, 0, 51));
  t.h.Frames(2);
  EXPECT_EQ(t.Log(bus).events, std::vector<std::string>{"trigger:Walker"});
}

TEST(PhysicsTransforms, VelocityMovesTheObjectAndTurnsIt) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  t.Rb(bus).velocity = Vec3(3, 0, 0);
  t.Rb(bus).angularVelocity = 90;  // degrees/s, turning right
  t.h.Seconds(1);
  EXPECT_NEAR(bus->position().x, 3, 0.01f);
  EXPECT_NEAR(bus->eulerAngles().y, 90, 0.5f);
  // Velocity is in world axes: after a quarter turn it still points along x.
  EXPECT_NEAR(t.Rb(bus).velocity.x, 3, 1e-4f);
}

TEST(PhysicsStepping, FixedRateOnGameTime) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  t.Rb(bus).velocity = Vec3(0, 0, 6);
  t.h.Frames(60);
  EXPECT_EQ(t.world().stepCount(), 60u);
  t.h.engine.time().timeScale = 0;
  t.h.Frames(60);
  EXPECT_EQ(t.world().stepCount(), 60u) << "time scale 0 stops the world";
  t.h.engine.time().timeScale = 1;
  for (int i = 0; i < 30; ++i) t.h.engine.Tick(1.0 / 30);
  EXPECT_EQ(t.world().stepCount(), 120u) << "two steps per 30 Hz frame";
  // 120 steps of 6 / 60 = 0.1 m each. The stopped second adds nothing and is not caught up later.
  EXPECT_NEAR(bus->position().z, 12, 1e-3f);
}

// The same script of pushes gives bit-identical poses, whatever the frame rate.
std::vector<Vec3> RunScript(double frameTime) {
  PhysicsScene t;
  std::vector<GameObject*> bodies;
  // Three columns 3 m apart in two rows 5 m apart, by integer division: i = 4 gives x = 4 % 3 * 3
  // = 3 and z = 4 / 3 * 5 = 5.
  for (int i = 0; i < 6; ++i) bodies.push_back(t.Body("B" + std::to_string(i), static_cast<float>(i % 3) * 3, static_cast<float>(i / 3) * 5));
  t.Box("Wall", 0, 20, Vec2(40, 1), false);
  t.Box("Side", -8, 0, Vec2(1, 60), false);
  std::vector<Vec3> out;
  // Rounded, because a quotient just under a whole number would lose a frame in a plain cast: 360
  // frames at 1/60, 180 at 1/30.
  int frames = static_cast<int>(std::lround(6 / frameTime));
  for (int f = 0; f < frames; ++f) {
    double time = f * frameTime;
    // The remainder is below one frame length only in the first frame of a second. The 1e-9 on the
    // left lifts a time just under 1 over to it; the one on the right keeps out the next frame,
    // whose remainder is about one frame length.
    if (std::fmod(time + 1e-9, 1.0) < frameTime - 1e-9)  // once a second, a new push
      for (size_t i = 0; i < bodies.size(); ++i)
        t.Rb(bodies[i]).velocity = Vec3(std::sin(time + i) * 8, 0, std::cos(time * 2 + i) * 12);
    t.h.engine.Tick(frameTime);
  }
  for (auto* b : bodies) {
    out.push_back(b->position());
    out.push_back(b->eulerAngles());
  }
  return out;
}

TEST(PhysicsStepping, DeterministicForTheSameScript) {
  // Each rate is compared with itself, in two fresh worlds and without tolerance, so a result that
  // hung on leftover state or on memory addresses would show.
  EXPECT_EQ(RunScript(1.0 / 60), RunScript(1.0 / 60));
  EXPECT_EQ(RunScript(1.0 / 30), RunScript(1.0 / 30));
}

// Console and tests deliver contacts through the world; it refuses what it would never report.
struct Refusal {
  const char* name;
  bool trigger;
  // Gets an enabled trigger box, so a row spoils one thing at most. The row that changes nothing
  // asks for a collision with that trigger.
  void (*prepare)(GameObject* target);
  const char* error;
};

class PhysicsSimulated : public ::testing::TestWithParam<Refusal> {};

TEST_P(PhysicsSimulated, RefusesWhatTheWorldWouldNotReport) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  // 50 m away, and no frame is run, so an event could come only from the simulated call.
  GameObject* target = t.Box("Target", 50, 0, Vec2(2, 2), true);
  GetParam().prepare(target);
  std::string error;
  bool ok = GetParam().trigger ? t.world().SimulateTrigger(*bus, *target, &error)
                               : t.world().SimulateCollision(*bus, *target, &error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, GetParam().error);
  EXPECT_TRUE(t.Log(bus).events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSimulated,
    ::testing::Values(
        Refusal{"Hidden", true, [](GameObject* o) { o->SetActive(false); }, "'Target' is not active in hierarchy"},
        Refusal{"Disabled", true, [](GameObject* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); },
                "the trigger collider of 'Target' is disabled"},
        Refusal{"NotATrigger", true, [](GameObject* o) { o->GetComponent<BoxCollider>()->isTrigger = false; },
                "'Target' has no trigger collider"},
        Refusal{"HitATrigger", false, [](GameObject*) {}, "'Target' has no solid collider"},
        Refusal{"NoCollider", false, [](GameObject* o) { o->RemoveComponent(o->GetComponent<BoxCollider>()); },
                "'Target' has no solid collider"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSimulatedContacts, ReachBothObjectsLikeAWorldContact) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  GameObject* gate = t.Box("Gate", 50, 0, Vec2(2, 2), true);
  GameObject* wall = t.Box("Wall", -50, 0, Vec2(2, 2), false);
  std::string error;
  // Both calls deliver before they return: the logs are read without running a frame.
  EXPECT_TRUE(t.world().SimulateTrigger(*bus, *gate, &error)) << error;
  EXPECT_TRUE(t.world().SimulateCollision(*bus, *wall, &error)) << error;
  EXPECT_EQ(t.Log(bus).events, (std::vector<std::string>{"trigger:Gate", "collision:Wall"}));
  EXPECT_EQ(t.Log(gate).events, std::vector<std::string>{"trigger:Bus"});
  EXPECT_EQ(t.Log(wall).events, std::vector<std::string>{"collision:Bus"});
}

TEST(PhysicsRegistration, HidingRemovesBodiesAndShowingBringsThemBack) {
  PhysicsScene t;
  GameObject* level = t.scene().CreateObject("Level");
  for (int i = 0; i < 5; ++i) t.Box("B" + std::to_string(i), static_cast<float>(i) * 3, 0, Vec2(1, 1), false)->SetParent(level);
  EXPECT_EQ(t.world().bodyCount(), 5u);
  level->SetActive(false);
  // Read with no frame in between, so hiding the parent must take its children's bodies out at
  // once.
  EXPECT_EQ(t.world().bodyCount(), 0u);
  level->SetActive(true);
  EXPECT_EQ(t.world().bodyCount(), 5u);
  t.h.engine.Destroy(level);
  // Destroy only queues the object, so a frame has to pass before the count drops.
  t.h.Frames(1);
  EXPECT_EQ(t.world().bodyCount(), 0u);
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

// Where a bus (4 m long, coming from -z at x = busX) stops against one static collider at the
// origin: the collider's footprint decides it.
struct Footprint {
  const char* name;
  void (*build)(GameObject* o);
  // Lets a row aim the bus at one part of the shape, such as the end of a capsule.
  float busX;
  float stopZ;  // the bus's centre; its front is 2 m ahead
};

class PhysicsFootprint : public ::testing::TestWithParam<Footprint> {};

TEST_P(PhysicsFootprint, StopsTheBusWhereItsShapeIs) {
  PhysicsScene t;
  // The bus is 1 m wide and covers busX - 0.5 to busX + 0.5. Unhindered it would reach z = -20 + 4
  // * 8 = 12.
  GameObject* bus = t.Body("Bus", GetParam().busX, -20, 1000, Vec2(1, 4));
  GameObject* o = t.scene().CreateObject("Obstacle");
  GetParam().build(o);
  t.Rb(bus).velocity = Vec3(0, 0, 8);
  t.h.Seconds(4);
  EXPECT_NEAR(bus->position().z, GetParam().stopZ, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsFootprint,
    ::testing::Values(
        Footprint{"Sphere", [](GameObject* o) { o->AddComponent<SphereCollider>()->radius = 1; }, 0, -3},
        Footprint{"SphereScaled", [](GameObject* o) {
                    o->SetLocalScale(Vec3(1, 3, 1));  // the largest axis scales a sphere
                    // The radius becomes 1 * 3, so the near side is at z = -3 and the bus stops at
                    // -5.
                    o->AddComponent<SphereCollider>()->radius = 1;
                  }, 0, -5},
        Footprint{"UprightCapsuleIsACircle", [](GameObject* o) {
                    o->SetLocalScale(Vec3(0.5f, 3, 0.5f));  // a tree trunk
                    // 0.5 * 0.5 = 0.25, plus half the bus, gives -2.25. The y scale makes the
                    // trunk taller, not wider.
                    o->AddComponent<CapsuleCollider>()->radius = 0.5f;
                  }, 0, -2.25f},
        Footprint{"CapsuleAlongXReachesItsEnds", [](GameObject* o) {
                    auto* c = o->AddComponent<CapsuleCollider>();
                    // Axis 0 is x. The height includes the round ends, so the shape runs from x =
                    // -3 to 3 with straight sides up to 2.5. The bus covers x = 1.7 to 2.7 and
                    // meets a side at z = -0.5; it would miss a plain circle of radius 0.5.
                    c->direction = 0;
                    c->height = 6;
                    c->radius = 0.5f;
                  }, 2.2f, -2.5f},
        Footprint{"CapsuleAlongZIsLong", [](GameObject* o) {
                    auto* c = o->AddComponent<CapsuleCollider>();
                    // Axis 2 is z, so the end lies at half the height, z = -3.
                    c->direction = 2;
                    c->height = 6;
                    c->radius = 0.5f;
                  }, 0, -5},
        Footprint{"BoxCentreOffset", [](GameObject* o) {
                    auto* b = o->AddComponent<BoxCollider>();
                    b->size = Vec3(2, 2, 2);
                    // The near face is at z = -4 - 1 = -5.
                    b->center = Vec3(0, 5, -4);  // y plays no part
                  }, 0, -7},
        Footprint{"RotatedBox", [](GameObject* o) {
                    o->SetEulerAngles(Vec3(0, 90, 0));  // its 10 m side now lies along z
                    // Turned, the near face is at z = -5; unturned it would be at -0.5 and the bus
                    // would stop at -2.5.
                    o->AddComponent<BoxCollider>()->size = Vec3(10, 1, 1);
                  }, 0, -7}),
    [](const auto& info) { return std::string(info.param.name); });

// Contacts reach components in the physics phase: before the frame's updates.
struct PhaseLog : Component {
  // One list for both callbacks, so their order within a frame can be read from it.
  std::vector<std::string> calls;
  void OnUpdate() override { calls.push_back("update " + std::to_string(engine().frameCount())); }
  void OnTriggerEnter(GameObject&) override { calls.push_back("trigger " + std::to_string(engine().frameCount())); }
};

TEST(PhysicsDelivery, BeforeTheFramesUpdates) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, -3.1f);  // its front 0.1 m short of the gate
  auto* log = bus->AddComponent<PhaseLog>();
  t.Box("Gate", 0, 0, Vec2(4, 2), true);
  t.Rb(bus).velocity = Vec3(0, 0, 3);  // 5 cm a step: in the gate after the second
  t.h.Frames(4);
  // Box2D finds contacts at the start of a step, so the entry is reported in the third frame,
  // ahead of that frame's updates.
  EXPECT_EQ(log->calls, (std::vector<std::string>{"update 1", "update 2", "trigger 3", "update 3", "update 4"}));
}

// A handler may hide the bus itself: the other contacts of that step are dropped, nothing breaks.
struct HideSelfOnEnter : Component {
  int entered = 0;
  void OnTriggerEnter(GameObject&) override {
    ++entered;
    // Takes the bus out of the world while contacts of the same step may still wait for delivery.
    gameObject().SetActive(false);
  }
};

TEST(PhysicsDelivery, HandlerHidingTheBusDropsItsOtherContacts) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  auto* hide = bus->AddComponent<HideSelfOnEnter>();
  t.Box("Left", -1, 0, Vec2(1, 1), true);
  t.Box("Right", 1, 0, Vec2(1, 1), true);
  t.h.Frames(3);
  EXPECT_EQ(hide->entered, 1);
  // Only the two gates are left.
  EXPECT_EQ(t.world().bodyCount(), 2u);
  bus->SetActive(true);
  t.h.Frames(1);
  // The handler hides the bus again at its first entry, so the count grows by one although there
  // are two gates.
  EXPECT_EQ(hide->entered, 2) << "shown again inside a trigger, it enters anew";
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

TEST(PhysicsBadInput, PoseOrVelocityThatIsNotANumberIsRefusedWithAnError) {
  PhysicsScene t;
  GameObject* bus = t.Body("Bus", 0, 0);
  GameObject* other = t.Body("Other", 10, 0);
  t.Rb(other).velocity = Vec3(0, 0, 1);
  t.h.Frames(1);
  bus->SetPosition(Vec3(std::nanf(""), 0, 0));
  t.h.Frames(1);
  t.Rb(bus).velocity = Vec3(std::nanf(""), 0, 0);
  t.h.Frames(1);
  auto lines = t.h.LogLines();
  // Two lines after three frames: the bad pose is not reported again in the next one. The
  // assertion stops the test here because the lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Physics: 'Bus' was moved to a pose that is not a number; its body stays put");
  EXPECT_EQ(lines[1], "Physics: the velocity of 'Bus' is not a number; it is set to rest");
  EXPECT_EQ(t.Rb(bus).velocity, Vec3(0));
  EXPECT_NEAR(other->position().z, 3.0f / 60, 1e-4f) << "the rest of the world steps on";
  // A refused pose does not lock the body: the next valid one is taken, and at rest the bus stays
  // exactly there.
  bus->SetPosition(Vec3(1, 0, 1));
  t.h.Frames(1);
  EXPECT_EQ(bus->position(), Vec3(1, 0, 1));
}

}  // namespace
}  // namespace bg::test
