#pragma once
// Reading the game's JSON data files (levels, ads, links) with one set of checks, so that every
// reader rejects the same things with an error naming the file and the field:
// - the file: a regular file (a directory, pipe or device "cannot be read"), opened without
//   blocking, at most kMaxBytes;
// - the text: JSON syntax, a number no double holds (1e400), a number no float holds (1e39; the
//   readers hand their numbers to float code and the physics engine), a key given twice in one
//   object (JSON readers differ on which one wins), nesting deeper than kMaxDepth.
// What a field means (types, ranges) is the reader's own; Count is the list-length check they share.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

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

}  // namespace bg
