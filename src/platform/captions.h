#pragma once
// Captions for the sounds that tell the player something (the horn, the indicator, the doors, the
// stop's chime, the clock running out), for a player who plays without sound. While they are on,
// each play of such a sound shows its caption for a while, whatever the volume: a muted sound keeps
// its caption. A CaptionStrip shows them as texts; the console lists them.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class Text;

// The shown text ("" for None and ByKind).
const char* CaptionText(Caption c);
// The caption of a kind of sound: none for the ones that tell nothing (the engine, the tyres,
// footsteps, music, clicks...).
Caption CaptionOfKind(SoundKind k);

// The engine's captions (a service; off until the game turns them on).
class Captions {
 public:
  explicit Captions(Engine&) {}
  static constexpr double kShownFor = 2;  // real seconds after a sound's last play, or its stop
  static constexpr size_t kMost = 3;      // shown at once; a fourth drops the oldest

  bool enabled = false;  // turning them off clears what shows
  // A source began to sound (or, `stopped`, ended) at real time `now`. A caption already shown
  // about the same thing (the same horn, the indicator of either side, the doors) is kept and
  // renewed rather than shown twice; a looping sound keeps its caption while it plays.
  void Heard(AudioSource& source, double now, bool stopped);
  // The captions shown at `now`, oldest first.
  std::vector<std::string> Shown(double now) const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    Caption about, caption;
    double until;
    Weak<AudioSource> looping;  // a looping source that sounds on: shown while it plays
  };
  bool Showing(const Entry& e, double now) const;
  std::vector<Entry> entries_;
};

// Shows the engine's captions in its texts, one a caption, newest at the bottom; the texts of
// lines not needed are hidden (with their parents, `plates`, when given one each).
class CaptionStrip : public Component {
 public:
  std::vector<Weak<Text>> lines;
  std::vector<Weak<GameObject>> plates;  // entry i shows while line i does

 protected:
  void OnUpdate() override;
};

}  // namespace bg
