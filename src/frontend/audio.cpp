#include "frontend/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/animator_poses.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/ui.h"  // vehicle.h names Text
#include "platform/vehicle/vehicle.h"

namespace bg::frontend {

namespace {

constexpr double kTwoPi = 6.283185307179586;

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

double ClipLength(SoundKind kind) {
  switch (kind) {
    case SoundKind::Engine: return 1.0;
    case SoundKind::Horn: return 0.7;
    case SoundKind::Door: return 1.1;
    case SoundKind::Coin: return 0.35;
    case SoundKind::Typewriter: return 0.06;
    case SoundKind::Crash: return 0.9;
    case SoundKind::Indicator: return 0.5;
    case SoundKind::Voice: return 1.6;
    case SoundKind::Music: return 8.0;
    case SoundKind::Rain: return 4.0;
    case SoundKind::Click: return 0.05;
    case SoundKind::Chime: return 0.9;
    case SoundKind::Beep: return 0.2;
    case SoundKind::Tyres: return 1.0;
    case SoundKind::AirBrake: return 1.1;
    case SoundKind::Footsteps: return 0.55 * 2;  // a step of each foot
    case SoundKind::Tick: return 0.12;
    case SoundKind::Bump: return 0.45;
  }
  return 0.2;
}

bool IsCue(SoundKind kind) {
  switch (kind) {
    case SoundKind::Horn:
    case SoundKind::Door:
    case SoundKind::Coin:
    case SoundKind::Crash:
    case SoundKind::Voice:
    case SoundKind::Chime:
    case SoundKind::AirBrake:
    case SoundKind::Footsteps:
    case SoundKind::Tick:
    case SoundKind::Bump: return true;
    default: return false;
  }
}

EngineNote EngineFor(float speed, float throttle, int gear, float maxSpeed, float maxReverseSpeed, bool on) {
  if (!on) return {};
  EngineNote n;
  n.load = std::clamp(std::abs(throttle), 0.0f, 1.0f);
  const float v = std::abs(speed);
  float band = 0;  // 0..1 through the current gear's speeds
  float from = kIdleRpm;
  if (gear < 0) {
    band = v / std::max(1.0f, maxReverseSpeed);
  } else if (gear >= 1) {
    constexpr int kGears = VehicleController::kGears;
    const float lo = gear == 1 ? 0.0f : VehicleController::kShiftUp[std::min(gear, kGears) - 2];
    const float hi = gear >= kGears ? std::max(maxSpeed, lo + 1) : VehicleController::kShiftUp[gear - 1];
    band = (v - lo) / std::max(0.1f, hi - lo);
    if (gear > 1) from = kPickupRpm;
  }
  // Pulling away, the torque converter lets the engine rise ahead of the wheels.
  if (gear == 1 || gear < 0) from += 450 * n.load;
  n.rpm = from + std::clamp(band, 0.0f, 1.0f) * (kShiftRpm - from);
  return n;
}

float TyreScrub(float speed, float brake, bool handbrake, float yawRateRad, float lateralGrip) {
  const float v = std::abs(speed);
  const float rolling = std::clamp((v - 2) / 6, 0.0f, 1.0f);
  if (rolling <= 0) return 0;
  const float b = handbrake ? 1.0f : std::clamp(brake, 0.0f, 1.0f);
  // Over about half the brake's force (5 m/s^2 and more) the tyres start to scrub.
  const float braking = std::clamp((b - 0.55f) / 0.45f, 0.0f, 1.0f);
  const float sideways = std::abs(yawRateRad) * v / std::max(0.1f, lateralGrip);
  const float turning = std::clamp((sideways - 0.75f) / 0.25f, 0.0f, 1.0f);
  return std::max(braking, turning) * rolling;
}

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {}

void Mixer::SetVoices(const std::vector<VoiceRequest>& reqs, bool paused) {
  Requests& r = slots_[static_cast<size_t>(back_)];
  r.n = std::min(reqs.size(), kMaxVoices);
  std::copy(reqs.begin(), reqs.begin() + static_cast<std::ptrdiff_t>(r.n), r.v.begin());
  r.paused = paused;
  back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & 3;
}

void Mixer::Take(const Requests& reqs) {
  paused_ = reqs.paused;
  for (size_t i = 0; i < count_; ++i) voices_[i].wanted = false;
  for (size_t k = 0; k < reqs.n; ++k) {
    const VoiceRequest& r = reqs.v[k];
    Voice* found = nullptr;
    for (size_t i = 0; i < count_ && !found; ++i)
      if (voices_[i].req.source == r.source && voices_[i].req.playCount == r.playCount) found = &voices_[i];
    if (found) {
      found->req.volume = r.volume;
      found->req.rpm = r.rpm;
      found->req.load = r.load;
      found->req.loop = r.loop;
      found->req.ignorePause = r.ignorePause;
      found->wanted = true;
    } else if (count_ < kMaxVoices) {
      Voice v;
      v.req = r;
      v.rpm = r.rpm;
      v.load = r.load;
      voices_[count_++] = v;
    }
  }
  // Forget voices whose source stopped once they have faded; finished one-shots stay remembered while
  // their source still reports the same play so they do not start again.
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i)
    if (voices_[i].wanted || voices_[i].gain >= 1e-4f) voices_[kept++] = voices_[i];
  count_ = kept;
}

float Mixer::Sample(Voice& v) {
  const double t = v.t;
  const uint64_t n = static_cast<uint64_t>(t * rate_);
  switch (v.req.kind) {
    case SoundKind::Engine: {
      float rpmTarget = v.req.rpm, loadTarget = v.req.load;
      float fade = 1;
      if (!v.req.loop && rpmTarget <= 0) {
        // Started on its own: the starter cranks, the engine catches and settles to idle.
        rpmTarget = t < 0.4 ? 260.0f : 1000.0f;
        loadTarget = t < 0.4 ? 0.2f : 0.6f;
        fade = Env(t, 0.02, 1.0);
      }
      // The revs follow in about a tenth of a second: a gear change is a quick drop, not a jump.
      v.rpm += (rpmTarget - v.rpm) * (1.0f - std::exp(-1.0f / (0.09f * rate_)));
      v.load += (loadTarget - v.load) * (1.0f - std::exp(-1.0f / (0.05f * rate_)));
      if (v.rpm < 1) return 0;
      // Six cylinders, four strokes: three firings a turn of the crankshaft.
      v.phase += v.rpm / 60.0 * 3.0 / rate_;
      if (v.phase > 1024) v.phase -= 1024;
      const double p = v.phase;
      const float load = v.load;
      const float revs = std::clamp((v.rpm - kIdleRpm) / (kShiftRpm - kIdleRpm), 0.0f, 1.0f);
      float body = 0.5f * Sine(p) + 0.25f * Sine(2 * p + 0.3) + 0.15f * Sine(0.5 * p);
      // Each firing's rasp: low-passed noise gated by the cylinder's pulse, stronger under load.
      v.lp += (Noise(n) - v.lp) * 0.25f;
      const double within = p - std::floor(p);
      float rasp = within < 0.3 ? v.lp * static_cast<float>(1 - within / 0.3) : 0.0f;
      float s = body + 0.25f * load * Saw(p) + (0.3f + 0.9f * load) * rasp;
      return fade * (0.22f + 0.28f * load + 0.12f * revs) * s;
    }
    case SoundKind::Horn:
      // Held (looping) horns sustain; a one-shot honk is 0.7 s.
      return 0.45f * (v.req.loop ? static_cast<float>(std::min(1.0, t / 0.02)) : Env(t, 0.02, 0.7)) *
             (Square(t * 349.2) + Square(t * 440.0)) * 0.5f;
    case SoundKind::Door: {
      // A pneumatic hiss and a soft thud at the end.
      float hiss = Noise(n) * Env(t, 0.05, 0.8) * 0.45f;
      float thud = t > 0.85 ? Sine(t * 70) * Env(t - 0.85, 0.005, 0.25) * 0.6f : 0.0f;
      return hiss + thud;
    }
    case SoundKind::Coin: {
      double hz = t < 0.08 ? 988 : 1319;
      return 0.3f * Env(t, 0.002, 0.35) * Square(t * hz);
    }
    case SoundKind::Typewriter:
      return 0.4f * Env(t, 0.0005, 0.06) * (Noise(n) * 0.7f + Sine(t * 1800) * 0.3f);
    case SoundKind::Crash: {
      float decay = static_cast<float>(std::exp(-t * 5));
      return 0.6f * decay * Noise(n / 2) * (t < 0.9 ? 1.0f : 0.0f) + 0.3f * decay * Sine(t * 55);
    }
    case SoundKind::Indicator: {
      // tick ... tock, twice a second when looping.
      double local = std::fmod(t, 0.5);
      return local < 0.03 ? 0.35f * Noise(n) * Env(local, 0.001, 0.03) + 0.2f * Sine(local * (t < 0.5 ? 2200 : 1700)) : 0.0f;
    }
    case SoundKind::Voice: {
      // A spoken-line stand-in: a buzzy voice source through a moving formant-like tremolo, in
      // syllables.
      double syll = std::fmod(t, 0.2) / 0.2;
      double hz = 140 + 30 * std::sin(t * 5.3);
      v.phase += hz / rate_;
      float src = Saw(v.phase) * 0.5f + Saw(v.phase * 2.01) * 0.25f;
      float shape = static_cast<float>(std::sin(3.14159 * syll));
      return 0.3f * Env(t, 0.02, 1.6) * src * shape * (0.6f + 0.4f * Sine(t * 700 + 0.3 * std::sin(t * 9)));
    }
    case SoundKind::Music: {
      // Eight-second loop: a I-V-vi-IV chord progression, bass and arpeggio; a bed under the cues.
      static const int roots[4] = {48, 55, 57, 53};
      static const int third[4] = {4, 4, 3, 4};
      double loopT = std::fmod(t, 8.0);
      int bar = static_cast<int>(loopT / 2.0);
      double beat = std::fmod(loopT, 0.25);
      int step = static_cast<int>(loopT / 0.25) % 4;
      int arpNotes[4] = {roots[bar] + 12, roots[bar] + 12 + third[bar], roots[bar] + 19, roots[bar] + 24};
      float arp = Square(t * MidiHz(arpNotes[step])) * Env(beat, 0.003, 0.22) * 0.12f;
      float bass = Sine(t * MidiHz(roots[bar] - 12)) * 0.25f;
      return 0.6f * (arp + bass);
    }
    case SoundKind::Rain: {
      // Hiss with a slow swell and the odd louder drop.
      float swell = 0.7f + 0.3f * Sine(t * 0.25);
      float drop = Noise(n / 97) > 0.97f ? 0.3f : 0.0f;
      return (0.12f * swell + drop * 0.2f) * Noise(n);
    }
    case SoundKind::Click:
      return 0.5f * Env(t, 0.0005, 0.05) * Sine(t * 1200) * static_cast<float>(std::exp(-t * 60));
    case SoundKind::Chime: {
      // Ding-dong of a stop bell.
      double hz = t < 0.35 ? 784 : 622;
      double local = t < 0.35 ? t : t - 0.35;
      return 0.6f * static_cast<float>(std::exp(-local * 5)) * Sine(t * hz) * Env(t, 0.003, 0.9);
    }
    case SoundKind::Beep:
      return 0.2f * Env(t, 0.005, 0.2) * Sine(t * 660);
    case SoundKind::Tyres: {
      // A squeal wavering round 800 Hz over the rubber's high hiss.
      v.phase += (800 + 90 * std::sin(t * 11.0)) / rate_;
      if (v.phase > 1024) v.phase -= 1024;
      const float w = Noise(n);
      v.lp += (w - v.lp) * 0.3f;
      return 0.4f * (0.6f * Sine(v.phase) + 0.4f * (w - v.lp));
    }
    case SoundKind::AirBrake: {
      // The air let out of the brakes: a sharp burst of high hiss that tails off.
      const float w = Noise(n);
      v.lp += (w - v.lp) * 0.35f;
      const float burst = static_cast<float>(std::min(1.0, t / 0.005) * (t < 0.12 ? 1.0 : std::exp(-(t - 0.12) * 4.5)));
      return 0.75f * burst * (w - v.lp) * Env(t, 0, 1.1);
    }
    case SoundKind::Footsteps: {
      // A heel's thud and the sole's scuff each 0.55 s, the feet a little apart in pitch.
      const double local = std::fmod(t, 0.55);
      const bool left = std::fmod(t, 1.1) < 0.55;
      v.lp += (Noise(n) - v.lp) * 0.2f;
      const float thud = Sine(local * (left ? 95 : 110)) * static_cast<float>(std::exp(-local * 35));
      const float scuff = v.lp * static_cast<float>(std::exp(-local * 50));
      return 0.45f * static_cast<float>(std::min(1.0, local / 0.002)) * (0.7f * thud + 1.2f * scuff);
    }
    case SoundKind::Tick: {
      // A wood block's tock.
      const float d = static_cast<float>(std::exp(-t * 45));
      return 0.55f * d * (Sine(t * 1500) + 0.5f * Sine(t * 3700)) * Env(t, 0.001, 0.12);
    }
    case SoundKind::Bump: {
      // Bodywork meeting bodywork: a dull thump under a short crunch of plastic and sheet metal.
      const float thump = Sine(t * (80 - 30 * t)) * static_cast<float>(std::exp(-t * 14));
      v.lp += (Noise(n) - v.lp) * 0.5f;
      const float crunch = v.lp * static_cast<float>(std::exp(-t * 22)) * (Noise(n / 64) > 0 ? 1.0f : 0.55f);
      return 0.7f * Env(t, 0.001, 0.45) * (0.8f * thump + 0.6f * crunch);
    }
  }
  return 0;
}

void Mixer::Mix(float* out, int frames) {
  if (middle_.load(std::memory_order_acquire) & kFresh) {
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
    Take(slots_[static_cast<size_t>(front_)]);
  }
  std::fill(out, out + frames * 2, 0.0f);
  const float smooth = 1.0f - std::exp(-1.0f / (0.01f * rate_));
  // The music ducks under a cue: down in 25 ms, back up over 0.3 s once the cues are over.
  bool cue = false;
  for (size_t i = 0; i < count_; ++i) {
    const Voice& v = voices_[i];
    if (IsCue(v.req.kind) && v.wanted && !v.finished && v.req.volume > 1e-3f && (!paused_ || v.req.ignorePause)) cue = true;
  }
  const float duckTo = cue ? 0.4f : 1.0f;  // -8 dB
  const float duckRate = 1.0f - std::exp(-1.0f / ((cue ? 0.025f : 0.3f) * rate_));
  const float duckFrom = duck_;
  size_t active = 0;
  for (size_t k = 0; k < count_; ++k) {
    Voice& v = voices_[k];
    if (v.finished) continue;
    if (paused_ && !v.req.ignorePause) continue;  // global pause freezes a voice where it is
    const double len = ClipLength(v.req.kind);
    const bool music = v.req.kind == SoundKind::Music;
    float duck = duckFrom;
    for (int i = 0; i < frames; ++i) {
      float target = v.wanted ? v.req.volume : 0.0f;
      v.gain += (target - v.gain) * smooth;
      if (!v.req.loop && v.t >= len) {
        v.finished = true;
        break;
      }
      float s = Sample(v) * v.gain;
      if (music) {
        duck += (duckTo - duck) * duckRate;
        s *= duck;
      }
      out[2 * i] += s;
      out[2 * i + 1] += s;
      v.t += 1.0 / rate_;
      // A looping clip starts over; the engine, a held horn and the tyres just sustain.
      if (v.req.loop && v.req.kind != SoundKind::Engine && v.req.kind != SoundKind::Horn && v.req.kind != SoundKind::Tyres &&
          v.t >= len)
        v.t -= len;
    }
    if (!v.finished && v.wanted) ++active;
  }
  // Where the ducking got to over this block, with or without music playing.
  duck_ = duckTo + (duckFrom - duckTo) * std::pow(1.0f - duckRate, static_cast<float>(frames));
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);  // soft limit: never clips harshly
  active_.store(active, std::memory_order_relaxed);
  duckOut_.store(duck_, std::memory_order_relaxed);
  framesMixed_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

namespace {

// The vehicle a sound belongs to: on its object or one above it.
const VehicleController* VehicleOf(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* vc = p->GetComponent<VehicleController>()) return vc;
  return nullptr;
}

}  // namespace

