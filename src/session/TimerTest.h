#pragma once
// The level's countdown on screen. Starts disabled; the briefing enables it, pause disables it and
// resume enables it again. When the time runs out it fails the level once, through GamePlay.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class TimerTest : public Component {
 public:
  // Registered when created; cleared when it is destroyed.
  static inline TimerTest* Instance = nullptr;

  Weak<Text> levelTime;  // remaining time "MM:SS"; holds the level's seconds when the countdown starts
  Weak<Text> levelNo;    // " N"
  std::string str;       // the level's seconds as read from levelTime at start
  float timer = 0;       // seconds remaining; the time bonus adds 50
  float timerMinuts = 0, timerSeconds = 0;  // whole minutes and seconds shown
  bool isTimer = false;  // running out of time can still fail the level

  // The level's time in seconds as text ("320" for level 1), or "" for a level without one.
  static std::string LevelSeconds(int levelNo);
  // "MM:SS" of a remaining time, as shown.
  static std::string Format(float seconds);

 protected:
  void OnCreate() override { Instance = this; }
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
