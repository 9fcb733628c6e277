#include "platform/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace bg {

// --- CRC-32 -----------------------------------------------------------------------------------------

namespace {
struct CrcTable {
  uint32_t t[256];
  CrcTable() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
  }
};
const CrcTable kCrc;
}  // namespace

uint32_t Crc32(const char* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kCrc.t[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// --- POSIX file operations -----------------------------------------------------------------------------

std::string FileOps::ErrorText(int err) {
  if (err == kNotRegular) return "it is not a regular file";
  if (err == kTooLarge) return "it has more than " + std::to_string(kMaxReadBytes) + " bytes";
  return std::strerror(err);
}

int FileOps::ReadAll(const std::string& path, std::string& out) {
  out.clear();
  // Without blocking: opening a pipe would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotRegular;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxReadBytes) {
    ::close(fd);
    return kTooLarge;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > kMaxReadBytes) {  // it grew while being read
      ::close(fd);
      return kTooLarge;
    }
  }
  ::close(fd);
  return 0;
}

int FileOps::MakeDirs(const std::string& dir) {
  if (dir.empty()) return ENOENT;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  auto slash = dir.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  if (slash != std::string::npos && slash > 0)
    if (int err = MakeDirs(parent)) return err;
  if (::mkdir(dir.c_str(), 0755) != 0) return errno == EEXIST ? 0 : errno;
  // The new folder's entry is in its parent: until that is synced a power cut may lose the folder
  // and every file later synced inside it.
  return SyncDir(parent);
}

int FileOps::Create(const std::string& path, int& fd) {
  // Without blocking: a pipe under this name would hold the open until a reader came. Without
  // following a link, and truncated only once it is known to be a regular file.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegular : err;
  }
  int err = ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? kNotRegular : 0;
  if (!err && ::ftruncate(fd, 0) != 0) err = errno;
  if (err) {
    ::close(fd);
    fd = -1;
  }
  return err;
}

int FileOps::Write(int fd, const char* data, size_t size, size_t& written) {
  written = 0;
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n >= 0) {
      written = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int FileOps::Sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }
int FileOps::Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }
int FileOps::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
int FileOps::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
int FileOps::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int FileOps::SyncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot sync a directory; the rename itself is then all there is.
  return err == EINVAL ? 0 : err;
}

int FileOps::List(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return errno;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  return 0;
}

bool FileOps::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool FileOps::IsDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileOps::IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int FileOps::ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  // The folder of a link's target named without "..", "." and links ("data/../real" is "/.../real").
  auto tidy = [&target] {
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
      target = std::string(real) + (std::string(real) == "/" ? "" : "/") + target.substr(slash + 1);
      std::free(real);
    }
  };
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      if (hops > 0) tidy();
      return 0;  // a name not yet taken
    }
    if (!S_ISLNK(st.st_mode)) {
      if (hops > 0) tidy();
      return 0;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (n == 0) return ENOENT;
    if (static_cast<size_t>(n) >= to.size()) return ENAMETOOLONG;
    to.resize(static_cast<size_t>(n));
    if (to[0] != '/') {
      const auto slash = target.find_last_of('/');
      if (slash != std::string::npos) to = target.substr(0, slash + 1) + to;
    }
    target = std::move(to);
  }
  return ELOOP;
}

namespace {
// The folder locks this process holds: one open descriptor per folder, shared by every store of the
// process on it (a second store in one process is not a second copy of the game). A child made by
// fork() takes its own.
struct HeldLock {
  int fd;
  int users;
  pid_t pid;
};
std::mutex g_locksMutex;
std::map<std::pair<dev_t, ino_t>, HeldLock> g_locks;
}  // namespace

int FileOps::Lock(const std::string& dir, int& handle) {
  handle = -1;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  std::lock_guard<std::mutex> guard(g_locksMutex);
  const auto key = std::make_pair(st.st_dev, st.st_ino);
  auto it = g_locks.find(key);
  if (it != g_locks.end() && it->second.pid == ::getpid()) {
    ::close(fd);
    ++it->second.users;
    handle = it->second.fd;
    return 0;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return err;
  }
  g_locks[key] = HeldLock{fd, 1, ::getpid()};
  handle = fd;
  return 0;
}

void FileOps::Unlock(int handle) {
  std::lock_guard<std::mutex> guard(g_locksMutex);
  for (auto it = g_locks.begin(); it != g_locks.end(); ++it) {
    if (it->second.fd != handle || it->second.pid != ::getpid()) continue;
    if (--it->second.users == 0) {
      ::close(it->second.fd);
      g_locks.erase(it);
    }
    return;
  }
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return std::string(x) + "/busgame";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty())
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  if (h.empty()) h = ".";
  return h + "/.local/share/busgame";
}

