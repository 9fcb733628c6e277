#pragma once
// Shortest round-trip text of floating-point numbers and strict parsing of them.
//
// Uses std::to_chars/from_chars where the standard library has them for floating point; older ones
// (the browser build's) get a portable version with the same results: the fewest significant digits
// that read back as the same value, written in fixed or scientific form, whichever is shorter (fixed
// on a tie), and parsing that accepts exactly what from_chars accepts for the numbers we read.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace bg {

namespace float_text_detail {

template <class T>
T ReadBack(const char* s) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(s, nullptr);
  else return std::strtod(s, nullptr);
}

// Digits and decimal exponent of the shortest correctly rounded text that reads back as v (v finite,
// not zero), then the shorter of its fixed and scientific forms.
template <class T>
std::string PortableShortest(T v) {
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    if (ReadBack<T>(buf) == v || p == kMaxDigits) break;
  }
  std::string s = buf;
  bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  size_t e = s.find('e');
  int exp = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string sci = digits.substr(0, 1);
  if (n > 1) sci += "." + digits.substr(1);
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  sci += ebuf;

  std::string fixed;
  if (exp >= n - 1) {
    // A whole number in fixed form is written with its exact digits, as to_chars does.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(negative ? -v : v));
    fixed = whole;
  }
  else if (exp < 0) fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  else fixed = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));

  return (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
}

// What from_chars (general format) accepts: an optional '-', digits with an optional point, an optional
// exponent; or inf/infinity/nan. No leading space, no '+', no hexadecimal. Out of range is a failure.
template <class T>
bool PortableParse(std::string_view text, T& out) {
  if (text.empty() || text.size() > 400) return false;
  std::string s(text);
  size_t i = s[0] == '-' ? 1 : 0;
  if (i >= s.size()) return false;
  char c = s[i];
  if (!((c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N')) return false;
  if (s.find_first_of("xXpP") != std::string::npos && !(c == 'i' || c == 'I' || c == 'n' || c == 'N')) return false;
  char* end = nullptr;
  errno = 0;
  T v;
  if constexpr (sizeof(T) == sizeof(float)) v = std::strtof(s.c_str(), &end);
  else v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  if (errno == ERANGE && (v > 1 || v < -1)) return false;  // overflow (underflow to a tiny value is kept)
  out = v;
  return true;
}

}  // namespace float_text_detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kStdFloatCharconv = true;
#else
inline constexpr bool kStdFloatCharconv = false;
#endif

// The shortest text that reads back as v ("nan", "inf", "-inf" and "0" for those values).
template <class T>
std::string ShortestText(T v) {
  static_assert(sizeof(T) == sizeof(float) || sizeof(T) == sizeof(double));
  if (std::isnan(v)) return "nan";
  if (v == 0) return "0";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return float_text_detail::PortableShortest(v);
#endif
}

// Reads the whole of `text` as a number; false when it is not one (or is out of range).
template <class T>
bool ParseFloat(std::string_view text, T& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
  return float_text_detail::PortableParse(text, out);
#endif
}

}  // namespace bg
