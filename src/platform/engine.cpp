/*
 * Runs the frame and the life of scenes, objects and components. Tick starts waiting components,
 * steps the systems, updates the persistent scene and then the active one, resumes due sequences,
 * and last of all calls ApplyDeferred. Destroyed objects and requested scene loads wait in queues
 * for that last step, so code running earlier in the frame does not lose its own object or scene
 * under it. Components removed on their own run their closing handlers at once and leave null
 * slots, which the same step sweeps up.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/scheduler.h"

namespace bg {

// --- Engine ------------------------------------------------------------------------------------------

Engine::Engine(SaveStore& store, uint32_t seed)
    : store_(&store), rng_(seed), scheduler_(std::make_unique<Scheduler>(time_)) {
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
  // This scene never passes through ActivateScene, which sets the flag for the others.
  persistent_->running_ = true;
}

Engine::~Engine() {
  inTick_ = true;  // a scene load asked for by a handler below is only queued, never run
  // Both scenes are torn down before either is freed, so a handler in one can still look up
  // objects in the other.
  if (active_) TearDown(*active_);
  TearDown(*persistent_);
  active_.reset();
  persistent_.reset();
  async_.reset();
  // Services go in reverse order of creation, while the scheduler is still there.
  services_.Clear();
  scheduler_.reset();
}

int Engine::RandomRange(int lo, int hi) {
  // The standard distribution is undefined for an empty range. `hi` itself is never drawn: (0, 3)
  // gives 0, 1 or 2.
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(rng_);
}

float Engine::RandomRange(float lo, float hi) {
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void Engine::OpenURL(const std::string& url) {
  // Recorded even when no opener is set.
  opened_.push_back(url);
  if (urlOpener) urlOpener(url);
}

void Engine::RemoveSystem(System* s) { std::erase(systems_, s); }

// --- components --------------------------------------------------------------------------------------

void Engine::RegisterComponent(Component* c) { c->object_->scene_->Add(c); }

void Engine::SetLive(Component* c, bool live) {
  // A destroyed component can still be switched off, but not on again.
  if (c->destroyed_ && live) return;
  if (c->live_ == live) return;
  // Flag and ticking list change before the handler runs, so a handler that asks for the same
  // state again returns above instead of recursing.
  c->live_ = live;
  c->object_->scene_->SyncTicking(c);
  if (live) {
    c->OnEnable();
    // OnEnable runs at each switch-on, the start only once in a component's life.
    if (!c->started_) QueueStart(c);
  } else {
    c->OnDisable();
  }
}

void Engine::QueueStart(Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  pendingStarts_.push_back(c);
}

void Engine::RunPendingStarts() {
  // Goes by index and rereads the size, because OnStart may create or enable components that
  // append here; those start in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    // Cleared even when the start is skipped below, so a component disabled while it waited is
    // queued again when next enabled.
    c->startQueued_ = false;
    if (c->live_ && !c->started_ && !c->destroyed_ && !c->object_->DestroyPending()) {
      // Set before SyncTicking, since the ticking list takes only components that are live and
      // started.
      c->started_ = true;
      c->object_->scene_->SyncTicking(c);
      c->OnStart();
    }
  }
  pendingStarts_.clear();
}

void Engine::DestroyComponent(Component* c) {
  if (c->destroyed_) return;
  c->StopAllSequences();
  if (c->live_) {
    c->live_ = false;
    c->object_->scene_->SyncTicking(c);
    c->OnDisable();
  }
  // Set before OnDestroy, so a handler that destroys the same component again returns at the top.
  c->destroyed_ = true;
  // Repeated because OnDisable may have begun new sequences.
  c->StopAllSequences();
  // Paired with OnCreate: a component whose object was never active gets neither call.
  if (c->created_) c->OnDestroy();
  c->lifetime_.End();
  // Nulled, not erased: RunPendingStarts may be walking this list by index.
  for (auto& p : pendingStarts_)
    if (p == c) p = nullptr;
  Scene* s = c->object_->scene_;
  // The slot is emptied in place, so loops running over the scene keep their indices until
  // Compact.
  if (c->index_ < s->components_.size() && s->components_[c->index_] == c) {
    s->components_[c->index_] = nullptr;
    s->ticking_[c->index_] = nullptr;
    s->componentsDirty_ = true;
  }
}

void Engine::Destroy(GameObject* obj) {
  // A second request before the frame's end does nothing.
  if (!obj || obj->pendingDestroy_) return;
  obj->pendingDestroy_ = true;
  pendingDestroy_.emplace_back(obj);
}

void Engine::DestroyObjectNow(GameObject* o) {
  // Children first, so each object's components see their own object still in place.
  std::vector<GameObject*> kids = o->children_;
  // Walks a copy, because each child unlinks itself from children_ as it goes.
  for (GameObject* ch : kids) DestroyObjectNow(ch);
  for (auto& c : o->components_) DestroyComponent(c.get());
  o->lifetime_.End();
  Scene* s = o->scene_;
  GameObject::Unlink(o->parent_ ? o->parent_->children_ : s->roots_, o);
  // Frees `o`, so nothing may read it from here on; the scene was fetched beforehand for that
  // reason.
  s->objects_[o->slot_].reset();
  ++s->holes_;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  // Without a parent the object joins the active scene, or the persistent one while no scene is
  // active.
  Scene* s = parent ? &parent->scene() : active_ ? active_.get() : persistent_.get();
  return s->CreateObject(std::move(name), parent);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The whole tree moves, even when a child is passed, so parent and children stay in one scene.
  GameObject* root = obj->root();
  if (root->scene_ == persistent_.get()) return;
  GameObject::Unlink(root->scene_->roots_, root);
  root->scene_->MoveSubtree(root, *persistent_);
  GameObject::Link(persistent_->roots_, root);
}

// --- lookup ------------------------------------------------------------------------------------------

GameObject* Engine::Find(std::string_view name) const {
  if (active_)
    if (auto* o = active_->Find(name)) return o;
  return persistent_->Find(name);
}

GameObject* Engine::FindPath(std::string_view path) const {
  if (active_)
    if (auto* o = active_->FindPath(path)) return o;
  return persistent_->FindPath(path);
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    fn(*o);
    // Copied, so `fn` may add or unlink children during the walk. Parents are visited before their
    // children.
    for (auto* ch : std::vector<GameObject*>(o->children())) walk(ch);
  };
  if (active_)
    for (auto* r : std::vector<GameObject*>(active_->roots())) walk(r);
  for (auto* r : std::vector<GameObject*>(persistent_->roots())) walk(r);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* firstActive = nullptr;
  GameObject* firstAny = nullptr;
  ForEachObject([&](GameObject& o) {
    if (o.tag() != tag) return;
    if (!firstAny) firstAny = &o;
    if (!firstActive && o.activeInHierarchy()) firstActive = &o;
  });
  // An inactive object is returned only when no active one carries the tag.
  return firstActive ? firstActive : firstAny;
}

// --- events ------------------------------------------------------------------------------------------

namespace {
template <class Fn>
void ForLiveComponents(GameObject& o, Fn fn) {
  // The size is reread each time, as a handler may add components.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (c->isActiveAndEnabled()) fn(c);
  }
}
}  // namespace

void Engine::DeliverTrigger(GameObject& a, GameObject& b) {
  // The weak handles go null if a handler gets either object freed, and the calls still to come
  // are then skipped. `a` hears of `b` first.
  Weak<GameObject> wa(&a), wb(&b);
  ForLiveComponents(a, [&](Component* c) {
    if (wb) c->OnTriggerEnter(b);
  });
  if (!wa) return;
  ForLiveComponents(b, [&](Component* c) {
    if (wa) c->OnTriggerEnter(a);
  });
}

void Engine::DeliverCollision(GameObject& a, GameObject& b) {
  Weak<GameObject> wa(&a), wb(&b);
  ForLiveComponents(a, [&](Component* c) {
    if (wb) c->OnCollisionEnter(b);
  });
  if (!wa) return;
  ForLiveComponents(b, [&](Component* c) {
    if (wa) c->OnCollisionEnter(a);
  });
}

// --- scenes ------------------------------------------------------------------------------------------

int Engine::RegisterScene(std::string name, std::vector<SceneStep> steps) {
  build_.push_back({std::move(name), std::move(steps)});
  // The index is the place in order of registration, starting at 0, and is what LoadScene(int)
  // takes.
  return static_cast<int>(build_.size()) - 1;
}

int Engine::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Engine::SceneName(int index) const {
  static const std::string none;
  return index >= 0 && index < sceneCount() ? build_[index].name : none;
}

bool Engine::LoadScene(std::string_view name) {
  int i = SceneIndex(name);
  if (i < 0) {
    log_.Error("Scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  // Only noted here. ApplyDeferred loads it, and of several requests in one frame the last wins.
  pendingLoad_ = i;
  return true;
}

bool Engine::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    log_.Error("Scene index " + std::to_string(index) + " is not in the build list");
    return false;
  }
  pendingLoad_ = index;
  return true;
}

std::shared_ptr<LoadHandle> Engine::LoadSceneAsync(std::string_view name) {
  int i = SceneIndex(name);
  if (i < 0) {
    log_.Error("Scene '" + std::string(name) + "' is not in the build list");
    return nullptr;
  }
  // The step running may belong to async_ itself; replacing that below would free the scene the
  // step is filling.
  if (building_) {
    log_.Error("Scene '" + std::string(name) + "' cannot load in the background from a scene's build step: refused");
    return nullptr;
  }
  // Drops a background load still under way; its handle stays with the caller but never becomes
  // done.
  async_ = std::make_unique<AsyncLoad>();
  async_->index = i;
  async_->scene = std::make_unique<Scene>(*this, build_[i].name, i);
  async_->handle = std::make_shared<LoadHandle>();
  return async_->handle;
}

namespace {
// Sets a flag for as long as it lives.
class Raise {
 public:
  explicit Raise(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  // Restores the former value, not false, so nested uses leave the flag up until the outermost
  // ends.
  ~Raise() { flag_ = was_; }
  Raise(const Raise&) = delete;
  Raise& operator=(const Raise&) = delete;

 private:
  bool& flag_;
  bool was_;
};
}  // namespace

std::unique_ptr<Scene> Engine::BuildScene(int index) {
  auto scene = std::make_unique<Scene>(*this, build_[index].name, index);
  Raise building(building_);
  for (auto& step : build_[index].steps) step(*scene);
  return scene;
}

void Engine::LoadSceneNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    log_.Error("Scene index " + std::to_string(index) + " is not in the build list");
    return;
  }
  // In these states code of a current or half-built scene may be on the call stack, and switching
  // now would free it.
  if (inTick_ || building_ || activating_) {
    log_.Info("Scene '" + build_[index].name + "' was asked to load at once during a frame: it loads at the frame's end");
    pendingLoad_ = index;
    return;
  }
  ActivateScene(BuildScene(index));
}

void Engine::TearDown(Scene& scene) {
  // Systems are told first, while the scene's objects and components are still whole.
  for (System* s : systems_) s->OnSceneUnload(scene);
  scene.running_ = false;
  // Every component is disabled, then destroyed; objects are freed only after all handlers ran.
  for (Component* c : std::vector<Component*>(scene.components_))
    if (c && c->live_) {
      c->live_ = false;
      scene.SyncTicking(c);
      c->StopAllSequences();
      c->OnDisable();
    }
  for (auto& o : scene.objects_)
    if (o) o->activeInHierarchy_ = false;
  for (auto& o : scene.objects_)
    if (o)
      for (auto& c : o->components_) DestroyComponent(c.get());
  // Ends every Weak to them, the destroy queue's among them.
  for (auto& o : scene.objects_)
    if (o) o->lifetime_.End();
}

void Engine::ActivateScene(std::unique_ptr<Scene> next) {
  Raise activating(activating_);  // the old scene's teardown and the new one's start
  if (active_) {
    // The new scene is already built by now, so both exist for a while, but lookups during
    // teardown still find the old one.
    TearDown(*active_);
    active_.reset();
  }
  active_ = std::move(next);
  time_.timeSinceLevelLoad = 0;
  // Sky and light belong to a scene: a night level must not leave the next one dark.
  render_ = RenderSettings{};
  Scene& s = *active_;
  s.running_ = true;
  // Activity first for the whole scene, then created/enabled per component in creation order, then
  // the starts: every component exists before any of them starts.
  std::function<void(GameObject*, bool)> mark = [&](GameObject* o, bool parentActive) {
    o->activeInHierarchy_ = parentActive && o->activeSelf_;
    for (auto* ch : o->children_) mark(ch, o->activeInHierarchy_);
  };
  for (auto* r : s.roots_) mark(r, true);
  // Goes by index because OnCreate may add components. The created_ test skips those that were set
  // up meanwhile.
  for (size_t i = 0; i < s.components_.size(); ++i) {
    Component* c = s.components_[i];
    if (!c || c->destroyed_ || !c->object_->activeInHierarchy_ || c->created_) continue;
    c->created_ = true;
    c->OnCreate();
    // Asked again because OnCreate may have disabled the component, deactivated its object or
    // destroyed it.
    if (c->enabled_ && c->object_->activeInHierarchy_ && !c->destroyed_) SetLive(c, true);
  }
  RunPendingStarts();
}

void Engine::ApplyDeferred() {
  // Removed components and destroyed objects are freed here, at one known point of the frame.
  if (!pendingDestroy_.empty()) {
    std::vector<Weak<GameObject>> list;
    // Emptied before the loop, so whatever the handlers destroy now waits for the next frame's
    // end.
    list.swap(pendingDestroy_);
    for (const Weak<GameObject>& w : list)
      if (GameObject* o = w.get()) {  // null when freed meanwhile with a destroyed ancestor
        o->pendingDestroy_ = false;
        o->SetActive(false);
        DestroyObjectNow(o);
      }
  }
  // Only a scene that lost objects or components needs a sweep; a quiet frame touches no object here.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    // Has to come before the sweep, which follows each object slot without a null test.
    if (s->holes_) s->CompactObjects();
    if (!s->componentsDirty_) continue;
    for (auto& o : s->objects_)
      std::erase_if(o->components_, [](auto& c) { return c->destroyed_; });
    s->Compact();
  }
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before activation, so a load requested by the new scene's own start is kept for the
    // next frame.
    pendingLoad_ = -1;
    // A direct load cancels the background one.
    async_.reset();
    ActivateScene(BuildScene(index));
    return;
  }
  if (async_) {
    auto& steps = build_[async_->index].steps;
    if (async_->step < steps.size()) {
      Raise building(building_);
      steps[async_->step](*async_->scene);
      ++async_->step;
      // One step runs per frame. With four steps the progress reads 0.225, 0.45, 0.675 and 0.9;
      // the last 0.1 comes with activation.
      async_->handle->progress = 0.9f * static_cast<float>(async_->step) / static_cast<float>(steps.size());
    } else if (async_->step == steps.size()) {
      // Built: it waits one whole frame at 0.9, so a loading screen draws its full bar once.
      ++async_->step;
    } else {
      // Moved out first, because a start handler in the new scene may begin another background
      // load and overwrite async_.
      auto load = std::move(async_);
      ActivateScene(std::move(load->scene));
      load->handle->progress = 1;
      // Set last, so whoever sees isDone finds the scene active and its starts run.
      load->handle->isDone = true;
    }
  }
}

void Engine::Tick(double realDelta) {
  inTick_ = true;
  // A clock that steps backwards must not turn game time back.
  if (realDelta < 0) realDelta = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDelta;
  time_.timeSinceLevelLoad += time_.deltaTime;

  RunPendingStarts();
  // A copy, since a step may remove a system from the list.
  for (System* s : std::vector<System*>(systems_)) s->Step(*this, time_.deltaTime);

  for (Scene* s : {persistent_.get(), active_.get()}) {
    if (!s) continue;
    // ticking_ holds exactly the live, started components (null elsewhere), so the loop reads no
    // component memory besides the call itself; entries change at once when a step disables or
    // removes another component.
    auto& list = s->ticking_;
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) c->OnUpdate();
  }
  // Sequences resume after all updates, and so see this frame's results; destruction and loading
  // follow once no component code is running.
  scheduler_->ResumeDue();
  ApplyDeferred();
  inTick_ = false;
}

}  // namespace bg
