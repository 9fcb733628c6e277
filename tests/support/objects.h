#pragma once
// The words every fixture uses for the objects of a running game (Harness, MenuFixture,
// GameplayFixture, BusFixture, the window tests):
//
//   Find(where)      the object, or null: a name, a path or "tag:TAG", resolved as the console
//                    resolves it (platform/object_lookup.h).
//   Need(where)      as Find; a missing object fails the test (and gives null).
//   Shown(where)     whether a player sees it: active in hierarchy (it and every parent active).
//                    A missing object fails the test.
//   Press(where)     presses its button as a player's tap at its centre would, through the UI's hit
//                    test (active, enabled, interactable, not covered). A press that does not happen
//                    fails the test with the reason; returns whether it happened.
//   TryPress(where)  the same press, failing nothing: "" when it happened, else why not.
//   TextOf(where)    its Text's (or InputField's) text; none fails the test.
#include <string>

namespace bg {
class Engine;
class GameObject;
}  // namespace bg

namespace bg::test {

GameObject* Find(const Engine& engine, const std::string& where);
GameObject* Need(const Engine& engine, const std::string& where);
bool Shown(const Engine& engine, const std::string& where);
bool Press(Engine& engine, const std::string& where);
std::string TryPress(Engine& engine, const std::string& where);
std::string TextOf(const Engine& engine, const std::string& where);

// The same words as members, for a fixture that holds an engine: derive from it and hand it the
// engine (its address is enough; the engine may be built after this base).
class ObjectWords {
 public:
  GameObject* Find(const std::string& where) const { return test::Find(*engine_, where); }
  GameObject* Need(const std::string& where) const { return test::Need(*engine_, where); }
  bool Shown(const std::string& where) const { return test::Shown(*engine_, where); }
  bool Press(const std::string& where) { return test::Press(*engine_, where); }
  std::string TryPress(const std::string& where) { return test::TryPress(*engine_, where); }
  std::string TextOf(const std::string& where) const { return test::TextOf(*engine_, where); }

 protected:
  explicit ObjectWords(Engine& engine) : engine_(&engine) {}

 private:
  Engine* engine_;
};

}  // namespace bg::test
