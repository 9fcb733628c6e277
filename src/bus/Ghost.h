#pragma once
// The ghost of the best play: the bus's path through a level (where it was at each moment of the
// countdown's running), kept in the data folder beside the save for the play that set the level's
// best, and driven by a see-through bus when the level is played again. The ghost touches nothing.
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

struct GhostSample {
  float t = 0;           // seconds of the countdown running since the level started
  float x = 0, y = 0, z = 0;
  float yaw = 0;         // degrees about the vertical
};

struct GhostPath {
  int level = 0;
  std::vector<GhostSample> samples;  // t rising

  // Samples at most kSampleGap apart are kept; a play longer than kMaxSamples of them keeps its
  // first kMaxSamples (the file stays under about 1.5 MB).
  static constexpr float kSampleGap = 1.0f / 60;
  static constexpr size_t kMaxSamples = 45000;

  // Where the path was at t: between two samples, the straight line between them; before the first
  // and after the last, at those. False for an empty path.
  bool At(float t, GhostSample& out) const;
  // The text kept in the file; Parse refuses anything else with the reason in `why`.
  std::string Text() const;
  static bool Parse(const std::string& text, int level, GhostPath& out, std::string& why);
};

// The kept ghosts, one per level: files "ghost<N>.txt" in the data folder, or in memory when the
// game writes nothing to disk (dir empty). An engine service.
class GhostBook {
 public:
  explicit GhostBook(Engine&) {}
  std::string dir;   // "" = memory only
  bool enabled = true;

  // The level's ghost, or false with the reason logged (a missing file logs nothing). A bad file is
  // left as it is: the next best play replaces it.
  bool Load(int level, GhostPath& out, Log& log);
  // Replaces the level's ghost (a temporary file renamed over the old one); false, logged, when it
  // could not be written, and the old one stays.
  bool Save(const GhostPath& path, Log& log);
  std::string PathOf(int level) const;

 private:
  std::map<int, GhostPath> memory_;
};

// On the bus: records its path while the countdown runs.
class GhostRecorder : public Component {
 public:
  const GhostPath& path() const { return path_; }
  float clock() const { return clock_; }

 protected:
  void OnUpdate() override;

 private:
  GhostPath path_;
  float clock_ = 0;
};

// The countdown's running time since the level started, as the recorder and the ghost both count it.
bool GhostClockRuns();

// On the see-through bus: drives it along the level's kept ghost by the same clock; hidden when the
// level has none or the player switched it off (the pause panel's button, saved as "ghost": 1 off).
class GhostRunner : public Component {
 public:
  Weak<GameObject> Body;    // the see-through bus, shown while it drives
  Weak<Button> Switch;  // the pause panel's button, labelled "GHOST ON" or "GHOST OFF" from here

  void Toggle();
  bool hasPath() const { return !path_.samples.empty(); }
  bool showing() const;
  float clock() const { return clock_; }
  static constexpr const char* kKey = "ghost";

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Place();
  GhostPath path_;
  float clock_ = 0;
};

}  // namespace bg
