#include "session/TimerTest.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "menu/MainUIManager.h"
#include "session/GamePlay.h"
#include "state/level_rules.h"

namespace bg {

std::string TimerTest::LevelSeconds(int level) {
  const int t = RulesOf(level).timeLimit;
  return t > 0 ? std::to_string(t) : std::string();
}

namespace {
// A whole number with at least two digits after its sign: -1 is "-01" (printf's width would count
// the sign as one of the two).
std::string TwoDigits(float whole) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02.0f", whole < 0 ? "-" : "", std::fabs(whole));
  return buf;
}
}  // namespace

std::string TimerTest::Format(float seconds) {
  // Run out, the clock stands at 00:00: a countdown read "-01:-03" behind the failure panel.
  if (seconds <= 0) return "00:00";
  return TwoDigits(std::floor(seconds / 60)) + ":" + TwoDigits(std::floor(std::fmod(seconds, 60.0f)));
}

void TimerTest::OnStart() {
  int level = MainUIManager::levelNo;
  Text* time = levelTime.get();
  const std::string given = LevelSeconds(level);
  if (time && !given.empty()) time->text = given;
  str = time ? time->text : given;
  // The level times are fixed decimal texts; a text that is not one counts as 0 s.
  int seconds = 0;
  std::from_chars(str.data(), str.data() + str.size(), seconds);
  timer = static_cast<float>(seconds);
  // Shown as minutes and seconds from the start: the timer may be stopped before its first frame
  // step (a briefing that closes while the level is paused), and "450" is no clock.
  if (time) time->text = Format(timer);
  isTimer = true;
  if (Text* no = levelNo.get()) no->text = " " + std::to_string(level);
}

void TimerTest::OnUpdate() {
  timer -= static_cast<float>(engine().time().deltaTime);
  timerMinuts = std::floor(timer / 60);
  timerSeconds = std::floor(std::fmod(timer, 60.0f));
  if (Text* time = levelTime.get()) time->text = Format(timer);
  if (timer <= 0 && isTimer) {
    engine().log().Info("Level is failed beacause time is finished.");
    isTimer = false;
    if (GamePlay* gp = GamePlay::Instance) gp->StartFail(FailReason::Time);
  }
}

}  // namespace bg
