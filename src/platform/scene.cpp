/*
 * Keeps a scene's objects and components in flat lists where each entry knows its own position, so
 * it can be reached without a search. A move to another scene leaves nulls behind, which keeps the
 * other positions valid until compaction erases them and renumbers. The ticking list matches the
 * component list index by index.
 */
#include "platform/scene.h"

#include <algorithm>

namespace bg {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  // An object is owned by its parent's scene, so a parent from elsewhere passes the call on.
  if (parent && &parent->scene() != this) return parent->scene().CreateObject(std::move(name), parent);
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->slot_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(obj));
  raw->parent_ = parent;
  GameObject::Link(parent ? parent->children_ : roots_, raw);
  if (running_) raw->RefreshActive();
  return raw;
}

namespace {
GameObject* FindIn(const std::vector<GameObject*>& list, std::string_view name) {
  for (auto* o : list) {
    if (o->name() == name) return o;
    if (auto* d = o->FindDescendant(name)) return d;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindIn(roots_, name); }

GameObject* Scene::FindPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    // For "A/B/C", first is "A" and the rest "B/C"; if this root lacks that path, a later root of
    // the same name is tried.
    if (auto* found = r->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::Add(Component* c) {
  c->index_ = static_cast<uint32_t>(components_.size());
  components_.push_back(c);
  ticking_.push_back(c->live_ && c->started_ ? c : nullptr);
}

void Scene::SyncTicking(Component* c) {
  // The index counts only while its entry still points back at this component.
  if (c->index_ < components_.size() && components_[c->index_] == c)
    ticking_[c->index_] = (c->live_ && c->started_ && !c->destroyed_) ? c : nullptr;
}

void Scene::Compact() {
  std::erase(components_, nullptr);
  // A null here can also mean a listed component that is idle, so this list is resized and
  // refilled, not erased by null.
  ticking_.resize(components_.size());
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    c->index_ = static_cast<uint32_t>(i);
    ticking_[i] = (c->live_ && c->started_ && !c->destroyed_) ? c : nullptr;
  }
  componentsDirty_ = false;
}

void Scene::CompactObjects() {
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<uint32_t>(i);
  holes_ = 0;
}

void Scene::MoveSubtree(GameObject* obj, Scene& to) {
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Looked up by the old slot, which the next line overwrites.
    std::unique_ptr<GameObject>& owned = objects_[o->slot_];
    o->slot_ = static_cast<uint32_t>(to.objects_.size());
    to.objects_.push_back(std::move(owned));
    ++holes_;
    o->scene_ = &to;
    for (auto& c : o->components_) {
      Component* raw = c.get();
      // The old entries are cleared first, because Add replaces index_ with the position in the
      // target scene.
      if (raw->index_ < components_.size() && components_[raw->index_] == raw) {
        components_[raw->index_] = nullptr;
        ticking_[raw->index_] = nullptr;
        componentsDirty_ = true;
      }
      if (!raw->destroyed_) to.Add(raw);
    }
    for (auto* ch : o->children_) stack.push_back(ch);
  }
}

}  // namespace bg
