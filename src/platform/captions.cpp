#include "platform/captions.h"

#include <algorithm>

#include "platform/phrase.h"
#include "platform/ui.h"

namespace bg {

namespace {

// What a caption is about: a later one about the same thing replaces it.
Caption About(Caption c) {
  switch (c) {
    case Caption::IndicatorLeft:
    case Caption::IndicatorRight: return Caption::Indicator;
    case Caption::DoorsClosing: return Caption::DoorsOpen;
    default: return c;
  }
}

}  // namespace

// The words of every caption, in one place (each shown through the catalogue: the strip's texts
// and the console's answer are in the chosen language).
const char* CaptionText(Caption c) {
  switch (c) {
    // TRANSLATORS: a caption of a sound for a player without sound (each in square brackets)
    case Caption::Horn: return N_("[Horn]");
    case Caption::DoorsOpen: return N_("[Doors open]");
    case Caption::DoorsClosing: return N_("[Doors closing]");
    case Caption::Indicator: return N_("[Indicator]");
    case Caption::IndicatorLeft: return N_("[Indicator left]");
    case Caption::IndicatorRight: return N_("[Indicator right]");
    case Caption::StopChime: return N_("[Stop chime]");
    case Caption::TimeRunningOut: return N_("[Time running out]");
    case Caption::ByKind:
    case Caption::None: break;
  }
  return "";
}

Caption CaptionOfKind(SoundKind k) {
  switch (k) {
    case SoundKind::Horn: return Caption::Horn;
    case SoundKind::Door: return Caption::DoorsOpen;
    case SoundKind::Indicator: return Caption::Indicator;
    case SoundKind::Chime: return Caption::StopChime;
    case SoundKind::Tick: return Caption::TimeRunningOut;
    default: return Caption::None;
  }
}

bool Captions::Showing(const Entry& e, double now) const {
  if (now < e.until) return true;
  const AudioSource* s = e.looping.get();
  return s && s->isPlaying() && s->isActiveAndEnabled();
}

void Captions::Heard(AudioSource& source, double now, bool stopped) {
  if (!enabled) return;
  const Caption c = source.caption == Caption::ByKind ? CaptionOfKind(source.kind) : source.caption;
  if (c == Caption::None) return;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.about == About(c); });
  if (stopped) {
    // The end of a sound keeps its caption a while longer; a stop of one not shown shows nothing.
    if (it != entries_.end() && (it->looping.get() == &source || now < it->until)) {
      it->until = std::max(it->until, now + kShownFor);
      if (it->looping.get() == &source) it->looping = nullptr;
    }
    return;
  }
  std::erase_if(entries_, [&](const Entry& e) { return !Showing(e, now); });
  it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.about == About(c); });
  if (it == entries_.end()) {
    entries_.push_back({About(c), c, 0, nullptr});
    it = entries_.end() - 1;
  }
  it->caption = c;
  it->until = std::max(it->until, now + kShownFor);
  if (source.loop) it->looping = &source;
  if (entries_.size() > kMost) entries_.erase(entries_.begin());
}

std::vector<std::string> Captions::Shown(double now) const {
  std::vector<std::string> out;
  if (!enabled) return out;
  for (const Entry& e : entries_)
    if (Showing(e, now)) out.push_back(CaptionText(e.caption));
  return out;
}

void CaptionStrip::OnUpdate() {
  auto* captions = engine().FindService<Captions>();
  const std::vector<std::string> shown = captions ? captions->Shown(engine().time().unscaledTime) : std::vector<std::string>{};
  // The newest at the bottom line: the lines fill from the end.
  const size_t first = lines.size() > shown.size() ? lines.size() - shown.size() : 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    Text* t = lines[i].get();
    if (!t) continue;
    const bool on = i >= first && i - first < shown.size();
    if (on) t->text = shown[i - first];
    GameObject* holder = i < plates.size() && plates[i] ? plates[i].get() : &t->gameObject();
    if (holder->activeSelf() != on) holder->SetActive(on);
  }
}

}  // namespace bg
