#include "platform/ui.h"

#include <algorithm>

namespace bg {

void Selectable::Select() { engine().Service<UiFocus>().current = this; }
bool Selectable::IsSelected() const { return engine().Service<UiFocus>().current.get() == this; }

bool Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  // Copy: a handler may add listeners or destroy this button's scene.
  auto handlers = onClick;
  Weak<Button> self(this);
  for (auto& h : handlers) {
    if (!self) break;
    h();
  }
  return true;
}

void Slider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old)
    for (auto& h : std::vector<std::function<void(float)>>(onValueChanged)) h(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void InputField::SetText(std::string t) {
  if (characterLimit > 0 && t.size() > characterLimit) {
    size_t cut = characterLimit;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    t.resize(cut);
  }
  if (t == text) return;
  text = std::move(t);
  for (auto& h : std::vector<std::function<void(const std::string&)>>(onValueChanged)) h(text);
}

void InputField::Submit() {
  for (auto& h : std::vector<std::function<void(const std::string&)>>(onEndEdit)) h(text);
}

}  // namespace bg
