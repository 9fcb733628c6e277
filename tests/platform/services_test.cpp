// Engine services and the built-in components: time, log, random numbers, device facts, widgets,
// audio, animator, cameras, render settings, mesh renderers, addresses, quit, physics events.
#include <gtest/gtest.h>

#include "platform/media.h"
#include "platform/ui.h"
#include "support/harness.h"

namespace bg {
namespace {

using test::Harness;

TEST(Time, AdvancesScaledAndRealTimeEachFrame) {
  Harness h;
  h.Scene([](Scene&) {});
  h.Frames(60);
  // t refers to the engine's own clock, so the later checks see the frames run and the timeScale
  // set after this line.
  const Time& t = h.engine.time();
  EXPECT_EQ(t.frameCount, 60u);
  // Sixty frames make one second, so a harness frame stands for 1/60 s. The comparison is near,
  // not exact, because summing 1/60 sixty times in floating point can miss 1 by a rounding error.
  EXPECT_NEAR(t.time, 1.0, 1e-9);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-9);
  EXPECT_NEAR(t.deltaTime, 1.0 / 60, 1e-12);
  h.engine.time().timeScale = 0.5;
  h.Frames(60);
  EXPECT_NEAR(t.deltaTime, 0.5 / 60, 1e-12);
  EXPECT_NEAR(t.unscaledDeltaTime, 1.0 / 60, 1e-12);
  // The first 60 frames gave 1.0 and the next 60 give 60 * 0.5/60 = 0.5, hence 1.5. The unscaled
  // clock ignores the scale and goes from 1.0 to 2.0.
  EXPECT_NEAR(t.time, 1.5, 1e-9);
  EXPECT_NEAR(t.unscaledTime, 2.0, 1e-9);
  EXPECT_NEAR(t.timeSinceLevelLoad, 1.5, 1e-9);
  h.engine.time().timeScale = 0;
  h.Frames(10);
  EXPECT_NEAR(t.time, 1.5, 1e-9);
  // Exact comparison is right here: a frame length multiplied by a scale of 0 is 0, with no
  // rounding.
  EXPECT_EQ(t.deltaTime, 0);
}

TEST(Time, TimeSinceLevelLoadRestartsWithEachScene) {
  Harness h;
  h.Scene([](Scene&) {});
  h.Frames(30);
  h.Scene([](Scene&) {});
  // Loading counts as no frame for the new scene, so the value is exactly 0 before the next step.
  EXPECT_EQ(h.engine.time().timeSinceLevelLoad, 0);
  h.Frames(6);
  EXPECT_NEAR(h.engine.time().timeSinceLevelLoad, 0.1, 1e-9);
  // Game time runs on across the load: 30 + 6 = 36 frames, or 0.6 s, while the scene's own clock
  // has seen 6 frames, or 0.1 s.
  EXPECT_NEAR(h.engine.time().time, 0.6, 1e-9);
}

TEST(LogTest, KeepsBareLinesWithTheirLevelAndFeedsSinks) {
  Log log;
  std::vector<std::string> sunk;
  // The Connection must be kept in a variable, since its handler ends when it is destroyed;
  // dropping the result would leave sunk empty.
  Connection sink = log.written.Connect([&](const LogLine& l) { sunk.push_back((l.level == LogLevel::Error ? "E " : "I ") + l.text); });
  log.Info("Switch Control");
  log.Error("Scene 'x' is not in the build list");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Switch Control");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
  EXPECT_EQ(sunk, (std::vector<std::string>{"I Switch Control", "E Scene 'x' is not in the build list"}));
  EXPECT_EQ(log.total(), 2u);
}

TEST(LogTest, KeepsABoundedTailAndCountsEveryLine) {
  Log log;
  for (size_t i = 0; i < Log::kKeep + 10; ++i) log.Info(std::to_string(i));
  // The bound is an upper limit, not an exact size, so the log is free to drop several old lines
  // at a time.
  EXPECT_LE(log.lines().size(), Log::kKeep);
  EXPECT_EQ(log.total(), Log::kKeep + 10);
  EXPECT_EQ(log.lines().back().text, std::to_string(Log::kKeep + 9));
  // The number of dropped lines is also the text of the oldest kept one, because the texts count
  // up from 0. With 15 lines written and 5 kept, the front would be "10". This shows that the tail
  // has no gaps.
  const uint64_t first = log.total() - log.lines().size();
  EXPECT_EQ(log.lines().front().text, std::to_string(first));
}

TEST(Random, IsRepeatableForASeedAndStaysInRange) {
  MemoryStore store;
  // The engines share one store, so a difference between their sequences can come from the seed
  // alone.
  Engine a(store, 7), b(store, 7), c(store, 8);
  std::vector<int> ra, rb, rc;
  for (int i = 0; i < 100; ++i) {
    ra.push_back(a.RandomRange(0, 3));
    rb.push_back(b.RandomRange(0, 3));
    rc.push_back(c.RandomRange(0, 3));
  }
  EXPECT_EQ(ra, rb);
  EXPECT_NE(ra, rc);
  for (int v : ra) EXPECT_TRUE(v >= 0 && v < 3) << v;
  // The integer range excludes its upper end, so 0 and 2 are the extremes of RandomRange(0, 3).
  // The float form below may also return its maximum.
  EXPECT_EQ(std::count(ra.begin(), ra.end(), 0) > 0 && std::count(ra.begin(), ra.end(), 2) > 0, true)
      << "both ends of the range come up";
  EXPECT_EQ(a.RandomRange(5, 5), 5) << "an empty range gives its minimum";
  for (int i = 0; i < 100; ++i) {
    float f = a.RandomRange(1.0f, 2.0f);
    EXPECT_TRUE(f >= 1 && f <= 2);
  }
  // By now a has made more than 200 draws. Seeding must put it back at the very start of the
  // sequence, where the fresh engine d stands.
  a.Seed(7);
  Engine d(store, 7);
  EXPECT_EQ(a.RandomRange(0, 1000), d.RandomRange(0, 1000));
}

TEST(DeviceFacts, HaveDefaultsAndCanBeSet) {
  Harness h;
  Device& d = h.engine.device();
  EXPECT_EQ(d.systemMemoryMB, 8192);
  EXPECT_EQ(d.qualityLevel, 2);
  EXPECT_FALSE(d.neverSleep);
  EXPECT_EQ(d.targetFrameRate, -1);
  d.systemMemoryMB = 1024;
  d.neverSleep = true;
  // Read through the engine again instead of through d, to show that device() hands out the one
  // shared object and not a copy.
  EXPECT_EQ(h.engine.device().systemMemoryMB, 1024);
}

// --- widgets -------------------------------------------------------------------------------------------

struct Widgets : ::testing::Test {
  Harness h;
  // The scene owns the panel and the button. A test that replaces the scene must not use these
  // pointers afterwards.
  GameObject* panel = nullptr;
  Button* button = nullptr;
  int clicks = 0;
  Widgets() {
    h.Scene([this](Scene& s) {
      panel = s.CreateObject("panel");
      button = s.CreateObject("play", panel)->AddComponent<Button>();
      button->rect = Rect{100, 100, 200, 80};  // a tap at its centre reaches it
    });
    // The button is passed as the owner, so the handler ends with it. As it is connected first, it
    // runs before the handlers a test adds.
    button->onClick.Connect(*button, [this] { ++clicks; });
  }
};

TEST_F(Widgets, AButtonClicksOnlyWhenActiveEnabledAndInteractable) {
  EXPECT_TRUE(h.Press("play"));
  EXPECT_EQ(clicks, 1);
  button->interactable = false;
  // TryPress gives a non-empty string when the press does not go through. Three obstacles are
  // tried one at a time, each undone before the next, so that every refusal has a single cause.
  EXPECT_NE(h.TryPress("play"), "");
  button->interactable = true;
  panel->SetActive(false);
  EXPECT_NE(h.TryPress("play"), "");
  panel->SetActive(true);
  button->SetEnabled(false);
  EXPECT_NE(h.TryPress("play"), "");
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, AClickHandlerMayDestroyTheButtonsScene) {
  int later = 0;
  // Replacing the scene destroys the button in the middle of its own publish. The publish must
  // notice this before it goes on to the next handler.
  button->onClick.Connect(*button, [this] { h.Scene([](Scene&) {}); });
  button->onClick.Connect(*button, [&] { ++later; });
  // Click is called directly and still has to return true, although the button goes away during
  // the call.
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(later, 0) << "handlers after the scene went are skipped";
}

TEST_F(Widgets, ASliderClampsAndNotifiesOnlyOnChange) {
  Slider* s = h.engine.CreateObject("slider")->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.Connect(*s, [&](float v) { seen.push_back(v); });
  s->SetValue(0.5f);
  s->SetValue(0.5f);
  // 3 is cut to the slider's maximum of 1, and the handler receives the cut value. The repeated
  // 0.5 above it and the silent 0.2 below it leave no entry in seen.
  s->SetValue(3);
  s->SetValueWithoutNotify(0.2f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(s->value(), 0.2f);
}

TEST_F(Widgets, AnInputFieldCutsToItsLimitOnWholeCharacters) {
  InputField* f = h.engine.CreateObject("field")->AddComponent<InputField>();
  std::vector<std::string> changed, ended;
  f->onValueChanged.Connect(*f, [&](const std::string& t) { changed.push_back(t); });
  f->onEndEdit.Connect(*f, [&](const std::string& t) { ended.push_back(t); });
  // Set before the text, because the cut is made inside SetText.
  f->characterLimit = 4;
  f->SetText("Zoë!x");  // 'ë' takes two bytes, so a limit of four bytes holds "Zoë"
  EXPECT_EQ(f->text, "Zoë");
  f->Submit();
  // The handler hears once, with the text already cut. Submit adds an end-of-edit call but no
  // second change.
  EXPECT_EQ(changed, (std::vector<std::string>{"Zoë"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Zoë"}));
}

TEST_F(Widgets, SelectionIsEngineWideAndForgetsDestroyedWidgets) {
  button->Select();
  EXPECT_TRUE(button->IsSelected());
  Selectable* other = h.engine.CreateObject("other")->AddComponent<Selectable>();
  other->Select();
  EXPECT_FALSE(button->IsSelected());
  // Destruction is complete by the next frame, so one frame is run before the focus is looked at.
  h.engine.Destroy(&other->gameObject());
  h.Frames(1);
  // The focus holds a reference that turns null when its widget goes, so no dangling pointer is
  // left. The selection does not fall back to the button.
  EXPECT_EQ(h.engine.Service<UiFocus>().current.get(), nullptr);
}

TEST_F(Widgets, TextAndImageKeepWhatTheGameSets) {
  Text* t = h.engine.CreateObject("label")->AddComponent<Text>();
  Image* img = h.engine.CreateObject("bar")->AddComponent<Image>();
  t->text = "47%";
  img->fillAmount = 0.5f;
  img->color = {1, 0, 0, 1};
  EXPECT_EQ(h.TextOf("label"), "47%");
  EXPECT_FLOAT_EQ(h.FillOf("bar"), 0.5f);
  EXPECT_EQ(img->color, (Color{1, 0, 0, 1}));
}

// --- audio, animator, camera, rendering ------------------------------------------------------------------

TEST(Audio, ASoundObjectPlaysEachTimeItIsShown) {
  Harness h;
  AudioSource* src = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* o = s.CreateObject("sound");
    // Hidden before the component is added, so that playOnEnable is already set when the source is
    // first enabled and the first showing counts as play 1.
    o->SetActive(false);
    src = o->AddComponent<AudioSource>();
    src->playOnEnable = true;
  });
  EXPECT_FALSE(src->isPlaying());
  src->gameObject().SetActive(true);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->playCount(), 1u);
  src->gameObject().SetActive(false);
  EXPECT_FALSE(src->isPlaying()) << "hiding stops it";
  src->gameObject().SetActive(true);
  EXPECT_EQ(src->playCount(), 2u);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  // Two showings made the count 2. Stop leaves it alone, and these two calls bring it to 4, the
  // second one while the sound is already playing.
  src->Play();
  src->Play();
  EXPECT_EQ(src->playCount(), 4u) << "each Play restarts";
}

TEST(Audio, TheListenerStateIsEngineWide) {
  Harness h;
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 1);
  EXPECT_FALSE(h.engine.listener().paused);
  h.engine.listener().volume = 0.25f;
  h.engine.listener().paused = true;
  EXPECT_FLOAT_EQ(h.engine.listener().volume, 0.25f);
}

TEST(AnimatorTest, PlaysStatesAndKeepsIntegerParameters) {
  Harness h;
  Animator* a = nullptr;
  h.Scene([&](Scene& s) { a = s.CreateObject("anim")->AddComponent<Animator>(); });
  // A parameter that was never set reads 0.
  EXPECT_EQ(a->GetInteger("walk"), 0);
  a->SetInteger("walk", 2);
  EXPECT_EQ(a->GetInteger("walk"), 2);
  // These frames pass before Play, so a stateTime that did not restart with the state would read
  // 1.5 below instead of 1.0.
  h.Frames(30);
  a->Play("Sitting");
  EXPECT_EQ(a->state(), "Sitting");
  h.Frames(60);
  EXPECT_NEAR(a->stateTime(), 1.0, 1e-6);
  a->SetEnabled(false);
  EXPECT_FALSE(a->enabled());
}

TEST(CameraTest, TheEnabledActiveCameraWithTheHighestDepthRenders) {
  Harness h;
  Camera *main = nullptr, *stop = nullptr, *hood = nullptr;
  h.Scene([&](Scene& s) {
    main = s.CreateObject("main")->AddComponent<Camera>();
    stop = s.CreateObject("stop")->AddComponent<Camera>();
    hood = s.CreateObject("hood")->AddComponent<Camera>();
  });
  // The depths are set after the cameras were added, so Current has to go by the depth at the time
  // of asking, not at the time of adding.
  main->depth = 0;
  stop->depth = 1;
  hood->depth = 1;
  EXPECT_EQ(Camera::Current(h.engine), hood) << "the later one wins a tie";
  // The leaders are taken out in different ways, first by disabling the component, then by hiding
  // the object. With no camera left the answer is null.
  hood->SetEnabled(false);
  EXPECT_EQ(Camera::Current(h.engine), stop);
  stop->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Current(h.engine), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Current(h.engine), nullptr);
}

