#pragma once
// A fresh engine with a memory store (which keeps the changes it was given), a fixed frame time and a captured log, and helpers to step it,
// find, see and press objects (support/objects.h), deliver triggers and read state.
//
//   Harness h;
//   h.Scene([](Scene& s) { ... build ... });
//   h.Frames(1);
//   EXPECT_TRUE(h.Press("play"));
//   h.Seconds(2);
//   EXPECT_EQ(h.TextOf("percentLoaded"), "100%");
#include <string>
#include <vector>

#include "platform/engine.h"
#include "support/objects.h"

namespace bg {
class Button;
}

namespace bg::test {

// A memory store that keeps each change as the disk would get it: one write on its own, or the
// writes of one SaveStore::Group together (the keys written, in order).
class RecordingStore : public MemoryStore {
 public:
  std::vector<std::vector<std::string>> changes;

  void SetInt(const std::string& key, int32_t value) override {
    MemoryStore::SetInt(key, value);
    Note(key);
  }
  void SetString(const std::string& key, const std::string& value) override {
    MemoryStore::SetString(key, value);
    Note(key);
  }
  void BeginGroup() override { ++depth_; }
  void EndGroup() override {
    if (--depth_ == 0 && !open_.empty()) changes.push_back(std::move(open_));
    if (depth_ == 0) open_.clear();
  }

 private:
  void Note(const std::string& key) {
    if (depth_ > 0)
      open_.push_back(key);
    else
      changes.push_back({key});
  }
  int depth_ = 0;
  std::vector<std::string> open_;
};

class Harness : public ObjectWords {
 public:
  static constexpr double kFrame = 1.0 / 60;

  Harness();
  RecordingStore store;
  Engine engine{store};

  // --- time ---------------------------------------------------------------------------------------
  void Frames(int n);
  // Whole frames until at least `s` seconds of real time passed.
  void Seconds(double s);
  // Whole frames until at least `s` seconds of game time passed (at most `maxFrames`; time scale 0
  // would otherwise never get there).
  void GameSeconds(double s, int maxFrames = 100000);

  // --- log ----------------------------------------------------------------------------------------
  // Log lines written since the harness started (or since ClearLog).
  std::vector<std::string> LogLines() const;
  std::vector<std::string> ErrorLines() const;
  // Whether a line equal to `text` was logged (since ClearLog).
  bool Logged(const std::string& text) const;
  void ClearLog() { engine.log().Clear(); }

  // --- scenes -------------------------------------------------------------------------------------
  // Builds a one-step scene from fn, registers it and starts it now.
  template <class Fn>
  Scene& Scene(Fn fn) {
    int i = engine.RegisterScene("Test" + std::to_string(engine.sceneCount()), {fn});
    engine.LoadSceneNow(i);
    return *engine.activeScene();
  }
  // The game's build list (boot scene, scene 1, "MainMenu", "GamePlay"), registered once.
  void RegisterGameScenes();
  // Registers the game's scenes and starts the boot scene, as the app does.
  void Boot();
  std::string SceneName() const;

  // --- objects and state --------------------------------------------------------------------------
  // Find, Need, Shown, Press, TryPress and TextOf: the words of support/objects.h.
  template <class T>
  T* Get(const std::string& where) const {
    GameObject* o = Need(where);
    return o ? o->GetComponent<T>() : nullptr;
  }
  float FillOf(const std::string& where) const;        // its Image fill amount

  // --- physics events -----------------------------------------------------------------------------
  // Delivers trigger-entered / collision-begun to the components of both objects.
  void Trigger(const std::string& a, const std::string& b);
  void Collide(const std::string& a, const std::string& b);

 private:
  bool gameScenes_ = false;
};

}  // namespace bg::test
