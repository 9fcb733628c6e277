#pragma once
// Runs the built executable in a temporary folder: a script on standard input, its standard output
// back, its error output in dir/err.txt.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bg::test {

struct BinaryFixture : ::testing::Test {
  std::string exe, dir;
  void SetUp() override {
    const char* bin = std::getenv("BUSGAME_TEST_BIN");
    if (!bin) GTEST_SKIP() << "BUSGAME_TEST_BIN is not set (run through ctest)";
    exe = std::string(bin) + "/busgame";
    std::string t = (std::filesystem::temp_directory_path() / "busgame-cli-XXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Runs busgame with `args`, the script on standard input; returns stdout, sets the exit status.
  std::string Run(const std::string& args, const std::string& script, int& status) {
    const std::string in = dir + "/in.txt", out = dir + "/out.txt";
    std::ofstream(in) << script;
    status = std::system((exe + " " + args + " < " + in + " > " + out + " 2>" + dir + "/err.txt").c_str());
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Slurp(out);
  }
  static std::string Slurp(const std::string& file) {
    std::stringstream ss;
    ss << std::ifstream(file).rdbuf();
    return ss.str();
  }
};

}  // namespace bg::test
