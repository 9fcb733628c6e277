// Every text the player reads is in the catalogue's template (data/po/busgame.pot): on every screen
// as shown, and every text the menu and each level build (hidden messages included), composed texts
// by their formats. A text missing from the template would stay English in every language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "platform/assets.h"
#include "platform/catalogue.h"
#include "platform/object.h"
#include "platform/object_lookup.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "session/GamePlay.h"
#include "state/game_state.h"
#include "state/level_rules.h"
#include "support/case_name.h"
#include "support/screens.h"
#include "support/console_app.h"

namespace bg {
namespace {

// The template read as the pseudo-language: a text is in it when the pseudo-language changes it.
const Catalogue& Template() {
  // The lambda runs once, on the first call, and the static keeps its Catalogue for the rest of
  // the process. The expectation inside it is therefore charged to whichever test asks for the
  // template first; later tests reuse the same object without reading the file again.
  static Catalogue c = [] {
    Catalogue t;
    std::ifstream in(AssetPath("po/busgame.pot"));
    std::ostringstream all;
    all << in.rdbuf();
    EXPECT_EQ(t.UseText("en_XA", all.str(), "busgame.pot"), "");
    return t;
  }();
  return c;
}

// A format's conversions ("%s", "%d") are not letters to translate.
bool HasLetter(const std::string& s) {
  // A '%' and the one character after it are skipped as a pair, so "%d / %d" has no letter while
  // "%d km" has one by its 'k'. A '%' that ends the string just moves the index past the end and
  // the loop stops.
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      ++i;
      continue;
    }
    // Bytes from 0x80 up are parts of UTF-8 sequences, so a text in a non-Latin script counts as
    // having letters. The cast to unsigned char above matters here: isalpha is undefined for
    // negative values.
    if (std::isalpha(c) || c >= 0x80) return true;
  }
  return false;
}

bool IsLanguageName(const std::string& s) {
  // Only a text that equals the whole name is excused; a sentence that merely contains a
  // language's name is still looked up.
  for (const Language& l : Languages())
    if (s == l.name) return true;
  return false;
}

// Where a text the player reads is missing from the template: "" when it is all there.
std::string Missing(const std::string& text, const std::string& context = {}) {
  // This has to come before the lookup: a text such as "3 / 10" that the template does not hold
  // would come back unchanged and be reported as missing.
  if (!HasLetter(text) || IsLanguageName(text)) return "";
  // An unchanged translation is the sign of a missing text. The context takes part in the lookup
  // and is shown in the result: "Play" missing under the context menu gives "Play" (menu), with
  // the quotes around the text alone.
  return Template().Translate(text, context) == text ? "\"" + text + "\"" + (context.empty() ? "" : " (" + context + ")") : "";
}

// A phrase is checked by its format and then, recursively, by its arguments, since each argument
// is a phrase that can have a format and arguments of its own. A verbatim phrase ends the descent,
// so its arguments are not looked at either. With the format "A %s" and the argument "B" both
// missing, the result is "A %s", "B".
std::string Missing(const Phrase& p) {
  if (p.verbatim) return "";
  std::string out = Missing(p.format);
  for (const Phrase& a : p.args)
    if (std::string m = Missing(a); !m.empty()) out += (out.empty() ? "" : ", ") + m;
  return out;
}

// The order of the cases decides which string is looked up. A Text marked as not translated is
// skipped first, then a composed phrase wins over typedWhole, and typedWhole over the current
// text. A widget of another kind has nothing to look up and yields "".
std::string MissingOf(const Widget& w) {
  if (auto* t = dynamic_cast<const Text*>(&w)) {
    if (!t->translated) return "";
    if (const Phrase* p = t->composed()) return Missing(*p);
    // The entire string is the key here, not whatever part of it `text` holds at this moment; a
    // fragment would not match a template entry.
    if (!t->typedWhole.empty()) return Missing(t->typedWhole, t->context);
    return Missing(t->text, t->context);
  }
  if (auto* b = dynamic_cast<const Button*>(&w)) return Missing(b->label);
  if (auto* f = dynamic_cast<const InputField*>(&w)) return Missing(f->placeholder);
  return "";
}

// Every widget under `o`, shown or not.
void Walk(const GameObject& o, std::vector<std::string>& faults) {
  // The casts give the three pointers one type, which the braced list needs. An object without one
  // of these components contributes a null, skipped below; an object with several of them can add
  // several faults.
  for (const Widget* w : {static_cast<const Widget*>(o.GetComponent<Text>()), static_cast<const Widget*>(o.GetComponent<Button>()),
                          static_cast<const Widget*>(o.GetComponent<InputField>())})
    if (w)
      if (std::string m = MissingOf(*w); !m.empty()) faults.push_back(o.Path() + ": " + m);
  for (const GameObject* ch : o.children()) Walk(*ch, faults);
}

