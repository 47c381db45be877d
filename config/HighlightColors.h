#pragma once
// The market-maker highlight colours: a stored highlight value below the palette's size is a
// palette index, any other value the colour itself (0x00BBGGRR). Shared by the quote window,
// its highlight dialog and the highlight settings page.
#include <algorithm>
#include <array>
#include <cstdint>

namespace nbconfig {

inline constexpr std::array<uint32_t, 15> kHighlightPalette = {
    0x00FFFF, 0x00FF80, 0xFF00FF, 0x000000, 0x004080, 0xFFFFFF, 0x0000D0, 0xB00000,
    0x00A000, 0xA0A0A0, 0xE0E000, 0x800080, 0x0090E0, 0xFF8080, 0x484848};

inline uint32_t ResolveHighlightColor(uint32_t value) {
  return value < kHighlightPalette.size() ? kHighlightPalette[value] : value;
}

// The value that keeps a picked colour: colours below the palette size would read back as
// palette entries, so black is stored as its palette entry and the near-black reds as the
// nearest colour that reads as itself.
inline uint32_t HighlightValueForColor(uint32_t colour) {
  if (colour >= kHighlightPalette.size()) return colour;
  for (uint32_t i = 0; i < kHighlightPalette.size(); ++i)
    if (kHighlightPalette[i] == colour) return i;
  return static_cast<uint32_t>(kHighlightPalette.size());
}

// HSL lightness on 0..1: (largest + smallest channel) / 2, in single precision.
inline float ColorLightness(uint32_t colour) {
  const float r = static_cast<float>(colour & 0xFF) * 0.003921569f;
  const float g = static_cast<float>((colour >> 8) & 0xFF) * 0.003921569f;
  const float b = static_cast<float>((colour >> 16) & 0xFF) * 0.003921569f;
  return (std::max({r, g, b}) + std::min({r, g, b})) * 0.5f;
}

}  // namespace nbconfig
