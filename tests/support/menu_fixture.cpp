#include "support/menu_fixture.h"

#include "app/app.h"
#include "app/process_reset.h"
#include "scenes/builders.h"
#include "scenes/scenes.h"
#include "platform/ui_layout.h"

namespace bg::test {

MenuFixture::MenuFixture() {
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
  if (!MainUIManager::Instance) throw std::runtime_error("no menu is running");
  return *MainUIManager::Instance;
}

GameObject& MenuFixture::Obj(const std::string& where) {
  GameObject* o = nullptr;
  if (where.find('/') == std::string::npos)
    o = h.engine.Find(where);
  else if (!(o = h.engine.FindPath(where)))
    o = h.engine.FindPath("MenuUI/" + where);  // panel paths start below the menu's root
  if (!o) throw std::runtime_error("no object '" + where + "'");
  return *o;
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
  for (size_t i = 0; i < 7; ++i) Panel(i).SetActive(mask.at(i) == '1');
}

std::string MenuFixture::TextOf(const std::string& where) {
  auto* t = Obj(where).GetComponent<Text>();
  if (!t) throw std::runtime_error("'" + where + "' has no text");
  return t->text;
}

void MenuFixture::Press(const std::string& where) {
  auto* b = Obj(where).GetComponent<Button>();
  ASSERT_NE(b, nullptr) << where << " is not a button";
  const std::string why = TapButton(h.engine, *b, where);
  ASSERT_TRUE(why.empty()) << why;
}

}  // namespace bg::test
