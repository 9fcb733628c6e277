#pragma once
// The engine: scenes of objects and components stepped frame by frame on one thread. Including it
// brings the whole engine (scenes, objects, services, time, store, log, device and render settings).
//
// Frame order (Tick): time advances; pending starts; systems step (physics, with its trigger and
// collision events); every enabled component's frame step in creation order; sequences whose wait is
// over resume; deferred destruction and scene loads apply.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_listener.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/render_settings.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"

namespace bg {

class Scheduler;

class Engine {
 public:
  explicit Engine(SaveStore& store, uint32_t seed = 12345);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame. realDelta is the real time since the last frame; game time advances by it times the
  // time scale.
  void Tick(double realDelta);

  // Services.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  SaveStore& store() { return *store_; }
  Device& device() { return device_; }
  ListenerState& listener() { return listener_; }
  RenderSettings& renderSettings() { return render_; }
  Scheduler& scheduler() { return *scheduler_; }

  // Integer in [minInclusive, maxExclusive) (min when the range is empty).
  int RandomRange(int minInclusive, int maxExclusive);
  float RandomRange(float minInclusive, float maxInclusive);
  void Seed(uint32_t seed) { rng_.seed(seed); }

  // Opening an address in the system browser or store: recorded, then handed to the opener if set.
  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  std::function<void(const std::string&)> urlOpener;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Engine-wide services of platform packages (ad network, analytics client, vehicle input...),
  // created on first use and destroyed with the engine.
  template <class T>
  T& Service() { return services_.Get<T>(); }
  template <class T>
  T* FindService() { return services_.Find<T>(); }

  // Systems stepped each frame before the components; not owned.
  void AddSystem(System* s) { systems_.push_back(s); }
  void RemoveSystem(System* s);

  // Scenes.
  int RegisterScene(std::string name, std::vector<SceneStep> steps);
  int sceneCount() const { return static_cast<int>(build_.size()); }
  int SceneIndex(std::string_view name) const;  // -1 if unknown
  const std::string& SceneName(int index) const;
  // Immediate loads take effect at the end of the current frame. Unknown scenes log an error and
  // return false; the current scene stays. The last request of a frame wins.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Builds the scene over several frames (one build step per frame, progress up to 0.9), waits one
  // frame at 0.9, then replaces the current one (progress 1, done). Null if unknown, or if asked by a
  // build step (it would replace the load that runs the step); both are logged.
  std::shared_ptr<LoadHandle> LoadSceneAsync(std::string_view name);
  // Builds and starts the scene at once, replacing the current one (app start, console, tests). Asked
  // during a frame, a scene build or a scene start, it is logged and deferred to the frame's end, as
  // LoadScene: the scene that is running is never torn down under its own feet.
  void LoadSceneNow(int buildIndex);
  Scene* activeScene() const { return active_.get(); }
  Scene& persistentScene() const { return *persistent_; }
  // Marks the object's root to survive every later scene load.
  void DontDestroyOnLoad(GameObject* obj);
  // Destroys the object and its subtree at the end of the frame.
  void Destroy(GameObject* obj);
  // Creates an object in the active scene.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

  // Lookup over the active scene, then the surviving objects: first match in hierarchy order.
  GameObject* Find(std::string_view name) const;
  GameObject* FindPath(std::string_view path) const;
  // First object with the tag that is active in hierarchy, else the first inactive one.
  GameObject* FindWithTag(std::string_view tag) const;
  // Calls fn for every object, depth first, active scene then surviving objects.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  template <class T>
  T* FindComponent() const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
    });
    return found;
  }

  // Physics event delivery: calls the handler on the enabled components of both objects.
  void DeliverTrigger(GameObject& a, GameObject& b);
  void DeliverCollision(GameObject& a, GameObject& b);

  uint64_t frameCount() const { return time_.frameCount; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;

  struct BuildEntry {
    std::string name;
    std::vector<SceneStep> steps;
  };
  struct AsyncLoad {
    int index;
    size_t step = 0;
    std::unique_ptr<Scene> scene;
    std::shared_ptr<LoadHandle> handle;
  };

  void RegisterComponent(Component* c);
  void SetLive(Component* c, bool live);
  void QueueStart(Component* c);
  void RunPendingStarts();
  void DestroyComponent(Component* c);  // OnDisable/OnDestroy now, freed later
  void DestroyObjectNow(GameObject* o);
  void ApplyDeferred();
  void ActivateScene(std::unique_ptr<Scene> next);
  void TearDown(Scene& scene);
  std::unique_ptr<Scene> BuildScene(int index);

  SaveStore* store_;
  Time time_;
  Log log_;
  Device device_;
  ListenerState listener_;
  RenderSettings render_;
  std::mt19937 rng_;
  std::unique_ptr<Scheduler> scheduler_;
  std::vector<std::string> opened_;
  bool quitRequested_ = false;

  std::vector<BuildEntry> build_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pendingLoad_ = -1;
  std::unique_ptr<AsyncLoad> async_;
  std::vector<Component*> pendingStarts_;
  std::vector<Weak<GameObject>> pendingDestroy_;  // one freed meanwhile (with an ancestor, a scene) reads null
  std::vector<System*> systems_;
  Services services_{*this};
  bool inTick_ = false;     // in Tick, or being destroyed: no scene is replaced but at the frame's end
  bool building_ = false;   // running a scene's build step
  bool activating_ = false;  // creating and starting a scene's components
};

}  // namespace bg
