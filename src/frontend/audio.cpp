/*
 * Turns the engine's playing audio sources into synthesised stereo sound. Update gathers a request
 * for each unmuted playing source, adds the held horn and hands the list to SetVoices, which
 * matches it against the voices already sounding. The SDL callback pulls samples from those same
 * voices through Mix on the device's own thread, so both sides take the mixer's mutex. Waveforms
 * are computed from a voice's play time, and its gain glides towards the requested volume.
 */
#include "frontend/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"  // vehicle.h names Text
#include "platform/vehicle/vehicle.h"

namespace bg::frontend {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Deterministic white noise from a sample index.
float Noise(uint64_t n) {
  n = (n ^ (n >> 33)) * 0xff51afd7ed558ccdull;
  n = (n ^ (n >> 33)) * 0xc4ceb9fe1a85ec53ull;
  n ^= n >> 33;
  // The low 24 bits divided by 2^23 give 0 to just under 2, so the result runs from -1 to just
  // under 1.
  return static_cast<float>((n & 0xffffff) / double(0x800000) - 1.0);
}

// Linear rise over `attack`, then a linear fall over the last 30% of `length`, at least 0.02 s;
// zero outside. With a length of 0.7 the fall takes 0.21 s and starts at 0.49; with 0.05 the
// minimum applies and it starts at 0.03.
float Env(double t, double attack, double length) {
  if (t < 0 || t > length) return 0;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = std::min(1.0, (length - t) / std::max(0.02, length * 0.3));
  return static_cast<float>(a * r);
}

float Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0f : -1.0f; }
float Sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
float Saw(double phase) { return static_cast<float>(2 * std::fmod(phase, 1.0) - 1); }

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

// The first match wins, so the order of the tests matters: "door_close_sfx" is a Door because
// "door" is tried before "close" and "sfx".
ClipKind ClassifyClip(const std::string& clip) {
  std::string s = clip;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (Has(s, "engine") || Has(s, "motor")) return ClipKind::Engine;
  if (Has(s, "horn")) return ClipKind::Horn;
  if (Has(s, "door") || Has(s, "gate")) return ClipKind::Door;
  if (Has(s, "coin") || Has(s, "collect") || Has(s, "reward") || Has(s, "pickup") || Has(s, "star")) return ClipKind::Coin;
  if (Has(s, "typ") || Has(s, "keyboard")) return ClipKind::Typewriter;
  if (Has(s, "crash") || Has(s, "hit") || Has(s, "fail")) return ClipKind::Crash;
  if (Has(s, "indicator") || Has(s, "tick") || Has(s, "signal")) return ClipKind::Indicator;
  if (Has(s, "music")) return ClipKind::Music;
  if (Has(s, "dilog") || Has(s, "dialog") || Has(s, "voice") || Has(s, "talk") || Has(s, "speak")) return ClipKind::Voice;
  if (Has(s, "rain")) return ClipKind::Rain;
  if (Has(s, "arrive") || Has(s, "bell") || Has(s, "chime")) return ClipKind::Chime;
  if (Has(s, "sfx") || Has(s, "click") || Has(s, "close") || Has(s, "button")) return ClipKind::Click;
  return ClipKind::Beep;
}

// Mix ends one-shots and wraps most loops at these lengths, so they must agree with the envelope
// lengths in Sample; a shorter value here would cut a sound off before its fade.
double ClipLength(ClipKind kind) {
  switch (kind) {
    case ClipKind::Engine: return 1.0;
    case ClipKind::Horn: return 0.7;
    case ClipKind::Door: return 1.1;
    case ClipKind::Coin: return 0.35;
    case ClipKind::Typewriter: return 0.06;
    case ClipKind::Crash: return 0.9;
    case ClipKind::Indicator: return 0.5;
    case ClipKind::Voice: return 1.6;
    case ClipKind::Music: return 8.0;
    case ClipKind::Rain: return 4.0;
    case ClipKind::Click: return 0.05;
    case ClipKind::Chime: return 0.9;
    case ClipKind::Beep: return 0.2;
  }
  return 0.2;
}

// A voice is identified by its source and play count together. A known pair carries on from its
// current time, phase and gain; a new count adds a fresh voice while the old one, no longer
// requested, fades out.
void Mixer::SetVoices(std::vector<VoiceRequest> reqs, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = paused;
  for (auto& v : voices_) v.wanted = false;
  for (auto& r : reqs) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
      return v.req.source == r.source && v.req.playCount == r.playCount;
    });
    if (it == voices_.end()) {
      Voice v;
      v.req = r;
      voices_.push_back(v);
    } else {
      // Only these settings follow the source; the kind stays as it was when the voice began.
      it->req.volume = r.volume;
      it->req.pitch = r.pitch;
      it->req.loop = r.loop;
      it->req.ignorePause = r.ignorePause;
      it->wanted = true;
    }
  }
  // Forget voices whose source stopped once they have faded; finished one-shots stay remembered while
  // their source still reports the same play so they do not start again.
  std::erase_if(voices_, [](const Voice& v) { return !v.wanted && v.gain < 1e-4f; });
}

