// The language the game shows: which one a start picks, the Settings' choice saved and shown at
// once, what the console answers in it, and a broken catalogue that leaves the game in English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "platform/assets.h"
#include "platform/catalogue.h"
#include "platform/ui.h"
#include "state/game_state.h"
#include "support/case_name.h"
#include "support/console_app.h"

namespace bg {
namespace {

struct StartCase {
  const char* name;
  const char* commandLine;  // --language ("" none)
  const char* saved;        // the Language key ("" unset)
  const char* system;       // the system's locales
  const char* want;         // "CODE SOURCE", as get language answers
  bool logged = false;      // an error is logged (a saved code not known)
};

class Start : public ::testing::TestWithParam<StartCase> {};

TEST_P(Start, PicksTheCommandLinesThenTheSavedThenTheSystemsLanguage) {
  const StartCase& c = GetParam();
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  o.language = c.commandLine;
  o.systemLocales = c.system;
  App app(o);
  if (*c.saved) app.store().SetString(keys::kLanguage, c.saved);
  app.Restart();  // the engine made again reads the saved key
  std::ostringstream out;
  Console console(app, out);
  std::istringstream in("get language\n");
  console.Run(in, false);
  EXPECT_EQ(out.str(), std::string(c.want) + "\n");
  bool error = false;
  for (const LogLine& l : app.engine().log().lines()) error = error || l.level == LogLevel::Error;
  EXPECT_EQ(error, c.logged);
  EXPECT_EQ(app.store().GetString(keys::kLanguage), c.saved);  // a start never writes the choice
}

INSTANTIATE_TEST_SUITE_P(
    Choices, Start,
    ::testing::Values(StartCase{"Nothing", "", "", "", "en default"},
                      StartCase{"CLocale", "", "", "C.UTF-8", "en default"},
                      StartCase{"System", "", "", "de_CH.UTF-8", "de system"},
                      StartCase{"SavedOverSystem", "", "fr", "de_DE.UTF-8", "fr saved"},
                      StartCase{"SavedEnglishOverSystem", "", "en", "de_DE.UTF-8", "en saved"},
                      StartCase{"CommandLineOverSaved", "es", "fr", "de", "es command line"},
                      StartCase{"UnknownSavedFallsToSystem", "", "klingon", "pt_BR", "pt_BR system", true}),
    [](const auto& i) { return test::CaseName(i.param.name); });

struct EnvCase {
  const char* name;
  const char *language, *lcAll, *lcMessages, *lang;  // nullptr: unset
  const char* want;
};

class SystemEnv : public ::testing::TestWithParam<EnvCase> {
 protected:
  void TearDown() override {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(v);
  }
};

TEST_P(SystemEnv, ReadsTheVariablesAsGettextDoes) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a browser tells its languages by navigator.languages";
#endif
  const EnvCase& c = GetParam();
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
  for (int i = 0; i < 4; ++i) {
    if (values[i]) ::setenv(names[i], values[i], 1);
    else ::unsetenv(names[i]);
  }
  EXPECT_EQ(MatchLocale(SystemLocales()), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, SystemEnv,
    ::testing::Values(EnvCase{"None", nullptr, nullptr, nullptr, nullptr, ""},
                      EnvCase{"Lang", nullptr, nullptr, nullptr, "es_ES.UTF-8", "es"},
                      EnvCase{"LcAllOverLang", nullptr, "fr_CA.UTF-8", nullptr, "es_ES.UTF-8", "fr"},
                      EnvCase{"LcMessagesOverLang", nullptr, nullptr, "de_DE.UTF-8", "es_ES.UTF-8", "de"},
                      EnvCase{"LanguageListFirst", "nl:pt_BR", nullptr, nullptr, "es_ES.UTF-8", "pt_BR"},
                      // A C locale turns the translations off, LANGUAGE too.
                      EnvCase{"LanguageIgnoredUnderC", "de", nullptr, nullptr, "C", ""}),
    [](const auto& i) { return test::CaseName(i.param.name); });

class LanguageConsole : public test::ConsoleTest<::testing::Test> {};

TEST_F(LanguageConsole, SettingsChoiceIsSavedAndShownAtOnceWhileTheGameKeepsItsEnglish) {
  app.Boot();
  Run("wait 6\nclick BackFromPrfile\nclick MainPanel/setting\n");
  EXPECT_EQ(Run("get text SettingsPanel/LanguageLabel\n"), "Language\n");
  // English, then each language in turn: the label reads the next one's own name.
  EXPECT_EQ(Run("click SettingsPanel/Language\nget language\nget save Language string\nget text SettingsPanel/LanguageLabel\n"),
            "de saved\nde\nSprache\n");
  // UTF-8 answered as it is: the console's escapes are for control bytes only.
  EXPECT_EQ(Run("get text MainPanel/TotalStars\n"), "Sterne 0 / 30\n")
      << "a composed text is composed in the shown language";
  const Text* title = app.engine().FindPath("MenuUI/SettingsPanel/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text, "Settings");  // what the game reads stays English
  EXPECT_EQ(Run("click SettingsPanel/Language\nclick SettingsPanel/Language\nclick SettingsPanel/Language\nget language\n"),
            "pt_BR saved\n");
  EXPECT_EQ(Run("get text SettingsPanel/Title\n"), "Ajustes\n");
  EXPECT_EQ(Run("set language de\nget text SettingsPanel/MusicLabel\n"), "Musik\n");
  EXPECT_EQ(Run("get text LevelPanel/Title\n"), "Level wählen\n");  // ä as it is
  EXPECT_EQ(Run("set language pt_BR\n"), "");
  // Past the last, English again (the testers' language is only in a debug build).
#ifdef NDEBUG
  EXPECT_EQ(Run("click SettingsPanel/Language\nget language\n"), "en saved\n");
#else
  EXPECT_EQ(Run("click SettingsPanel/Language\nclick SettingsPanel/Language\nget language\n"), "en saved\n");
#endif
  EXPECT_EQ(Run("get text SettingsPanel/Title\n"), "Settings\n");
  EXPECT_EQ(Run("set language fr\nget language\nget text MainPanel/TotalStars\n"), "fr saved\nÉtoiles 0 / 30\n");
  EXPECT_EQ(Run("set language xx\n"), "error: unknown language 'xx' (known: en, de, es, fr, pt_BR, en_XA) (line 1)\n");
  EXPECT_EQ(Run("get language\n"), "fr saved\n");
}

// A catalogue that cannot be used: logged with its file and line, the game goes on in English, and
// nothing saved is lost (the choice stays, for a mended file to be used at the next start).
TEST_F(LanguageConsole, AMalformedCatalogueLeavesTheGameInEnglish) {
  namespace fs = std::filesystem;
  const std::string original = AssetsDir();
  const fs::path dir = fs::temp_directory_path() / ("busgame-po-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(original, dir, fs::copy_options::recursive);
  {
    std::ofstream po(dir / "po" / "de.po", std::ios::app);
    po << "\nmsgid \"Play\"\nmsgstr \"Spielen\n";
  }
  std::string error;
  ASSERT_TRUE(SetAssetsDir(dir.string(), error)) << error;
  app.Boot();
  Run("wait 6\nclick BackFromPrfile\nset save Coins int 0\n");
  const std::string answer = Run("set language de\nget language\nget text MainPanel/Title\nget save Language string\nlog\n");
  EXPECT_EQ(answer.rfind("en saved\nBus Missions\nde\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("/po/de.po:"), std::string::npos) << answer;
  EXPECT_NE(answer.find("a string without its closing quote; the game shows English"), std::string::npos) << answer;
  ASSERT_TRUE(SetAssetsDir(original, error)) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bg