// Shared by the suites below, which differ in how they reach a screen and in which collector they
// use: Built walks the object trees, hidden objects included, while Shown takes just the texts on
// screen. Both return one "path: text" entry per fault, so an empty list is a pass.
class CatalogueCoverage : public test::ConsoleTest<::testing::Test> {
 protected:
  void Go(const std::string& script) {
    const std::string answers = Run(script);
    // A fatal assertion leaves only this function, so the calling test goes on after a failed
    // script and may report further faults that follow from it.
    ASSERT_EQ(answers.find("error"), std::string::npos) << answers;
  }
  std::vector<std::string> Built() {
    std::vector<std::string> faults;
    Engine& e = app.engine();
    if (e.activeScene())
      for (const GameObject* r : e.activeScene()->roots()) Walk(*r, faults);
    // Objects of the persistent scene are not under the active scene's roots, so they need a walk
    // of their own. It also runs when there is no active scene.
    for (const GameObject* r : e.persistentScene().roots()) Walk(*r, faults);
    return faults;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> faults;
    for (const ShownText& t : ShownTexts(app.engine()))
      if (std::string m = MissingOf(*t.widget); !m.empty()) faults.push_back(t.path + ": " + m);
    return faults;
  }
};

std::string Lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += "\n  " + l;
  return s;
}

// The parameter comes in through WithParamInterface because the base fixture is a plain Test,
// which the unparameterised TEST_F cases also use.
class ScreenCoverage : public CatalogueCoverage, public ::testing::WithParamInterface<const test::Place*> {};

TEST_P(ScreenCoverage, EveryShownTextIsInTheTemplate) {
  const test::Place& place = *GetParam();
  app.Boot();
  Go(test::ScriptTo(place, {1280, 720}));
  // For these places the script only leads into the level; the test then completes it by a direct
  // call, which needs the GamePlay instance to exist. The wait gives the result screen 8 seconds
  // of game time before its texts are read.
  if (place.complete) {
    ASSERT_NE(GamePlay::Instance, nullptr);
    GamePlay::Instance->LevelComplete();
    Go("wait 8\n");
  }
  const std::vector<std::string> faults = Shown();
  EXPECT_TRUE(faults.empty()) << "not in data/po/busgame.pot (run scripts/i18n/extract after marking them):" << Lines(faults);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenCoverage, ::testing::ValuesIn([] {
                           std::vector<const test::Place*> v;
                           // The loop variable must be a reference: the pointers stored here have
                           // to point into the kPlaces table, which outlives the tests, not at a
                           // copy that dies with each pass.
                           for (const test::Place& p : test::kPlaces) v.push_back(&p);
                           return v;
                         }()),
                         [](const auto& i) { return test::CaseName(i.param->name); });

class LevelCoverage : public CatalogueCoverage, public ::testing::WithParamInterface<int> {};

TEST_P(LevelCoverage, EveryTextTheLevelBuildsIsInTheTemplate) {
  const int level = GetParam();
  // Set before Boot, so the save already has the levels open when the game starts and the click on
  // a later level's button can work.
  app.store().SetInt(keys::kLevels, kLevelCount);  // every level open
  app.Boot();
  // Level 1 has a button of its own name and the others are counted from zero in LevelBtns, hence
  // the 2 taken off: level 2 is LevelBtns[0] and level 10 is LevelBtns[8].
  Go("set ads interstitial fill off\nwait 6\nclick BackFromPrfile\nclick MainPanel/play\n"
      "click ModeOne\nwait 6\nclick StartBtn\nstep 1\nclick " +
      (level == 1 ? std::string("level1") : "LevelBtns[" + std::to_string(level - 2) + "]") + "\nwait 4\n");
  // Taken before the briefing has had its 30 seconds, this pass covers what the level builds,
  // hidden messages included. Its expectation is not fatal, so the second pass below still runs
  // and reports separately.
  std::vector<std::string> faults = Built();
  EXPECT_TRUE(faults.empty()) << "level " << level << ", not in data/po/busgame.pot:" << Lines(faults);
  // The briefing types the level's own text.
  Go("wait 30\n");
  faults = Shown();
  EXPECT_TRUE(faults.empty()) << "level " << level << ", not in data/po/busgame.pot:" << Lines(faults);
}

// The range leaves out its upper end, so the levels are 1 to 10. The bound is a literal and does
// not follow kLevelCount.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCoverage, ::testing::Range(1, 11), [](const auto& i) { return test::CaseName("Level", i.param); });

TEST_F(CatalogueCoverage, TheMenuBuildsNoTextOutsideTheTemplate) {
  app.Boot();
  // No button is clicked: Built also walks hidden objects, so the menu's closed panels are checked
  // without opening them.
  Go("wait 6\n");
  const std::vector<std::string> faults = Built();
  EXPECT_TRUE(faults.empty()) << "not in data/po/busgame.pot:" << Lines(faults);
}

// The check itself: a text set without a mark, or a composed text's format, is found.
TEST_F(CatalogueCoverage, FindsATextSetWithoutItsMark) {
  app.Boot();
  Go("wait 6\nclick BackFromPrfile\n");
  GameObject* o = ResolveObject(app.engine(), "MainPanel/Title");
  ASSERT_NE(o, nullptr);
  o->GetComponent<Text>()->text = "Bus Missions!";
  // MissingOf prefers the composed phrase to the plain text, so the fault expected below names the
  // format "Buses: %d", with its conversion unfilled, and not "Bus Missions!" or the text with 3
  // put in.
  o->GetComponent<Text>()->Compose(Phrase::Of("Buses: %d", 3));
  const std::vector<std::string> faults = Shown();
  // Exactly one fault also shows that the check reports nothing else on the same screen. It is
  // fatal because the next line reads the first entry.
  ASSERT_EQ(faults.size(), 1u) << Lines(faults);
  EXPECT_NE(faults[0].find("\"Buses: %d\""), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace bg
