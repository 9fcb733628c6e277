// The file-backed SaveStore: round trips, corrupt files, failing directories and disks, a failure at
// every file operation, and a writer killed at random moments.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "platform/store_file.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file comes back as an empty string, the same as an empty file, so
// comparisons with expected bytes fail instead of throwing.
std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Rewrites the file in place, without a temporary name or a sync: tests use it to plant bytes
// behind the store's back. The stream closes when the function returns, so a store opened
// afterwards reads all of them.
void WriteFile(const std::string& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Owns one fresh folder for a test and deletes it with everything inside. Declare it before the
// stores that use it: locals are destroyed in reverse order, so the stores are then gone before
// their folder is.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "busgame-store-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, which is why a writable string is passed
    // through data() and not c_str().
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error_code, remove_all reports a failure there instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting lets tests compare the result
    // with a literal list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

// Plain texts of the log, for PrintToString in failure messages, which then show what was logged
// and not just how many lines there were.
std::vector<std::string> Lines(const Log& log) {
  std::vector<std::string> out;
  for (auto& l : log.lines()) out.push_back(l.text);
  return out;
}

// Real file operations, except that the failAt-th call (counting from 1) fails with `error`, and
// writes can be cut short.
class FaultyOps : public FileOps {
 public:
  // 0 means no single call fails: Fault() increments before it compares, so the first value
  // compared is 1.
  int failAt = 0;
  int error = EIO;
  bool failAll = false;     // every write-side operation fails
  size_t maxWrite = 0;      // > 0: at most this many bytes per write call
  // Counts the calls of every operation overridden below, failed ones included. Tests set it back
  // to 0 after opening a store so that failAt is numbered from the next write. ReadAll is not
  // overridden, so the save file can still be read during an outage.
  int calls = 0;

  int MakeDirs(const std::string& d) override {
    if (int e = Fault()) return e;
    return FileOps::MakeDirs(d);
  }
  int Create(const std::string& p, int& fd) override {
    if (int e = Fault()) return e;
    return FileOps::Create(p, fd);
  }
  // With maxWrite set the call succeeds but reports fewer bytes in `written`, so the caller has to
  // come back with the rest. At 3 bytes per call, 10 bytes take four calls (3, 3, 3, 1), and each
  // of them counts as an operation that can fail.
  int Write(int fd, const char* data, size_t size, size_t& written) override {
    if (int e = Fault()) return e;
    return FileOps::Write(fd, data, maxWrite ? std::min(size, maxWrite) : size, written);
  }
  int Sync(int fd) override {
    if (int e = Fault()) return e;
    return FileOps::Sync(fd);
  }
  int Close(int fd) override {
    // The fault is decided first but returned last, so a failing close is reported like any other
    // while the descriptor is really closed; the fault loops would otherwise use up descriptors.
    int e = Fault();
    FileOps::Close(fd);  // a failed close still releases the descriptor
    return e;
  }
  int Rename(const std::string& a, const std::string& b) override {
    if (int e = Fault()) return e;
    return FileOps::Rename(a, b);
  }
  int SyncDir(const std::string& d) override {
    if (int e = Fault()) return e;
    return FileOps::SyncDir(d);
  }

 private:
  // With failAt = 3, calls 1 and 2 return 0, call 3 returns `error`, and call 4 works again: one
  // isolated failure. failAll fails each call for as long as it is set.
  int Fault() {
    ++calls;
    return (failAll || calls == failAt) ? error : 0;
  }
};

// --- round trips -------------------------------------------------------------------------------------

TEST(FileStore, AbsentKeysReadZeroAndEmpty) {
  TempDir dir;
  FileStore store(dir.path());
  EXPECT_EQ(store.GetInt("coin"), 0);
  EXPECT_EQ(store.GetString("name"), "");
  EXPECT_EQ(store.GetInt("coin", 7), 7);
  // This covers the constructor as well as the reads: opening a store on an existing folder must
  // leave no name in it either.
  EXPECT_TRUE(dir.Names().empty()) << "reading creates no file";
}

TEST(SaveStoreAdd, AddsAndStopsAtTheEndsOfTheRangeInsteadOfOverflowing) {
  const struct {
    // The last two cases leave the int32_t range: INT32_MAX - 1000 + 2000 would be 1000 past the
    // top and INT32_MIN + 10 - 50 would be 40 below the bottom, so both stop at the limit. A plain
    // signed addition there would be undefined behaviour.
    int32_t start, delta, result;
  } cases[] = {{0, 2000, 2000},
               {100, -50, 50},
               {INT32_MAX - 1000, 2000, INT32_MAX},  // a saved balance near the top
               {INT32_MIN + 10, -50, INT32_MIN}};
  for (const auto& c : cases) {
    MemoryStore s;
    s.SetInt("coin", c.start);
    s.AddInt("coin", c.delta);
    EXPECT_EQ(s.GetInt("coin"), c.result) << c.start << " + " << c.delta;
  }
}

TEST(FileStore, AnyKeyAndValueRoundTripsThroughTheFile) {
  // Strings holding a NUL are built with an explicit length, since the constructor from a plain
  // literal stops at the first NUL. The odd key counts 3 + 1 + 4 + 1 + 3 = 12 bytes; change the
  // literal and the length has to follow.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"name", "Ann"},
      {"", "empty key"},
      {"quotes", "say \"hi\" and 'bye' \\ backslash"},
      {"newlines", "line1\nline2\r\nline3\n"},
      {"non-ascii", "Zoë fährt Bus — 公共汽车 🚌"},
      {"nul", std::string("a\0b", 3)},
      {std::string("key\nwith\0odd", 12), "value"},
      {"long", std::string(100000, 'x')},
      {"blank", ""},
  };
  TempDir dir;
  {
    // This store is destroyed at the end of the block, so the values checked below come out of the
    // file and not out of its memory.
    FileStore store(dir.path());
    for (auto& [k, v] : cases) store.SetString(k, v);
    store.SetInt("coin", 1500);
    store.SetInt("cash", -50);
    store.SetInt("max", INT32_MAX);
    store.SetInt("min", INT32_MIN);
  }
  FileStore again(dir.path());
  for (auto& [k, v] : cases) EXPECT_EQ(again.GetString(k), v) << "key " << k;
  EXPECT_EQ(again.GetInt("coin"), 1500);
  EXPECT_EQ(again.GetInt("cash"), -50);
  EXPECT_EQ(again.GetInt("max"), INT32_MAX);
  EXPECT_EQ(again.GetInt("min"), INT32_MIN);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"});
}

// The first store stays open and nothing flushes it, so each fresh store sees just what had
// reached the file when the setter returned.
TEST(FileStore, EveryWriteIsOnDiskWhenItReturns) {
  TempDir dir;
  FileStore store(dir.path());
  store.SetInt("coin", 1000);
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 1000);
  store.SetString("Controls", "Tilt");
  EXPECT_EQ(FileStore(dir.path()).GetString("Controls"), "Tilt");
  store.SetInt("coin", 0);
  // The default of 5 tells the two cases apart: an absent key would read 5, a stored 0 reads 0.
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin", 5), 0) << "0 is stored, not treated as absent";
}

