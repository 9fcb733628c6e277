/*
 * Translates the game's English texts through gettext catalogues, falling back to English wherever
 * there is no translation. A chosen code goes from ApplyLanguage through Use, which reads the
 * file, to UseText, which parses it and swaps the result into the catalogue. Shown then looks
 * texts up there by a key of context and English text, typed-out and composed texts included. The
 * pseudo-language takes the same path, but its texts are made from the template's English by
 * PseudoText. A failed load leaves the catalogue in English and returns the reason as a string, so
 * texts can still be shown.
 */
#include "platform/catalogue.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/ui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bg {

namespace {

// The pseudo-language's code.
constexpr const char* kPseudo = "en_XA";

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  // Continuation bytes look like 10xxxxxx and are not counted, so "é", two bytes long, counts as
  // one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `n` code points of `s`.
std::string_view FirstCodePoints(std::string_view s, size_t n) {
  size_t i = 0;
  for (; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the lead byte after the n-th code point, so a character is never cut in half: for
      // "áb" and n = 1 the loop ends at i = 2 and both bytes of "á" are kept. A larger n than the
      // text holds returns all of it.
      if (n == 0) break;
      --n;
    }
  return s.substr(0, i);
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes follow the first
    // rule. A stray continuation byte matches none and gets 0, which is refused below, as is a
    // sequence that runs past the end.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (len == 2 && c < 0xC2) return false;  // overlong
    i += len;
  }
  return true;
}

// The placeholders of a printf format, in the order their arguments are taken ("sd" for "%s %d");
// a translation's are compared to its English's before it is used.
std::string Directives(std::string_view f) {
  std::string out;
  std::vector<std::pair<int, char>> positional;
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (f[i + 1] == '%') {
      // Steps over both signs, so the second % of "%%d" does not start a placeholder.
      ++i;
      continue;
    }
    size_t j = i + 1;
    int n = 0;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') n = n * 10 + (f[j++] - '0');
    // Digits are an argument number only when a '$' follows, as in "%2$s". Otherwise the scan goes
    // back to just after the '%', and n = 0 marks a placeholder without a number.
    if (j < f.size() && f[j] == '$' && n > 0) {
      ++j;
    } else {
      j = i + 1;
      n = 0;
    }
    if (j < f.size() && (f[j] == 's' || f[j] == 'd')) {
      if (n > 0)
        positional.push_back({n, f[j]});
      else
        out += f[j];
      i = j;
    }
  }
  if (!positional.empty()) {
    // Numbered placeholders are put in argument order, so a translation may reorder them: "%2$s
    // %1$d" gives "ds", the same as the English "%d %s". A repeated or skipped number leaves a
    // '?', which cannot equal a plain list.
    std::string byIndex(positional.size(), '?');
    for (auto [n, c] : positional)
      if (static_cast<size_t>(n) <= byIndex.size()) byIndex[static_cast<size_t>(n) - 1] = c;
    out += byIndex;
  }
  return out;
}

}  // namespace

const std::vector<Language>& Languages() {
  // Built once and kept for the whole run, so the pointers FindLanguage hands out stay valid.
  static const std::vector<Language> kAll = {
      {"en", "English", false},
      {"de", "Deutsch", false},
      {"es", "Español", false},
      {"fr", "Français", false},
      {"pt_BR", "Português (Brasil)", false},
      {kPseudo, "Pšéüðö (en_XA)", true},
  };
  return kAll;
}

// Codes must match exactly, case included; loose spellings are MatchLocale's work. Null when the
// code is not listed.
const Language* FindLanguage(std::string_view code) {
  for (const Language& l : Languages())
    if (code == l.code) return &l;
  return nullptr;
}

std::string LanguageCodes(bool withTester) {
  std::string out;
  for (const Language& l : Languages())
    if (withTester || !l.tester) out += (out.empty() ? "" : ", ") + std::string(l.code);
  return out;
}

