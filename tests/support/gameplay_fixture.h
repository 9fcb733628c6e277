#pragma once
// The real "GamePlay" scene for the session's tests, built from copies of the shipped level files
// that a test may edit first, with an empty "MainMenu" beside it. Helpers press buttons, close the
// briefing, run game time and read objects; objects are found, seen and pressed with the words of
// support/objects.h.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/ui.h"
#include "support/harness.h"
#include "support/objects.h"

namespace bg {
class GamePlay;
class TimerTest;
class WriteText;
class FinishLine;
}  // namespace bg

namespace bg::test {

class GameplayFixture : public ::testing::Test, public ObjectWords {
 protected:
  GameplayFixture() : ObjectWords(h.engine) {}
  Harness h;
  std::vector<nlohmann::json> docs;  // level01 .. level10, editable before Load
  std::string dir;                   // where Load writes them
  // Edits a level's text after it is written from `docs` (for what a JSON value cannot hold).
  std::function<void(int levelNo, std::string& text)> editText;
  int menuIndex = -1, gameplayIndex = -1;

  void SetUp() override;
  void TearDown() override;

  // Writes the documents, sets mode and levelNo and starts the gameplay scene now.
  void Load(int levelNo, int mode = 1);
  // The briefing's close button, as the player presses it.
  void CloseBriefing() { Press("ClosePanel"); }

  GamePlay* gp() const;
  TimerTest* timer() const;
  WriteText* briefing() const;
  FinishLine* finish() const;
  GameObject* bus() const;  // the object tagged "Player"

  // Find, Need, Shown, Press, TryPress, TextOf: support/objects.h.
  // Frames until at least `s` seconds of game time passed (the time scale stays 1 here).
  void Run(double s) { h.Seconds(s); }
  // Delivers a trigger entry of `other` into the finish line.
  void EnterFinish(GameObject& other);
  std::string SceneName() const { return h.engine.activeScene() ? h.engine.activeScene()->name() : ""; }
};

}  // namespace bg::test
