/*
 * Runs the activity, hierarchy and transforms of game objects and the life of their components.
 * RefreshActive carries a change of activity down a subtree, calling OnCreate once per component
 * before Engine::SetLive; Attach does the same for a component added to an active object. Sequence
 * calls go to the engine's scheduler with the component as owner. Transforms are stored relative
 * to the parent, world values are computed on demand, and changes are stamped from one shared
 * counter.
 */
#include "platform/object.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>

#include <cxxabi.h>

#include "platform/engine.h"
#include "platform/scheduler.h"

namespace bg {

int NewComponentClassNumber() {
  static std::atomic<int> next{0};
  return next++;
}

namespace {
// Shared by all objects, so a later stamp is larger than an earlier one whichever object took it.
uint64_t g_poseCounter = 0;
}

// --- Component ---------------------------------------------------------------------------------------

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool on) {
  if (destroyed_) return;
  // The setting is kept even while the object is inactive; RefreshActive reads it when the object
  // becomes active.
  enabled_ = on;
  engine().SetLive(this, on && object_->activeInHierarchy());
}

SequenceHandle Component::StartSequence(Sequence s) { return StartSequence(std::string(), std::move(s)); }

SequenceHandle Component::StartSequence(std::string name, Sequence s) {
  if (destroyed_ || !object_->activeInHierarchy()) {
    engine().log().Error("Sequence '" + name + "' of " + std::string(TypeName()) + " on '" +
                         object_->name() + "' could not start: the object is not active");
    return {};
  }
  // Set before Start because the sequence runs at once, and a StopAllSequences made from inside it
  // must reach the scheduler.
  startedSequences_ = true;
  return engine().scheduler().Start(this, std::move(name), std::move(s));
}

void Component::StopSequence(std::string_view name) { engine().scheduler().Stop(this, name); }

void Component::StopSequence(SequenceHandle h) { engine().scheduler().Stop(this, h); }

void Component::StopAllSequences() {
  if (startedSequences_) engine().scheduler().StopAll(this);
}

bool Component::IsRunning(SequenceHandle h) const { return engine().scheduler().IsRunning(h); }

bool Component::IsRunning(std::string_view name) const { return engine().scheduler().IsRunning(this, name); }

namespace {

// "bg::Carrier<bg::frontend::Seat>" -> "Carrier<Seat>": every qualifier goes, template arguments stay.
std::string WithoutNamespaces(std::string_view full) {
  static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  std::string out;
  size_t start = 0;  // where the current identifier began in out
  for (size_t i = 0; i < full.size(); ++i) {
    // The marker is skipped whole, since its inner space would count as a separator and leave
    // "(anonymous " in the result.
    if (full.compare(i, kAnonymous.size(), kAnonymous) == 0) {
      i += kAnonymous.size() - 1;
      continue;
    }
    if (full[i] == ' ' && i + 1 < full.size() && full[i + 1] == '>') continue;  // the demangler writes "> >"
    if (full.compare(i, 2, "::") == 0) {
      // Drops the identifier just written, as it proved to be a qualifier. In
      // "bg::Carrier<bg::frontend::Seat>" the first "bg" is cut back to position 0; after
      // "Carrier<" start is 8, so "bg" and "frontend" are each cut back to there and "Seat>"
      // stays.
      out.resize(start);
      ++i;
      continue;
    }
    const char c = full[i];
    out.push_back(c);
    if (c == '<' || c == ',' || c == ' ' || c == '>') start = out.size();
  }
  return out;
}

}  // namespace

std::string_view ShortTypeName(const std::type_info& type) {
  // A map never moves what it holds, so the views handed out stay valid as more types are named;
  // the lock keeps two threads naming their first components from racing.
  static std::mutex lock;
  static std::map<std::type_index, std::string> names;
  const std::lock_guard<std::mutex> hold(lock);
  auto [it, added] = names.try_emplace(std::type_index(type));
  if (added) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A name that cannot be demangled is kept in its raw form. The demangler allocates its result
    // with malloc, hence the free below.
    it->second = WithoutNamespaces((status == 0 && d) ? d : type.name());
    std::free(d);
  }
  return it->second;
}

// --- GameObject ---------------------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  poseVersion_ = ++g_poseCounter;
}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

void GameObject::RefreshActive() {
  // A root takes its activity from its scene and a child from its parent, so nothing is active
  // before the scene runs.
  bool should = activeSelf_ && !pendingDestroy_ && (parent_ ? parent_->activeInHierarchy_ : scene_->running());
  if (should != activeInHierarchy_) {
    activeInHierarchy_ = should;
    Engine& e = engine();
    // Handlers may add components or change activity; index loops see additions and re-check state.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (should) {
        // A handler of an earlier component may have hidden the object again. The nested
        // RefreshActive has then already switched the components off, so going on would wrongly
        // create or enable the rest.
        if (!activeInHierarchy_) break;
        if (!c->created_) {
          // Marked before the call, so a nested refresh from inside OnCreate cannot create the
          // component twice.
          c->created_ = true;
          c->OnCreate();
        }
        if (c->enabled_ && activeInHierarchy_ && !c->destroyed_) e.SetLive(c, true);
      } else {
        e.SetLive(c, false);
        c->StopAllSequences();
      }
    }
  }
  // Iterates over a copy because handlers may add, remove or re-parent children. A child moved
  // elsewhere meanwhile fails the parent check and is left to its new parent. The walk goes down
  // even when this object's own state did not change.
  std::vector<GameObject*> kids = children_;
  for (GameObject* ch : kids)
    if (ch->parent_ == this) ch->RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  engine().RegisterComponent(raw);
  // On an active object OnCreate and the enabling run before AddComponent returns. On an inactive
  // one both wait for RefreshActive. The raw pointer is used throughout because OnCreate may add
  // components and so reallocate components_.
  if (activeInHierarchy_) {
    raw->created_ = true;
    raw->OnCreate();
    if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) engine().SetLive(raw, true);
  }
}

