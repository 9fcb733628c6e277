/*
 * Turns a JSON file into a checked document and then into typed values, throwing DataError at the
 * first fault. Load passes the bytes from Read to Parse, where the JSON library's event parser
 * drives a Builder that fills the document and keeps a stack of the open lists and objects, from
 * which an error gets its field path. DataReader works on the finished document: the caller
 * supplies the path as it descends, and the keyed getters look a value up and hand it to the
 * checks.
 */
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace bg {

using nlohmann::json;

// The base class is initialised before the members, so the message is composed while the
// parameters still hold their text; only then are they moved from.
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
  // Declared once open has succeeded, so the descriptor is closed on every way out, the throws
  // below included, and close never gets -1.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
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

// Builds the document from the parser's events and checks it as it goes, so that a value can be
// named by its field ("world.trees[5][0]") and refused where it is read. The library's parse with
// a callback does the same checks but, at the end of every object, searches the whole list holding
// it for values the callback dropped: a list of a million objects took minutes. Each event here
// costs the same whatever came before.
class Builder {
 public:
  Builder(const std::string& file, json& root) : file_(file), root_(root) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool v) { return Value(v); }
  bool number_integer(json::number_integer_t v) { return Value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
  bool number_float(json::number_float_t v, const json::string_t&) {
    // Negated so that a NaN would fail too. Value has not run yet, so Begin counts the element
    // first: in [1, 1e39] the count goes from 1 to 2 and Path(false) names [1], not [0].
    if (!(std::fabs(v) <= FLT_MAX)) {
      Begin();
      throw DataError(file_, Path(false), "the number " + json(v).dump() + " is too large (at most about 3.4e38)");
    }
    return Value(v);
  }
  bool string(json::string_t& v) { return Value(std::move(v)); }
  bool binary(json::binary_t& v) { return Value(json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool key(json::string_t& k) {
    Frame& f = frames_.back();
    // Set before the duplicate check so that Path(false) names the repeated key. The check is
    // needed because Slot would quietly overwrite the first value.
    f.key = k;
    if (!f.keys.insert(k).second) throw DataError(file_, Path(false), "is given more than once");
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Rethrown with its own type, since Parse tells out_of_range from the library's other
    // exceptions.
    throw e;
  }

  // The field being read: the last one begun, or (`next`) the one the parser is about to read.
  std::string Path(bool next) const {
    std::string p;
    // An innermost object with no key read yet adds nothing, so an error there names the object
    // itself.
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        // The count is of elements begun, so the current index is one less. After two elements of
        // [4, 7, 1e400], Path(false) gives [1] and Path(true) gives [2].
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
    size_t count;     // elements begun (arrays)
    std::string key;  // the current key (objects)
    std::set<std::string> keys;
    json* value;      // the list or object being filled
  };

  void Begin() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
  }
  // Where the next value goes: the document, the end of the open list, or the open object's key.
  json& Slot() {
    if (frames_.empty()) return root_;
    Frame& f = frames_.back();
    if (f.array) {
      // Adds a null for the caller to assign over. Growing the list may move its earlier elements,
      // which is harmless because none of them is still open.
      f.value->push_back(nullptr);
      return f.value->back();
    }
    return (*f.value)[f.key];
  }
  template <class T>
  bool Value(T&& v) {
    Begin();
    Slot() = json(std::forward<T>(v));
    return true;
  }
  bool Open(bool array) {
    // Counted first, so a refusal names the list or object being opened. Thirty-two may be open at
    // once; one more is refused.
    Begin();
    if (frames_.size() >= static_cast<size_t>(DataFile::kMaxDepth))
      throw DataError(file_, Path(false), "nested deeper than " + std::to_string(DataFile::kMaxDepth) + " levels");
    json& slot = Slot();
    slot = array ? json::array() : json::object();
    // Pointers into the open lists stay good: only the innermost one grows while it is open.
    frames_.push_back({array, 0, {}, {}, &slot});
    return true;
  }
  bool Close() {
    // The parent keeps its key and count, so Path goes on naming the value just finished until the
    // next one begins.
    frames_.pop_back();
    return true;
  }

  const std::string& file_;
  json& root_;
  std::vector<Frame> frames_;
};

}  // namespace

json DataFile::Parse(const std::string& text, const std::string& file) {
  json doc;
  Builder builder(file, doc);
  try {
    // The result can be ignored: the handlers return true or throw. A DataError from Builder
    // passes both catches, and out_of_range must be caught first because it derives from
    // json::exception. The parser raises it without calling number_float, so the element is not
    // counted yet and Path(true) is needed.
    json::sax_parse(text, &builder);
  } catch (const json::out_of_range& e) {
    // A number beyond every double (1e400).
    throw DataError(file, builder.Path(true), std::string("a number is too large: ") + e.what());
  } catch (const json::exception& e) {
    throw DataError(file, "(syntax)", e.what());
  }
  return doc;
}

json DataFile::Load(const std::string& path) { return Parse(Read(path), path); }

// A value that is not a number passes, so the type is the caller's to check. Exactly 1000000 is
// accepted.
void DataFile::Magnitude(const json& v, const std::string& file, const std::string& field) {
  if (v.is_number() && !(std::fabs(v.get<double>()) <= kMaxMagnitude))
    throw DataError(file, field, "the number " + v.dump() + " is beyond the limit of 1000000 either way");
}

void DataFile::Count(const json& list, size_t max, const std::string& file, const std::string& field) {
  if (list.size() > max)
    throw DataError(file, field, "has " + std::to_string(list.size()) + " entries; at most " + std::to_string(max));
}

// --- DataReader -------------------------------------------------------------------------------------

namespace {
// Returns one of its arguments by reference, and the fallback is often a temporary, so the result
// must be used within the same expression.
const std::string& Or(const std::string& what, const std::string& fallback) { return what.empty() ? fallback : what; }
}  // namespace

std::string DataReader::Field(const std::string& where, const std::string& key) {
  return where.empty() ? key : where + "." + key;
}

std::string DataReader::Index(const std::string& key, size_t i) { return key + "[" + std::to_string(i) + "]"; }

void DataReader::Fail(const std::string& field, const std::string& what) const { throw DataError(file_, field, what); }

const json& DataReader::Object(const json& v, const std::string& field, const std::string& what) const {
  if (!v.is_object()) Fail(field, Or(what, "expected an object"));
  return v;
}

float DataReader::Number(const json& v, const std::string& field, const std::string& what) const {
  // The parser has refused numbers no float holds; the magnitude keeps the physics' sums finite.
  if (!v.is_number()) Fail(field, Or(what, "expected a number"));
  DataFile::Magnitude(v, file_, field);
  return v.get<float>();
}

int64_t DataReader::Whole(const json& v, const std::string& field, const std::string& what) const {
  // 3.0 is refused, as the parser stores it as a float.
  if (!v.is_number_integer()) Fail(field, Or(what, "expected a whole number"));
  // A plain cast would turn 18446744073709551615 into -1; the clamp gives 9223372036854775807.
  if (v.is_number_unsigned()) return static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX));
  return v.get<int64_t>();
}

