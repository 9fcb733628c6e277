#pragma once
// The components of one type that are enabled on an active object now, in the order they became so.
// Each adds itself in OnEnable and leaves in OnDisable (which the engine always runs before a
// component goes away), so nothing here outlives what it names and no lookup walks the scene.
#include <vector>

#include "platform/engine.h"

namespace bg {

template <class T>
class EnabledSet {
 public:
  explicit EnabledSet(Engine&) {}

  static void Add(T& c) { c.engine().template Service<EnabledSet>().items_.push_back(&c); }
  static void Remove(T& c) {
    if (auto* s = c.engine().template FindService<EnabledSet>()) std::erase(s->items_, &c);
  }
  static const std::vector<T*>& Of(const Engine& e) {
    static const std::vector<T*> kNone;
    // Reading changes nothing; the engine hands services out only mutable.
    const auto* s = const_cast<Engine&>(e).template FindService<EnabledSet>();
    return s ? s->items_ : kNone;
  }
  // The first enabled one, or null.
  static T* First(const Engine& e) {
    const auto& all = Of(e);
    return all.empty() ? nullptr : all.front();
  }

 private:
  std::vector<T*> items_;
};

// In the scene on show or the persistent one, where what is drawn and heard lives (a scene loading
// in the background is not yet either).
inline bool InPlayedScene(const Component& c, const Engine& e) {
  const Scene* s = &c.gameObject().scene();
  return s == e.activeScene() || s == &e.persistentScene();
}

}  // namespace bg
