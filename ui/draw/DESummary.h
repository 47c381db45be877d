#pragma once
// A text inside a summary box (tips and hover summaries), or the text alone.
#include <cstdint>
#include <string_view>

#include "ui/draw/DEText.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class DESummary : public DEText {
 public:
  DESummary(std::string_view text, plat::POINT position, const TextFont* font, COLORREF colour,
            COLORREF boxColour, int32_t flags, uint16_t gapSide);
  void Draw(Canvas& canvas) override;
  void DrawTextOnly(Canvas& canvas);

  double opacity = 1.0;
  COLORREF boxColour;
  uint16_t gapSide;  // 256 and up: a pointer on the low byte's side (0 top, 1 right, 2 bottom, 3 left); below: none
  int32_t flags;
};

// Draws the box of a summary (blended fill and frame; under the classic look it gives up 3
// points on the gap side) and its text. box and text are premultiplied pixels.
int32_t DrawSummaryText(Canvas& canvas, std::string_view text, uint16_t gapSide, plat::RECT rect, const TextFont* font,
                        GraphicsUnits::argb_color box, GraphicsUnits::argb_color textPixel, int32_t horizontal,
                        int32_t vertical);

}  // namespace nbui::draw
