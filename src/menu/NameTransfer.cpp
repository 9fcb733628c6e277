/*
 * Keeps the player's name in the save store and chooses, at start, between the profile panel and
 * the touch prompt. OnUpdate refreshes the name label and reveals the save control.
 */
#include "menu/NameTransfer.h"

#include "menu/MainUIManager.h"
#include "platform/ui.h"
#include "state/game_state.h"

namespace bg {

void NameTransfer::OnStart() {
  Instance = this;
  MainUIManager* menu = MainUIManager::Instance;
  if (!menu) return;
  if (TheName == engine().store().GetString(keys::kName)) {
    SetShown(menu->TouchTheScreen, false);
    SetShown(menu->Profile_Panel, true);
  } else {
    SetShown(menu->TouchTheScreen, true);
    SetShown(menu->Profile_Panel, false);
    SetShown(Save_Button, true);
  }
  SetShown(menu->GameSFX, true);
}

void NameTransfer::OnUpdate() {
  if (auto* o = TextDisplay.get())
    if (auto* t = o->GetComponent<Text>()) t->text = engine().store().GetString(keys::kName);
  // Gender is not part of this condition; the control is only ever shown here, not hidden.
  if (Name && Age && Character) SetShown(Save_Button, true);
}

void NameTransfer::StorName() {
  auto* o = InputField.get();
  // The member InputField hides the type of the same name, hence the bg:: qualifier.
  auto* field = o ? o->GetComponent<bg::InputField>() : nullptr;
  if (!field) return;
  TheName = field->text;
  engine().store().SetString(keys::kName, TheName);
  Name = true;
}

void NameTransfer::ResetName() {
  auto* o = InputField.get();
  auto* field = o ? o->GetComponent<bg::InputField>() : nullptr;
  auto* d = TextDisplay.get();
  auto* shown = d ? d->GetComponent<Text>() : nullptr;
  // Puts the displayed name back into the entry field; the store is not changed.
  if (field && shown) field->SetText(shown->text);
}

void NameTransfer::Save() {
  if (!Name) return;
  if (auto* menu = MainUIManager::Instance) SetShown(menu->GameSFX, true);
}

}  // namespace bg
