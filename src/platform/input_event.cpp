/*
 * Turns an input event into its console line and looks up key names. InputEvent::Line visits the
 * variant, and the lambda for the held type joins the command word with its fields, passing floats
 * through Num and typed text through Word. The key functions all walk one table that ends at a
 * null name.
 */
#include "platform/input_event.h"

#include "platform/float_text.h"

namespace bg {

namespace {

std::string Num(float v) { return ShortestText(v); }

// A console word: quoted when it holds a space, a quote or a backslash (escaped inside).
std::string Word(const std::string& s) {
  // A tab, a '#' or an empty text also forces quotes, so empty text still yields a word, written
  // as two quotes. The text a"b comes out as "a\"b".
  if (!s.empty() && s.find_first_of(" \t\"\\#") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

const char* PhaseWord(input::Phase p) {
  switch (p) {
    case input::Phase::Down: return "down";
    case input::Phase::Move: return "move";
    case input::Phase::Up: return "up";
  }
  return "";
}

std::string At(Vec2 p) { return Num(p.x) + " " + Num(p.y); }

// Inherits the call operator of every lambda, so std::visit selects one by the event's type. An
// event type added to the variant that no lambda accepts fails to compile.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// The letters w, a, s and d map to the arrow keys, not to Key::W and its neighbours. An entry with
// nullopt is a valid name without a keyboard key. The null name must stay last, since the loops
// stop only there.
constexpr KeyName kKeys[] = {
    {"tab", Key::Tab},   {"lshift", Key::LeftShift}, {"rshift", Key::RightShift}, {"return", Key::Return},
    {"escape", Key::Escape}, {"space", Key::Space},  {"up", Key::Up},             {"down", Key::Down},
    {"left", Key::Left}, {"right", Key::Right},      {"w", Key::Up},              {"a", Key::Left},
    {"s", Key::Down},    {"d", Key::Right},          {"backspace", std::nullopt}, {"h", std::nullopt},
    {nullptr, std::nullopt}};

const KeyName* Find(const std::string& name) {
  for (const KeyName* k = kKeys; k->name; ++k)
    if (name == k->name) return k;
  return nullptr;
}

}  // namespace

const KeyName* KeyTable() { return kKeys; }
bool IsKeyName(const std::string& name) { return Find(name) != nullptr; }
// Empty for an unknown name and also for a known one without a key, such as "h"; IsKeyName tells
// the two apart.
std::optional<Key> KeyboardKeyOf(const std::string& name) {
  const KeyName* k = Find(name);
  return k ? k->key : std::nullopt;
}
std::string KeyNameList() {
  std::string names;
  for (const KeyName* k = kKeys; k->name; ++k) names += std::string(names.empty() ? "" : ", ") + k->name;
  return names;
}

std::string InputEvent::Line() const {
  using namespace input;
  return std::visit(
      Overload{
          [](const Pointer& e) { return std::string("pointer ") + PhaseWord(e.phase) + " " + At(e.pos); },
          [](const Finger& e) {
            return std::string("finger ") + PhaseWord(e.phase) + " " + std::to_string(e.id) + " " + At(e.pos);
          },
          [](const Hover& e) { return e.inside ? "hover " + At(e.pos) : std::string("hover out"); },
          [](const KeyChange& e) { return std::string(e.down ? "key down " : "key up ") + e.name; },
          [](const Text& e) { return "text " + Word(e.text); },
          [](const Pad& e) { return "pad " + Num(e.steer) + " " + Num(e.throttle) + " " + Num(e.brake); },
          [](const PadButton& e) { return "pad press " + e.name; },
          [](const Drive& e) { return "drive " + Num(e.throttle) + " " + Num(e.steer) + " " + Num(e.brake); },
          [](const Tilt& e) { return "tilt " + Num(e.g); },
          [](const Focus& e) { return std::string(e.foreground ? "foreground" : "background"); },
          [](const ScreenSize& e) {
            // The ratio is left out when it is exactly 1: 720 by 1280 at ratio 2 gives "set screen
            // 720 1280 2".
            return "set screen " + std::to_string(e.width) + " " + std::to_string(e.height) +
                   (e.ratio != 1 ? " " + Num(e.ratio) : std::string());
          },
      },
      what);
}

}  // namespace bg
