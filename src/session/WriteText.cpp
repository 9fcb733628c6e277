/*
 * Types the briefing into the text area, waits, then closes it and starts the level. Typing raises
 * characterIndex until it passes myLength; OnUpdate sees that, clears isLevel and starts the
 * closing wait. The wait and the close button both end in CloseSteps, which acts once.
 */
#include "session/WriteText.h"

#include "menu/MainUIManager.h"
#include "session/LevelSeletion.h"
#include "session/TimerTest.h"
#include "state/level_rules.h"

namespace bg {

namespace {

// Decodes one UTF-8 sequence at i and moves past it; a malformed byte decodes as U+FFFD alone.
char32_t Decode(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the count of continuation bytes; 4 marks a byte that can't
  // lead, such as a stray continuation byte.
  size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
  if (extra == 0) {
    ++i;
    return c;
  }
  if (extra == 4 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload: for 0xC3, extra is 1, the mask 0x1F and the result 3.
  char32_t cp = c & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

int WriteText::Length16(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) n += Decode(s, i) > 0xFFFF ? 2 : 1;
  return n;
}

std::string WriteText::Prefix16(const std::string& s, int units) {
  size_t i = 0;
  int n = 0;
  while (i < s.size()) {
    size_t at = i;
    int w = Decode(s, i) > 0xFFFF ? 2 : 1;
    // Cuts before a character that would overrun, so one unit of a text starting with an emoji
    // gives an empty string.
    if (n + w > units) return s.substr(0, at);
    n += w;
  }
  return s;
}

const std::string& WriteText::Current() const {
  static const std::string empty;
  return stringIndex >= 0 && static_cast<size_t>(stringIndex) < strings.size() ? strings[static_cast<size_t>(stringIndex)]
                                                                               : empty;
}

void WriteText::OnStart() {
  // Outside levels 1 to 10 the static index keeps its earlier value.
  if (IsLevel(MainUIManager::levelNo)) stringIndex = MainUIManager::levelNo - 1;
  myLength = Length16(Current());
  if (Text* t = textArea.get()) t->text.clear();
  StartSequence("Typing", Typing());
  if (GameObject* s = typeWriterSoud.get()) s->SetActive(true);
  isLevel = true;
}

Sequence WriteText::Typing() {
  // Runs through the full length inclusive: "Go" shows 0, 1, then 2 characters and leaves the
  // index at 3, past myLength, which OnUpdate waits for. An empty text still takes one step.
  while (characterIndex <= Length16(Current())) {
    co_await WaitSeconds{speed};
    if (Text* t = textArea.get()) {
      t->typedWhole = Current();
      t->text = Prefix16(Current(), characterIndex);
    }
    ++characterIndex;
  }
}

void WriteText::OnUpdate() {
  if (characterIndex > myLength && isLevel) {
    isLevel = false;
    if (GameObject* s = typeWriterSoud.get()) s->SetActive(false);
    StartSequence("Closing", ClosingWait());
  }
}

Sequence WriteText::ClosingWait() {
  co_await WaitSeconds{kCloseDelay};
  CloseSteps();
}

void WriteText::ClosePanel() {
  // Keeps OnUpdate from starting a closing wait after the button.
  isLevel = false;
  if (GameObject* s = typeWriterSoud.get()) s->SetActive(false);
  CloseSteps();
}

void WriteText::CloseSteps() {
  // The briefing closes once: a press of the close button during the closing wait has already
  // started the level, and the wait must not place the bus on its start marker a second time.
  if (closed_) return;
  closed_ = true;
  if (GameObject* s = mysound.get()) s->SetActive(true);
  if (GameObject* p = TextPanel.get()) p->SetActive(false);
  if (LevelSeletion* sel = LevelSeletion::Instance) sel->selectLevel();
  if (TimerTest* t = myTimer.get()) t->SetEnabled(true);
}

}  // namespace bg
