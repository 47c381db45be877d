/*
 * Works out the wash colour of a pixel from the UI style, the tint mode and how far down the tile
 * it lies, and shares finished tiles between callers. ForSize makes a tile once per size and hands
 * out the same picture afterwards.
 */
#include "ui/draw/IndexTileBackground.h"

#include <map>
#include <utility>

#include "runtime/DpiPoints.h"
#include "ui/draw/UIStyle.h"

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::draw {

namespace {
// Scales the colours by alpha in whole numbers, rounding down: alpha 40 turns red 220 into 34.
GraphicsUnits::argb_color TilePremultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}
}  // namespace

GraphicsUnits::argb_color IndexTileBackground::GetFillColor(int32_t, int32_t y) const {
  if (GetUIStyle() >= 3) return TilePremultiplied(20, 220, 255, 220);
  const float t = height > 0 ? static_cast<float>(y) / static_cast<float>(height) : 0.0f;
  switch (tintMode) {
    case 1: {
      const float k = 1.0f - t;
      const auto rb = static_cast<uint32_t>(k * 220);
      return TilePremultiplied(static_cast<uint32_t>(k * 80), rb, static_cast<uint32_t>(k * 255), rb);
    }
    case 2: {
      // From top to bottom red and blue rise from 50 towards 180 and green from 50 towards 225.
      const auto rb = static_cast<uint32_t>(50 + 130 * t);
      return TilePremultiplied(40, rb, static_cast<uint32_t>(50 + 175 * t), rb);
    }
    default:
      return TilePremultiplied(40, 220, 255, 220);
  }
}

std::shared_ptr<IndexTileBackground> IndexTileBackground::ForSize(int32_t width, int32_t height) {
  static std::map<std::pair<int32_t, int32_t>, std::shared_ptr<IndexTileBackground>> tiles;
  // A new size starts as a null entry; filling it through the reference stores it in the map.
  std::shared_ptr<IndexTileBackground>& tile = tiles[{width, height}];
  if (!tile) {
    tile = std::make_shared<IndexTileBackground>(DpiPoints::ToPixelsCached(2.0), DpiPoints::ToPixelsCached(0.875), 2);
    tile->Make(width, height);
  }
  return tile;
}

}  // namespace nbui::draw
