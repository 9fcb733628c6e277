// The text size and captions chosen on the settings' second page: saved, shown at once, kept across
// a restart; a saved value that is none of the choices reads as the default, told once in the log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "platform/captions.h"
#include "platform/ui_layout.h"
#include "support/case_name.h"
#include "support/console_app.h"

namespace bg {
namespace {

// Drives the settings pages through console commands and compares three views of one choice: the
// active marker on the page, the saved integer, and the value the engine is using. Run sends a
// script and returns its printed answers, while Scale and CaptionsOn read the live engine
// directly. The parameterised class reuses the same booted app but writes the saved integers
// itself, bypassing the buttons.
class ReadingSettingsTest : public test::ConsoleTest<::testing::Test> {
 protected:
  void SetUp() override { app.Boot(); }
  float Scale() { return UiLayout::Of(app.engine()).textScale(); }
  // With no Captions service this returns false, the same answer as captions switched off.
  bool CaptionsOn() {
    auto* c = app.engine().FindService<Captions>();
    return c && c->enabled;
  }
};

TEST_F(ReadingSettingsTest, TheChoicesAreSavedShownAtOnceAndKeptAcrossARestart) {
  EXPECT_EQ(Run("wait 6\nclick BackFromPrfile\nclick MainPanel/setting\nclick SettingsPanel/MoreSettings\n"
                "get active TextNormalChosen\nget active CaptionsOffChosen\n"),
            "true\ntrue\n");
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(CaptionsOn()) << "off by default";
  // No step follows the clicks, so the next two checks see the state before another frame runs;
  // the markers on the page are read only after a step.
  EXPECT_EQ(Run("click TextLargest\nclick CaptionsOn\n"), "");
  EXPECT_EQ(Scale(), 1.5f) << "applied with the tap, before the next frame";
  EXPECT_TRUE(CaptionsOn());
  EXPECT_EQ(Run("step\nget active TextLargestChosen\nget active TextNormalChosen\nget active CaptionsOnChosen\n"
                "get save TextSize int\nget save Captions int\n"),
            "true\nfalse\ntrue\n2\n1\n");
  EXPECT_EQ(Run("restart\nwait 6\nget save TextSize int\nget save Captions int\n"), "2\n1\n");
  EXPECT_EQ(Scale(), 1.5f);
  EXPECT_TRUE(CaptionsOn());
  EXPECT_EQ(Run("click TextLarge\n"), "error: button 'TextLarge' is not active (line 1)\n") << "the page is closed after a restart";
  // Covers the middle choice: TextLarge saves 1 and gives 1.25, where TextLargest saved 2 and gave
  // 1.5.
  EXPECT_EQ(Run("click BackFromPrfile\nclick MainPanel/setting\nclick SettingsPanel/MoreSettings\nclick TextLarge\n"
                "click CaptionsOff\nget save TextSize int\nget save Captions int\n"),
            "1\n0\n");
  EXPECT_EQ(Scale(), 1.25f);
  EXPECT_FALSE(CaptionsOn());
  EXPECT_EQ(Run("click MoreSettingsPanel/Back\nget active MoreSettingsPanel\nget active SettingsPanel\n"), "false\ntrue\n");
}

struct BadCase {
  const char* name;
  const char* key;
  int value;
};

class BadSavedValue : public ReadingSettingsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSavedValue, ReadsAsTheDefaultWithOneLogLine) {
  const BadCase& c = GetParam();
  // Starts from valid values that differ from the defaults, so that a fallback shows as a change,
  // for example from 1.5 to 1.
  Run("wait 6\nset save TextSize int 2\nset save Captions int 1\nstep\nlog\n");
  ASSERT_EQ(Scale(), 1.5f);
  ASSERT_TRUE(CaptionsOn());
  // Thirty frames give a message repeated per frame time to appear twice.
  const std::string log = Run(std::string("set save ") + c.key + " int " + std::to_string(c.value) + "\nstep 30\nlog\n");
  const std::string told = std::string("Saved ") + c.key + " " + std::to_string(c.value) + " is not one of the choices";
  const size_t at = log.find(told);
  EXPECT_NE(at, std::string::npos) << log;
  // Searching from at + 1 finds a second copy. If the first search failed, npos + 1 wraps to 0 and
  // the whole log is searched again.
  EXPECT_EQ(log.find(told, at + 1), std::string::npos) << "told once, not every frame: " << log;
  // Only the spoilt key falls back; the other must keep its valid setting.
  if (std::string(c.key) == "TextSize") {
    EXPECT_EQ(Scale(), 1);
    EXPECT_TRUE(CaptionsOn());
  } else {
    EXPECT_EQ(Scale(), 1.5f);
    EXPECT_FALSE(CaptionsOn());
  }
  EXPECT_EQ(Run(std::string("get save ") + c.key + " int\n"), std::to_string(c.value) + "\n") << "the saved value is left as it is";
}

// 3 and 2 lie just past the highest values the page saves, 2 for text and 1 for captions.
INSTANTIATE_TEST_SUITE_P(Keys, BadSavedValue,
                         ::testing::Values(BadCase{"TextSizeTooLarge", "TextSize", 3}, BadCase{"TextSizeNegative", "TextSize", -1},
                                           BadCase{"CaptionsTwo", "Captions", 2}, BadCase{"CaptionsNegative", "Captions", -7}),
                         [](const auto& i) { return test::CaseName(i.param.name); });

}  // namespace
}  // namespace bg
