// The catalogue of the player's language: composed texts, .po files as read (and refused), the
// system's locale names, the pseudo-language and what a Text shows.
#include "platform/catalogue.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/ui.h"
#include "support/case_name.h"

namespace bg {
namespace {

const char* const kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

std::string Po(const std::string& entries) { return kHeader + entries; }

struct FillCase {
  const char* name;
  const char* format;
  // In the order of the English placeholders, already turned into text, numbers included.
  std::vector<std::string> pieces;
  const char* want;
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, PutsEachPieceWhereItsPlaceholderStands) {
  EXPECT_EQ(FillFormat(GetParam().format, GetParam().pieces), GetParam().want);
}

// In Reordered, %2$s takes the second piece and %1$d the first, giving "01:05 übrig, 2 Sterne". A
// placeholder without a piece becomes nothing, so "%s and %s" with one piece ends in a space. An
// unknown directive such as %x is copied and uses up no piece, so the "a" still goes to the %s
// after it.
INSTANTIATE_TEST_SUITE_P(
    Formats, Fill,
    ::testing::Values(FillCase{"InOrder", "Best %d stars, %s left", {"2", "01:05"}, "Best 2 stars, 01:05 left"},
                      FillCase{"Reordered", "%2$s übrig, %1$d Sterne", {"2", "01:05"}, "01:05 übrig, 2 Sterne"},
                      FillCase{"PercentSign", "%d%%", {"40"}, "40%"},
                      FillCase{"LonePercentIsKept", "MUSIC 50%", {"x"}, "MUSIC 50%"},
                      FillCase{"MissingPieceLeftOut", "%s and %s", {"a"}, "a and "},
                      FillCase{"UnknownDirectiveCopied", "%x %s", {"a"}, "%x a"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// English needs no catalogue: inner phrases are composed first and their results fill the outer
// format. A phrase made from plain text keeps its lone percent sign.
TEST(PhraseTest, EnglishIsTheTextTheGameWroteBefore) {
  // Nested: the stars' breakdown, marks joined three spaces apart.
  Phrase marks = Phrase::Of("%s   %s", Phrase::Of("%s -1", "Red light"), Phrase::Of("%s -1", "Pavement"));
  EXPECT_EQ(marks.English(), "Red light -1   Pavement -1");
  EXPECT_EQ(Phrase::Of("Stars %d / %d", 7, 30).English(), "Stars 7 / 30");
  EXPECT_EQ(Phrase("MUSIC 50%").English(), "MUSIC 50%");
  EXPECT_EQ(Phrase::Of("%s m", std::string("120")).English(), "120 m");
}

TEST(CatalogueTest, ComposesFromTheTranslatedFormatAndTranslatesTextPieces) {
  Catalogue c;
  // UseText returns an empty string when the file is accepted and the error message otherwise, so
  // a failure here prints the reason.
  ASSERT_EQ(c.UseText("de",
                      Po("msgid \"%s -1\"\nmsgstr \"%s −1\"\n\n"
                         "msgid \"Red light\"\nmsgstr \"Rote Ampel\"\n\n"
                         "msgid \"%s   %s\"\nmsgstr \"%s   %s\"\n\n"
                         "#, c-format\nmsgid \"Best %d stars, %s left\"\nmsgstr \"Bestwert %1$d Sterne, noch %2$s\"\n"),
                      "de.po"),
            "");
  Phrase marks = Phrase::Of("%s   %s", Phrase::Of("%s -1", "Red light"), Phrase::Of("%s -1", "Pavement"));
  // Each level is looked up by itself: the formats, then the pieces given as literals. "Pavement"
  // has no entry and stays English inside the translated "%s −1", whose longer minus sign shows
  // that the German format was used.
  EXPECT_EQ(c.Compose(marks), "Rote Ampel −1   Pavement −1");  // no entry: the English
  // A verbatim piece (the time) is never looked up, even when it reads as a catalogue text.
  EXPECT_EQ(c.Compose(Phrase::Of("Best %d stars, %s left", 2, std::string("Red light"))),
            "Bestwert 2 Sterne, noch Red light");
}

// The same msgid with and without a msgctxt makes two separate entries, and neither replaces the
// other. A text missing from the context comes back as its English.
TEST(CatalogueTest, ContextsKeepTheirOwnTranslations) {
  Catalogue c;
  ASSERT_EQ(c.UseText("de", Po("msgctxt \"gear\"\nmsgid \"R\"\nmsgstr \"R-Gang\"\n\nmsgid \"R\"\nmsgstr \"Er\"\n"), "de.po"), "");
  EXPECT_EQ(c.Translate("R", "gear"), "R-Gang");
  EXPECT_EQ(c.Translate("R"), "Er");
  EXPECT_EQ(c.Translate("N", "gear"), "N");
}

// Three ways of having no usable translation: marked fuzzy, an empty msgstr, and commented out
// with #~. "Yes" also begins with an empty msgstr but goes on in the next line, so an entry can be
// judged empty only once it has ended.
TEST(CatalogueTest, FuzzyEmptyAndObsoleteEntriesShowTheEnglish) {
  Catalogue c;
  ASSERT_EQ(c.UseText("fr",
                      Po("#, fuzzy\nmsgid \"Play\"\nmsgstr \"Jouer\"\n\n"
                         "msgid \"Back\"\nmsgstr \"\"\n\n"
                         "#~ msgid \"Exit\"\n#~ msgstr \"Quitter\"\n\n"
                         "msgid \"Yes\"\nmsgstr \"\"\n\"Oui\"\n"),
                      "fr.po"),
            "");
  EXPECT_EQ(c.Translate("Play"), "Play");
  EXPECT_EQ(c.Translate("Back"), "Back");
  EXPECT_EQ(c.Translate("Exit"), "Exit");
  EXPECT_EQ(c.Translate("Yes"), "Oui");  // a string continued on the next line
}

struct BadPo {
  const char* name;
  const char* body;  // after the header, which takes 4 lines
  const char* says;  // "FILE:LINE: what"
};

class MalformedPo : public ::testing::TestWithParam<BadPo> {};

TEST_P(MalformedPo, IsRefusedNamingFileAndLineAndEnglishStays) {
  Catalogue c;
  // A good German file is in use first, so the refusal must also drop a language that already
  // worked and not merely fail to set one.
  ASSERT_EQ(c.UseText("de", Po("msgid \"Play\"\nmsgstr \"Spielen\"\n\n"), "de.po"), "");
  EXPECT_EQ(c.UseText("de", Po(std::string("msgid \"Play\"\nmsgstr \"Spielen\"\n\n") + GetParam().body), "/data/po/de.po"),
            GetParam().says);
  // The refused file held a good "Play" before its bad part. English here proves that neither that
  // entry nor the earlier file's is still in use.
  EXPECT_EQ(c.language(), "en");
  EXPECT_EQ(c.Translate("Play"), "Play");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedPo,
    ::testing::Values(
        BadPo{"UnclosedQuote", "msgid \"Back\nmsgstr \"Zurück\"\n", "/data/po/de.po:8: a string without its closing quote"},
        BadPo{"UnknownKeyword", "msgid \"Back\"\nmsgstring \"Zurück\"\n", "/data/po/de.po:9: unknown keyword 'msgstring'"},
        BadPo{"NoMsgstr", "msgid \"Back\"\n\nmsgid \"Exit\"\nmsgstr \"\"\n",
              "/data/po/de.po:9: the entry of msgid \"Back\" has no msgstr"},
        BadPo{"StrayContinuation", "\"Zurück\"\n", "/data/po/de.po:8: a continued string with nothing before it to continue"},
        BadPo{"BadEscape", "msgid \"Back\"\nmsgstr \"Zur\\qück\"\n", "/data/po/de.po:9: unknown escape \\q"},
        BadPo{"NotUtf8", "msgid \"Back\"\nmsgstr \"Zur\xfc" "ck\"\n", "/data/po/de.po:9: not UTF-8"},
        BadPo{"LostPlaceholder", "msgid \"Pickups %d\"\nmsgstr \"Abholungen\"\n",
              "/data/po/de.po:8: the translation of \"Pickups %d\" has other placeholders than its English"},
        BadPo{"SwappedKinds", "msgid \"Best %d stars, %s left\"\nmsgstr \"%s übrig, %d\"\n",
              "/data/po/de.po:8: the translation of \"Best %d stars, %s left\" has other placeholders than its English"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST(CatalogueTest, AnUnknownCodeOrAMissingFileLeavesEnglish) {
  Catalogue c;
  EXPECT_EQ(c.Use("xx", "/nowhere"), "unknown language 'xx' (known: en, de, es, fr, pt_BR, en_XA)");
  // The path is the directory, a slash, the code and ".po". The code is checked before any file is
  // opened, as the message for "xx" names no path.
  EXPECT_EQ(c.Use("de", "/nowhere"), "/nowhere/de.po: cannot be read");
  EXPECT_EQ(c.language(), "en");
  EXPECT_TRUE(c.english());
}

struct LocaleCase {
  const char* name;
  const char* locales;
  // An empty string means that no known language was named.
  const char* want;
};

class Locales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, PickTheFirstKnownLanguage) { EXPECT_EQ(MatchLocale(GetParam().locales), GetParam().want); }

// Lists are split at colons or commas and the first known language wins: in "nl:es_MX:en" nl is
// unknown, and es_MX matches es by its language part. Both pt-BR and pt_PT give pt_BR, the one
// Portuguese there is. C and POSIX name no language and give the same empty result as an empty
// list.
INSTANTIATE_TEST_SUITE_P(
    Systems, Locales,
    ::testing::Values(LocaleCase{"PosixWithRegionAndCharset", "de_AT.UTF-8", "de"},
                      LocaleCase{"Modifier", "fr_FR@euro", "fr"},
                      LocaleCase{"ListFirstUnknown", "nl:es_MX:en", "es"},
                      LocaleCase{"BrowserRegion", "pt-BR,en-US", "pt_BR"},
                      LocaleCase{"PortugueseOfPortugal", "pt_PT.UTF-8", "pt_BR"},
                      LocaleCase{"BrowserEnglish", "en-GB,de", "en"},
                      LocaleCase{"CLocale", "C.UTF-8", ""},
                      LocaleCase{"Posix", "POSIX", ""},
                      LocaleCase{"Nothing", "", ""},
                      LocaleCase{"PseudoIsNeverTheSystems", "en_XA", "en"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts each code
  // point once: "ü" has two bytes and adds one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(PseudoTest, AccentsLettersKeepsPlaceholdersAndIsAThirdLonger) {
  for (const char* english : {"Play", "Best %d stars, %s left", "Reward in %2$d s", "MUSIC 50%", "Hold it sideways to drive."}) {
    const std::string p = PseudoText(english);
    // Placeholders are cut out first, or the d and s in them would count as letters left without
    // an accent.
    const std::string letters = std::regex_replace(p, std::regex("%[0-9$]*[sd]"), "");
    // The length is compared in code points, since accented letters take two bytes and would make
    // the text look longer. "Play" has 4, so at least 5.4 is needed, which means 6.
    EXPECT_GE(CodePoints(p), CodePoints(english) * 1.35) << p;
    for (char c : std::string(english)) {
      // Only small letters are checked, and the seven listed here may stay plain.
      if (c >= 'a' && c <= 'z' && std::string("bfmpqvx").find(c) == std::string::npos) {
        EXPECT_EQ(letters.find(c), std::string::npos) << c << " left plain in " << p;
      }
    }
    // Every code point within Latin-1 and Latin Extended-A, which the font is loaded with.
    for (size_t i = 0; i < p.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(p[i]);
      // Looks at leading bytes only. C2 to C5 lead the code points U+0080 to U+017F, the end of
      // Latin Extended-A.
      if (c >= 0x80 && (c & 0xC0) != 0x80) {
        EXPECT_TRUE(c == 0xC2 || c == 0xC3 || c == 0xC4 || c == 0xC5) << p;
      }
    }
  }
  // The placeholders must come through unchanged, numbers included, or the pieces could no longer
  // be filled in.
  EXPECT_NE(PseudoText("Best %d stars, %s left").find("%d"), std::string::npos);
  EXPECT_NE(PseudoText("Best %d stars, %s left").find("%s"), std::string::npos);
  EXPECT_NE(PseudoText("Reward in %2$d s").find("%2$d"), std::string::npos);
  EXPECT_EQ(PseudoText("10:00"), "10:00");  // nothing to read
}

// The template's msgstr are all empty. For a real language that means English, but here the text
// is made from the msgid. A text missing from the template stays plain, which makes it stand out
// on the screen.
TEST(PseudoTest, IsMadeFromTheTemplatesTexts) {
  Catalogue c;
  ASSERT_EQ(c.UseText("en_XA", Po("msgid \"Play\"\nmsgstr \"\"\n\nmsgctxt \"gear\"\nmsgid \"R\"\nmsgstr \"\"\n"), "busgame.pot"), "");
  EXPECT_EQ(c.Translate("Play"), PseudoText("Play"));
  EXPECT_EQ(c.Translate("R", "gear"), PseudoText("R"));
  EXPECT_EQ(c.Translate("Not in the template"), "Not in the template");
}

TEST(ShownTextTest, TypedBriefingShowsTheSameShareOfItsTranslationByCodePoint) {
  Catalogue c;
  ASSERT_EQ(c.UseText("de", Po("msgid \"Drive to the stop.\"\nmsgstr \"Fahr zur Haltestelle – über die Brücke.\"\n"), "de.po"), "");
  Text t;
  t.typedWhole = "Drive to the stop.";  // 18 code points; the German 39
  const std::string german = "Fahr zur Haltestelle – über die Brücke.";
  for (size_t typed = 0; typed <= 18; ++typed) {
    // The English is plain ASCII, so cutting by bytes also cuts by code points.
    t.text = t.typedWhole.substr(0, typed);
    const std::string shown = c.Shown(t);
    ASSERT_TRUE(german.starts_with(shown)) << shown;
    // The share is rounded up: adding 17 before dividing by 18 does that in whole numbers. One
    // typed letter gives 56 / 18 = 3 of the German 39, none gives 0, and all 18 give 719 / 18 =
    // 39.
    ASSERT_EQ(CodePoints(shown), (typed * 39 + 17) / 18) << shown;  // never a letter cut in two
  }
  EXPECT_EQ(c.Shown(t), german);
}

TEST(ShownTextTest, ComposedUntranslatedAndOverwrittenTexts) {
  Catalogue c;
  ASSERT_EQ(c.UseText("es", Po("msgid \"Pickups %d\"\nmsgstr \"Recogidas %d\"\n\nmsgid \"Clean drive\"\nmsgstr \"Conducción limpia\"\n\n"
                               "msgid \"Play\"\nmsgstr \"Jugar\"\n"),
                      "es.po"),
            "");
  Text t;
  // Compose writes the English into text and keeps the phrase beside it, so the translation is
  // made from format and number and not from the finished "Pickups 3".
  t.Compose(Phrase::Of("Pickups %d", 3));
  EXPECT_EQ(t.text, "Pickups 3");  // the game reads its English
  EXPECT_EQ(c.Shown(t), "Recogidas 3");
  t.text = "Clean drive";  // set again directly: the phrase no longer holds
  EXPECT_EQ(c.Shown(t), "Conducción limpia");
  Text name;
  name.text = "Play";  // a player named Play
  // The catalogue does have an entry for "Play", so only this flag keeps the name from being shown
  // as "Jugar".
  name.translated = false;
  EXPECT_EQ(c.Shown(name), "Play");
}

}  // namespace
}  // namespace bg
