/*
 * Rasterises a results card into an RGBA byte buffer: sky and road first, then the bus, the words,
 * the stars and the breakdown, so that the order of calls decides what covers what. Canvas turns
 * shapes and glyphs into a coverage for each pixel and hands it to Blend, which mixes the colour
 * in. Fonts bakes one glyph atlas on first use and keeps it, and Text copies texels out of it. A
 * font failure is stored with that same object, so later cards fail with the same message.
 */
#include "frontend/card_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace bg::frontend {

namespace {

// Channels run from 0 to 255 but are held as floats, so that Blend and Gradient can mix them
// before anything is rounded.
struct Rgb {
  float r, g, b;
};
constexpr Rgb kSkyTop{24, 32, 54}, kSkyBottom{12, 16, 28};
constexpr Rgb kGold{242, 179, 38}, kWhite{242, 244, 248}, kQuiet{170, 179, 197};
constexpr Rgb kAsphalt{46, 50, 58}, kKerb{150, 155, 165}, kDash{235, 235, 235};
constexpr Rgb kBusBody{235, 120, 35}, kBusWindow{200, 225, 245}, kTyre{25, 25, 30}, kHub{140, 140, 150};
constexpr Rgb Of(const uint8_t (&c)[3]) { return {float(c[0]), float(c[1]), float(c[2])}; }

// Draws on a Picture it refers to but does not own. The picture needs its size and its four bytes
// a pixel in place before the first call, and must outlive the canvas.
class Canvas {
 public:
  explicit Canvas(Picture& p) : p_(p) {}

