// Cost of one 60 Hz physics step of a gameplay-sized scene: 500 static colliders, 200 triggers and
// 50 vehicles driven by their controllers (sync in, controllers, Box2D, write-back, contact
// delivery), against a bare Box2D world stepping the same bodies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"

namespace bg {
namespace {

constexpr int kCells = 50;             // one vehicle per cell
constexpr int kStaticPerCell = 10;     // 500 static colliders
constexpr int kTriggersPerCell = 4;    // 200 triggers
constexpr float kCell = 60;
constexpr float kBusSpeed = 6;         // m/s: each vehicle's top speed, driven at full throttle

// Radius of the circle a vehicle drives at full lock and kBusSpeed.
float CircleRadius() {
  VehicleController v;
  float lock = v.maxSteerDeg / (1 + kBusSpeed / v.steerFalloffSpeed);
  return v.wheelBase / std::tan(glm::radians(lock));
}
const float kCircle = CircleRadius();
const float kRing = kCircle + 8;       // the buildings round each circle

Vec2 CellCenter(int i) { return Vec2(static_cast<float>(i % 10) * kCell, static_cast<float>(i / 10) * kCell); }

struct Counter : Component {
  int* n;
  explicit Counter(int* c) : n(c) {}
  void OnTriggerEnter(GameObject&) override { ++*n; }
};

void BuildCity(Scene& s, int* triggerHits) {
  for (int c = 0; c < kCells; ++c) {
    Vec2 o = CellCenter(c);
    for (int k = 0; k < kStaticPerCell; ++k) {
      float a = static_cast<float>(k) / kStaticPerCell * 6.2832f;
      GameObject* b = s.CreateObject("Building");
      b->SetPosition(Vec3(o.x + std::cos(a) * kRing, 0, o.y + std::sin(a) * kRing));
      b->SetLocalScale(Vec3(4, 8, 4));
      b->AddComponent<BoxCollider>();
    }
    for (int k = 0; k < kTriggersPerCell; ++k) {
      float a = static_cast<float>(k) / kTriggersPerCell * 6.2832f;
      GameObject* t = s.CreateObject("Trigger");
      t->SetPosition(Vec3(o.x + std::cos(a) * kCircle, 0, o.y + std::sin(a) * kCircle));
      t->SetTag("Perfect");
      auto* box = t->AddComponent<BoxCollider>();
      box->size = Vec3(4, 3, 4);
      box->isTrigger = true;
    }
    GameObject* bus = s.CreateObject("Bus");
    bus->SetPosition(Vec3(o.x + kCircle, 0, o.y));
    auto* rb = bus->AddComponent<RigidBody>();
    rb->mass = 11000;
    bus->AddComponent<BoxCollider>()->size = Vec3(2.6f, 3, 11);
    auto* vc = bus->AddComponent<VehicleController>();
    vc->maxSpeed = kBusSpeed;
    vc->throttle = 1;
    vc->steer = -1;
    bus->AddComponent<Counter>(triggerHits);
  }
}

void BM_GameplayPhysicsStep(benchmark::State& state) {
  MemoryStore store;
  Engine engine(store);
  int hits = 0;
  engine.RegisterScene("City", {[&](Scene& s) { BuildCity(s, &hits); }});
  engine.LoadSceneNow(0);
  PhysicsWorld& world = engine.Service<PhysicsWorld>();
  for (int i = 0; i < 600; ++i) world.StepOnce();  // up to speed and turning
  hits = 0;
  for (auto _ : state) world.StepOnce();
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["colliders"] = static_cast<double>(world.colliderCount());
  state.counters["trigger_hits_per_step"] =
      benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

// The same bodies in a bare Box2D world, stepped with the same settings.
void BM_BareBox2DStep(benchmark::State& state) {
  b2World world(b2Vec2(0, 0));
  world.SetAllowSleeping(false);
  auto body = [&](b2BodyType type, Vec2 p, float hx, float hy, bool sensor) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(p.x, p.y);
    b2Body* b = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    b2FixtureDef f;
    f.shape = &box;
    f.density = 1;
    f.isSensor = sensor;
    b->CreateFixture(&f);
    return b;
  };
  for (int c = 0; c < kCells; ++c) {
    Vec2 o = CellCenter(c);
    for (int k = 0; k < kStaticPerCell; ++k) {
      float a = static_cast<float>(k) / kStaticPerCell * 6.2832f;
      body(b2_staticBody, o + Vec2(std::cos(a), std::sin(a)) * kRing, 2, 2, false);
    }
    for (int k = 0; k < kTriggersPerCell; ++k) {
      float a = static_cast<float>(k) / kTriggersPerCell * 6.2832f;
      body(b2_staticBody, o + Vec2(std::cos(a), std::sin(a)) * kCircle, 2, 2, true);
    }
    b2Body* bus = body(b2_dynamicBody, o + Vec2(kCircle, 0), 1.3f, 5.5f, false);
    bus->SetLinearVelocity(b2Vec2(0, kBusSpeed));
    bus->SetAngularVelocity(kBusSpeed / kCircle);
  }
  for (int i = 0; i < 600; ++i) world.Step(1.0f / 60, 8, 3);
  for (auto _ : state) world.Step(1.0f / 60, 8, 3);
  state.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
