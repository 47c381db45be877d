#pragma once
// Painting of a detached frame's own look into its canvas: background, border cut from
// the shared border pictures, and the title. The frame hands in its state; the caption
// buttons are painted afterwards by the frame's window service. User-interface thread only.
#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/RangeRegion.h"
#include "ui/frame/main/FrameShape.h"

namespace nbui::draw {
class Canvas;
struct TextFont;
}  // namespace nbui::draw

namespace nbui::frame {

// Repeats the set's slices along R (clipped) over the view and answers the covered region:
// a nine-part grid, or only the caption strip inside the 8-pixel margins when maximisedFlat.
// Under UI styles below 3 the inner lines follow.
nbui::draw::PrimMath::intervals::range_region PaintFrameBorder(BorderSet set, const nbui::draw::BitsView& view, plat::RECT R, plat::RECT clip,
                                                   bool maximisedFlat, int32_t C, int32_t B);

// What the caption painting reads of a frame.
struct CaptionPaintState {
  plat::RECT window{};     // R: the window rectangle, window-relative
  plat::RECT host{};       // the host area of R
  bool minimised = false;
  bool maximised = false;
  bool noMaxSize = false;  // the hosted window has no maximum width
  bool active = false;
  bool thin = false;
  bool captionShown = true;
  int32_t tint = 0;
  bool hasHosted = false;
  plat::RECT hostedRect{};             // the hosted window, frame coordinates
  COLORREF hostedBackground = 0; // the hosted window's colour for id 0x1000002
  std::string title;             // the hosted window's member name
  int32_t buttonsLeft = 0;       // left edge of the leftmost caption button
};

// The frame's title font: "Arial", scale(11), bold.
const nbui::draw::TextFont* FrameTitleFont();

// Paints background, border and title into the canvas and replaces its blit region by what
// was painted, so blitting never covers the hosted child window.
void PaintCaption(nbui::draw::Canvas& canvas, const CaptionPaintState& state);

}  // namespace nbui::frame