// --- file format -------------------------------------------------------------------------------------
//
//   magic "BGSAVE1\n" | u32 payload size | payload | u32 CRC-32 of size and payload
//   payload: u32 count, then per value: u8 kind (1 int, 2 string), u32 key size, key bytes,
//            then i32 value, or u32 size and bytes.
// Integers are little endian.

namespace {
constexpr char kMagic[8] = {'B', 'G', 'S', 'A', 'V', 'E', '1', '\n'};

void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
bool GetU32(const std::string& s, size_t& at, uint32_t& v) {
  if (at > s.size() || s.size() - at < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  at += 4;
  return true;
}
bool GetBytes(const std::string& s, size_t& at, std::string& out) {
  uint32_t n;
  if (!GetU32(s, at, n) || s.size() - at < n) return false;
  out.assign(s, at, n);
  at += n;
  return true;
}
void PutBytes(std::string& s, const std::string& b) {
  PutU32(s, static_cast<uint32_t>(b.size()));
  s += b;
}
}  // namespace

std::string FileStore::Encode(const Values& v) {
  std::string payload;
  PutU32(payload, static_cast<uint32_t>(v.ints.size() + v.strings.size()));
  for (auto& [k, x] : v.ints) {
    payload.push_back(1);
    PutBytes(payload, k);
    PutU32(payload, static_cast<uint32_t>(x));
  }
  for (auto& [k, x] : v.strings) {
    payload.push_back(2);
    PutBytes(payload, k);
    PutBytes(payload, x);
  }
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  PutU32(out, Crc32(out.data() + sizeof kMagic, out.size() - sizeof kMagic));
  return out;
}

bool FileStore::Decode(const std::string& s, Values& v, std::string& reason) {
  v = {};
  if (s.size() < sizeof kMagic + 8 || std::memcmp(s.data(), kMagic, sizeof kMagic) != 0) {
    reason = s.empty() ? "the file is empty" : "it is not a save file of this game";
    return false;
  }
  size_t at = sizeof kMagic;
  uint32_t size = 0;
  GetU32(s, at, size);
  if (s.size() != sizeof kMagic + 4 + size_t{size} + 4) {
    reason = "its length does not match its header (truncated or extended)";
    return false;
  }
  size_t crcAt = sizeof kMagic + 4 + size;
  uint32_t stored = 0;
  GetU32(s, crcAt, stored);
  if (Crc32(s.data() + sizeof kMagic, 4 + size_t{size}) != stored) {
    reason = "its checksum does not match its contents";
    return false;
  }
  const std::string payload = s.substr(sizeof kMagic + 4, size);
  at = 0;
  uint32_t count = 0;
  if (!GetU32(payload, at, count)) {
    reason = "its value list is malformed";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (at >= payload.size()) {
      reason = "its value list is malformed";
      return false;
    }
    uint8_t kind = static_cast<uint8_t>(payload[at++]);
    std::string key;
    bool ok = GetBytes(payload, at, key);
    if (ok && kind == 1) {
      uint32_t x = 0;
      ok = GetU32(payload, at, x);
      if (ok) v.ints[key] = static_cast<int32_t>(x);
    } else if (ok && kind == 2) {
      std::string x;
      ok = GetBytes(payload, at, x);
      if (ok) v.strings[key] = std::move(x);
    } else {
      ok = false;
    }
    if (!ok) {
      reason = "its value list is malformed";
      return false;
    }
  }
  if (at != payload.size()) {
    reason = "its value list is malformed";
    return false;
  }
  return true;
}

// --- the store -------------------------------------------------------------------------------------

FileStore::FileStore(std::string dir, std::shared_ptr<FileOps> ops)
    : dir_(std::move(dir)), ops_(ops ? std::move(ops) : std::make_shared<FileOps>()) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  Load();
}

FileStore::~FileStore() {
  if (lock_ >= 0) ops_->Unlock(lock_);
}

void FileStore::Report(LogLevel level, std::string text) {
  if (log_)
    log_->Write(level, std::move(text));
  else
    held_.push_back({level, std::move(text)});
}

void FileStore::AttachLog(Log* log) {
  log_ = log;
  if (!log_) return;
  std::vector<LogLine> held;
  held.swap(held_);
  for (auto& l : held) log_->Write(l.level, std::move(l.text));
}

bool FileStore::TakeLock() {
  if (lock_ >= 0) return true;
  if (!memoryOnly_.empty()) return false;
  int err = ops_->Lock(dir_, lock_);
  if (err == 0) return true;
  lock_ = -1;
  if (err == EWOULDBLOCK) {
    memoryOnly_ = "another copy of the game is using " + dir_;
    Report(LogLevel::Error, "Another copy of the game is using the saved values in " + dir_ +
                                "; this copy shows them but keeps its changes in memory only and saves nothing");
    return false;
  }
  // A file system without locks: go on without one.
  return true;
}

