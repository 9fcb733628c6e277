// The analytics file on a full disk and in odd places: a line is appended whole or not at all, and a
// pipe in place of the file neither blocks the game nor takes the events.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics_client.h"
#include "support/harness.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

struct AnalyticsFile : ::testing::Test {
  Harness h;
  fs::path dir = fs::temp_directory_path() / ("busgame-analytics-file-" + std::to_string(::getpid()));
  analytics::AnalyticsClient& client() { return h.engine.Service<analytics::AnalyticsClient>(); }
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    client().dataDir = dir.string();
    client().SetAnalyticsCollectionEnabled(true);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Contents() {
    std::stringstream ss;
    ss << std::ifstream(dir / analytics::kFileName).rdbuf();
    return ss.str();
  }
};

// A file that ends in a partial line (an older build's crash) keeps it apart: the next event starts
// on a line of its own, and every whole line reads as one event.
TEST_F(AnalyticsFile, AFileEndingInAPartialLineGetsTheNextEventOnALineOfItsOwn) {
  client().LogEvent("first");
  std::ofstream(dir / analytics::kFileName, std::ios::app) << "{\"event\":\"cut of";
  client().LogEvent("second");
  client().LogEvent("third");
  std::istringstream in(Contents());
  std::vector<std::string> events;
  for (std::string l; std::getline(in, l);) {
    if (l == "{\"event\":\"cut of") continue;
    const auto j = nlohmann::json::parse(l, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "a whole line that does not read: " << l;
    events.push_back(l);
  }
  ASSERT_EQ(events.size(), 3u) << Contents();
  EXPECT_NE(events[1].find("second"), std::string::npos) << events[1];
}

TEST_F(AnalyticsFile, ALineThatDoesNotFitIsCutBackOffInsteadOfLeftHalfWritten) {
  client().LogEvent("first");
  const std::string before = Contents();
  ASSERT_FALSE(before.empty());
  // A file size limit stands in for a full disk: the write stops 10 bytes into the line.
  rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  client().LogEvent("second", "parameter", "a value long enough not to fit");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(Contents(), before) << "no half line";
  EXPECT_FALSE(client().fileError().empty());
  client().LogEvent("third");  // space came back
  const std::string after = Contents();
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
  EXPECT_TRUE(client().fileError().empty());
}

TEST_F(AnalyticsFile, APipeInPlaceOfTheFileIsAnErrorNotAWait) {
  ASSERT_EQ(::mkfifo((dir / analytics::kFileName).c_str(), 0600), 0);
  client().LogEvent("first");  // would block for a reader if opened as a file
  EXPECT_FALSE(client().fileError().empty());
  EXPECT_EQ(client().events().size(), 1u) << "the event is still kept";
}

}  // namespace
}  // namespace bg::test
