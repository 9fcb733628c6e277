/*
 * Converts between RGBA pixel buffers and PNG data through libpng, to a file, to a string in
 * memory, and back from a file. Both writers refuse a buffer whose size does not match its
 * dimensions, then send the header, the rows from the top and the end chunk. The reader has libpng
 * turn what it finds into 8-bit RGBA before it sizes the picture. libpng reports errors by jumping
 * back to each function's setjmp, where its structs are freed and the failure becomes a false
 * return with a message.
 */
#include "frontend/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace bg::frontend {

namespace {
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

bool WritePng(const std::string& path, const Picture& pic, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
  };
  // The rows below are read straight from rgba, so its size must be exact: 2 by 3 pixels need 24
  // bytes. The cast makes the product size_t, not int.
  if (pic.width <= 0 || pic.height <= 0 || pic.rgba.size() != static_cast<size_t>(pic.width) * pic.height * 4)
    return fail("empty picture");
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return fail("cannot open the file");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first; a libpng error in any later call lands here again with a nonzero
  // value.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("write error");
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, pic.width, pic.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);  // screenshots are for looking at: fast beats small
  png_write_info(png, info);
  for (int y = 0; y < pic.height; ++y)
    png_write_row(png, const_cast<png_bytep>(pic.rgba.data() + static_cast<size_t>(y) * pic.width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, and FileCloser ignores what fclose returns, so a
  // late write error has to be caught here.
  if (std::fflush(f.get()) != 0) return fail("write error");
  return true;
}

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
// Given no flush function, libpng would use its own, which treats the io pointer as a FILE; here
// it is a string.
void NoFlush(png_structp) {}
}  // namespace

bool EncodePng(const Picture& pic, std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot make a PNG: " + why;
    return false;
  };
  bytes.clear();
  if (pic.width <= 0 || pic.height <= 0 || pic.rgba.size() != static_cast<size_t>(pic.width) * pic.height * 4)
    return fail("empty picture");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // Drops the chunks already appended, so a failed call leaves no partial PNG.
    bytes.clear();
    return fail("the encoder failed");
  }
  png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
  png_set_IHDR(png, info, pic.width, pic.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pic.height; ++y)
    png_write_row(png, const_cast<png_bytep>(pic.rgba.data() + static_cast<size_t>(y) * pic.width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, Picture* pic, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot read " + path + ": " + why;
    return false;
  };
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return fail("cannot open the file");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp: a libpng error jumps back here and must not skip a destructor.
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("not a readable PNG");
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  // Palette and low-bit grey images become 8 bits a channel, and a transparency chunk becomes
  // alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds opaque alpha only where the image has none, so each pixel takes 4 bytes.
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Must follow the transformations, so that info describes the converted rows.
  png_read_update_info(png, info);
  pic->width = static_cast<int>(png_get_image_width(png, info));
  pic->height = static_cast<int>(png_get_image_height(png, info));
  pic->rgba.assign(static_cast<size_t>(pic->width) * pic->height * 4, 0);
  rows.resize(static_cast<size_t>(pic->height));
  for (int y = 0; y < pic->height; ++y) rows[static_cast<size_t>(y)] = pic->rgba.data() + static_cast<size_t>(y) * pic->width * 4;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so an error after the pixels still fails the call.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace bg::frontend