std::string FileStore::TempPath() { return dir_ + "/" + tmpName_; }

namespace {
// The folder of a path ("." when it names none) and its last name.
std::string FolderOf(const std::string& p) {
  const auto slash = p.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
}
std::string NameOf(const std::string& p) {
  const auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
// "NAME.tmp" or "NAME.tmp.N": the temporary names of a write replacing NAME.
bool IsTempOf(const std::string& entry, const std::string& name) {
  const std::string t = name + ".tmp";
  if (entry.rfind(t, 0) != 0) return false;
  if (entry.size() == t.size()) return true;
  if (entry[t.size()] != '.' || entry.size() == t.size() + 1) return false;
  return entry.find_first_not_of("0123456789", t.size() + 1) == std::string::npos;
}
}  // namespace

std::string FileStore::TempBeside(const std::string& target) {
  std::string tmp = target + ".tmp";
  for (int n = 1; ops_->Exists(tmp) && !ops_->IsRegularFile(tmp); ++n) tmp = target + ".tmp." + std::to_string(n);
  return tmp;
}

void FileStore::CleanTemporaries() {
  // Temporary files of writes that a kill or a failure interrupted: only regular files, which is
  // all a write leaves.
  std::vector<std::string> names;
  if (ops_->List(dir_, names) != 0) return;
  const std::string prefix = std::string(kFileName) + ".tmp";
  for (auto& n : names)
    if (n.rfind(prefix, 0) == 0 && ops_->IsRegularFile(dir_ + "/" + n)) ops_->Remove(dir_ + "/" + n);
  // Those of a write through a link lie beside the file it points to.
  std::string target;
  if (ops_->ResolveLinks(path(), target) == 0 && target != path()) {
    const std::string folder = FolderOf(target), name = NameOf(target);
    if (ops_->List(folder, names) == 0)
      for (auto& n : names)
        if (IsTempOf(n, name) && ops_->IsRegularFile(folder + "/" + n)) ops_->Remove(folder + "/" + n);
  }
  // Something that is not ours under the temporary name (a directory, a pipe, a link) is left
  // alone; writes step around it to a name that is free.
  const std::string taken = TempPath();
  for (int n = 1; ops_->Exists(TempPath()); ++n) tmpName_ = std::string(kFileName) + ".tmp." + std::to_string(n);
  if (TempPath() != taken)
    Report(LogLevel::Error, taken + " is in the way of the temporary file and was left as it is; saves use " +
                                TempPath() + " instead");
}

void FileStore::Load() {
  // Only the copy that holds the folder may clean it up or move a file aside. A missing folder is
  // made now, so that this copy holds it from the start and a copy started next finds it taken; one
  // that cannot be made yet is tried again at the first write.
  const bool dirExists = ops_->IsDirectory(dir_) || ops_->MakeDirs(dir_) == 0;
  const bool owner = !dirExists || TakeLock();
  if (dirExists && owner) CleanTemporaries();
  std::string bytes;
  int err = ops_->ReadAll(path(), bytes);
  if (err == ENOENT || err == ENOTDIR) return;  // a fresh install (or no directory yet)
  std::string reason;
  if (err == FileOps::kTooLarge) {
    reason = "it is larger than any save file";  // not read: no file of ours is that large
  } else if (err != 0) {
    // A good file that cannot be read right now must not be taken for a bad one: it stays where it
    // is, and nothing is written over it this run.
    values_ = {};
    if (memoryOnly_.empty()) memoryOnly_ = path() + " could not be read";
    Report(LogLevel::Error, "Saved values in " + path() + " cannot be read (" + FileOps::ErrorText(err) +
                                "); the file is left as it is and this run keeps its changes in memory only");
    return;
  } else if (Decode(bytes, values_, reason)) {
    return;
  }
  values_ = {};
  if (!owner) {
    Report(LogLevel::Error, "Saved values in " + path() + " could not be used (" + reason +
                                "); this copy starts from empty values");
    return;
  }
  badFile_ = path();
  badReason_ = reason;
  if (!MoveAside())
    Report(LogLevel::Error, "Saved values in " + path() + " could not be used (" + reason +
                                "); the game starts from empty values and saves nothing until the file "
                                "can be moved aside");
}

bool FileStore::MoveAside() {
  // The bad file keeps its bytes under a name not yet taken, so nothing ever overwrites it.
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path() + ".corrupt-" + std::to_string(n);
    if (!ops_->Exists(aside)) break;
  }
  if (ops_->Rename(badFile_, aside) != 0) return false;
  ops_->SyncDir(dir_);
  Report(LogLevel::Error, "Saved values in " + badFile_ + " could not be used (" + badReason_ +
                              "); the file was kept as " + aside + " and the game starts from empty values");
  badFile_.clear();
  badReason_.clear();
  return true;
}

