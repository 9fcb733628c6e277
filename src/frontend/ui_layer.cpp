#include "frontend/ui_layer.h"

#include <imgui.h>

#include "frontend/audio.h"
#include "frontend/ui_solid.h"
#include "platform/catalogue.h"
#include "platform/text_metrics.h"  // WrapText

#include <algorithm>
#include <cmath>

namespace bg::frontend {

namespace {

// Keeps the order of `widgets`, which is the order MoveFocus steps through. Widgets that are not
// interactable are left out, so the focus keys pass over them.
std::vector<Selectable*> Focusable(const std::vector<Widget*>& widgets) {
  std::vector<Selectable*> out;
  for (Widget* w : widgets)
    if (auto* s = dynamic_cast<Selectable*>(w); s && s->interactable) out.push_back(s);
  return out;
}

ImU32 ToU32(const Color& c, float alphaScale = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0f, 1.0f)));
}

// Below 1 darkens by scaling; above 1 moves each channel part of the way to white, so even black
// gets lighter. A channel of 0.5 becomes 0.375 at f = 0.75 and 0.5 + 0.5 * 0.15 = 0.575 at 1.15.
// Alpha is kept.
Color Shade(Color c, float f) {
  auto s = [f](float v) { return std::clamp(f >= 1 ? v + (1 - v) * (f - 1) : v * f, 0.0f, 1.0f); };
  return Color{s(c.r), s(c.g), s(c.b), c.a};
}

// Not interactable: greyed and faded, so the player sees it cannot be pressed.
Color Disabled(Color c) {
  // The grey is squeezed into 0.25..0.75, so a black button and a white one both come out as
  // middling greys.
  float g = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return Color{0.5f * g + 0.25f, 0.5f * g + 0.25f, 0.5f * g + 0.25f, c.a * 0.6f};
}

// Black or white, whichever reads on the background.
ImU32 LabelColor(const Color& bg) {
  // Alpha plays no part. Yellow (1, 1, 0) gives 0.886 and a dark label; pure green gives 0.587 and
  // a white one.
  float lum = 0.299f * bg.r + 0.587f * bg.g + 0.114f * bg.b;
  return lum > 0.6f ? IM_COL32(20, 20, 30, 255) : IM_COL32(255, 255, 255, 255);
}

// Looks at direct children only. Draw asks this so that a button with a live text child does not
// show its own label as well.
bool HasChildText(const GameObject& o) {
  for (auto* ch : o.children())
    if (ch->activeInHierarchy())
      if (auto* t = ch->GetComponent<Text>(); t && t->enabled()) return true;
  return false;
}

void RadialFill(ImDrawList* dl, ImVec2 centre, float radius, float amount, ImU32 col) {
  // Clockwise from twelve o'clock.
  if (amount <= 0) return;
  // With y pointing down, -pi/2 is straight up and growing angles run clockwise. The centre goes
  // into the path first, so the filled fan spreads from it.
  const float start = -3.14159265f / 2, end = start + 2 * 3.14159265f * std::min(amount, 1.0f);
  dl->PathLineTo(centre);
  dl->PathArcTo(centre, radius, start, end, std::max(8, static_cast<int>(48 * amount)));
  dl->PathFillConvex(col);
}

}  // namespace

// The smaller of the two ratios lets the whole canvas fit, and the space left over is split evenly
// on both sides. A window as high as the canvas and twice as wide gets scale 1 and an offsetX of
// half the canvas width. A window without area gets the default fit, with no division.
CanvasFit FitCanvas(int width, int height) {
  CanvasFit f;
  if (width <= 0 || height <= 0) return f;
  f.scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
  f.offsetX = (width - kCanvasWidth * f.scale) / 2;
  f.offsetY = (height - kCanvasHeight * f.scale) / 2;
  return f;
}

std::vector<Widget*> VisibleWidgets(Engine& engine) {
  std::vector<Widget*> out;
  for (const ShownWidget& s : ShownWidgets(engine)) out.push_back(s.widget);
  return out;
}

std::vector<std::string> WrapText(const ImFont* font, float size, const std::string& text, float width) {
  return bg::WrapText(text, width, [&](const std::string& s) {
    if (font) return font->CalcTextSizeA(size, 1e9f, 0, s.c_str()).x;
    size_t letters = 0;  // without a font: by code points, not bytes
    for (unsigned char c : s) letters += (c & 0xC0) != 0x80;
    return size * 0.55f * static_cast<float>(letters);
  });
}

const ImWchar* UiGlyphRanges() {
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x2030, 0x203A,
                                    0x20AC, 0x20AC, 0x2212, 0x2212, 0};
  return kRanges;
}

float FitTextPixels(const ImFont* font, const std::string& text, float px, float width, float floor) {
  if (!font || text.empty() || px <= 0) return px;
  const float w = font->CalcTextSizeA(px, 1e9f, 0, text.c_str()).x;
  if (w <= width) return px;
  return std::max(std::min(floor, px), px * width / w);
}

