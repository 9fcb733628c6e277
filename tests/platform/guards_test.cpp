// Structural changes asked for at awkward moments: scene loads during a frame, a build or a start;
// destruction queued for objects that go first; sibling positions through removals and moves.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "support/harness.h"

namespace bg {
namespace {

using test::Harness;
using Calls = std::vector<std::string>;

// Runs `fn` from the handler named by `when` ("update" or "start"), once.
struct Hook : Component {
  std::string when;
  std::function<void()> fn;
  Hook(std::string w, std::function<void()> f) : when(std::move(w)), fn(std::move(f)) {}
  void Fire(const char* now) {
    // The function is moved out before it is called, so it cannot fire twice, and it stays alive
    // during the call even if the call removes this component.
    if (when == now && fn) std::exchange(fn, nullptr)();
  }
  void OnStart() override { Fire("start"); }
  void OnUpdate() override { Fire("update"); }
};

struct Counter : Component {
  // Points to the fixture's list, so the order across objects and scenes can be read from it.
  Calls* calls;
  std::string id;
  Counter(Calls* c, std::string i) : calls(c), id(std::move(i)) {}
  void OnUpdate() override { calls->push_back(id + ".update"); }
  void OnDestroy() override { calls->push_back(id + ".destroy"); }
};

struct Guards : ::testing::Test {
  // Declared before the harness and so destroyed after it: counters that go down with the engine
  // still have a list to write to.
  Calls calls;
  Harness h;
  int next = -1;
  Guards() {
    // Only registers the scene; its object is made when a test loads it.
    next = h.engine.RegisterScene("Next", {[this](Scene& s) { s.CreateObject("n")->AddComponent<Counter>(&calls, "n"); }});
  }
  bool LoggedLoad() const { return h.Logged("Scene 'Next' was asked to load at once during a frame: it loads at the frame's end"); }
};

TEST_F(Guards, ALoadAtOnceAskedDuringAFrameWaitsForTheFrameToEnd) {
  h.Scene([this](Scene& s) {
    // The hook's object comes before b, so the load is asked for while b still has its update
    // ahead.
    s.CreateObject("a")->AddComponent<Hook>("update", [this] { h.engine.LoadSceneNow(next); });
    s.CreateObject("b")->AddComponent<Counter>(&calls, "b");
  });
  h.Frames(1);
  // No "n.update" yet: the new scene arrives at the frame's end and gets its first update in the
  // next one.
  EXPECT_EQ(calls, (Calls{"b.update", "b.destroy"})) << "the rest of the frame ran on the old scene";
  EXPECT_EQ(h.SceneName(), "Next");
  EXPECT_TRUE(LoggedLoad());
  h.Frames(1);
  EXPECT_EQ(calls.back(), "n.update");
}

TEST_F(Guards, ALoadAtOnceAskedByAStartingComponentWaitsForTheNextFrameEnd) {
  const int first = h.engine.RegisterScene("First", {[this](Scene& s) {
    s.CreateObject("a")->AddComponent<Hook>("start", [this] { h.engine.LoadSceneNow(next); });
    s.CreateObject("b")->AddComponent<Counter>(&calls, "b");
  }});
  // The start hook runs within this call and asks for the other scene from inside it.
  h.engine.LoadSceneNow(first);  // between frames, as the console does
  EXPECT_EQ(h.SceneName(), "First") << "the scene that is starting is not torn down under itself";
  EXPECT_TRUE(LoggedLoad());
  // The waiting load happens at the end of this frame, so b gets one update before it goes.
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "Next");
  EXPECT_EQ(calls, (Calls{"b.update", "b.destroy"}));
}

TEST_F(Guards, ABuildStepCannotStartABackgroundLoad) {
  // Starts out null and stays so on a refusal, which is why the logged message is checked too.
  std::shared_ptr<LoadHandle> inner;
  h.engine.RegisterScene("Outer", {[&](Scene&) { inner = h.engine.LoadSceneAsync("Next"); }});
  h.Scene([](Scene&) {});
  auto load = h.engine.LoadSceneAsync("Outer");
  ASSERT_TRUE(load);
  // At most five frames, so a load that never finishes fails the test instead of hanging it.
  for (int i = 0; i < 5 && !load->isDone; ++i) h.Frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(h.SceneName(), "Outer");
  EXPECT_EQ(inner, nullptr);
  EXPECT_TRUE(h.Logged("Scene 'Next' cannot load in the background from a scene's build step: refused"));
}

TEST_F(Guards, ALoadAtOnceFromABuildStepFollowsTheBuiltScene) {
  // Unlike a background load, an immediate one from a build step is put off, not refused: the
  // outer scene is completed first.
  const int outer = h.engine.RegisterScene("Outer", {[this](Scene&) { h.engine.LoadSceneNow(next); }});
  h.engine.LoadSceneNow(outer);
  EXPECT_EQ(h.SceneName(), "Outer");
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "Next");
}

