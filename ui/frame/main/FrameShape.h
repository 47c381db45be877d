#pragma once
// The border pictures of the detached frames and the window shape they give: eight border
// sets (style, activation and tint), each a pair of shared border pictures (with and
// without a caption band) rebuilt after a colour reload, the slices cut from them, the
// corner regions, and the window region of a frame. User-interface thread only.
#include <cstdint>

#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/RangeRegion.h"
#include "ui/frame/base/CaptionColors.h"

namespace plat { class CWnd; }
namespace nbui::pictures {
class WindowBorderPic;
}

namespace nbui::frame {

// v x DPI / 96 rounded half away from zero: every frame measure.
int32_t FrameScale(double v);
// The border width B: scale(4), or scale(2) in thin style.
inline int32_t FrameBorderWidth(bool thin) { return FrameScale(thin ? 2 : 4); }

enum class BorderSet : uint8_t { A, B, C, D, E, F, G, H };

// Normal frames take B (inactive) or H (active) whatever their tint; thin frames a set by
// activation and tint 1, 2 or any other.
BorderSet ChooseBorderSet(bool thin, bool active, int32_t tint);
bool IsThinSet(BorderSet set);

// The colours a set's pictures are built from: the caption is the weight's blend of base
// and partner, eased from base at the top; light and dark the bevel.
struct BorderSetColours {
  double weight = 0;
  COLORREF base = 0, partner = 0, light = 0, dark = 0;
  bool operator==(const BorderSetColours&) const = default;
};
BorderSetColours BorderColoursOf(BorderSet set, const CaptionColorSlots& slots);

namespace BorderPictures {
// The set's shared picture with or without the caption band, refilled and redrawn when
// the picture generation or the screen DPI moved since it was made.
const nbui::pictures::WindowBorderPic& Get(BorderSet set, bool captioned);
}  // namespace BorderPictures

// Views of the parts of a set's pictures that the frame repeats along its edges.
struct BorderSlices {
  nbui::draw::BitsView topEdge, topLeft, topRight, left, right, bottomLeft, bottom, bottomRight;
};
// C is the caption height: the top slices come from the captioned picture when C > 0.
BorderSlices BorderSlicesOf(BorderSet set, int32_t C);

namespace FrameShape {
// The opaque pixels of the uncaptioned picture's corner slices of set A (thin) or B
// (normal), relative to the slice's top-left; cached per style and picture generation.
const nbui::draw::PrimMath::intervals::range_region& CornerTopLeft(bool thin);
const nbui::draw::PrimMath::intervals::range_region& CornerTopRight(bool thin);
const nbui::draw::PrimMath::intervals::range_region& CornerBottomLeft(bool thin);
const nbui::draw::PrimMath::intervals::range_region& CornerBottomRight(bool thin);

// The window region of a frame with window-relative rectangle R: the host area's sides
// with the caption kept when maximised flat, the two bands with the style's corners when
// R is at least 2B in both directions, else R itself. Normalised.
nbui::draw::PrimMath::intervals::range_region WindowRegion(plat::RECT R, bool maximisedFlat, bool thin);

// A window-layer region of the rectangles of every row, in row order; the caller deletes it.
HRGN ToHRGN(const nbui::draw::PrimMath::intervals::range_region& region);

// Sets the frame window's region from WindowRegion without redrawing.
void UpdateWindowShape(plat::CWnd& frame, plat::RECT R, bool maximisedFlat, bool thin);
}  // namespace FrameShape

}  // namespace nbui::frame
