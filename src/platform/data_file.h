#pragma once
// Reading the game's JSON data files (levels, ads, links) with one set of checks, so that every
// reader rejects the same things with an error naming the file and the field:
// - the file: a regular file (a directory, pipe or device "cannot be read"), opened without
//   blocking, at most kMaxBytes;
// - the text: JSON syntax, a number no double holds (1e400), a number no float holds (1e39; the
//   readers hand their numbers to float code and the physics engine), a key given twice in one
//   object (JSON readers differ on which one wins), nesting deeper than kMaxDepth.
// DataReader reads the fields with the checks they share (types, finite numbers within
// kMaxMagnitude, list lengths); what a field means (ranges, allowed values) is the reader's own.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"

namespace bg {

// "<file>: <field>: <what>"; field "(file)" for the file itself, "(syntax)" for a syntax error.
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string field, std::string what);
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }
  const std::string& detail() const { return what_; }

 private:
  std::string file_, field_, what_;
};

class DataFile {
 public:
  static constexpr size_t kMaxBytes = size_t{8} << 20;  // the largest shipped level is 250 kB
  static constexpr int kMaxDepth = 32;

  // The file's bytes. Throws DataError(path, "(file)", "cannot be read[: why]").
  static std::string Read(const std::string& path);
  // The document. Throws DataError naming `file` and the field at fault.
  static nlohmann::json Parse(const std::string& text, const std::string& file);
  static nlohmann::json Load(const std::string& path);

  // Coordinates, sizes, angles and speeds of the game's data are within this: a town is a few hundred
  // metres, and a float of 1e38 is finite yet makes the physics engine's sums overflow.
  static constexpr double kMaxMagnitude = 1e6;
  // Throws DataError(file, field, ...) when `v` is a number beyond kMaxMagnitude either way.
  static void Magnitude(const nlohmann::json& v, const std::string& file, const std::string& field);
  // Throws DataError(file, field, "has N entries; at most MAX") when the list is longer.
  static void Count(const nlohmann::json& list, size_t max, const std::string& file, const std::string& field);
};

// The fields of one document, read with the shared checks. Every failure is a DataError naming the
// file and the field ("pickups[2].pos[0]"). `where` is the path of the object a key is read from
// ("" at the top level); `what` replaces a check's own failure text where a reader words it so.
class DataReader {
 public:
  explicit DataReader(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

  // "where.key", or "key" at the top level.
  static std::string Field(const std::string& where, const std::string& key);
  // "key[i]"
  static std::string Index(const std::string& key, size_t i);
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const;

  // Values.
  const nlohmann::json& Object(const nlohmann::json& v, const std::string& field, const std::string& what = "") const;
  float Number(const nlohmann::json& v, const std::string& field, const std::string& what = "") const;
  // Read whole, so that 4294967296 is not taken for 0 (values past INT64_MAX read as INT64_MAX).
  int64_t Whole(const nlohmann::json& v, const std::string& field, const std::string& what = "") const;
  Vec2 Point(const nlohmann::json& v, const std::string& field, const std::string& what = "") const;  // [x, z]
  Vec3 Point3(const nlohmann::json& v, const std::string& field) const;                              // [x, y, z]
  std::string String(const nlohmann::json& v, const std::string& field, const std::string& what = "") const;
  // A string among `allowed`: "\"ruby\" is not one of star, gift".
  std::string OneOf(const nlohmann::json& v, const std::string& field, std::initializer_list<const char*> allowed) const;

  // Keys of an object; an absent optional key gives `def`.
  const nlohmann::json& Required(const nlohmann::json& obj, const char* key, const std::string& where,
                                 const std::string& what = "") const;
  float Number(const nlohmann::json& obj, const char* key, float def, const std::string& where) const;
  int64_t Whole(const nlohmann::json& obj, const char* key, int64_t def, const std::string& where) const;
  bool Bool(const nlohmann::json& obj, const char* key, bool def, const std::string& where) const;
  std::string String(const nlohmann::json& obj, const char* key, const std::string& def, const std::string& where) const;
  // An absent list is empty; one longer than `max` is refused before anything is built from it.
  const nlohmann::json& List(const nlohmann::json& obj, const char* key, const std::string& where, size_t max,
                             const std::string& what = "") const;
  // Refuses a key not in `allowed` ("unknown key").
  void KnownKeys(const nlohmann::json& obj, const std::string& where, std::initializer_list<const char*> allowed) const;

 private:
  std::string file_;
};

}  // namespace bg
