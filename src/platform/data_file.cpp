#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace bg {

using nlohmann::json;

DataError::DataError(std::string file, std::string field, std::string what)
    : std::runtime_error(file + ": " + field + ": " + what),
      file_(std::move(file)),
      field_(std::move(field)),
      what_(std::move(what)) {}

std::string DataFile::Read(const std::string& path) {
  auto fail = [&](const std::string& why) -> DataError {
    return DataError(path, "(file)", why.empty() ? "cannot be read" : "cannot be read: " + why);
  };
  // Without blocking: opening a pipe for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw fail(errno == ENOENT ? "" : std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw fail("it is a directory");
  if (!S_ISREG(st.st_mode)) throw fail("it is not a regular file");
  if (static_cast<uint64_t>(st.st_size) > kMaxBytes)
    throw fail("it has " + std::to_string(st.st_size) + " bytes; at most " + std::to_string(kMaxBytes));
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail(std::strerror(errno));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (out.size() > kMaxBytes) throw fail("it has more than " + std::to_string(kMaxBytes) + " bytes");
  }
  return out;
}

namespace {

// Follows the parser through the document, so that a value can be named by its field
// ("world.trees[5][0]") and checked where it is read.
class Checker {
 public:
  explicit Checker(const std::string& file) : file_(file) {}

  bool Event(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        Begin();
        if (frames_.size() >= static_cast<size_t>(DataFile::kMaxDepth))
          throw DataError(file_, Path(false), "nested deeper than " + std::to_string(DataFile::kMaxDepth) + " levels");
        frames_.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
        break;
      case json::parse_event_t::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second) throw DataError(file_, Path(false), "is given more than once");
        break;
      }
      case json::parse_event_t::value:
        Begin();
        if (parsed.is_number_float() && !(std::fabs(parsed.get<double>()) <= FLT_MAX))
          throw DataError(file_, Path(false), "the number " + parsed.dump() + " is too large (at most about 3.4e38)");
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        break;
    }
    return true;
  }

  // The field being read: the last one begun, or (`next`) the one the parser is about to read.
  std::string Path(bool next) const {
    std::string p;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        size_t index = f.count == 0 ? 0 : f.count - 1;
        if (next && i + 1 == frames_.size()) index = f.count;
        p += "[" + std::to_string(index) + "]";
      } else if (!f.key.empty() || i + 1 < frames_.size() || next) {
        p += (p.empty() ? "" : ".") + f.key;
      }
    }
    return p.empty() ? "(top level)" : p;
  }

 private:
  struct Frame {
    bool array;
    size_t count;  // elements begun (arrays)
    std::string key;  // the current key (objects)
    std::set<std::string> keys;
  };
  void Begin() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
  }

  const std::string& file_;
  std::vector<Frame> frames_;
};

}  // namespace

json DataFile::Parse(const std::string& text, const std::string& file) {
  Checker checker(file);
  try {
    return json::parse(
        text, [&checker](int depth, json::parse_event_t event, json& parsed) { return checker.Event(depth, event, parsed); });
  } catch (const json::out_of_range& e) {
    // A number beyond every double (1e400).
    throw DataError(file, checker.Path(true), std::string("a number is too large: ") + e.what());
  } catch (const json::exception& e) {
    throw DataError(file, "(syntax)", e.what());
  }
}

json DataFile::Load(const std::string& path) { return Parse(Read(path), path); }

void DataFile::Magnitude(const json& v, const std::string& file, const std::string& field) {
  if (v.is_number() && !(std::fabs(v.get<double>()) <= kMaxMagnitude))
    throw DataError(file, field, "the number " + v.dump() + " is beyond the limit of 1000000 either way");
}

void DataFile::Count(const json& list, size_t max, const std::string& file, const std::string& field) {
  if (list.size() > max)
    throw DataError(file, field, "has " + std::to_string(list.size()) + " entries; at most " + std::to_string(max));
}

}  // namespace bg