TEST(FileStore, CreatesAMissingDirectoryOnTheFirstWrite) {
  TempDir dir;
  std::string nested = dir.path() + "/a/b/busgame";
  FileStore store(nested);
  store.SetInt("levels", 3);
  EXPECT_EQ(FileStore(nested).GetInt("levels"), 3);
}

TEST(FileStore, LeftoverTemporaryFilesAreRemovedOnOpen) {
  TempDir dir;
  // The unnamed store lives until the end of this statement: it writes the file and is gone before
  // the next line. Many tests below use this form to seed a folder or to read back what is on
  // disk.
  FileStore(dir.path()).SetInt("coin", 1);
  WriteFile(dir.path() + "/saves.dat.tmp", "half a write");
  FileStore store(dir.path());
  EXPECT_EQ(store.GetInt("coin"), 1);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"});
}

// The nine digits are the customary check input for CRC-32. A change of polynomial, start value or
// final inversion gives another result here.
TEST(FileStoreFormat, Crc32MatchesTheStandardCheckValue) { EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u); }

// --- corrupt files -----------------------------------------------------------------------------------

struct Damage {
  const char* name;
  // Takes the bytes of a good file and returns what replaces them. A plain function pointer is
  // enough because the lambdas in the table capture nothing.
  std::string (*apply)(const std::string& good);
};

// The results are shorter than, as long as, or longer than a good file, so a check of the size
// alone cannot catch them all. An existing file of no bytes counts as damage too, unlike a missing
// file, which is a normal first start.
const Damage kDamages[] = {
    {"truncated to nothing", [](const std::string&) { return std::string(); }},
    {"truncated in the header", [](const std::string& g) { return g.substr(0, 5); }},
    {"truncated by one byte", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"truncated in half", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
    {"zero-filled", [](const std::string& g) { return std::string(g.size(), '\0'); }},
    {"one bit flipped in a value",
     [](const std::string& g) {
       std::string b = g;
       // Changes one bit of the sixth byte from the end; the file keeps its length, so nothing but
       // its content gives the damage away.
       b[b.size() - 6] ^= 0x10;
       return b;
     }},
    {"one bit flipped in the length",
     [](const std::string& g) {
       std::string b = g;
       b[8] ^= 0x01;
       return b;
     }},
    {"garbage",
     [](const std::string& g) {
       // A fixed seed makes the same garbage on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string b(g.size(), ' ');
       for (auto& c : b) c = static_cast<char>(rng());
       return b;
     }},
    {"a text file", [](const std::string&) { return std::string("coin=1000\nname=Ann\n"); }},
    {"appended bytes", [](const std::string& g) { return g + "x"; }},
};

class CorruptFile : public ::testing::TestWithParam<Damage> {};

// The store opens on damaged bytes, starts from empty values, keeps the bytes under a new name and
// then saves normally. Losing the damaged bytes, or refusing to save afterwards, would both fail
// here.
TEST_P(CorruptFile, IsReadAsEmptyLoggedOnceAndKeptAside) {
  TempDir dir;
  {
    FileStore good(dir.path());
    good.SetInt("coin", 1000);
    good.SetString("name", "Ann");
  }
  const std::string bad = GetParam().apply(ReadFile(dir.path() + "/saves.dat"));
  WriteFile(dir.path() + "/saves.dat", bad);

  Log log;
  FileStore store(dir.path());
  // The file was opened before the store had a log, so what the open had to report must be kept
  // until a log is attached; the count of one below also shows that it is not reported twice.
  store.AttachLog(&log);
  EXPECT_EQ(store.GetInt("coin"), 0);
  EXPECT_EQ(store.GetString("name"), "");
  ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(Lines(log));
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("saves.dat.corrupt-1"), std::string::npos) << log.lines()[0].text;

  store.SetInt("coin", 5);
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat.corrupt-1"), bad) << "the bad file is never overwritten";
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 5);
  // The write and the reopening in between add nothing: once the bad file is aside, the store has
  // nothing more to complain about.
  EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, CorruptFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "zero-filled" becomes "zero_filled".
                           std::string n = info.param.name;
                           for (auto& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Works on encoded bytes in memory, which makes it cheap to try all size * 8 flips. No byte may
// escape the checks in Decode: one that it ignored would show up here as a flipped file that still
// decodes.
TEST(FileStoreCorrupt, EverySingleBitFlipIsDetected) {
  FileStore::Values v;
  v.ints["coin"] = 1500;
  v.strings["name"] = "Zoë";
  const std::string good = FileStore::Encode(v);
  for (size_t i = 0; i < good.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip, so that exactly one bit differs from the good bytes.
      std::string b = good;
      b[i] ^= static_cast<char>(1 << bit);
      FileStore::Values out;
      std::string reason;
      EXPECT_FALSE(FileStore::Decode(b, out, reason)) << "byte " << i << " bit " << bit;
    }
}

// Opening alone moves a bad file aside; no value is set here. The number goes up because corrupt-1
// is already taken, and reusing it would destroy the first file.
TEST(FileStoreCorrupt, ASecondBadFileTakesTheNextNameAside) {
  TempDir dir;
  WriteFile(dir.path() + "/saves.dat", "first");
  { FileStore s(dir.path()); }
  WriteFile(dir.path() + "/saves.dat", "second");
  { FileStore s(dir.path()); }
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat.corrupt-1"), "first");
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat.corrupt-2"), "second");
}

TEST(FileStoreCorrupt, ABadFileThatCannotBeMovedIsNeverOverwritten) {
  TempDir dir;
  WriteFile(dir.path() + "/saves.dat", "garbage");
  // The test and the store share this object, so the test can turn faults on and off while the
  // store is open.
  auto ops = std::make_shared<FaultyOps>();
  // Set before the store is constructed, so the attempt to move the bad file aside fails as well.
  // The store then has to hold back its own write, because renaming a new file into place would
  // replace the only copy of the bad one.
  ops->failAll = true;
  ops->error = EROFS;
  // The store gets a pointer to the log, so the log is declared first and outlives it. The other
  // tests keep the same order.
  Log log;
  FileStore store(dir.path(), ops);
  store.AttachLog(&log);
  store.SetInt("coin", 10);
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat"), "garbage");
  EXPECT_EQ(store.GetInt("coin"), 10);

  ops->failAll = false;  // the directory is writable again
  // This write has to move the garbage aside before putting a new file in its place. It saves the
  // whole set of values, so the coin that could not be written earlier arrives with it.
  store.SetInt("levels", 2);
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat.corrupt-1"), "garbage");
  FileStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("coin"), 10);
  EXPECT_EQ(reopened.GetInt("levels"), 2);
}

// --- failing directories and disks -------------------------------------------------------------------

struct Outage {
  const char* name;
  int error;
};

// Carries only its parameter: the errno value that every write-side operation returns during the
// outage, and a name for the test.
class WriteOutage : public ::testing::TestWithParam<Outage> {};

