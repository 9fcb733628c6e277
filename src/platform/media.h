#pragma once
// Sound, animation, cameras and renderers. Headless they keep their state; the front end reads it.
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg {

// What a sound source sounds like: the front end synthesises each kind (Beep, a soft one, for a
// source nobody gave a kind). Set by the builder beside the clip.
enum class SoundKind {
  Engine, Horn, Door, Coin, Typewriter, Crash, Indicator, Voice, Music, Rain, Click, Chime, Beep,
  Tyres, AirBrake, Footsteps, Tick, Bump
};

// What a sound's caption says when captions are on (platform/captions.h). `ByKind` is the caption
// of the source's kind; the game sets another where the kind alone does not tell (which way the
// doors go, which side blinks).
enum class Caption {
  ByKind, None, Horn, DoorsOpen, DoorsClosing, Indicator, IndicatorLeft, IndicatorRight, StopChime, TimeRunningOut
};

// A sound source. A "sound object" has playOnEnable set and plays each time it is shown.
class AudioSource : public Component {
 public:
  std::string clip;        // the clip's name (logs, the console)
  SoundKind kind = SoundKind::Beep;  // what the front end plays for it
  float volume = 1;        // 0..1
  bool loop = false;
  bool playOnEnable = false;
  bool mute = false;
  bool ignoreListenerPause = false;  // keeps playing while the listener is paused (a sting over a panel)
  Caption caption = Caption::ByKind;  // shown while captions are on

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // The enabled ones on active objects of the engine's running scenes.
  static std::vector<AudioSource*> Running(const Engine& e);
  // Increments on every Play, so an observer can tell a restart from a continuing sound.
  uint32_t playCount() const { return playCount_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  uint32_t playCount_ = 0;
};

// The listener; master volume and global pause are engine-wide (Engine::listener()).
class AudioListener : public Component {};

// Plays named states and keeps integer parameters; the front end maps states to poses.
class Animator : public Component {
 public:
  void Play(const std::string& state);
  const std::string& state() const { return state_; }
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;
  // Seconds of game time since the current state began.
  double stateTime() const;

 private:
  std::string state_;
  double stateStart_ = 0;
  std::map<std::string, int> ints_;
};

// The enabled camera on an active object with the highest depth renders (the later in hierarchy order wins a tie).
class Camera : public Component {
 public:
  float depth = 0;
  float fieldOfView = 60;  // degrees, vertical
  float nearClip = 0.3f, farClip = 1000;
  static Camera* Current(const Engine& e);

 protected:
  // The engine keeps the cameras that are enabled and active, so finding the one that renders
  // walks a handful of them rather than the whole scene every frame.
  void OnEnable() override;
  void OnDisable() override;
};

// A lamp: lights what is within `range` of its object, fading to nothing at the edge. The front end
// lights with lamps only under a night sky (by day the sun drowns them).
class PointLight : public Component {
 public:
  Color color{1, 0.9f, 0.7f, 1};
  float intensity = 1;
  float range = 10;  // m
  // The enabled ones on active objects of the engine's running scenes.
  static std::vector<PointLight*> Running(const Engine& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Rain: while enabled on an active object of a running scene, the front end draws rain falling
// around the camera (the object's own sound and meshes are its own).
class Rain : public Component {
 public:
  // Whether rain falls in the engine's running scenes.
  static bool Falling(const Engine& e);

 protected:
  // Kept by the rain itself, so finding it walks no scene.
  void OnEnable() override;
  void OnDisable() override;
};

// The ground: a level plane of one colour at its object's height, under everything and as far as
// the eye sees. The front end draws it as the frame's background below the horizon, so it costs no
// pixels where anything stands on it.
class Ground : public Component {
 public:
  Color color{0.36f, 0.55f, 0.3f, 1};
  // The ground under the engine's running scenes: of the enabled ones on active objects, the one
  // enabled last (a level's, enabled when the level shows, over a scene's shared one).
  static const Ground* Current(const Engine& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Marks a pickup lying along the road, so the front end shows it as one (turning about its up axis)
// without knowing the game's tags; the scene builder adds it beside the tag the game reacts to.
enum class PickupKind { Star, Gift, Dimond, Coin, Timer };
class PickupLook : public Component {
 public:
  PickupKind kind = PickupKind::Coin;
};

enum class Shape { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Wedge };

// Draws a primitive shape scaled by the object's transform.
class MeshRenderer : public Component {
 public:
  Shape shape = Shape::Cube;
  Color color{1, 1, 1, 1};
  std::string texture;                 // main texture name ("" = plain colour)
  std::vector<std::string> materials;  // material names, for looks swapped as a whole
  // Main textures of material slots 1 and up (entry 0 is slot 1); slot 0's is `texture`.
  std::vector<std::string> slotTextures;
  void SetMainTexture(size_t slot, std::string name) {
    if (slot == 0) {
      texture = std::move(name);
      return;
    }
    if (slotTextures.size() < slot) slotTextures.resize(slot);
    slotTextures[slot - 1] = std::move(name);
  }
  std::string MainTexture(size_t slot) const {
    if (slot == 0) return texture;
    return slot <= slotTextures.size() ? slotTextures[slot - 1] : std::string();
  }
  bool castShadow = true;
  bool isStatic = false;  // never moves: the front end may merge it into the level's geometry
};

}  // namespace bg
