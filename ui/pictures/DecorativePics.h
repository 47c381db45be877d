#pragma once
// Small decorative pictures: the emblem on its dark square, the arc test figures of the
// drawing test window, and a square highlight stretched to any rectangle.
#include <cstdint>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/HighlightRect.h"

namespace nbui::pictures {

// The emblem alone (a slanted bar and the wedge under it) on a dark square, for square places.
class NimbrelNPic : public nbui::draw::BitmapBits {
 public:
  // Design square of 32 units scaled by (min side - 1) / 32, centred along the longer side.
  void Make(int32_t width, int32_t height) override;
  static constexpr nbui::draw::GraphicsUnits::argb_color kEmblem = 0xFFE7D72Du;
  static constexpr nbui::draw::GraphicsUnits::argb_color kSquare = 0xFF20184Bu;
};

// Test figures of the path code's elliptical arcs: variant true four filled arc shapes, one
// per flag pair; variant false three paths of stroked and filled arcs.
class TestingPic : public nbui::draw::BitmapBits {
 public:
  explicit TestingPic(bool variant) : variant(variant) {}
  void Make(int32_t width, int32_t height) override;
  const bool variant;
};

// A square highlight stretched by nine pieces to the requested rectangle; it holds no pixels
// of its own (only the square's), and the square is remade only when the smaller side changes.
class HighlightPic : public nbui::draw::BitmapBits {
 public:
  explicit HighlightPic(nbui::draw::GraphicsUnits::rgb_color colour) : inner(colour) {}
  bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const override;
  void Make(int32_t width, int32_t height) override;

  nbui::draw::HighlightRect inner;
};

// The mark picture of a menu or list entry by kind, from the first and second colour: under UI
// style 3 and up kind 0 nothing, 2 a highlight of the first colour, 1 and 3 of the second; below
// style 3 kind 0 nothing, 1 to 3 push-button faces of the first colour at alphas 115, 165 and
// 100. Other kinds: none.
std::shared_ptr<nbui::draw::BitmapBits> MakeCaptionButtonPic(int32_t kind, const nbui::draw::GraphicsUnits::rgb_color (&colours)[2]);

}  // namespace nbui::pictures
