#pragma once
// Game objects, their transforms and components.
//
// Objects are owned by their scene and destroyed with it (or by Engine::Destroy, deferred to the end
// of the frame). Components are owned by their object. Anything that must refer to an object or
// component it does not own, across a point where that one may be destroyed, holds a Weak<T>.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/sequence.h"

namespace bg {

class Engine;
class Scene;

// A class's name as written in the source, without the namespaces or classes around it; template
// arguments keep theirs ("FinishLine", "Holder<Named>"). Worked out once per type and kept for the
// whole run, so a caller may hold the view as long as it likes.
std::string_view ShortTypeName(const std::type_info& type);
template <class T>
std::string_view TypeNameOf() {
  static const std::string_view name = ShortTypeName(typeid(T));
  return name;
}
class GameObject;
class Component;

// Component classes are numbered as they are first added, so what a cast of a component answers
// can be kept per class (ComponentAs).
int NewComponentClassNumber();
template <class T>
int ComponentClassNumber() {
  static const int number = NewComponentClassNumber();
  return number;
}

// Ends when its owner is destroyed; Weak<T> watches it.
class Lifetime {
 public:
  std::weak_ptr<const char> Watch() const { return token_; }
  void End() { token_.reset(); }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

// A reference that reads as null once the object or component it names is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a pointer
    if (p) alive_ = p->lifetime().Watch();
  }
  T* get() const { return alive_.expired() ? nullptr : p_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }

 private:
  T* p_ = nullptr;
  std::weak_ptr<const char> alive_;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;

  // A disabled component gets no frame steps, triggers or collisions; its sequences keep running.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy of a running scene.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // Starts a sequence owned by this component; it runs at once to its first wait. A sequence can only
  // start while the object is active in the hierarchy (otherwise an error is logged).
  SequenceHandle StartSequence(Sequence s);
  SequenceHandle StartSequence(std::string name, Sequence s);
  void StopSequence(std::string_view name);  // every running sequence started under this name
  void StopSequence(SequenceHandle h);
  void StopAllSequences();
  bool IsRunning(SequenceHandle h) const;
  bool IsRunning(std::string_view name) const;

  const Lifetime& lifetime() const { return lifetime_; }
  // The class name without namespaces ("FinishLine"), for the console and logs: the added type's,
  // given once by AddComponent, so no component writes its own.
  std::string_view TypeName() const { return typeName_; }
  // The class it was added as (AddComponent); -1 for one made otherwise.
  int classNumber() const { return classNumber_; }

 protected:
  // Handlers the engine calls.
  virtual void OnCreate() {}   // once, when the object is first active in a running scene
  virtual void OnEnable() {}   // each time it becomes enabled and active
  virtual void OnStart() {}    // once, before its first frame step, the first time it is enabled
  virtual void OnUpdate() {}   // every frame while enabled and active
  virtual void OnDisable() {}  // each time it stops being enabled and active
  virtual void OnDestroy() {}  // once, before it is freed (if it was ever created)
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scene;

  GameObject* object_ = nullptr;
  std::string_view typeName_ = "Component";
  int classNumber_ = -1;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  uint32_t index_ = 0;  // position in its scene's component list
  bool startedSequences_ = false;  // spares the scheduler a look when it goes inactive
  Lifetime lifetime_;
};

// dynamic_cast<T*>(c), worked out once per class of component: each frame the renderer and the UI
// ask every object of the scene for components it mostly lacks, and the library's cast walks the
// class graph every time. AddComponent<C> makes exactly a C, so every component of one class
// answers alike.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
    if (const int k = c->classNumber(); k >= 0) {
      thread_local std::vector<signed char> known;  // per class: 0 not asked yet, 1 a T, -1 not one
      if (static_cast<size_t>(k) >= known.size()) known.resize(static_cast<size_t>(k) + 1, 0);
      signed char& is = known[static_cast<size_t>(k)];
      if (is == 0) is = dynamic_cast<T*>(c) ? 1 : -1;
      return is > 0 ? static_cast<T*>(c) : nullptr;
    }
  }
  return dynamic_cast<T*>(c);
}

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  // Show/hide.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // It or an ancestor is marked for destruction at the end of the frame: its components that have
  // not started yet never will.
  bool DestroyPending() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (o->pendingDestroy_) return true;
    return false;
  }
  void SetActive(bool on);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  GameObject* root();
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Its position among its parent's children (or its scene's roots): GetChild(siblingIndex()) is it.
  size_t siblingIndex() const { return siblingIndex_; }
  // Re-parents (nullptr = scene root); keepWorldPose keeps the world position and rotation.
  void SetParent(GameObject* p, bool keepWorldPose = true);
  // A descendant by path of child names, "A/B/C" (first match at each level).
  GameObject* FindChild(std::string_view path) const;
  // Depth-first search of the subtree below (not including) this object.
  GameObject* FindDescendant(std::string_view name) const;
  bool IsChildOf(const GameObject* ancestor) const;
  std::string Path() const;  // "Root/Child/This"

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->Component::typeName_ = TypeNameOf<T>();
    raw->Component::classNumber_ = ComponentClassNumber<T>();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (includeInactive || ch->activeInHierarchy())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Disables and destroys the component; it is freed at the end of the frame.
  void RemoveComponent(Component* c);

  // Transform. World values are derived from the parent chain.
  Vec3 localPosition() const { return localPos_; }
  Quat localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return ToEuler(localRot_); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(FromEuler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetPose(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(FromEuler(e)); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(Vec3 delta);                   // in world space
  void Rotate(Vec3 eulerDegrees);               // about the object's own axes
  void LookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  glm::mat4 localToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Changes whenever this object's or an ancestor's transform is set; lets the physics notice moves
  // made by game code.
  uint64_t poseVersion() const;

  const Lifetime& lifetime() const { return lifetime_; }

 private:
  friend class Engine;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive();  // recompute activeInHierarchy for this subtree and fire handlers
  void TouchPose();
  // Append to and remove from a parent's children or a scene's roots, keeping siblingIndex_ true, so
  // a removal finds its entry without a search.
  static void Link(std::vector<GameObject*>& siblings, GameObject* o);
  static void Unlink(std::vector<GameObject*>& siblings, GameObject* o);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // only true once the scene runs
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  uint32_t siblingIndex_ = 0;
  uint32_t slot_ = 0;  // its entry in its scene's object list
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPos_{0, 0, 0};
  Quat localRot_ = Identity();
  Vec3 localScale_{1, 1, 1};
  uint64_t poseVersion_ = 0;
  Lifetime lifetime_;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

// Shows or hides the object, when there is one (a field left unset, an object already destroyed).
inline void SetShown(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
inline void SetShown(const Weak<GameObject>& o, bool on) { SetShown(o.get(), on); }

}  // namespace bg
