/*
 * Renders a phrase to English depth first: arguments become text, then one left-to-right pass
 * splices them into the format, so a % inside an argument is never read as a placeholder.
 */
#include "platform/phrase.h"

namespace bg {

std::string FillFormat(const std::string& format, const std::vector<std::string>& pieces) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %s, %d, or %N$s, %N$d
    size_t j = i + 1, index = next;
    if (format[j] >= '1' && format[j] <= '9') {
      size_t n = 0, k = j;
      while (k < format.size() && format[k] >= '0' && format[k] <= '9') n = n * 10 + static_cast<size_t>(format[k++] - '0');
      if (k < format.size() && format[k] == '$') {
        index = n - 1;
        j = k + 1;
      }
    }
    if (j < format.size() && (format[j] == 's' || format[j] == 'd')) {
      if (index < pieces.size()) out += pieces[index];
      // Only using the piece at next advances it: "%2$s %s" gives the second piece, then the
      // first.
      if (index == next) ++next;
      i = j;
      continue;
    }
    // Only the % is copied; the loop then copies the rest, so "%5d" comes out unchanged.
    out += c;
  }
  return out;
}

std::string Phrase::English() const {
  // Without arguments the format is not scanned, so "%%" stays doubled.
  if (verbatim || args.empty()) return format;
  std::vector<std::string> pieces;
  pieces.reserve(args.size());
  for (const Phrase& a : args) pieces.push_back(a.English());
  return FillFormat(format, pieces);
}

}  // namespace bg