float LabelFloor(float px, float ratio) {
  if (ratio <= 0) return px;  // not to shrink
  const float readable = 12 / ratio;
  return std::min(px, std::max(0.7f * px, readable));
}

std::vector<ImFont*> AddUiFonts(ImFontAtlas& atlas) {
  const std::string file = std::string(BUSGAME_FONT_DIR) + "/DejaVuSans-Bold.ttf";
  std::vector<ImFont*> fonts;
  // Kept small: the atlas is memory on the CPU and again in the software driver.
  for (float px : {17.0f, 28.0f, 46.0f})
    if (ImFont* f = atlas.AddFontFromFileTTF(file.c_str(), px, nullptr, UiGlyphRanges())) fonts.push_back(f);
  return fonts;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so no half character
// remains. "aé" is 61 C3 A9: i goes from 2 to 1, and "a" is left. Removes one code point at a
// time.
std::string DropLastCharacter(std::string s) {
  if (s.empty()) return s;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.resize(i);
  return s;
}

// --- input -----------------------------------------------------------------------------------------

void UiInput::PointerDown(Engine& engine, Vec2 p) {
  pointer_ = p;
  const Tap t = HitTest(engine, UiLayout::Of(engine), p);
  Selectable* s = t.drive == DrivePart::None ? t.selectable : nullptr;
  Release();
  if (!s || !s->interactable) {
    if (!s) StopEditing();
    return;
  }
  pressed_ = s;
  ++engine.Service<UiTaps>().count;
  if (auto* b = dynamic_cast<Button*>(s)) b->held = true;
  s->Select();
  if (auto* field = dynamic_cast<InputField*>(s)) {
    if (editing_.get() != field) StopEditing();
    editing_ = field;
  } else {
    StopEditing();
  }
  if (auto* slider = dynamic_cast<Slider*>(s)) DragSlider(engine, *slider, p);
}

void UiInput::PointerMove(Engine& engine, Vec2 p) {
  pointer_ = p;
  // The drag belongs to the slider that was pressed, not to what is under the pointer now, so it
  // goes on when the pointer slides off; DragSlider clamps the value.
  if (auto* slider = dynamic_cast<Slider*>(pressed_.get()); slider && slider->isActiveAndEnabled())
    DragSlider(engine, *slider, p);
}

void UiInput::PointerUp(Engine& engine, Vec2 p) {
  pointer_ = p;
  Selectable* s = pressed_.get();
  Release();
  if (!s) return;
  // A button fires when released over itself, so a press can be cancelled by sliding off.
  if (auto* b = dynamic_cast<Button*>(s))
    if (HitTest(engine, UiLayout::Of(engine), p).selectable == b) b->Click();
}

void UiInput::Release() {
  if (auto* b = dynamic_cast<Button*>(pressed_.get())) b->held = false;
  pressed_ = nullptr;
}

// Maps the pointer's place along the slider's width to its value range: for a slider at x 100, 200
// wide, with values 0 to 8, a pointer at 150 gives t = 0.25 and the value 2. A slider without
// width is left alone, as the division needs one.
void UiInput::DragSlider(Engine& engine, Slider& s, Vec2 p) {
  const Rect r = UiLayout::Of(engine).Place(s);
  if (!s.interactable || r.w <= 0) return;
  float t = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
  s.SetValue(s.minValue + t * (s.maxValue - s.minValue));
}

// Appends at the end of the field, as there is no caret position. Returns false when no usable
// field is being edited, so the caller can tell that the text was not taken.
bool UiInput::TextTyped(const std::string& utf8) {
  InputField* f = editing_.get();
  if (!f || !f->isActiveAndEnabled() || !f->interactable) return false;
  f->SetText(f->text + utf8);
  return true;
}

// Returns true even when the field is already empty: the key still belongs to the field being
// edited.
bool UiInput::Backspace() {
  InputField* f = editing_.get();
  if (!f || !f->isActiveAndEnabled() || !f->interactable) return false;
  f->SetText(DropLastCharacter(f->text));
  return true;
}

// editing_ is cleared before Submit, so a call back into here from the submit finds nothing to
// submit again. A field that is no longer active is dropped without submitting.
void UiInput::StopEditing() {
  InputField* f = editing_.get();
  editing_ = nullptr;
  if (f && f->isActiveAndEnabled()) f->Submit();
}

bool UiInput::Confirm(Engine& engine) {
  if (editing_.get()) {
    StopEditing();
    return true;
  }
  Selectable* cur = engine.Service<UiFocus>().current.get();
  if (auto* b = dynamic_cast<Button*>(cur); b && b->isActiveAndEnabled()) {
    if (b->interactable) ++engine.Service<UiTaps>().count;
    return b->Click();
  }
  if (auto* f = dynamic_cast<InputField*>(cur); f && f->isActiveAndEnabled() && f->interactable) {
    editing_ = f;
    return true;
  }
  return false;
}

void UiInput::MoveFocus(Engine& engine, int step) {
  auto list = Focusable(VisibleWidgets(engine));
  if (list.empty()) return;
  Selectable* cur = engine.Service<UiFocus>().current.get();
  // The focused widget may be hidden or disabled by now, or there may be none; then a forward step
  // starts at the first entry and a backward one at the last.
  auto it = std::find(list.begin(), list.end(), cur);
  int n = static_cast<int>(list.size());
  // The double modulo keeps the index in range for negative steps: with four entries, going back
  // from 0 gives (-1 % 4 + 4) % 4 = 3.
  int i = it == list.end() ? (step > 0 ? 0 : n - 1) : ((static_cast<int>(it - list.begin()) + step) % n + n) % n;
  StopEditing();
  list[static_cast<size_t>(i)]->Select();
}

// --- drawing ---------------------------------------------------------------------------------------

ImFont* UiPainter::FontFor(float pixels) const {
  // Relies on fonts_ running from small to large: the first one big enough is scaled down, which
  // stays sharper than enlarging. With sizes 16, 32 and 64, a request for 20 takes 32, and one for
  // 80 has to stretch 64.
  if (fonts_.empty()) return nullptr;
  for (ImFont* f : fonts_)
    if (f->FontSize >= pixels) return f;
  return fonts_.back();
}

float UiPainter::ShownPixels(const std::string& text, const Rect& r, float px, float ratio, bool wraps) const {
  if (wraps && (IsParagraph(px, r.h) || text.find('\n') != std::string::npos)) return px;
  const float floor = LabelFloor(px, ratio);
  // Measured again with the font the smaller size picks, whose advances differ a little.
  float fitted = FitTextPixels(FontFor(px), text, px, r.w, floor);
  if (fitted < px) fitted = FitTextPixels(FontFor(fitted), text, fitted, r.w, floor);
  return fitted;
}

void UiPainter::DrawText(ImDrawList* dl, ShapesThenText& layers, const std::string& text, const Rect& r,
                         TextAlign align, float size, unsigned color, float scale, float ratio, bool wraps) const {
  if (text.empty() || size <= 0) return;
  float px = ShownPixels(text, r, size * scale, ratio, wraps);
  ImFont* font = FontFor(px);
  if (!font) return;
  auto lines = wraps ? WrapText(font, px, text, std::max(1.0f, r.w)) : std::vector<std::string>{text};
  float lineH = px * 1.15f;
  float total = lineH * lines.size();
  Vec2 tl(r.x, r.y);
  float y = tl.y + (r.h - total) / 2;
  ImVec2 clipMin(tl.x - 2, tl.y - lineH), clipMax(tl.x + r.w + 2, tl.y + r.h + lineH);
  // Where each line starts, and so where the text's glyphs lie.
  std::vector<float> starts;
  ImVec4 drawn(1e9f, std::round(y) - 1, -1e9f, std::round(y) + total + 1);
  for (auto& line : lines) {
    float w = font->CalcTextSizeA(px, 1e9f, 0, line.c_str()).x;
    float x = tl.x;
    if (align == TextAlign::Center) x += (r.w - w) / 2;
    if (align == TextAlign::Right) x += r.w - w;
    starts.push_back(std::round(x));
    drawn.x = std::min(drawn.x, starts.back() - 1);
    drawn.z = std::max(drawn.z, starts.back() + w + 1);
  }
  layers.Text(drawn);
  const ImVec4 clip(clipMin.x, clipMin.y, clipMax.x, clipMax.y);
  for (size_t i = 0; i < lines.size(); ++i) {
    dl->AddText(font, px, ImVec2(starts[i], std::round(y)), color, lines[i].c_str(), nullptr, 0, &clip);
    y += lineH;
  }
}

namespace {

// Where a line `thickness` thick round the rectangle a..b draws, its soft edge included.
ImVec4 Around(ImVec2 a, ImVec2 b, float thickness) {
  // Half the stroke lies outside the rectangle, plus one pixel for the soft edge: a thickness of 4
  // reaches 3 pixels out.
  const float d = thickness / 2 + 1;
  return ImVec4(a.x - d, a.y - d, b.x + d, b.y + d);
}

// The pickup and signal icons of the HUD, drawn as shapes (there are no image files); `area` bounds
// what they draw, for the layers. Strokes are whole pixels, which ImGui draws as one quad a segment.
bool DrawIcon(ImDrawList* dl, ShapesThenText& layers, const ImVec4& area, Sprite sprite, ImVec2 p0, ImVec2 p1,
              float degrees = 0, ImU32 colour = IM_COL32_WHITE) {
  const ImVec2 c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
  const float r = std::min(p1.x - p0.x, p1.y - p0.y) / 2;
  auto line = [](float thickness) { return std::max(1.0f, std::round(thickness)); };
  if (sprite == Sprite::GuideArrow) {
    // An arrow on a dark disc, pointing up when `degrees` is 0 and turning clockwise.
    const float a = degrees * 3.1415927f / 180, ca = std::cos(a), sa = std::sin(a);
    auto at = [&](float x, float y) { return ImVec2(c.x + r * (x * ca - y * sa), c.y + r * (x * sa + y * ca)); };
    dl->AddCircleFilled(c, r, IM_COL32(20, 24, 32, 190));
    const ImU32 yellow = IM_COL32(255, 200, 20, 255);
    dl->AddTriangleFilled(at(0, -0.8f), at(0.55f, -0.05f), at(-0.55f, -0.05f), yellow);
    dl->AddQuadFilled(at(-0.2f, -0.1f), at(0.2f, -0.1f), at(0.2f, 0.7f), at(-0.2f, 0.7f), yellow);
    return true;
  }
  if (sprite == Sprite::BlinkerLeft || sprite == Sprite::BlinkerRight) {
    // An indicator's lamp: an arrow pointing its way, in the image's colour (lit or dark).
    const float dir = sprite == Sprite::BlinkerLeft ? -1.0f : 1.0f;
    const float hw = (p1.x - p0.x) / 2, hh = (p1.y - p0.y) / 2;
    dl->AddTriangleFilled(ImVec2(c.x + dir * hw, c.y), ImVec2(c.x, c.y - hh), ImVec2(c.x, c.y + hh), colour);
    dl->AddRectFilled(ImVec2(std::min(c.x, c.x - dir * hw * 0.8f), c.y - hh * 0.4f),
                      ImVec2(std::max(c.x, c.x - dir * hw * 0.8f), c.y + hh * 0.4f), colour);
    return true;
  }
  if (sprite == Sprite::Star || sprite == Sprite::StarOff) {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
      float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
      float rr = (i % 2 == 0) ? r : r * 0.45f;
      pts[i] = ImVec2(c.x + std::cos(a) * rr, c.y + std::sin(a) * rr);
    }
    // An earned star is gold inside a dark rim, which keeps it clear of a gold or orange ground; one
    // not earned is a dark hollow inside a pale rim: the two differ in where they are light and
    // dark, not in colour alone.
    const bool earned = sprite == Sprite::Star;
    const ImU32 fill = earned ? IM_COL32(255, 205, 40, 255) : IM_COL32(20, 22, 30, 130);
    // The fan's inner edges without their soft fringe, which would show as seams; the rim drawn
    // next covers the outer ones.
    const ImDrawListFlags flags = dl->Flags;
    dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], fill);
    dl->Flags = flags;
    const float t = line(std::max(1.5f, r * 0.1f));
    layers.Lines(ImVec4(area.x - 2 * t, area.y - 2 * t, area.z + 2 * t, area.w + 2 * t));  // the tips' mitres
    dl->AddPolyline(pts, 10, earned ? IM_COL32(110, 62, 8, 255) : IM_COL32(205, 210, 220, 235), ImDrawFlags_Closed, t);
    return true;
  }
  if (sprite == Sprite::Gift) {
    dl->AddRectFilled(ImVec2(c.x - r * 0.8f, c.y - r * 0.5f), ImVec2(c.x + r * 0.8f, c.y + r * 0.8f), IM_COL32(220, 50, 60, 255), 2);
    dl->AddRectFilled(ImVec2(c.x - r * 0.9f, c.y - r * 0.75f), ImVec2(c.x + r * 0.9f, c.y - r * 0.4f), IM_COL32(240, 70, 80, 255), 2);
    dl->AddRectFilled(ImVec2(c.x - r * 0.15f, c.y - r * 0.75f), ImVec2(c.x + r * 0.15f, c.y + r * 0.8f), IM_COL32(255, 215, 80, 255));
    return true;
  }
  if (sprite == Sprite::Dimond) {
    dl->AddQuadFilled(ImVec2(c.x, c.y - r), ImVec2(c.x + r * 0.75f, c.y), ImVec2(c.x, c.y + r), ImVec2(c.x - r * 0.75f, c.y),
                      IM_COL32(90, 210, 240, 255));
    dl->AddQuadFilled(ImVec2(c.x, c.y - r), ImVec2(c.x + r * 0.75f, c.y), ImVec2(c.x, c.y), ImVec2(c.x - r * 0.75f, c.y),
                      IM_COL32(170, 240, 255, 255));
    return true;
  }
  if (sprite == Sprite::Coin) {
    // A gold coin: a darker rim, a raised face, a struck ring and a shine.
    dl->AddCircleFilled(c, r, IM_COL32(190, 130, 20, 255));
    dl->AddCircleFilled(c, r * 0.86f, IM_COL32(250, 195, 45, 255));
    layers.Lines(area);
    dl->AddCircle(c, r * 0.62f, IM_COL32(200, 140, 25, 255), 0, line(r * 0.1f));
    layers.Shapes(area);
    dl->AddRectFilled(ImVec2(c.x - r * 0.09f, c.y - r * 0.4f), ImVec2(c.x + r * 0.09f, c.y + r * 0.4f),
                      IM_COL32(200, 140, 25, 255));
    dl->AddCircleFilled(ImVec2(c.x - r * 0.4f, c.y - r * 0.4f), r * 0.14f, IM_COL32(255, 240, 190, 230), 12);
    return true;
  }
  if (sprite == Sprite::Tick) {
    // A finished level: a white check mark on a green disc.
    dl->AddCircleFilled(c, r, IM_COL32(40, 170, 70, 255), 24);
    const float t = line(std::max(2.0f, r * 0.22f));
    layers.Lines(area);
    dl->AddLine(ImVec2(c.x - r * 0.5f, c.y), ImVec2(c.x - r * 0.12f, c.y + r * 0.4f), IM_COL32(255, 255, 255, 255), t);
    dl->AddLine(ImVec2(c.x - r * 0.12f, c.y + r * 0.4f), ImVec2(c.x + r * 0.55f, c.y - r * 0.45f),
                IM_COL32(255, 255, 255, 255), t);
    return true;
  }
  if (sprite == Sprite::Timer) {
    dl->AddCircleFilled(c, r, IM_COL32(245, 245, 245, 255));
    layers.Lines(area);
    dl->AddCircle(c, r * 0.92f, IM_COL32(40, 90, 200, 255), 0, line(r * 0.12f));
    dl->AddLine(c, ImVec2(c.x, c.y - r * 0.65f), IM_COL32(30, 30, 30, 255), line(r * 0.12f));
    dl->AddLine(c, ImVec2(c.x + r * 0.45f, c.y), IM_COL32(30, 30, 30, 255), line(r * 0.12f));
    return true;
  }
  if (sprite == Sprite::SignalRed || sprite == Sprite::SignalAmber || sprite == Sprite::SignalGreen) {
    // A traffic-light head: red, amber, green from the top, as real signals stand, so the lit lamp's
    // place tells the state without its colour; the unlit lenses stay dark. The lit red lamp carries
    // a white bar (stop), the lit green one a dark arrow up (go): each the sign that stands out most
    // on its lamp in grey as well.
    const int lit = sprite == Sprite::SignalRed ? 0 : sprite == Sprite::SignalAmber ? 1 : 2;
    const ImU32 on[3] = {IM_COL32(240, 40, 35, 255), IM_COL32(250, 175, 30, 255), IM_COL32(60, 220, 90, 255)};
    const ImU32 off[3] = {IM_COL32(58, 30, 30, 255), IM_COL32(56, 47, 28, 255), IM_COL32(28, 50, 36, 255)};
    const ImU32 halo[3] = {IM_COL32(240, 40, 35, 70), IM_COL32(250, 175, 30, 70), IM_COL32(60, 220, 90, 70)};
    const ImU32 bar = IM_COL32(255, 255, 255, 255), arrow = IM_COL32(14, 34, 20, 255);
    const float w = std::min(p1.x - p0.x, (p1.y - p0.y) * 0.45f), h = (p1.y - p0.y) / 3;
    const float lens = std::min(w * 0.36f, h * 0.4f);
    dl->AddRectFilled(ImVec2(c.x - w / 2, p0.y), ImVec2(c.x + w / 2, p1.y), IM_COL32(80, 80, 88, 255), w * 0.2f);
    const float rim = std::max(1.0f, std::round(w * 0.04f));
    dl->AddRectFilled(ImVec2(c.x - w / 2 + rim, p0.y + rim), ImVec2(c.x + w / 2 - rim, p1.y - rim), IM_COL32(28, 28, 32, 255),
                      w * 0.2f - rim);
    for (int i = 0; i < 3; ++i) {
      const ImVec2 at(c.x, p0.y + h * (static_cast<float>(i) + 0.5f));
      dl->AddCircleFilled(at, lens * 1.12f, IM_COL32(12, 12, 14, 255), 24);
      if (i != lit) {
        dl->AddCircleFilled(at, lens * 0.92f, off[i], 24);
        continue;
      }
      dl->AddCircleFilled(at, std::min(lens * 1.3f, w / 2 - rim), halo[i], 24);
      dl->AddCircleFilled(at, lens, on[i], 24);
      const float s = lens * 0.62f;
      if (i == 0) {
        dl->AddRectFilled(ImVec2(at.x - s, at.y - s * 0.3f), ImVec2(at.x + s, at.y + s * 0.3f), bar, s * 0.15f);
      } else if (i == 2) {
        dl->AddTriangleFilled(ImVec2(at.x, at.y - s), ImVec2(at.x + s * 0.8f, at.y - s * 0.05f),
                              ImVec2(at.x - s * 0.8f, at.y - s * 0.05f), arrow);
        dl->AddRectFilled(ImVec2(at.x - s * 0.28f, at.y - s * 0.1f), ImVec2(at.x + s * 0.28f, at.y + s), arrow);
      }
    }
    return true;
  }
  return false;
}

