/*
 * Opens the real menu scene and works its panels as children of the manager's object, by index.
 * The constructor registers the scenes and OpenMenu starts the menu; `menu()` and the panel
 * helpers need a running menu and throw without one.
 */
#include "support/menu_fixture.h"

#include "app/app.h"
#include "app/process_reset.h"
#include "scenes/builders.h"
#include "scenes/scenes.h"
#include "platform/ui_layout.h"

namespace bg::test {

MenuFixture::MenuFixture() : ObjectWords(h.engine) {
  ResetProcessState();
  RegisterScenes(h.engine, SceneOptions{});
  menuIndex = h.engine.SceneIndex("MainMenu");
}

MenuFixture::~MenuFixture() = default;

void MenuFixture::OpenMenu() {
  ASSERT_GE(menuIndex, 0);
  h.engine.LoadSceneNow(menuIndex);
  ASSERT_NE(MainUIManager::Instance, nullptr);
}

void MenuFixture::WithAds() {
  h.Scene([](Scene& s) { BuildAdObjects(s, SceneOptions{}); });
  h.Frames(1);
}

MainUIManager& MenuFixture::menu() {
  // A reference cannot be null, so this throws, and GoogleTest reports the exception as a failure
  // of the test.
  if (!MainUIManager::Instance) throw std::runtime_error("no menu is running");
  return *MainUIManager::Instance;
}

GameObject& MenuFixture::Panel(size_t i) {
  GameObject* o = menu().gameObject().GetChild(i);
  if (!o) throw std::runtime_error("no menu child " + std::to_string(i));
  return *o;
}

std::string MenuFixture::Panels() {
  std::string s;
  for (size_t i = 0; i < 7; ++i) s += Panel(i).activeSelf() ? '1' : '0';
  return s;
}

void MenuFixture::SetPanels(const std::string& mask) {
  // `at` throws on a mask shorter than seven characters.
  for (size_t i = 0; i < 7; ++i) Panel(i).SetActive(mask.at(i) == '1');
}

}  // namespace bg::test
