#pragma once
// UI widgets as components. Each carries a rectangle on the 1280x720 reference canvas (origin top
// left, y down) for the front end to draw; headless, they just keep their state.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/phrase.h"
#include "platform/signal.h"

namespace bg {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

class Widget : public Component {
 public:
  Rect rect;
  // Where it sits on a phone, whose small screen takes an arrangement of its own (UiLayout): held
  // sideways on the same 1280x720 canvas (unset, w 0: `rect`), held upright on a 720x1280 one
  // (unset: placed from `rect` as on any other screen).
  Rect phoneRect, uprightRect;
  Color color{1, 1, 1, 1};
  // A modal panel: while shown it takes every tap that none of its own widgets takes, anywhere on
  // the screen, and the front end dims what lies behind it.
  bool modal = false;
};

// The root of a UI: its widgets draw in hierarchy order, later on top. sortOrder orders canvases.
class Canvas : public Component {
 public:
  int sortOrder = 0;
};

enum class TextAlign { Left, Center, Right };

class Text : public Widget {
 public:
  // In English: what the game writes and reads. The player sees it in the chosen language (ShownText).
  std::string text;
  std::string context;     // the catalogue's context of a short word, if it has one
  bool translated = true;  // false for what the player typed (a name): shown as it is
  // Sets `text` to the phrase's English and keeps the phrase, so the shown text is composed from the
  // format's translation while `text` stays as it is.
  void Compose(Phrase p);
  const Phrase* composed() const { return phrase_.empty() || phraseText_ != text ? nullptr : &phrase_; }
  // Typed out a letter at a time: `text` holds the first code points of `whole`, and the shown text
  // as large a share of the whole's translation.
  std::string typedWhole;
  float fontSize = 28;
  float phoneFontSize = 0;  // in a phone's arrangement (0: fontSize); never below UiLayout::kPhoneText
  TextAlign align = TextAlign::Center;

 private:
  Phrase phrase_;
  std::string phraseText_;  // the English `text` the phrase was composed to
};

// What the front end draws in an image's rectangle (the game has no image files): a plain
// rectangle, one with rounded corners, or one of the icons drawn as shapes.
enum class Sprite {
  None,    // a plain rectangle of the image's colour
  Panel,   // a rectangle with rounded corners
  Lock,    // a rounded rectangle with a padlock on it
  GuideArrow, Star, StarOff, Gift, Dimond, Coin, Tick, Timer, SignalRed, SignalAmber, SignalGreen, BlinkerLeft, BlinkerRight,
};

class Image : public Widget {
 public:
  Sprite sprite = Sprite::None;
  float fillAmount = 1;     // 0..1; the front end fills left to right (or radially for "radial")
  bool radialFill = false;
  float rotation = 0;       // degrees clockwise about the rectangle's centre (sprites that turn)
};

// A small map of the streets round a point, turned so that `heading` points up: the front end
// draws it inside its rectangle, clipped. Positions are metres on the ground (x, z).
class MiniMap : public Widget {
 public:
  struct Street {
    Vec2 from, to;
    float width = 8;  // metres
  };
  // A dot, or a bullseye (rings round a dot) for the one place that matters most: the two tell apart
  // by shape as well as colour.
  enum class MarkShape { Dot, Bullseye };
  struct Mark {
    Vec2 pos;
    Color color{1, 1, 1, 1};
    float radius = 6;  // canvas pixels
    MarkShape shape = MarkShape::Dot;
  };
  std::vector<Street> streets;   // drawn in streetColor
  std::vector<Vec2> path;        // a line along the streets (the way ahead), in pathColor
  std::vector<Mark> marks;       // dots over everything else (stops, the finish)
  Vec2 centre{0, 0};             // the ground point drawn at the map's `centreAt`
  float heading = 0;             // degrees clockwise from +z that point up on the map
  float metresAcross = 260;      // ground metres across the map's width
  Vec2 centreAt{0.5f, 0.62f};    // where the centre is drawn, as fractions of the rectangle
  Color streetColor{0.55f, 0.57f, 0.6f, 1};
  Color pathColor{1.0f, 0.8f, 0.1f, 1};
  Color selfColor{0.2f, 0.6f, 1.0f, 1};  // the arrow at the centre (the bus)
};

// Something the keyboard or a gamepad can focus.
class Selectable : public Widget {
 public:
  bool interactable = true;
  void Select();  // makes it the current selection
  bool IsSelected() const;
  // Keyboard navigation: the control reached by moving up or down from this one (unset = none).
  Weak<Selectable> navUp, navDown;
  Selectable* FindSelectableOnUp() const { return navUp.get(); }
  Selectable* FindSelectableOnDown() const { return navDown.get(); }
};

// A key or controller button that presses a button for the player, as a tap on it would.
enum class Shortcut {
  None,
  Pause,  // Escape and the controller's Start: pausing a level and resuming it
  Doors,  // the controller's A: the bus's doors at a stop and at the finish
  Horn,   // H and the controller's B: held, they hold the horn button down
};

class Button : public Selectable {
 public:
  std::string label;
  // The front end presses the button of a shortcut that a tap could press now (ShortcutButton).
  Shortcut shortcut = Shortcut::None;
  // Publishes onClick when the button is active in hierarchy, enabled and interactable; returns
  // whether it did.
  bool Click();
  Signal<Button> onClick;
  // Held down now: by a finger or the mouse on it, or by its held shortcut (set by the front end).
  bool held = false;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // Clamps to the range; publishes onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  Signal<Slider, float> onValueChanged;

 private:
  float value_ = 0;
};

class InputField : public Selectable {
 public:
  std::string text;
  std::string placeholder;
  size_t characterLimit = 0;  // 0 = none
  // Replaces the text (clipped to the limit) and publishes onValueChanged when it changed.
  void SetText(std::string t);
  void Submit();  // end of editing: publishes onEndEdit
  Signal<InputField, const std::string&> onValueChanged;
  Signal<InputField, const std::string&> onEndEdit;
};

// Which selectable has keyboard focus (engine-wide).
struct UiFocus {
  explicit UiFocus(Engine&) {}
  Weak<Selectable> current;
  // Whether the front end rings the current one: every Select shows it, and a touch that selected
  // it hides it again (a ring is for finding one's place with the keyboard).
  bool ringShown = true;
};

}  // namespace bg