// A map of streets, the way ahead, marks and the bus at its centre, clipped to its rectangle: a few
// dozen quads and one polyline, in the run's own draw calls.
void DrawMiniMap(ImDrawList* dl, ShapesThenText& layers, const MiniMap& m, ImVec2 p0, ImVec2 p1, float scale) {
  const ImVec4 area(p0.x, p0.y, p1.x, p1.y);
  layers.Shapes(area);
  dl->AddRectFilled(p0, p1, ToU32(m.color), 8 * scale);
  dl->PushClipRect(p0, p1, true);
  const float k = (p1.x - p0.x) / std::max(1.0f, m.metresAcross);  // pixels a metre
  const float h = m.heading * 3.1415927f / 180, sh = std::sin(h), ch = std::cos(h);
  const ImVec2 c(p0.x + (p1.x - p0.x) * m.centreAt.x, p0.y + (p1.y - p0.y) * m.centreAt.y);
  auto at = [&](Vec2 w) {
    const Vec2 r = w - m.centre;
    const float across = r.x * ch - r.y * sh, ahead = r.x * sh + r.y * ch;
    return ImVec2(c.x + across * k, c.y - ahead * k);
  };
  const float reach = std::hypot(p1.x - p0.x, p1.y - p0.y) / k;  // metres from the centre to a corner, and more
  const ImU32 street = ToU32(m.streetColor);
  for (const MiniMap::Street& st : m.streets) {
    const Vec2 d = st.to - st.from;
    const float len = glm::length(d);
    if (len < 0.01f) continue;
    // Streets wholly out of reach are left out.
    const Vec2 dir = d / len;
    const float t = std::clamp(glm::dot(m.centre - st.from, dir), 0.0f, len);
    if (glm::length(st.from + dir * t - m.centre) > reach) continue;
    const Vec2 side(dir.y * st.width / 2, -dir.x * st.width / 2);
    const Vec2 a = st.from - dir * (st.width / 2), b = st.to + dir * (st.width / 2);
    dl->AddQuadFilled(at(a + side), at(b + side), at(b - side), at(a - side), street);
  }
  if (m.path.size() >= 2) {
    std::vector<ImVec2> pts;
    pts.reserve(m.path.size());
    for (Vec2 p : m.path) pts.push_back(at(p));
    layers.Lines(area);
    dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), ToU32(m.pathColor), 0, std::max(2.0f, std::round(4 * scale)));
    layers.Shapes(area);
  }
  for (const MiniMap::Mark& mk : m.marks) {
    const ImVec2 q = at(mk.pos);
    const float mr = mk.radius * scale;
    dl->AddCircleFilled(q, mr + 1.5f * scale, IM_COL32(20, 20, 25, 230), 16);
    dl->AddCircleFilled(q, mr, ToU32(mk.color), 16);
    if (mk.shape == MiniMap::MarkShape::Bullseye) {
      dl->AddCircleFilled(q, mr * 0.66f, IM_COL32(20, 20, 25, 255), 16);
      dl->AddCircleFilled(q, mr * 0.36f, ToU32(mk.color), 12);
    }
  }
  // The bus, pointing up.
  const float r = 9 * scale;
  dl->AddTriangleFilled(ImVec2(c.x, c.y - r), ImVec2(c.x + r * 0.7f, c.y + r * 0.7f), ImVec2(c.x - r * 0.7f, c.y + r * 0.7f),
                        ToU32(m.selfColor));
  dl->PopClipRect();
}

