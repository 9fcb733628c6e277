#pragma once
// Sound made in code: each playing AudioSource becomes a voice whose kind picks a synthesised
// sound; source volume, the listener's master volume and global pause apply. The engine and the
// tyres follow their vehicle, footsteps their walker's gait, and every tap of a widget clicks.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg::frontend {

// Seconds a one-shot of the kind lasts (looping voices repeat or sustain).
double ClipLength(SoundKind kind);
// A cue the player must hear: the music ducks while one sounds.
bool IsCue(SoundKind kind);

// The engine's note: crankshaft revolutions a minute and how hard it works (0 coasting, 1 flat out).
struct EngineNote {
  float rpm = 0;  // 0: the engine is off
  float load = 0;
};
inline constexpr float kIdleRpm = 650;
inline constexpr float kShiftRpm = 2100;   // the gearbox changes up here
inline constexpr float kPickupRpm = 1150;  // where the next gear takes over after a change up
// The note of an engine turning the wheels at `speed` m/s (signed, + forward) in `gear` (the
// vehicle's automatic gearbox: -1 reverse, 0 neutral, 1..6) with the throttle at `throttle` (-1..1):
// the revs climb through each gear's band of speeds and drop as the next gear takes over.
EngineNote EngineFor(float speed, float throttle, int gear, float maxSpeed, float maxReverseSpeed, bool on);
// How hard the tyres scrub, 0..1: braking hard while rolling, or turning near the grip's limit.
float TyreScrub(float speed, float brake, bool handbrake, float yawRateRad, float lateralGrip);

struct VoiceRequest {
  const void* source = nullptr;  // identity of the AudioSource (never dereferenced by the mixer)
  uint32_t playCount = 0;        // a new count restarts the sound
  SoundKind kind = SoundKind::Beep;
  float volume = 1;  // already times the master volume
  bool loop = false;
  float rpm = 0;     // the engine's note (EngineNote)
  float load = 0;
  bool ignorePause = false;  // plays on while the listener is paused
};

// Mixes the requested voices. The main thread sets the voices each frame; the audio device pulls
// samples on its own thread. The two meet in a triple buffer of fixed size: the device's callback
// never waits for the main thread, nor allocates.
class Mixer {
 public:
  static constexpr size_t kMaxVoices = 48;  // requests past this many are not heard
  explicit Mixer(int sampleRate = 44100);
  void SetVoices(const std::vector<VoiceRequest>& voices, bool paused);
  // Interleaved stereo floats, `frames` frames.
  void Mix(float* out, int frames);
  // Voices sounding after the last Mix.
  size_t activeVoices() const { return active_.load(std::memory_order_relaxed); }
  // Frames mixed so far: where in a recording of the output the next frame lands.
  uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
  // The music's gain under the ducking after the last Mix (1: not ducked).
  float musicDuck() const { return duckOut_.load(std::memory_order_relaxed); }

 private:
  struct Requests {
    std::array<VoiceRequest, kMaxVoices> v{};
    size_t n = 0;
    bool paused = false;
  };
  struct Voice {
    VoiceRequest req;
    double t = 0;       // seconds played
    double phase = 0;   // oscillator phase, for the engine's varying pitch
    float gain = 0;     // smoothed towards the requested volume (no clicks)
    float rpm = 0, load = 0;  // smoothed engine note
    float lp = 0, lp2 = 0;    // filter states
    bool finished = false;
    bool wanted = true;
  };
  void Take(const Requests& r);
  float Sample(Voice& v);

  // Triple buffer: the main thread fills slots_[back_], then swaps it with the middle one; the
  // callback swaps the middle one with its own when the fresh bit says there is a newer set.
  std::array<Requests, 3> slots_;
  int back_ = 0, front_ = 2;
  std::atomic<int> middle_{1};  // slot index | kFresh
  static constexpr int kFresh = 4;

  std::array<Voice, kMaxVoices> voices_{};
  size_t count_ = 0;
  bool paused_ = false;
  float duck_ = 1;
  int rate_;
  std::atomic<size_t> active_{0};
  std::atomic<uint64_t> framesMixed_{0};
  std::atomic<float> duckOut_{1};
};

// Taps of widgets, counted by the UI's input: each new one clicks.
struct UiTaps {
  UiTaps() = default;
  explicit UiTaps(Engine&) {}
  uint32_t count = 0;
};

// What the engine's sources ask for this frame (pure: tests read it without a sound device).
std::vector<VoiceRequest> GatherVoices(Engine& engine);

// The SDL audio device fed by a Mixer. Without a sound device it stays silent and says so once.
class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  bool Open(std::string* error);
  void Update(Engine& engine);
  Mixer& mixer() { return mixer_; }

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  Mixer mixer_;
  uint32_t device_ = 0;
};

}  // namespace bg::frontend
