// The game heard: a level played in the window in real time with SDL's disk audio driver recording
// what the sound device plays, then the recording analysed. Each cue is found at the moment the play
// caused it, the engine's band follows the throttle, and the music sits under the stop's cues at the
// start levels. The recording lands in <build>/frontend-shots/sound_play.raw (32-bit float stereo,
// 44.1 kHz).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/animator_poses.h"
#include "platform/media.h"
#include "session/GamePlay.h"
#include "window_game.h"

namespace bg::frontend {
namespace {

constexpr double kRate = 44100;

double Db(double power) { return 10 * std::log10(std::max(power, 1e-15)); }

// The left channel of the recording (both carry the same mix).
struct Recording {
  std::vector<float> x;
  size_t At(uint64_t frame) const { return std::min<size_t>(frame, x.size()); }
  // Mean power over [from, to) frames.
  double Power(uint64_t from, uint64_t to) const {
    double s = 0;
    size_t a = At(from), b = At(to);
    for (size_t i = a; i < b; ++i) s += double(x[i]) * x[i];
    return b > a ? s / double(b - a) : 0;
  }
  double Peak(uint64_t from, uint64_t to) const {
    double p = 0;
    for (size_t i = At(from); i < At(to); ++i) p = std::max(p, double(std::abs(x[i])));
    return p * p;
  }
  // Power of the signal through a one-pole low-pass at `hz` (the engine's band).
  double LowPower(uint64_t from, uint64_t to, double hz) const {
    const double k = 1 - std::exp(-2 * M_PI * hz / kRate);
    double y = 0, s = 0;
    size_t a = At(from), b = At(to);
    for (size_t i = a; i < b; ++i) {
      y += k * (x[i] - y);
      s += y * y;
    }
    return b > a ? s / double(b - a) : 0;
  }
  // Power between `lo` and `hi` Hz: two one-pole low-passes subtracted.
  double BandPower(uint64_t from, uint64_t to, double lo, double hi) const {
    const double kl = 1 - std::exp(-2 * M_PI * lo / kRate), kh = 1 - std::exp(-2 * M_PI * hi / kRate);
    double yl = 0, yh = 0, s = 0;
    size_t a = At(from), b = At(to);
    for (size_t i = a; i < b; ++i) {
      yl += kl * (x[i] - yl);
      yh += kh * (x[i] - yh);
      s += (yh - yl) * (yh - yl);
    }
    return b > a ? s / double(b - a) : 0;
  }
  // Power of one frequency (Goertzel), normalised so a full-scale sine gives 0.5.
  double Tone(uint64_t from, uint64_t to, double hz) const {
    size_t a = At(from), b = At(to);
    if (b <= a) return 0;
    const double c = 2 * std::cos(2 * M_PI * hz / kRate);
    double s1 = 0, s2 = 0;
    for (size_t i = a; i < b; ++i) {
      const double s0 = x[i] + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double n = double(b - a);
    return (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / (n * n);
  }
};

uint64_t Secs(double s) { return static_cast<uint64_t>(s * kRate); }

class SoundInWindow : public test::WindowGame {
 protected:
  void SetUp() override {
    file = test::ShotDir() + "/sound_play.raw";
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    sound = true;
    OpenGame();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(window->audio().open) << "the disk audio driver did not open";
    Run("set ads interstitial fill off");
  }
  std::string Run(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    return answers.str();
  }
  // Where in the recording the next sound lands.
  uint64_t Mark() { return window->audio().frames; }
  void Listen(double s) { ASSERT_EQ(Run("listen " + std::to_string(s)), ""); }
  bool AnyoneWalks() {
    bool walks = false;
    app->engine().ForEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy() || !o.GetComponent<AudioSource>()) return;
      if (auto* a = o.GetComponent<Animator>(); a && a->GetInteger(kGaitParameter) == Gait::kWalking) walks = true;
    });
    return walks;
  }
  std::string file;
};

TEST_F(SoundInWindow, EveryCueIsHeardAtItsMomentAndTheEngineFollowsTheThrottle) {
  Run("wait 2");
  Run("set var MainUIManager.mode 1");
  Run("set var MainUIManager.levelNo 3");
  Run("load GamePlay");
  Run("step 30");
  ASSERT_EQ(Run("click ClosePanel"), "");
  Listen(1.5);
  GamePlay* gp = GamePlay::Instance;
  ASSERT_NE(gp, nullptr);

  // The music alone at the start levels (the engine is off until the first throttle).
  const uint64_t musicFrom = Mark();
  Listen(2);
  const uint64_t musicTo = Mark();
  // The stop: chime and air brake as the bus arrives, then the door button's tap and its doors.
  const uint64_t arrive = Mark();
  ASSERT_EQ(Run("enter levels[2]/ParkingPointsParent/ParkingPoint[0]"), "");
  Listen(2);
  const uint64_t doors = Mark();
  ASSERT_EQ(Run("click GateOpenBtn"), "");
  Listen(1.3);
  // From here on the music is off (the pause panel's MUSIC OFF), so each cue stands alone.
  gp->SoundLow();
  Listen(0.3);
  // The passengers board: footsteps while someone walks, none once all are seated.
  std::vector<std::pair<uint64_t, uint64_t>> walking, still;
  int quietFor = 0;  // windows since someone last walked
  auto board = [&] {
    const bool before = AnyoneWalks();
    const uint64_t from = Mark();
    Listen(0.1);
    const bool after = AnyoneWalks();
    quietFor = before || after ? 0 : quietFor + 1;
    if (before && after) walking.push_back({from, Mark()});
    else if (quietFor > 3) still.push_back({from, Mark()});  // the last step's sound has died away
  };
  // Until a second and a half passes with nobody walking: boarding ends with the doors' sound, so
  // the quiet counted is the gaps between walkers.
  for (int i = 0; i < 300 && (walking.empty() || quietFor < 15); ++i) board();
  ASSERT_FALSE(walking.empty()) << "nobody boarded";
  ASSERT_FALSE(still.empty()) << "no gap between walkers";
  for (int i = 0; i < 100 && Run("get active GateCloseBtn") != "true\n"; ++i) Listen(0.1);
  std::printf("boarding: walking %.2f..%.2f s, %zu windows; still %zu windows from %.2f s\n", double(walking.front().first) / kRate,
              double(walking.back().second) / kRate, walking.size(), still.size(), double(still.front().first) / kRate);
  ASSERT_EQ(Run("click GateCloseBtn"), "");
  Listen(3);
  // A tap of a widget (the hood camera and back).
  const uint64_t tap = Mark();
  ASSERT_EQ(Run("click CarHoodCamera"), "");
  Listen(0.5);
  ASSERT_EQ(Run("click CarHoodCamera"), "");
  Listen(0.5);
  // The engine: idling, flat out, a hard stop, idling again.
  Run("drive 0.2 0 0");
  Run("step 2");
  Run("drive 0 0 0");
  Listen(1.5);
  const uint64_t idleFrom = Mark();
  Listen(1.5);
  const uint64_t idleTo = Mark();
  Run("drive 1 0 0");
  Listen(2.5);
  const uint64_t fullFrom = Mark();
  Listen(1.5);
  const uint64_t brake = Mark();
  Run("drive 0 0 1");
  Listen(3);
  Run("drive 0 0 0");
  const uint64_t stoppedFrom = Mark();
  Listen(1.5);
  const uint64_t stoppedTo = Mark();
  // The horn, held for 1.5 s on its button.
  const std::string at = Run("get widget PlayHorn");
  float hx = 0, hy = 0;
  ASSERT_EQ(std::sscanf(at.c_str(), "%f %f", &hx, &hy), 2) << at;
  const std::string xy = std::to_string(static_cast<int>(hx)) + " " + std::to_string(static_cast<int>(hy));
  Listen(0.5);
  const uint64_t hornDown = Mark();
  ASSERT_EQ(Run("pointer down " + xy), "");
  Listen(1.5);
  const uint64_t hornUp = Mark();
  ASSERT_EQ(Run("pointer up " + xy), "");
  Listen(1);
  // The countdown's last seconds: 10.6 s left, so ticks as it shows 9, 8 and 7.
  Run("set var TimerTest.timer 10.6");
  auto* tick = test::Find(app->engine(), "CountdownTick")->GetComponent<AudioSource>();
  ASSERT_NE(tick, nullptr);
  std::vector<std::pair<uint64_t, uint64_t>> tickAt;  // where each tick was asked for
  const uint64_t countdown = Mark();
  for (int i = 0; i < 34; ++i) {
    const uint32_t plays = tick->playCount();
    const uint64_t from = Mark();
    Listen(0.1);
    if (tick->playCount() != plays) tickAt.push_back({from, Mark()});
  }
  const uint64_t countdownEnd = Mark();
  Run("quit");

  window.reset();  // closes the device: the recording is complete
  Recording r;
  {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / (2 * sizeof(float));
    r.x.resize(frames);
    for (size_t i = 0; i < frames; ++i) std::memcpy(&r.x[i], bytes.data() + i * 2 * sizeof(float), sizeof(float));
  }
  ASSERT_GE(r.x.size(), countdownEnd - Secs(0.1)) << "the recording is shorter than the play";

  const uint64_t lag = Secs(0.05);  // a frame's voices reach the device with its next buffer
  // The stop at the start levels: the chime and the doors well over the music.
  const double music = r.Power(musicFrom, musicTo);
  const double chime = r.Tone(arrive + lag, arrive + Secs(0.3), 784);
  const double chimeBefore = r.Tone(musicFrom, musicFrom + Secs(0.25), 784);
  const double chimePeak = r.Peak(arrive, arrive + Secs(0.9));
  const double air = r.BandPower(arrive + lag, arrive + Secs(0.3), 3000, 12000);
  const double airBefore = r.BandPower(musicFrom, musicTo, 3000, 12000);
  const double doorPeak = r.Peak(doors, doors + Secs(1.2));
  const double hiss = r.BandPower(doors + Secs(0.15), doors + Secs(0.7), 3000, 12000);
  const double hissBefore = r.BandPower(doors - Secs(0.5), doors, 3000, 12000);
  // The chime's own peak: its tone's amplitude in the loudest 20 ms (the air brake sounds with it).
  double chimeTone = 0;
  for (uint64_t f = arrive; f < arrive + Secs(0.35); f += Secs(0.02)) chimeTone = std::max(chimeTone, r.Tone(f, f + Secs(0.02), 784));
  std::printf("levels: music %.1f dBFS average; chime %.1f dBFS peak (its tone %.1f dBFS, with the air brake); doors %.1f dBFS peak\n",
              Db(music), Db(chimePeak), Db(2 * chimeTone), Db(doorPeak));
  EXPECT_GE(Db(2 * chimeTone) - Db(music), 6) << "the chime's tone alone over the music";
  EXPECT_GT(Db(chime) - Db(chimeBefore), 10) << "the stop chime";
  EXPECT_GT(Db(air) - Db(airBefore), 10) << "the air brake";
  EXPECT_GE(Db(chimePeak) - Db(music), 6) << "the chime over the music";
  EXPECT_GE(Db(doorPeak) - Db(music), 6) << "the doors over the music";
  EXPECT_GT(Db(hiss) - Db(hissBefore), 6) << "the doors' hiss";

  // Footsteps: each step stands out while someone walks, and nothing between the walkers.
  double walkPeak = 0, stillPeak = 0;
  for (auto [a, b] : walking) walkPeak = std::max(walkPeak, r.Peak(a + lag, b + lag));
  for (auto [a, b] : still) {
    // Only the middle of a gap: a window next to a walker's may hold the edge of a step.
    bool nearWalk = false;
    for (auto [wa, wb] : walking) nearWalk = nearWalk || (wa < b + Secs(0.4) && a < wb + Secs(0.4));
    if (!nearWalk) stillPeak = std::max(stillPeak, r.Peak(a + lag, b + lag));
  }
  std::printf("footsteps: %.1f dBFS peak walking, %.1f dBFS between walkers\n", Db(walkPeak), Db(stillPeak));
  EXPECT_GT(Db(walkPeak) - Db(stillPeak), 4) << "footsteps";

  // The click of each tap.
  const double click = r.Tone(tap, tap + Secs(0.15), 1200);
  const double clickAfter = r.Tone(tap + Secs(0.3), tap + Secs(0.45), 1200);
  EXPECT_GT(Db(click) - Db(clickAfter), 10) << "the tap's click";

  // The engine's band: up with the throttle, down again once the bus stands.
  const double idle = r.LowPower(idleFrom, idleTo, 400), full = r.LowPower(fullFrom, brake, 400);
  const double stopped = r.LowPower(stoppedFrom, stoppedTo, 400);
  std::printf("engine band: idle %.1f dBFS, full throttle %.1f dBFS, stopped %.1f dBFS\n", Db(idle), Db(full), Db(stopped));
  EXPECT_GT(Db(full) - Db(idle), 6) << "the engine under full throttle";
  EXPECT_GT(Db(full) - Db(stopped), 6) << "the engine once the bus stands";
  EXPECT_GT(Db(stopped), Db(idle) - 3) << "standing again, it idles on";

  // Tyres under the hard stop.
  const double squeal = r.BandPower(brake + lag, brake + Secs(0.5), 600, 1100);
  const double rolling = r.BandPower(fullFrom, brake, 600, 1100);
  EXPECT_GT(Db(squeal) - Db(rolling), 6) << "the tyres";

  // The horn from the press to the lift, and not after.
  for (int part = 0; part < 3; ++part) {
    const uint64_t a = hornDown + lag + Secs(0.1 + 0.45 * part), b = a + Secs(0.3);
    EXPECT_GT(Db(r.Tone(a, b, 440)) - Db(r.Tone(stoppedFrom, stoppedTo, 440)), 20) << "the horn, part " << part;
  }
  EXPECT_LT(Db(r.Tone(hornUp + Secs(0.2), hornUp + Secs(0.6), 440)), Db(r.Tone(hornDown + Secs(0.2), hornDown + Secs(0.6), 440)) - 20)
      << "the horn stops as the finger lifts";

  // The countdown's ticks: three (9, 8, 7), each heard as it was asked for, and nothing between.
  ASSERT_EQ(tickAt.size(), 3u);
  const uint64_t win = Secs(0.01);
  auto high = [&](uint64_t f) { return r.BandPower(f, f + win, 1000, 6000); };
  const double idleHigh = r.BandPower(stoppedFrom, stoppedTo, 1000, 6000);
  std::vector<double> ticks;
  for (uint64_t f = countdown; f + win < countdownEnd; f += win)
    if (Db(high(f)) > Db(idleHigh) + 15 && (ticks.empty() || f - Secs(ticks.back()) > Secs(0.3))) ticks.push_back(double(f) / kRate);
  ASSERT_EQ(ticks.size(), 3u) << "bursts over the idling engine";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(ticks[i], double(tickAt[i].first) / kRate - 0.01) << "tick " << i;
    EXPECT_LE(ticks[i], double(tickAt[i].second) / kRate + 0.15) << "tick " << i;
  }
}

}  // namespace
}  // namespace bg::frontend