// A padlock over a locked button: a shackle and a body with a keyhole.
void DrawPadlock(ImDrawList* dl, ShapesThenText& layers, const ImVec4& area, ImVec2 p0, ImVec2 p1) {
  const ImVec2 c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
  const float r = std::min(p1.x - p0.x, p1.y - p0.y) * 0.28f;
  const ImU32 metal = IM_COL32(200, 200, 205, 255);
  const float shackle = std::max(2.0f, r * 0.22f);
  layers.Lines(area);
  // With y pointing down, the angles from pi to 2 pi are the upper half circle; the two lines
  // after it are the legs.
  dl->PathArcTo(ImVec2(c.x, c.y - r * 0.2f), r * 0.55f, 3.1415927f, 2 * 3.1415927f, 16);
  dl->PathStroke(metal, 0, shackle);
  dl->AddLine(ImVec2(c.x - r * 0.55f, c.y - r * 0.2f), ImVec2(c.x - r * 0.55f, c.y + r * 0.1f), metal, shackle);
  dl->AddLine(ImVec2(c.x + r * 0.55f, c.y - r * 0.2f), ImVec2(c.x + r * 0.55f, c.y + r * 0.1f), metal, shackle);
  // The body goes on after the shackle and starts at 0.05 r, just above the legs' ends at 0.1 r,
  // so no gap shows between them.
  layers.Shapes(area);
  dl->AddRectFilled(ImVec2(c.x - r * 0.8f, c.y + r * 0.05f), ImVec2(c.x + r * 0.8f, c.y + r * 0.95f), metal, r * 0.15f);
  dl->AddCircleFilled(ImVec2(c.x, c.y + r * 0.42f), r * 0.14f, IM_COL32(60, 60, 65, 255));
  layers.Lines(area);
  dl->AddLine(ImVec2(c.x, c.y + r * 0.45f), ImVec2(c.x, c.y + r * 0.72f), IM_COL32(60, 60, 65, 255), std::max(1.5f, r * 0.1f));
}

}  // namespace

