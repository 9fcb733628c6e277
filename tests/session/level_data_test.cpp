// The session's keys of a level file: what a valid file gives, and the error each kind of bad data
// reports (the file, the object and the field named).
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "scenes/level_data.h"

namespace bg::test {
namespace {

using nlohmann::json;

// A small document that parses without error, built anew on each call so that one test's edits
// never reach another. It leaves out startMarker.rot and most of the rules on purpose, to show the
// defaults, and carries passengers and world, which this parser has to let pass.
json Valid() {
  return json::parse(R"({
    "level": 4,
    "spawnPoint": {"pos": [1, -60], "rot": 90},
    "startMarker": {"pos": [2, -40]},
    "finishLine": {"pos": [3, 200], "rot": 180, "size": [10, 5]},
    "mission": "Go.",
    "rules": {"timeLimit": 440, "ending": "depot", "closingSeconds": 18, "firstBoarding": 2, "restBoardLater": true},
    "passengers": {"list": []},
    "world": {"roads": []}
  })");
}

// The last argument is the level the caller expects, and it has to match the document's own
// "level"; the file name serves only for error texts.
TEST(LevelData, ReadsPosesSizeAndMissionAndLeavesOtherKeysAlone) {
  LevelData d = ParseLevelData(Valid(), "level04.json", 4);
  EXPECT_EQ(d.level, 4);
  EXPECT_EQ(d.spawnPoint.pos, Vec2(1, -60));
  EXPECT_FLOAT_EQ(d.spawnPoint.rot, 90);
  EXPECT_EQ(d.startMarker.pos, Vec2(2, -40));
  EXPECT_FLOAT_EQ(d.startMarker.rot, 0);  // optional, faces +z
  EXPECT_EQ(d.finishLine.pos, Vec2(3, 200));
  EXPECT_EQ(d.finishSize, Vec2(10, 5));
  EXPECT_EQ(d.mission, "Go.");
  // A pos in the file is [x, z] on the ground, and position() puts the height 0 between them: [1,
  // -60] becomes (1, 0, -60).
  EXPECT_EQ(d.spawnPoint.position(), Vec3(1, 0, -60));
  EXPECT_EQ(d.rules.timeLimit, 440);
  EXPECT_EQ(d.rules.ending, LevelEnding::Depot);
  EXPECT_EQ(d.rules.closingSeconds, 18);
  EXPECT_EQ(d.rules.firstBoarding, 2);
  EXPECT_TRUE(d.rules.restBoardLater);
  EXPECT_EQ(d.rules.alighting, kWholeGroup) << "an absent field keeps its plain value";
  EXPECT_FALSE(d.rules.night);
}

TEST(LevelData, RulesNameTheirDoorButtonAndCountsAsAll) {
  json doc = Valid();
  // The rules are replaced as a whole because a door button is accepted only with a "doorStop"
  // ending, while the valid document ends at the depot. Both forms of a count are covered: "all"
  // becomes kWholeGroup and the number 2 stays 2.
  doc["rules"] = json::parse(R"({"ending": "doorStop", "doorButton": "OpenDoorButton5", "firstBoarding": "all",
                                 "alighting": 2})");
  LevelRules r = ParseLevelData(doc, "f", 4).rules;
  EXPECT_EQ(r.ending, LevelEnding::DoorStop);
  EXPECT_EQ(r.doorButton, DoorButton::OpenDoorButton5);
  EXPECT_EQ(r.firstBoarding, kWholeGroup);
  EXPECT_EQ(r.alighting, 2);
}

TEST(LevelData, FinishSizeIsOptional) {
  json doc = Valid();
  doc["finishLine"].erase("size");
  // The default of 12 by 4 differs from the 10 by 5 in the valid document, so a size left over
  // from there could not pass for it.
  EXPECT_EQ(ParseLevelData(doc, "f", 4).finishSize, Vec2(12, 4));
}

struct BadCase {
  // Also becomes the test's name, so two cases must still differ once their spaces and signs have
  // turned into underscores.
  const char* what;
  // Changes a fresh valid document in place, ideally in one respect, so that the expected message
  // is the only one that can come up.
  std::function<void(json&)> edit;
  const char* message;  // the whole error text after "level04.json: "
};

class LevelDataErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(LevelDataErrors, NameTheFileObjectAndField) {
  json doc = Valid();
  GetParam().edit(doc);
  try {
    ParseLevelData(doc, "level04.json", 4);
    // Reached only when the parser accepts the damaged document; without it such a case would pass
    // unnoticed.
    FAIL() << "accepted: " << GetParam().what;
  } catch (const std::runtime_error& e) {
    // The whole text is compared, so rewording an error in the parser means changing its row
    // below. An exception of another type is not caught here and fails the test as well.
    EXPECT_EQ(std::string(e.what()), std::string("level04.json: ") + GetParam().message);
  }
}

// Some rows sit right on a limit. A finish side of 0 is refused, since both must be positive, and
// messageAfter 18 is refused against closingSeconds 18, since the shot must last longer than the
// wait, not equally long. The rows on door buttons replace all the rules when they need a
// "doorStop" ending, and otherwise rely on the depot ending of the valid document.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataErrors,
    ::testing::Values(
        BadCase{"no level", [](json& d) { d.erase("level"); }, "level: missing"},
        BadCase{"level text", [](json& d) { d["level"] = "4"; }, "level: expected a whole number, not \"4\""},
        BadCase{"other level", [](json& d) { d["level"] = 5; }, "level: is 5 but the file is level 4"},
        BadCase{"no spawn", [](json& d) { d.erase("spawnPoint"); }, "spawnPoint: missing"},
        BadCase{"spawn list", [](json& d) { d["spawnPoint"] = json::array(); }, "spawnPoint: expected an object, not []"},
        BadCase{"no pos", [](json& d) { d["startMarker"].erase("pos"); }, "startMarker.pos: missing; expected [x, z]"},
        BadCase{"pos of three", [](json& d) { d["startMarker"]["pos"] = {1, 2, 3}; },
                "startMarker.pos: expected [x, z] with two numbers, not [1,2,3]"},
        BadCase{"pos text", [](json& d) { d["spawnPoint"]["pos"] = {"a", 2}; },
                "spawnPoint.pos: expected [x, z] with two numbers, not [\"a\",2]"},
        BadCase{"rot text", [](json& d) { d["finishLine"]["rot"] = "north"; },
                "finishLine.rot: expected a number of degrees, not \"north\""},
        BadCase{"flat finish", [](json& d) { d["finishLine"]["size"] = {0, 4}; },
                "finishLine.size: both sides must be positive"},
        BadCase{"no mission", [](json& d) { d.erase("mission"); }, "mission: missing"},
        BadCase{"mission list", [](json& d) { d["mission"] = {"a"}; }, "mission: expected a text, not [\"a\"]"},
        BadCase{"not an object", [](json& d) { d = json::array(); }, "(document): expected an object"},
        BadCase{"no rules", [](json& d) { d.erase("rules"); }, "rules: missing"},
        BadCase{"rules list", [](json& d) { d["rules"] = json::array(); }, "rules: expected an object, not []"},
        BadCase{"unknown rule", [](json& d) { d["rules"]["nigth"] = true; }, "rules.nigth: unknown key"},
        BadCase{"time text", [](json& d) { d["rules"]["timeLimit"] = "440"; }, "rules.timeLimit: expected a whole number"},
        BadCase{"negative time", [](json& d) { d["rules"]["timeLimit"] = -1; }, "rules.timeLimit: expected 0 to 86400 seconds, not -1"},
        BadCase{"unknown ending", [](json& d) { d["rules"]["ending"] = "garage"; },
                "rules.ending: \"garage\" is not one of atStop, fillingStation, depot, doorStop, finishCamera"},
        BadCase{"message after the shot", [](json& d) { d["rules"]["messageAfter"] = 18; },
                "rules.closingSeconds: the closing shot must last longer than its message waits (messageAfter)"},
        BadCase{"door stop without button", [](json& d) { d["rules"] = {{"ending", "doorStop"}}; },
                "rules.doorButton: missing; a \"doorStop\" ending needs its button"},
        BadCase{"button without door stop", [](json& d) { d["rules"]["doorButton"] = "OpenDoorButton"; },
                "rules.doorButton: only a \"doorStop\" ending has a door button"},
        BadCase{"unknown button", [](json& d) { d["rules"] = {{"ending", "doorStop"}, {"doorButton", "OpenDoorButton4"}}; },
                "rules.doorButton: \"OpenDoorButton4\" is not one of OpenDoorButton, OpenDoorButton5, OpenDoorButton8"},
        BadCase{"count word", [](json& d) { d["rules"]["firstBoarding"] = "some"; },
                "rules.firstBoarding: expected a count of passengers or \"all\", not \"some\""},
        BadCase{"nobody alights", [](json& d) { d["rules"]["alighting"] = 0; },
                "rules.alighting: expected 1 to 1000 passengers or \"all\", not 0"},
        BadCase{"flag text", [](json& d) { d["rules"]["rain"] = "yes"; }, "rules.rain: expected true or false"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "no level"
      // becomes "no_level". The cast is needed because isalnum is undefined for negative char
      // values.
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// Runs the loader on real files, for what parsing a ready document cannot show: a missing file,
// broken syntax and the cache. Each test starts with an empty folder and removes it with its
// contents at the end.
class LevelFiles : public ::testing::Test {
 protected:
  // One folder per test process: the test programs run side by side.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("busgame-level-data-test-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be read on the next line. Writing again replaces the former contents.
  void Write(const std::string& text) { std::ofstream(LevelFileName(dir.string(), 4)) << text; }
  // Returns the loader's error text, or an empty text when the file loads, so comparing with ""
  // checks for success.
  std::string Error() {
    try {
      LoadLevelData(dir.string(), 4);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(LevelFiles, NamesAreTwoDigit) {
  EXPECT_EQ(LevelFileName("d", 1), "d/level01.json");
  EXPECT_EQ(LevelFileName("d", 10), "d/level10.json");
}

TEST_F(LevelFiles, SyntaxErrorsAndMissingFilesNameTheFile) {
  std::string file = LevelFileName(dir.string(), 4);
  // Nothing has been written yet, so the folder exists but the file does not.
  EXPECT_EQ(Error(), file + ": (file): cannot be read");
  Write("{ \"level\": 4, ");
  // rfind with position 0 tests only the beginning of the text. What follows the prefix is left
  // open, so the details of a syntax error can change without breaking this test.
  EXPECT_EQ(Error().rfind(file + ": (syntax): ", 0), 0u) << Error();
  Write(Valid().dump());
  EXPECT_EQ(Error(), "");
}

TEST_F(LevelFiles, CachedDocumentsFollowTheFileContents) {
  std::string file = LevelFileName(dir.string(), 4);
  Write(Valid().dump());
  auto first = ReadLevelDocumentCached(file);
  // Compares the returned pointers, not the documents: the same pointer means the same parsed
  // object was handed out again.
  EXPECT_EQ(ReadLevelDocumentCached(file), first);  // unchanged bytes: not parsed again
  json edited = Valid();
  edited["mission"] = "Changed.";
  Write(edited.dump());
  auto second = ReadLevelDocumentCached(file);
  EXPECT_NE(second, first);
  EXPECT_EQ((*second)["mission"], "Changed.");
  EXPECT_EQ((*first)["mission"], "Go.");  // a holder of the old document keeps it
  Write("{");
  // With a good document still in the cache, a file that has become unreadable must raise an error
  // and not fall back on the older contents.
  EXPECT_THROW(ReadLevelDocumentCached(file), std::runtime_error);
}

TEST(ShippedLevels, AllTenLoadWithAMission) {
  for (int n = 1; n <= 10; ++n) {
    // Reads the level files the game ships with, so a mistake in one of them fails here with the
    // loader's message naming the file and the field.
    LevelData d = LoadLevelData(LevelsDir(), n);
    EXPECT_EQ(d.level, n);
    EXPECT_FALSE(d.mission.empty()) << n;
    // size() counts bytes, so a letter outside ASCII takes more than one of the 160.
    EXPECT_LE(d.mission.size(), 160u) << "level " << n << ": a briefing the player reads in a few seconds";
  }
}

}  // namespace
}  // namespace bg::test
