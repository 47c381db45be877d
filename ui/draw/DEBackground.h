#pragma once
// Background elements: a solid colour, a colour with a one-pixel outline, and a framed
// background stretched from a nine-grid picture.
#include <memory>
#include <optional>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/GraphicsUnits.h"

// Rows of a window region: each row a vertical range with its horizontal spans.
struct RegionRow {
  int32_t top = 0;
  int32_t bottom = 0;
  std::vector<std::pair<int32_t, int32_t>> spans;
};
using WindowRegion = std::vector<RegionRow>;

class DEBackground : public DisplayElement {
 public:
  DEBackground(RECT r, COLORREF colour);
  void Draw(OffDrawGraphics::Canvas& canvas) override;
  // The window shape the background gives its form, in the element's own coordinates.
  virtual std::optional<WindowRegion> GetWindowRegion() const { return std::nullopt; }

  COLORREF colour;
};

class DELineBorder : public DEBackground {
 public:
  DELineBorder(RECT r, COLORREF background, COLORREF lineColour);
  void Draw(OffDrawGraphics::Canvas& canvas) override;

  COLORREF lineColour;
};

class DETemplateBorder : public DEBackground {
 public:
  DETemplateBorder(SIZE size, std::shared_ptr<OffDrawGraphics::BitmapBits> picture, COLORREF colour);
  void Draw(OffDrawGraphics::Canvas& canvas) override;
  // The opaque shape of the picture stretched as a nine-grid to the element's size.
  std::optional<WindowRegion> GetWindowRegion() const override;

  std::shared_ptr<OffDrawGraphics::BitmapBits> picture;
};