// The rendering camera follows cameras made, shown again, destroyed, and those of the next scene
// and of the objects that survive loads.
TEST(CameraTest, TheRenderingCameraFollowsCamerasMadeShownAgainDestroyedAndLoaded) {
  Harness h;
  Camera *main = nullptr, *finish = nullptr;
  h.Scene([&](Scene& s) {
    main = s.CreateObject("main")->AddComponent<Camera>();
    GameObject* f = s.CreateObject("finish");
    finish = f->AddComponent<Camera>();
    finish->depth = 2;
    // Hidden with the higher depth, so main renders only as long as inactive objects are passed
    // over.
    f->SetActive(false);
  });
  EXPECT_EQ(Camera::Current(h.engine), main);
  finish->gameObject().SetActive(true);
  EXPECT_EQ(Camera::Current(h.engine), finish) << "shown again";
  finish->SetEnabled(false);
  finish->SetEnabled(true);
  EXPECT_EQ(Camera::Current(h.engine), finish) << "enabled again";
  Camera* late = h.engine.activeScene()->CreateObject("late")->AddComponent<Camera>();
  late->depth = 3;
  h.Frames(1);
  EXPECT_EQ(Camera::Current(h.engine), late) << "made during play";
  h.engine.Destroy(&late->gameObject());
  h.Frames(1);
  EXPECT_EQ(Camera::Current(h.engine), finish) << "destroyed";

  Camera* kept = h.engine.persistentScene().CreateObject("kept")->AddComponent<Camera>();
  // Below the default depth, so that next wins while it is enabled and kept takes over once it is
  // not.
  kept->depth = -1;
  Camera* next = nullptr;
  // finish has depth 2 and would beat next if it outlived the load. From here on main and finish
  // point to destroyed cameras.
  h.Scene([&](Scene& s) { next = s.CreateObject("next")->AddComponent<Camera>(); });
  EXPECT_EQ(Camera::Current(h.engine), next) << "the old scene's cameras went with it";
  next->SetEnabled(false);
  EXPECT_EQ(Camera::Current(h.engine), kept) << "the camera of the objects that survive loads";
}