  // Moves each channel towards c by the share a: 100 blended with 200 at 0.5 becomes 150. Pixels
  // outside the picture are dropped here, so shapes and text may run over its edges without
  // clipping of their own.
  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height || a <= 0) return;
    a = std::min(a, 1.0f);
    uint8_t* px = p_.rgba.data() + (static_cast<size_t>(y) * p_.width + x) * 4;
    px[0] = static_cast<uint8_t>(std::lround(px[0] + (c.r - px[0]) * a));
    px[1] = static_cast<uint8_t>(std::lround(px[1] + (c.g - px[1]) * a));
    px[2] = static_cast<uint8_t>(std::lround(px[2] + (c.b - px[2]) * a));
    px[3] = 255;
  }
  // Fills whole rows from y0 up to, but not including, y1. Dividing by the row count less one
  // makes the last row exactly the bottom colour; for rows 0 to 579 the divisor is 579. The max
  // keeps a single row from dividing by zero.
  void Gradient(int y0, int y1, Rgb top, Rgb bottom) {
    for (int y = y0; y < y1; ++y) {
      const float k = static_cast<float>(y - y0) / static_cast<float>(std::max(1, y1 - y0 - 1));
      const Rgb c{top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k, top.b + (bottom.b - top.b) * k};
      for (int x = 0; x < p_.width; ++x) Blend(x, y, c, 1);
    }
  }
  // Edges smoothed by the pixel's distance to the shape.
  void RoundRect(float x0, float y0, float x1, float y1, float r, Rgb c) {
    // hx and hy are the half sizes of the inner box left once r is taken off each side. The bus
    // body, 300 by 78 with r 14, gives 136 and 25. r may go up to half the shorter side, as with
    // the gold line, 4 high with r 2, where hy is 0.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    Cover(x0, y0, x1, y1, c, [&](float px, float py) {
      const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
      // The hypot is the distance from outside the inner box and the min term the negative depth
      // within it; at least one of them is zero. Taking off r moves the zero line out to the
      // rounded edge.
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    });
  }
  void Circle(float cx, float cy, float r, Rgb c) {
    Cover(cx - r, cy - r, cx + r, cy + r, c, [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
  }
  // A polygon, four by four samples a pixel.
  void Polygon(const std::vector<ImVec2>& pts, Rgb c) {
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (const ImVec2& q : pts) {
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // Even-odd rule: each edge crossed by a ray from the sample towards +x flips the answer. A
    // horizontal edge fails the first comparison, so the division never meets equal y values.
    auto inside = [&](float x, float y) {
      bool in = false;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const ImVec2 a = pts[i], b = pts[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      return in;
    };
    for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::ceil(x1)); ++x) {
        // Counts the samples inside, taken at 0.125, 0.375, 0.625 and 0.875 of the pixel each way;
        // 8 hits of 16 blend at 0.5.
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        Blend(x, y, c, n / 16.0f);
      }
  }
  // Ten corners 36 degrees apart, outer and inner in turn. The first angle is -90 degrees, which
  // points up because y grows downwards.
  void Star(float cx, float cy, float r, Rgb c) {
    std::vector<ImVec2> pts;
    for (int i = 0; i < 10; ++i) {
      const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
      const float rr = i % 2 == 0 ? r : r * 0.45f;  // the UI's star
      pts.emplace_back(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    Polygon(pts, c);
  }

  enum class Align { Left, Center, Right };
  // One line of text, its top at y; cut with "..." to fit maxWidth.
  void Text(const ImFont& font, std::string text, float x, float y, Rgb c, Align align, float maxWidth,
            const ImFontAtlas& atlas, const uint8_t* alpha) {
    auto width = [&](const std::string& s) { return font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, s.c_str()).x; };
    if (width(text) > maxWidth) {
      // Each turn removes one whole character, so the loop ends even when the dots alone are too
      // wide; the text is then just the dots.
      while (!text.empty() && width(text + "...") > maxWidth) {
        // Back to the start of the last character (UTF-8).
        size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
      }
      text += "...";
    }
    const float w = width(text);
    // x is the left edge, the middle or the right edge of the line, depending on align. Measuring
    // again after the cut keeps a shortened text aligned too.
    float pen = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
    pen = std::round(pen);
    y = std::round(y);
    for (const char* s = text.c_str(); *s;) {
      unsigned int cp = 0;
      s += Utf8(s, cp);
      const ImFontGlyph* g = font.FindGlyph(static_cast<ImWchar>(cp));
      if (!g) continue;
      if (g->Visible) {
        // The glyph's U and V are fractions of the atlas, so multiplying by its size gives the
        // texel box. X0 and Y0 are offsets from the pen and from the top of the line.
        const int u0 = static_cast<int>(std::lround(g->U0 * atlas.TexWidth)), v0 = static_cast<int>(std::lround(g->V0 * atlas.TexHeight));
        const int u1 = static_cast<int>(std::lround(g->U1 * atlas.TexWidth)), v1 = static_cast<int>(std::lround(g->V1 * atlas.TexHeight));
        const int dx = static_cast<int>(std::lround(pen + g->X0)), dy = static_cast<int>(std::lround(y + g->Y0));
        for (int v = v0; v < v1; ++v)
          for (int u = u0; u < u1; ++u)
            Blend(dx + u - u0, dy + v - v0, c, alpha[static_cast<size_t>(v) * atlas.TexWidth + u] / 255.0f);
      }
      // Outside the Visible test, because a space draws nothing but must still move the pen.
      pen += g->AdvanceX;
    }
  }

 private:
  // Shades c by a signed distance d, negative inside the shape, taken at the pixel's centre.
  // Coverage is 1 at -0.5, a half on the edge itself and 0 at 0.5, which gives an edge one pixel
  // soft. The loops reach past the box so that this soft edge is not cut off.
  template <class Distance>
  void Cover(float x0, float y0, float x1, float y1, Rgb c, Distance d) {
    for (int y = static_cast<int>(std::floor(y0)) - 1; y <= static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)) - 1; x <= static_cast<int>(std::ceil(x1)); ++x)
        Blend(x, y, c, std::clamp(0.5f - d(x + 0.5f, y + 0.5f), 0.0f, 1.0f));
  }
  // Bytes of the character at s; a broken sequence reads as one byte of U+FFFD.
  static int Utf8(const char* s, unsigned int& cp) {
    // The lead byte tells the length, and the continuation tests stop at the first that fails. The
    // closing zero is no continuation byte, so a sequence cut short never reads past the end. The
    // bytes C3 A9 give 3 << 6 | 0x29, which is 0xE9.
    const auto b = [&](int i) { return static_cast<unsigned char>(s[i]); };
    const auto cont = [&](int i) { return (b(i) & 0xC0) == 0x80; };
    if (b(0) < 0x80) return cp = b(0), 1;
    if ((b(0) & 0xE0) == 0xC0 && cont(1)) return cp = (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu), 2;
    if ((b(0) & 0xF0) == 0xE0 && cont(1) && cont(2)) return cp = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu), 3;
    if ((b(0) & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) return cp = 0xFFFD, 4;  // beyond the font's plane
    return cp = 0xFFFD, 1;
  }

  Picture& p_;
};

