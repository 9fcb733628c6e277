/*
 * Turns input events into button clicks, key states and gamepad values, and keeps the factory that
 * can supply another sink. The plain sink remembers the button under a pointer press and clicks it
 * when the release lands on the same one. Losing focus or a reset forgets that press.
 */
#include "app/input_router.h"

#include <optional>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg {

namespace {

InputSinkFactory g_factory = nullptr;

std::optional<Key> KeyOf(const std::string& name) {
  if (name == "tab") return Key::Tab;
  if (name == "lshift") return Key::LeftShift;
  if (name == "rshift") return Key::RightShift;
  if (name == "return") return Key::Return;
  if (name == "escape") return Key::Escape;
  if (name == "space") return Key::Space;
  // WASD drive like the arrows.
  if (name == "up" || name == "w") return Key::Up;
  if (name == "down" || name == "s") return Key::Down;
  if (name == "left" || name == "a") return Key::Left;
  if (name == "right" || name == "d") return Key::Right;
  return std::nullopt;
}

class PlainSink : public InputSink {
 public:
  void Route(Engine& engine, const InputEvent& e) override {
    using K = InputEvent::Kind;
    switch (e.kind) {
      case K::PointerDown: pressed_ = Target(engine, e.pos); break;
      case K::PointerUp: {
        Button* b = pressed_.get();
        // Forgotten before the click, so the press is over whether or not the release hits the
        // same button.
        pressed_ = nullptr;
        // The target is worked out again at the release point; sliding off the button cancels the
        // press.
        if (b && Target(engine, e.pos).get() == b) b->Click();
        break;
      }
      case K::KeyDown:
        if (auto k = KeyOf(e.word)) engine.Service<Keyboard>().Press(*k);
        break;
      case K::KeyUp:
        if (auto k = KeyOf(e.word)) engine.Service<Keyboard>().Release(*k);
        break;
      // The first two values change places: the event's b goes first, then a, then c.
      case K::Pad: engine.Service<VehicleControls>().gamepad = DriveCommand{e.b, e.a, e.c}; break;
      case K::Focus:
        // Key-up events may not arrive without focus, so held keys and gamepad values are cleared
        // instead of staying on.
        if (!e.on) {
          pressed_ = nullptr;
          engine.Service<Keyboard>().ReleaseAll();
          engine.Service<VehicleControls>().gamepad = {};
        }
        break;
      default: break;
    }
  }
  void Reset() override { pressed_ = nullptr; }

 private:
  // The button a tap at p reaches: a widget's button, or a driving pad's.
  static Weak<Button> Target(Engine& engine, Vec2 p) {
    const Tap t = HitTest(engine, UiLayout::Of(engine), p);
    if (auto* b = dynamic_cast<Button*>(t.selectable); b && b->interactable) return b;
    // Drive value 0 becomes -1 and is skipped; 1 to 4 become pad indexes 0 to 3.
    const int pad = static_cast<int>(t.drive) - 1;
    if (pad >= 0 && pad < 4)
      if (Button* b = DriveLayout::Find(engine).pads[pad].get()) return b;
    return nullptr;
  }
  Weak<Button> pressed_;
};

}  // namespace

void SetInputSinkFactory(InputSinkFactory factory) { g_factory = factory; }
InputSinkFactory CurrentInputSinkFactory() { return g_factory; }

std::unique_ptr<InputSink> MakePlainInputSink() { return std::make_unique<PlainSink>(); }

}  // namespace bg