TEST(Rendering, RenderSettingsAndMeshRenderersKeepTheirLook) {
  Harness h;
  RenderSettings& r = h.engine.renderSettings();
  EXPECT_EQ(r.skybox, "Day");
  r.skybox = "Night";
  r.ambient = {0.1f, 0.1f, 0.2f, 1};
  EXPECT_EQ(h.engine.renderSettings().skybox, "Night");
  MeshRenderer* m = h.engine.CreateObject("bus")->AddComponent<MeshRenderer>();
  EXPECT_EQ(m->shape, Shape::Cube);
  m->texture = "bus2";
  m->materials = {"Body", "Glass"};
  EXPECT_EQ(h.engine.Find("bus")->GetComponent<MeshRenderer>()->materials.size(), 2u);
  h.Scene([](Scene&) {});
  EXPECT_EQ(h.engine.renderSettings().skybox, "Day") << "a scene load starts from the default sky";
  // Compared with a freshly made RenderSettings, so the test holds if the default colour is
  // changed.
  EXPECT_EQ(h.engine.renderSettings().ambient.r, RenderSettings{}.ambient.r);
}

// --- addresses and quit ---------------------------------------------------------------------------------

TEST(Platform, OpenedAddressesAreRecordedAndHandedToTheOpener) {
  Harness h;
  std::vector<std::string> handed;
  // The opener is a replaceable function, so the test catches the address and no browser starts.
  // The engine keeps its own record besides.
  h.engine.urlOpener = [&](const std::string& u) { handed.push_back(u); };
  h.engine.OpenURL("https://example.org/privacy");
  EXPECT_EQ(h.engine.openedUrls(), (std::vector<std::string>{"https://example.org/privacy"}));
  EXPECT_EQ(handed, h.engine.openedUrls());
}

