#pragma once
// The real "MainMenu" scene in a fresh engine, with helpers to press its buttons and read its panels.
#include <gtest/gtest.h>

#include <string>

#include "menu/MainUIManager.h"
#include "platform/ui.h"
#include "support/harness.h"
#include "support/objects.h"

namespace bg::test {

class MenuFixture : public ::testing::Test, public ObjectWords {
 protected:
  MenuFixture();
  ~MenuFixture() override;

  // Builds and starts the menu scene (again, for a second visit); device facts and saved keys set
  // before this call apply to its start.
  void OpenMenu();
  // Builds the boot scene's ad objects first (they survive the menu load).
  void WithAds();

  MainUIManager& menu();
  // Find, Need, Shown, Press, TryPress, TextOf: support/objects.h ("GaragePanel/left" is a path
  // from the first object named GaragePanel).
  // A menu panel by child index.
  GameObject& Panel(size_t i);
  // Which of the seven panels are active, as a string of 0 and 1 in child order ("0100000").
  std::string Panels();
  void Word(const std::string& w) { menu().MenuSelection(w); }

  // Shows exactly the panels marked 1 in `mask` (seven characters, child order).
  void SetPanels(const std::string& mask);

  Harness h;
  int menuIndex = -1;
};

}  // namespace bg::test
