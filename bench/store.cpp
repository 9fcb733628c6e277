// The durable store. Goals: a SetInt costs at most 1.5x writing, syncing and renaming a file of the
// same size by hand; GetInt is an in-memory lookup.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store_file.h"

namespace {

namespace fs = std::filesystem;

// The values of a played game: the saved keys plus a name and a rewarded-watch counter.
void Fill(bg::SaveStore& s) {
  for (const char* k : {"coin", "cash", "levels", "car1", "car2", "car3", "control", "Hood", "coins", "rewardedWatch"})
    s.SetInt(k, 1);
  s.SetString("Controls", "Steering");
  s.SetString("name", "Player One");
}

struct Dir {
  std::string path;
  Dir() {
    std::string t = (fs::temp_directory_path() / "busgame-bench-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~Dir() { fs::remove_all(path); }
};

void BM_FileStoreSetInt(benchmark::State& state) {
  Dir dir;
  bg::FileStore store(dir.path);
  Fill(store);
  int v = 0;
  for (auto _ : state) store.SetInt("coin", ++v);
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(store.path()));
}
BENCHMARK(BM_FileStoreSetInt)->UseRealTime();

// The bytes of the store's file after Fill.
std::string StoreFileBytes(const std::string& dir) {
  bg::FileStore store(dir);
  Fill(store);
  std::string bytes;
  int fd = ::open(store.path().c_str(), O_RDONLY);
  bytes.resize(static_cast<size_t>(::lseek(fd, 0, SEEK_END)));
  if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  ::close(fd);
  return bytes;
}

// The same bytes written to a temporary file, synced and renamed over the old one by hand; with
// `syncDir` the directory is synced too, as a durable replace needs.
void HandWritten(benchmark::State& state, bool syncDir) {
  Dir dir;
  const std::string bytes = StoreFileBytes(dir.path);
  const std::string tmp = dir.path + "/hand.tmp", dst = dir.path + "/hand.dat";
  for (auto _ : state) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) state.SkipWithError("write");
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), dst.c_str());
    if (syncDir) {
      int d = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
      ::fsync(d);
      ::close(d);
    }
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_HandWriteSyncRename(benchmark::State& state) { HandWritten(state, false); }
BENCHMARK(BM_HandWriteSyncRename)->UseRealTime();

void BM_HandWriteSyncRenameSyncDir(benchmark::State& state) { HandWritten(state, true); }
BENCHMARK(BM_HandWriteSyncRenameSyncDir)->UseRealTime();

void BM_FileStoreGetInt(benchmark::State& state) {
  Dir dir;
  bg::FileStore store(dir.path);
  Fill(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("levels"));
}
BENCHMARK(BM_FileStoreGetInt);

}  // namespace