void GameObject::RemoveComponent(Component* c) {
  if (!c || c->object_ != this) return;
  engine().DestroyComponent(c);
}

void GameObject::SetParent(GameObject* p, bool keepWorldPose) {
  if (p == parent_) return;
  // A cycle would make the walks up the parent chain, such as root() and poseVersion(), run
  // forever.
  if (p == this || (p && p->IsChildOf(this))) {
    engine().log().Error("Cannot parent '" + name_ + "' under its own descendant '" + p->name_ + "'");
    return;
  }
  // World values must be read while the old parent is still linked. An object at world x = 5 moved
  // under an unrotated, unscaled parent at x = 2 ends with local x = 3. The local scale is carried
  // over unchanged, so its world size follows the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = localScale_;
  Unlink(parent_ ? parent_->children_ : scene_->roots_, this);
  parent_ = p;
  // The unlinking above needs the old scene_ to find the right root list, so the change of scene
  // comes after it. With no new parent the object becomes a root of the scene it is already in.
  if (p && &p->scene() != scene_) scene_->MoveSubtree(this, p->scene());
  Link(p ? p->children_ : scene_->roots_, this);
  if (keepWorldPose) {
    SetPosition(wp);
    SetRotation(wr);
    localScale_ = ws;
  }
  // Needed even without keepWorldPose: the local values are then unchanged, but the world pose
  // follows a different parent.
  TouchPose();
  RefreshActive();
}

void GameObject::Link(std::vector<GameObject*>& siblings, GameObject* o) {
  o->siblingIndex_ = static_cast<uint32_t>(siblings.size());
  siblings.push_back(o);
}

// Only the later siblings move up.
void GameObject::Unlink(std::vector<GameObject*>& siblings, GameObject* o) {
  assert(o->siblingIndex_ < siblings.size() && siblings[o->siblingIndex_] == o);
  siblings.erase(siblings.begin() + o->siblingIndex_);
  // Removing B from A, B, C moves C from index 2 to 1.
  for (size_t i = o->siblingIndex_; i < siblings.size(); ++i) siblings[i]->siblingIndex_ = static_cast<uint32_t>(i);
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* ch : cur->children_)
      if (ch->name_ == part) {
        next = ch;
        break;
      }
    // There is no backtracking: for "A/B", if the first child named A has no B, a second A is not
    // tried and the result is null. An empty path also gives null, not this object.
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto* ch : children_) {
    if (ch->name_ == name) return ch;
    // A child's whole subtree is searched before its next sibling, so a deep match can win over a
    // later direct child.
    if (auto* d = ch->FindDescendant(name)) return d;
  }
  return nullptr;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

// --- transform -------------------------------------------------------------------------------------

void GameObject::TouchPose() { poseVersion_ = ++g_poseCounter; }

uint64_t GameObject::poseVersion() const {
  uint64_t v = poseVersion_;
  // Stamps only grow, so the largest one in the chain rises whenever this object or an ancestor is
  // touched. With stamps 7 here and 4 on the parent the result is 7; touching the parent next
  // gives it a stamp above 7.
  for (const GameObject* o = parent_; o; o = o->parent_) v = std::max(v, o->poseVersion_);
  return v;
}

void GameObject::SetLocalPosition(Vec3 p) {
  localPos_ = p;
  TouchPose();
}
void GameObject::SetLocalRotation(Quat q) {
  // Normalizing here keeps rounding errors from building up when rotations are multiplied
  // repeatedly.
  localRot_ = glm::normalize(q);
  TouchPose();
}
void GameObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  TouchPose();
}

glm::mat4 GameObject::localToWorld() const {
  // Read from the right: scale, then rotate, then translate, so an object's own scale does not
  // affect its offset from the parent.
  glm::mat4 local = glm::translate(glm::mat4(1), localPos_) * glm::mat4_cast(localRot_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::TransformPoint(Vec3 p) const { return Vec3(localToWorld() * glm::vec4(p, 1)); }
Vec3 GameObject::InverseTransformPoint(Vec3 w) const {
  return Vec3(glm::inverse(localToWorld()) * glm::vec4(w, 1));
}

Vec3 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPos_) : localPos_; }
Quat GameObject::rotation() const { return parent_ ? parent_->rotation() * localRot_ : localRot_; }

void GameObject::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void GameObject::SetRotation(Quat q) {
  // Solves parent rotation * local = q for the local rotation.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void GameObject::Translate(Vec3 d) { SetPosition(position() + d); }
void GameObject::Rotate(Vec3 e) { SetLocalRotation(localRot_ * FromEuler(e)); }
void GameObject::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(dir) > 1e-6f) SetRotation(LookRotation(dir, up));
}
void GameObject::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  if (glm::length(axis) < 1e-9f) return;
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // The offset from the point is turned first, then the object itself by the same q. Turning 90
  // degrees about +y around the origin takes (1, 0, 0) to (0, 0, -1).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

}  // namespace bg
