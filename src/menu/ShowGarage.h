#pragma once
// Shows the garage object when it starts (the garage models are hidden while the scene builds).
#include "platform/engine.h"

namespace bg {

class ShowGarage : public Component {
 public:
  Weak<GameObject> Garage;

 protected:
  void OnStart() override {
    if (auto* g = Garage.get()) g->SetActive(true);
  }
};

}  // namespace bg