std::vector<VoiceRequest> GatherVoices(Engine& engine) {
  std::vector<VoiceRequest> out;
  const ListenerState& l = engine.listener();
  const float master = std::clamp(l.volume, 0.0f, 1.0f);
  for (const AudioSource* src : AudioSource::Running(engine)) {
    if (!src->isPlaying() || src->mute) continue;
    VoiceRequest r;
    r.source = src;
    r.playCount = src->playCount();
    r.kind = src->kind;
    r.volume = std::clamp(src->volume, 0.0f, 1.0f) * master;
    r.loop = src->loop;
    r.ignorePause = src->ignoreListenerPause;
    if (r.kind == SoundKind::Engine || r.kind == SoundKind::Tyres) {
      if (const VehicleController* vc = VehicleOf(src->gameObject())) {
        const DriveCommand in = vc->applied();
        const float vf = vc->forwardSpeed();
        if (r.kind == SoundKind::Engine) {
          const EngineNote note = EngineFor(vf, in.throttle, vc->gear(), vc->maxSpeed, vc->maxReverseSpeed, vc->engineOn);
          if (note.rpm <= 0) continue;  // the engine is off
          r.rpm = note.rpm;
          r.load = note.load;
        } else {
          // Throttle back while rolling forward brakes too.
          const float brake = std::max(in.brake, vf > 0.5f ? -in.throttle : 0.0f);
          float yaw = 0;
          if (auto* rb = vc->GetComponent<RigidBody>()) yaw = glm::radians(rb->angularVelocity);
          const float scrub = TyreScrub(vf, brake, in.handbrake, yaw, vc->lateralGrip);
          if (scrub < 0.02f) continue;
          r.volume *= scrub;
        }
      } else if (r.kind == SoundKind::Tyres) {
        continue;
      }
    }
    if (r.kind == SoundKind::Footsteps) {
      // Heard while its walker walks.
      const Animator* a = src->GetComponent<Animator>();
      for (const GameObject* p = src->gameObject().parent(); !a && p; p = p->parent()) a = p->GetComponent<Animator>();
      if (!a || a->GetInteger(kGaitParameter) != Gait::kWalking) continue;
    }
    out.push_back(r);
  }
  // Every tap of a widget clicks, also over the pause panel.
  if (const UiTaps* taps = engine.FindService<UiTaps>(); taps && taps->count > 0) {
    VoiceRequest c;
    c.source = taps;
    c.playCount = taps->count;
    c.kind = SoundKind::Click;
    c.volume = master;
    c.ignorePause = true;
    out.push_back(c);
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

void AudioOut::Update(Engine& engine) { mixer_.SetVoices(GatherVoices(engine), engine.listener().paused); }

}  // namespace bg::frontend