// Goes through an outage from start to end: the store opens while the disk works, two writes fail,
// and a third succeeds once the faults are off. Values set meanwhile live in memory, and saved()
// tells whether the disk has caught up.
TEST_P(WriteOutage, LogsEachFailedWriteKeepsValuesAndALaterWriteSavesAll) {
  TempDir dir;
  FileStore(dir.path()).SetInt("coin", 1);
  auto ops = std::make_shared<FaultyOps>();
  Log log;
  FileStore store(dir.path(), ops);
  store.AttachLog(&log);

  ops->failAll = true;
  ops->error = GetParam().error;
  store.SetInt("coin", 2000);
  store.SetString("name", "Ann");
  EXPECT_EQ(store.GetInt("coin"), 2000);
  EXPECT_EQ(store.GetString("name"), "Ann");
  EXPECT_FALSE(store.saved());
  // One line for each of the two setters, since each tried to write and failed. A group differs:
  // it tries once, when it closes.
  ASSERT_EQ(log.lines().size(), 2u);
  for (auto& l : log.lines()) {
    EXPECT_EQ(l.level, LogLevel::Error);
    EXPECT_NE(l.text.find(std::strerror(GetParam().error)), std::string::npos) << l.text;
  }
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 1) << "the old file is intact";
  // No temporary file may be left by the failed writes, even though the operations were failing at
  // the time.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"});

  ops->failAll = false;
  // Only `levels` changes here, yet the two values from the outage are on disk afterwards: a write
  // carries all values, not the changed key alone.
  store.SetInt("levels", 4);
  EXPECT_TRUE(store.saved());
  FileStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("coin"), 2000);
  EXPECT_EQ(reopened.GetString("name"), "Ann");
  EXPECT_EQ(reopened.GetInt("levels"), 4);
}

INSTANTIATE_TEST_SUITE_P(Outages, WriteOutage,
                         ::testing::Values(Outage{"ReadOnly", EROFS}, Outage{"DiskFull", ENOSPC},
                                           Outage{"PermissionDenied", EACCES}, Outage{"IoError", EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStoreOutage, ADirectoryThatCannotBeCreatedKeepsValuesInMemory) {
  TempDir dir;
  // A regular file in the middle of the path makes creating the folder fail for any user.
  // Permission bits would not do, since root ignores them.
  WriteFile(dir.path() + "/file", "not a directory");
  Log log;
  FileStore store(dir.path() + "/file/busgame");
  store.AttachLog(&log);
  store.SetInt("coin", 3);
  EXPECT_EQ(store.GetInt("coin"), 3);
  // The open and the setter both meet the same obstacle, and together they give a single line.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("creating the directory"), std::string::npos) << log.lines()[0].text;
}

TEST(FileStoreOutage, UnchangedValuesAreNotRewrittenButUnsavedOnesAre) {
  TempDir dir;
  auto ops = std::make_shared<FaultyOps>();
  FileStore store(dir.path(), ops);
  store.SetInt("coin", 1);
  // The count after one completed write. Setting the same value again must not add one operation,
  // so an unchanged value costs no disk access.
  int after = ops->calls;
  store.SetInt("coin", 1);
  EXPECT_EQ(ops->calls, after);

  ops->failAll = true;
  store.SetInt("coin", 2);
  ops->failAll = false;
  // Comparing with the value in memory is not enough to skip a write: memory already holds 2 while
  // the file still holds 1. The store also has to know that its last write failed.
  store.SetInt("coin", 2);  // same value, but not yet on disk
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 2);
}

// --- a failure at every file operation ----------------------------------------------------------------

TEST(FileStoreFaults, FailingAnyOperationLeavesTheOldOrTheNewFileNeverATornOne) {
  // Count the operations of one write, then fail each of them in turn.
  int opsPerWrite = 0;
  {
    TempDir dir;
    auto ops = std::make_shared<FaultyOps>();
    FileStore store(dir.path(), ops);
    store.SetInt("coin", 1);
    // Counting starts after a first write, so anything done only once for a new folder or file is
    // left out.
    int before = ops->calls;
    store.SetInt("coin", 2);
    opsPerWrite = ops->calls - before;
  }
  // Create, write, sync, close, rename and the sync of the folder make six. A lower count would
  // mean that a step does not pass through FaultyOps, and the loop below could not make it fail.
  ASSERT_GE(opsPerWrite, 6);
  // 0 leaves writes whole; 3 cuts them into pieces, so that a failure can also fall between two
  // pieces of one file.
  for (size_t maxWrite : {size_t{0}, size_t{3}}) {
    // If a write takes 6 operations, k runs from 1 to 18: with whole writes, 1 to 6 hit the first
    // setter, 7 to 12 the second, and 13 to 18 hit neither, which checks the undisturbed case.
    for (int k = 1; k <= opsPerWrite + 12; ++k) {
      SCOPED_TRACE("failing operation " + std::to_string(k) + ", writes of at most " + std::to_string(maxWrite));
      TempDir dir;
      {
        FileStore old(dir.path());
        old.SetInt("coin", 100);
        old.SetString("name", "old");
      }
      auto ops = std::make_shared<FaultyOps>();
      ops->maxWrite = maxWrite;
      Log log;
      FileStore store(dir.path(), ops);
      store.AttachLog(&log);
      // Opening the store may already have used operations. Starting again from 0 makes k = 1 the
      // first operation of the first setter.
      ops->calls = 0;
      ops->failAt = k;
      ops->error = EIO;
      // The name goes first and the coin second; the check for writes landing in order below
      // relies on it.
      store.SetString("name", "new \"name\"\n");
      store.SetInt("coin", 200);

      FileStore::Values disk;
      std::string reason;
      // Read before anything is retried, so this is the file as the failed operation left it. It
      // has to decode completely: a torn file would fail here.
      ASSERT_TRUE(FileStore::Decode(ReadFile(dir.path() + "/saves.dat"), disk, reason)) << reason;
      const bool oldName = disk.strings["name"] == "old";
      const bool newName = disk.strings["name"] == "new \"name\"\n";
      EXPECT_TRUE(oldName || newName) << disk.strings["name"];
      EXPECT_TRUE(disk.ints["coin"] == 100 || disk.ints["coin"] == 200);
      // Old name with 100, new name with 100 and new name with 200 are all possible. Old name with
      // 200 is not, because the second write saves every value and so brings the new name along.
      EXPECT_FALSE(oldName && disk.ints["coin"] == 200) << "writes land in order";

      // Whatever failed, the last successful write saved everything, or the failure was logged.
      ops->failAt = 0;
      // With the fault gone, a flush must bring the file up to date wherever the failure struck,
      // and clear away any temporary file too.
      store.Flush();
      FileStore reopened(dir.path());
      EXPECT_EQ(reopened.GetInt("coin"), 200);
      EXPECT_EQ(reopened.GetString("name"), "new \"name\"\n");
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"});
      // Only in this range is it certain that the failing call fell inside one of the two writes.
      // Cut writes take more calls than opsPerWrite, and a larger k may never be reached, so the
      // number of errors is not checked for them.
      if (k <= 2 * opsPerWrite && maxWrite == 0) {
        auto errors = std::count_if(log.lines().begin(), log.lines().end(),
                                    [](const LogLine& l) { return l.level == LogLevel::Error; });
        EXPECT_EQ(errors, 1) << "the failed write is logged";
      }
    }
  }
}

// --- a writer killed at random moments ----------------------------------------------------------------

// The child writes values 'start', 'start'+1, ... and confirms each over the pipe once SetInt (or
// SetString) returned. It never returns.
[[noreturn]] void Writer(const std::string& dir, int start, int fd) {
  FileStore store(dir);
  for (int n = start;; ++n) {
    // Expected::Apply must compute the same key and value from n, so change both together. For
    // example, n = 6 sets s0 to a string holding 6, n = 7 sets k2 to 7 and n = 9 sets s1. Few keys
    // are used, so later writes overwrite earlier ones and a lost write shows as an old value.
    if (n % 3 == 0)
      store.SetString("s" + std::to_string(n % 2), "v\"" + std::to_string(n) + "\"\nü");
    else
      store.SetInt("k" + std::to_string(n % 5), n);
    std::string line = std::to_string(n) + "\n";
    // The number is sent only after the setter has returned, and with write() directly, so a kill
    // cannot strand it in a stdio buffer. An exit with 3 ends the child without a signal, which
    // the parent treats as a failure.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
  }
}

// The values the file should hold, built up from the confirmed numbers alone. It lives through all
// runs, so a value confirmed in an early run is still checked in the last.
struct Expected {
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  void Apply(int n) {
    if (n % 3 == 0)
      strings["s" + std::to_string(n % 2)] = "v\"" + std::to_string(n) + "\"\nü";
    else
      ints["k" + std::to_string(n % 5)] = n;
  }
};

TEST(FileStoreKill, EveryConfirmedWriteSurvivesAKillAtAnyMoment) {
  TempDir dir;
  // The seed repeats the random choices, but not the moment of the kill within a write, which
  // still depends on scheduling.
  std::mt19937 rng(20261223);
  Expected expected;
  // The first number not yet confirmed. Each writer starts from it and continues on the file that
  // the killed one left.
  int next = 1;
  const int kRuns = 300;
  int inFlightLanded = 0;
  for (int run = 0; run < kRuns; ++run) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipefd[0]);
      // The child stays in Writer until it is killed, so it never runs on into the parent's part
      // of the loop.
      Writer(dir.path(), next, pipefd[1]);
    }
    ::close(pipefd[1]);
    // Let it confirm a random number of writes, then kill it a random moment later.
    FILE* in = ::fdopen(pipefd[0], "r");
    // The parent has closed its own copy of the write end by now. If it kept it open, the second
    // reading loop would never see the end of the pipe after the child's death.
    int confirmedHere = 0;
    // From 0 to 5 confirmations. With 0 the kill can strike while the store is still opening.
    const int target = static_cast<int>(rng() % 6);
    char buf[64];
    while (confirmedHere < target && std::fgets(buf, sizeof buf, in)) {
      int n = std::atoi(buf);
      // Confirmations come without gaps or repeats; anything else would mean that the model and
      // the writer have lost step.
      ASSERT_EQ(n, next);
      expected.Apply(n);
      ++next;
      ++confirmedHere;
    }
    ::usleep(static_cast<useconds_t>(rng() % 1500));
    ::kill(pid, SIGKILL);
    // Waiting does more than collect the child: it must be gone before this process opens the same
    // folder, or the folder could still count as in use by another copy.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
    // Confirmations sent before the kill still count.
    while (std::fgets(buf, sizeof buf, in)) {
      // These were in the pipe but unread when the child died. Their setters had returned, so
      // their values are owed just like the earlier ones; skipping them would leave `expected`
      // behind the file.
      int n = std::atoi(buf);
      ASSERT_EQ(n, next);
      expected.Apply(n);
      ++next;
    }
    std::fclose(in);

    Log log;
    FileStore store(dir.path());
    store.AttachLog(&log);
    // After a kill the store must open with nothing to report: no corrupt file and no trouble with
    // a leftover temporary file.
    ASSERT_TRUE(log.lines().empty()) << "run " << run << ": " << log.lines()[0].text;
    // The write after the last confirmed one may have landed or not.
    Expected withInFlight = expected;
    // With 10 confirmed, `next` is 11 and sets k1. The file may then hold k1 = 11, or still the 1
    // from the first write, and both are correct.
    withInFlight.Apply(next);
    auto matches = [&](const Expected& e) {
      for (auto& [k, v] : e.ints)
        if (store.GetInt(k) != v) return false;
      for (auto& [k, v] : e.strings)
        if (store.GetString(k) != v) return false;
      return true;
    };
    // Matching looks only at keys in the model. If the write in flight created a new key, both
    // models match; it then counts as not landed and the next child simply sets the same value
    // again. When only the newer model matches, it becomes the expected one and its number is
    // skipped.
    if (matches(withInFlight) && !matches(expected)) {
      expected = withInFlight;
      ++next;
      ++inFlightLanded;
    } else {
      ASSERT_TRUE(matches(expected)) << "run " << run << ": a confirmed value is missing";
    }
    // The kill may have left a temporary file behind; the store opened above has to have removed
    // it.
    for (auto& name : dir.Names()) ASSERT_EQ(name, "saves.dat") << "run " << run;
  }
  // The targets average 2.5 confirmations a run, about 750 in all, so this fails only if most runs
  // barely wrote anything.
  EXPECT_GT(next, kRuns) << "the writer got to write";
  // Only recorded in the test report. How many writes land unconfirmed depends on timing, so
  // nothing can be asserted about it.
  RecordProperty("inFlightLanded", inFlightLanded);
}

