#pragma once
// Background elements: a solid colour, a colour with a one-pixel outline, and a framed
// background stretched from a nine-grid picture.
#include <memory>
#include <optional>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RangeRegion.h"

namespace nbui::draw {

class DEBackground : public DisplayElement {
 public:
  DEBackground(plat::RECT r, COLORREF colour);
  void Draw(Canvas& canvas) override;
  // The window shape the background gives its form, in the element's own coordinates.
  virtual std::optional<PrimMath::intervals::range_region> GetWindowRegion() const { return std::nullopt; }

  COLORREF colour;
};

class DELineBorder : public DEBackground {
 public:
  DELineBorder(plat::RECT r, COLORREF background, COLORREF lineColour);
  void Draw(Canvas& canvas) override;

  COLORREF lineColour;
};

class DETemplateBorder : public DEBackground {
 public:
  DETemplateBorder(plat::SIZE size, std::shared_ptr<BitmapBits> picture, COLORREF colour);
  void Draw(Canvas& canvas) override;
  // The opaque shape of the picture stretched as a nine-grid to the element's size.
  std::optional<PrimMath::intervals::range_region> GetWindowRegion() const override;

  std::shared_ptr<BitmapBits> picture;
};

}  // namespace nbui::draw
