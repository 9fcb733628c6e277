#pragma once
// Scene content: a burst that swells and fades each time its object is shown, then hides it again
// (what a collected pickup leaves where it was).
#include <algorithm>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class PopEffect : public Component {
 public:
  float seconds = 0.6f;  // of game time
  float growth = 2.5f;   // scale at the end, relative to the start

 protected:
  void OnCreate() override { startScale_ = gameObject().localScale(); }
  void OnEnable() override {
    t_ = 0;
    Apply();
  }
  void OnUpdate() override {
    t_ += static_cast<float>(engine().time().deltaTime);
    if (t_ >= seconds) {
      gameObject().SetActive(false);
      return;
    }
    Apply();
  }

 private:
  void Apply() {
    const float k = std::clamp(t_ / seconds, 0.0f, 1.0f);
    gameObject().SetLocalScale(startScale_ * (1 + (growth - 1) * k));
    if (auto* mesh = GetComponent<MeshRenderer>()) mesh->color.a = 0.6f * (1 - k);
  }
  Vec3 startScale_{1};
  float t_ = 0;
};

}  // namespace bg