std::string MatchLocale(std::string_view locales) {
  // A list separated by ':' (LANGUAGE) or ',' (a browser's), best first.
  size_t start = 0;
  // With <= an empty list still makes one pass, which finds no language and ends the loop.
  while (start <= locales.size()) {
    size_t end = locales.find_first_of(":,", start);
    if (end == std::string_view::npos) end = locales.size();
    std::string one(locales.substr(start, end - start));
    // Moved on before any of the checks, so each continue below goes to the next locale instead of
    // repeating this one.
    start = end + 1;
    // "de_AT.UTF-8@euro" -> language "de", region "AT"
    one = one.substr(0, one.find_first_of(".@"));
    for (char& c : one)
      if (c == '-') c = '_';
    const std::string lang = one.substr(0, one.find('_'));
    const std::string region = one.find('_') == std::string::npos ? "" : one.substr(one.find('_') + 1);
    if (lang.empty() || lang == "C" || lang == "POSIX") continue;
    auto lower = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    auto upper = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    };
    // Brings the spelling to that of the known codes: "PT-br" has become "PT_br" above and is
    // "pt_BR" here.
    const std::string l = lower(lang), full = region.empty() ? l : l + "_" + upper(region);
    for (const Language& known : Languages())
      if (!known.tester && full == known.code) return known.code;
    // Portuguese is translated for Brazil: any Portuguese reads it.
    if (l == "pt") return "pt_BR";
    // The bare language comes after the full code: "nl_NL:de_AT.UTF-8" finds nothing for Dutch,
    // then no "de_AT", and settles on "de". Testers' languages are skipped, so "en_XA" gives "en".
    for (const Language& known : Languages())
      if (!known.tester && l == known.code) return known.code;
  }
  return "";
}

std::string SystemLocales() {
#ifdef __EMSCRIPTEN__
  // Zeroed, so the answer is "" when the script returns early for want of a navigator.
  char buf[512] = {};
  EM_ASM({
    if (typeof navigator === 'undefined') return;
    const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    stringToUTF8(list.join(','), $0, $1);
  }, buf, static_cast<int>(sizeof buf));
  return buf;
#else
  auto get = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  // The usual POSIX precedence, with an empty variable counting as unset.
  std::string locale = get("LC_ALL");
  if (locale.empty()) locale = get("LC_MESSAGES");
  if (locale.empty()) locale = get("LANG");
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  // A plain C locale switches translation off even when LANGUAGE is set, as gettext does.
  if (locale.empty() || base == "C" || base == "POSIX") return "";
  const std::string list = get("LANGUAGE");
  // LANGUAGE is the preferred list and the locale its last resort: "fr" with LANG=de_DE.UTF-8
  // gives "fr:de_DE.UTF-8".
  return list.empty() ? locale : list + ":" + locale;
#endif
}

void ApplyLanguage(Engine& engine, const std::string& code, const std::string& source) {
  Catalogue& c = engine.Service<Catalogue>();
  const std::string error = c.Use(code, AssetPath("po"));
  // Recorded after a failure too: the source tells where the choice came from, not whether it
  // loaded.
  c.source = source;
  if (!error.empty()) engine.log().Error("language " + code + " (" + source + "): " + error + "; the game shows English");
}

