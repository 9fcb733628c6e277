#pragma once
// A fresh engine with a memory store and a fixed frame time, and helpers to step it.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg::test {

class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60;

  Harness();
  MemoryStore store;
  Engine engine{store};

  void Frames(int n);
  // Whole frames until at least `s` seconds of real time passed.
  void Seconds(double s);
  // Log lines written since the harness started (or since ClearLog).
  std::vector<std::string> LogLines() const;
  void ClearLog() { engine.log().Clear(); }
  // Builds a one-step scene from fn, registers it and starts it now.
  template <class Fn>
  Scene& Scene(Fn fn) {
    int i = engine.RegisterScene("Test" + std::to_string(engine.sceneCount()), {fn});
    engine.LoadSceneNow(i);
    return *engine.activeScene();
  }
};

}  // namespace bg::test
