#include "platform/media.h"

#include <vector>

#include "platform/captions.h"
#include "platform/engine.h"

namespace bg {

namespace {

// The enabled components of a kind, kept by the components themselves as they are enabled and
// disabled, so finding the few that matter walks no scene.
template <class T>
struct Live {
  explicit Live(Engine&) {}
  std::vector<Weak<T>> list;  // in the order they were enabled
};

template <class T>
void Enlist(T* c) {
  c->engine().template Service<Live<T>>().list.push_back(c);
}

template <class T>
void Delist(T* c) {
  if (auto* live = c->engine().template FindService<Live<T>>())
    std::erase_if(live->list, [&](const Weak<T>& w) { return !w || w.get() == c; });
}

// The listed ones that are enabled on active objects of the engine's running scenes.
template <class T>
std::vector<T*> Running(const Engine& e) {
  std::vector<T*> out;
  // Reading the list changes nothing; the engine hands services out only mutable.
  const auto* live = const_cast<Engine&>(e).FindService<Live<T>>();
  if (!live) return out;
  for (const Weak<T>& w : live->list) {
    T* c = w.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const Scene* s = &c->gameObject().scene();
    if (s == e.activeScene() || s == &e.persistentScene()) out.push_back(c);
  }
  return out;
}

}  // namespace

namespace {

// A sound the player hears (or would, with the sound up) gets its caption: one on a shown object,
// while the listener plays or the source sounds over its pause.
void TellCaptions(AudioSource& s, bool stopped) {
  auto* c = s.engine().FindService<Captions>();
  if (!c || !c->enabled || !s.isActiveAndEnabled()) return;
  if (s.engine().listener().paused && !s.ignoreListenerPause) return;
  c->Heard(s, s.engine().time().unscaledTime, stopped);
}

}  // namespace

void AudioSource::Play() {
  playing_ = true;
  ++playCount_;
  TellCaptions(*this, false);
}

void AudioSource::Stop() {
  const bool was = playing_;
  playing_ = false;
  if (was) TellCaptions(*this, true);
}

void AudioSource::OnEnable() {
  Enlist(this);
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  playing_ = false;
  Delist(this);
}

std::vector<AudioSource*> AudioSource::Running(const Engine& e) { return bg::Running<AudioSource>(e); }

void PointLight::OnEnable() { Enlist(this); }

void PointLight::OnDisable() { Delist(this); }

std::vector<PointLight*> PointLight::Running(const Engine& e) { return bg::Running<PointLight>(e); }

void Animator::Play(const std::string& state) {
  state_ = state;
  stateStart_ = engine().time().time;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

double Animator::stateTime() const { return engine().time().time - stateStart_; }

void Camera::OnEnable() { Enlist(this); }

void Camera::OnDisable() { Delist(this); }

Camera* Camera::Current(const Engine& e) {
  Camera* best = nullptr;
  bool tie = false;
  for (Camera* c : bg::Running<Camera>(e)) {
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

void Rain::OnEnable() { Enlist(this); }

void Rain::OnDisable() { Delist(this); }

bool Rain::Falling(const Engine& e) { return !bg::Running<Rain>(e).empty(); }

void Ground::OnEnable() { Enlist(this); }

void Ground::OnDisable() { Delist(this); }

const Ground* Ground::Current(const Engine& e) {
  const auto running = bg::Running<Ground>(e);
  return running.empty() ? nullptr : running.back();
}

}  // namespace bg
