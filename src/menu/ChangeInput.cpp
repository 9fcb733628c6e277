/*
 * Start caches the focus service and selects firstInput; each update then moves the selection if
 * Tab goes down with Left Shift held.
 */
#include "menu/ChangeInput.h"

#include "platform/input.h"

namespace bg {

void ChangeInput::OnStart() {
  system = &engine().Service<UiFocus>();
  if (auto* f = firstInput.get()) f->Select();
}

void ChangeInput::OnUpdate() {
  const Keyboard& kb = engine().Service<Keyboard>();
  if (!system || !kb.GetKeyDown(Key::Tab) || !kb.GetKey(Key::LeftShift)) return;
  Selectable* current = system->current.get();
  // With nothing selected, the keys do nothing.
  if (!current) return;
  if (Selectable* up = current->FindSelectableOnUp())
    up->Select();
  else if (Selectable* down = current->FindSelectableOnDown())
    down->Select();
}

}  // namespace bg
