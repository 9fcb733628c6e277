// Sound without a sound device: which sources become voices, at what volume, and how they mix.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "frontend/audio.h"
#include "platform/media.h"
#include "support/gameplay_fixture.h"
#include "support/harness.h"
#include "support/case_name.h"

namespace bg::frontend {
namespace {

// Every sound of a level carries the kind the builder gave it beside its clip: the front end plays
// the kind and never reads the clip's or the object's name.
class LevelSounds : public test::GameplayFixture {};
// Two passes: the table checks named sources one by one, then the kinds of whatever is running are
// pooled to cover sources the table doesn't name.
TEST_F(LevelSounds, EachCarriesItsKind) {
  Load(2);  // a rainy level: the rain's sound is there too
  const std::pair<const char*, SoundKind> table[] = {
      {"busArrivedSound", SoundKind::Chime},   {"busGateSound", SoundKind::Door},
      {"coinSound", SoundKind::Coin},          {"CrashSound", SoundKind::Crash},
      {"dilog_1", SoundKind::Voice},           {"indicaterSound", SoundKind::Indicator},
      {"airBrakeSound", SoundKind::AirBrake},  {"engineSound", SoundKind::Engine},
      {"tyresSound", SoundKind::Tyres},        {"typeWriterSoud", SoundKind::Typewriter},
      {"mysound", SoundKind::Click},           {"StartSound", SoundKind::Engine},
      {"CountdownTick", SoundKind::Tick},      {"Horn", SoundKind::Horn},
  };
  for (const auto& [name, kind] : table) {
    auto* a = Need(name)->GetComponent<AudioSource>();
    // Stops the test at an object without a source, since the next line dereferences it.
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->kind, kind) << name;
  }
  // A set keeps the kinds but not their owners, so a failure below tells that a kind is missing or
  // unwanted, not which source is at fault.
  std::set<SoundKind> kinds;
  for (const AudioSource* a : AudioSource::Running(h.engine)) kinds.insert(a->kind);
  EXPECT_TRUE(kinds.count(SoundKind::Music)) << "the level's music plays";
  EXPECT_TRUE(kinds.count(SoundKind::Rain)) << "and its rain";
  EXPECT_FALSE(kinds.count(SoundKind::Beep)) << "no running sound was left without a kind";
}

// Shared by the cases below: a scene with a one-shot and a loop, neither playing yet. A case
// changes the sources, gathers them into voice requests and hands those to a mixer by hand; a
// change to a source reaches the mixer only through the next SetVoices.
class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Scene([this](Scene& s) {
      coin = s.CreateObject("coin")->AddComponent<AudioSource>();
      coin->clip = "coin";
      coin->kind = SoundKind::Coin;
      coin->volume = 0.5f;
      music = s.CreateObject("music")->AddComponent<AudioSource>();
      music->clip = "music";
      music->kind = SoundKind::Music;
      music->loop = true;
    });
  }
  // Loudness of the next stretch of sound. Each call moves the mixer on, so some cases call it and
  // drop the result just to let time pass. The buffer holds two floats per frame: 0.1 s is 4410
  // frames, 8820 floats, and Mix is given the frame count.
  double Rms(Mixer& m, double seconds) {
    std::vector<float> buf(static_cast<size_t>(seconds * 44100) * 2);
    m.Mix(buf.data(), static_cast<int>(buf.size() / 2));
    double sum = 0;
    for (float f : buf) sum += double(f) * f;
    return std::sqrt(sum / buf.size());
  }
  test::Harness h;
  AudioSource* coin = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(Sources, OnlyPlayingAudibleSourcesBecomeVoicesScaledByTheMasterVolume) {
  EXPECT_TRUE(GatherVoices(h.engine).empty());
  coin->Play();
  music->Play();
  h.engine.listener().volume = 0.5f;
  auto v = GatherVoices(h.engine);
  ASSERT_EQ(v.size(), 2u);
  // The source's 0.5 times the listener's 0.5. Index 0 is the coin, which was both created and
  // played before the music.
  EXPECT_FLOAT_EQ(v[0].volume, 0.25f);
  EXPECT_EQ(v[0].kind, SoundKind::Coin);
  EXPECT_TRUE(v[1].loop);

  music->mute = true;
  coin->gameObject().SetActive(false);
  EXPECT_TRUE(GatherVoices(h.engine).empty()) << "muted and hidden sources are silent";
}

