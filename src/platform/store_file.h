#pragma once
// The file-backed SaveStore.
//
// All values live in one small file, rewritten whole on every change: the new contents go to a
// temporary file, which is synced, renamed over the old one, and the directory is synced. A kill at
// any moment leaves either the old or the new file. The file carries a CRC-32 of its contents, so a
// truncated, zero-filled, bit-flipped or foreign file is recognised; it is moved aside (never
// overwritten) and the store starts empty. When the directory cannot be written (read-only,
// missing, full disk) each write logs an error, the values stay in memory, and the next write that
// succeeds saves all of them.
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
  virtual ~FileOps() = default;
  virtual int ReadAll(const std::string& path, std::string& out);
  virtual int MakeDirs(const std::string& dir);
  // Creates or truncates the file for writing; fd receives the descriptor.
  virtual int Create(const std::string& path, int& fd);
  // Writes some of the bytes; written receives how many (may be fewer than asked).
  virtual int Write(int fd, const char* data, size_t size, size_t& written);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  virtual int SyncDir(const std::string& dir);
  // Names of the directory's entries (without "." and "..").
  virtual int List(const std::string& dir, std::vector<std::string>& names);
  virtual bool Exists(const std::string& path);
};

// The user's data directory for the game: $XDG_DATA_HOME/busgame, else ~/.local/share/busgame.
std::string DefaultDataDir();

class FileStore : public SaveStore {
 public:
  static constexpr const char* kFileName = "saves.dat";

  // Opens (and reads) the store in `dir`, which is created on the first write if missing. Log lines
  // written before a log is attached are kept and handed to the first log attached.
  explicit FileStore(std::string dir, std::shared_ptr<FileOps> ops = nullptr);

  int32_t GetInt(const std::string& key, int32_t def = 0) const override;
  void SetInt(const std::string& key, int32_t value) override;
  std::string GetString(const std::string& key, const std::string& def = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  // Retries a failed write; otherwise there is nothing to do.
  void Flush() override;

  // Where log lines go (null detaches; lines are kept until a log is attached again).
  void AttachLog(Log* log);

  const std::string& dir() const { return dir_; }
  std::string path() const { return dir_ + "/" + kFileName; }
  // True while the file holds every value in memory.
  bool saved() const { return !dirty_; }

  // The file format, for tests and tools. Decode returns false with a reason for a bad file.
  struct Values {
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
  };
  static std::string Encode(const Values& v);
  static bool Decode(const std::string& bytes, Values& v, std::string& reason);

 private:
  void Load();
  bool Save();
  bool MoveAside();
  void CleanTemporaries();
  void Report(LogLevel level, std::string text);

  std::string dir_;
  std::shared_ptr<FileOps> ops_;
  Values values_;
  bool dirty_ = false;
  bool failed_ = false;  // the last write failed
  std::string badFile_;  // an unusable file still to be moved aside before the next write
  std::string badReason_;
  Log* log_ = nullptr;
  std::vector<LogLine> held_;
};

// CRC-32 (IEEE 802.3), exposed for tests.
uint32_t Crc32(const char* data, size_t size, uint32_t crc = 0);

}  // namespace bg
