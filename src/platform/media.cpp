#include "platform/media.h"

#include <vector>

#include "platform/engine.h"

namespace bg {

void AudioSource::Play() {
  playing_ = true;
  ++playCount_;
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { playing_ = false; }

void Animator::Play(const std::string& state) {
  state_ = state;
  stateStart_ = engine().time().time;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

double Animator::stateTime() const { return engine().time().time - stateStart_; }

namespace {

struct LiveCameras {
  explicit LiveCameras(Engine&) {}
  std::vector<Weak<Camera>> cameras;
};

}  // namespace

void Camera::OnEnable() { engine().Service<LiveCameras>().cameras.push_back(this); }

void Camera::OnDisable() {
  std::erase_if(engine().Service<LiveCameras>().cameras, [&](const Weak<Camera>& c) { return !c || c.get() == this; });
}

Camera* Camera::Current(const Engine& e) {
  // Reading the list changes nothing; the engine hands services out only mutable.
  const auto* live = const_cast<Engine&>(e).FindService<LiveCameras>();
  if (!live) return nullptr;
  Camera* best = nullptr;
  bool tie = false;
  for (const Weak<Camera>& w : live->cameras) {
    Camera* c = w.get();
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    const Scene* s = &c->gameObject().scene();
    if (s != e.activeScene() && s != &e.persistentScene()) continue;
    if (!best || c->depth > best->depth) {
      best = c;
      tie = false;
    } else if (c->depth == best->depth) {
      tie = true;
    }
  }
  if (!tie) return best;
  // Equal depths: the later in hierarchy order wins, so the order of the scene decides.
  best = nullptr;
  e.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto* c : o.GetComponents<Camera>())
      if (c->enabled() && (!best || c->depth >= best->depth)) best = c;
  });
  return best;
}

namespace {

struct LiveRain {
  explicit LiveRain(Engine&) {}
  std::vector<Weak<Rain>> rains;
};

}  // namespace

void Rain::OnEnable() { engine().Service<LiveRain>().rains.push_back(this); }

void Rain::OnDisable() {
  if (auto* live = engine().FindService<LiveRain>())
    std::erase_if(live->rains, [&](const Weak<Rain>& r) { return !r || r.get() == this; });
}

bool Rain::Falling(const Engine& e) {
  const auto* live = const_cast<Engine&>(e).FindService<LiveRain>();
  if (!live) return false;
  for (const Weak<Rain>& w : live->rains) {
    const Rain* r = w.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    const Scene* s = &r->gameObject().scene();
    if (s == e.activeScene() || s == &e.persistentScene()) return true;
  }
  return false;
}

namespace {

struct LiveGrounds {
  explicit LiveGrounds(Engine&) {}
  std::vector<Weak<Ground>> grounds;  // in the order they were enabled
};

}  // namespace

void Ground::OnEnable() { engine().Service<LiveGrounds>().grounds.push_back(this); }

void Ground::OnDisable() {
  if (auto* live = engine().FindService<LiveGrounds>())
    std::erase_if(live->grounds, [&](const Weak<Ground>& g) { return !g || g.get() == this; });
}

const Ground* Ground::Current(const Engine& e) {
  const auto* live = const_cast<Engine&>(e).FindService<LiveGrounds>();
  if (!live) return nullptr;
  for (auto it = live->grounds.rbegin(); it != live->grounds.rend(); ++it) {
    const Ground* g = it->get();
    if (!g || !g->isActiveAndEnabled()) continue;
    const Scene* s = &g->gameObject().scene();
    if (s == e.activeScene() || s == &e.persistentScene()) return g;
  }
  return nullptr;
}

}  // namespace bg
