// Component handlers and their order; immediate and background scene loads; surviving objects.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/harness.h"

namespace bg {
namespace {

using test::Harness;
using Calls = std::vector<std::string>;

// Each handler appends its id and event to one shared list, so a single comparison checks which
// handlers ran and in what order across all recorders. The list is borrowed through a pointer and
// must outlive the component.
struct Recorder : Component {
  Calls* calls;
  std::string id;
  Recorder(Calls* c, std::string i) : calls(c), id(std::move(i)) {}
  void OnCreate() override { calls->push_back(id + ".create"); }
  void OnEnable() override { calls->push_back(id + ".enable"); }
  void OnStart() override { calls->push_back(id + ".start"); }
  void OnUpdate() override { calls->push_back(id + ".update"); }
  void OnDisable() override { calls->push_back(id + ".disable"); }
  void OnDestroy() override { calls->push_back(id + ".destroy"); }
};

struct Handlers : ::testing::Test {
  Calls calls;  // outlives the engine, whose teardown still records
  // Members are destroyed in reverse order of declaration. Declared above the list, the engine
  // would go last and its teardown would push records into a destroyed vector.
  Harness h;
  Recorder* Add(GameObject* o, const std::string& id) { return o->AddComponent<Recorder>(&calls, id); }
};

// Create and enable come in pairs, component by component, but no start comes before all three are
// enabled and no update before all three have started. The parent b is handled before its child c.
TEST_F(Handlers, AllAreCreatedThenStartedThenStepped) {
  h.Scene([&](Scene& s) {
    Add(s.CreateObject("a"), "a");
    GameObject* b = s.CreateObject("b");
    Add(b, "b");
    Add(s.CreateObject("c", b), "c");
  });
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"a.create", "a.enable", "b.create", "b.enable", "c.create", "c.enable", "a.start",
                          "b.start", "c.start", "a.update", "b.update", "c.update"}));
}

// Destroys its own object as soon as it is created, as a second copy of a one-per-game object does.
struct SelfDestroying : Recorder {
  using Recorder::Recorder;
  // The base call comes first so that the creation is still recorded. Destroy only marks the
  // object: its enable and its child's creation still follow.
  void OnCreate() override {
    Recorder::OnCreate();
    engine().Destroy(&gameObject());
  }
};

// Frame one starts and steps only "other", then tears the copy down at its end. Disable runs from
// parent to child, destroy from child to parent. The child never starts either, because it goes
// with its parent. Frame two leaves just the second "other.update".
TEST_F(Handlers, AnObjectDestroyedWhileItIsCreatedNeverStarts) {
  h.Scene([&](Scene& s) {
    GameObject* copy = s.CreateObject("copy");
    copy->AddComponent<SelfDestroying>(&calls, "copy");
    Add(s.CreateObject("child", copy), "child");
    Add(s.CreateObject("other"), "other");
  });
  h.Frames(2);
  EXPECT_EQ(calls, (Calls{"copy.create", "copy.enable", "child.create", "child.enable", "other.create", "other.enable",
                          "other.start", "other.update", "copy.disable", "child.disable", "child.destroy",
                          "copy.destroy", "other.update"}));
}

TEST_F(Handlers, AnInactiveObjectsComponentsAreCreatedOnFirstActivation) {
  GameObject* o = nullptr;
  h.Scene([&](Scene& s) {
    o = s.CreateObject("o");
    // The object is hidden before the component is added, so two frames pass without even a
    // create.
    o->SetActive(false);
    Add(o, "o");
  });
  h.Frames(2);
  EXPECT_TRUE(calls.empty());
  // Create and enable run inside this call, before any frame. Start and the first update wait for
  // the next frame.
  o->SetActive(true);
  EXPECT_EQ(calls, (Calls{"o.create", "o.enable"}));
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"o.create", "o.enable", "o.start", "o.update"}));
}

TEST_F(Handlers, ADisabledComponentIsCreatedButStartsOnlyWhenFirstEnabled) {
  Recorder* r = nullptr;
  h.Scene([&](Scene& s) {
    r = Add(s.CreateObject("o"), "o");
    // The component was enabled when added, yet no enable or disable is recorded: while the scene
    // is being built, enabling is not reported at once, so switching it off here leaves only the
    // create.
    r->SetEnabled(false);
  });
  h.Frames(2);
  EXPECT_EQ(calls, (Calls{"o.create"}));
  r->SetEnabled(true);
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"o.create", "o.enable", "o.start", "o.update"}));
  // Switching off and on between frames records both events, but the component has already
  // started, so the next frame adds an update and no second start.
  r->SetEnabled(false);
  r->SetEnabled(true);
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"o.create", "o.enable", "o.start", "o.update", "o.disable", "o.enable", "o.update"}))
      << "started once only";
}

