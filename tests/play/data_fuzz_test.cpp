// Seeded random mutations of the shipped data files through the game's real readers: no crash, no
// stray exception type, and every rejected file gets an error that names the file and a field.
// Some accepted mutations of each level are also built into the gameplay scene and driven for a few
// seconds, so values that pass the readers are safe for the physics engine too.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdsConfig.h"
#include "menu/MenuLinks.h"
#include "platform/assets.h"
#include "platform/data_file.h"
#include "scenes/level_bus_data.h"
#include "scenes/level_data.h"
#include "scenes/level_world.h"
#include "support/gameplay_fixture.h"

namespace bg::test {
namespace {

#ifdef BUSGAME_SANITIZED
constexpr int kCasesPerFile = 40;  // the sanitizer build (Debug) parses about 30 times slower
constexpr int kAdsCases = 800, kLinksCases = 1000;
constexpr int kScenesPerLevel = 1;
#else
constexpr int kCasesPerFile = 400;
constexpr int kAdsCases = 4000, kLinksCases = 2000;
constexpr int kScenesPerLevel = 2;
#endif

const char* const kNumbers[] = {"1e400", "-1e400", "1e39", "-1e39", "3.4e38", "1e308", "4294967296", "-4294967295",
                                "18446744073709551616", "9223372036854775808", "-0", "0", "-1", "1e-400", "0.5",
                                "2147483648", "\"x\"", "null", "[]", "{}", "true", "[1]", "[1,2,3]"};
// Numbers every reader accepts somewhere, odd as they are for a town.
const char* const kPlausible[] = {"0", "-0", "0.5", "-1", "999999", "-999999", "1e-30", "123456.7", "3"};
const char kBytes[] = "{}[]\",:-.0123456789eE \\tnul";

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  // One to three random edits of the text.
  std::string Mutate(std::string t) {
    const size_t edits = 1 + Below(3);
    for (size_t k = 0; k < edits && !t.empty(); ++k) {
      switch (Below(8)) {
        case 0:
        case 1:
        case 2: ReplaceNumber(t); break;
        case 3: t[Below(t.size())] = kBytes[Below(sizeof kBytes - 1)]; break;
        case 4: t.erase(Below(t.size()), 1 + Below(20)); break;
        case 5: {
          size_t at = Below(t.size());
          t.insert(Below(t.size()), t.substr(at, 1 + Below(40)));
          break;
        }
        case 6: RepeatObject(t); break;
        case 7: t.resize(Below(t.size())); break;
      }
    }
    return t;
  }

  // Replaces a number of the text with an extreme value or a value of another type.
  void ReplaceNumber(std::string& t, bool plausible = false) {
    for (int tries = 0; tries < 20; ++tries) {
      size_t at = Below(t.size());
      if (!(isdigit(static_cast<unsigned char>(t[at])) || t[at] == '-')) continue;
      size_t begin = at, end = at;
      while (begin > 0 && strchr("0123456789.-+eE", t[begin - 1])) --begin;
      while (end < t.size() && strchr("0123456789.-+eE", t[end])) ++end;
      if (begin > 0 && t[begin - 1] == '"') continue;  // inside a text
      t.replace(begin, end - begin,
                plausible ? kPlausible[Below(std::size(kPlausible))] : kNumbers[Below(std::size(kNumbers))]);
      return;
    }
  }

  // Repeats one object of a list many times ("{...}, {...}, ..."): lists far longer than any level.
  void RepeatObject(std::string& t) {
    for (int tries = 0; tries < 20; ++tries) {
      size_t open = t.find('{', Below(t.size()));
      if (open == std::string::npos || open == 0) continue;
      size_t before = t.find_last_not_of(" \n\t", open - 1);
      if (before == std::string::npos || (t[before] != '[' && t[before] != ',')) continue;
      size_t close = Matching(t, open);
      if (close == std::string::npos) continue;
      const std::string obj = t.substr(open, close - open + 1);
      const size_t counts[] = {2, 300, 2500};
      std::string copies;
      for (size_t n = counts[Below(std::size(counts))]; n > 0; --n) copies += ", " + obj;
      t.insert(close + 1, copies);
      return;
    }
  }