size_t Mixer::activeVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished && v.wanted; }));
}

// One sample at v.t, before gain. Engine and Voice also advance v.phase here, so this must run
// exactly once per output frame, with the mutex held.
float Mixer::Sample(Voice& v) {
  const double t = v.t;
  const uint64_t n = static_cast<uint64_t>(t * rate_);
  switch (v.req.kind) {
    case ClipKind::Engine: {
      // Idle rumble rising with speed: a pulse with its second harmonic and some grit.
      double hz = 38 + 90 * v.req.pitch;
      // The pitch changes while the engine runs, so the phase is accumulated; computing it as t *
      // hz would jump at each change. Pitch 0 gives 38 Hz and pitch 1 gives 128 Hz.
      v.phase += hz / rate_;
      return 0.35f * (0.6f * Saw(v.phase) + 0.3f * Square(v.phase * 2)) + 0.05f * Noise(n);
    }
    case ClipKind::Horn:
      // Held (looping) horns sustain; a one-shot honk is 0.7 s.
      return 0.35f * (v.req.loop ? static_cast<float>(std::min(1.0, t / 0.02)) : Env(t, 0.02, 0.7)) *
             (Square(t * 349.2) + Square(t * 440.0)) * 0.5f;
    case ClipKind::Door: {
      // A pneumatic hiss and a soft thud at the end.
      float hiss = Noise(n) * Env(t, 0.05, 0.8) * 0.25f;
      // The thud starts at 0.85 s and lasts 0.25 s, which ends it at the clip's length of 1.1 s.
      float thud = t > 0.85 ? Sine(t * 70) * Env(t - 0.85, 0.005, 0.25) * 0.6f : 0.0f;
      return hiss + thud;
    }
    case ClipKind::Coin: {
      double hz = t < 0.08 ? 988 : 1319;
      return 0.3f * Env(t, 0.002, 0.35) * Square(t * hz);
    }
    case ClipKind::Typewriter:
      return 0.4f * Env(t, 0.0005, 0.06) * (Noise(n) * 0.7f + Sine(t * 1800) * 0.3f);
    case ClipKind::Crash: {
      float decay = static_cast<float>(std::exp(-t * 5));
      return 0.6f * decay * Noise(n / 2) * (t < 0.9 ? 1.0f : 0.0f) + 0.3f * decay * Sine(t * 55);
    }
    case ClipKind::Indicator: {
      // tick ... tock, twice a second when looping.
      double local = std::fmod(t, 0.5);
      return local < 0.03 ? 0.35f * Noise(n) * Env(local, 0.001, 0.03) + 0.2f * Sine(local * (t < 0.5 ? 2200 : 1700)) : 0.0f;
    }
    case ClipKind::Voice: {
      // A spoken-line stand-in: a buzzy voice source through a moving formant-like tremolo, in
      // syllables.
      double syll = std::fmod(t, 0.2) / 0.2;
      double hz = 140 + 30 * std::sin(t * 5.3);
      v.phase += hz / rate_;
      float src = Saw(v.phase) * 0.5f + Saw(v.phase * 2.01) * 0.25f;
      float shape = static_cast<float>(std::sin(3.14159 * syll));
      return 0.3f * Env(t, 0.02, 1.6) * src * shape * (0.6f + 0.4f * Sine(t * 700 + 0.3 * std::sin(t * 9)));
    }
    case ClipKind::Music: {
      // Eight-second loop: a I-V-vi-IV chord progression, bass and arpeggio.
      static const int roots[4] = {48, 55, 57, 53};
      static const int third[4] = {4, 4, 3, 4};
      double loopT = std::fmod(t, 8.0);
      // loopT stays below 8, so bar is 0 to 3 and indexes the tables safely. At t = 5.1 the bar is
      // 2 and the step 20 % 4 = 0, so the arpeggio plays note 57 + 12 = 69, which is 440 Hz.
      int bar = static_cast<int>(loopT / 2.0);
      double beat = std::fmod(loopT, 0.25);
      int step = static_cast<int>(loopT / 0.25) % 4;
      int arpNotes[4] = {roots[bar] + 12, roots[bar] + 12 + third[bar], roots[bar] + 19, roots[bar] + 24};
      float arp = Square(t * MidiHz(arpNotes[step])) * Env(beat, 0.003, 0.22) * 0.12f;
      float bass = Sine(t * MidiHz(roots[bar] - 12)) * 0.25f;
      return arp + bass;
    }
    case ClipKind::Rain: {
      // Hiss with a slow swell and the odd louder drop.
      float swell = 0.7f + 0.3f * Sine(t * 0.25);
      // Dividing the index holds each noise value for 97 samples, about 2 ms at 44100 Hz; roughly
      // 1.5% of these blocks exceed 0.97 and become drops.
      float drop = Noise(n / 97) > 0.97f ? 0.3f : 0.0f;
      return (0.12f * swell + drop * 0.2f) * Noise(n);
    }
    case ClipKind::Click:
      return 0.35f * Env(t, 0.0005, 0.05) * Sine(t * 1200) * static_cast<float>(std::exp(-t * 60));
    case ClipKind::Chime: {
      // Ding-dong of a stop bell.
      double hz = t < 0.35 ? 784 : 622;
      double local = t < 0.35 ? t : t - 0.35;
      return 0.3f * static_cast<float>(std::exp(-local * 5)) * Sine(t * hz) * Env(t, 0.003, 0.9);
    }
    case ClipKind::Beep:
      return 0.2f * Env(t, 0.005, 0.2) * Sine(t * 660);
  }
  return 0;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  // Per-sample step of a 10 ms exponential glide: at 44100 Hz the gain covers about 0.23% of the
  // remaining gap each sample, or 63% after 441 samples.
  const float smooth = 1.0f - std::exp(-1.0f / (0.01f * rate_));
  for (auto& v : voices_) {
    if (v.finished) continue;
    if (paused_ && !v.req.ignorePause) continue;  // global pause freezes a voice where it is
    const double len = ClipLength(v.req.kind);
    for (int i = 0; i < frames; ++i) {
      // A voice no longer wanted keeps playing towards zero gain instead of stopping with a click.
      float target = v.wanted ? v.req.volume : 0.0f;
      v.gain += (target - v.gain) * smooth;
      if (!v.req.loop && v.t >= len) {
        v.finished = true;
        break;
      }
      float s = Sample(v) * v.gain;
      out[2 * i] += s;
      out[2 * i + 1] += s;
      v.t += 1.0 / rate_;
      // A looping clip starts over; the engine and a held horn just sustain.
      if (v.req.loop && v.req.kind != ClipKind::Engine && v.req.kind != ClipKind::Horn && v.t >= len) v.t -= len;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);  // soft limit: never clips harshly
}

std::vector<VoiceRequest> GatherVoices(Engine& engine) {
  std::vector<VoiceRequest> out;
  const ListenerState& l = engine.listener();
  for (const AudioSource* src : AudioSource::Running(engine)) {
    if (!src->isPlaying() || src->mute) continue;
    VoiceRequest r;
    r.source = src;
    r.playCount = src->playCount();
    r.kind = ClassifyClip(src->clip);
    r.volume = std::clamp(src->volume, 0.0f, 1.0f) * std::clamp(l.volume, 0.0f, 1.0f);
    r.loop = src->loop;
    r.ignorePause = src->ignoreListenerPause;
    if (r.kind == ClipKind::Engine) {
      // Climbs from the source's own object through its parents; the nearest vehicle sets the
      // pitch.
      for (const GameObject* p = &src->gameObject(); p; p = p->parent())
        if (auto* vc = p->GetComponent<VehicleController>()) {
          float speed = 0;
          if (auto* rb = p->GetComponent<RigidBody>()) speed = glm::length(rb->velocity);
          // The floor of 1 avoids dividing by zero. A speed of 10 with a maximum of 20 gives pitch
          // 0.5, heard as 83 Hz.
          r.pitch = vc->engineOn ? std::clamp(speed / std::max(1.0f, vc->maxSpeed), 0.0f, 1.0f) : 0.0f;
          // Silenced but still requested, so the voice keeps its identity and swells back when the
          // engine starts again.
          if (!vc->engineOn) r.volume = 0;
          break;
        }
    }
    out.push_back(r);
  }
  return out;
}

AudioOut::~AudioOut() {
  // Closing the device ends the callbacks, and this must happen before mixer_, which they use, is
  // destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioOut::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  // The final 0 allows no format changes, so SDL converts where needed and the callback gets
  // stereo floats at 44100 Hz, the mixer's default rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::Callback(void* self, uint8_t* stream, int len) {
  auto* a = static_cast<AudioOut*>(self);
  // `len` is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames.
  a->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void AudioOut::Update(Engine& engine, bool hornHeld) {
  auto voices = GatherVoices(engine);
  if (hornHeld) {
    // Only the address matters: it is the same every frame, so with the play count left at 0 a
    // held horn continues as one voice.
    static const char kHornKey = 0;  // identity of the keyboard horn voice
    VoiceRequest h;
    h.source = &kHornKey;
    h.kind = ClipKind::Horn;
    h.loop = true;
    h.volume = std::clamp(engine.listener().volume, 0.0f, 1.0f);
    voices.push_back(h);
  }
  mixer_.SetVoices(std::move(voices), engine.listener().paused);
}

}  // namespace bg::frontend
