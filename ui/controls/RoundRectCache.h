#pragma once
// The process-wide cache of rounded-rectangle pictures, one per colours and sizes; entries
// live until the process ends. User-interface thread only.
#include <memory>

#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RoundRect.h"

namespace nbui::controls {

struct RoundRectKey {
  nbui::draw::GraphicsUnits::rgb_color fill = 0;
  nbui::draw::GraphicsUnits::rgb_color border = 0;
  double cornerRadius = 0;  // pixels
  double borderWidth = 0;   // pixels
  bool operator==(const RoundRectKey&) const = default;
};

// Opaque, made at a square of 2n + 1 pixels, n = ceil(cornerRadius + borderWidth).
std::shared_ptr<nbui::draw::RoundRect> MakeRoundRectPicture(const RoundRectKey& key);
const std::shared_ptr<nbui::draw::RoundRect>& GetRoundRectPicture(const RoundRectKey& key);
// The cached picture's count (tests).
size_t RoundRectPictureCount();

}  // namespace nbui::controls