 private:
  static size_t Matching(const std::string& t, size_t open) {
    int depth = 0;
    bool inText = false;
    for (size_t i = open; i < t.size(); ++i) {
      char c = t[i];
      if (inText) {
        if (c == '\\') ++i;
        else if (c == '"') inText = false;
      } else if (c == '"') {
        inText = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) return i;
      }
    }
    return std::string::npos;
  }

  std::mt19937 rng_;
};

std::string Shipped(const std::string& name) { return DataFile::Read(AssetPath(name)); }

// The error of a rejected file: "<file>: <field>: <what>" or (links) "<file>: <what>".
void ExpectNamesTheFile(const std::string& error, const std::string& file, const std::string& text) {
  EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << error << "\n--- text begins: " << text.substr(0, 200);
  EXPECT_GT(error.size(), file.size() + 3) << "no field named";
}

// The readers of one level document, as the gameplay scene runs them. Returns "" when accepted.
std::string ReadLevel(const std::string& text, const std::string& file, int level) {
  try {
    nlohmann::json doc = DataFile::Parse(text, file);
    ParseLevelData(doc, file, level);
    ParseLevelBusData(doc, file, level);
    ParseLevelWorld(doc, file);
    return "";
  } catch (const std::runtime_error& e) {
    return e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "a reader let another kind of error through: " << e.what();
    return e.what();
  }
}

class LevelFuzz : public ::testing::TestWithParam<int> {};

TEST_P(LevelFuzz, EveryMutationIsReadOrRejectedNamingTheFile) {
  const int level = GetParam();
  const std::string file = LevelFileName("fuzz", level);
  const std::string good = Shipped("levels/" + file.substr(5));
  ASSERT_EQ(ReadLevel(good, file, level), "") << "the shipped file is read";
  Mutator m(20261224u + static_cast<uint32_t>(level));
  int rejected = 0;
  for (int i = 0; i < kCasesPerFile; ++i) {
    const std::string text = m.Mutate(good);
    const std::string error = ReadLevel(text, file, level);
    if (error.empty()) continue;
    ++rejected;
    ExpectNamesTheFile(error, file, text);
  }
  EXPECT_GT(rejected, kCasesPerFile / 4) << "the mutations hardly break anything";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFuzz, ::testing::Range(1, 11),
                         [](const auto& i) { return "level" + std::to_string(i.param); });

TEST(AdsFuzz, EveryMutationIsReadOrRejectedNamingTheFile) {
  const std::string good = Shipped("ads.json");
  Mutator m(7310);
  for (int i = 0; i < kAdsCases; ++i) {
    const std::string text = m.Mutate(good);
    std::string error;
    try {
      if (!ParseAdsConfig(text, "ads.json", &error)) ExpectNamesTheFile(error, "ads.json", text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the ads reader threw " << e.what() << " for " << text;
    }
  }
}

TEST(LinksFuzz, EveryMutationIsReadOrRejectedNamingTheFile) {
  const std::string good = Shipped("links.json");
  Mutator m(4);
  for (int i = 0; i < kLinksCases; ++i) {
    const std::string text = m.Mutate(good);
    MenuLinks links;
    std::string error;
    try {
      if (!ParseMenuLinks(text, "links.json", links, error)) ExpectNamesTheFile(error, "links.json", text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the links reader threw " << e.what() << " for " << text;
    }
  }
}

// Accepted mutations (numbers replaced) built into the real scene and driven.
class LevelFuzzScene : public GameplayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFuzzScene, AcceptedMutationsBuildAndRun) {
  const int level = GetParam();
  const std::string good = docs[static_cast<size_t>(level - 1)].dump();
  Mutator m(99u + static_cast<uint32_t>(level));
  int built = 0;
  for (int tries = 0; tries < 400 && built < kScenesPerLevel; ++tries) {
    std::string text = good;
    for (int k = 0; k < 8; ++k) m.ReplaceNumber(text, true);
    if (!ReadLevel(text, "level.json", level).empty()) continue;
    ++built;
    docs[static_cast<size_t>(level - 1)] = nlohmann::json::parse(text);
    Load(level);
    ASSERT_EQ(SceneName(), "GamePlay");
    Run(3);
  }
  EXPECT_GT(built, 0) << "no mutation was accepted";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFuzzScene, ::testing::Range(1, 11),
                         [](const auto& i) { return "level" + std::to_string(i.param); });

}  // namespace
}  // namespace bg::test
