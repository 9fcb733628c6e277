// The store's writes as the kernel sees them: this program's own fsync, close and rename stand in
// front of the C library's and note each call on a file of the test's folder, so that a write whose
// file operations leave out a sync (or sync the wrong descriptor) fails here.
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store_file.h"

namespace {

std::string g_root;  // calls on names under it are noted; none while empty
std::vector<std::string> g_calls;

std::string Noted(const std::string& path) {
  if (g_root.empty() || path.rfind(g_root, 0) != 0) return "";
  return path == g_root ? "." : path.substr(g_root.size() + 1);
}

std::string NameOfFd(int fd) {
  char link[64], buf[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  return n > 0 ? Noted(std::string(buf, static_cast<size_t>(n))) : "";
}

template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  if (!g_root.empty()) {
    const std::string name = NameOfFd(fd);
    struct stat st {};
    if (!name.empty() && ::fstat(fd, &st) == 0)
      g_calls.push_back("fsync " + name + (S_ISDIR(st.st_mode) ? "/" : " " + std::to_string(st.st_size) + " bytes"));
  }
  return real(fd);
}

extern "C" int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  if (!g_root.empty()) {
    const std::string name = NameOfFd(fd);
    if (!name.empty()) g_calls.push_back("close " + name);
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  if (!g_root.empty() && !Noted(from).empty()) g_calls.push_back("rename " + Noted(from) + " " + Noted(to));
  return real(from, to);
}

namespace bg {
namespace {

namespace fs = std::filesystem;

TEST(FileStoreOnDisk, OneWriteSyncsItsBytesBeforeTheRenameAndTheFolderAfterIt) {
  std::string tmpl = (fs::temp_directory_path() / "busgame-sync-XXXXXX").string();
  const std::string root = fs::canonical(::mkdtemp(tmpl.data())).string();
  {
    FileStore store(root);
    store.SetInt("coin", 1);
    g_calls.clear();
    g_root = root;
    store.SetInt("coin", 2);
    g_root.clear();
    const std::string size = std::to_string(FileStore::Encode(store.values()).size());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fsync saves.dat.tmp " + size + " bytes", "close saves.dat.tmp",
                                                 "rename saves.dat.tmp saves.dat", "fsync ./", "close ."}));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace bg
#endif
