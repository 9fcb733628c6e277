#pragma once
// Something the engine steps once per frame before the components (the physics world).

namespace bg {

class Engine;
class Scene;

class System {
 public:
  virtual ~System() = default;
  virtual void Step(Engine& engine, double dt) = 0;
  // A scene is about to be torn down: its components are disabled and destroyed next.
  virtual void OnSceneUnload(Scene&) {}
};

}  // namespace bg
