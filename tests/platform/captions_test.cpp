// Captions of the sounds that tell the player something: which sound says what, how long a caption
// stays, repeats merged, the option off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/captions.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace bg {
namespace {

using Lines = std::vector<std::string>;

// The fixture plays sounds through AudioSource components and reads back the caption lines showing
// at the engine's unscaled time. SetUp turns captions on and opens an empty scene, in which Source
// then creates one object for each sound. Tests step frames or seconds through the harness to let
// captions age; a Shown called straight after a Play sees what that Play did with no frame in
// between.
class CaptionsTest : public ::testing::Test {
 protected:
  test::Harness h;
  // Bound to the engine's own service, so it must stay declared after h: members are initialised
  // in order of declaration.
  Captions& captions = h.engine.Service<Captions>();

  void SetUp() override {
    captions.enabled = true;
    h.Scene([](Scene&) {});
    h.Frames(1);
  }
  // Makes a new object on each call, so two calls give two separate sources. It steps a frame
  // before returning, so captions already showing age by one frame per call.
  AudioSource* Source(SoundKind kind, bool loop = false) {
    auto* a = h.engine.activeScene()->CreateObject("sound")->AddComponent<AudioSource>();
    a->kind = kind;
    a->loop = loop;
    h.Frames(1);
    return a;
  }
  Lines Shown() const { return captions.Shown(h.engine.time().unscaledTime); }
};

struct KindCase {
  const char* name;
  SoundKind kind;
  Caption caption;  // as the game sets it beside the kind (ByKind: none set)
  const char* shown;  // "" for none
};

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// ::testing::Test and a second copy of that base would clash.
class CaptionOfSound : public CaptionsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CaptionOfSound, APlayShowsItsCaptionOrNone) {
  const KindCase& c = GetParam();
  AudioSource* a = Source(c.kind);
  a->caption = c.caption;
  a->Play();
  // An empty string's first character is the terminating zero, so "" expects an empty list and not
  // a list holding one empty line.
  EXPECT_EQ(Shown(), *c.shown ? Lines{c.shown} : Lines{});
}

