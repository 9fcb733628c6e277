// The complete panel's "Save picture", headless through the console as a player reaches it: the card
// is a new PNG in the data folder of the card's size whose stars are the ones the play earned; every
// failure to write says so on the panel and in `get picture`, leaves no file behind and loses
// nothing saved; a second save never writes over the first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "frontend/card_painter.h"
#include "frontend/png_writer.h"
#include "platform/store_file.h"
#include "session/GamePlay.h"
#include "support/case_name.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// Blobs of pixels of one colour (within a few steps, so a star's smoothed edge is not counted), as
// large as a star at least: how many stars of that colour the picture shows.
int Blobs(const frontend::Picture& p, const uint8_t (&rgb)[3]) {
  auto near = [&](int x, int y) {
    const uint8_t* c = p.At(x, y);
    for (int i = 0; i < 3; ++i)
      if (std::abs(c[i] - rgb[i]) > 12) return false;
    return true;
  };
  std::vector<char> seen(static_cast<size_t>(p.width) * p.height, 0);
  int blobs = 0;
  std::vector<std::pair<int, int>> todo;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (seen[static_cast<size_t>(y) * p.width + x] || !near(x, y)) continue;
      int area = 0;
      todo.assign(1, {x, y});
      seen[static_cast<size_t>(y) * p.width + x] = 1;
      while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        ++area;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = cx + dx, ny = cy + dy;
          if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
          char& s = seen[static_cast<size_t>(ny) * p.width + nx];
          if (!s && near(nx, ny)) {
            s = 1;
            todo.push_back({nx, ny});
          }
        }
      }
      if (area >= 2000) ++blobs;
    }
  return blobs;
}

