#pragma once
// Texts the player reads, as the game writes them: in English, marked for the catalogue
// (scripts/i18n/extract collects every N_ and NC_ literal into po/busgame.pot). A text composed with
// figures is a Phrase: an English printf-style format (%s, %d) and what fills it, so the front end can
// compose the same text from the format's translation (Catalogue).
#include <string>
#include <type_traits>
#include <vector>

namespace bg {

// Marks a literal for the catalogue and leaves it as it is.
constexpr const char* N_(const char* text) { return text; }
// The same, for a short word whose sense the context tells apart ("Tilt" the mode, "Tilt" the action).
constexpr const char* NC_(const char* /*context*/, const char* text) { return text; }

struct Phrase {
  std::string format;             // a catalogue text, or the verbatim text itself
  std::vector<Phrase> args;       // what fills the format's %s and %d, in order
  bool verbatim = false;          // a figure or a name: shown as it is, never looked up

  Phrase() = default;
  // A text of the catalogue.
  Phrase(const char* text) : format(text) {}  // NOLINT: a marked literal reads as a phrase
  static Phrase Verbatim(std::string text) {
    Phrase p;
    p.format = std::move(text);
    p.verbatim = true;
    return p;
  }
  // A format of the catalogue filled in: numbers and std::strings shown as they are, const char*
  // and Phrase arguments looked up in their turn.
  template <class... A>
  static Phrase Of(const char* format, const A&... a) {
    Phrase p(format);
    (p.args.push_back(Arg(a)), ...);
    return p;
  }
  bool empty() const { return format.empty() && args.empty(); }
  // The English text, exactly as the game shows it without a catalogue.
  std::string English() const;
  bool operator==(const Phrase&) const = default;

 private:
  template <class A>
  static Phrase Arg(const A& a) {
    if constexpr (std::is_same_v<A, Phrase>)
      return a;
    else if constexpr (std::is_convertible_v<const A&, const char*>)
      return Phrase(static_cast<const char*>(a));
    else if constexpr (std::is_arithmetic_v<A>)
      return Verbatim(std::to_string(a));
    else
      return Verbatim(std::string(a));
  }
};

// Fills a printf-style format: %s and %d take the next piece, %N$s and %N$d the Nth (a translation
// may reorder them), %% is a percent sign. A missing piece is left out; anything else is copied.
std::string FillFormat(const std::string& format, const std::vector<std::string>& pieces);

}  // namespace bg
