// Where the game's data is read from: found beside the program, or given with --assets DIR.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/assets.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// Checks how the game's data folder is chosen, first by calling FindAssetsDir on small made-up
// layouts, then by running the built program as a child process. Each test works in a TempDir of
// its own, made on construction and cleared away on destruction. The process tests put data there,
// feed a console script to standard input and judge the exit status, output and error text. They
// are skipped when the environment does not say where the program is.
struct TempDir {
  std::string path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "busgame-assets-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's
    // writable buffer.
    path = ::mkdtemp(t.data());
  }
  ~TempDir() {
    // The error-code overloads do not throw for file system errors, which matters in a destructor.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

// --- the lookup beside the executable ------------------------------------------------------------------

struct Layout {
  const char* name;
  const char* marker;     // contents of bin/busgame-data-dir (nullptr: no such file)
  bool shareDir;          // whether share/busgame exists
  const char* expect;     // the folder found, relative to the root ("" = none)
  const char* errorPart;  // a part of the error when none is found
};

class FindAssets : public ::testing::TestWithParam<Layout> {};

TEST_P(FindAssets, FollowsTheMarkerElseTheInstalledLayout) {
  const Layout& c = GetParam();
  TempDir root;
  fs::create_directories(root.path + "/bin");
  fs::create_directories(root.path + "/src/data");
  if (c.shareDir) fs::create_directories(root.path + "/share/busgame");
  // The marker ends with a newline, as a text file would, and the lookup must not take it as part
  // of the path.
  if (c.marker) std::ofstream(root.path + "/bin/busgame-data-dir") << c.marker << "\n";
  std::string dir, error;
  // No file stands at bin/busgame; the lookup works from the path alone.
  bool found = FindAssetsDir(root.path + "/bin/busgame", dir, error);
  if (*c.expect) {
    ASSERT_TRUE(found) << error;
    // An exact match, so the marker's "../src/data" must come back with the ".." already resolved.
    EXPECT_EQ(dir, root.path + "/" + c.expect);
  } else {
    EXPECT_FALSE(found);
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
}

// A marker decides alone: when it names a missing folder the lookup fails, even though
// share/busgame exists, and the error names the missing folder.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindAssets,
    ::testing::Values(Layout{"BuildTreeRelative", "../src/data", false, "src/data", ""},
                      Layout{"MarkerWinsOverInstalled", "../src/data", true, "src/data", ""},
                      Layout{"Installed", nullptr, true, "share/busgame", ""},
                      Layout{"MarkerNamesMissingFolder", "../nowhere", true, "", "nowhere"},
                      Layout{"Neither", nullptr, false, "", "--assets"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindAssetsAbsolute, AMarkerMayNameAnAbsoluteFolder) {
  TempDir root;
  fs::create_directories(root.path + "/bin");
  fs::create_directories(root.path + "/elsewhere");
  std::ofstream(root.path + "/bin/busgame-data-dir") << root.path << "/elsewhere\n";
  std::string dir, error;
  ASSERT_TRUE(FindAssetsDir(root.path + "/bin/busgame", dir, error)) << error;
  EXPECT_EQ(dir, root.path + "/elsewhere");
}

// --- the executable --------------------------------------------------------------------------------------

struct AssetsBinary : ::testing::Test {
  std::string exe;
  TempDir tmp;
  void SetUp() override {
    const char* bin = std::getenv("BUSGAME_TEST_BIN");
    if (!bin) GTEST_SKIP() << "BUSGAME_TEST_BIN is not set (run through ctest)";
    exe = std::string(bin) + "/busgame";
  }
  // Runs `program` with `args` from the temporary folder, the script on standard input; returns
  // stdout and sets the exit status and stderr.
  std::string Run(const std::string& program, const std::string& args, const std::string& script, int& status,
                  std::string& err) {
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // program reads it.
    std::ofstream(tmp.path + "/in.txt") << script;
    // Changing folder first lets relative names such as "mod" or "prefix/bin/busgame" resolve
    // inside the temporary folder.
    std::string cmd = "cd " + tmp.path + " && " + program + " " + args + " < in.txt > out.txt 2> err.txt";
    status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code; a program ended by a signal is reported as
    // -1.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream out, e;
    out << std::ifstream(tmp.path + "/out.txt").rdbuf();
    e << std::ifstream(tmp.path + "/err.txt").rdbuf();
    err = e.str();
    return out.str();
  }
  // A copy of the shipped data with another store page.
  std::string ModdedData() {
    std::string data = tmp.path + "/mod";
    fs::copy(AssetsDir(), data, fs::copy_options::recursive);
    // Opening the stream empties the copied file, so the new links replace the shipped ones
    // entirely.
    std::ofstream(data + "/links.json") << R"({"storePage": "https://example.org/modded",
      "developerPage": "https://example.org/dev", "privacyPolicy": "https://example.org/privacy"})";
    return data;
  }
};

// Clicks the rate button and asks what was opened, so the modded store page in the output proves
// which data was read.
constexpr const char* kRateUs = "load MainMenu\nstep 2\nclick MenuUI/MainPanel/rateus\nopened\n";

TEST_F(AssetsBinary, ReadsTheGameDataFromTheGivenFolder) {
  ModdedData();
  int st = 0;
  std::string err;
  std::string out = Run(exe, "--headless --memory-store --assets mod", kRateUs, st, err);
  EXPECT_EQ(st, 0) << err;
  EXPECT_NE(out.find("https://example.org/modded"), std::string::npos) << out << err;
}

TEST_F(AssetsBinary, ABadFolderIsAnErrorNamingIt) {
  std::ofstream(tmp.path + "/plain-file") << "x";
  fs::create_directories(tmp.path + "/locked");
  fs::permissions(tmp.path + "/locked", fs::perms::none);
  struct Case {
    const char* dir;
    const char* says;
  };
  std::vector<Case> cases = {{"no-such-folder", "'no-such-folder' does not exist"},
                             {"plain-file", "'plain-file' is not a folder that can be read"}};
  // Root can read a folder whatever its permissions, so this case holds for other users only.
  if (::geteuid() != 0) cases.push_back({"locked", "'locked' is not a folder that can be read"});
  for (const Case& c : cases) {
    int st = 0;
    std::string err;
    // Nothing may reach standard output: the program stops with status 2 before it answers the
    // script.
    EXPECT_EQ(Run(exe, std::string("--headless --memory-store --assets ") + c.dir, "scene\n", st, err), "");
    EXPECT_EQ(st, 2) << c.dir;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

// A copy of the program in an installed layout (bin/, share/busgame/) reads the data there, from
// any working folder, and says where it looked when the data is missing.
TEST_F(AssetsBinary, AnInstalledCopyFindsShareBusgameBesideIt) {
  fs::create_directories(tmp.path + "/prefix/bin");
  fs::create_directories(tmp.path + "/prefix/share");
  fs::copy_file(exe, tmp.path + "/prefix/bin/busgame");
  // A move, not a copy, so the installed folder is the only modded data left for the program to
  // find.
  fs::rename(ModdedData(), tmp.path + "/prefix/share/busgame");
  int st = 0;
  std::string err;
  std::string out = Run("prefix/bin/busgame", "--headless --memory-store", kRateUs, st, err);
  EXPECT_EQ(st, 0) << err;
  EXPECT_NE(out.find("https://example.org/modded"), std::string::npos) << out << err;

  // The same program, now without its data, must fail and name both the place it searched and the
  // option that replaces it.
  fs::remove_all(tmp.path + "/prefix/share/busgame");
  EXPECT_EQ(Run("prefix/bin/busgame", "--headless --memory-store", "scene\n", st, err), "");
  EXPECT_EQ(st, 2);
  EXPECT_NE(err.find("share/busgame"), std::string::npos) << err;
  EXPECT_NE(err.find("--assets"), std::string::npos) << err;
}

}  // namespace
}  // namespace bg
