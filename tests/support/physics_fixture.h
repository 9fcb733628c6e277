#pragma once
// Small scenes for the physics and vehicle tests: a bus-sized dynamic box, triggers, walls, and a
// component that records the contacts its object is told about.
#include <string>
#include <vector>

#include "platform/physics.h"
#include "support/harness.h"

namespace bg::test {

// Records "trigger:OTHER" and "collision:OTHER" for every contact its object receives.
struct ContactLog : Component {
  std::vector<std::string> events;
  void OnTriggerEnter(GameObject& other) override { events.push_back("trigger:" + other.name()); }
  void OnCollisionEnter(GameObject& other) override { events.push_back("collision:" + other.name()); }
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
};

struct PhysicsScene {
  Harness h;

  // An empty running scene; objects are added to it directly.
  PhysicsScene() {
    h.Scene([](Scene&) {});
  }
  Scene& scene() { return *h.engine.activeScene(); }
  PhysicsWorld& world() { return h.engine.Service<PhysicsWorld>(); }

  // A dynamic box (width x length) with no damping, at (x, z) facing +z.
  GameObject* Body(const std::string& name, float x, float z, float mass = 1000, Vec2 size = Vec2(2, 4)) {
    GameObject* o = scene().CreateObject(name);
    o->SetPosition(Vec3(x, 0, z));
    auto* rb = o->AddComponent<RigidBody>();
    rb->mass = mass;
    rb->linearDamping = 0;
    rb->angularDamping = 0;
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(size.x, 3, size.y);
    o->AddComponent<ContactLog>();
    return o;
  }
  // A static box (no rigid body); a trigger when `trigger`.
  GameObject* Box(const std::string& name, float x, float z, Vec2 size, bool trigger) {
    GameObject* o = scene().CreateObject(name);
    o->SetPosition(Vec3(x, 0, z));
    auto* box = o->AddComponent<BoxCollider>();
    box->size = Vec3(size.x, 3, size.y);
    box->isTrigger = trigger;
    o->AddComponent<ContactLog>();
    return o;
  }
  static ContactLog& Log(GameObject* o) { return *o->GetComponent<ContactLog>(); }
  static RigidBody& Rb(GameObject* o) { return *o->GetComponent<RigidBody>(); }
};

}  // namespace bg::test