TEST(Platform, QuitIsRequestedNotImmediate) {
  Harness h;
  h.Scene([](Scene&) {});
  EXPECT_FALSE(h.engine.quitRequested());
  h.engine.Quit();
  EXPECT_TRUE(h.engine.quitRequested());
  h.Frames(1);  // the engine still steps; the runner ends the loop
}

// --- trigger and collision delivery ---------------------------------------------------------------------

struct Hits : Component {
  // Not owned: the list must outlive the component.
  std::vector<std::string>* seen;
  explicit Hits(std::vector<std::string>* s) : seen(s) {}
  void OnTriggerEnter(GameObject& other) override { seen->push_back(gameObject().name() + " trigger " + other.name()); }
  void OnCollisionEnter(GameObject& other) override {
    seen->push_back(gameObject().name() + " collision " + other.name());
  }
};

TEST(PhysicsEvents, ReachTheEnabledComponentsOfBothObjects) {
  // Declared before the harness and so destroyed after it, because the components keep its
  // address.
  std::vector<std::string> seen;
  Harness h;
  Hits* off = nullptr;
  h.Scene([&](Scene& s) {
    GameObject* bus = s.CreateObject("bus");
    bus->AddComponent<Hits>(&seen);
    off = bus->AddComponent<Hits>(&seen);
    s.CreateObject("stop")->AddComponent<Hits>(&seen);
  });
  off->SetEnabled(false);
  // The object named first hears first. The bus has two Hits, and its line would appear twice if
  // the disabled one were called.
  h.Trigger("bus", "stop");
  h.Collide("stop", "bus");
  EXPECT_EQ(seen, (std::vector<std::string>{"bus trigger stop", "stop trigger bus", "stop collision bus",
                                            "bus collision stop"}));
}

TEST(PhysicsEvents, AHandlerThatDestroysItsObjectStillLetsTheOtherSideHear) {
  struct Vanish : Component {
    int* count;
    explicit Vanish(int* c) : count(c) {}
    void OnTriggerEnter(GameObject&) override {
      ++*count;
      // Asked for in the middle of the delivery. The pickup hears first, and the bus must still be
      // told about it although its destruction is already requested.
      engine().Destroy(&gameObject());
    }
  };
  // The counters come before the harness for the same reason as above: the components write
  // through their addresses.
  int pick = 0, bus = 0;
  Harness h;
  h.Scene([&](Scene& s) {
    s.CreateObject("pickup")->AddComponent<Vanish>(&pick);
    s.CreateObject("bus")->AddComponent<Vanish>(&bus);
  });
  h.Trigger("pickup", "bus");
  EXPECT_EQ(pick, 1);
  EXPECT_EQ(bus, 1);
  h.Frames(1);
  EXPECT_EQ(h.engine.Find("pickup"), nullptr);
}

}  // namespace
}  // namespace bg
