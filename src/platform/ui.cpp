/*
 * Changes the state of UI widgets and publishes their signals; the slider and the input field
 * publish a change only when the value, once clamped or clipped, differs from the old one.
 */
#include "platform/ui.h"

#include <algorithm>

namespace bg {

void Selectable::Select() {
  UiFocus& f = engine().Service<UiFocus>();
  f.current = this;
  f.ringShown = true;
}
bool Selectable::IsSelected() const { return engine().Service<UiFocus>().current.get() == this; }

void Text::Compose(Phrase p) {
  if (composed() && phrase_ == p) return;
  text = p.English();
  phrase_ = std::move(p);
  // composed() compares this copy with text, so writing different words to text directly drops the
  // phrase.
  phraseText_ = text;
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  onClick.Publish();
  return true;
}

void Slider::SetValue(float v) {
  float old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Publish(value_);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void InputField::SetText(std::string t) {
  // The limit counts bytes: at 4, "abcé" (5 bytes) would split the é, so cut backs up to 3.
  if (characterLimit > 0 && t.size() > characterLimit) {
    size_t cut = characterLimit;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    t.resize(cut);
  }
  if (t == text) return;
  text = std::move(t);
  onValueChanged.Publish(text);
}

void InputField::Submit() {
  onEndEdit.Publish(text);
}

}  // namespace bg
