// The links file and the console's view of the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "menu/MainUIManager.h"
#include "menu/MenuLinks.h"
#include "platform/vehicle/vehicle.h"
#include "state/game_state.h"
#include "support/menu_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

// An empty log shows that the shipped file passed the same checks as the error table below
// exercises, since a load that fails writes a line to it.
TEST(MenuLinksFile, TheGamesFileHoldsThreeValidAddresses) {
  Log log;
  MenuLinks links = LoadMenuLinks(DefaultMenuLinksPath(), log);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(links.storePage.empty());
  EXPECT_FALSE(links.developerPage.empty());
  EXPECT_FALSE(links.privacyPolicy.empty());
}

struct BadLinks {
  const char* json;
  // The whole message is compared, so a change of wording in the parser has to be repeated in the
  // table.
  const char* error;
};

class MenuLinksErrors : public ::testing::TestWithParam<BadLinks> {};

TEST_P(MenuLinksErrors, NameTheFileAndTheField) {
  MenuLinks links;
  // The value is put in beforehand to show that a failed parse leaves the caller's links as they
  // were, even where the storePage in the text is itself valid.
  links.storePage = "kept";
  std::string error;
  EXPECT_FALSE(ParseMenuLinks(GetParam().json, "links.json", links, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(links.storePage, "kept") << "nothing is taken from a bad file";
}

// Each macro is one valid field without braces or commas. Adjacent string literals join at compile
// time, so a case can leave out, repeat or replace one field and keep the rest valid.
#define OK_STORE R"("storePage": "https://a.example/s")"
#define OK_DEV R"("developerPage": "market://dev?id=1")"
#define OK_POLICY R"("privacyPolicy": "https://a.example/p")"

// Each case breaks a single rule, so the message can only come from that rule. For the test names,
// sizeof counts the closing null of "links.json:", which makes 12 and so also skips the space
// after the colon. The six words that follow must differ between cases, because GoogleTest needs
// unique names.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuLinksErrors,
    ::testing::Values(
        BadLinks{"{", "links.json: not valid JSON"},
        BadLinks{"[]", "links.json: expected an object with storePage, developerPage and privacyPolicy"},
        BadLinks{"{" OK_STORE "," OK_STORE "," OK_DEV "," OK_POLICY "}", "links.json: field 'storePage' is given more than once"},
        BadLinks{"{" OK_STORE "," OK_DEV "}", "links.json: field 'privacyPolicy' is missing"},
        BadLinks{"{" OK_STORE "," OK_DEV "," OK_POLICY R"(, "extra": 1})", "links.json: unknown field 'extra'"},
        BadLinks{R"({"storePage": 5,)" OK_DEV "," OK_POLICY "}", "links.json: field 'storePage' must be a string"},
        BadLinks{R"({"storePage": "",)" OK_DEV "," OK_POLICY "}", "links.json: field 'storePage' is empty"},
        BadLinks{R"({"storePage": "https://a.example/x; rm -rf ~",)" OK_DEV "," OK_POLICY "}",
                 "links.json: field 'storePage' contains a space or control character"},
        BadLinks{"{" OK_STORE R"(, "developerPage": "file:///etc/passwd",)" OK_POLICY "}",
                 "links.json: field 'developerPage' must start with https://, http://, market:// or itms-apps:// "
                 "followed by an address"},
        BadLinks{"{" OK_STORE "," OK_DEV R"(, "privacyPolicy": "https://"})",
                 "links.json: field 'privacyPolicy' must start with https://, http://, market:// or itms-apps:// "
                 "followed by an address"}),
    [](const auto& i) { return CaseName(FirstWords(std::string_view(i.param.error).substr(sizeof("links.json:")), 6)); });

TEST(MenuLinksFile, AListOfMillionsOfObjectsIsRefusedByName) {
  // Up to the data files' bound: refused in one pass (the reader once took minutes over it).
  std::string text = R"({"storePage": [)";
  // Every entry after the first adds three bytes, so the list takes 8,099,999 bytes and the whole
  // text stays below the 8,388,608 that the next assertion allows.
  for (int i = 0; i < 2700000; ++i) text += i ? ",{}" : "{}";
  text += "], " OK_DEV ", " OK_POLICY "}";
  // Keeps the input inside the bound if the count is changed, so that the refusal below is about
  // the field's type and not about the size.
  ASSERT_LE(text.size(), 8u << 20);
  MenuLinks links;
  std::string error;
  EXPECT_FALSE(ParseMenuLinks(text, "links.json", links, error));
  EXPECT_EQ(error, "links.json: field 'storePage' must be a string");
}

// A file that cannot be read is not fatal: the loader returns links with empty addresses and logs
// exactly one error that names the path.
TEST(MenuLinksFile, AnUnreadableFileIsLoggedAndLeavesTheLinksClosed) {
  Log log;
  MenuLinks links = LoadMenuLinks("/nonexistent/links.json", log);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "/nonexistent/links.json: cannot be read; the menu's links stay closed");
  EXPECT_TRUE(links.storePage.empty());
}

