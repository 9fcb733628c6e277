#pragma once
// The player profile: name entry stored under "name", the saved name in a label, and the three
// choices that unlock the save control. Uses the menu's objects through MainUIManager::Instance, so
// it must start after the menu controller (the scene creates it later).
#include <string>

#include "platform/engine.h"

namespace bg {

class NameTransfer : public Component {
 public:
  static inline NameTransfer* Instance = nullptr;  // the running profile, set when it starts

  std::string TheName;             // a saved name equal to this counts as no name
  Weak<GameObject> InputField;     // carries the InputField with the typed text
  Weak<GameObject> TextDisplay;    // carries the Text showing the saved name
  Weak<GameObject> Save_Button;
  bool Name = false, Age = false, Character = false, Gender = false;

  void StorName();
  void ResetName();
  void Age_() { Age = true; }
  void character_() { Character = true; }
  void Gender_() { Gender = true; }
  void Save();
  void BackFromPrfile() {}

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
