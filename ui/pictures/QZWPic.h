#pragma once
// A firm's mark drawn in code: a square mark of a diagonal band and two corner arrows over two
// lines of lettering across the full width, the whole at 113 : 90, centred with a free margin.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/StyledPathList.h"

namespace nbui::draw { class PathBuilder; }
namespace nbui::pictures {

void AddQZWDiagonalBand(nbui::draw::PathBuilder& path);
void AddQZWArrowLowerLeft(nbui::draw::PathBuilder& path);
void AddQZWArrowUpperRight(nbui::draw::PathBuilder& path);
nbui::draw::StyledPathList BuildQZWFirstLine(nbui::draw::GraphicsUnits::argb_color colour);
nbui::draw::StyledPathList BuildQZWSecondLine(nbui::draw::GraphicsUnits::argb_color colour);

class QZWPic : public nbui::draw::BitmapBits {
 public:
  // Every pixel outside the figures is transparent, also in a reused buffer.
  void Make(int32_t width, int32_t height) override;

  // The drawing's box in a picture of that size.
  struct Box {
    double left = 0, top = 0, width = 0, height = 0;
  };
  Box Layout(int32_t width, int32_t height) const;

  nbui::draw::GraphicsUnits::argb_color firstColor = 0xFF165783u;
  nbui::draw::GraphicsUnits::argb_color secondColor = 0xFF939598u;
  double margin = 0.15;
};

}  // namespace nbui::pictures