// Runs a whole App without a window and drives it through a Console, where the other menu tests
// use the harness of MenuFixture.
class MenuConsole : public ::testing::Test {
 protected:
  MenuConsole() {
    AppOptions o;
    o.headless = true;
    app = std::make_unique<App>(o);
    console = std::make_unique<Console>(*app, out);
  }
  void OpenMenu() { app->engine().LoadSceneNow(app->engine().SceneIndex("MainMenu")); }
  // An unknown name makes at() throw std::out_of_range, so a ConsoleError from here comes from the
  // variable's own getter.
  std::string Get(const std::string& var) { return console->vars().at(var).get(); }
  std::string Run(const std::string& line) {
    // Drops the output of earlier commands, so the returned text belongs to this line alone.
    out.str("");
    console->Execute(line, 1);
    return out.str();
  }
  // Members are destroyed in reverse order, so the console goes first, then the app, and the
  // stream it writes to last. Keep this order.
  std::ostringstream out;
  std::unique_ptr<App> app;
  std::unique_ptr<Console> console;
};

// The list closes with "end" even when it is empty or no menu has been loaded, so a reader knows
// where it stops. Addresses come in the order they were opened, and an extra word after the
// command is refused.
TEST_F(MenuConsole, OpenedListsTheAddressesThenEnd) {
  EXPECT_EQ(Run("opened"), "end\n");
  OpenMenu();
  MainUIManager::Instance->MenuSelection("rateus");
  MainUIManager::Instance->MenuSelection("policy");
  EXPECT_EQ(Run("opened"), MainUIManager::Instance->storePageUrl + "\n" + MainUIManager::Instance->privacyPolicyUrl + "\nend\n");
  EXPECT_THROW(Run("opened now"), ConsoleError);
}

TEST_F(MenuConsole, MenuVariablesReadTheRunningMenu) {
  // The variable is registered from the start, but its getter needs a running menu and throws
  // without one.
  EXPECT_THROW(Get("MainUIManager.musicVolume"), ConsoleError) << "no menu yet";
  OpenMenu();
  EXPECT_EQ(Get("MainUIManager.musicVolume"), "1");
  EXPECT_EQ(Get("MainUIManager.SfxVolume"), "0.4");
  EXPECT_EQ(Get("MainUIManager.AudioVolume"), "1");
  MainUIManager::Instance->SoundMed();
  EXPECT_EQ(Get("MainUIManager.AudioVolume"), "0.5");
  // A read-only variable is one whose setter is empty, so callers can test for it before calling.
  EXPECT_FALSE(console->vars().at("MainUIManager.musicVolume").set) << "read-only";
}

// Values travel as text and are checked before they are taken: 3 is a valid quality level and 6 is
// not, and 2 is a valid vehicle mode while 4 and a non-number are refused. VehicleSettings::mode
// is static, so the value set here outlives the app of this test.
TEST_F(MenuConsole, EngineVariablesReadAndCheckTheirValues) {
  auto& vars = console->vars();
  vars.at("Quality.level").set("3");
  EXPECT_EQ(app->engine().device().qualityLevel, 3);
  EXPECT_EQ(Get("Quality.level"), "3");
  EXPECT_THROW(vars.at("Quality.level").set("6"), ConsoleError);
  vars.at("Listener.volume").set("0.25");
  EXPECT_EQ(Get("Listener.volume"), "0.25");
  vars.at("Listener.paused").set("true");
  EXPECT_EQ(Get("Listener.paused"), "true");
  vars.at("Vehicle.mode").set("2");
  EXPECT_EQ(VehicleSettings::mode, MobileControlMode::SteeringWheel);
  EXPECT_EQ(Get("Vehicle.mode"), "2");
  EXPECT_THROW(vars.at("Vehicle.mode").set("4"), ConsoleError);
  EXPECT_THROW(vars.at("Vehicle.mode").set("x"), ConsoleError);
}

}  // namespace
}  // namespace bg::test