std::string PseudoText(std::string_view english) {
  // Letters without an accented form in those two blocks stay as they are.
  static const char* const kLower[26] = {"á", "b", "ç", "ď", "é", "f", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "m",
                                         "ñ", "ö", "p", "q", "ŕ", "š", "ţ", "ü", "v", "ŵ", "x", "ý", "ž"};
  static const char* const kUpper[26] = {"Å", "B", "Ç", "Ď", "É", "F", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "M",
                                         "Ñ", "Ö", "P", "Q", "Ŕ", "Š", "Ţ", "Û", "V", "Ŵ", "X", "Ý", "Ž"};
  std::string out;
  // Counts only the letters outside placeholders; they decide whether there is anything to
  // disguise.
  size_t letters = 0;
  for (size_t i = 0; i < english.size(); ++i) {
    const char c = english[i];
    if (c == '%') {  // a placeholder stays as it is: %s, %d, %%, %2$s
      size_t j = i + 1;
      while (j < english.size() && ((english[j] >= '0' && english[j] <= '9') || english[j] == '$')) ++j;
      // A '%' with nothing after it falls through and is copied like any other character.
      if (j < english.size()) {
        out.append(english.substr(i, j - i + 1));
        i = j;
        continue;
      }
    }
    if (c >= 'a' && c <= 'z') {
      out += kLower[c - 'a'];
      ++letters;
    } else if (c >= 'A' && c <= 'Z') {
      out += kUpper[c - 'A'];
      ++letters;
    } else {
      out += c;
    }
  }
  // Figures and signs alone, such as "%d / %d", have no words to translate and get no filler.
  if (letters == 0) return std::string(english);
  // About 35% longer: a filler of accented vowels after the text.
  const size_t extra = static_cast<size_t>(std::ceil(static_cast<double>(CodePoints(english)) * 0.35));
  static const char* const kFill[5] = {"ö", "á", "é", "ü", "í"};
  std::string fill;
  for (size_t k = 0; k < extra; ++k) fill += kFill[k % 5];
  return out + " " + fill;
}

std::string Catalogue::Key(std::string_view context, std::string_view msgid) {
  // Storing and looking up both build their keys here, so the same English text under two contexts
  // can have two translations.
  if (context.empty()) return std::string(msgid);
  std::string k(context);
  k += '\x04';  // gettext's own separator of a context from its text
  k += msgid;
  return k;
}

