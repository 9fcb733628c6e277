// The bus's sounds through the real scene, without a sound device: what the voices ask for as the
// bus drives, brakes, turns and serves a stop, and how the mixer balances them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "frontend/audio.h"
#include "platform/animator_poses.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/vehicle/vehicle.h"
#include "support/bus_fixture.h"

namespace bg::frontend {
namespace {

// The first voice of a kind this frame (none when none).
std::optional<VoiceRequest> VoiceOf(const std::vector<VoiceRequest>& v, SoundKind kind) {
  auto it = std::find_if(v.begin(), v.end(), [&](const VoiceRequest& r) { return r.kind == kind; });
  if (it == v.end()) return std::nullopt;
  return *it;
}
size_t Count(const std::vector<VoiceRequest>& v, SoundKind kind) {
  return static_cast<size_t>(std::count_if(v.begin(), v.end(), [&](const VoiceRequest& r) { return r.kind == kind; }));
}

// The bus alone on an open plain with two passengers waiting at its first stop.
class BusSound : public test::BusFixture {
 protected:
  void SetUp() override {
    BusFixture::SetUp();
    Build(3, test::BusLevel(2, {"pick", "drop"}));
    vc = bus->GetComponent<VehicleController>();
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // vc without checking it.
    ASSERT_NE(vc, nullptr);
  }
  std::vector<VoiceRequest> Voices() { return GatherVoices(h.engine); }
  // Drives with the held inputs until the forward speed reaches `speed` m/s (or `seconds` pass).
  void DriveTo(float speed, double seconds = 20) {
    // Throttle stays at 1 after the return, and brake and steer are left as the caller set them,
    // so a test has to release the brake before calling and set its own throttle afterwards.
    vc->throttle = 1;
    // The limit counts 60 frames to a second, so the default 20 s allows 1200 frames. Running out
    // of time is not reported here; a caller that depends on the speed must assert it.
    for (int i = 0; i < seconds * 60 && vc->forwardSpeed() < speed; ++i) h.Frames(1);
  }
  VehicleController* vc = nullptr;
};

TEST_F(BusSound, EngineIsSilentUntilItStartsThenIdlesStandingStill) {
  EXPECT_EQ(VoiceOf(Voices(), SoundKind::Engine), std::nullopt) << "the level starts with the engine off";
  // Two frames of light throttle are enough to start the engine. The full brake then holds the bus
  // for 2 s, so the revs can settle at idle with no load.
  vc->throttle = 0.2f;
  h.Frames(2);
  vc->throttle = 0;
  vc->brake = 1;
  Run(2);
  const auto e = VoiceOf(Voices(), SoundKind::Engine);
  ASSERT_TRUE(e) << "the first throttle starts it";
  EXPECT_TRUE(e->loop);
  EXPECT_NEAR(e->rpm, kIdleRpm, 1);
  EXPECT_EQ(e->load, 0);
}

TEST_F(BusSound, RevsClimbThroughEachGearAndDropAtEveryChange) {
  Stop(0)->SetActive(false);  // the drive runs past it
  vc->throttle = 1;
  int gear = 0, drops = 0;
  float last = 0;
  // At most 1500 frames, or 25 s. The gear is tested before each frame, so the change into top
  // gear is still checked in the last pass.
  for (int i = 0; i < 60 * 25 && vc->gear() < VehicleController::kGears; ++i) {
    h.Frames(1);
    const auto e = VoiceOf(Voices(), SoundKind::Engine);
    ASSERT_TRUE(e);
    ASSERT_GE(e->rpm, kIdleRpm);
    ASSERT_LE(e->rpm, kShiftRpm + 1);
    EXPECT_NEAR(e->load, 1, 1e-4);
    // gear and last hold the previous frame's values. Gear 0 means nothing has been recorded yet,
    // so the first gear seen is not counted as a change. That leaves one drop for each step
    // between neighbouring gears, kGears - 1 in all.
    if (vc->gear() != gear && gear > 0) {
      EXPECT_LT(e->rpm, last - 600) << "gear " << gear << " to " << vc->gear() << " at " << vc->forwardSpeed() << " m/s";
      ++drops;
    } else if (gear > 0) {
      EXPECT_GE(e->rpm, last - 1) << "within gear " << gear;
    }
    gear = vc->gear();
    last = e->rpm;
  }
  EXPECT_EQ(gear, VehicleController::kGears) << "the drive reached top gear";
  EXPECT_EQ(drops, VehicleController::kGears - 1);
}

TEST_F(BusSound, TyresScrubOnHardBrakingAndSharpTurnsOnly) {
  DriveTo(12);
  ASSERT_GE(vc->forwardSpeed(), 12);
  EXPECT_EQ(VoiceOf(Voices(), SoundKind::Tyres), std::nullopt) << "pulling away";
  vc->throttle = 0;
  vc->brake = 0.3f;
  h.Frames(3);
  EXPECT_EQ(VoiceOf(Voices(), SoundKind::Tyres), std::nullopt) << "gentle braking";
  vc->brake = 1;
  h.Frames(3);
  const auto t = VoiceOf(Voices(), SoundKind::Tyres);
  ASSERT_TRUE(t) << "a hard stop";
  EXPECT_GT(t->volume, 0.5f * 0.8f * h.engine.listener().volume);
  Run(3);
  // Brake is still fully on here, so the silence that follows comes from standing still and not
  // from releasing the pedal.
  ASSERT_LT(std::abs(vc->forwardSpeed()), 0.5f);
  EXPECT_EQ(VoiceOf(Voices(), SoundKind::Tyres), std::nullopt) << "standing";

  vc->brake = 0;
  DriveTo(12);
  vc->throttle = 0.3f;
  vc->steer = 0.05f;
  Run(0.5);
  EXPECT_EQ(VoiceOf(Voices(), SoundKind::Tyres), std::nullopt) << "a gentle curve";
  vc->steer = 1;
  Run(0.5);
  EXPECT_NE(VoiceOf(Voices(), SoundKind::Tyres), std::nullopt) << "full lock at " << vc->forwardSpeed() << " m/s";
}

TEST_F(BusSound, StopArrivalLetsTheAirBrakeOutWithTheChime) {
  Enter(Stop(0));
  const auto v = Voices();
  EXPECT_TRUE(VoiceOf(v, SoundKind::Chime));
  const auto air = VoiceOf(v, SoundKind::AirBrake);
  ASSERT_TRUE(air);
  EXPECT_FALSE(air->loop);
}

TEST_F(BusSound, PassengersFootstepsSoundWhileTheyWalk) {
  EXPECT_EQ(Count(Voices(), SoundKind::Footsteps), 0u) << "waiting passengers stand";
  std::vector<Animator*> walkers;
  // The animators are collected before the doors open and read on every later frame, so each
  // passenger object must carry its Animator itself.
  h.engine.ForEachObject([&](GameObject& o) {
    if (o.GetComponent<passenger>()) walkers.push_back(o.GetComponent<Animator>());
  });
  ASSERT_EQ(walkers.size(), 2u);
  Enter(Stop(0));
  ASSERT_TRUE(Need("GateOpenBtn")->GetComponent<Button>()->Click());
  size_t most = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    h.Frames(1);
    size_t walking = 0;
    for (Animator* a : walkers)
      if (a->GetInteger(kGaitParameter) == Gait::kWalking) ++walking;
    // Comparing on every frame catches a footstep voice that starts late or outlasts the walk,
    // which a single check at the end would miss.
    ASSERT_EQ(Count(Voices(), SoundKind::Footsteps), walking) << "frame " << i;
    most = std::max(most, walking);
  }
  // Without this the loop would also pass if nobody ever walked, since zero voices would match
  // zero walkers.
  EXPECT_GT(most, 0u) << "someone boarded";
  EXPECT_EQ(Count(Voices(), SoundKind::Footsteps), 0u) << "seated";
}

// --- the mix --------------------------------------------------------------------------------------

double Db(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

// Both values are linear amplitudes taken over the two channels together; Db converts them for
// comparison.
struct Level {
  double rms = 0, peak = 0;
};
// One voice alone through a mixer, over `seconds`.
Level Alone(VoiceRequest r, double seconds) {
  // A new mixer for each measurement, so no ducking or earlier voice carries over into the levels.
  Mixer m;
  m.SetVoices({r}, false);
  // Interleaved stereo at 44100 frames a second: 1 s needs 88200 floats. Mix takes frames, hence
  // the halved size below.
  std::vector<float> buf(static_cast<size_t>(seconds * 44100) * 2);
  m.Mix(buf.data(), static_cast<int>(buf.size() / 2));
  Level l;
  for (float f : buf) {
    l.rms += double(f) * f;
    l.peak = std::max(l.peak, double(std::abs(f)));
  }
  l.rms = std::sqrt(l.rms / buf.size());
  return l;
}

TEST(Mix, StopChimeAndDoorsStandSixDecibelsOverTheMusicAtDefaultLevels) {
  // Only the address is used, to identify the voice's source; the value means nothing.
  static const char id = 0;
  const float sfx = 0.4f;  // the session's listener level at start; the music plays at its full volume
  const Level music = Alone({&id, 1, SoundKind::Music, sfx, true}, 8);
  for (SoundKind cue : {SoundKind::Chime, SoundKind::Door}) {
    const Level l = Alone({&id, 1, cue, sfx, false}, ClipLength(cue));
    // The cue's peak is set against the music's average level, not its peak. 6 dB is about twice
    // the amplitude.
    EXPECT_GE(Db(l.peak) - Db(music.rms), 6) << "cue " << static_cast<int>(cue) << ": peak " << Db(l.peak)
                                             << " dBFS over music " << Db(music.rms) << " dBFS";
  }
}

TEST(Mix, MusicDucksUnderACueAndComesBackAfter) {
  static const char music = 0, chime = 0;
  Mixer m;
  // 4410 frames are 0.1 s, so each Mix call below advances the mixer by that much.
  std::vector<float> buf(4410 * 2);
  m.SetVoices({{&music, 1, SoundKind::Music, 0.4f, true}}, false);
  m.Mix(buf.data(), 4410);
  EXPECT_FLOAT_EQ(m.musicDuck(), 1);
  m.SetVoices({{&music, 1, SoundKind::Music, 0.4f, true}, {&chime, 1, SoundKind::Chime, 0.4f, false}}, false);
  m.Mix(buf.data(), 4410);
  EXPECT_LT(m.musicDuck(), 0.45f) << "down within 0.1 s";
  // Another 3 s with the voices left as they were: the chime is still in the list, so the music
  // must recover because the clip has ended, not because its request was withdrawn.
  for (int i = 0; i < 30; ++i) m.Mix(buf.data(), 4410);
  EXPECT_GT(m.musicDuck(), 0.95f) << "back once the chime is over";
  // A muted cue or one that waits out the pause ducks nothing.
  m.SetVoices({{&music, 1, SoundKind::Music, 0.4f, true}, {&chime, 2, SoundKind::Chime, 0, false}}, false);
  // The same 0.1 s that was enough for the audible chime to pull the music below 0.45.
  m.Mix(buf.data(), 4410);
  EXPECT_GT(m.musicDuck(), 0.95f);
}

TEST(Mix, EngineGrowsLouderWithThrottleAndRevs) {
  static const char id = 0;
  // Both requests have the same volume, so the difference in level comes from revs and load alone.
  VoiceRequest idle{&id, 1, SoundKind::Engine, 0.4f, true, kIdleRpm, 0};
  VoiceRequest full{&id, 1, SoundKind::Engine, 0.4f, true, kShiftRpm, 1};
  const double quiet = Alone(idle, 1).rms, loud = Alone(full, 1).rms;
  EXPECT_GT(Db(loud) - Db(quiet), 6) << "idle " << Db(quiet) << " dBFS, full throttle " << Db(loud) << " dBFS";
}

}  // namespace
}  // namespace bg::frontend
