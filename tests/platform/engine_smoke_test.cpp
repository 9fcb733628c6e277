/*
 * Checks the engine's basic order of events with small scenes ticked by hand. A scene's build step
 * runs when the scene is loaded, components then get their callbacks, and Tick advances game time
 * for updates and waiting sequences.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scheduler.h"

namespace bg {
namespace {

struct Recorder : Component {
  // Shared by the recorders of a test, so the order across objects shows. The list is declared
  // before the engine and outlives it.
  std::vector<std::string>* calls;
  std::string id;
  Recorder(std::vector<std::string>* c, std::string i) : calls(c), id(std::move(i)) {}
  void OnCreate() override { calls->push_back(id + ".create"); }
  void OnEnable() override { calls->push_back(id + ".enable"); }
  void OnStart() override { calls->push_back(id + ".start"); }
  void OnUpdate() override { calls->push_back(id + ".update"); }
  void OnDisable() override { calls->push_back(id + ".disable"); }
  void OnDestroy() override { calls->push_back(id + ".destroy"); }
};

TEST(EngineSmoke, CreatesAllThenStartsThenUpdates) {
  std::vector<std::string> calls;
  MemoryStore store;
  Engine e(store);
  e.RegisterScene("A", {[&](Scene& s) {
                    s.CreateObject("a")->AddComponent<Recorder>(&calls, "a");
                    s.CreateObject("b")->AddComponent<Recorder>(&calls, "b");
                  }});
  e.LoadSceneNow(0);
  e.Tick(1.0 / 60);
  // Create and enable run for one component before the next is added, but no start runs until both
  // exist, so OnStart can count on its neighbours and OnCreate cannot.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "a.start",
                                             "b.start", "a.update", "b.update"}));
}

Sequence Count(int* n) {
  for (;;) {
    // Counts before the first wait, so the number is one more than the waits completed.
    ++*n;
    co_await WaitSeconds(1);
  }
}

TEST(EngineSmoke, SequenceRunsAtOnceAndWaitsGameTime) {
  MemoryStore store;
  Engine e(store);
  int n = 0;
  Component* c = nullptr;
  e.RegisterScene("A", {[&](Scene& s) { c = s.CreateObject("a")->AddComponent<Component>(); }});
  e.LoadSceneNow(0);
  c->StartSequence(Count(&n));
  EXPECT_EQ(n, 1);
  for (int i = 0; i < 60; ++i) e.Tick(1.0 / 60);
  EXPECT_EQ(n, 2);
  e.time().timeScale = 0;
  // Two seconds of ticks with game time at rest: the wait makes no progress.
  for (int i = 0; i < 120; ++i) e.Tick(1.0 / 60);
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace bg