namespace {

// ParsePo; from a template, every text goes in as its pseudo-language.
bool ParseCatalogue(std::string_view text, const std::string& fileName, std::unordered_map<std::string, std::string>& out,
                    std::string& error, bool pseudoFromTemplate) {
  out.clear();
  std::string scratch;  // what an entry holds that the game does not use (plural forms)
  // The entry being collected. The has... flags tell a missing keyword from one with an empty
  // string, which is legal in a msgid or msgstr.
  struct Entry {
    std::string context, msgid, msgstr;
    bool hasContext = false, hasId = false, hasStr = false, fuzzy = false, plural = false;
    int line = 0;
  } e;
  // Where a continued string is appended. It points into `e` or `scratch`; resetting `e` assigns
  // in place, so the pointer itself stays valid, but it is cleared where a continuation would no
  // longer belong to anything.
  std::string* field = nullptr;
  int lineNo = 0;
  // Returns false so that callers can return it directly, and empties the output so that no
  // half-read catalogue gets out.
  auto fail = [&](const std::string& what) {
    error = fileName + ":" + std::to_string(lineNo) + ": " + what;
    out.clear();
    return false;
  };
  // Closes the collected entry: checks it, stores it if it is usable and starts afresh. The header
  // (an empty msgid), plural entries, fuzzy ones and empty translations are passed over without an
  // error, so their texts stay English.
  auto finish = [&]() -> bool {
    if (!e.hasId && !e.hasStr && !e.hasContext) {
      // Also drops a fuzzy flag that no entry followed, so it cannot stick to the next one.
      e = Entry{};
      return true;
    }
    if (!e.hasId) return fail("msgstr without a msgid before it");
    if (!e.hasStr) return fail("the entry of msgid \"" + e.msgid.substr(0, 40) + "\" has no msgstr");
    if (!e.msgid.empty() && !e.plural) {
      if (pseudoFromTemplate) {
        out[Catalogue::Key(e.context, e.msgid)] = PseudoText(e.msgid);
      } else if (!e.fuzzy && !e.msgstr.empty()) {
        // A translation whose placeholders differ from the English's would show the wrong figures.
        if (Directives(e.msgstr) != Directives(e.msgid)) {
          // The mismatch is noticed only once the entry is over, so the message is pointed back at
          // the line where the entry began.
          lineNo = e.line;
          return fail("the translation of \"" + e.msgid.substr(0, 40) + "\" has other placeholders than its English");
        }
        out[Catalogue::Key(e.context, e.msgid)] = e.msgstr;
      }
    }
    e = Entry{};
    return true;
  };
  // A quoted string with C escapes, the rest of the line after the keyword.
  auto quoted = [&](std::string_view rest, std::string& into) -> bool {
    size_t i = rest.find_first_not_of(" \t");
    if (i == std::string_view::npos || rest[i] != '"') return fail("expected a quoted string");
    for (++i; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') {
        if (rest.find_first_not_of(" \t\r", i + 1) != std::string_view::npos) return fail("text after the closing quote");
        return true;
      }
      if (c == '\\') {
        // A backslash at the end of the line escapes nothing; it ends in the missing-quote error
        // below.
        if (++i >= rest.size()) break;
        switch (rest[i]) {
          case 'n': into += '\n'; break;
          case 't': into += '\t'; break;
          case 'r': into += '\r'; break;
          case '"': into += '"'; break;
          case '\\': into += '\\'; break;
          default: return fail(std::string("unknown escape \\") + rest[i]);
        }
        continue;
      }
      // Appends rather than replaces, which is how strings continued over several lines are
      // joined.
      into += c;
    }
    return fail("a string without its closing quote");
  };
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the '\r' of a file with Windows line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ValidUtf8(line)) return fail("not UTF-8");
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      // A blank line ends an entry, and a quoted string after it is then an error.
      if (!finish()) return false;
      field = nullptr;
      continue;
    }
    std::string_view l = std::string_view(line).substr(first);
    if (l[0] == '#') {
      if (l.starts_with("#~")) continue;  // an obsolete entry
      if (l.starts_with("#,")) {
        // Entries need not have a blank line between them. Without this the flag would land on the
        // entry just read and hide its translation.
        if (e.hasId || e.hasStr) {  // flags begin the next entry
          if (!finish()) return false;
          field = nullptr;
        }
        if (l.find("fuzzy") != std::string_view::npos) e.fuzzy = true;
      }
      continue;
    }
    if (l[0] == '"') {
      if (!field) return fail("a continued string with nothing before it to continue");
      if (!quoted(l, *field)) return false;
      continue;
    }
    const size_t sp = l.find_first_of(" \t");
    const std::string_view word = l.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view() : l.substr(sp);
    if (word == "msgctxt") {
      // A context opens an entry, so one that comes after a msgid or msgstr belongs to the next.
      if (e.hasId || e.hasStr) {
        if (!finish()) return false;
      }
      e.hasContext = true;
      e.line = lineNo;
      field = &e.context;
    } else if (word == "msgid") {
      if (e.hasStr) {
        if (!finish()) return false;
      }
      if (e.hasId) return fail("a second msgid in one entry");
      e.hasId = true;
      // With a context the entry already began at its msgctxt line.
      if (!e.hasContext) e.line = lineNo;
      field = &e.msgid;
    } else if (word == "msgid_plural") {
      if (!e.hasId) return fail("msgid_plural without a msgid");
      e.plural = true;
      scratch.clear();
      // Plural texts are still read, so their quoting and continued lines are checked, but the
      // result is thrown away.
      field = &scratch;
    } else if (word == "msgstr" || word.starts_with("msgstr[")) {
      if (!e.hasId) return fail("msgstr without a msgid before it");
      // Only the plain msgstr may not repeat: msgstr[0], msgstr[1] and so on share one entry.
      if (word == "msgstr" && e.hasStr) return fail("a second msgstr in one entry");
      e.hasStr = true;
      scratch.clear();
      field = word == "msgstr" || word == "msgstr[0]" ? &e.msgstr : &scratch;
    } else {
      return fail("unknown keyword '" + std::string(word.substr(0, 20)) + "'");
    }
    if (!quoted(rest, *field)) return false;
  }
  ++lineNo;
  // The last entry may end with the file instead of a blank line, so it is closed here.
  return finish();
}

}  // namespace

