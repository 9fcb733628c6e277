#include "platform/media.h"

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

Camera* Camera::Current(const Engine& e) {
  Camera* best = nullptr;
  e.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto* c : o.GetComponents<Camera>())
      if (c->enabled() && (!best || c->depth >= best->depth)) best = c;
  });
  return best;
}

}  // namespace bg
