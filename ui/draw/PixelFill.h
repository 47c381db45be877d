#pragma once
// Pixel runs set to one value through the C library's block copies, which are vector code
// whatever the caller was compiled with: a plain store loop is one pixel a cycle at low
// optimisation, and a window's paint fills its area more than once.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nbui::draw {

// [first, last) set to value.
inline void FillPixels(uint32_t* first, uint32_t* last, uint32_t value) {
  if (first >= last) return;
  const size_t n = static_cast<size_t>(last - first);
  if (value == 0) {
    std::memset(first, 0, n * sizeof(uint32_t));
    return;
  }
  constexpr size_t kSeed = 16;
  size_t done = n < kSeed ? n : kSeed;
  for (size_t i = 0; i < done; ++i) first[i] = value;
  // The filled start copied onto what follows it, twice as much each time.
  while (done < n) {
    const size_t step = done < n - done ? done : n - done;
    std::memcpy(first + done, first, step * sizeof(uint32_t));
    done += step;
  }
}

// rows rows of width pixels each, stride pixels apart, set to value: the first row filled,
// then copied to the others.
inline void FillPixelRows(uint32_t* first, size_t width, size_t stride, size_t rows, uint32_t value) {
  if (width == 0 || rows == 0) return;
  FillPixels(first, first + width, value);
  for (size_t r = 1; r < rows; ++r) std::memcpy(first + r * stride, first, width * sizeof(uint32_t));
}

}  // namespace nbui::draw
