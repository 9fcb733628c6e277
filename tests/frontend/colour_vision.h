#pragma once
// Pictures as a viewer with a red-green colour deficiency (or with no colour at all) sees them, and
// a measure of how two pictures differ in shape and place, blind to their colour and brightness.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/png_writer.h"

namespace bg::test {

enum class Vision { Normal, Deuteranopia, Protanopia, Grey };
inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia, Vision::Grey};

inline const char* NameOf(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Protanopia: return "protanopia";
    case Vision::Grey: return "grey";
  }
  return "?";
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Full dichromacy (severity 1.0) from G. M. Machado, M. M. Oliveira and L. A. F. Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009,
// Table 1; applied to linear RGB.
inline constexpr Matrix3 kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                        {0.280085, 0.672501, 0.047413},
                                        {-0.011820, 0.042940, 0.968881}}};
inline constexpr Matrix3 kProtanopia{{{0.152286, 1.052583, -0.204868},
                                      {0.114503, 0.786281, 0.099216},
                                      {-0.003882, -0.048116, 1.051998}}};
// Relative luminance of linear sRGB (ITU-R BT.709), for the grey picture.
inline constexpr std::array<double, 3> kLuminance{0.2126, 0.7152, 0.0722};

inline double ToLinear(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
inline uint8_t FromLinear(double c) {
  c = std::clamp(c, 0.0, 1.0);
  const double v = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(v * 255));
}

// The picture as the viewer sees it (alpha kept).
inline frontend::Picture Seen(const frontend::Picture& p, Vision v) {
  frontend::Picture out = p;
  if (v == Vision::Normal) return out;
  for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    const double rgb[3] = {ToLinear(p.rgba[i]), ToLinear(p.rgba[i + 1]), ToLinear(p.rgba[i + 2])};
    for (int k = 0; k < 3; ++k) {
      double c = 0;
      if (v == Vision::Grey) {
        c = kLuminance[0] * rgb[0] + kLuminance[1] * rgb[1] + kLuminance[2] * rgb[2];
      } else {
        const Matrix3& m = v == Vision::Deuteranopia ? kDeuteranopia : kProtanopia;
        c = m[k][0] * rgb[0] + m[k][1] * rgb[1] + m[k][2] * rgb[2];
      }
      out.rgba[i + k] = FromLinear(c);
    }
  }
  return out;
}

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

inline frontend::Picture Crop(const frontend::Picture& p, Area a) {
  frontend::Picture out;
  out.width = a.w;
  out.height = a.h;
  out.rgba.assign(static_cast<size_t>(a.w) * a.h * 4, 0);
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const int sx = a.x + x, sy = a.y + y;
      if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height) continue;
      std::copy_n(p.At(sx, sy), 4, out.rgba.begin() + (static_cast<size_t>(y) * a.w + x) * 4);
    }
  return out;
}

// What stands out of a picture: the pixels whose colour (as the viewer sees it, so what they cannot
// tell apart counts for nothing) lies far from the picture's commonest (the median of each channel,
// the background), at least a quarter as far as the most that stands out does (the 99th percentile,
// so a stray pixel sets nothing; a quarter, so a shaded body's dim side stays in). A picture whose
// most is under `kFaint` has nothing standing out. The threshold follows each picture's own
// contrast, so one shape drawn brighter in one picture and darker in the other, or in another
// colour, gives the same mask: only shape and place count.
inline constexpr double kFaint = 12;
struct Standout {
  std::vector<bool> mask;
  int count = 0;
  double cx = 0, cy = 0;  // the mask's centroid, pixels
  double contrast = 0;    // how far the most that stands out lies from the background, 0..441
};
inline Standout StandingOut(const frontend::Picture& p) {
  const size_t n = static_cast<size_t>(p.width) * p.height;
  Standout s;
  s.mask.assign(n, false);
  if (n == 0) return s;
  double background[3];
  for (int k = 0; k < 3; ++k) {
    std::vector<uint8_t> channel(n);
    for (size_t i = 0; i < n; ++i) channel[i] = p.rgba[i * 4 + k];
    std::nth_element(channel.begin(), channel.begin() + static_cast<long>(n / 2), channel.end());
    background[k] = channel[n / 2];
  }
  std::vector<double> d(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = p.rgba.data() + i * 4;
    d[i] = std::sqrt((px[0] - background[0]) * (px[0] - background[0]) + (px[1] - background[1]) * (px[1] - background[1]) +
                     (px[2] - background[2]) * (px[2] - background[2]));
  }
  std::vector<double> sorted = d;
  const size_t at = std::min(n - 1, n * 99 / 100);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(at), sorted.end());
  s.contrast = sorted[at];
  if (s.contrast < kFaint) return s;
  for (size_t i = 0; i < n; ++i)
    if (d[i] >= s.contrast / 4) {
      s.mask[i] = true;
      ++s.count;
      s.cx += static_cast<double>(i % static_cast<size_t>(p.width));
      s.cy += static_cast<double>(i / static_cast<size_t>(p.width));
    }
  if (s.count > 0) s.cx /= s.count, s.cy /= s.count;
  return s;
}

// How two pictures of one size differ in what stands out of them: the share of the pixels standing
// out in either that stand out in one only, and how far the centroids lie apart (pixels).
struct ShapeDifference {
  double changed = 0;
  double shift = 0;
  std::string Describe() const {
    return "changed " + std::to_string(changed) + " shift " + std::to_string(shift) + " px";
  }
};
inline ShapeDifference Compare(const frontend::Picture& a, const frontend::Picture& b) {
  const Standout sa = StandingOut(a), sb = StandingOut(b);
  ShapeDifference out;
  int either = 0, one = 0;
  for (size_t i = 0; i < sa.mask.size() && i < sb.mask.size(); ++i) {
    either += sa.mask[i] || sb.mask[i];
    one += sa.mask[i] != sb.mask[i];
  }
  out.changed = either > 0 ? static_cast<double>(one) / either : 0;
  if (sa.count > 0 && sb.count > 0) out.shift = std::hypot(sa.cx - sb.cx, sa.cy - sb.cy);
  return out;
}

// Told apart by shape or place: a quarter of what stands out differs (one ball drawn in two colours
// differs in up to a fifth where its shading meets the ground's; a star and a gem of one size in
// two fifths), or its centroid moves by a tenth of the picture's smaller side.
inline bool Apart(const ShapeDifference& d, const frontend::Picture& p) {
  return d.changed >= 0.25 || d.shift >= 0.1 * std::min(p.width, p.height);
}

}  // namespace bg::test