int32_t FileStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.ints.find(key);
  return it == values_.ints.end() ? def : it->second;
}

std::string FileStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.strings.find(key);
  return it == values_.strings.end() ? def : it->second;
}

void FileStore::SetInt(const std::string& key, int32_t value) {
  auto [it, added] = values_.ints.try_emplace(key, value);
  if (!added) {
    // Rewriting the file for an unchanged value would only cost a sync.
    if (it->second == value && !dirty_) return;
    it->second = value;
  }
  Changed();
}

void FileStore::SetString(const std::string& key, const std::string& value) {
  auto [it, added] = values_.strings.try_emplace(key, value);
  if (!added) {
    if (it->second == value && !dirty_) return;
    it->second = value;
  }
  Changed();
}

void FileStore::Changed() {
  dirty_ = true;
  if (groupDepth_ > 0)
    groupChanged_ = true;
  else
    Save();
}

void FileStore::BeginGroup() { ++groupDepth_; }

void FileStore::EndGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0 || !groupChanged_) return;
  groupChanged_ = false;
  Save();
}

void FileStore::Flush() {
  if (dirty_ && groupDepth_ == 0) Save();
}

bool FileStore::RetryPending(const std::string& when) {
  if (!dirty_) return true;
  if (groupDepth_ > 0) return false;  // the group writes them as it closes
  if (!memoryOnly_.empty()) {
    Report(LogLevel::Error, "Changes to the saved values are not written " + when + " (" + memoryOnly_ +
                                "); they are kept in memory only");
    return false;
  }
  if (Save(false)) {
    Report(LogLevel::Info, "Saved values that could not be written before were written to " + path() + " " + when);
    return true;
  }
  Report(LogLevel::Error, "Saved values still cannot be written to " + path() + " " + when + " (" + lastError_ + ")");
  return false;
}

bool FileStore::Save(bool report) {
  auto fail = [&](const std::string& what, int err) {
    failed_ = true;
    lastError_ = what + ": " + FileOps::ErrorText(err);
    if (report)
      Report(LogLevel::Error, "Saved values could not be written to " + path() + " (" + lastError_ +
                                  "); they are kept in memory and written with the next change");
    return false;
  };
  if (!memoryOnly_.empty()) return false;  // said once, when the store opened
  if (!badFile_.empty() && !MoveAside()) return fail("the unusable file could not be moved aside", EIO);
  if (int err = ops_->MakeDirs(dir_)) return fail("creating the directory", err);
  // The folder may have been created just now, by this copy or by another one.
  if (!TakeLock()) return false;
  const std::string bytes = Encode(values_);
  if (bytes.size() > FileOps::kMaxReadBytes) return fail("the values are larger than a save file may be", EFBIG);
  // A link is written through: the file it points to is replaced, from a temporary file beside it.
  std::string target;
  if (int err = ops_->ResolveLinks(path(), target)) return fail("following the link " + path(), err);
  const bool linked = target != path();
  std::string tmp = linked ? TempBeside(target) : TempPath();
  int fd = -1;
  int createErr = ops_->Create(tmp, fd);
  if (createErr == EISDIR || createErr == FileOps::kNotRegular) {
    // Something not ours took the temporary name since the store opened.
    if (!linked) CleanTemporaries();
    tmp = linked ? TempBeside(target) : TempPath();
    createErr = ops_->Create(tmp, fd);
  }
  if (createErr) return fail("creating " + tmp, createErr);
  auto abandon = [&](const std::string& what, int err) {
    if (fd >= 0) ops_->Close(fd);
    ops_->Remove(tmp);
    return fail(what, err);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    size_t n = 0;
    if (int err = ops_->Write(fd, bytes.data() + done, bytes.size() - done, n)) return abandon("writing", err);
    if (n == 0) return abandon("writing", ENOSPC);
    done += n;
  }
  if (int err = ops_->Sync(fd)) return abandon("syncing", err);
  int closeErr = ops_->Close(fd);
  fd = -1;
  if (closeErr) return abandon("closing", closeErr);
  if (int err = ops_->Rename(tmp, target)) return abandon("renaming", err);
  // The new file is in place; until the directory is synced a power cut could still undo the rename,
  // so a failure here leaves the values marked unsaved and the next change writes them again.
  if (int err = ops_->SyncDir(linked ? FolderOf(target) : dir_)) return fail("syncing the directory", err);
  if (dirty_ && failed_ && report) Report(LogLevel::Info, "Saved values are written to " + path() + " again");
  dirty_ = false;
  failed_ = false;
  return true;
}

}  // namespace bg