// Indicator stands here three times: with each side, and with ByKind, which falls back to the text
// without a side. The last seven rows, from Engine to Typewriter, are kinds that must play without
// any caption.
INSTANTIATE_TEST_SUITE_P(
    EverySound, CaptionOfSound,
    ::testing::Values(KindCase{"Horn", SoundKind::Horn, Caption::ByKind, "[Horn]"},
                      KindCase{"DoorsOpen", SoundKind::Door, Caption::DoorsOpen, "[Doors open]"},
                      KindCase{"DoorsClosing", SoundKind::Door, Caption::DoorsClosing, "[Doors closing]"},
                      KindCase{"IndicatorLeft", SoundKind::Indicator, Caption::IndicatorLeft, "[Indicator left]"},
                      KindCase{"IndicatorRight", SoundKind::Indicator, Caption::IndicatorRight, "[Indicator right]"},
                      KindCase{"IndicatorBothWays", SoundKind::Indicator, Caption::ByKind, "[Indicator]"},
                      KindCase{"StopChime", SoundKind::Chime, Caption::ByKind, "[Stop chime]"},
                      KindCase{"LowTimeTick", SoundKind::Tick, Caption::ByKind, "[Time running out]"},
                      KindCase{"Engine", SoundKind::Engine, Caption::ByKind, ""},
                      KindCase{"Tyres", SoundKind::Tyres, Caption::ByKind, ""},
                      KindCase{"Footsteps", SoundKind::Footsteps, Caption::ByKind, ""},
                      KindCase{"AirBrake", SoundKind::AirBrake, Caption::ByKind, ""},
                      KindCase{"Music", SoundKind::Music, Caption::ByKind, ""},
                      KindCase{"Click", SoundKind::Click, Caption::ByKind, ""},
                      KindCase{"Typewriter", SoundKind::Typewriter, Caption::ByKind, ""}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// The checks stand at 1.9 s and 2.1 s, either side of two seconds, which leaves room for the
// rounding of time to whole frames.
TEST_F(CaptionsTest, ACaptionGoesAboutTwoSecondsAfterItsSound) {
  Source(SoundKind::Chime)->Play();
  h.Seconds(1.9);
  EXPECT_EQ(Shown(), Lines{"[Stop chime]"});
  h.Seconds(0.2);
  EXPECT_EQ(Shown(), Lines{});
}

TEST_F(CaptionsTest, TheIndicatorsTicksShowOneCaptionWhileItBlinks) {
  // Its cycle: sounding 1.5 s, quiet 0.7 s.
  AudioSource* a = Source(SoundKind::Indicator);
  a->caption = Caption::IndicatorLeft;
  // Six cycles of 2.2 s last 13.2 s, far longer than one caption stays, so the line survives only
  // if each Play renews it. Comparing with a list of one line also proves that repeats are merged.
  for (int tick = 0; tick < 6; ++tick) {
    a->Play();
    // 90 frames at 60 a second are the 1.5 s of sound. ASSERT ends the test at the first wrong
    // frame instead of repeating the failure for the rest.
    for (int f = 0; f < 90; ++f) {
      h.Frames(1);
      ASSERT_EQ(Shown(), Lines{"[Indicator left]"}) << "tick " << tick;
    }
    a->Stop();
    // 42 frames are the 0.7 s of quiet, shorter than the two seconds a caption stays, so it must
    // bridge the gap.
    for (int f = 0; f < 42; ++f) {
      h.Frames(1);
      ASSERT_EQ(Shown(), Lines{"[Indicator left]"}) << "between ticks " << tick;
    }
  }
  // Turning towards the other side renews the one caption rather than adding one.
  a->caption = Caption::IndicatorRight;
  a->Play();
  EXPECT_EQ(Shown(), Lines{"[Indicator right]"});
  a->Stop();
  h.Seconds(2.1);
  EXPECT_EQ(Shown(), Lines{}) << "switched off, the caption goes";
}

TEST_F(CaptionsTest, AHeldHornKeepsItsCaptionUntilReleasedAndAWhileAfter) {
  AudioSource* horn = Source(SoundKind::Horn, true);
  horn->Play();
  // Five seconds is well past a single caption's stay, so the line is still here only because the
  // looping sound is still playing.
  h.Seconds(5);
  EXPECT_EQ(Shown(), Lines{"[Horn]"});
  horn->Stop();
  // The stay counts from the release, not from Play: the horn began 6.9 s ago and its caption
  // still shows.
  h.Seconds(1.9);
  EXPECT_EQ(Shown(), Lines{"[Horn]"});
  h.Seconds(0.2);
  EXPECT_EQ(Shown(), Lines{});
}

TEST_F(CaptionsTest, ThreeShowAtOnceTheNewestLast) {
  // The door's source is created first but plays last, so the expected order can only come from
  // the order of the plays.
  AudioSource* door = Source(SoundKind::Door);
  Source(SoundKind::Horn)->Play();
  Source(SoundKind::Chime)->Play();
  door->caption = Caption::DoorsOpen;
  door->Play();
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(Shown(), (Lines{"[Horn]", "[Stop chime]", "[Doors open]"}));
  Source(SoundKind::Tick)->Play();
  EXPECT_EQ(Shown(), (Lines{"[Stop chime]", "[Doors open]", "[Time running out]"})) << "the oldest makes room";
  door->caption = Caption::DoorsClosing;
  // The same source playing again changes its line where it stands, in the middle, instead of
  // adding a fourth or moving to the end.
  door->Play();
  EXPECT_EQ(Shown(), (Lines{"[Stop chime]", "[Doors closing]", "[Time running out]"})) << "the doors' caption says the latest";
}

TEST_F(CaptionsTest, AMutedSoundIsCaptionedAndAPausedOrHiddenOneIsNot) {
  AudioSource* a = Source(SoundKind::Horn);
  // Muted and at zero volume together: the caption must not depend on how loud the player hears
  // the sound.
  a->mute = true;
  a->volume = 0;
  a->Play();
  EXPECT_EQ(Shown(), Lines{"[Horn]"});
  // Cleared before each check that expects nothing, or the horn's earlier caption would still be
  // showing.
  captions.Clear();
  h.engine.listener().paused = true;
  a->Play();
  EXPECT_EQ(Shown(), Lines{}) << "the listener's pause silences it";
  a->ignoreListenerPause = true;
  a->Play();
  EXPECT_EQ(Shown(), Lines{"[Horn]"}) << "one that sounds over the pause";
  captions.Clear();
  // The pause is lifted first, so the hidden object alone accounts for the missing caption.
  h.engine.listener().paused = false;
  a->gameObject().SetActive(false);
  a->Play();
  EXPECT_EQ(Shown(), Lines{}) << "a source on a hidden object makes no sound";
}

TEST_F(CaptionsTest, OffShowsNoneAndTurningThemOffClearsThem) {
  captions.enabled = false;
  AudioSource* a = Source(SoundKind::Horn);
  a->Play();
  EXPECT_EQ(Shown(), Lines{});
  captions.enabled = true;
  a->Play();
  EXPECT_EQ(Shown(), Lines{"[Horn]"});
  // No frame passes between switching off and the next Shown, so the option has to take effect at
  // once.
  captions.enabled = false;
  EXPECT_EQ(Shown(), Lines{});
}

// The strip shows the captions in its texts, the newest at the bottom, and hides the lines not needed.
TEST_F(CaptionsTest, TheStripFillsItsLinesFromTheBottom) {
  std::vector<Text*> texts;
  auto* strip = h.engine.activeScene()->CreateObject("strip")->AddComponent<CaptionStrip>();
  for (int i = 0; i < 3; ++i) {
    // Lines and plates run in parallel: the text at index i is a child of the plate at index i.
    // Hiding a plate therefore makes its text inactive in the hierarchy, which is what the checks
    // below read.
    GameObject* plate = h.engine.activeScene()->CreateObject("plate", &strip->gameObject());
    texts.push_back(h.engine.activeScene()->CreateObject("Text", plate)->AddComponent<Text>());
    strip->lines.push_back(texts.back());
    strip->plates.push_back(plate);
  }
  Source(SoundKind::Horn)->Play();
  // The strip needs a frame to take over the new caption. A single caption belongs in the last
  // text, index 2, with the two above it hidden.
  h.Frames(1);
  EXPECT_FALSE(texts[0]->gameObject().activeInHierarchy());
  EXPECT_FALSE(texts[1]->gameObject().activeInHierarchy());
  ASSERT_TRUE(texts[2]->gameObject().activeInHierarchy());
  EXPECT_EQ(texts[2]->text, "[Horn]");
  Source(SoundKind::Chime)->Play();
  h.Frames(1);
  EXPECT_EQ(texts[1]->text, "[Horn]");
  EXPECT_EQ(texts[2]->text, "[Stop chime]");
  // Both sounds started within a few frames of each other, so 2.1 s outlasts both captions and
  // every line must hide.
  h.Seconds(2.1);
  for (Text* t : texts) EXPECT_FALSE(t->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace bg