std::vector<std::string> CardsIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("card-", 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Slurp(const std::string& file) {
  std::stringstream ss;
  ss << std::ifstream(file, std::ios::binary).rdbuf();
  return ss.str();
}

// File operations that fail one step of a card's write, or find its name taken once; the save
// file's own writes go through.
class CardFaults : public FileOps {
 public:
  int failCreate = 0, failWrite = 0, failSync = 0, failLink = 0;
  int Create(const std::string& path, int& fd) override {
    const bool card = path.find("/card-") != std::string::npos;
    if (failCreate && card) return failCreate;
    const int err = FileOps::Create(path, fd);
    if (!err && card) cardFd_ = fd;
    return err;
  }
  int Write(int fd, const char* data, size_t size, size_t& written) override {
    if (failWrite && cardFd_ == fd) return written = 0, failWrite;
    return FileOps::Write(fd, data, size, written);
  }
  int Sync(int fd) override {
    if (failSync && cardFd_ == fd) return failSync;
    return FileOps::Sync(fd);
  }
  int Link(const std::string& from, const std::string& to) override {
    if (failLink) {
      const int err = failLink;
      failLink = 0;  // once: another copy of the game took the name a moment ago
      std::ofstream(to) << "another card";
      return err;
    }
    return FileOps::Link(from, to);
  }

 private:
  int cardFd_ = -1;
};

class CardRun {
 public:
  explicit CardRun(std::shared_ptr<FileOps> ops = nullptr, bool memory = false) {
    std::string t = (fs::temp_directory_path() / "busgame-card-XXXXXX").string();
    dir = ::mkdtemp(t.data());
    AppOptions o;
    o.headless = true;
    o.memoryStore = memory;
    o.dataDir = dir + "/data";
    o.fileOps = std::move(ops);
    app = std::make_unique<App>(o);
    console = std::make_unique<Console>(*app, out);
  }
  ~CardRun() {
    console.reset();
    app.reset();
    fs::remove_all(dir);
  }
  std::string Run(const std::string& script) {
    out.str("");
    std::istringstream in(script);
    console->Run(in, false);
    return out.str();
  }
  // Level 1 from a fresh start, driven as `drive` says (console lines), then completed.
  void Finish(const std::string& drive) {
    app->Boot();
    std::string s;
    for (const char* f : {"interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner"})
      s += std::string("set ads ") + f + " fill off\n";
    s += "wait 6\nclick BackFromPrfile\nset save name string Ada\nclick MainPanel/play\nclick ModeOne\nwait 6\nclick StartBtn\nclick level1\nwait 4\n";
    s += "click ClosePanel\nwait 3\n" + drive;
    const std::string answers = Run(s);
    ASSERT_EQ(answers.find("error"), std::string::npos) << answers;
    ASSERT_NE(GamePlay::Instance, nullptr);
    GamePlay::Instance->LevelComplete();
    Run("wait 8\n");
    ASSERT_EQ(Run("get active levelCompletePanel\n"), "true\n");
  }
  std::string data() const { return dir + "/data"; }

  std::string dir;
  std::ostringstream out;
  std::unique_ptr<App> app;
  std::unique_ptr<Console> console;
};

struct StarsCase {
  const char* name;
  const char* drive;  // console lines played before the level completes
  int stars;
};

class SavedCard : public ::testing::TestWithParam<StarsCase> {};

TEST_P(SavedCard, IsANewPngOfTheCardsSizeShowingTheStarsEarned) {
  CardRun run;
  run.Finish(GetParam().drive);
  ASSERT_EQ(run.Run("get results\n").substr(0, 4), "1 " + std::to_string(GetParam().stars) + " ") << "the play's rating";
  EXPECT_EQ(run.Run("get picture\n"), "none\n");
  EXPECT_EQ(run.Run("get active levelCompletePanel/PictureStatus\n"), "false\n");

  EXPECT_EQ(run.Run("click levelCompletePanel/SavePicture\n"), "");
  const std::string file = run.data() + "/card-level1-1.png";
  EXPECT_EQ(run.Run("get picture\n"), file + "\n");
  EXPECT_EQ(run.Run("get active levelCompletePanel/PictureStatus\n"), "true\n");
  EXPECT_EQ(run.Run("get text levelCompletePanel/PictureStatus/Text\n"), "Picture saved: card-level1-1.png\n");
  EXPECT_EQ(CardsIn(run.data()), std::vector<std::string>{"card-level1-1.png"}) << "no temporary left";

  frontend::Picture pic;
  std::string err;
  ASSERT_TRUE(frontend::ReadPng(file, &pic, &err)) << err;
  EXPECT_EQ(pic.width, ShareCard::kWidth);
  EXPECT_EQ(pic.height, ShareCard::kHeight);
  EXPECT_EQ(Blobs(pic, frontend::kCardStarLit), GetParam().stars);
  EXPECT_EQ(Blobs(pic, frontend::kCardStarOff), 3 - GetParam().stars);

  // Again: a second card beside the first, which stays as it was.
  const std::string first = Slurp(file);
  run.Run("click levelCompletePanel/SavePicture\n");
  EXPECT_EQ(run.Run("get picture\n"), run.data() + "/card-level1-2.png\n");
  EXPECT_EQ(CardsIn(run.data()), (std::vector<std::string>{"card-level1-1.png", "card-level1-2.png"}));
  EXPECT_EQ(Slurp(file), first);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, SavedCard,
    ::testing::Values(StarsCase{"CleanAndEarly", "", 3},
                      StarsCase{"LittleTimeLeft", "set var TimerTest.timer 5\n", 2},
                      // A contact and too little time: two stars lost.
                      StarsCase{"ContactAndLittleTime", "hit Wall\nwait 1\nset var TimerTest.timer 5\n", 1}),
    [](const auto& i) { return test::CaseName(i.param.name); });

struct FaultCase {
  const char* name;
  void (*arm)(CardFaults&);
  const char* says;  // in the message after "Picture not saved: "
};

class UnsavedCard : public ::testing::TestWithParam<FaultCase> {};

TEST_P(UnsavedCard, SaysWhyOnThePanelLeavesNoFileAndLosesNothingSaved) {
  auto ops = std::make_shared<CardFaults>();
  CardRun run(ops);
  run.Finish("");
  const std::string before = Slurp(run.data() + "/" + FileStore::kFileName);
  ASSERT_NE(before, "");
  GetParam().arm(*ops);
  run.Run("click levelCompletePanel/SavePicture\n");
  const std::string answer = run.Run("get picture\n");
  EXPECT_EQ(answer.rfind("not saved: ", 0), 0u) << answer;
  EXPECT_NE(answer.find(GetParam().says), std::string::npos) << answer;
  const std::string shown = run.Run("get text levelCompletePanel/PictureStatus/Text\n");
  EXPECT_EQ(shown.rfind("Picture not saved: ", 0), 0u) << shown;
  EXPECT_NE(shown.find(GetParam().says), std::string::npos) << shown;
  EXPECT_TRUE(CardsIn(run.data()).empty()) << "neither the card nor its temporary";
  EXPECT_EQ(Slurp(run.data() + "/" + FileStore::kFileName), before) << "the saves as they were";
  EXPECT_EQ(run.Run("get results\n").substr(0, 4), "1 3 ");
  EXPECT_NE(run.Run("log\n").find(GetParam().says), std::string::npos) << "logged as well";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, UnsavedCard,
    ::testing::Values(FaultCase{"FullDisk", [](CardFaults& o) { o.failWrite = ENOSPC; }, "No space left on device"},
                      FaultCase{"ReadOnlyFolder", [](CardFaults& o) { o.failCreate = EROFS; }, "Read-only file system"},
                      FaultCase{"NoPermission", [](CardFaults& o) { o.failCreate = EACCES; }, "Permission denied"},
                      FaultCase{"SyncFails", [](CardFaults& o) { o.failSync = EIO; }, "Input/output error"}),
    [](const auto& i) { return test::CaseName(i.param.name); });

TEST(SavedCardName, ANameTakenWhileTheCardWasWrittenIsLeftAloneAndTheNextOneUsed) {
  auto ops = std::make_shared<CardFaults>();
  CardRun run(ops);
  run.Finish("");
  ops->failLink = EEXIST;  // a card-level1-1.png appears just before ours gets the name
  run.Run("click levelCompletePanel/SavePicture\n");
  EXPECT_EQ(run.Run("get picture\n"), run.data() + "/card-level1-2.png\n");
  EXPECT_EQ(Slurp(run.data() + "/card-level1-1.png"), "another card");
  EXPECT_EQ(CardsIn(run.data()), (std::vector<std::string>{"card-level1-1.png", "card-level1-2.png"}));
}

TEST(SavedCardName, ARunThatKeepsNothingOnDiskSaysSo) {
  CardRun run(nullptr, true);
  run.Finish("");
  run.Run("click levelCompletePanel/SavePicture\n");
  EXPECT_EQ(run.Run("get picture\n"), "not saved: this run keeps nothing on disk\n");
  EXPECT_EQ(run.Run("get text levelCompletePanel/PictureStatus/Text\n"), "Picture not saved: this run keeps nothing on disk\n");
}

// What a player may have typed as a name: any length, any script, bytes that are no UTF-8.
TEST(CardPainter, PaintsAnyNameWithinTheCard) {
  for (const std::string& name : {std::string("Ada"), std::string(400, 'W'), std::string("Зоя Ωμέγα Łukasz"),
                                  std::string("\xff\xfe\xc3"), std::string("日本語")}) {
    ShareCard card;
    card.brand = "Bus Missions";
    card.title = "LEVEL 10 COMPLETE";
    card.stars = 2;
    card.figure = "00:04 left";
    card.lines = {"Red light -1", "Pavement -1", "Contact -1", "Hard braking -1", "Fast into a stop -1", "Little time left -1"};
    card.name = name;
    frontend::Picture pic;
    std::string err;
    ASSERT_TRUE(frontend::PaintCard(card, pic, err)) << err;
    EXPECT_EQ(Blobs(pic, frontend::kCardStarLit), 2) << "the name stays clear of the stars: " << name;
  }
}

}  // namespace
}  // namespace bg
