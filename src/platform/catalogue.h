#pragma once
// The language the player reads: the catalogue of translations (gettext .po files in the data's po/
// folder), which every shown text goes through. The game writes and reads its texts in English; what
// the front end draws and the console's `get text` answers is Shown(...) of them. English is the
// texts as written; a missing, empty or fuzzy entry shows the English too.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/phrase.h"

namespace bg {

class Engine;
class Text;

struct Language {
  const char* code;  // as on the command line and in the save: "de", "pt_BR"
  const char* name;  // in its own language, as the settings list it
  bool tester;       // the pseudo-language: listed only in debug builds or when allowed
};
// English first, then the translations, then the pseudo-language.
const std::vector<Language>& Languages();
const Language* FindLanguage(std::string_view code);
// The known codes, "en, de, ...", for messages.
std::string LanguageCodes(bool withTester = true);
// The best known language for a POSIX locale list such as "de_AT.UTF-8" or "fr:en" (the value of
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG) or a browser's "pt-BR": "" when none is known.
std::string MatchLocale(std::string_view locales);

// The system's languages, best first, for MatchLocale: on the desktop LANGUAGE then the first set of
// LC_ALL, LC_MESSAGES and LANG (none when that is C or POSIX, as gettext reads them); in a browser
// navigator.languages.
std::string SystemLocales();

// The pseudo-language of a text: its letters accented (all within Latin-1 and Latin Extended-A),
// placeholders kept, about 35% longer.
std::string PseudoText(std::string_view english);

// Parses a .po file. Every entry translated and not fuzzy goes into `out` under Key(context, msgid).
// False with `error` ("FILE:LINE: what") on the first malformed line; `out` is then left empty.
bool ParsePo(std::string_view text, const std::string& fileName, std::unordered_map<std::string, std::string>& out,
             std::string& error);

// Shows `code` from now on (chosen by `source`), its catalogue read from the game's data. A catalogue
// that cannot be used is logged, naming its file and line, and the game goes on in English.
void ApplyLanguage(Engine& engine, const std::string& code, const std::string& source);

class Catalogue {
 public:
  explicit Catalogue(Engine&) {}
  Catalogue() = default;

  static std::string Key(std::string_view context, std::string_view msgid);

  // Shows `code` from now on, reading its file from `poDir` ("<poDir>/<code>.po"; the pseudo-language
  // is made from "<poDir>/busgame.pot"). English needs no file. On an unknown code or a file that
  // cannot be read or parsed: English, and the error (naming the file and line) is returned.
  std::string Use(const std::string& code, const std::string& poDir);
  // The same from a catalogue's text (tests, the browser's own files).
  std::string UseText(const std::string& code, std::string_view poText, const std::string& fileName);
  const std::string& language() const { return code_; }
  // Where the language came from: "saved", "command line", "system" or "default".
  std::string source = "default";
  bool english() const { return entries_.empty() && !pseudo_; }
  // Bumped whenever the language changes (caches of shown texts start again).
  unsigned generation() const { return generation_; }

  // The translation of one catalogue text, else the text itself.
  std::string Translate(std::string_view english, std::string_view context = {}) const;
  // A phrase composed in this language: its format translated, its arguments in their turn.
  std::string Compose(const Phrase& p) const;
  // What the player reads of a Text: composed, typed out or looked up.
  std::string Shown(const Text& t) const;
  // A button's label or a field's placeholder.
  std::string Shown(const std::string& english) const { return Translate(english); }

 private:
  std::string code_ = "en";
  bool pseudo_ = false;
  std::unordered_map<std::string, std::string> entries_;
  unsigned generation_ = 0;
};

}  // namespace bg
