#pragma once
// The file-backed SaveStore.
//
// All values live in one small file, rewritten whole on every change (or once for a group of
// changes, SaveStore::Group): the new contents go to a temporary file, which is synced, renamed over
// the old one, and the directory is synced. A kill at any moment leaves either the old or the new
// file. A saves.dat that is a symbolic link is written through: the file it points to is replaced
// the same way, beside itself, and the link stays. The file carries a CRC-32 of its contents, so a
// truncated, zero-filled, bit-flipped or foreign file is recognised; it is moved aside (never
// overwritten) and the store starts empty. When the directory cannot be written (read-only,
// missing, full disk) each write logs an error, the values stay in memory, and the next write that
// succeeds saves all of them (RetryPending tries again without a change).
//
// Two cases keep every change in memory only, so that nothing good on disk is replaced: a file that
// cannot be read right now (permission, I/O error, not a regular file) is left where it is; and a
// data folder locked by another running copy of the game is read but never written.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"

namespace bg {

// The file operations the store uses, so tests can fail any one of them. Each returns 0 or a
// positive errno value.
class FileOps {
 public:
  // Results of ReadAll beyond errno values.
  static constexpr int kNotRegular = 100001;  // a directory, pipe, device or socket
  static constexpr int kTooLarge = 100002;    // more than kMaxReadBytes
  static constexpr size_t kMaxReadBytes = size_t{64} << 20;
  // strerror, or the text of the two results above.
  static std::string ErrorText(int err);

  virtual ~FileOps() = default;
  // Reads a regular file whole, opened without blocking, at most kMaxReadBytes.
  virtual int ReadAll(const std::string& path, std::string& out);
  // Creates the directory and any missing parents, syncing the folder above each one it creates.
  virtual int MakeDirs(const std::string& dir);
  // Creates or truncates a regular file for writing, without blocking and without following a
  // link; fd receives the descriptor. kNotRegular for anything else at `path` (a directory, pipe,
  // link or device), which is left as it is.
  virtual int Create(const std::string& path, int& fd);
  // Writes some of the bytes; written receives how many (may be fewer than asked).
  virtual int Write(int fd, const char* data, size_t size, size_t& written);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  // Gives the file `from` the second name `to`; EEXIST when `to` is taken, which is never replaced.
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  virtual int SyncDir(const std::string& dir);
  // Names of the directory's entries (without "." and "..").
  virtual int List(const std::string& dir, std::vector<std::string>& names);
  virtual bool Exists(const std::string& path);
  virtual bool IsDirectory(const std::string& path);
  // A regular file itself, not a link to one.
  virtual bool IsRegularFile(const std::string& path);
  // Follows symbolic links from `path` to the name they end at (which may not exist yet); `target`
  // is `path` itself when it is no link. ELOOP for a cycle or too long a chain.
  virtual int ResolveLinks(const std::string& path, std::string& target);
  // Takes the data folder's lock for this process (shared by every store of the process on that
  // folder); EWOULDBLOCK when another process holds it. `handle` is for Unlock.
  virtual int Lock(const std::string& dir, int& handle);
  virtual void Unlock(int handle);
};

// The user's data directory for the game: $XDG_DATA_HOME/busgame, else ~/.local/share/busgame.
std::string DefaultDataDir();

class FileStore : public SaveStore {
 public:
  static constexpr const char* kFileName = "saves.dat";

  // Opens (and reads) the store in `dir`, which is created on the first write if missing. Log lines
  // written before a log is attached are kept and handed to the first log attached.
  explicit FileStore(std::string dir, std::shared_ptr<FileOps> ops = nullptr);
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  // Retries a failed write; otherwise there is nothing to do.
  void Flush() override;
  void BeginGroup() override;
  void EndGroup() override;
  // Retries a failed write and logs whether it succeeded, naming the moment (`when`: "at quit").
  // True when every value is on disk afterwards.
  bool RetryPending(const std::string& when);

  // Where log lines go (null detaches; lines are kept until a log is attached again).
  void AttachLog(Log* log);

  const std::string& dir() const { return dir_; }
  std::string path() const { return dir_ + "/" + kFileName; }
  // True while the file holds every value in memory.
  bool saved() const { return !dirty_; }
  // Why changes stay in memory only this run ("" = they are written): the file could not be read,
  // or another copy of the game holds the folder.
  const std::string& memoryOnly() const { return memoryOnly_; }

  // The file format, for tests and tools. Decode returns false with a reason for a bad file.
  struct Values {
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
  };
  static std::string Encode(const Values& v);
  static bool Decode(const std::string& bytes, Values& v, std::string& reason);
  // Every value held now.
  const Values& values() const { return values_; }

 private:
  void Load();
  void Changed();
  bool Save(bool report = true);
  bool TakeLock();
  std::string TempPath();
  std::string TempBeside(const std::string& target);
  bool MoveAside();
  void CleanTemporaries();
  void Report(LogLevel level, std::string text);

  std::string dir_;
  std::shared_ptr<FileOps> ops_;
  Values values_;
  bool dirty_ = false;
  bool failed_ = false;  // the last write failed
  int groupDepth_ = 0;
  bool groupChanged_ = false;  // a value changed in the open group
  std::string badFile_;  // an unusable file still to be moved aside before the next write
  std::string badReason_;
  std::string memoryOnly_;
  std::string lastError_;  // of the last failed write
  std::string tmpName_ = std::string(kFileName) + ".tmp";
  int lock_ = -1;  // the folder's lock handle, once taken
  Log* log_ = nullptr;
  std::vector<LogLine> held_;
};

// CRC-32 (IEEE 802.3), exposed for tests.
uint32_t Crc32(const char* data, size_t size, uint32_t crc = 0);

}  // namespace bg
