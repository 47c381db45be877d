#pragma once
// Compares a drawn picture with its golden, pixel by pixel (0xAARRGGBB words, row by row).
// Every pixel may differ by a small amount in each channel. A text or a curve drawn by
// another rasteriser build differs more along its edges: such a pixel is forgiven when it is
// at an edge and its value is one the other picture has around it (each way), and only up
// to a bounded share of the picture. A colour that changed, a line that moved by more than a
// pixel or a text that went differs beyond that and fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <sstream>
#include <string>

namespace nbtest {

struct PictureTolerance {
  // Any pixel may differ by this much in each channel.
  int channel = 0;
  // At most this share of the pixels may differ more, each at an edge of the golden.
  double edgeShare = 0;
};

// The window pictures drawn through the toolkit with the pinned font: glyph edges may come
// out a little differently between font and rasteriser builds, colours may not.
inline constexpr PictureTolerance kWindowShotTolerance{8, 0.02};

namespace picture_compare {

inline int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

inline int Difference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(Channel(a, s) - Channel(b, s)));
  return d;
}

// Whether each channel of value lies within the range of that channel over the 3x3
// neighbourhood of (x, y) in the picture, widened by slack.
inline bool WithinNeighbourhood(uint32_t value, const uint32_t* picture, int width, int height, int x, int y,
                                int slack) {
  for (int s = 0; s < 32; s += 8) {
    int low = 255, high = 0;
    for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
      for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
        const int c = Channel(picture[static_cast<size_t>(ny) * width + nx], s);
        low = std::min(low, c);
        high = std::max(high, c);
      }
    const int c = Channel(value, s);
    if (c < low - slack || c > high + slack) return false;
  }
  return true;
}

inline std::string Hex(uint32_t p) {
  std::ostringstream s;
  s << std::hex << p;
  return s.str();
}

}  // namespace picture_compare

// "" when got matches want within the tolerance, else what differs. Both hold width x height
// pixels.
inline std::string ComparePictures(const uint32_t* got, const uint32_t* want, int width, int height,
                                   const PictureTolerance& tolerance) {
  using namespace picture_compare;
  size_t edges = 0, off = 0, firstOff = 0;
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const int d = Difference(got[i], want[i]);
      if (d <= tolerance.channel) continue;
      worst = std::max(worst, d);
      const bool edge = tolerance.edgeShare > 0 &&
                        WithinNeighbourhood(got[i], want, width, height, x, y, tolerance.channel) &&
                        WithinNeighbourhood(want[i], got, width, height, x, y, tolerance.channel);
      if (edge) {
        ++edges;
      } else if (off++ == 0) {
        firstOff = i;
      }
    }
  const size_t pixels = static_cast<size_t>(width) * height;
  const auto edgeLimit = static_cast<size_t>(tolerance.edgeShare * static_cast<double>(pixels));
  if (off == 0 && edges <= edgeLimit) return "";
  std::ostringstream msg;
  if (off != 0)
    msg << off << " pixels differ by more than " << tolerance.channel << " (worst " << worst << "), first at ("
        << firstOff % width << ", " << firstOff / width << "): got " << Hex(got[firstOff]) << " want "
        << Hex(want[firstOff]);
  if (edges > edgeLimit)
    msg << (off != 0 ? "; " : "") << edges << " edge pixels differ by more than " << tolerance.channel << ", at most "
        << edgeLimit << " may";
  return msg.str();
}

}  // namespace nbtest