TEST_F(Sources, OneShotPlaysOnceUntilPlayedAgain) {
  Mixer m;
  coin->Play();
  m.SetVoices(GatherVoices(h.engine), false);
  EXPECT_GT(Rms(m, 0.1), 0.01);
  // Skips on to 0.6 s after the start, past the end of the coin sound.
  Rms(m, 0.5);
  EXPECT_LT(Rms(m, 0.1), 1e-4) << "the coin sound is over";
  m.SetVoices(GatherVoices(h.engine), false);
  EXPECT_LT(Rms(m, 0.1), 1e-4) << "the same play does not start again";
  coin->Play();
  m.SetVoices(GatherVoices(h.engine), false);
  EXPECT_GT(Rms(m, 0.1), 0.01) << "a new play does";
}

TEST_F(Sources, GlobalPauseAndZeroVolumeAreSilent) {
  Mixer m;
  music->Play();
  h.engine.listener().paused = true;
  m.SetVoices(GatherVoices(h.engine), h.engine.listener().paused);
  // Exactly zero, with no fade to allow for: the pause was already on when the music was first
  // handed over.
  EXPECT_EQ(Rms(m, 0.2), 0);
  h.engine.listener().paused = false;
  m.SetVoices(GatherVoices(h.engine), false);
  double loud = Rms(m, 0.5);
  EXPECT_GT(loud, 0.01);
  music->volume = 0;
  m.SetVoices(GatherVoices(h.engine), false);
  Rms(m, 0.1);  // fades out without a click
  EXPECT_LT(Rms(m, 0.2), 1e-4);
}

TEST_F(Sources, AStingThatIgnoresTheListenerPausePlaysOverIt) {
  Mixer m;
  music->Play();
  auto* crash = h.engine.activeScene()->CreateObject("crash")->AddComponent<AudioSource>();
  crash->clip = "crash";
  crash->kind = SoundKind::Crash;
  crash->ignoreListenerPause = true;
  crash->Play();
  h.engine.listener().paused = true;
  m.SetVoices(GatherVoices(h.engine), true);
  EXPECT_GT(Rms(m, 0.2), 0.01) << "the crash is heard over the pause";
  // With the 0.2 s above, 1.2 s have been mixed, enough for the crash to end.
  Rms(m, 1.0);
  EXPECT_EQ(Rms(m, 0.2), 0) << "once it is over, the paused music stays silent";
}

TEST_F(Sources, StoppedLoopFadesAndIsForgotten) {
  Mixer m;
  music->Play();
  m.SetVoices(GatherVoices(h.engine), false);
  Rms(m, 0.2);
  EXPECT_EQ(m.activeVoices(), 1u);
  music->Stop();
  m.SetVoices(GatherVoices(h.engine), false);
  Rms(m, 0.2);
  // The voice needs mixing time to fade after the stop, so the count is read only after 0.2 s more
  // and another hand-over.
  m.SetVoices(GatherVoices(h.engine), false);
  EXPECT_EQ(m.activeVoices(), 0u);
  EXPECT_LT(Rms(m, 0.1), 1e-4);
}

TEST(Mixer, OutputStaysWithinFullScale) {
  Mixer m;
  std::vector<VoiceRequest> many;
  // Only the addresses matter: each request gets its own, so the eight count as separate sounds,
  // all looping at full volume to push the sum as high as possible.
  static const char ids[8] = {};
  for (int i = 0; i < 8; ++i) many.push_back({&ids[i], 1, SoundKind::Crash, 1, true, 0});
  m.SetVoices(many, false);
  std::vector<float> buf(44100);
  m.Mix(buf.data(), 22050);
  for (float f : buf) ASSERT_LE(std::abs(f), 1.0f);
}

}  // namespace
}  // namespace bg::frontend
