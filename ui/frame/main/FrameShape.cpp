/*
 * Builds the border pictures of detached frames, cuts them into slices and derives the window's
 * outline from the opaque corner pixels. UpdateWindowShape asks WindowRegion for the outline,
 * which fetches corners from CornersOf; that cuts them through BorderSlicesOf from the pictures
 * BorderPictures::Get keeps. Pictures and corners sit in two static caches, each checked against
 * PictureGeneration and the screen DPI on use, so a colour reload or DPI change takes effect at
 * the next call.
 */
#include "ui/frame/main/FrameShape.h"

#include <array>
#include <cmath>
#include <memory>

#include "platform/gui/WinGdi.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/main/QVDetachedFrameGeometry.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/WindowBorderPic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace PrimMath = nbui::draw::PrimMath;
namespace RegionBands = nbui::draw::RegionBands;

namespace nbui::frame {

using plat::CWnd;
using plat::CombineRgn;
using plat::CreateRectRgn;
using plat::DeleteObject;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::MakeRectRegion;
using nbrt::GetScreenDpi;

using nbui::pictures::WindowBorderPic;
using PrimMath::intervals::range_region;

// Reads the screen DPI on each call, so a measure kept across a DPI change goes stale. At 144 DPI
// a thin border of 2 units becomes 3 pixels.
int32_t FrameScale(double v) { return DetachedFrameGeometry::Scale(v, GetScreenDpi()); }

BorderSet ChooseBorderSet(bool thin, bool active, int32_t tint) {
  if (!thin) return active ? BorderSet::H : BorderSet::B;
  switch (tint) {
    case 1: return active ? BorderSet::C : BorderSet::A;
    case 2: return active ? BorderSet::D : BorderSet::F;
    default: return active ? BorderSet::E : BorderSet::G;
  }
}

bool IsThinSet(BorderSet set) { return set != BorderSet::B && set != BorderSet::H; }

BorderSetColours BorderColoursOf(BorderSet set, const CaptionColorSlots& s) {
  // An active and an inactive set of the same tint share their four colours and differ only in
  // this weight: C and A both use the tint 1 slots, blended at 0.6 and 0.15.
  const bool active = set == BorderSet::C || set == BorderSet::D || set == BorderSet::E || set == BorderSet::H;
  const double weight = active ? 0.6 : 0.15;
  switch (set) {
    case BorderSet::A:
    case BorderSet::C: return {weight, s.tint1Base, s.tint1Partner, s.tint1Light, s.tint1Dark};
    case BorderSet::D:
    case BorderSet::F: return {weight, s.tint2Base, s.tint2Partner, s.tint2Light, s.tint2Dark};
    case BorderSet::E:
    case BorderSet::G: return {weight, s.neutralBase, s.neutralPartner, s.neutralLight, s.neutralDark};
    case BorderSet::B:
    case BorderSet::H: break;
  }
  return {weight, s.thickBase, s.frameBackground, s.thickLight, s.thickDark};
}

namespace {

struct BorderPicture {
  std::unique_ptr<WindowBorderPic> picture;
  uint64_t generation = 0;
  int dpi = 0;
};

// Sets every input before Make draws from it. The size is the least that holds each distinct part:
// two borders and one repeatable column across; the 64-unit top part, one repeatable row and the
// bottom border down. At 96 DPI a normal set has B = 4, giving 9 by 69 pixels. BorderSlicesOf cuts
// at these same positions, so the two must change together.
void Refill(WindowBorderPic& p, BorderSet set, bool captioned) {
  const bool thin = IsThinSet(set);
  const double dpi = GetScreenDpi();
  const int32_t B = FrameBorderWidth(thin);
  const CaptionColorSlots& slots = CaptionColors::Slots();
  const BorderSetColours c = BorderColoursOf(set, slots);
  const GraphicsUnits::argb_color base = GraphicsUnits::ToArgb(c.base);
  p.borderWidth = B;
  p.cornerRadius = thin ? 0 : dpi * 3.5 / 96;
  p.gradientHeight = dpi * 2 / 3;
  p.captionHeight = captioned ? dpi / 8 : 0;
  p.captionColour = GraphicsUnits::BlendRgb(c.weight, base, GraphicsUnits::ToArgb(c.partner));
  p.captionTop = base;
  p.lightBorder = GraphicsUnits::ToArgb(c.light);
  p.darkBorder = GraphicsUnits::ToArgb(c.dark);
  p.outsideColour = 0;
  p.flatBody = GraphicsUnits::ToArgb(slots.frameBackground);
  p.Make(2 * B + 1, FrameScale(64) + B + 1);
}

}  // namespace

namespace BorderPictures {

const WindowBorderPic& Get(BorderSet set, bool captioned) {
  static std::array<BorderPicture, 16> pictures;
  // Two slots per set, plain first: captioned H is 7 * 2 + 1 = 15, the last of the 16. A further
  // border set needs a larger array.
  BorderPicture& entry = pictures[static_cast<size_t>(set) * 2 + (captioned ? 1 : 0)];
  if (!entry.picture) entry.picture = std::make_unique<WindowBorderPic>(3.0, 0, 0, 0, 0, 0, 12.0, 0.875, 0);
  const uint64_t generation = PictureGeneration();
  const int dpi = GetScreenDpi();
  // The stale picture is refilled in place, so references returned earlier still point at the same
  // object but now see the new drawing. Slices hold the pixel pointer and size of the time they
  // were cut, so cut them again after a reload rather than keeping them.
  if (entry.picture->pixels == nullptr || entry.generation != generation || entry.dpi != dpi) {
    entry.generation = generation;
    entry.dpi = dpi;
    Refill(*entry.picture, set, captioned);
  }
  return *entry.picture;
}

}  // namespace BorderPictures

BorderSlices BorderSlicesOf(BorderSet set, int32_t C) {
  const bool thin = IsThinSet(set);
  const int32_t B = FrameBorderWidth(thin), s64 = FrameScale(64);
  // The caption band affects only the three top slices; sides and bottom come from the plain
  // picture. With C at 0 or below both names refer to the same plain picture.
  const WindowBorderPic& top = BorderPictures::Get(set, C > 0);
  const WindowBorderPic& plain = BorderPictures::Get(set, false);
  const auto cut = [](const WindowBorderPic& p, RECT r) { return BitsView(p.pixels, p.width, p.height, r); };
  const int32_t W = plain.width, H = plain.height, Wt = top.width;
  return BorderSlices{
      cut(top, RECT{B, 0, B + 1, B + std::max(C, 0)}),
      cut(top, RECT{0, 0, B, s64}),
      cut(top, RECT{Wt - B, 0, Wt, s64}),
      cut(plain, RECT{0, s64, B, s64 + 1}),
      cut(plain, RECT{W - B, s64, W, s64 + 1}),
      cut(plain, RECT{0, H - B, B, H}),
      cut(plain, RECT{B, H - B, B + 1, H}),
      cut(plain, RECT{W - B, H - B, W, H}),
  };
}

namespace FrameShape {

namespace {

struct Corners {
  range_region topLeft, topRight, bottomLeft, bottomRight;
  uint64_t generation = 0;
  int dpi = 0;
  bool made = false;
};

const Corners& CornersOf(bool thin) {
  static Corners cache[2];
  Corners& c = cache[thin ? 1 : 0];
  const uint64_t generation = PictureGeneration();
  const int dpi = GetScreenDpi();
  // The made flag is needed because a fresh entry's generation 0 could equal the current
  // generation and pass for a filled one.
  if (!c.made || c.generation != generation || c.dpi != dpi) {
    // One inactive set stands for the whole style, so the outline does not change with activation
    // or tint.
    const BorderSlices s = BorderSlicesOf(thin ? BorderSet::A : BorderSet::B, 0);
    c.topLeft = range_region::FromOpaquePixels(s.topLeft);
    c.topRight = range_region::FromOpaquePixels(s.topRight);
    c.bottomLeft = range_region::FromOpaquePixels(s.bottomLeft);
    c.bottomRight = range_region::FromOpaquePixels(s.bottomRight);
    c.generation = generation;
    c.dpi = dpi;
    c.made = true;
  }
  return c;
}

}  // namespace

const range_region& CornerTopLeft(bool thin) { return CornersOf(thin).topLeft; }
const range_region& CornerTopRight(bool thin) { return CornersOf(thin).topRight; }
const range_region& CornerBottomLeft(bool thin) { return CornersOf(thin).bottomLeft; }
const range_region& CornerBottomRight(bool thin) { return CornersOf(thin).bottomRight; }

range_region WindowRegion(RECT R, bool maximisedFlat, bool thin) {
  if (maximisedFlat) return MakeRectRegion(RECT{R.left + 8, 8, R.right - 8, R.bottom - 8});
  const int32_t B = FrameBorderWidth(thin);
  // Below 2B in either direction the inset rectangles below would turn inside out, so the plain
  // rectangle is used.
  if (R.right - R.left < 2 * B || R.bottom - R.top < 2 * B) return MakeRectRegion(R);
  range_region region;
  // The two rectangles form a cross that leaves out only the four B by B corners. With B = 4 and a
  // 200 by 100 window they are (0, 4, 200, 96) and (4, 0, 196, 100); the corner regions then add
  // back just the opaque pixels.
  region.AddRow(RECT{R.left, R.top + B, R.right, R.bottom - B});
  region.AddRow(RECT{R.left + B, R.top, R.right - B, R.bottom});
  // Corner regions are relative to their own slice, so each is shifted to its place in R before
  // its spans are added one rectangle at a time.
  const auto add = [&](const range_region& corner, int32_t x, int32_t y) {
    for (const auto& band : range_region::Offset(corner, x, y).bands)
      for (const auto& s : band.spans) region.AddRow(RECT{s.left, band.top, s.right, band.bottom});
  };
  add(CornerTopLeft(thin), R.left, R.top);
  add(CornerTopRight(thin), R.right - B, R.top);
  add(CornerBottomLeft(thin), R.left, R.bottom - B);
  add(CornerBottomRight(thin), R.right - B, R.bottom - B);
  // The rows added above overlap, since the top corner slices are 64 units tall and reach into the
  // side area; this brings them into normal form.
  RegionBands::Normalize(region);
  return region;
}

HRGN ToHRGN(const range_region& region) {
  // CombineRgn needs an existing destination, so the union starts from an empty region; a region
  // without bands therefore yields an empty handle, not null.
  HRGN result = CreateRectRgn(0, 0, 0, 0);
  for (const auto& band : region.bands)
    for (const auto& s : band.spans) {
      HRGN part = CreateRectRgn(s.left, band.top, s.right, band.bottom);
      CombineRgn(result, result, part, RGN_OR);
      // CombineRgn has copied the rectangle into the result, so the part is released at once
      // instead of piling up one handle per span.
      DeleteObject(part);
    }
  return result;
}

void UpdateWindowShape(CWnd& frame, RECT R, bool maximisedFlat, bool thin) {
  HRGN rgn = ToHRGN(WindowRegion(R, maximisedFlat, thin));
  frame.SetWindowRgn(rgn, FALSE);
  DeleteObject(rgn);
}

}  // namespace FrameShape

}  // namespace nbui::frame