TEST_F(Guards, DestroyingAnObjectAndItsAncestorInOneFrameFreesEachOnce) {
  GameObject *parent = nullptr, *child = nullptr, *grandchild = nullptr;
  h.Scene([&](Scene& s) {
    parent = s.CreateObject("parent");
    child = s.CreateObject("child", parent);
    grandchild = s.CreateObject("grandchild", child);
    grandchild->AddComponent<Counter>(&calls, "g");
    s.CreateObject("other");
  });
  const size_t before = h.engine.activeScene()->objectCount();
  h.engine.Destroy(parent);
  // The queue now names the parent first, so by the time the other two come up their memory is
  // already gone. They must be dropped without being touched.
  h.engine.Destroy(grandchild);  // freed with its ancestor before its turn comes
  h.engine.Destroy(child);
  h.Frames(1);
  EXPECT_EQ(h.engine.Find("parent"), nullptr);
  EXPECT_NE(h.engine.Find("other"), nullptr);
  // Parent, child and grandchild go; "other" stays.
  EXPECT_EQ(h.engine.activeScene()->objectCount(), before - 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "g.destroy"), 1);
}

TEST_F(Guards, AnObjectQueuedForDestructionWhenItsSceneGoesIsFreedWithTheScene) {
  GameObject* doomed = nullptr;
  h.Scene([&](Scene& s) {
    doomed = s.CreateObject("doomed");
    doomed->AddComponent<Counter>(&calls, "d");
  });
  h.engine.Destroy(doomed);
  // The scene frees the object at once, while its place in the queue is still waiting for the next
  // frame.
  h.engine.LoadSceneNow(next);  // between frames: the queue outlives the scene
  // Handles the leftover entry; freeing the object again would log a second "d.destroy" or crash.
  h.Frames(2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "d.destroy"), 1);
  EXPECT_EQ(h.SceneName(), "Next");
}

// Every child of every object, and every root, sits where its sibling index says.
void ExpectIndicesTrue(const Engine& e) {
  // Covers children only, since a root is in no object's child list; the loop below checks the
  // roots of both scenes.
  e.ForEachObject([](GameObject& o) {
    for (size_t i = 0; i < o.childCount(); ++i) EXPECT_EQ(o.GetChild(i)->siblingIndex(), i) << o.GetChild(i)->Path();
  });
  for (const Scene* s : {e.activeScene(), &e.persistentScene()})
    for (size_t i = 0; i < s->roots().size(); ++i) EXPECT_EQ(s->roots()[i]->siblingIndex(), i) << s->roots()[i]->name();
}

TEST_F(Guards, SiblingIndicesFollowRemovalsAndMoves) {
  GameObject* p = nullptr;
  std::vector<GameObject*> kids;
  h.Scene([&](Scene& s) {
    p = s.CreateObject("p");
    for (int i = 0; i < 5; ++i) kids.push_back(s.CreateObject("k" + std::to_string(i), p));
    s.CreateObject("q");
  });
  ExpectIndicesTrue(h.engine);
  // Taken from the middle, so k2, k3 and k4 must each move down by one index.
  h.engine.Destroy(kids[1]);
  h.Frames(1);
  ExpectIndicesTrue(h.engine);
  EXPECT_EQ(p->GetChild(1), kids[2]) << "the later siblings move up in order";
  kids[3]->SetParent(nullptr);  // to the roots
  // Taking away the first child shifts the rest once more: with k3 gone as well, k2 and k4 are
  // left at 0 and 1.
  kids[0]->SetParent(h.engine.Find("q"));
  ExpectIndicesTrue(h.engine);
  EXPECT_EQ(p->childCount(), 2u);
  EXPECT_EQ(p->GetChild(0), kids[2]);
  EXPECT_EQ(p->GetChild(1), kids[4]);
  // Moves k3 from the active scene's roots to the persistent ones, so the indices of both lists
  // have to be right.
  h.engine.DontDestroyOnLoad(kids[3]);
  ExpectIndicesTrue(h.engine);
  // The active scene goes with p and q; the persistent roots must keep their indices through the
  // change.
  h.engine.LoadSceneNow(next);
  ExpectIndicesTrue(h.engine);
  EXPECT_NE(h.engine.Find("k3"), nullptr) << "the survivor";
}

}  // namespace
}  // namespace bg