// --- several keys as one change ---------------------------------------------------------------------------

// Real file operations, counting the renames: each is one change that reached the disk.
class RenameCounter : public FileOps {
 public:
  int renames = 0;
  int Rename(const std::string& a, const std::string& b) override {
    // Counted before the call, so a rename that fails would be counted as well.
    ++renames;
    return FileOps::Rename(a, b);
  }
};

// Follows a group from opening to closing: reads see its values at once, the file keeps the old
// ones, and the end of the outermost scope writes them all together. A kill in between therefore
// leaves either the whole purchase or none of it.
TEST(FileStoreGroup, TheWritesOfAGroupReachTheDiskAsOneChangeWhenItCloses) {
  TempDir dir;
  auto ops = std::make_shared<RenameCounter>();
  FileStore store(dir.path(), ops);
  store.SetInt("coin", 20000);
  ops->renames = 0;
  {
    SaveStore::Group purchase(store);
    store.SetInt("coin", 5000);
    EXPECT_EQ(store.GetInt("coin"), 5000) << "reads see the group's writes at once";
    {
      // Closing this inner group must not write, since the outer one is still open. Code that
      // opens its own group can so be called from within another.
      SaveStore::Group inner(store);
      store.SetInt("car3", 1);
      store.SetString("name", "Ann");
    }
    // Explicit requests to write are held back too while a group is open; otherwise either of
    // these calls would put half of the purchase on disk.
    store.Flush();
    store.RetryPending("at quit");
    EXPECT_EQ(ops->renames, 0) << "nothing is written before the outermost group closes";
    EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 20000);
  }
  EXPECT_EQ(ops->renames, 1);
  EXPECT_TRUE(store.saved());
  FileStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("coin"), 5000);
  EXPECT_EQ(reopened.GetInt("car3"), 1);
  EXPECT_EQ(reopened.GetString("name"), "Ann");
  {
    // The value is the one already saved, so closing the group finds nothing to write and the
    // rename count stays at 1.
    SaveStore::Group unchanged(store);
    store.SetInt("coin", 5000);
  }
  EXPECT_EQ(ops->renames, 1) << "a group that changed nothing writes nothing";
}

