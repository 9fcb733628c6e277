#pragma once
// The game's UI widgets on screen: the 1280x720 reference canvas fitted into the window, widgets in
// draw order, hit testing, and pointer and keyboard input turned into widget operations.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

struct ImDrawList;
struct ImFont;

namespace bg::frontend {

// Uniform scale of the reference canvas into the window, centred (bars where the aspect differs).
struct CanvasFit {
  float scale = 1, offsetX = 0, offsetY = 0;
  Vec2 ToScreen(float x, float y) const { return {offsetX + x * scale, offsetY + y * scale}; }
  Vec2 ToCanvas(float sx, float sy) const { return {(sx - offsetX) / scale, (sy - offsetY) / scale}; }
};
CanvasFit FitCanvas(int width, int height);

// Widgets that draw this frame, back to front: canvases by sort order (stable), widgets of a canvas
// in hierarchy order. Only enabled widgets on objects active in hierarchy.
std::vector<Widget*> VisibleWidgets(Engine& engine);

// The selectable a press at canvas point p reaches: the topmost widget under p that blocks the
// pointer, or the selectable it belongs to (a button's label text belongs to the button). Null when
// nothing, or something that is not part of a selectable, is on top. Invisible (alpha 0) images and
// texts outside selectables let the pointer through.
Selectable* HitTest(const std::vector<Widget*>& widgets, Vec2 p);

// Lines of `text` broken at spaces (and at '\n') so each fits `width` at `size` pixels.
std::vector<std::string> WrapText(const ImFont* font, float size, const std::string& text, float width);

// Removes the last UTF-8 character.
std::string DropLastCharacter(std::string s);

// Pointer and keyboard state of the UI, fed from window events, applied to the engine's widgets.
class UiInput {
 public:
  // Canvas coordinates.
  void PointerDown(Engine& engine, Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Engine& engine, Vec2 p);
  // Typed text goes to the input field being edited; returns whether one took it.
  bool TextTyped(const std::string& utf8);
  bool Backspace();
  // Return: ends editing of the field, or clicks the focused button. Returns whether it was used.
  bool Confirm(Engine& engine);
  // Tab / arrow navigation among the visible interactable selectables.
  void MoveFocus(Engine& engine, int step);
  bool editing() const { return editing_.get() != nullptr; }
  void StopEditing();

  // Widgets the window does not show this frame (the driving pads the control mode leaves out).
  std::function<bool(const Widget*)> hidden;

  Selectable* pressed() const { return pressed_.get(); }
  InputField* editingField() const { return editing_.get(); }
  Vec2 pointer() const { return pointer_; }

 private:
  void DragSlider(Slider& s, Vec2 p);
  std::vector<Widget*> Shown(Engine& engine) const;
  Weak<Selectable> pressed_;
  Weak<InputField> editing_;
  Vec2 pointer_{-1, -1};
};

// Draws the widgets into an ImGui draw list.
class UiPainter {
 public:
  // Fonts at a few pixel sizes; the nearest larger one draws each text.
  void SetFonts(std::vector<ImFont*> fonts) { fonts_ = std::move(fonts); }

  void Draw(Engine& engine, const std::vector<Widget*>& widgets, const CanvasFit& fit, const UiInput& input,
            double realTime, ImDrawList* dl) const;
  ImFont* FontFor(float pixels) const;

 private:
  void DrawText(ImDrawList* dl, const std::string& text, const Rect& r, TextAlign align, float size, unsigned color,
                const CanvasFit& fit) const;
  std::vector<ImFont*> fonts_;
};

}  // namespace bg::frontend
