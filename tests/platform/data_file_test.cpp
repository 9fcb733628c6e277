// The one reader of the game's JSON data files: what it refuses in the text and in the file, each
// error naming the file and the field.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data_file.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// Turns a refusal into its message and an accepted text into "". Only DataError is caught, so any
// other exception escapes and fails the test.
std::string ErrorOf(const std::string& text) {
  try {
    DataFile::Parse(text, "f.json");
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

TEST(DataFileText, RefusesWhatAReaderCannotHoldOrWouldReadTwoWays) {
  // 1e400 is too large even for a double, while 1e39 fits a double but not a float, hence the two
  // different messages. The accepted row holds 1e-400, which is too small for a double but not too
  // large, and 2 to the power of 64, one past the largest unsigned 64-bit integer.
  const struct {
    const char* text;
    const char* error;  // "" = accepted
  } cases[] = {
      {R"({"a": {"b": 1e400}})", "f.json: a.b: a number is too large"},
      {R"({"a": [1, 2, -1e400]})", "f.json: a[2]: a number is too large"},
      {R"({"pos": [1e39, 0]})", "f.json: pos[0]: the number 1e+39 is too large (at most about 3.4e38)"},
      {R"([[0, 0], [0, -3.5e38]])", "f.json: [1][1]: the number -3.5e+38 is too large (at most about 3.4e38)"},
      {R"({"a": 1, "b": {"c": 1, "c": 2}})", "f.json: b.c: is given more than once"},
      {R"({"a": 1, "a": 1})", "f.json: a: is given more than once"},
      {"{", "f.json: (syntax): "},
      {R"({"pos": [3.4e38, 1e-400, 18446744073709551616]})", ""},  // finite as floats
      {R"({"a": {"x": 1}, "b": {"x": 1}})", ""},                    // the same key in two objects
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.text);
    // An accepted text must match exactly, because every string starts with "" and the prefix
    // check would let any error through. The prefix check serves the refusals, as the end of a
    // syntax message is the JSON parser's own wording.
    if (c.error[0] == '\0')
      EXPECT_EQ(error, "") << c.text;
    else
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
  // The brackets are balanced, so the depth of 40 is the only thing wrong with this text.
  std::string deep(40, '[');
  deep += std::string(40, ']');
  EXPECT_NE(ErrorOf(deep).find("nested deeper than 32 levels"), std::string::npos) << ErrorOf(deep);
}

// Texts that fill a data file up to its bound with one shape; each is read, or refused naming the
// field, in one pass over the text (a list of millions of objects once took half an hour).
struct Shape {
  const char* name;
  std::function<std::string(size_t bytes)> text;  // at most `bytes` long
  // Called only when the text is read, so the rows that expect an error leave it null.
  std::function<void(const nlohmann::json&)> check;  // of the document read
  const char* error;                                 // in the refusal; "" = read
};

// "[x,x,...,x]" (`end` after the last one) of at most `bytes`.
std::string List(size_t bytes, const std::string& x, const std::string& end = "]") {
  // Each entry takes its own bytes and a comma. The opening bracket and the end are taken off
  // first, and one byte is given back since the last entry has no comma. For 10 bytes of "{}" that
  // is 9 / 3 = 3 entries, "[{},{},{}]", exactly 10 bytes.
  const size_t n = (bytes - 1 - end.size() + 1) / (x.size() + 1);
  std::string s = "[";
  s.reserve(n * (x.size() + 1) + end.size() + 1);
  for (size_t i = 0; i < n; ++i) (s += x) += ',';
  // Drops the comma after the last entry. The bound must leave room for at least one entry, or
  // this would remove the opening bracket.
  s.pop_back();
  return s + end;
}

// The number of entries List makes when its end is the single "]": the formula there comes down to
// (bytes - 1) / (each + 1). The two must change together.
size_t Entries(size_t bytes, size_t each) { return (bytes - 1) / (each + 1); }

// {"k0":0,"k1":0,...}, the last key given again when `repeat`.
std::string Keys(size_t bytes, bool repeat) {
  std::string s = "{";
  size_t i = 0;
  // Stops within 32 bytes of the bound, which leaves room for the last key added here and the
  // closing one. Afterwards i is one past the last key written, so i - 1 names the key to repeat.
  for (std::string k; s.size() + 32 < bytes; ++i) s += "\"k" + std::to_string(i) + "\":0,";
  s += repeat ? "\"k" + std::to_string(i - 1) + "\":1}" : "\"last\":1}";
  return s;
}

class WorstShape : public ::testing::TestWithParam<Shape> {};

TEST_P(WorstShape, IsReadOrRefusedByName) {
  const std::string text = GetParam().text(DataFile::kMaxBytes);
  ASSERT_LE(text.size(), DataFile::kMaxBytes);
  // Guards the test itself: a shape falling well short of the bound would no longer show what the
  // largest file costs.
  ASSERT_GT(text.size(), DataFile::kMaxBytes - 64);
  std::string error;
  nlohmann::json doc;
  try {
    doc = DataFile::Parse(text, "f.json");
  } catch (const DataError& e) {
    error = e.what();
  }
  if (GetParam().error[0] == '\0') {
    EXPECT_EQ(error, "");
    GetParam().check(doc);
  } else {
    // The start and the reason are checked apart, because the path between them can hold an index
    // or key that depends on the bound.
    EXPECT_EQ(error.rfind("f.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  }
}

// Thirty brackets on each side take the 60 bytes subtracted from the bound. With the list and its
// objects they make 32 levels, the deepest still read. NestingAllTheWay never closes its brackets,
// yet the depth is what gets reported, so the reader stops there and does not go on to the syntax
// error at the end. The last two rows put their only mistake at the very end, after the whole list
// has been gone through.
const Shape kShapes[] = {
    {"EmptyObjectsInOneList", [](size_t b) { return List(b, "{}"); },
     [](const nlohmann::json& d) { EXPECT_EQ(d.size(), Entries(DataFile::kMaxBytes, 2)); }, ""},
    {"EmptyListsInOneList", [](size_t b) { return List(b, "[]"); },
     [](const nlohmann::json& d) { EXPECT_EQ(d.size(), Entries(DataFile::kMaxBytes, 2)); }, ""},
    {"NumbersInOneList", [](size_t b) { return List(b, "0"); },
     [](const nlohmann::json& d) { EXPECT_EQ(d.size(), Entries(DataFile::kMaxBytes, 1)); }, ""},
    {"ObjectsInAListThirtyDeep",
     [](size_t b) { return std::string(30, '[') + List(b - 60, "{\"a\":1}") + std::string(30, ']'); },
     [](const nlohmann::json& d) {
       // Goes down by pointer, since assigning values would copy the huge list at every level.
       const nlohmann::json* v = &d;
       for (int i = 0; i < 30; ++i) v = &(*v)[0];
       EXPECT_EQ(v->size(), Entries(DataFile::kMaxBytes - 60, 7));
     },
     ""},
    {"OneLongString", [](size_t b) { return "[\"" + std::string(b - 4, 'x') + "\"]"; },
     [](const nlohmann::json& d) { EXPECT_EQ(d[0].get_ref<const std::string&>().size(), DataFile::kMaxBytes - 4); }, ""},
    {"KeysOfOneObject", [](size_t b) { return Keys(b, false); },
     [](const nlohmann::json& d) { EXPECT_GT(d.size(), 500000u); }, ""},
    {"KeysOfOneObjectWithTheLastGivenTwice", [](size_t b) { return Keys(b, true); }, nullptr, ": is given more than once"},
    {"NestingAllTheWay", [](size_t b) { return std::string(b, '['); }, nullptr,
     "f.json: [0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested "
     "deeper than 32 levels"},
    {"ObjectsInAListCutShort", [](size_t b) { return List(b, "{}", "{"); }, nullptr, "f.json: (syntax): "},
    {"ObjectsInAListThenAFloatTooLarge", [](size_t b) { return List(b, "{}", ",1e39]"); }, nullptr,
     "]: the number 1e+39 is too large"},
};

INSTANTIATE_TEST_SUITE_P(UpToTheBound, WorstShape, ::testing::ValuesIn(kShapes),
                         [](const auto& i) { return std::string(i.param.name); });

class DataFileOnDisk : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("busgame-data-file-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  // remove_all deletes a symbolic link itself and does not follow it, so the link to /dev/zero is
  // no danger to the device.
  void TearDown() override { fs::remove_all(dir); }
  // Hides the function of the same name above: within these tests the argument is a path to load
  // and not a text to parse.
  std::string ErrorOf(const fs::path& p) {
    try {
      DataFile::Load(p.string());
    } catch (const DataError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(DataFileOnDisk, ReadsRegularFilesOnlyWithoutBlockingAndUpToALimit) {
  const fs::path file = dir / "ok.json", sub = dir / "sub.json", fifo = dir / "fifo.json", zero = dir / "zero.json",
                 big = dir / "big.json";
  std::ofstream(file) << R"({"a": 1})";
  fs::create_directories(sub);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A reader
  // that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A device that never ends, reached through a link: the check has to be made on the link's
  // target.
  fs::create_symlink("/dev/zero", zero);
  std::ofstream(big) << "{}";
  // One byte over the limit is the smallest size refused. The content began as "{}", but the size
  // alone decides.
  fs::resize_file(big, DataFile::kMaxBytes + 1);  // sparse: costs no disk

  EXPECT_EQ(ErrorOf(file), "");
  EXPECT_EQ(ErrorOf(dir / "missing.json"), (dir / "missing.json").string() + ": (file): cannot be read");
  EXPECT_EQ(ErrorOf(sub), sub.string() + ": (file): cannot be read: it is a directory");
  EXPECT_EQ(ErrorOf(fifo), fifo.string() + ": (file): cannot be read: it is not a regular file") << "and did not wait";
  EXPECT_EQ(ErrorOf(zero), zero.string() + ": (file): cannot be read: it is not a regular file");
  EXPECT_EQ(ErrorOf(big), big.string() + ": (file): cannot be read: it has " + std::to_string(DataFile::kMaxBytes + 1) +
                              " bytes; at most " + std::to_string(DataFile::kMaxBytes));
}

// The field checks every data reader shares: each failure names the file, the field and the fault.
TEST(DataReaderFields, RefuseWrongTypesAndNumbersPastTheLimit) {
  using nlohmann::json;
  // The reader is given only the file's name, for its messages; the values come from the document
  // parsed below.
  const DataReader r("f.json");
  const json doc = json::parse(R"({"n": "x", "big": 2e6, "half": 1.5, "p": [1], "t": "ruby", "b": 1, "l": [1, 2, 3],
                                   "o": [], "s": 5, "huge": 18446744073709551615})");
  const struct {
    const char* name;
    // The text after the default is the path of the enclosing object: "a" with the key n is
    // reported as a.n, and an empty one as the key alone.
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {"text for a number", [&] { r.Number(doc, "n", 0, "a"); }, "f.json: a.n: expected a number"},
      {"number past the limit", [&] { r.Number(doc, "big", 0, ""); }, "f.json: big: the number 2000000.0 is beyond the limit of 1000000 either way"},
      {"not a number at all", [&] { r.Number(json(std::nan("")), "v"); }, "f.json: v: the number null is beyond the limit of 1000000 either way"},
      {"fraction for a whole number", [&] { r.Whole(doc, "half", 0, ""); }, "f.json: half: expected a whole number"},
      {"one coordinate", [&] { r.Point(doc["p"], "p"); }, "f.json: p: expected [x, z]"},
      {"coordinate past the limit", [&] { r.Point(json::array({1, 3e6}), "q"); }, "f.json: q[1]: the number 3000000.0 is beyond the limit of 1000000 either way"},
      {"tag not allowed", [&] { r.OneOf(doc["t"], "t", {"star", "gift"}); }, "f.json: t: \"ruby\" is not one of star, gift"},
      {"number for a flag", [&] { r.Bool(doc, "b", false, ""); }, "f.json: b: expected true or false"},
      {"list too long", [&] { r.List(doc, "l", "", 2); }, "f.json: l: has 3 entries; at most 2"},
      {"list for an object", [&] { r.Object(doc["o"], "o"); }, "f.json: o: expected an object"},
      {"number for a text", [&] { r.String(doc, "s", "", "x"); }, "f.json: x.s: expected a string"},
      {"missing key", [&] { r.Required(doc, "none", "w"); }, "f.json: w.none: missing"},
      {"unknown key", [&] { r.KnownKeys(json::parse(R"({"a": 1, "zz": 2})"), "top", {"a"}); }, "f.json: top.zz: unknown key"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      // Reached only when nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
  // Past INT64_MAX reads as INT64_MAX, never wrapped round to a small or negative number.
  EXPECT_EQ(r.Whole(doc, "huge", 0, ""), INT64_MAX);
  // A key that is absent is no error for these two: Number returns the default it was given and
  // List an empty list. Required is the one that refuses, as in the "missing key" case.
  EXPECT_EQ(r.Number(doc, "absent", 7, ""), 7);
  EXPECT_TRUE(r.List(doc, "absent", "", 2).empty());
}

}  // namespace
}  // namespace bg