TEST(FileStoreGroup, AGroupThatCannotBeWrittenIsLoggedOnceAndWrittenWithTheNextChange) {
  TempDir dir;
  FileStore(dir.path()).SetInt("coin", 20000);
  auto ops = std::make_shared<FaultyOps>();
  Log log;
  FileStore store(dir.path(), ops);
  store.AttachLog(&log);
  ops->failAll = true;
  ops->error = ENOSPC;
  {
    SaveStore::Group purchase(store);
    store.SetInt("coin", 5000);
    store.SetInt("car3", 1);
  }
  // Two setters, but one attempt to write and so one line.
  EXPECT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(Lines(log));
  FileStore::Values disk;
  std::string reason;
  ASSERT_TRUE(FileStore::Decode(ReadFile(dir.path() + "/saves.dat"), disk, reason)) << reason;
  // The whole map is compared: neither the new coin nor car3 may have reached the file.
  EXPECT_EQ(disk.ints, (std::map<std::string, int32_t>{{"coin", 20000}}));
  ops->failAll = false;
  // The group is long closed, but its values are still waiting in memory, and the next change of
  // any key takes them along.
  store.SetString("name", "Ann");
  FileStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("coin"), 5000);
  EXPECT_EQ(reopened.GetInt("car3"), 1);
}

// The child writes groups n = start, start + 1, ...: each sets four keys to values of n in one
// SaveStore::Group and is confirmed over the pipe once the group closed. It never returns.
[[noreturn]] void GroupWriter(const std::string& dir, int start, int fd) {
  FileStore store(dir);
  for (int n = start;; ++n) {
    {
      // The braces around the group matter: its destructor does the writing, so the scope has to
      // end before the number is confirmed below.
      SaveStore::Group group(store);
      store.SetInt("coin", n);
      store.SetString("tag", "g\"" + std::to_string(n) + "\"\n");
      // Goes round three keys: n = 7 sets car2, n = 8 car3 and n = 9 car1. The other three keys
      // are overwritten by every group.
      store.SetInt("car" + std::to_string(n % 3 + 1), n);
      store.SetInt("levels", n);
    }
    std::string line = std::to_string(n) + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
  }
}

TEST(FileStoreKill, EveryConfirmedGroupSurvivesWholeAKillAtAnyMoment) {
  TempDir dir;
  std::mt19937 rng(20270104);
  // One number is enough as a model here, because each group sets coin to its own n and the
  // remaining values follow from it.
  int confirmed = 0;  // the last group confirmed
  const int kRuns = 300;
  int inFlightLanded = 0;
  for (int run = 0; run < kRuns; ++run) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipefd[0]);
      GroupWriter(dir.path(), confirmed + 1, pipefd[1]);
    }
    ::close(pipefd[1]);
    FILE* in = ::fdopen(pipefd[0], "r");
    const int target = static_cast<int>(rng() % 4);
    char buf[64];
    for (int here = 0; here < target && std::fgets(buf, sizeof buf, in); ++here) {
      ASSERT_EQ(std::atoi(buf), confirmed + 1);
      ++confirmed;
    }
    ::usleep(static_cast<useconds_t>(rng() % 1500));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
    while (std::fgets(buf, sizeof buf, in)) {
      ASSERT_EQ(std::atoi(buf), confirmed + 1);
      ++confirmed;
    }
    std::fclose(in);

    FileStore store(dir.path());
    // The coin tells which group landed last; the checks below then ask whether the other three
    // values belong to the same group.
    const int n = store.GetInt("coin");
    // The group after the last confirmed one may have landed, whole, or not at all.
    ASSERT_TRUE(n == confirmed || n == confirmed + 1) << "run " << run << ": coin " << n << ", confirmed " << confirmed;
    // No group has landed so far, so there are no other values to compare.
    if (n == 0) continue;
    ASSERT_EQ(store.GetInt("levels"), n) << "run " << run << ": a group landed in part";
    ASSERT_EQ(store.GetString("tag"), "g\"" + std::to_string(n) + "\"\n") << "run " << run;
    // Only the car key of the latest group is checked; the other two still hold the numbers of
    // earlier groups.
    ASSERT_EQ(store.GetInt("car" + std::to_string(n % 3 + 1)), n) << "run " << run;
    if (n == confirmed + 1) {
      // A group that landed without being confirmed counts from here on, so the next child starts
      // after it.
      ++confirmed;
      ++inFlightLanded;
    }
    for (auto& name : dir.Names()) ASSERT_EQ(name, "saves.dat") << "run " << run;
  }
  EXPECT_GT(confirmed, kRuns) << "the writer got to write";
  RecordProperty("inFlightLanded", inFlightLanded);
}

// --- a file that cannot be read now, or is not a file ---------------------------------------------------

// Real file operations, except that reading the save file fails with `readError`.
class UnreadableOps : public FileOps {
 public:
  int readError = 0;
  // On a failure `out` is left untouched and the file is not opened at all, so the error can be
  // tried without changing the file or its permissions.
  int ReadAll(const std::string& p, std::string& out) override {
    if (readError) return readError;
    return FileOps::ReadAll(p, out);
  }
};

struct ReadFault {
  const char* name;
  int error;
};

class ReadFailure : public ::testing::TestWithParam<ReadFault> {};

// A file that cannot be read is treated differently from a corrupt one: its content may be
// perfectly good, so it is neither moved aside nor replaced. The store works in memory for the
// rest of its life and gives the reason in memoryOnly(), which is empty while it saves normally.
TEST_P(ReadFailure, LeavesTheFileInPlaceRunsOnMemoryAndWritesNothingOverIt) {
  TempDir dir;
  {
    FileStore good(dir.path());
    good.SetInt("coin", 100);
  }
  const std::string before = ReadFile(dir.path() + "/saves.dat");
  auto ops = std::make_shared<UnreadableOps>();
  ops->readError = GetParam().error;
  Log log;
  FileStore store(dir.path(), ops);
  store.AttachLog(&log);
  EXPECT_EQ(store.GetInt("coin"), 0) << "nothing could be read";
  store.SetInt("coin", 5);
  store.SetString("name", "Ann");
  EXPECT_EQ(store.GetInt("coin"), 5) << "the run goes on with values in memory";
  EXPECT_FALSE(store.memoryOnly().empty());
  EXPECT_EQ(ReadFile(dir.path() + "/saves.dat"), before) << "nothing is written over the unread file";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"}) << "nothing is moved aside";
  // One line for the open and both setters: once the store works in memory, later changes are not
  // reported as failed writes.
  ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(Lines(log));
  // ErrorText is used and not strerror because one of the codes, kNotRegular, belongs to FileOps.
  EXPECT_NE(log.lines()[0].text.find("cannot be read (" + FileOps::ErrorText(GetParam().error) + ")"), std::string::npos)
      << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("left as it is"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 100) << "once it can be read, the progress is there";
}