// `what` replaces only the failure of the pair's shape; a coordinate beyond the limit is reported
// under its own element, such as pos[0].
Vec2 DataReader::Point(const json& v, const std::string& field, const std::string& what) const {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(field, Or(what, "expected [x, z]"));
  return Vec2(Number(v[0], Index(field, 0)), Number(v[1], Index(field, 1)));
}

Vec3 DataReader::Point3(const json& v, const std::string& field) const {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    Fail(field, "expected [x, y, z]");
  return Vec3(Number(v[0], Index(field, 0)), Number(v[1], Index(field, 1)), Number(v[2], Index(field, 2)));
}

std::string DataReader::String(const json& v, const std::string& field, const std::string& what) const {
  if (!v.is_string()) Fail(field, Or(what, "expected a string"));
  return v.get<std::string>();
}

std::string DataReader::OneOf(const json& v, const std::string& field, std::initializer_list<const char*> allowed) const {
  std::string s = String(v, field);
  std::string list;
  for (const char* a : allowed) {
    if (s == a) return s;
    list += std::string(list.empty() ? "" : ", ") + a;
  }
  Fail(field, "\"" + s + "\" is not one of " + list);
}

// The result refers into `obj`, which must outlive its use. If `obj` is not an object, find gives
// end() and the key counts as missing.
const json& DataReader::Required(const json& obj, const char* key, const std::string& where, const std::string& what) const {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(Field(where, key), Or(what, "missing"));
  return *it;
}

// Only an absent key gives `def`, which is returned unchecked; a key present with null fails as
// "expected a number".
float DataReader::Number(const json& obj, const char* key, float def, const std::string& where) const {
  auto it = obj.find(key);
  return it == obj.end() ? def : Number(*it, Field(where, key));
}

int64_t DataReader::Whole(const json& obj, const char* key, int64_t def, const std::string& where) const {
  auto it = obj.find(key);
  return it == obj.end() ? def : Whole(*it, Field(where, key));
}

bool DataReader::Bool(const json& obj, const char* key, bool def, const std::string& where) const {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) Fail(Field(where, key), "expected true or false");
  return it->get<bool>();
}

std::string DataReader::String(const json& obj, const char* key, const std::string& def, const std::string& where) const {
  auto it = obj.find(key);
  return it == obj.end() ? def : String(*it, Field(where, key));
}

const json& DataReader::List(const json& obj, const char* key, const std::string& where, size_t max,
                             const std::string& what) const {
  // Static, so the reference stays valid after the return.
  static const json empty = json::array();
  auto it = obj.find(key);
  if (it == obj.end()) return empty;
  const std::string field = Field(where, key);
  if (!it->is_array()) Fail(field, Or(what, "expected a list"));
  // Counted after the type check, because size() of a lone number is 1 and would pass.
  DataFile::Count(*it, max, file_, field);
  return *it;
}

// Needs an object, since key() on a list's iterator throws the library's own exception. Keys are
// held sorted, so of several unknown ones the first in that order is reported.
void DataReader::KnownKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) const {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) Fail(Field(where, it.key()), "unknown key");
  }
}

}  // namespace bg
