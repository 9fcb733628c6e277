#include "platform/media.h"

#include <algorithm>
#include <vector>

#include "platform/enabled_set.h"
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

void Camera::OnEnable() { EnabledSet<Camera>::Add(*this); }

void Camera::OnDisable() { EnabledSet<Camera>::Remove(*this); }

Camera* Camera::Current(const Engine& e) {
  Camera* best = nullptr;
  bool tie = false;
  for (Camera* c : EnabledSet<Camera>::Of(e)) {
    // An object being switched off reads inactive before its cameras hear of it.
    if (!c->gameObject().activeInHierarchy() || !InPlayedScene(*c, e)) continue;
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

void PointLight::OnEnable() { EnabledSet<PointLight>::Add(*this); }

void PointLight::OnDisable() { EnabledSet<PointLight>::Remove(*this); }

void Rain::OnEnable() { EnabledSet<Rain>::Add(*this); }

void Rain::OnDisable() { EnabledSet<Rain>::Remove(*this); }

bool Rain::Falling(const Engine& e) {
  const auto& all = EnabledSet<Rain>::Of(e);
  return std::any_of(all.begin(), all.end(), [&](const Rain* r) { return InPlayedScene(*r, e); });
}

}  // namespace bg
