#pragma once
// The mission briefing: types the level's text one character every `speed` seconds with the
// typewriter sound, closes the panel 2 s after the last character (or at once on the close button)
// and then starts the level: LevelSeletion::selectLevel and the countdown.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class TimerTest;

class WriteText : public Component {
 public:
  static inline bool isLevel = false;  // mission text running, closing not begun
  static inline int stringIndex = 0;   // index of the current level's mission text

  Weak<TimerTest> myTimer;        // the level timer, disabled in the scene
  Weak<GameObject> TextPanel;     // the briefing panel
  Weak<GameObject> mysound;       // shown when the briefing closes
  Weak<GameObject> typeWriterSoud;  // shown while the text is typed
  Weak<Text> textArea;
  std::vector<std::string> strings;  // one text per level (UTF-8), entry levelNo - 1
  float speed = 0.1f;       // seconds per character
  int characterIndex = 0;   // how many characters the next typing step shows
  int myLength = 0;         // length of the current text in 16-bit text units

  static constexpr float kCloseDelay = 2;  // seconds after the last character

  void ClosePanel();  // the close button
  bool closed() const { return closed_; }

  // Text lengths and prefixes are counted in 16-bit text units; a prefix never ends inside a pair.
  static int Length16(const std::string& utf8);
  static std::string Prefix16(const std::string& utf8, int units);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  Sequence Typing();
  Sequence ClosingWait();
  void CloseSteps();
  const std::string& Current() const;

  bool closed_ = false;
};

}  // namespace bg
