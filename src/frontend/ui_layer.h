#pragma once
// The game's UI widgets on screen: drawing them where the layout places them (platform/ui_layout.h,
// which also decides what a tap reaches), and pointer and keyboard input turned into widget
// operations.
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace bg::frontend {

// Uniform scale of the reference canvas into the window, centred (bars where the aspect differs):
// where full-screen ads and banners draw.
struct CanvasFit {
  float scale = 1, offsetX = 0, offsetY = 0;
  Vec2 ToScreen(float x, float y) const { return {offsetX + x * scale, offsetY + y * scale}; }
  Vec2 ToCanvas(float sx, float sy) const { return {(sx - offsetX) / scale, (sy - offsetY) / scale}; }
};
CanvasFit FitCanvas(int width, int height);

// Widgets that draw this frame, back to front (ShownWidgets without the canvas order).
std::vector<Widget*> VisibleWidgets(Engine& engine);

// Lines of `text` broken at spaces (and at '\n') so each fits `width` at `size` pixels.
std::vector<std::string> WrapText(const ImFont* font, float size, const std::string& text, float width);

// The letters the UI's fonts hold: Latin-1 and Latin Extended-A (the translations' œ, ğ, ł and the
// pseudo-language's accents), general punctuation (dashes, typographic quotes, ellipsis), the euro
// sign and the minus sign. Zero-terminated pairs, as ImGui takes them.
const ImWchar* UiGlyphRanges();

// The UI's fonts added to `atlas`, smallest first: DejaVu Sans Bold at a few sizes, each text drawn
// with the nearest larger one (the largest scales up), with UiGlyphRanges. Empty when the font file
// cannot be read. The window draws with them; a test measures with them without a window.
std::vector<ImFont*> AddUiFonts(ImFontAtlas& atlas);

// A label's font size in pixels: `px`, or smaller so `text` fits `width` on one line, but never below
// `floor` (a longer translation shrinks a little; more than that needs a wider widget).
float FitTextPixels(const ImFont* font, const std::string& text, float px, float width, float floor);
// The smallest a label shrinks to: 70% of its size, and never below 12 CSS px (`ratio` CSS px per pixel)
// unless it was smaller to begin with; `ratio` 0: never shrinks.
float LabelFloor(float px, float ratio);
// Whether a text in a box `height` high at `px` is a paragraph, wrapped at spaces, rather than one line.
inline bool IsParagraph(float px, float height) { return height >= 2 * px * 1.15f; }

// Removes the last UTF-8 character.
std::string DropLastCharacter(std::string s);

// Pointer and keyboard state of the UI, fed from window events, applied to the engine's widgets.
class UiInput {
 public:
  // Window pixels; the engine's Screen gives the layout.
  void PointerDown(Engine& engine, Vec2 p);
  void PointerMove(Engine& engine, Vec2 p);
  void PointerUp(Engine& engine, Vec2 p);
  // Typed text goes to the input field being edited; returns whether one took it.
  bool TextTyped(const std::string& utf8);
  bool Backspace();
  // Return: ends editing of the field, or clicks the focused button. Returns whether it was used.
  bool Confirm(Engine& engine);
  // Tab / arrow navigation among the visible interactable selectables.
  void MoveFocus(Engine& engine, int step);
  bool editing() const { return editing_.get() != nullptr; }
  // Forgets the press in progress: its release clicks nothing (the app lost the focus).
  void CancelPress() { pressed_ = nullptr; }
  void StopEditing();
  // Lets go of the pressed widget without pressing it.
  void Release();

  Selectable* pressed() const { return pressed_.get(); }
  InputField* editingField() const { return editing_.get(); }
  Vec2 pointer() const { return pointer_; }

 private:
  void DragSlider(Engine& engine, Slider& s, Vec2 p);
  Weak<Selectable> pressed_;
  Weak<InputField> editing_;
  Vec2 pointer_{-1, -1};
};

class ShapesThenText;

// Draws the widgets into an ImGui draw list.
class UiPainter {
 public:
  // Fonts at a few pixel sizes; the nearest larger one draws each text.
  void SetFonts(std::vector<ImFont*> fonts) { fonts_ = std::move(fonts); }

  // Draws widgets[from, to) of this frame's list.
  void Draw(Engine& engine, const std::vector<ShownWidget>& widgets, size_t from, size_t to, const UiLayout& layout,
            const UiInput& input, double realTime, ImDrawList* dl) const;
  ImFont* FontFor(float pixels) const;
  // The font size `text` draws at in the box `r` at `px` pixels: a paragraph's (a Text's in a box two
  // lines high, when `wraps`) as it is, a line's shrunk to fit its width within LabelFloor (`ratio`:
  // the layout's CSS px per pixel). A button's label is a line.
  float ShownPixels(const std::string& text, const Rect& r, float px, float ratio, bool wraps) const;
  // The last of the widgets that paints the whole screen in one opaque colour (a full-screen
  // panel), so nothing drawn before it shows; widgets.size() when none does. `colour` gets its
  // colour as drawn.
  static size_t Cover(const std::vector<ShownWidget>& widgets, const UiLayout& layout, Color* colour);

 private:
  // r in window pixels, size in reference units; the text goes to the text of `layers`' run.
  void DrawText(ImDrawList* dl, ShapesThenText& layers, const std::string& text, const Rect& r, TextAlign align,
                float size, unsigned color, float scale, float ratio, bool wraps) const;
  std::vector<ImFont*> fonts_;
};

}  // namespace bg::frontend
