#pragma once
// Pictures made once and shared: the gradient rounded rectangles of the eight shared button
// looks, the looks themselves, and the caches of small direction arrows.
#include <cstdint>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RoundRect.h"

namespace nbui::controls {

class QVResources;

// A rounded rectangle filled with a vertical gradient; edge kind 1 (2) shades its leftmost
// (rightmost) column with the left (right) edge colours, for pieces of a wider shape.
class RoundGradientRect : public nbui::draw::RoundRect {
 public:
  RoundGradientRect(double radius, nbui::draw::GraphicsUnits::argb_color fill, COLORREF topColour, COLORREF bottomColour,
                    nbui::draw::GraphicsUnits::argb_color border, double borderWidth, int32_t edgeKind);

  nbui::draw::GraphicsUnits::argb_color GetFillColor(int32_t x, int32_t y) const override;
  nbui::draw::GraphicsUnits::argb_color GetBorderColor(int32_t x, int32_t y) const override;
  void SetEdgeColors(COLORREF leftBottom, COLORREF rightBottom, COLORREF leftTop, COLORREF rightTop);

  COLORREF topColour, bottomColour;
  COLORREF leftTopColour, rightTopColour, leftBottomColour, rightBottomColour;
  int32_t edgeKind;

 private:
  double Position(int32_t y) const;
};

// Makes the eight looks into resources.buttonLooks.
void BuildButtonLooks(QVResources& resources);

}  // namespace nbui::controls
