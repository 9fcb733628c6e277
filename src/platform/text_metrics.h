#pragma once
// How wide a text is drawn, known without a window: the advances of the UI's font read from its
// file, scaled as the front end's font renderer scales them (a font of N pixels is N pixels from
// its highest ascender to its lowest descender), so the layout can fit a text to its widget headless
// exactly as the window draws it. Also the one way texts are broken into lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

class TextMetrics {
 public:
  // The font the UI draws with (read once, on first use). Without its file the widths are estimated
  // generously (the log says so once, through Note).
  static const TextMetrics& Ui();
  // Reads a TrueType file; on failure `loaded()` is false and `error()` says why.
  explicit TextMetrics(const std::string& fontFile);

  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }
  // Width in pixels of one line of UTF-8 text at a font size of `pixels` (no kerning, as drawn).
  float Width(std::string_view utf8, float pixels) const;
  // The reason widths are estimated, once ("" when the font was read, or after the first call).
  static std::string Note();

 private:
  float Advance(char32_t c) const;  // in font units
  bool loaded_ = false;
  std::string error_;
  float unitsHigh_ = 1;  // ascender - descender, font units
  std::vector<float> latin_;  // advances of U+0000..U+024F
  std::vector<std::pair<char32_t, float>> other_;  // the rest of the font's characters, sorted
  float missing_ = 0;  // what a character the font lacks advances
};

// Lines of `text` broken at spaces (and at '\n') so each fits `width` by `measure`; a word longer
// than the width stands alone on its line.
std::vector<std::string> WrapText(const std::string& text, float width, const std::function<float(const std::string&)>& measure);

}  // namespace bg
