/*
 * Gives each test the real gameplay scene built from its own copies of the ten level files. SetUp
 * reads the documents and registers both scenes, a test may then change `docs` or set `editText`,
 * and Load writes the files before it starts the scene that is built from them. TearDown resets
 * the process state and deletes the directory.
 */
#include "support/gameplay_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/process_reset.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_data.h"
#include "session/FinishLine.h"
#include "session/GamePlay.h"
#include "session/TimerTest.h"
#include "session/WriteText.h"
#include "menu/MainUIManager.h"
#include "platform/vehicle/vehicle.h"
#include "platform/ui_layout.h"

namespace bg::test {

namespace fs = std::filesystem;

void GameplayFixture::SetUp() {
  ResetProcessState();
  VehicleSettings::Reset();
  // A fresh directory of its own, even where every process has the same id (wasm under node).
  std::string tmpl = (fs::temp_directory_path() / "busgame-session-XXXXXX").string();
  // mkdtemp replaces the X's in `tmpl` itself, so the string names the real directory only after
  // this call.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << "cannot create a directory under " << fs::temp_directory_path();
  dir = tmpl;
  for (int i = 1; i <= 10; ++i) docs.push_back(ReadLevelDocument(LevelFileName(LevelsDir(), i)));
  menuIndex = h.engine.RegisterScene("MainMenu", {[](Scene&) {}});
  gameplayIndex = h.engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(dir));
}

void GameplayFixture::TearDown() {
  ResetProcessState();
  VehicleSettings::Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// All ten files are written on each call, `docs[0]` as level 1, so a second Load replaces what an
// earlier one wrote.
void GameplayFixture::Load(int levelNo, int mode) {
  for (int i = 0; i < 10; ++i) {
    std::string text = docs[static_cast<size_t>(i)].dump(2);
    if (editText) editText(i + 1, text);
    std::ofstream out(LevelFileName(dir, i + 1));
    out << text;
  }
  // LoadSceneNow starts the scene before it returns, so both statics must be set first.
  MainUIManager::mode = mode;
  MainUIManager::levelNo = levelNo;
  h.engine.LoadSceneNow(gameplayIndex);
}

GamePlay* GameplayFixture::gp() const { return GamePlay::Instance; }
TimerTest* GameplayFixture::timer() const { return TimerTest::Instance; }
WriteText* GameplayFixture::briefing() const { return h.engine.FindComponent<WriteText>(); }
FinishLine* GameplayFixture::finish() const { return h.engine.FindComponent<FinishLine>(); }
GameObject* GameplayFixture::bus() const { return h.engine.FindWithTag("Player"); }

void GameplayFixture::EnterFinish(GameObject& other) {
  FinishLine* f = finish();
  ASSERT_NE(f, nullptr);
  h.engine.DeliverTrigger(f->gameObject(), other);
}

}  // namespace bg::test
