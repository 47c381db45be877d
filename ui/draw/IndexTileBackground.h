#pragma once
// The strip tiles' background: a faint green-white wash in a rounded rectangle whose border
// and outside stay transparent. Tint mode 0 is even, 1 fades out towards the bottom, 2
// brightens towards the bottom; from UI style 3 on every mode is one lighter wash.
#include <cstdint>
#include <memory>

#include "ui/draw/RoundRect.h"

namespace nbui::draw {

class IndexTileBackground : public RoundRectAbstract {
 public:
  IndexTileBackground(double radius, double borderWidth, int32_t tintMode)
      : RoundRectAbstract(radius, borderWidth), tintMode(tintMode) {}

  GraphicsUnits::argb_color GetFillColor(int32_t x, int32_t y) const override;
  GraphicsUnits::argb_color GetBorderColor(int32_t, int32_t) const override { return 0; }

  // The process-wide picture of a tile size (corner 2 points, border 0.875 points, mode 2),
  // made on first use; user-interface thread.
  static std::shared_ptr<IndexTileBackground> ForSize(int32_t width, int32_t height);

  int32_t tintMode;
};

}  // namespace nbui::draw
