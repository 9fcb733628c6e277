#pragma once
// How a finished level is rated: one to three stars, and the player's bests per level. Every rule
// of the rating is in this one table. A finished level earns kMaxStars less one for each line of
// kMarks that applies, and never fewer than one: finishing is the first star.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/phrase.h"
#include "platform/store.h"
#include "state/level_rules.h"

namespace bg::stars {

inline constexpr int kMaxStars = 3;
// Less than this share of the level's countdown left at the finish costs a star.
inline constexpr float kTimeShare = 0.2f;

// How the level was driven, as the judge of the drive and the countdown tell it.
struct Play {
  float timeLimit = 0;  // the level's countdown at the start, seconds (bonuses not included)
  float timeLeft = 0;   // left on the countdown at the finish
  int redLights = 0, pavement = 0, contacts = 0, hardBrakes = 0, fastStops = 0;
  int unservedStops = 0;  // stops whose doors never opened, or where the bus moved with them open
};

// One line of the breakdown: what is counted against a star and what the panel says.
struct Mark {
  const char* text;     // "Red light"
  bool (*applies)(const Play&);
};

inline constexpr std::array<Mark, 7> kMarks{{
    {N_("Red light"), [](const Play& p) { return p.redLights > 0; }},
    {N_("Pavement"), [](const Play& p) { return p.pavement > 0; }},
    {N_("Contact"), [](const Play& p) { return p.contacts > 0; }},
    {N_("Hard braking"), [](const Play& p) { return p.hardBrakes > 0; }},
    {N_("Fast into a stop"), [](const Play& p) { return p.fastStops > 0; }},
    {N_("Stop not served"), [](const Play& p) { return p.unservedStops > 0; }},
    {N_("Little time left"), [](const Play& p) { return p.timeLeft < p.timeLimit * kTimeShare; }},
}};

struct Rating {
  int stars = 0;                    // 1..kMaxStars
  std::vector<std::string> lines;   // "Red light -1", one per mark that applies
  std::vector<Phrase> phrases;      // the same lines as the catalogue composes them
};

inline Rating Rate(const Play& p) {
  Rating r;
  int lost = 0;
  for (const Mark& m : kMarks)
    if (m.applies(p)) {
      ++lost;
      // TRANSLATORS: a mark of the stars' breakdown ("Red light -1"): what cost the star, then the star lost.
      r.phrases.push_back(Phrase::Of(N_("%s -1"), m.text));
      r.lines.push_back(r.phrases.back().English());
    }
  r.stars = std::max(1, kMaxStars - lost);
  return r;
}

// The saved bests of a level: "stars" followed by the level's number, and "bestTime" followed by it
// (whole seconds left). A save without them (a level never finished, a save of an older version)
// reads 0: no stars, no best.
inline std::string StarsKey(int level) { return "stars" + std::to_string(level); }
inline std::string BestTimeKey(int level) { return "bestTime" + std::to_string(level); }

struct Best {
  int stars = 0;     // 0..kMaxStars, 0 for none
  int timeLeft = 0;  // whole seconds
};

// A saved value out of range (an edited save) counts as none, never as more than can be earned.
inline Best BestOf(const SaveStore& store, int level) {
  Best b;
  const int32_t s = store.GetInt(StarsKey(level));
  if (s < 1 || s > kMaxStars) return b;
  b.stars = s;
  b.timeLeft = std::max<int32_t>(0, store.GetInt(BestTimeKey(level)));
  return b;
}

inline int TotalStars(const SaveStore& store) {
  int total = 0;
  for (int level = 1; level <= kLevelCount; ++level) total += BestOf(store, level).stars;
  return total;
}

// Whether a play beats the best: more stars, or as many with more time left.
inline bool Beats(const Best& play, const Best& best) {
  return play.stars > best.stars || (play.stars == best.stars && play.timeLeft > best.timeLeft);
}

// Keeps each of the two bests of the play where it is better than the saved one. The caller makes
// this one change with the level's result (a SaveStore::Group).
inline void Record(SaveStore& store, int level, const Best& play) {
  const Best old = BestOf(store, level);
  if (play.stars > old.stars) store.SetInt(StarsKey(level), play.stars);
  if (play.timeLeft > old.timeLeft || old.stars == 0) store.SetInt(BestTimeKey(level), play.timeLeft);
}

}  // namespace bg::stars
