/*
 * Settles the game's data folder once and keeps it in g_dir, which the path helpers read. A folder
 * given through SetAssetsDir replaces whatever is held, while LocateAssets searches only when
 * nothing is held, so a folder given first spares the search. A failed search stores nothing and
 * is run again at the next call.
 */
#include "platform/assets.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace bg {

namespace fs = std::filesystem;

namespace {

bool IsReadableDir(const fs::path& p) {
  // With an error code a missing path counts as no folder instead of throwing.
  std::error_code ec;
  return fs::is_directory(p, ec) && ::access(p.c_str(), R_OK | X_OK) == 0;
}

std::optional<std::string> g_dir;  // set once resolved or given

// The running program's file.
fs::path ProgramPath(std::error_code& ec) {
#ifdef __EMSCRIPTEN__
  // Under node it is the .js file node runs; a page has no place of its own (it is given --assets).
  char buf[4096] = {};
  EM_ASM({
    if (typeof process === 'undefined' || !process.argv || process.argv.length < 2) return;
    stringToUTF8(require('path').resolve(process.argv[1]), $0, $1);
  }, buf, static_cast<int>(sizeof buf));
  if (buf[0]) return fs::path(buf);
  ec = std::make_error_code(std::errc::no_such_file_or_directory);
  return {};
#else
  return fs::read_symlink("/proc/self/exe", ec);
#endif
}

}  // namespace

bool FindAssetsDir(const std::string& exe, std::string& dir, std::string& error) {
  const fs::path bin = fs::path(exe).parent_path();
  const fs::path marker = bin / "busgame-data-dir";
  // A marker that opens decides alone: if the folder it names is unreadable, the search fails and
  // does not go on to the installed copy.
  if (std::ifstream in(marker); in) {
    std::string line;
    std::getline(in, line);
    // A relative line is taken from the program's folder, not from the working directory.
    fs::path named = fs::path(line).is_absolute() ? fs::path(line) : bin / line;
    if (!IsReadableDir(named)) {
      error = marker.string() + " names '" + named.string() + "', which is not a readable folder";
      return false;
    }
    dir = named.lexically_normal().string();
    return true;
  }
  const fs::path installed = (bin / ".." / "share" / "busgame").lexically_normal();
  if (IsReadableDir(installed)) {
    dir = installed.string();
    return true;
  }
  error = "the game's data is not beside " + exe + " (looked for " + marker.string() + " and " +
          installed.string() + "); give its folder with --assets DIR";
  return false;
}

bool LocateAssets(std::string& error, const char* argv0) {
  if (g_dir) return true;
  std::error_code ec;
  fs::path exe = ProgramPath(ec);
  // A bare command name was found through PATH and says nothing of the folder, so only an argv0
  // with a slash is used.
  if (ec && argv0 && std::string_view(argv0).find('/') != std::string_view::npos) {
    ec.clear();
    exe = fs::absolute(argv0, ec);
  }
  if (ec) {
    error = "cannot tell where this program lies (" + ec.message() +
            "); give the data folder with --assets DIR";
    return false;
  }
  std::string dir;
  if (!FindAssetsDir(exe.string(), dir, error)) return false;
  g_dir = dir;
  return true;
}

const std::string& AssetsDir() {
  // Static, because a reference to it is returned.
  static const std::string none;
  std::string error;
  return LocateAssets(error) ? *g_dir : none;
}

std::string AssetPath(const std::string& relative) { return AssetsDir() + "/" + relative; }

bool SetAssetsDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    error = "the data folder '" + dir + "' does not exist";
    return false;
  }
  if (!IsReadableDir(dir)) {
    error = "the data folder '" + dir + "' is not a folder that can be read";
    return false;
  }
  g_dir = dir;
  return true;
}

}  // namespace bg
