#pragma once
// Where the game's data (levels/, ads.json, links.json) is read from. Nothing absolute is compiled
// in: the folder is found from the executable's own place, or given with --assets DIR.
#include <string>

namespace bg {

// The data folder: the one given to SetAssetsDir, else the one found beside the executable (see
// FindAssetsDir), else "" (every read then fails with the file's name).
const std::string& AssetsDir();
// A file or folder of the game's data: AssetsDir() + "/" + relative.
std::string AssetPath(const std::string& relative);

// Reads the game's data from `dir` from now on. False, with a message naming it, when `dir` is not a
// folder that can be read.
bool SetAssetsDir(const std::string& dir, std::string& error);

// Settles AssetsDir() now: the folder given before, else the one beside this executable (from
// /proc/self/exe; in a browser build, or where that is missing, from `argv0` when it holds a
// folder). False with a message when there is none (the executable checks this before it reads
// anything).
bool LocateAssets(std::string& error, const char* argv0 = nullptr);

// Finds the data beside the running executable `exe`: the folder named in the file
// `busgame-data-dir` next to it (written into the build tree at configure time, relative to the
// file's own folder), else ../share/busgame (an installed copy). False with a message naming where
// it looked.
bool FindAssetsDir(const std::string& exe, std::string& dir, std::string& error);

}  // namespace bg