// Both handlers run inside SetActive, parent before child in either direction. The child's own
// flag is not touched; it follows the parent.
TEST_F(Handlers, HidingAndShowingDisableAndEnableTheSubtree) {
  GameObject *p = nullptr, *c = nullptr;
  h.Scene([&](Scene& s) {
    p = s.CreateObject("p");
    c = s.CreateObject("c", p);
    Add(p, "p");
    Add(c, "c");
  });
  h.Frames(1);
  calls.clear();
  p->SetActive(false);
  EXPECT_EQ(calls, (Calls{"p.disable", "c.disable"}));
  h.Frames(1);
  EXPECT_EQ(calls.size(), 2u) << "no frame steps while hidden";
  calls.clear();
  p->SetActive(true);
  EXPECT_EQ(calls, (Calls{"p.enable", "c.enable"}));
}

// An object made during the update steps is created and enabled on the spot, but the starts of
// that frame are already over, so its start and first update come together in the next one.
TEST_F(Handlers, AComponentAddedDuringAFrameStartsOnTheNext) {
  struct Spawner : Component {
    Handlers* t;
    explicit Spawner(Handlers* f) : t(f) {}
    void OnUpdate() override {
      // The flag limits this to one spawn. Without it the second frame would add another
      // "new.create" and the exact comparison would fail.
      if (!done) t->Add(gameObject().scene().CreateObject("new"), "new");
      done = true;
    }
    bool done = false;
  };
  h.Scene([&](Scene& s) { s.CreateObject("s")->AddComponent<Spawner>(this); });
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"new.create", "new.enable"}));
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"new.create", "new.enable", "new.start", "new.update"}));
}

// The disabler's object is created first, so it steps first. By then r has started, as starts
// precede all updates. The disable is recorded in the middle of the frame and r.update is missing
// from that same frame.
TEST_F(Handlers, AStepThatDisablesALaterComponentSkipsItsStepAtOnce) {
  struct Disabler : Component {
    Component* target = nullptr;
    void OnUpdate() override { target->SetEnabled(false); }
  };
  Recorder* r = nullptr;
  h.Scene([&](Scene& s) {
    auto* d = s.CreateObject("d")->AddComponent<Disabler>();
    r = Add(s.CreateObject("r"), "r");
    d->target = r;
  });
  h.Frames(1);
  EXPECT_EQ(calls, (Calls{"r.create", "r.enable", "r.start", "r.disable"}));
}

// --- scene loads -------------------------------------------------------------------------------------

struct Scenes : Handlers {
  // Build indices handed out by RegisterScene. Tests use these instead of fixed numbers.
  int first = 0, second = 0;
  Scenes() {
    first = h.engine.RegisterScene("First", {[this](Scene& s) { Add(s.CreateObject("one"), "one"); }});
    // Three separate build steps. A background load takes one per frame, which is where its
    // progress in thirds comes from; an immediate load runs all three within one frame.
    second = h.engine.RegisterScene("Second", {[this](Scene& s) { Add(s.CreateObject("two"), "two"); },
                                               [this](Scene& s) { Add(s.CreateObject("three"), "three"); },
                                               [this](Scene& s) { Add(s.CreateObject("four"), "four"); }});
    // Loads the first scene and runs a frame so that "one" has already started, then drops those
    // records. Each test's list therefore begins with what it causes itself.
    h.engine.LoadSceneNow(first);
    h.Frames(1);
    calls.clear();
  }
};

// LoadScene only files the request, so the name is still "First" right after it. The frame steps
// the old scene once, tears it down, then creates and starts the new one. The new components get
// no update in that frame.
TEST_F(Scenes, AnImmediateLoadReplacesTheSceneAtTheEndOfTheFrame) {
  ASSERT_TRUE(h.engine.LoadScene("Second"));
  EXPECT_EQ(h.SceneName(), "First");
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "Second");
  EXPECT_EQ(h.engine.activeScene()->buildIndex(), second);
  EXPECT_EQ(calls, (Calls{"one.update", "one.disable", "one.destroy", "two.create", "two.enable", "three.create",
                          "three.enable", "four.create", "four.enable", "two.start", "three.start", "four.start"}));
  EXPECT_EQ(h.engine.Find("one"), nullptr);
  // Exactly zero, because no frame has advanced the clock since the switch.
  EXPECT_EQ(h.engine.time().timeSinceLevelLoad, 0);
}

TEST_F(Scenes, LoadByBuildIndex) {
  ASSERT_TRUE(h.engine.LoadScene(second));
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "Second");
}

