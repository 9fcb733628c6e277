/*
 * Turns the two saved numbers into the engine's live text scale and caption switch. Apply runs at
 * start, on every frame and after each setter, and reads through TextSize and CaptionsOn, so a bad
 * saved value reaches the engine only as its default.
 */
#include "state/ReadingSettings.h"

#include <set>
#include <utility>

#include "platform/captions.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/text_metrics.h"
#include "platform/ui_layout.h"
#include "state/game_state.h"

namespace bg {

namespace {

// The bad values told so far: each once, not every frame it is read.
struct ToldBad {
  explicit ToldBad(Engine&) {}
  std::set<std::pair<std::string, int>> told;
};

void NoteBad(Engine& e, const char* key, int value, const char* fallback) {
  // The second member of emplace's result is false for a pair already in the set, so a different
  // bad value under the same key is still logged.
  if (!e.Service<ToldBad>().told.emplace(key, value).second) return;
  e.log().Info(std::string("Saved ") + key + " " + std::to_string(value) + " is not one of the choices; " + fallback);
}

}  // namespace

int ReadingSettings::TextSize(Engine& e) {
  const int v = e.store().GetInt(keys::kTextSize);
  // Apply indexes kScale with this result, so it must stay within 0 to 2.
  if (v >= 0 && v < kSizes) return v;
  NoteBad(e, keys::kTextSize, v, "the text is shown at its normal size");
  return 0;
}

bool ReadingSettings::CaptionsOn(Engine& e) {
  const int v = e.store().GetInt(keys::kCaptions);
  if (v == 0 || v == 1) return v == 1;
  NoteBad(e, keys::kCaptions, v, "captions are off");
  return false;
}

void ReadingSettings::SetTextSize(Engine& e, int size) {
  if (size < 0 || size >= kSizes) return;
  e.store().SetInt(keys::kTextSize, size);
  Apply(e);
}

void ReadingSettings::SetCaptions(Engine& e, bool on) {
  e.store().SetInt(keys::kCaptions, on ? 1 : 0);
  Apply(e);
}

void ReadingSettings::Apply(Engine& e) {
  e.Service<TextScale>().factor = kScale[TextSize(e)];
  Captions& c = e.Service<Captions>();
  const bool on = CaptionsOn(e);
  // Clears only on the change from on to off, since Apply runs every frame.
  if (c.enabled && !on) c.Clear();
  c.enabled = on;
}

void ReadingSettings::OnStart() {
  // Without the UI's font the layout estimates text widths: told once.
  if (std::string note = TextMetrics::Note(); !note.empty()) engine().log().Info(note);
  Apply(engine());
}
void ReadingSettings::OnUpdate() { Apply(engine()); }

}  // namespace bg