INSTANTIATE_TEST_SUITE_P(Errors, ReadFailure,
                         ::testing::Values(ReadFault{"PermissionDenied", EACCES}, ReadFault{"IoError", EIO},
                                           ReadFault{"TooManyOpenFiles", EMFILE}, ReadFault{"NoSpace", ENOSPC},
                                           ReadFault{"ReadOnly", EROFS}, ReadFault{"NotARegularFile", FileOps::kNotRegular}),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands in place of saves.dat when it is not a file: the store opens at once (a pipe would
// block a reader) and touches none of them.
TEST(FileStoreNotAFile, PipesDirectoriesAndDevicesAreLeftAloneWithoutWaiting) {
  const struct {
    const char* name;
    // Puts the thing at the given path before the store opens. The asserts inside mark the test as
    // failed but return only from the lambda.
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.path() + "/saves.dat";
    c.make(file);
    Log log;
    FileStore store(dir.path());
    store.AttachLog(&log);
    store.SetInt("coin", 5);
    EXPECT_EQ(store.GetInt("coin"), 5);
    EXPECT_FALSE(store.memoryOnly().empty());
    // The name is still there and nothing stands beside it: unlike a corrupt file, these are not
    // renamed to make room for a new save.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"saves.dat"});
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].text.find("it is not a regular file"), std::string::npos) << log.lines()[0].text;
  }
}

TEST(FileStoreNotAFile, AFileLargerThanAnySaveIsSetAsideUnread) {
  TempDir dir;
  const std::string file = dir.path() + "/saves.dat";
  WriteFile(file, "x");
  // One byte above the limit is the smallest size that must be refused.
  fs::resize_file(file, FileOps::kMaxReadBytes + 1);  // sparse
  Log log;
  FileStore store(dir.path());
  store.AttachLog(&log);
  store.SetInt("coin", 5);
  // A file that is too large is handled like a corrupt one: it is renamed whole, and a new save
  // takes its place, so the store goes on writing to disk.
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 5);
  EXPECT_EQ(fs::file_size(dir.path() + "/saves.dat.corrupt-1"), FileOps::kMaxReadBytes + 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("larger than any save file"), std::string::npos) << log.lines()[0].text;
}

// --- a write that failed is tried again ----------------------------------------------------------------

TEST(FileStoreRetry, APendingWriteIsRetriedAndTheOutcomeLogged) {
  TempDir dir;
  FileStore(dir.path()).SetInt("coin", 100);
  auto ops = std::make_shared<FaultyOps>();
  Log log;
  FileStore store(dir.path(), ops);
  store.AttachLog(&log);
  ops->failAll = true;
  ops->error = ENOSPC;
  store.SetInt("coin", 5100);  // the disk is full
  // Drops the line from the failed setter, so the counts below concern the retries alone.
  log.Clear();

  // The result says whether everything is on disk. The argument does not change what is tried; it
  // appears in the log line to tell when the retry took place.
  EXPECT_FALSE(store.RetryPending("at background"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("still cannot be written"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("at background"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 100);

  ops->failAll = false;  // space came back
  log.Clear();
  EXPECT_TRUE(store.RetryPending("at quit"));
  ASSERT_EQ(log.lines().size(), 1u);
  // A retry that succeeds is reported as well, at Info level, so a log that holds the earlier
  // error also shows that the values were saved after all.
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_NE(log.lines()[0].text.find("were written"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("at quit"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 5100);
  log.Clear();
  // With nothing pending the answer is true again, but silently, so callers may retry at every
  // occasion without filling the log.
  EXPECT_TRUE(store.RetryPending("at quit"));
  EXPECT_TRUE(log.lines().empty()) << "nothing pending, nothing said";
}

// --- a second copy of the game on the same folder --------------------------------------------------------

// Runs `body` in a child process (a second copy of the game) and returns what it wrote to the pipe.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Stores made inside `body` are destroyed when it returns, before the child exits. The _exit
    // after it skips the destructors and buffers inherited from the parent, which must not run
    // twice.
    std::string out = body();
    if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  // Reads until the child has closed its end. Doing this before waitpid keeps a child with much
  // output from blocking on a full pipe while the parent waits for it.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

TEST(FileStoreLock, ASecondCopyReadsTheValuesButWritesNothing) {
  TempDir dir;
  // Stays open through the first half of the test, since the folder is held only as long as this
  // store lives.
  FileStore first(dir.path());
  first.SetInt("coin", 100);
  const std::string second = InChild([&] {
    Log log;
    FileStore copy(dir.path());
    copy.AttachLog(&log);
    std::string out = std::to_string(copy.GetInt("coin"));
    copy.SetInt("coin", 9);
    out += " " + std::to_string(copy.GetInt("coin"));
    for (auto& l : log.lines()) out += "\n" + l.text;
    return out;
  });
  // 100 was read from the file and 9 comes from the copy's memory after its own setter. The line
  // break shows that at least one log line follows.
  EXPECT_EQ(second.substr(0, 6), "100 9\n") << second;
  EXPECT_NE(second.find("Another copy of the game is using the saved values in " + dir.path()), std::string::npos) << second;
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 100) << "the second copy wrote nothing";
  first.SetInt("coin", 7);  // the first copy's writes are its own
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 7);

  // Once the first copy is gone, the next one writes.
  TempDir other;
  { FileStore gone(other.path()); gone.SetInt("coin", 1); }
  // An empty reason from memoryOnly() means that the child's store was allowed to write; the store
  // before it had been destroyed, not killed.
  EXPECT_EQ(InChild([&] {
              FileStore next(other.path());
              next.SetInt("coin", 2);
              return next.memoryOnly();
            }),
            "");
  EXPECT_EQ(FileStore(other.path()).GetInt("coin"), 2);
}

// The folder does not exist yet and the first store has not written anything when the second
// opens. Were the folder made and held only at the first write, both copies would believe that
// they may save.
TEST(FileStoreLock, TheFirstCopyOnAFreshFolderMakesItAndHoldsItFromTheStart) {
  TempDir dir;
  const std::string fresh = dir.path() + "/new/busgame";
  FileStore first(fresh);
  EXPECT_TRUE(fs::is_directory(fresh)) << "made as the store opens";
  const std::string second = InChild([&] {
    FileStore copy(fresh);
    copy.SetInt("coin", 9);
    return copy.memoryOnly();
  });
  EXPECT_EQ(second, "another copy of the game is using " + fresh);
  first.SetInt("coin", 5);
  EXPECT_EQ(first.memoryOnly(), "");
  EXPECT_TRUE(first.saved());
  EXPECT_EQ(FileStore(fresh).GetInt("coin"), 5);
}

// --- the temporary name taken by a directory -------------------------------------------------------------

TEST(FileStoreTemporary, ADirectoryInTheWayIsSteppedAroundAndLogged) {
  // The obstacle is met at two different points: while opening, when leftovers are removed, and
  // during a write, when the temporary file is created.
  for (bool beforeOpen : {true, false}) {
    SCOPED_TRACE(beforeOpen ? "there at open" : "made after open");
    TempDir dir;
    FileStore(dir.path()).SetInt("coin", 1);
    if (beforeOpen) fs::create_directory(dir.path() + "/saves.dat.tmp");
    Log log;
    FileStore store(dir.path());
    store.AttachLog(&log);
    if (!beforeOpen) fs::create_directory(dir.path() + "/saves.dat.tmp");
    store.SetInt("coin", 2);
    store.SetInt("coin", 3);
    EXPECT_TRUE(store.saved());
    EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 3);
    // Two writes had to step around the directory, but it is mentioned once.
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(Lines(log));
    EXPECT_NE(log.lines()[0].text.find("saves.dat.tmp is in the way"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(fs::is_directory(dir.path() + "/saves.dat.tmp")) << "not ours: left as it is";
  }
}

// Runs `body` in a child process and returns what it wrote to the pipe, or nothing when the child
// did not end within `seconds` (it is killed).
std::optional<std::string> InChildWithin(int seconds, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out = body();
    if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  bool ended = false;
  // Each poll waits up to 10 ms, so 10 seconds make 1000 rounds. A round that finds data returns
  // sooner, so a child with much output gets a little less time.
  for (int waited = 0; waited < seconds * 100; ++waited) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      char buf[512];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
      // The end of the pipe means that the child has finished and its output is complete. poll
      // reports a closed pipe as ready too, so this is noticed at once.
      if (n <= 0) {
        ended = true;
        break;
      }
    }
  }
  ::close(fds[0]);
  // Only a child that overran its time is killed; without that the waitpid below would wait for it
  // forever.
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!ended) return std::nullopt;
  return out;
}

struct InTheWay {
  const char* name;
  // `path` is the store's temporary name and `outside` a file of the player's, which the links
  // point to or beside.
  std::function<void(const std::string& path, const std::string& outside)> make;
  bool atOpen;  // there when the store opens, or made later
};

class TemporaryInTheWay : public ::testing::TestWithParam<InTheWay> {};

// A pipe would hold the open of the temporary file for good, a link would send the save to its
// target: the store opens neither, leaves them as they are and writes under the next free name.
TEST_P(TemporaryInTheWay, IsLeftAloneSteppedAroundAndLoggedWithoutWaiting) {
  TempDir dir;
  const std::string tmp = dir.path() + "/saves.dat.tmp", outside = dir.path() + "/notes.txt";
  WriteFile(outside, "the player's own notes");
  FileStore(dir.path()).SetInt("coin", 1);
  if (GetParam().atOpen) GetParam().make(tmp, outside);
  // Runs in a child because the failure to be caught is a write that never returns; in this
  // process it would hang the whole test program.
  const auto out = InChildWithin(10, [&] {
    Log log;
    FileStore store(dir.path());
    store.AttachLog(&log);
    if (!GetParam().atOpen) GetParam().make(tmp, outside);
    store.SetInt("coin", 2);
    store.SetInt("coin", 3);
    // The child can only hand back text, so its state goes on the first line and the log lines
    // follow, one per line break.
    std::string said = store.saved() ? "saved" : "unsaved";
    for (auto& l : log.lines()) said += "\n" + l.text;
    return said;
  });
  ASSERT_TRUE(out.has_value()) << "the write waited on what is at " << tmp;
  const std::string said = *out;
  EXPECT_EQ(said.substr(0, said.find('\n')), "saved") << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
  EXPECT_NE(said.find(tmp + " is in the way of the temporary file and was left as it is; saves use " + tmp + ".1"),
            std::string::npos)
      << said;
  EXPECT_EQ(FileStore(dir.path()).GetInt("coin"), 3);
  // symlink_status looks at the link itself. A check that follows links would call the dangling
  // one missing even though it is still there.
  EXPECT_TRUE(fs::exists(fs::symlink_status(tmp))) << "not ours: left as it is";
  EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(tmp)));
  // Opening the link for writing would have truncated or replaced these notes.
  EXPECT_EQ(ReadFile(outside), "the player's own notes");
  EXPECT_FALSE(fs::exists(tmp + ".1")) << "the write's own temporary file is renamed away";
}