// Each failed request returns false or null and logs one line, in call order. The frame afterwards
// shows that nothing was left pending.
TEST_F(Scenes, AnUnknownSceneIsLoggedAndTheCurrentOneStays) {
  EXPECT_FALSE(h.engine.LoadScene("Nowhere"));
  EXPECT_FALSE(h.engine.LoadScene(7));
  EXPECT_EQ(h.engine.LoadSceneAsync("Nowhere"), nullptr);
  h.Frames(1);
  EXPECT_EQ(h.SceneName(), "First");
  EXPECT_EQ(h.ErrorLines(), (std::vector<std::string>{"Scene 'Nowhere' is not in the build list",
                                                       "Scene index 7 is not in the build list",
                                                       "Scene 'Nowhere' is not in the build list"}));
}

TEST_F(Scenes, ABackgroundLoadBuildsOverSeveralFramesWithProgress) {
  auto handle = h.engine.LoadSceneAsync("Second");
  ASSERT_NE(handle, nullptr);
  std::vector<float> progress;
  // The limit of ten keeps a load that never finishes from hanging the test.
  while (!handle->isDone && progress.size() < 10) {
    h.Frames(1);
    progress.push_back(handle->progress);
    if (!handle->isDone) {
      EXPECT_EQ(h.SceneName(), "First") << "the old scene runs meanwhile";
      EXPECT_EQ(h.engine.Find("two"), nullptr) << "the new scene is not visible before it is done";
    }
  }
  // Must be fatal on failure, since the lines below index up to element four.
  ASSERT_EQ(progress.size(), 5u);
  EXPECT_NEAR(progress[0], 0.3f, 1e-6);
  EXPECT_NEAR(progress[1], 0.6f, 1e-6);
  EXPECT_NEAR(progress[2], 0.9f, 1e-6);
  EXPECT_NEAR(progress[3], 0.9f, 1e-6) << "built, it waits a frame to be activated";
  EXPECT_EQ(progress[4], 1.0f);
  EXPECT_EQ(h.SceneName(), "Second");
  EXPECT_NE(h.engine.Find("four"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "one.update"), 5) << "the old scene kept running";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "two.create"), 1) << "created only when it became active";
}

// After the first frame "Second" is active and the kept object sits in the persistent scene. It is
// updated once in each of the two frames, with no new create. Reloading "First" then builds
// another "one" beside it, so two objects carry the name.
TEST_F(Scenes, SurvivingObjectsKeepRunningAcrossLoads) {
  GameObject* keep = h.engine.Find("one");
  h.engine.DontDestroyOnLoad(keep);
  h.engine.LoadScene("Second");
  h.Frames(1);
  h.Frames(1);
  EXPECT_EQ(h.engine.Find("one"), keep);
  EXPECT_EQ(&keep->scene(), &h.engine.persistentScene());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "one.destroy"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "one.create"), 0) << "not created again";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "one.update"), 2);
  h.engine.LoadScene("First");
  h.Frames(1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "one.create"), 1) << "the reloaded scene has its own copy";
  int ones = 0;
  h.engine.ForEachObject([&](GameObject& o) { ones += o.name() == "one"; });
  EXPECT_EQ(ones, 2);
}

// Marking the child moves the topmost parent as well, so both pointers are found again after the
// switch.
TEST_F(Scenes, AChildMarkedToSurviveTakesItsWholeRoot) {
  GameObject* root = h.engine.CreateObject("root");
  GameObject* child = h.engine.CreateObject("child", root);
  h.engine.DontDestroyOnLoad(child);
  h.engine.LoadScene("Second");
  h.Frames(1);
  EXPECT_EQ(h.engine.Find("child"), child);
  EXPECT_EQ(h.engine.Find("root"), root);
}

TEST_F(Scenes, LookupSeesTheActiveSceneFirstThenSurvivingObjects) {
  GameObject* keep = h.engine.CreateObject("shared");
  h.engine.DontDestroyOnLoad(keep);
  h.engine.LoadScene("Second");
  h.Frames(1);
  EXPECT_EQ(h.engine.Find("shared"), keep);
  // The newer object is in the active scene and hides the older surviving one of the same name.
  GameObject* local = h.engine.CreateObject("shared");
  EXPECT_EQ(h.engine.Find("shared"), local);
}

// OnStart adds an object while components are being started. The first frame ends with the load
// and the second steps the new scene, so after both the made object must have started once and
// stepped once, neither skipped nor repeated.
TEST_F(Scenes, ObjectsCreatedByAStartingComponentStartWithTheScene) {
  struct Maker : Component {
    Calls* calls;
    explicit Maker(Calls* c) : calls(c) {}
    void OnStart() override { gameObject().scene().CreateObject("made")->AddComponent<Recorder>(calls, "made"); }
  };
  int i = h.engine.RegisterScene("Maker", {[this](Scene& s) { s.CreateObject("m")->AddComponent<Maker>(&calls); }});
  h.engine.LoadScene(i);
  h.Frames(2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "made.start"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "made.update"), 1);
}

}  // namespace
}  // namespace bg
