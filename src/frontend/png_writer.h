#pragma once
// PNG files of what the window shows.
#include <cstdint>
#include <string>
#include <vector>

namespace bg::frontend {

// An RGBA picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Writes the picture as an 8-bit RGBA PNG. False with a message naming the file on failure.
bool WritePng(const std::string& path, const Picture& pic, std::string* error);
// The same as the bytes of a PNG file in memory.
bool EncodePng(const Picture& pic, std::string& bytes, std::string* error);
// Reads an 8-bit RGB or RGBA PNG (tests check screenshots with it).
bool ReadPng(const std::string& path, Picture* pic, std::string* error);

}  // namespace bg::frontend