// The card's fonts, made once: the UI's font at the card's sizes. The name may be in any of the
// scripts the font holds; the game's own words are Latin (Latin-1 and Extended-A).
struct CardFonts {
  // The atlas points into these bytes, so they must live as long as it does; declared before it,
  // they are destroyed after it.
  std::vector<char> ttf;
  ImFontAtlas atlas;
  // The atlas keeps pointers to these arrays until it is built, so they cannot be locals of a
  // helper.
  ImVector<ImWchar> nameRanges, wordRanges;
  ImFont *title = nullptr, *figure = nullptr, *brand = nullptr, *name = nullptr, *line = nullptr;
  // One byte of coverage a texel, in rows of atlas.TexWidth; the memory belongs to the atlas.
  unsigned char* alpha = nullptr;
  // Empty when the fonts are usable; PaintCard tests this before it touches any of the pointers
  // above.
  std::string error;
};

const CardFonts& Fonts() {
  static std::unique_ptr<CardFonts> fonts = [] {
    auto f = std::make_unique<CardFonts>();
    const std::string file = std::string(BUSGAME_FONT_DIR) + "/DejaVuSans-Bold.ttf";
    std::ifstream in(file, std::ios::binary);
    f->ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) f->ttf.clear();
    // A file that cannot be opened yields no bytes, so this one test covers it as well as an empty
    // file.
    if (f->ttf.empty()) {
      f->error = "the font " + file + " cannot be read";
      return f;
    }
    ImFontGlyphRangesBuilder names;
    names.AddRanges(f->atlas.GetGlyphRangesDefault());
    names.AddRanges(f->atlas.GetGlyphRangesCyrillic());
    // Pairs of first and last code point, both included, closed by a zero.
    static const ImWchar more[] = {0x0100, 0x024F, 0x0370, 0x03FF, 0};  // Latin Extended, Greek
    names.AddRanges(more);
    names.BuildRanges(&f->nameRanges);
    auto add = [&](float px, const ImWchar* ranges) {
      ImFontConfig cfg;
      cfg.FontDataOwnedByAtlas = false;  // the bytes stay in ttf
      cfg.OversampleH = cfg.OversampleV = 1;  // one texel a pixel: glyphs are copied, not scaled
      cfg.PixelSnapH = true;
      return f->atlas.AddFontFromMemoryTTF(f->ttf.data(), static_cast<int>(f->ttf.size()), px, &cfg, ranges);
    };
    // The game's words in any of its languages (the pseudo-language's accents among them).
    ImFontGlyphRangesBuilder words;
    words.AddRanges(f->atlas.GetGlyphRangesDefault());
    static const ImWchar extendedA[] = {0x0100, 0x017F, 0};
    words.AddRanges(extendedA);
    words.BuildRanges(&f->wordRanges);
    const ImWchar* latin = f->wordRanges.Data;
    // Only the name's font bakes Cyrillic and Greek, which saves atlas room in the others.
    f->title = add(76, latin);
    f->figure = add(52, latin);
    f->brand = add(38, latin);
    f->line = add(30, latin);
    f->name = add(38, f->nameRanges.Data);
    int w = 0, h = 0;
    // Build packs the glyphs of all the fonts, so it comes after the last add; a font that is null
    // stops the chain before it.
    if (!f->title || !f->figure || !f->brand || !f->line || !f->name || !f->atlas.Build()) {
      f->error = "the font " + file + " cannot be used";
      return f;
    }
    f->atlas.GetTexDataAsAlpha8(&f->alpha, &w, &h);
    return f;
  }();
  return *fonts;
}

