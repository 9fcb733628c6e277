#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace bg {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kMinHalfExtent = 0.005f;  // m; Box2D needs a non-degenerate shape
constexpr float kTipStartSpeed = 0.05f;   // m/s a falling body must be pushed at before it tips
constexpr float kLyingDamping = 4;        // 1/s; a fallen body slides to rest
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

const Vec3 kUp(0, 1, 0);

// Yaw (radians, about +y) of a rotation; +z forward is yaw 0, +x is yaw +90 degrees.
float YawOf(Quat q) {
  Vec3 f = q * Vec3(0, 0, 1);
  if (f.x * f.x + f.z * f.z < 1e-10f) {
    Vec3 r = q * Vec3(1, 0, 0);
    return std::atan2(-r.z, r.x);
  }
  return std::atan2(f.x, f.z);
}

Quat YawQuat(float yaw) { return glm::angleAxis(yaw, kUp); }

Vec3 LossyScale(const GameObject& o) {
  Vec3 s = glm::abs(o.localScale());
  for (const GameObject* p = o.parent(); p; p = p->parent()) s *= glm::abs(p->localScale());
  return s;
}

// Ground-plane angle of Box2D is the negative of the engine's yaw: Box2D turns counter-clockwise
// seen from +y with x right and z up the page, the engine's yaw turns z towards x.
float ToBox2DAngle(float yaw) { return -yaw; }
float FromBox2DAngle(float angle) { return -angle; }

// Everything that decides a collider's fixtures; a change rebuilds them.
struct ShapeParams {
  int kind = 0;  // 1 box, 2 sphere, 3 capsule
  bool isTrigger = false;
  Vec3 center{0};
  Vec3 size{0};
  float radius = 0, height = 0;
  int direction = 0;
  Vec3 scale{1};
  float friction = 0, restitution = 0;
  bool operator==(const ShapeParams&) const = default;
};

int KindOf(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return 1;
  if (dynamic_cast<const SphereCollider*>(&c)) return 2;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return 3;
  return 0;
}

// `kind` is KindOf(c), found once when the collider is added: the shape check runs every step.
ShapeParams ParamsOf(const Collider& c, int kind, Vec3 scale) {
  ShapeParams p;
  p.kind = kind;
  p.isTrigger = c.isTrigger;
  p.center = c.center;
  p.scale = scale;
  p.friction = c.friction;
  p.restitution = c.restitution;
  switch (kind) {
    case 1:
      p.size = static_cast<const BoxCollider&>(c).size;
      break;
    case 2:
      p.radius = static_cast<const SphereCollider&>(c).radius;
      break;
    case 3: {
      auto& k = static_cast<const CapsuleCollider&>(c);
      p.radius = k.radius;
      p.height = k.height;
      p.direction = k.direction;
      break;
    }
    default:
      break;
  }
  return p;
}

struct PairKey {
  uint64_t a = 0, b = 0;  // collider ids, a < b
  auto operator<=>(const PairKey&) const = default;
};

PairKey MakeKey(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

}  // namespace

struct BodyRec;

struct ColliderRec {
  Collider* collider = nullptr;
  int kind = 0;
  uint64_t id = 0;
  BodyRec* body = nullptr;
  std::vector<b2Fixture*> fixtures;
  ShapeParams applied;
};

struct BodyRec {
  GameObject* object = nullptr;
  RigidBody* rb = nullptr;  // live RigidBody on the object, if any
  std::vector<ColliderRec*> colliders;
  b2Body* body = nullptr;
  uint64_t poseVersion = 0;
  Vec3 scale{1};
  // What was last applied to or read back from Box2D, to notice changes made by game code.
  bool massDirty = true;
  float appliedMass = -1;
  Vec3 appliedVelocity{0};
  float appliedAngular = 0;
  b2Vec2 writtenPos{0, 0};
  float writtenAngle = 0;
  Quat tipBase = Identity();
  Vec3 preStepVelocity{0};  // before the last world step
  float preStepAngular = 0;
  bool lyingFiltered = false;
};

struct PhysicsWorld::Impl : b2ContactFilter {
  explicit Impl(Log& l) : log(&l), world(b2Vec2(0, 0)) {
    world.SetAllowSleeping(false);  // static colliders moved by game code must still find the bus
    world.SetContactFilter(this);
  }

