#pragma once
// Band backgrounds behind groups of grid rows: a soft shade (style 1) or a translucent term
// panel outlined left and right (style 2), each row painting its slice of one frame. The
// anti-aliased templates are made once per key and shared process-wide.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace nbui::draw {
class BitmapBits;
}

namespace nbui::grid {

class ColumnedBackground {
 public:
  // Turns a symbolic colour id (0x1000000 and up) into a COLORREF; literal colours pass.
  using ColourLookup = std::function<COLORREF(uint32_t id)>;
  explicit ColumnedBackground(ColourLookup lookup) : lookup_(std::move(lookup)) {}

  // Style 1 shade, 2 term panel; kind 1 first row of a band, 2 middle, 3 last, 4 alone.
  // Other styles and kinds paint nothing.
  void Paint(int style, int kind, uint32_t colourA, uint32_t colourB, const plat::RECT& row, const nbui::draw::BitsView& view) const;

  static constexpr uint32_t kTermFillColour = 0x100001B;
  static constexpr uint32_t kSeparatorColour = 0x1000002;

  // The cached templates: a shade of side 2 * width + 1, a term panel of side 2 * size + 1.
  static std::shared_ptr<const nbui::draw::BitmapBits> ShadeTemplate(COLORREF colour, int width);
  static std::shared_ptr<const nbui::draw::BitmapBits> TermTemplate(COLORREF left, COLORREF right, COLORREF fill,
                                                                         int size);
  // Templates made so far (both caches).
  static size_t TemplateCount();

 private:
  ColourLookup lookup_;
};

}  // namespace nbui::grid
