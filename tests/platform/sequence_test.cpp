// Timed sequences: start, waits on game and real time, stopping, and their end with the owner.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine.h"
#include "platform/scheduler.h"
#include "support/harness.h"

namespace bg {
namespace {

using test::Harness;
using Steps = std::vector<std::string>;

// Needs no code of its own, since starting, stopping and querying sequences all come from
// Component.
struct Owner : Component {};

struct Sequences : ::testing::Test {
  // Declared before the engine and so destroyed after it, because the sequences the engine runs
  // write here through the fixture pointer.
  Steps steps;
  Harness h;
  GameObject* obj = nullptr;
  Owner* owner = nullptr;
  Sequences() {
    h.Scene([this](Scene& s) {
      obj = s.CreateObject("o");
      owner = obj->AddComponent<Owner>();
    });
  }
  // Marks a step with the frame it ran in.
  void Mark(const std::string& what) { steps.push_back(what + "@" + std::to_string(h.engine.frameCount())); }
};

// The real wait begins only when the game wait is over, so the two durations add up.
Sequence Waits(Sequences* t, float game, float real) {
  t->Mark("begin");
  co_await WaitSeconds{game};
  t->Mark("game");
  co_await WaitRealSeconds{real};
  t->Mark("real");
}

// The tests step 60 frames to the second. StartSequence runs the body to its first wait before it
// returns. The 0.5 seconds end at frame 30, and the 0.25 counted from there end at frame 45, when
// the sequence finishes and leaves the scheduler.
TEST_F(Sequences, RunAtOnceToTheFirstWaitThenResumeWhenDue) {
  SequenceHandle hd = owner->StartSequence(Waits(this, 0.5f, 0.25f));
  EXPECT_EQ(steps, (Steps{"begin@0"}));
  EXPECT_TRUE(owner->IsRunning(hd));
  h.Frames(30);
  EXPECT_EQ(steps, (Steps{"begin@0", "game@30"}));
  h.Frames(15);
  EXPECT_EQ(steps, (Steps{"begin@0", "game@30", "real@45"}));
  EXPECT_FALSE(owner->IsRunning(hd));
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

// The 100 frozen frames count for nothing, so the game wait still needs its full 30 and ends at
// frame 130. The real wait then takes 15 frames with game time frozen again.
TEST_F(Sequences, TimeScaleZeroFreezesGameTimeWaitsOnly) {
  h.engine.time().timeScale = 0;
  owner->StartSequence(Waits(this, 0.5f, 0.25f));
  h.Frames(100);
  EXPECT_EQ(steps, (Steps{"begin@0"}));
  h.engine.time().timeScale = 1;
  h.Frames(30);
  EXPECT_EQ(steps.back(), "game@130");
  h.engine.time().timeScale = 0;
  h.Frames(15);
  EXPECT_EQ(steps.back(), "real@145") << "real time runs on at time scale 0";
}

// At double speed one second of game time passes in 30 frames.
TEST_F(Sequences, TimeScaleSpeedsUpGameTimeWaits) {
  h.engine.time().timeScale = 2;
  owner->StartSequence(Waits(this, 1, 1));
  h.Frames(30);
  EXPECT_EQ(steps.back(), "game@30");
}

Sequence ZeroWaits(Sequences* t) {
  t->Mark("a");
  co_await WaitSeconds{0};
  t->Mark("b");
  co_await WaitRealSeconds{0};
  t->Mark("c");
  co_await NextFrame{};
  t->Mark("d");
}

// Each of the three kinds of wait costs exactly one frame. A zero wait is due at once but is not
// resumed in the frame in which it began, so a loop of zero waits cannot hold up a frame.
TEST_F(Sequences, AWaitOfZeroSecondsResumesOnTheNextFrame) {
  owner->StartSequence(ZeroWaits(this));
  EXPECT_EQ(steps, (Steps{"a@0"}));
  h.Frames(1);
  EXPECT_EQ(steps, (Steps{"a@0", "b@1"}));
  h.Frames(1);
  EXPECT_EQ(steps, (Steps{"a@0", "b@1", "c@2"}));
  h.Frames(1);
  EXPECT_EQ(steps, (Steps{"a@0", "b@1", "c@2", "d@3"}));
}

// Game time stands still here, so a zero wait must count as due without the clock moving.
TEST_F(Sequences, AZeroWaitAtTimeScaleZeroStillResumesNextFrame) {
  h.engine.time().timeScale = 0;
  owner->StartSequence(ZeroWaits(this));
  h.Frames(3);
  EXPECT_EQ(steps, (Steps{"a@0", "b@1", "c@2", "d@3"}));
}

Sequence WaitsOnce(Sequences* t, float game) {
  co_await WaitSeconds{game};
  t->Mark("after");
}

TEST_F(Sequences, WaitsOfNoTimeResumeNextFrameAndEndlessOnesNever) {
  struct Case {
    float seconds;
    bool nextFrame;
  };
  // Negative and NaN durations count as no time. Near the top of the float range, 3e38 seconds
  // would overflow a float if turned into microseconds, and it has to act as endless instead of
  // wrapping to a short wait.
  const Case cases[] = {{-1, true},
                        {std::numeric_limits<float>::quiet_NaN(), true},
                        {1e-7f, true},  // rounds to no microseconds
                        {std::numeric_limits<float>::infinity(), false},
                        {3e38f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    steps.clear();
    const uint64_t start = h.engine.frameCount();
    SequenceHandle hd = owner->StartSequence(WaitsOnce(this, c.seconds));
    h.Frames(1);
    EXPECT_EQ(steps, c.nextFrame ? Steps{"after@" + std::to_string(start + 1)} : Steps{});
    // Ten more seconds: the short waits must not fire twice and the endless ones not at all.
    h.Frames(600);
    EXPECT_EQ(steps.size(), c.nextFrame ? 1u : 0u);
    // Clears away an endless wait before the next case. For one that has already finished this
    // does nothing.
    owner->StopSequence(hd);
  }
}

// The id is taken by value so that it is copied into the coroutine and outlives the caller's
// temporary. It marks before waiting, hence once already within StartSequence, and it never ends
// by itself.
Sequence Ticker(Sequences* t, std::string id, float every) {
  for (;;) {
    t->Mark(id);
    co_await WaitSeconds{every};
  }
}

// At frame 30 both are due at the same moment. Slow has waited since frame 0 and fast only since
// frame 15, so the wait that began earlier goes first.
TEST_F(Sequences, SeveralInterleaveAtTheirWaitsInDueOrder) {
  owner->StartSequence(Ticker(this, "slow", 0.5f));
  owner->StartSequence(Ticker(this, "fast", 0.25f));
  h.Frames(30);
  EXPECT_EQ(steps, (Steps{"slow@0", "fast@0", "fast@15", "slow@30", "fast@30"}));
}

// At 60 frames a second 0.205, 0.206 and 0.212 seconds are 12.3, 12.36 and 12.72 frames, all
// reached in frame 13. The exact due time decides the order, not the frame or the order of
// starting.
TEST_F(Sequences, WaitsDueInTheSameFrameResumeEarliestFirst) {
  // Started latest-due first; both fall due in frame 13, a millisecond apart and seven apart.
  for (auto [late, early] : {std::pair{0.206f, 0.205f}, std::pair{0.212f, 0.205f}}) {
    SCOPED_TRACE(late);
    steps.clear();
    const uint64_t start = h.engine.frameCount();
    owner->StartSequence("pair", Ticker(this, "late", late));
    owner->StartSequence("pair", Ticker(this, "early", early));
    h.Frames(13);
    const std::string at = "@" + std::to_string(start + 13);
    EXPECT_EQ(steps, (Steps{"late@" + std::to_string(start), "early@" + std::to_string(start), "early" + at, "late" + at}));
    // Ends both tickers through their shared name so that the next pair starts alone.
    owner->StopSequence("pair");
  }
}

// On its first resume it starts "child" (which ticks at the same rate), then ticks on itself.
Sequence Parent(Sequences* t, Component* c) {
  co_await WaitSeconds{1};
  t->Mark("parent");
  // The child runs to its own wait before this returns, so that wait is older than the one the
  // parent begins next. At frame 120 the child therefore comes first.
  c->StartSequence(Ticker(t, "child", 1));
  for (;;) {
    co_await WaitSeconds{1};
    t->Mark("parent");
  }
}

TEST_F(Sequences, ASequenceStartedByAResumedOneTakesItsTurnInTheOrderTheWaitsBegan) {
  owner->StartSequence(Ticker(this, "first", 1));
  owner->StartSequence(Parent(this, owner));
  // Drops the mark that the first ticker made on starting.
  steps.clear();
  h.Frames(60);
  EXPECT_EQ(steps, (Steps{"first@60", "parent@60", "child@60"}));
  h.Frames(60);
  EXPECT_EQ(steps, (Steps{"first@60", "parent@60", "child@60", "first@120", "child@120", "parent@120"}))
      << "the child's wait began before the parent's second one";
}

// Stops `victim` when it resumes, and at once starts a newcomer that waits as long as the victim did.
Sequence Stopper(Sequences* t, Component* c, SequenceHandle* victim) {
  co_await WaitSeconds{1};
  // The handle is read on resuming, so the variable it points to must still exist one second after
  // the start.
  c->StopSequence(*victim);
  t->Mark("stopped");
  c->StartSequence(Ticker(t, "newcomer", 1));
}

// The victim started first, so at frame 60 it ticks and begins a wait until 120 before the stopper
// runs. That wait has to vanish, although the newcomer begins one due at the same moment. The
// stopper then ends, leaving one active sequence.
TEST_F(Sequences, ASequenceStoppedByAnotherDueInTheSameFrameNeverResumesAgain) {
  SequenceHandle victim = owner->StartSequence(Ticker(this, "victim", 1));
  owner->StartSequence(Stopper(this, owner, &victim));
  steps.clear();
  h.Frames(60);
  EXPECT_EQ(steps, (Steps{"victim@60", "stopped@60", "newcomer@60"}));
  EXPECT_FALSE(owner->IsRunning(victim));
  h.Frames(120);
  EXPECT_EQ(steps, (Steps{"victim@60", "stopped@60", "newcomer@60", "newcomer@120", "newcomer@180"}))
      << "the newcomer runs once a second, and the victim not at all";
  EXPECT_EQ(h.engine.scheduler().activeCount(), 1u);
}

// Ticks `id` every second; every `stopEvery`-th tick of the whole crowd stops the one started after it.
struct Crowd {
  std::vector<int> order;
  // Indexed by member id, so id + 1 is the sequence started directly after.
  std::vector<SequenceHandle> handles;
};
// A stopEvery of zero stops nobody, and the size check spares the last member, which has no
// successor.
Sequence Member(Crowd* crowd, Component* c, int id, int stopEvery) {
  for (;;) {
    co_await WaitSeconds{1};
    crowd->order.push_back(id);
    if (stopEvery && id % stopEvery == 0 && id + 1 < static_cast<int>(crowd->handles.size()))
      c->StopSequence(crowd->handles[id + 1]);
  }
}

// Members 0, 7, 14 and so on stop 1, 8, 15 and so on, which are due in the same frame and have not
// had their turn. That leaves out the ids with remainder 1, and 4285 of the 5000 remain.
TEST_F(Sequences, ManyDueInOneFrameResumeInTheOrderTheirWaitsBeganAndSkipTheStoppedOnes) {
  // Thousands due at once, some of them stopped by the one due just before: the stopped ones are
  // skipped and the order is kept.
  constexpr int kCount = 5000, kStopEvery = 7;
  Crowd crowd;
  for (int i = 0; i < kCount; ++i) crowd.handles.push_back(owner->StartSequence(Member(&crowd, owner, i, kStopEvery)));
  std::vector<int> expected;
  for (int i = 0; i < kCount; ++i)
    if (i % kStopEvery != 1) expected.push_back(i);
  h.Frames(60);
  EXPECT_EQ(crowd.order, expected);
  crowd.order.clear();
  // In the second round the stoppers use handles of sequences already gone, which must not hit any
  // of the others.
  h.Frames(60);
  EXPECT_EQ(crowd.order, expected);
  EXPECT_EQ(h.engine.scheduler().activeCount(), expected.size());
}

// One body for both kinds of wait, so that stopping can be tested on each.
Sequence WaitsOn(Sequences* t, bool frame, float seconds) {
  if (frame)
    co_await NextFrame{};
  else
    co_await WaitSeconds{seconds};
  t->Mark("resumed");
}

// The stopped ones would resume after 30 frames and the fresh one after 60, so a wait left behind
// would show as an early mark. With NextFrame all are due in the same frame, and a leftover would
// show as an extra mark.
TEST_F(Sequences, AStoppedSequencesWaitNeverResumesOneStartedAfterIt) {
  // The stopped ones would have been due before the fresh one: their waits must end with them, not
  // wake whatever was started since.
  for (bool frame : {false, true}) {
    SCOPED_TRACE(frame);
    steps.clear();
    const uint64_t start = h.engine.frameCount();
    std::vector<SequenceHandle> stopped;
    for (int i = 0; i < 100; ++i) stopped.push_back(owner->StartSequence(WaitsOn(this, frame, 0.5f)));
    for (SequenceHandle s : stopped) owner->StopSequence(s);
    SequenceHandle fresh = owner->StartSequence("fresh", WaitsOn(this, frame, 1));
    for (SequenceHandle s : stopped) {
      ASSERT_NE(s, fresh) << "a stopped sequence's handle names the fresh one";
      EXPECT_FALSE(owner->IsRunning(s));
    }
    EXPECT_TRUE(owner->IsRunning(fresh));
    h.Frames(frame ? 1 : 60);
    EXPECT_EQ(steps, (Steps{"resumed@" + std::to_string(start + (frame ? 1 : 60))})) << "only the fresh one, when due";
    EXPECT_FALSE(owner->IsRunning(fresh));
    EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
  }
}

Sequence WaitsOnSomethingElse(Sequences* t) {
  t->Mark("before");
  // The standard awaiter suspends without arranging for anyone to resume it, so the scheduler has
  // no wait to drop here, only the sequence itself.
  co_await std::suspend_always{};
  t->Mark("never");
}

// Such a sequence counts as running until it is stopped. A thousand rounds must leave none active.
TEST_F(Sequences, OneWaitingOnSomethingNotOursEndsWhenStopped) {
  for (int i = 0; i < 1000; ++i) {
    SequenceHandle hd = owner->StartSequence("other", WaitsOnSomethingElse(this));
    EXPECT_TRUE(owner->IsRunning(hd));
    owner->StopSequence("other");
    EXPECT_FALSE(owner->IsRunning(hd));
  }
  h.Frames(2);
  EXPECT_EQ(steps.size(), 1000u) << "each ran to its await and never on";
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

Sequence StopsByName(Sequences* t, Component* c, std::string name) {
  t->Mark("child stops " + name);
  c->StopSequence(name);
  co_await WaitSeconds{1};
  t->Mark("child resumed");
}
// When resumed it starts a sequence that stops it at once, by name.
Sequence StoppedByItsChild(Sequences* t, Component* c) {
  co_await WaitSeconds{1};
  // Runs the child at once, inside the parent's own turn, so the parent is stopped while its body
  // is still executing.
  c->StartSequence(StopsByName(t, c, "parent"));
  t->Mark("parent runs on to its wait");
  co_await WaitSeconds{1};
  t->Mark("parent resumed");
}

// A coroutine may be destroyed only while suspended, so the stopped parent carries on to its next
// wait and ends there. By name it already counts as not running. The one active sequence left
// after frame 60 is the child, which ends at 120.
TEST_F(Sequences, ASequenceStoppedByOneItStartedRunsOnToItsWaitAndNeverResumes) {
  owner->StartSequence("parent", StoppedByItsChild(this, owner));
  h.Frames(60);
  EXPECT_EQ(steps, (Steps{"child stops parent@60", "parent runs on to its wait@60"}));
  EXPECT_FALSE(owner->IsRunning("parent"));
  EXPECT_EQ(h.engine.scheduler().activeCount(), 1u);
  h.Frames(120);
  EXPECT_EQ(steps, (Steps{"child stops parent@60", "parent runs on to its wait@60", "child resumed@120"}));
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

// Two sequences share the name and both end. The third ticks on after 0.1 seconds, which is 6
// frames.
TEST_F(Sequences, StopByNameEndsEveryOneOfThatName) {
  owner->StartSequence("tick", Ticker(this, "a", 0.1f));
  owner->StartSequence("tick", Ticker(this, "b", 0.1f));
  SequenceHandle other = owner->StartSequence("other", Ticker(this, "c", 0.1f));
  EXPECT_TRUE(owner->IsRunning("tick"));
  owner->StopSequence("tick");
  EXPECT_FALSE(owner->IsRunning("tick"));
  EXPECT_TRUE(owner->IsRunning(other));
  steps.clear();
  h.Frames(6);
  EXPECT_EQ(steps, (Steps{"c@6"}));
}

TEST_F(Sequences, StopByHandleEndsThatOneOnly) {
  SequenceHandle a = owner->StartSequence("tick", Ticker(this, "a", 0.1f));
  owner->StartSequence("tick", Ticker(this, "b", 0.1f));
  owner->StopSequence(a);
  EXPECT_FALSE(owner->IsRunning(a));
  // The name still counts as running because the second sequence carries it.
  EXPECT_TRUE(owner->IsRunning("tick"));
  steps.clear();
  h.Frames(6);
  EXPECT_EQ(steps, (Steps{"b@6"}));
  owner->StopSequence(a);  // a stale handle is harmless
}

// The first sequence is over after its three waits. Its old handle must not match the sequence
// started next.
TEST_F(Sequences, AStaleHandleNeverStopsASequenceStartedLater) {
  SequenceHandle a = owner->StartSequence(ZeroWaits(this));
  h.Frames(3);
  ASSERT_FALSE(owner->IsRunning(a));
  SequenceHandle b = owner->StartSequence(Ticker(this, "b", 1));
  owner->StopSequence(a);
  EXPECT_TRUE(owner->IsRunning(b));
}

// With zero it stops itself during its first run, otherwise after being resumed from a wait.
Sequence StopsItself(Sequences* t, Component* c, float after) {
  if (after > 0) co_await WaitSeconds{after};
  t->Mark("before");
  c->StopSequence("self");
  t->Mark("after stop, to its next wait");
  co_await WaitSeconds{0};
  t->Mark("never");
}

// With zero the stop comes while StartSequence is still running the body, so the sequence must
// already be known by its name at that point. With 0.5 it comes 30 frames later. Either way the
// body goes on to its next wait and no further.
TEST_F(Sequences, ASequenceThatStopsItselfEndsAtItsNextWait) {
  // When it is first run, and when it is resumed from a wait.
  for (float after : {0.0f, 0.5f}) {
    SCOPED_TRACE(after);
    steps.clear();
    const uint64_t start = h.engine.frameCount();
    owner->StartSequence("self", StopsItself(this, owner, after));
    h.Frames(40);
    const std::string at = "@" + std::to_string(start + (after > 0 ? 30 : 0));
    EXPECT_EQ(steps, (Steps{"before" + at, "after stop, to its next wait" + at}));
    EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
  }
}

TEST_F(Sequences, TheyEndWhenTheirComponentIsDestroyed) {
  SequenceHandle hd = owner->StartSequence(Ticker(this, "t", 0.1f));
  obj->RemoveComponent(owner);
  // Asks the scheduler directly, as the component has been removed. The sequence is gone at once,
  // without a frame in between.
  EXPECT_FALSE(h.engine.scheduler().IsRunning(hd));
  steps.clear();
  h.Frames(10);
  EXPECT_TRUE(steps.empty());
}

TEST_F(Sequences, TheyEndWhenTheObjectStopsBeingActiveButNotWhenTheComponentIsDisabled) {
  owner->StartSequence(Ticker(this, "t", 0.1f));
  owner->SetEnabled(false);
  steps.clear();
  h.Frames(6);
  EXPECT_EQ(steps, (Steps{"t@6"})) << "disabling the component alone does not stop it";
  // Off and on again with no frame between: hiding ends the sequence for good, and showing the
  // object does not bring it back.
  obj->SetActive(false);
  obj->SetActive(true);
  steps.clear();
  h.Frames(12);
  EXPECT_TRUE(steps.empty());
}

// The object's own flag stays on; losing its place among the active objects is enough, and the
// effect is immediate.
TEST_F(Sequences, HidingAParentEndsTheSequencesOfItsChildren) {
  GameObject* parent = h.engine.CreateObject("parent");
  obj->SetParent(parent);
  owner->StartSequence(Ticker(this, "t", 0.1f));
  parent->SetActive(false);
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

// The load at the end of the frame destroys the owner along with the old scene, and the endless
// ticker goes with it.
TEST_F(Sequences, TheyEndWithTheirScene) {
  owner->StartSequence(Ticker(this, "t", 0.1f));
  int next = h.engine.RegisterScene("Next", {[](Scene&) {}});
  h.engine.LoadScene(next);
  h.Frames(1);
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

// The body does not run even to its first wait, so there are no marks, and the returned handle is
// not valid.
TEST_F(Sequences, StartingOnAnInactiveObjectIsRefusedAndLogged) {
  obj->SetActive(false);
  SequenceHandle hd = owner->StartSequence(Ticker(this, "t", 0.1f));
  EXPECT_FALSE(hd.valid());
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(h.ErrorLines().size(), 1u);
}

Sequence Child(Sequences* t) {
  t->Mark("child begin");
  co_await WaitSeconds{0.1f};
  t->Mark("child end");
}

// An overload of the earlier Parent, chosen by its single argument. The children are awaited, not
// started on the component, so they have no handles of their own.
Sequence Parent(Sequences* t) {
  t->Mark("parent begin");
  co_await Child(t);
  t->Mark("parent after child");
  co_await Child(t);
  t->Mark("parent end");
}

// The first child ends at frame 6, and the parent goes on and enters the second within the same
// frame, so nesting costs no extra frame. Two waits of 6 frames end the whole at frame 12.
TEST_F(Sequences, ANestedSequenceRunsInlineAsPartOfItsParent) {
  SequenceHandle hd = owner->StartSequence(Parent(this));
  EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0"}));
  h.Frames(6);
  EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0", "child end@6", "parent after child@6", "child begin@6"}));
  h.Frames(6);
  EXPECT_EQ(steps.back(), "parent end@12");
  EXPECT_FALSE(owner->IsRunning(hd));
}

// At the stop the parent is suspended inside its child. The handle covers both, so no "child end"
// follows.
TEST_F(Sequences, StoppingAParentEndsTheNestedSequenceToo) {
  SequenceHandle hd = owner->StartSequence(Parent(this));
  owner->StopSequence(hd);
  h.Frames(20);
  EXPECT_EQ(steps, (Steps{"parent begin@0", "child begin@0"}));
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

Sequence Immediate(Sequences* t) {
  t->Mark("inner");
  // Makes this a coroutine although it never waits; without it the function would be an ordinary
  // one that returns no Sequence.
  co_return;
}
Sequence CallsImmediate(Sequences* t) {
  co_await Immediate(t);
  t->Mark("outer");
}

// Neither body waits, so both finish inside StartSequence and nothing remains active.
TEST_F(Sequences, ANestedSequenceWithoutWaitsFinishesAtOnce) {
  owner->StartSequence(CallsImmediate(this));
  EXPECT_EQ(steps, (Steps{"inner@0", "outer@0"}));
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

TEST_F(Sequences, ManySequencesOnOneComponent) {
  int n = 0;
  // The counter comes in as a parameter, which is copied into the coroutine. A capture would live
  // in the lambda object instead and be lost if that went first.
  auto count = [](int* c) -> Sequence {
    ++*c;
    co_await WaitSeconds{0.5f};
    ++*c;
  };
  // Each start counts once right away, giving 1000, and 30 frames later each counts again and
  // ends.
  for (int i = 0; i < 1000; ++i) owner->StartSequence(count(&n));
  EXPECT_EQ(n, 1000);
  h.Frames(30);
  EXPECT_EQ(n, 2000);
  EXPECT_EQ(h.engine.scheduler().activeCount(), 0u);
}

}  // namespace
}  // namespace bg