  Log* log;
  b2World world;
  std::unordered_map<const GameObject*, std::unique_ptr<BodyRec>> bodies;
  std::vector<BodyRec*> bodyOrder;  // creation order: every sweep over bodies is deterministic
  std::unordered_map<const Collider*, std::unique_ptr<ColliderRec>> colliders;
  std::unordered_map<uint64_t, ColliderRec*> byId;
  uint64_t nextId = 1;
  std::vector<FixedStepper*> steppers;
  std::vector<PairKey> touching;  // sorted

  // Objects of one hierarchy chain do not touch: a collider carried by a child of the bus.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    auto* ra = reinterpret_cast<ColliderRec*>(fa->GetUserData().pointer);
    auto* rb = reinterpret_cast<ColliderRec*>(fb->GetUserData().pointer);
    if (ra && rb) {
      const GameObject* a = ra->body->object;
      const GameObject* b = rb->body->object;
      if (a->IsChildOf(b) || b->IsChildOf(a)) return false;
    }
    return b2ContactFilter::ShouldCollide(fa, fb);
  }

  b2BodyType DesiredType(const BodyRec& r) const {
    if (!r.rb) return b2_staticBody;
    return r.rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
  }

  BodyRec& EnsureBody(GameObject& o) {
    auto it = bodies.find(&o);
    if (it != bodies.end()) return *it->second;
    auto rec = std::make_unique<BodyRec>();
    rec->object = &o;
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = o.position();
    def.position.Set(p.x, p.z);
    def.angle = ToBox2DAngle(YawOf(o.rotation()));
    rec->body = world.CreateBody(&def);
    rec->writtenPos = def.position;
    rec->writtenAngle = def.angle;
    rec->poseVersion = o.poseVersion();
    rec->scale = LossyScale(o);
    BodyRec* raw = rec.get();
    bodies.emplace(&o, std::move(rec));
    bodyOrder.push_back(raw);
    return *raw;
  }

  void MaybeDropBody(BodyRec& r) {
    if (r.rb || !r.colliders.empty()) return;
    world.DestroyBody(r.body);
    std::erase(bodyOrder, &r);
    bodies.erase(r.object);
  }

  void BuildFixtures(ColliderRec& c) {
    b2Body* body = c.body->body;
    for (b2Fixture* f : c.fixtures) body->DestroyFixture(f);
    c.fixtures.clear();
    const ShapeParams p = ParamsOf(*c.collider, c.kind, c.body->scale);
    c.applied = p;
    b2FixtureDef def;
    def.density = 1;  // the body's mass is set from its RigidBody afterwards
    def.friction = p.friction;
    def.restitution = p.restitution;
    def.isSensor = p.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    const Vec3 s = p.scale;
    const b2Vec2 center(p.center.x * s.x, p.center.z * s.z);
    auto addBox = [&](float hx, float hy) {
      b2PolygonShape box;
      box.SetAsBox(std::max(hx, kMinHalfExtent), std::max(hy, kMinHalfExtent), center, 0);
      def.shape = &box;
      c.fixtures.push_back(body->CreateFixture(&def));
    };
    auto addCircle = [&](b2Vec2 at, float r) {
      b2CircleShape circle;
      circle.m_p = at;
      circle.m_radius = std::max(r, kMinHalfExtent);
      def.shape = &circle;
      c.fixtures.push_back(body->CreateFixture(&def));
    };
    switch (p.kind) {
      case 1:
        addBox(std::abs(p.size.x * s.x) * 0.5f, std::abs(p.size.z * s.z) * 0.5f);
        break;
      case 2:
        addCircle(center, std::abs(p.radius) * std::max({s.x, s.y, s.z}));
        break;
      case 3: {
        if (p.direction == 1) {  // upright: a circle in the ground plane
          addCircle(center, std::abs(p.radius) * std::max(s.x, s.z));
          break;
        }
        // Lying along x or z: a stadium, a box between two end circles.
        bool alongX = p.direction == 0;
        float len = std::abs(p.height) * (alongX ? s.x : s.z);
        float r = std::abs(p.radius) * (alongX ? std::max(s.y, s.z) : std::max(s.x, s.y));
        float half = std::max(len * 0.5f - r, 0.0f);
        b2Vec2 axis = alongX ? b2Vec2(1, 0) : b2Vec2(0, 1);
        if (half > kMinHalfExtent) addBox(alongX ? half : r, alongX ? r : half);
        addCircle(center + half * axis, r);
        if (half > kMinHalfExtent) addCircle(center - half * axis, r);
        break;
      }
      default:
        break;  // a Collider of no known shape has no footprint
    }
    c.body->massDirty = true;
    c.body->lyingFiltered = false;
  }

  void ApplyMass(BodyRec& r) {
    r.massDirty = false;
    if (r.body->GetType() != b2_dynamicBody || !r.rb) return;
    float m = r.rb->mass > 0 ? r.rb->mass : RigidBody::kMinMass;
    r.appliedMass = r.rb->mass;
    r.body->ResetMassData();  // from the fixtures at density 1: area, centroid, inertia
    float area = r.body->GetMass();
    b2MassData md;
    if (r.body->GetFixtureList() && area > 0) {
      md.center = r.body->GetLocalCenter();
      md.I = r.body->GetInertia() * (m / area);
    } else {
      md.center.SetZero();
      md.I = m;  // no footprint: a 1 m radius of gyration
    }
    md.mass = m;
    r.body->SetMassData(&md);
  }

  // Game code's changes (pose, rigid body fields, collider shapes) into Box2D.
  void SyncIn(BodyRec& r, bool checkShapes) {
    GameObject& o = *r.object;
    b2Body* b = r.body;
    const uint64_t version = o.poseVersion();
    if (version != r.poseVersion) {
      r.poseVersion = version;
      Vec3 p = o.position();
      float angle = ToBox2DAngle(YawOf(o.rotation()));
      if (!std::isfinite(p.x) || !std::isfinite(p.z) || !std::isfinite(angle)) {
        // One bad pose must not poison the world: the body stays where it was.
        log->Error("Physics: '" + o.Path() + "' was moved to a pose that is not a number; its body stays put");
      } else if (p.x != r.writtenPos.x || p.z != r.writtenPos.y || angle != r.writtenAngle) {
        b->SetTransform(b2Vec2(p.x, p.z), angle);
        r.writtenPos = b->GetPosition();
        r.writtenAngle = b->GetAngle();
      }
      Vec3 s = LossyScale(o);
      if (s != r.scale) {
        r.scale = s;
        for (ColliderRec* c : r.colliders) BuildFixtures(*c);
      }
    }
    if (checkShapes)
      for (ColliderRec* c : r.colliders)
        if (!(ParamsOf(*c->collider, c->kind, r.scale) == c->applied)) BuildFixtures(*c);

    const b2BodyType want = DesiredType(r);
    if (b->GetType() != want) {
      b->SetType(want);
      r.massDirty = true;
      if (want == b2_kinematicBody && r.rb) {
        // Held where it is: whatever it was doing stops.
        r.rb->velocity = Vec3(0);
        r.rb->angularVelocity = 0;
      }
    }
    if (!r.rb) return;
    RigidBody& rb = *r.rb;
    if (want == b2_kinematicBody) {
      rb.velocity = Vec3(0);
      rb.angularVelocity = 0;
    }
    if (want == b2_dynamicBody && (r.massDirty || rb.mass != r.appliedMass)) ApplyMass(r);
    SyncVelocity(r);
    float lin = rb.controllerDamping ? 0 : rb.linearDamping;
    float ang = rb.controllerDamping ? 0 : rb.angularDamping;
    if (rb.tipState_ == RigidBody::TipState::Lying) lin = std::max(lin, kLyingDamping);
    b->SetLinearDamping(lin);
    b->SetAngularDamping(ang);
  }

  void SyncVelocity(BodyRec& r) {
    RigidBody& rb = *r.rb;
    if (!std::isfinite(rb.velocity.x) || !std::isfinite(rb.velocity.z) || !std::isfinite(rb.angularVelocity)) {
      log->Error("Physics: the velocity of '" + r.object->Path() + "' is not a number; it is set to rest");
      rb.velocity = Vec3(0);
      rb.angularVelocity = 0;
    }
    if (rb.velocity != r.appliedVelocity) {
      r.body->SetLinearVelocity(b2Vec2(rb.velocity.x, rb.velocity.z));
      r.appliedVelocity = rb.velocity;
    }
    if (rb.angularVelocity != r.appliedAngular) {
      r.body->SetAngularVelocity(-rb.angularVelocity / kRadToDeg);
      r.appliedAngular = rb.angularVelocity;
    }
  }

  // Falling over of a knocked body with no mass of its own.
  void UpdateTip(BodyRec& r, float dt) {
    RigidBody& rb = *r.rb;
    if (rb.tipState_ == RigidBody::TipState::Standing) {
      if (rb.mass > 0) return;
      b2Vec2 v = r.body->GetLinearVelocity();
      float speed = v.Length();
      if (speed < kTipStartSpeed) return;
      rb.tipState_ = RigidBody::TipState::Tipping;
      rb.tipDir_ = Vec3(v.x / speed, 0, v.y / speed);
      rb.tipTime_ = 0;
      r.tipBase = r.object->rotation();
      r.body->SetFixedRotation(true);  // resets the mass data: applied again at the next sync
      r.massDirty = true;
    }
    if (rb.tipState_ == RigidBody::TipState::Tipping) {
      rb.tipTime_ += dt;
      float t = rb.tipDuration > 0 ? std::min(1.0f, rb.tipTime_ / rb.tipDuration) : 1.0f;
      rb.tipAngle_ = 90 * t * t;  // a fall speeds up
      if (t >= 1) rb.tipState_ = RigidBody::TipState::Lying;
    }
    if (rb.tipState_ == RigidBody::TipState::Lying && !r.lyingFiltered) {
      // Lying on the ground it no longer blocks anything.
      r.lyingFiltered = true;
      for (ColliderRec* c : r.colliders)
        for (b2Fixture* f : c->fixtures) {
          b2Filter filter = f->GetFilterData();
          filter.maskBits = 0;
          f->SetFilterData(filter);
        }
      r.body->SetLinearDamping(std::max(r.body->GetLinearDamping(), kLyingDamping));
    }
  }

  // Box2D's results back into the objects and rigid body fields.
  void WriteBack(BodyRec& r) {
    if (!r.rb || r.body->GetType() != b2_dynamicBody) return;
    RigidBody& rb = *r.rb;
    b2Body* b = r.body;
    const b2Vec2 pos = b->GetPosition();
    const float angle = b->GetAngle();
    const bool tipping = rb.tipState_ != RigidBody::TipState::Standing;
    if (pos.x != r.writtenPos.x || pos.y != r.writtenPos.y || angle != r.writtenAngle || tipping) {
      GameObject& o = *r.object;
      Vec3 cur = o.position();
      o.SetPosition(Vec3(pos.x, cur.y, pos.y));
      if (tipping) {
        Vec3 axis = glm::normalize(glm::cross(kUp, rb.tipDir_));
        o.SetRotation(glm::angleAxis(glm::radians(rb.tipAngle_), axis) * r.tipBase);
      } else if (angle != r.writtenAngle) {
        Quat q = o.rotation();
        float delta = FromBox2DAngle(angle) - YawOf(q);
        o.SetRotation(YawQuat(delta) * q);  // keeps any pitch or roll the object has
      }
      r.writtenPos = pos;
      r.writtenAngle = angle;
      r.poseVersion = o.poseVersion();
    }
    b2Vec2 v = b->GetLinearVelocity();
    rb.velocity = Vec3(v.x, 0, v.y);
    rb.angularVelocity = -b->GetAngularVelocity() * kRadToDeg;
    r.appliedVelocity = rb.velocity;
    r.appliedAngular = rb.angularVelocity;
  }

  bool Overlap(const ColliderRec& a, const ColliderRec& b) const {
    const b2Transform& xa = a.body->body->GetTransform();
    const b2Transform& xb = b.body->body->GetTransform();
    for (b2Fixture* fa : a.fixtures)
      for (b2Fixture* fb : b.fixtures)
        if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xa, xb)) return true;
    return false;
  }

  ColliderRec* Rec(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }

  // Pairs touching now; returns those that began since the last step, in a stable order.
  std::vector<PairKey> UpdateTouching() {
    std::vector<PairKey> now;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching()) continue;
      auto* ra = reinterpret_cast<ColliderRec*>(c->GetFixtureA()->GetUserData().pointer);
      auto* rb = reinterpret_cast<ColliderRec*>(c->GetFixtureB()->GetUserData().pointer);
      if (!ra || !rb || ra == rb) continue;
      now.push_back(MakeKey(ra->id, rb->id));
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<PairKey> begun;
    std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(), std::back_inserter(begun));
    // A pair Box2D no longer reports stays touching while the shapes still overlap: Box2D drops
    // contacts when a body turns kinematic (and has none between two non-dynamic bodies), and
    // makes them anew a step after it turns dynamic again. Neither is a new contact.
    std::vector<PairKey> gone;
    std::set_difference(touching.begin(), touching.end(), now.begin(), now.end(), std::back_inserter(gone));
    for (const PairKey& k : gone) {
      ColliderRec* a = Rec(k.a);
      ColliderRec* b = Rec(k.b);
      if (a && b && Overlap(*a, *b)) now.push_back(k);
    }
    std::sort(now.begin(), now.end());
    touching = std::move(now);
    return begun;
  }

  void DropPairs(uint64_t id) {
    std::erase_if(touching, [id](const PairKey& k) { return k.a == id || k.b == id; });
  }
};

