/*
 * Turns input events into console command lines and builds the events themselves. Line switches on
 * kind and reads just the fields that kind uses, so the caller of a factory must pass a kind that
 * fits it; fields a factory doesn't set keep their defaults. Numbers go through Num and typed text
 * through Word, while key and button names are written bare.
 */
#include "platform/input_event.h"

#include <algorithm>

#include "platform/float_text.h"

namespace bg {

namespace {

std::string Num(float v) { return ShortestText(v); }

// A console word: quoted when it holds a space, a quote or a backslash (escaped inside).
std::string Word(const std::string& s) {
  // An empty string, a tab or a # also forces the quotes; say "hi" comes out as "say \"hi\"".
  if (!s.empty() && s.find_first_of(" \t\"\\#") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

// The closing nullptr is what ends the loop in IsKeyName, so new names must go before it.
constexpr const char* kKeyNames[] = {"tab", "lshift", "rshift", "return", "escape", "space", "up",        "down",
                                     "left", "right", "w",      "a",      "s",      "d",     "backspace", "h",
                                     nullptr};

}  // namespace

const char* const* KeyNames() { return kKeyNames; }

bool IsKeyName(const std::string& name) {
  for (const char* const* k = kKeyNames; *k; ++k)
    if (name == *k) return true;
  return false;
}

std::string InputEvent::Line() const {
  auto at = [&] { return Num(pos.x) + " " + Num(pos.y); };
  auto pointerLine = [&](const char* what) {
    // The mouse's id is not printed but picks the word pointer; finger 0 going down at 10.5, 20
    // gives "finger down 0 10.5 20".
    if (pointer == kMouse) return std::string("pointer ") + what + " " + at();
    return std::string("finger ") + what + " " + std::to_string(pointer) + " " + at();
  };
  switch (kind) {
    case Kind::PointerDown: return pointerLine("down");
    case Kind::PointerMove: return pointerLine("move");
    case Kind::PointerUp: return pointerLine("up");
    case Kind::Hover: return "hover " + at();
    case Kind::HoverOut: return "hover out";
    case Kind::KeyDown: return "key down " + word;
    case Kind::KeyUp: return "key up " + word;
    case Kind::Text: return "text " + Word(word);
    case Kind::Pad: return "pad " + Num(a) + " " + Num(b) + " " + Num(c);
    case Kind::PadPress: return "pad press " + word;
    case Kind::Drive: return "drive " + Num(a) + " " + Num(b) + " " + Num(c);
    case Kind::Tilt: return "tilt " + Num(a);
    case Kind::Focus: return on ? "foreground" : "background";
    case Kind::Screen: return "set screen " + std::to_string(width) + " " + std::to_string(height);
  }
  // Reached only when kind holds a value outside the enum, since every enumerator returns above.
  return "";
}

InputEvent InputEvent::Pointer(Kind k, int pointer, Vec2 p) {
  InputEvent e;
  e.kind = k;
  e.pointer = pointer;
  e.pos = p;
  return e;
}

InputEvent InputEvent::Key(Kind k, std::string name) {
  InputEvent e;
  e.kind = k;
  e.word = std::move(name);
  return e;
}

InputEvent InputEvent::Values(Kind k, float a, float b, float c) {
  InputEvent e;
  e.kind = k;
  e.a = a, e.b = b, e.c = c;
  return e;
}

InputEvent InputEvent::FocusChange(bool foreground) {
  InputEvent e;
  e.kind = Kind::Focus;
  e.on = foreground;
  return e;
}

InputEvent InputEvent::ScreenSize(int width, int height) {
  InputEvent e;
  e.kind = Kind::Screen;
  e.width = width;
  e.height = height;
  return e;
}

}  // namespace bg