// x and y are the top left of the body. The tyres reach y + 101, so a bus at 522 stands at 623, on
// the road that begins at 580.
void PaintBus(Canvas& c, float x, float y) {
  // Side on, driving left: body, a window row with the driver's at the front, a door, two wheels.
  c.RoundRect(x, y, x + 300, y + 78, 14, kBusBody);
  // Windows 34 wide at a step of 44; the last ends at x + 280, within the body's 300.
  for (int i = 0; i < 5; ++i) c.RoundRect(x + 70 + i * 44, y + 10, x + 104 + i * 44, y + 38, 5, kBusWindow);
  c.RoundRect(x + 12, y + 10, x + 56, y + 38, 6, kBusWindow);
  c.RoundRect(x + 24, y + 44, x + 50, y + 74, 4, Rgb{200, 95, 25});
  c.RoundRect(x + 68, y + 50, x + 290, y + 56, 3, kWhite);
  for (float wx : {x + 76, x + 238}) {
    c.Circle(wx, y + 80, 21, kTyre);
    c.Circle(wx, y + 80, 8, kHub);
  }
}

}  // namespace

// Leaves out untouched when the fonts failed; otherwise it sets the picture's size and replaces
// its pixels.
bool PaintCard(const ShareCard& card, Picture& out, std::string& error) {
  const CardFonts& f = Fonts();
  if (!f.error.empty()) {
    error = f.error;
    return false;
  }
  const int W = ShareCard::kWidth, H = ShareCard::kHeight;
  out.width = W;
  out.height = H;
  out.rgba.assign(static_cast<size_t>(W) * H * 4, 255);
  Canvas c(out);
  using A = Canvas::Align;
  const float mid = W / 2.0f;

  // A night sky over the town's road, the bus on it.
  constexpr int kRoad = 580;
  c.Gradient(0, kRoad, kSkyTop, kSkyBottom);
  c.Gradient(kRoad, H, kAsphalt, kAsphalt);
  c.RoundRect(0, kRoad, W, kRoad + 6, 0, kKerb);
  for (int x = 20; x < W; x += 100) c.RoundRect(x, 610, x + 56, 616, 2, kDash);
  PaintBus(c, 60, 522);
  c.RoundRect(40, 30, W - 40, 34, 2, kGold);

  c.Text(*f.brand, card.brand, 50, 46, kGold, A::Left, 460, f.atlas, f.alpha);
  if (!card.name.empty()) c.Text(*f.name, card.name, W - 50, 46, kWhite, A::Right, 620, f.atlas, f.alpha);
  c.Text(*f.title, card.title, mid, 112, kWhite, A::Center, W - 80, f.atlas, f.alpha);

  // At least one star is drawn and at most eight, and the lit ones cannot outnumber those drawn.
  const int most = std::clamp(card.maxStars, 1, 8);
  const int earned = std::clamp(card.stars, 0, most);
  constexpr float kR = 78, kGap = 200;
  for (int i = 0; i < most; ++i) {
    // Centres the row for odd and even counts: three stars sit at -200, 0 and 200 from the middle,
    // four at -300, -100, 100 and 300.
    const float x = mid + (static_cast<float>(i) - (most - 1) / 2.0f) * kGap;
    c.Star(x, 300, kR, i < earned ? Of(kCardStarLit) : Of(kCardStarOff));
  }
  c.Text(*f.figure, card.figure, mid, 384, kWhite, A::Center, W - 80, f.atlas, f.alpha);

  // The breakdown on up to two lines, above the bus.
  std::vector<std::string> rows(1);
  // Entries join the current row while the joined text is at most 1000 wide; the next one opens
  // the second row. An entry too wide by itself still goes into an empty first row. Once there are
  // two rows the rest pile onto the second, and Text shortens it.
  for (const std::string& l : card.lines) {
    const std::string more = rows.back().empty() ? l : rows.back() + "   " + l;
    if (f.line->CalcTextSizeA(f.line->FontSize, FLT_MAX, 0, more.c_str()).x <= 1000 || rows.back().empty()) rows.back() = more;
    else if (rows.size() < 2) rows.push_back(l);
    else rows.back() = more;  // cut to fit below
  }
  for (size_t i = 0; i < rows.size(); ++i)
    c.Text(*f.line, rows[i], mid, 446 + 36 * static_cast<float>(i), kQuiet, A::Center, W - 100, f.atlas, f.alpha);
  return true;
}

bool PaintCardPng(const ShareCard& card, std::string& png, std::string& error) {
  Picture pic;
  if (!PaintCard(card, pic, error)) return false;
  return EncodePng(pic, png, &error);
}

}  // namespace bg::frontend
