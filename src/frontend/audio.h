#pragma once
// Sound made in code: each playing AudioSource becomes a voice whose clip name picks a synthesised
// sound; source volume, the listener's master volume and global pause apply.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg::frontend {

enum class ClipKind { Engine, Horn, Door, Coin, Typewriter, Crash, Indicator, Voice, Music, Rain, Click, Chime, Beep };

// The synthesised sound for a clip name (by the words it contains; unknown names beep softly).
ClipKind ClassifyClip(const std::string& clip);
// Seconds a one-shot of the kind lasts (looping voices repeat or sustain).
double ClipLength(ClipKind kind);

struct VoiceRequest {
  const void* source = nullptr;  // identity of the AudioSource (never dereferenced by the mixer)
  uint32_t playCount = 0;        // a new count restarts the sound
  ClipKind kind = ClipKind::Beep;
  float volume = 1;  // already times the master volume
  bool loop = false;
  float pitch = 0;   // 0..1, the engine note's speed
  bool ignorePause = false;  // plays on while the listener is paused
};

// Mixes the requested voices. Thread-safe: the main thread sets the voices each frame, the audio
// device pulls samples.
class Mixer {
 public:
  explicit Mixer(int sampleRate = 44100) : rate_(sampleRate) {}
  void SetVoices(std::vector<VoiceRequest> voices, bool paused);
  // Interleaved stereo floats, `frames` frames.
  void Mix(float* out, int frames);
  size_t activeVoices();

 private:
  struct Voice {
    VoiceRequest req;
    double t = 0;       // seconds played
    double phase = 0;   // oscillator phase, for the engine's varying pitch
    float gain = 0;     // smoothed towards the requested volume (no clicks)
    bool finished = false;
    bool wanted = true;
  };
  float Sample(Voice& v);
  std::mutex mutex_;
  std::vector<Voice> voices_;
  bool paused_ = false;
  int rate_;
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
  void Update(Engine& engine, bool hornHeld);
  Mixer& mixer() { return mixer_; }

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  Mixer mixer_;
  uint32_t device_ = 0;
};

}  // namespace bg::frontend
