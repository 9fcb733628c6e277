/*
 * Measures text from a TrueType font's own tables and breaks text into lines. The constructor
 * walks the table directory, picks a character map and stores an advance for each mapped character
 * in font units; Width then decodes UTF-8 and scales the sum to pixels. loaded_ is set last, so a
 * failed read leaves error_ filled and Width estimating. Ui holds the shared instance and leaves
 * its failure text for Note to hand out once. WrapText depends only on the measure function it is
 * given.
 */
#include "platform/text_metrics.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

#ifndef BUSGAME_FONT_FILE
#define BUSGAME_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace bg {

namespace {

// Characters below this index straight into latin_; the rest are found by binary search in other_.
constexpr char32_t kLatinEnd = 0x250;
// Without the font a character is taken as wide as the font's widest common letters, so a text
// that fits by the estimate fits as drawn.
constexpr float kEstimatedEm = 0.8f;

// Big-endian reads from the font's bytes. A read past the end returns 0 and clears ok, which stays
// cleared, so a caller can do several reads and check once.
struct Reader {
  const std::vector<unsigned char>& b;
  bool ok = true;
  uint32_t U(size_t at, int bytes) {
    if (at + static_cast<size_t>(bytes) > b.size()) {
      ok = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
  }
  uint16_t U16(size_t at) { return static_cast<uint16_t>(U(at, 2)); }
  int16_t S16(size_t at) { return static_cast<int16_t>(U(at, 2)); }
  uint32_t U32(size_t at) { return U(at, 4); }
};

// One UTF-8 character from s at i (advancing i); a broken sequence reads as U+FFFD.
char32_t NextChar(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte tells how many continuation bytes follow; a stray continuation byte gives -1.
  // For C3 A9, more is 1, the mask 0x1F keeps 3, and 3 << 6 | 0x29 is U+00E9.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t v = c & (0x3F >> more);
  for (; more > 0; --more) {
    // The offending byte is not consumed, so it is read again as the start of the next character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    v = v << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return v;
}

std::string& PendingNote() {
  static std::string note;
  return note;
}

}  // namespace

TextMetrics::TextMetrics(const std::string& fontFile) {
  std::ifstream in(fontFile, std::ios::binary);
  if (!in) {
    error_ = "cannot read the font '" + fontFile + "'";
    return;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader r{bytes};
  const uint16_t tables = r.U16(4);
  // Zero means the table was not found.
  size_t hhea = 0, hmtx = 0, cmap = 0;
  for (uint16_t t = 0; t < tables && r.ok; ++t) {
    // The directory's 16-byte records follow a 12-byte header.
    const size_t rec = 12 + 16 * static_cast<size_t>(t);
    const uint32_t tag = r.U32(rec), offset = r.U32(rec + 8);
    if (tag == 0x68686561) hhea = offset;       // 'hhea'
    else if (tag == 0x686D7478) hmtx = offset;  // 'hmtx'
    else if (tag == 0x636D6170) cmap = offset;  // 'cmap'
  }
  if (!r.ok || !hhea || !hmtx || !cmap) {
    error_ = "the font '" + fontFile + "' is not a TrueType font this game reads";
    return;
  }
  // The descender is normally negative, so subtracting adds it: 1900 and -500 give 2400.
  unitsHigh_ = static_cast<float>(r.S16(hhea + 4) - r.S16(hhea + 6));
  const uint16_t longMetrics = r.U16(hhea + 34);
  auto advanceOf = [&](uint32_t glyph) {
    if (longMetrics == 0) return 0.0f;
    // Glyphs past the last full metric record share that record's advance.
    const uint32_t g = std::min<uint32_t>(glyph, longMetrics - 1u);
    return static_cast<float>(r.U16(hmtx + 4 * static_cast<size_t>(g)));
  };
  // The Unicode map: format 12 (every plane) or format 4 (the basic plane).
  size_t sub4 = 0, sub12 = 0;
  const uint16_t subtables = r.U16(cmap + 2);
  for (uint16_t i = 0; i < subtables && r.ok; ++i) {
    const size_t rec = cmap + 4 + 8 * static_cast<size_t>(i);
    const uint16_t platform = r.U16(rec), encoding = r.U16(rec + 2);
    const size_t at = cmap + r.U32(rec + 4);
    const uint16_t format = r.U16(at);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (unicode && format == 12) sub12 = at;
    if (unicode && format == 4) sub4 = at;
  }
  std::vector<std::pair<char32_t, uint32_t>> map;
  if (sub12) {
    const uint32_t groups = r.U32(sub12 + 12);
    for (uint32_t g = 0; g < groups && r.ok; ++g) {
      const size_t at = sub12 + 16 + 12 * static_cast<size_t>(g);
      const uint32_t first = r.U32(at), last = r.U32(at + 4), glyph = r.U32(at + 8);
      // The cap of 65536 characters per group also ends the loop when last is 0xFFFFFFFF, where c
      // <= last could never fail.
      for (uint32_t c = first; c <= last && c - first < 0x10000; ++c) map.emplace_back(c, glyph + (c - first));
    }
  } else if (sub4) {
    const uint16_t segs = r.U16(sub4 + 6) / 2;
    const size_t ends = sub4 + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
    for (uint16_t s = 0; s < segs && r.ok; ++s) {
      const uint16_t end = r.U16(ends + 2 * s), start = r.U16(starts + 2 * s);
      const uint16_t delta = r.U16(deltas + 2 * s), range = r.U16(ranges + 2 * s);
      // c is wider than 16 bits, so it cannot wrap at an end of 0xFFFF; that code itself is
      // skipped, as it only closes the segment list.
      for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
        uint32_t glyph;
        if (range == 0) {
          // The delta works modulo 65536: character 65 with delta 65500 gives glyph 29.
          glyph = (c + delta) & 0xFFFF;
        } else {
          // A nonzero range is a byte offset counted from its own position in the ranges array.
          // Glyph 0 means the character is missing, so delta is not added to it.
          glyph = r.U16(ranges + 2 * s + range + 2 * (c - start));
          if (glyph) glyph = (glyph + delta) & 0xFFFF;
        }
        if (glyph) map.emplace_back(c, glyph);
      }
    }
  }
  // Width divides by unitsHigh_, so it must be positive.
  if (!r.ok || map.empty() || unitsHigh_ <= 0) {
    error_ = "the font '" + fontFile + "' has no character map or metrics this game reads";
    return;
  }
  latin_.assign(kLatinEnd, -1);
  for (auto [c, glyph] : map) {
    if (c < kLatinEnd) latin_[c] = advanceOf(glyph);
    else other_.emplace_back(c, advanceOf(glyph));
  }
  std::sort(other_.begin(), other_.end());
  // The renderer draws a character it lacks as a question mark.
  missing_ = latin_['?'] >= 0 ? latin_['?'] : unitsHigh_ * 0.5f;
  // Checked again because advanceOf has read the metrics table since the last check.
  if (!r.ok) {
    error_ = "the font '" + fontFile + "' is cut short";
    return;
  }
  loaded_ = true;
}

const TextMetrics& TextMetrics::Ui() {
  // The static's initialiser runs once, so the font is read, and a note left, at most once.
  static const TextMetrics ui = [] {
    TextMetrics m(BUSGAME_FONT_FILE);
#ifdef BUSGAME_FONT_FILE_OUTSIDE
    // The page has the font preloaded; the test programs under node see the machine's own files.
    if (!m.loaded()) {
      TextMetrics outside(BUSGAME_FONT_FILE_OUTSIDE);
      if (outside.loaded()) return outside;
    }
#endif
    if (!m.loaded()) PendingNote() = m.error() + "; text widths are estimated";
    return m;
  }();
  return ui;
}

std::string TextMetrics::Note() {
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  // Ui must run first, since building the instance is what fills the pending note.
  Ui();
  return std::exchange(PendingNote(), std::string());
}

float TextMetrics::Advance(char32_t c) const {
  // Needs a loaded font: latin_ is empty until the tables have been read, and the index is not
  // checked.
  if (c < kLatinEnd) return latin_[c] >= 0 ? latin_[c] : missing_;
  // The comparison looks at the character alone, so the 0.0f is only a placeholder.
  auto it = std::lower_bound(other_.begin(), other_.end(), std::make_pair(c, 0.0f),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
  return it != other_.end() && it->first == c ? it->second : missing_;
}

float TextMetrics::Width(std::string_view utf8, float pixels) const {
  float units = 0;
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = NextChar(utf8, i);
    if (c == '\n' || c == '\r') continue;
    ++count;
    if (loaded_) units += Advance(c);
  }
  if (!loaded_) return static_cast<float>(count) * pixels * kEstimatedEm;
  // For example, 4800 units at 20 pixels in a font 2400 units high is 40 pixels.
  return units * pixels / unitsHigh_;
}

std::vector<std::string> WrapText(const std::string& text, float width, const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using <= lets an empty text, or one ending in a newline, still yield a final empty line.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      const size_t sp = para.find(' ', i);
      const std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      // An empty line takes its word unmeasured, so an overlong word gets a line instead of
      // pushing out an empty one.
      if (!line.empty() && measure(candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = std::move(candidate);
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace bg
