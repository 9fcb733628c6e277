#pragma once
// A scene: the objects it owns, its roots in order, and its components in creation order. The engine
// builds scenes from their steps, starts them and tears them down.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace bg {

// What the front end does with a scene beyond drawing its objects and widgets; the scene's builder
// sets it, so the front end never goes by the scene's name.
enum class SceneRole {
  Plain,
  Boot,  // shows the game's title until a full-screen panel covers it
  Menu,  // the main menu: the window times its first frame (start-up time)
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return *engine_; }
  bool running() const { return running_; }
  SceneRole role() const { return role_; }
  void SetRole(SceneRole role) { role_ = role; }

  // A new object at the scene root, or under `parent` (local pose zero).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  // First object with this name, depth-first over the roots in order.
  GameObject* Find(std::string_view name) const;
  // "A/B/C" from a root.
  GameObject* FindPath(std::string_view path) const;
  size_t objectCount() const { return objects_.size() - holes_; }

 private:
  friend class Engine;
  friend class GameObject;
  // Moves an object and its subtree (already detached) into another scene.
  void MoveSubtree(GameObject* obj, Scene& to);
  void Add(Component* c);
  void SyncTicking(Component* c);  // after live_/started_/destroyed_ changed
  void Compact();
  void CompactObjects();
  Engine* engine_;
  std::string name_;
  int buildIndex_;
  bool running_ = false;
  SceneRole role_ = SceneRole::Plain;
  // Owns the objects, in creation order; an object that is freed or moves to another scene leaves a
  // null entry until the frame's end.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t holes_ = 0;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order; nulls are compacted at frame end
  std::vector<Component*> ticking_;     // parallel to components_: the entry if live and started
  bool componentsDirty_ = false;
};

// Progress of a background scene load: 0..0.9 while building, 1 and done once the scene replaced the
// previous one.
struct LoadHandle {
  float progress = 0;
  bool isDone = false;
};

// A scene is built by a list of steps; a background load runs one step per frame.
using SceneStep = std::function<void(Scene&)>;

}  // namespace bg