// --- components ------------------------------------------------------------------------------------

void RigidBody::OnEnable() { engine().Service<PhysicsWorld>().Add(*this); }
void RigidBody::OnDisable() {
  if (auto* w = engine().FindService<PhysicsWorld>()) w->Remove(*this);
}
void Collider::OnEnable() { engine().Service<PhysicsWorld>().Add(*this); }
void Collider::OnDisable() {
  if (auto* w = engine().FindService<PhysicsWorld>()) w->Remove(*this);
}

// --- world -----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine.log())), engine_(engine) {
  engine_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() { engine_.RemoveSystem(this); }

size_t PhysicsWorld::bodyCount() const { return impl_->bodyOrder.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::Add(Collider& c) {
  Impl& m = *impl_;
  if (m.colliders.count(&c)) return;
  BodyRec& body = m.EnsureBody(c.gameObject());
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->kind = KindOf(c);
  rec->id = m.nextId++;
  rec->body = &body;
  ColliderRec* raw = rec.get();
  m.byId[raw->id] = raw;
  m.colliders.emplace(&c, std::move(rec));
  body.colliders.push_back(raw);
  m.BuildFixtures(*raw);
  m.SyncIn(body, false);
}

void PhysicsWorld::Remove(Collider& c) {
  Impl& m = *impl_;
  auto it = m.colliders.find(&c);
  if (it == m.colliders.end()) return;
  ColliderRec* rec = it->second.get();
  BodyRec& body = *rec->body;
  m.DropPairs(rec->id);
  for (b2Fixture* f : rec->fixtures) body.body->DestroyFixture(f);
  std::erase(body.colliders, rec);
  body.massDirty = true;
  m.byId.erase(rec->id);
  m.colliders.erase(it);
  m.MaybeDropBody(body);
}

void PhysicsWorld::Add(RigidBody& rb) {
  Impl& m = *impl_;
  BodyRec& body = m.EnsureBody(rb.gameObject());
  if (body.rb == &rb) return;
  body.rb = &rb;
  body.massDirty = true;
  body.appliedVelocity = Vec3(0);
  body.appliedAngular = 0;
  m.SyncIn(body, false);
}

void PhysicsWorld::Remove(RigidBody& rb) {
  Impl& m = *impl_;
  auto it = m.bodies.find(&rb.gameObject());
  if (it == m.bodies.end() || it->second->rb != &rb) return;
  BodyRec& body = *it->second;
  body.rb = nullptr;
  body.body->SetType(b2_staticBody);
  m.MaybeDropBody(body);
}

void PhysicsWorld::AddStepper(FixedStepper* s) {
  if (std::find(impl_->steppers.begin(), impl_->steppers.end(), s) == impl_->steppers.end())
    impl_->steppers.push_back(s);
}

void PhysicsWorld::RemoveStepper(FixedStepper* s) {
  // Nulled, not erased: a stepper may leave while the steppers are being run.
  for (auto& p : impl_->steppers)
    if (p == s) p = nullptr;
}

void PhysicsWorld::OnSceneUnload(Scene& scene) {
  // A new scene starts on a fresh step grid, whatever the previous one left in the accumulator.
  if (&scene == engine_.activeScene()) accumulator_ = 0;
}

void PhysicsWorld::Step(Engine&, double dt) {
  if (dt <= 0) return;
  accumulator_ += dt;
  int n = 0;
  // The small tolerance keeps a frame of exactly one step from being carried over by rounding.
  while (accumulator_ >= kStep - 1e-9 && n < maxStepsPerFrame) {
    accumulator_ -= kStep;
    StepOnce();
    ++n;
  }
  if (accumulator_ > kStep) accumulator_ = 0;
}

void PhysicsWorld::StepOnce() {
  Impl& m = *impl_;
  ++steps_;
  const float dt = static_cast<float>(kStep);
  // Index loops: sync and handlers may add or remove bodies.
  for (size_t i = 0; i < m.bodyOrder.size(); ++i) m.SyncIn(*m.bodyOrder[i], true);

  for (size_t i = 0; i < m.steppers.size(); ++i)
    if (FixedStepper* s = m.steppers[i]) s->OnFixedStep(dt);
  std::erase(m.steppers, nullptr);
  // Velocities the steppers set.
  for (BodyRec* r : m.bodyOrder)
    if (r->rb && r->body->GetType() == b2_dynamicBody) {
      m.SyncVelocity(*r);
      r->preStepVelocity = r->rb->velocity;
      r->preStepAngular = r->rb->angularVelocity;
    }

  m.world.Step(dt, kVelocityIterations, kPositionIterations);

  for (BodyRec* r : m.bodyOrder)
    if (r->rb && r->body->GetType() == b2_dynamicBody) m.UpdateTip(*r, dt);
  for (BodyRec* r : m.bodyOrder) m.WriteBack(*r);

  // Contacts are read after the step and delivered now that Box2D is done: handlers may hide
  // objects, which removes bodies from the world.
  std::vector<PairKey> begun = m.UpdateTouching();
  for (const PairKey& k : begun) {
    ColliderRec* a = m.Rec(k.a);
    ColliderRec* b = m.Rec(k.b);
    if (!a || !b) continue;  // removed by an earlier handler of this step
    Collider* ca = a->collider;
    Collider* cb = b->collider;
    if (!ca->isActiveAndEnabled() || !cb->isActiveAndEnabled()) continue;
    if (ca->isTrigger || cb->isTrigger) {
      engine_.DeliverTrigger(ca->gameObject(), cb->gameObject());
      continue;
    }
    Weak<RigidBody> ra(a->body->rb), rb(b->body->rb);
    const bool aHeld = ra && ra->isKinematic, bHeld = rb && rb->isKinematic;
    engine_.DeliverCollision(ca->gameObject(), cb->gameObject());
    // A held body that the hit frees (a road light) was a wall for this one step only: the body
    // that hit it keeps the momentum it came with, so the next step knocks the freed body away.
    auto restore = [&](const Weak<RigidBody>& freed, bool wasHeld, const Weak<RigidBody>& hitter, BodyRec* rec) {
      if (!wasHeld || !freed || freed->isKinematic || !hitter || hitter->isKinematic) return;
      hitter->velocity = rec->preStepVelocity;
      hitter->angularVelocity = rec->preStepAngular;
    };
    ColliderRec* a2 = m.Rec(k.a);
    ColliderRec* b2 = m.Rec(k.b);
    if (a2 && b2) {
      restore(ra, aHeld, rb, b2->body);
      restore(rb, bHeld, ra, a2->body);
    }
  }
}

bool PhysicsWorld::Touching(const GameObject& a, const GameObject& b) const {
  for (const PairKey& k : impl_->touching) {
    ColliderRec* x = impl_->Rec(k.a);
    ColliderRec* y = impl_->Rec(k.b);
    if (!x || !y) continue;
    const GameObject* ox = x->body->object;
    const GameObject* oy = y->body->object;
    if ((ox == &a && oy == &b) || (ox == &b && oy == &a)) return true;
  }
  return false;
}

namespace {

bool Simulate(Engine& engine, GameObject& mover, GameObject& target, bool trigger, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (&mover == &target) return fail("'" + target.name() + "' cannot touch itself");
  if (!mover.activeInHierarchy()) return fail("'" + mover.name() + "' is not active in hierarchy");
  if (!target.activeInHierarchy()) return fail("'" + target.name() + "' is not active in hierarchy");
  auto colliders = target.GetComponents<Collider>();
  const char* kind = trigger ? "trigger" : "solid";
  bool any = false;
  for (Collider* c : colliders) {
    if (c->isTrigger != trigger) continue;
    any = true;
    if (c->isActiveAndEnabled()) {
      if (trigger)
        engine.DeliverTrigger(mover, target);
      else
        engine.DeliverCollision(mover, target);
      return true;
    }
  }
  if (any) return fail("the " + std::string(kind) + " collider of '" + target.name() + "' is disabled");
  return fail("'" + target.name() + "' has no " + kind + " collider");
}

}  // namespace

bool PhysicsWorld::SimulateTrigger(GameObject& mover, GameObject& target, std::string* error) {
  return Simulate(engine_, mover, target, true, error);
}

bool PhysicsWorld::SimulateCollision(GameObject& mover, GameObject& target, std::string* error) {
  return Simulate(engine_, mover, target, false, error);
}

}  // namespace bg