size_t UiPainter::Cover(const std::vector<ShownWidget>& widgets, const UiLayout& layout, Color* colour) {
  for (size_t i = widgets.size(); i-- > 0;) {
    // Only what Draw paints as one square-cornered opaque rectangle: an image without a sprite
    // (a sprite rounds the corners or draws an icon), filled whole.
    auto* img = dynamic_cast<Image*>(widgets[i].widget);
    if (!img || img->sprite != Sprite::None || img->radialFill || img->fillAmount < 1) continue;
    const ImU32 c = ToU32(img->color);
    if ((c >> IM_COL32_A_SHIFT & 0xff) != 0xff) continue;
    const Rect r = layout.Place(*img);
    if (r.x > 0 || r.y > 0 || r.x + r.w < layout.width() || r.y + r.h < layout.height()) continue;
    if (colour)
      *colour = Color{(c >> IM_COL32_R_SHIFT & 0xff) / 255.0f, (c >> IM_COL32_G_SHIFT & 0xff) / 255.0f,
                      (c >> IM_COL32_B_SHIFT & 0xff) / 255.0f, 1};
    return i;
  }
  return widgets.size();
}

void UiPainter::Draw(Engine& engine, const std::vector<ShownWidget>& widgets, size_t from, size_t to,
                     const UiLayout& layout, const UiInput& input, double realTime, ImDrawList* dl) const {
  const Tap hovered = HitTest(widgets, DriveLayout::Find(engine), layout, input.pointer());
  Selectable* focus = engine.Service<UiFocus>().current.get();
  const bool ringed = engine.Service<UiFocus>().ringShown;
  const Catalogue& words = engine.Service<Catalogue>();
  // English draws as it always has; a translation's line that runs long shrinks a little to fit its
  // widget (0: never), and a button's label stays on one line.
  const bool english = words.english();
  const float fit = english ? 0 : layout.ratio();
  ShapesThenText layers(dl);
  for (size_t i = from; i < to && i < widgets.size(); ++i) {
    Widget* w = widgets[i].widget;
    const Rect r = layout.Place(*w);
    const float scale = layout.ScaleOf(*w);
    ImVec2 p0(r.x, r.y), p1(r.x + r.w, r.y + r.h);
    float round = std::min(r.w, r.h) * 0.18f;
    // Where the widget's shapes may reach: its rectangle, with room for the focus ring and a
    // slider's knob; the whole window under a modal panel's dimming.
    const float reach = 6 * scale + (dynamic_cast<Slider*>(w) ? r.h * 0.5f : 0);
    const ImVec4 shapes = w->modal ? ImVec4(-1e9f, -1e9f, 1e9f, 1e9f) : ImVec4(p0.x - reach, p0.y - reach, p1.x + reach, p1.y + reach);
    auto* t = dynamic_cast<Text*>(w);
    if (!t || w->modal) layers.Shapes(shapes);
    // What a modal panel stops from taking taps is dimmed.
    if (w->modal) dl->AddRectFilled(ImVec2(0, 0), ImVec2(layout.width(), layout.height()), IM_COL32(0, 0, 0, 110));

    if (t) {
      DrawText(dl, layers, words.Shown(*t), r, t->align, layout.TextPixels(*t), ToU32(t->color), 1, fit, true);
      continue;
    }
    if (auto* map = dynamic_cast<MiniMap*>(w)) {
      DrawMiniMap(dl, layers, *map, p0, p1, scale);
      continue;
    }
    if (auto* img = dynamic_cast<Image*>(w)) {
      ImU32 col = ToU32(img->color);
      if (img->color.a <= 0) continue;
      float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
      if (img->radialFill) {
        ImVec2 c((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
        RadialFill(dl, c, std::min(p1.x - p0.x, p1.y - p0.y) / 2, fill, col);
      } else if (fill > 0) {
        ImVec2 end(p0.x + (p1.x - p0.x) * fill, p1.y);
        const ImVec4 own(p0.x - 1, p0.y - 1, p1.x + 1, p1.y + 1);
        if (fill >= 1 && DrawIcon(dl, layers, own, img->sprite, p0, p1, img->rotation, col)) continue;
        dl->AddRectFilled(p0, end, col, img->sprite == Sprite::None ? 0 : round);
        if (fill >= 1 && img->sprite == Sprite::Lock) DrawPadlock(dl, layers, own, p0, p1);
      }
      continue;
    }
    if (auto* btn = dynamic_cast<Button*>(w)) {
      Color c = btn->interactable ? btn->color : Disabled(btn->color);
      bool down = input.pressed() == btn;
      bool hover = btn->interactable && hovered.selectable == btn;
      if (down) c = Shade(c, 0.75f);
      else if (hover) c = Shade(c, 1.15f);
      FillUnderBorder(dl, p0, p1, ToU32(c), round);
      const float border = std::max(1.0f, 2 * scale);
      layers.Lines(Around(p0, p1, border));
      dl->AddRect(p0, p1, ToU32(Shade(c, 0.6f)), round, 0, border);
      if (!btn->label.empty() && !HasChildText(btn->gameObject()))
        DrawText(dl, layers, words.Shown(btn->label), r, TextAlign::Center, layout.TextPixels(*btn), LabelColor(c), 1,
                 fit, english);
    } else if (auto* sl = dynamic_cast<Slider*>(w)) {
      Color c = sl->interactable ? sl->color : Disabled(sl->color);
      float range = sl->maxValue - sl->minValue;
      float t = range > 0 ? (sl->value() - sl->minValue) / range : 0;
      float cy = (p0.y + p1.y) / 2, th = std::max(4.0f, (p1.y - p0.y) * 0.3f);
      dl->AddRectFilled(ImVec2(p0.x, cy - th / 2), ImVec2(p1.x, cy + th / 2), IM_COL32(60, 60, 70, 200), th / 2);
      float kx = p0.x + (p1.x - p0.x) * t;
      dl->AddRectFilled(ImVec2(p0.x, cy - th / 2), ImVec2(kx, cy + th / 2), ToU32(c), th / 2);
      dl->AddCircleFilled(ImVec2(kx, cy), (p1.y - p0.y) * 0.45f, ToU32(Shade(c, 1.3f)));
      dl->AddCircle(ImVec2(kx, cy), (p1.y - p0.y) * 0.45f, IM_COL32(30, 30, 40, 255), 0, 1.5f);
    } else if (auto* in = dynamic_cast<InputField*>(w)) {
      Color c = in->interactable ? in->color : Disabled(in->color);
      FillUnderBorder(dl, p0, p1, ToU32(c), round * 0.5f);
      bool editing = input.editingField() == in;
      layers.Lines(Around(p0, p1, 2.5f));
      dl->AddRect(p0, p1, editing ? IM_COL32(40, 120, 255, 255) : IM_COL32(90, 90, 100, 255), round * 0.5f, 0,
                  editing ? 2.5f : 1.5f);
      Rect inner{r.x + 10 * scale, r.y, r.w - 20 * scale, r.h};
      const float size = layout.TextPixels(*in);
      bool empty = in->text.empty();
      std::string shown = empty && !editing ? words.Shown(in->placeholder) : in->text;
      if (editing && std::fmod(realTime, 1.0) < 0.5) shown += "|";  // blinking caret
      // The placeholder shrinks to fit like a label; what the player types keeps its size (a caret
      // that blinks must not change it).
      const bool placeholder = empty && !editing;
      DrawText(dl, layers, shown, inner, TextAlign::Left, size, placeholder ? IM_COL32(120, 120, 130, 255) : LabelColor(c), 1,
               placeholder ? fit : 0, english);
    } else {
      if (w->color.a > 0) dl->AddRectFilled(p0, p1, ToU32(w->color), round);
    }
    if (auto* s = dynamic_cast<Selectable*>(w); s && s == focus && s->interactable && ringed) {
      // Keyboard focus ring.
      const float pad = 3 * scale, ring = std::max(2.0f, 3 * scale);
      const ImVec2 q0(p0.x - pad, p0.y - pad), q1(p1.x + pad, p1.y + pad);
      layers.Lines(Around(q0, q1, ring));
      dl->AddRect(q0, q1, IM_COL32(255, 210, 40, 255), round + pad, 0, ring);
    }
  }
}

}  // namespace bg::frontend
