#pragma once
// The frame of a detached window: a bevelled border (light top and left, dark bottom and
// right) around a caption gradient under the classic look, or a flat body with a rounded
// caption bar under the flat look. Frames cut their edges and corners out of a small one.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class WindowBorderPic : public nbui::draw::BitmapBits {
 public:
  WindowBorderPic(double cornerRadius, nbui::draw::GraphicsUnits::argb_color captionColour, nbui::draw::GraphicsUnits::argb_color lightBorder,
                  nbui::draw::GraphicsUnits::argb_color darkBorder, nbui::draw::GraphicsUnits::argb_color outsideColour,
                  nbui::draw::GraphicsUnits::argb_color flatBody, double captionHeight, double borderWidth,
                  double gradientHeight);
  void Make(int32_t width, int32_t height) override;

  // Users set these directly and call Make again.
  nbui::draw::GraphicsUnits::argb_color captionColour;
  nbui::draw::GraphicsUnits::argb_color lightBorder;
  nbui::draw::GraphicsUnits::argb_color darkBorder;
  nbui::draw::GraphicsUnits::argb_color outsideColour;
  nbui::draw::GraphicsUnits::argb_color captionTop;  // the caption colour at 15 %, alpha included
  nbui::draw::GraphicsUnits::argb_color flatBody;
  double gradientHeight;
  double cornerRadius;
  double borderWidth;
  double captionHeight;

 private:
  // The outside colour, then each row's body colour inside the outline.
  void FillBody(int32_t width, int32_t height);
};

}  // namespace nbui::pictures