bool ParsePo(std::string_view text, const std::string& fileName, std::unordered_map<std::string, std::string>& out,
             std::string& error) {
  return ParseCatalogue(text, fileName, out, error, false);
}

std::string Catalogue::UseText(const std::string& code, std::string_view poText, const std::string& fileName) {
  const bool wasEnglish = english();
  const std::string was = code_;
  // Falls back to English before trying anything, so each failure below ends there and not in the
  // language used before.
  entries_.clear();
  pseudo_ = false;
  code_ = "en";
  std::string error;
  if (code == "en") {
  } else if (!FindLanguage(code)) {
    error = "unknown language '" + code + "' (known: " + LanguageCodes() + ")";
  } else if (std::unordered_map<std::string, std::string> parsed;
             ParseCatalogue(poText, fileName, parsed, error, code == kPseudo)) {
    // Taken over only after the whole text has parsed.
    entries_ = std::move(parsed);
    pseudo_ = code == kPseudo;
    code_ = code;
  }
  // The number stays the same only when English follows English under the same code; otherwise it
  // rises, so a text worked out under an older number can be recognised as stale.
  if (!(wasEnglish && english() && was == code_)) ++generation_;
  return error;
}

std::string Catalogue::Use(const std::string& code, const std::string& poDir) {
  // English needs no file, and an unknown code is passed on so that UseText words the error.
  if (code == "en" || !FindLanguage(code)) return UseText(code, "", "");
  // The pseudo-language has no translation file: it is made from the template, which holds every
  // English text.
  const std::string file = poDir + "/" + (code == kPseudo ? std::string("busgame.pot") : code + ".po");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    UseText("en", "", "");
    return file + ": cannot be read";
  }
  std::ostringstream all;
  all << in.rdbuf();
  return UseText(code, all.str(), file);
}

std::string Catalogue::Translate(std::string_view english, std::string_view context) const {
  // English keeps no entries, so it returns here without building a key.
  if (entries_.empty() || english.empty()) return std::string(english);
  auto it = entries_.find(Key(context, english));
  return it == entries_.end() ? std::string(english) : it->second;
}

std::string Catalogue::Compose(const Phrase& p) const {
  if (p.verbatim) return p.format;
  if (p.args.empty()) return Translate(p.format);
  std::vector<std::string> pieces;
  pieces.reserve(p.args.size());
  // Parts are composed first, each translated on its own unless verbatim, and then put into the
  // translated format. Parsing has already checked that the format takes the same placeholders as
  // its English.
  for (const Phrase& a : p.args) pieces.push_back(Compose(a));
  return FillFormat(Translate(p.format), pieces);
}

// Order matters: a text not meant for translation and a composed one are settled before the
// typed-out case, which needs the plain English text as its key.
std::string Catalogue::Shown(const Text& t) const {
  if (!t.translated) return t.text;
  if (const Phrase* p = t.composed()) return english() ? t.text : Compose(*p);
  if (english()) return t.text;
  if (!t.typedWhole.empty() && t.text.size() < t.typedWhole.size() && t.typedWhole.starts_with(t.text)) {
    // Typed out: as large a share of the translation as the English typed so far is of its whole.
    const std::string whole = Translate(t.typedWhole, t.context);
    const size_t typed = CodePoints(t.text), of = CodePoints(t.typedWhole), shown = CodePoints(whole);
    // Rounds up: 3 of 10 typed with a translation of 14 gives (42 + 9) / 10 = 5. Nothing typed
    // shows nothing, and `of` cannot be 0 for a whole text that is not empty and is valid UTF-8.
    const size_t n = (typed * shown + of - 1) / of;
    return std::string(FirstCodePoints(whole, n));
  }
  return Translate(t.text, t.context);
}

}  // namespace bg