// The dangling link points to a name that does not exist, so opening it in the ordinary creating
// way would make a file there instead of failing.
const InTheWay kInTheWay[] = {
    {"PipeAtOpen", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
    {"PipeMadeLater", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
    {"LinkAtOpen", [](const std::string& p, const std::string& o) { fs::create_symlink(o, p); }, true},
    {"LinkMadeLater", [](const std::string& p, const std::string& o) { fs::create_symlink(o, p); }, false},
    {"DanglingLinkMadeLater", [](const std::string& p, const std::string& o) { fs::create_symlink(o + ".new", p); }, false},
};

INSTANTIATE_TEST_SUITE_P(Things, TemporaryInTheWay, ::testing::ValuesIn(kInTheWay),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a new data folder is synced into its parent ----------------------------------------------------------

class SyncRecorder : public FileOps {
 public:
  std::vector<std::string> synced;
  int SyncDir(const std::string& d) override {
    synced.push_back(d);
    return FileOps::SyncDir(d);
  }
};

// A new folder's entry is kept in its parent, so syncing only the innermost folder could lose a/
// or busgame/ in a power cut, and the save with it.
TEST(FileStoreSync, EveryFolderItCreatesIsSyncedIntoItsParent) {
  TempDir dir;
  auto ops = std::make_shared<SyncRecorder>();
  FileStore store(dir.path() + "/a/busgame", ops);
  store.SetInt("coin", 1);
  // Asks only whether the folder was synced at all; how often and in what order does not matter
  // here.
  auto synced = [&](const std::string& d) { return std::count(ops->synced.begin(), ops->synced.end(), d) > 0; };
  EXPECT_TRUE(synced(dir.path())) << "the folder above a/";
  EXPECT_TRUE(synced(dir.path() + "/a")) << "the folder above busgame/";
  EXPECT_TRUE(synced(dir.path() + "/a/busgame")) << "the rename";
}


// --- a saves.dat that is a link ------------------------------------------------------------------------------

struct Linked {
  const char* name;
  const char* link;    // what saves.dat points to, from the data folder
  const char* second;  // a second link on the way ("" for none): data/<second> -> link
};

class LinkedSaveFile : public ::testing::TestWithParam<Linked> {};

TEST_P(LinkedSaveFile, IsWrittenThroughToItsTargetAndStaysALink) {
  TempDir dir;
  // The temporary folder may itself be reached through a link. Resolving it first makes the paths
  // comparable with those the recorder notes.
  const std::string root = fs::canonical(dir.path()).string();
  const std::string data = root + "/data", real = root + "/real", target = real + "/save.bin";
  fs::create_directories(data);
  fs::create_directories(real);
  std::string link = GetParam().link;
  // The root is known only at run time, so ABS stands for it in the table: "ABS/real/save.bin"
  // becomes the root followed by "/real/save.bin".
  if (link.rfind("ABS", 0) == 0) link = root + link.substr(3);
  if (GetParam().second[0]) {
    // Makes the chain saves.dat -> current -> ../real/save.bin, so resolving a single link is not
    // enough to find the file.
    fs::create_symlink(link, data + "/" + GetParam().second);
    fs::create_symlink(GetParam().second, data + "/saves.dat");
  } else {
    fs::create_symlink(link, data + "/saves.dat");
  }
  WriteFile(target, FileStore::Encode({{{"coin", 100}}, {}}));
  WriteFile(target + ".tmp", "half a write");  // left by a kill

  auto ops = std::make_shared<SyncRecorder>();
  {
    FileStore store(data, ops);
    EXPECT_EQ(store.GetInt("coin"), 100);
    EXPECT_FALSE(fs::exists(target + ".tmp")) << "a leftover beside the target is removed too";
    store.SetInt("coin", 200);
    store.SetString("name", "Ann");
    EXPECT_TRUE(store.saved());
  }
  // A rename onto saves.dat would replace the link by a regular file and leave the old values at
  // the target, so the store has to rename onto the target itself.
  EXPECT_TRUE(fs::is_symlink(data + "/saves.dat")) << "the link stays";
  FileStore::Values disk;
  std::string reason;
  ASSERT_TRUE(FileStore::Decode(ReadFile(target), disk, reason)) << reason;
  EXPECT_EQ(disk.ints["coin"], 200);
  EXPECT_EQ(disk.strings["name"], "Ann");
  EXPECT_EQ(FileStore(data).GetInt("coin"), 200);
  std::vector<std::string> inReal;
  for (auto& e : fs::directory_iterator(real)) inReal.push_back(e.path().filename().string());
  EXPECT_EQ(inReal, std::vector<std::string>{"save.bin"}) << "no temporary file is left beside it";
  // The renamed entry is in the target's folder, not in the data folder, so that is the one whose
  // sync counts.
  EXPECT_NE(std::find(ops->synced.begin(), ops->synced.end(), real), ops->synced.end())
      << "the folder of the rename is synced";
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSaveFile,
                         ::testing::Values(Linked{"Relative", "../real/save.bin", ""},
                                           Linked{"Absolute", "ABS/real/save.bin", ""},
                                           Linked{"ThroughASecondLink", "../real/save.bin", "current"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileStoreLink, ALinkToAFileNotYetMadeMakesIt) {
  TempDir dir;
  const std::string data = dir.path() + "/data";
  fs::create_directories(data);
  fs::create_directories(dir.path() + "/real");
  // The target's folder exists but save.bin does not. This is a first start and not a broken save,
  // so the store must create the file where the link points.
  fs::create_symlink("../real/save.bin", data + "/saves.dat");
  FileStore(data).SetInt("coin", 7);
  EXPECT_TRUE(fs::is_symlink(data + "/saves.dat"));
  EXPECT_EQ(FileStore(data).GetInt("coin"), 7);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() + "/real/save.bin")));
}

// --- the order of one write -------------------------------------------------------------------------------

// Real file operations, each call of a write recorded with its file named from `root`.
class CallRecorder : public FileOps {
 public:
  explicit CallRecorder(std::string root) : root_(std::move(root)) {}
  std::vector<std::string> calls;

  int Create(const std::string& p, int& fd) override {
    int e = FileOps::Create(p, fd);
    // Write, Sync and Close are given only the descriptor, so its name is kept here. A descriptor
    // number used again later gets the new name from its own Create.
    files_[fd] = Name(p);
    calls.push_back("create " + Name(p));
    return e;
  }
  int Write(int fd, const char* data, size_t size, size_t& written) override {
    // Cut short, so a write of the whole file takes several calls.
    int e = FileOps::Write(fd, data, std::min<size_t>(size, 16), written);
    const std::string call = "write " + files_[fd];
    // Repeated writes to the same file count as one entry: 40 bytes go out as 16, 16 and 8 but are
    // listed once, so the expected lists do not depend on the size of the save.
    if (calls.empty() || calls.back() != call) calls.push_back(call);
    return e;
  }
  int Sync(int fd) override {
    calls.push_back("sync " + files_[fd]);
    return FileOps::Sync(fd);
  }
  int Close(int fd) override {
    calls.push_back("close " + files_[fd]);
    return FileOps::Close(fd);
  }
  int Rename(const std::string& a, const std::string& b) override {
    calls.push_back("rename " + Name(a) + " " + Name(b));
    return FileOps::Rename(a, b);
  }
  int SyncDir(const std::string& d) override {
    calls.push_back("syncdir " + Name(d));
    return FileOps::SyncDir(d);
  }

 private:
  // `p` must be the root or lie under it, spelled the same way: with root /tmp/x,
  // /tmp/x/data/saves.dat becomes data/saves.dat. The tests therefore pass a canonical root.
  std::string Name(const std::string& p) const { return p == root_ ? "." : p.substr(root_.size() + 1); }
  std::string root_;
  std::map<int, std::string> files_;
};

struct WriteOrder {
  const char* name;
  bool linked;  // saves.dat is a link to real/save.bin
  std::vector<std::string> calls;
};

class OneWrite : public ::testing::TestWithParam<WriteOrder> {};

// The bytes are synced before the file is closed and renamed, and the folder holding the rename is
// synced before the write returns: leave out either sync and a power cut can lose the change.
TEST_P(OneWrite, CreatesWritesSyncsClosesRenamesAndSyncsTheFolderInThatOrder) {
  TempDir dir;
  const std::string root = fs::canonical(dir.path()).string();
  fs::create_directories(root + "/data");
  if (GetParam().linked) {
    fs::create_directories(root + "/real");
    fs::create_symlink("../real/save.bin", root + "/data/saves.dat");
  }
  // Makes the file first, so that the recorded write is an ordinary one over an existing save.
  FileStore(root + "/data").SetInt("coin", 1);
  auto ops = std::make_shared<CallRecorder>(root);
  FileStore store(root + "/data", ops);
  // Drops whatever opening the store recorded, leaving the calls of a single setter.
  ops->calls.clear();
  store.SetInt("coin", 2);
  // The lists must be equal, so a missing call, an extra one and a changed order all fail.
  EXPECT_EQ(ops->calls, GetParam().calls);
  EXPECT_EQ(FileStore(root + "/data").GetInt("coin"), 2);
}

// Through a link the temporary file is made beside the target, in real/, and that folder is
// synced. A rename works only within one file system, and the data folder could be on another.
INSTANTIATE_TEST_SUITE_P(
    Files, OneWrite,
    ::testing::Values(
        WriteOrder{"Plain",
                   false,
                   {"create data/saves.dat.tmp", "write data/saves.dat.tmp", "sync data/saves.dat.tmp",
                    "close data/saves.dat.tmp", "rename data/saves.dat.tmp data/saves.dat", "syncdir data"}},
        WriteOrder{"ThroughALink",
                   true,
                   {"create real/save.bin.tmp", "write real/save.bin.tmp", "sync real/save.bin.tmp",
                    "close real/save.bin.tmp", "rename real/save.bin.tmp real/save.bin", "syncdir real"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bg
