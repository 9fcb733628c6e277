#pragma once
// Names for the cases of a table test. CTest lists every case by the name its table's generator
// gives (never by the bytes of the parameter), so a name says what the case is and stays the same
// from run to run:
//
//   INSTANTIATE_TEST_SUITE_P(Levels, LevelTimes, ::testing::Values(...),
//                            [](const auto& i) { return test::CaseName("Level", i.param.level); });
//
// A generator that gives two cases the same name is refused by GoogleTest when the tests are listed.
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace bg::test {

namespace detail {

inline std::string CaseText(std::string_view s) { return std::string(s); }
inline std::string CaseText(const char* s) { return s ? s : ""; }
inline std::string CaseText(const std::string& s) { return s; }
inline std::string CaseText(bool b) { return b ? "Yes" : "No"; }
template <class N>
  requires std::is_arithmetic_v<N>
std::string CaseText(N n) {
  std::ostringstream o;
  o << n;
  return o.str();
}

}  // namespace detail

// The parts' text as one identifier: words capitalised and joined, a sign before a digit spelt
// ("-2" is "Minus2", "+1" "Plus1"), a point between digits written "p" ("0.5" is "0p5"), numbers of
// two words kept apart by "_" ("drive 2 0" is "Drive2_0"), anything else dropped; nothing at all is
// "Empty". Booleans read "Yes" and "No".
template <class... Parts>
std::string CaseName(const Parts&... parts) {
  std::string text;
  ((text += detail::CaseText(parts), text += ' '), ...);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto alnum = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string name;
  bool wordStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digitNext = i + 1 < text.size() && digit(text[i + 1]);
    if (alnum(c)) {
      if (wordStart && digit(c) && !name.empty() && digit(name.back())) name += '_';
      name += wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      wordStart = false;
    } else if ((c == '-' || c == '+') && digitNext && wordStart) {
      name += c == '-' ? "Minus" : "Plus";
    } else if (c == '.' && digitNext && !name.empty() && digit(name.back())) {
      name += 'p';
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

// The first `n` words of `text` (words as CaseName splits them), for a case named by a long message.
inline std::string FirstWords(std::string_view text, size_t n) {
  std::string out;
  size_t words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool part = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (part && !inWord && words++ == n) break;
    inWord = part;
    out += c;
  }
  return out;
}

}  // namespace bg::test
