#include "ui/frame/main/DetachedFramePaint.h"

#include <map>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/CaptionColors.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace PrimMath = nbui::draw::PrimMath;
namespace RegionBands = nbui::draw::RegionBands;

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::GetUIStyle;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::MakeRectRegion;
using nbui::draw::NormalizeRect;
using nbui::draw::BlendTiledSpans;
using nbui::draw::Canvas;
using nbui::draw::TextFont;
using nbui::draw::TileList;
using nbui::draw::TileSpec;
using PrimMath::intervals::range_region;

namespace {

int32_t Width(const BitsView& v) { return v.rect.right - v.rect.left; }
int32_t Height(const BitsView& v) { return v.rect.bottom - v.rect.top; }

}  // namespace

range_region PaintFrameBorder(BorderSet set, const BitsView& view, RECT R, RECT clip, bool maximisedFlat, int32_t C,
                              int32_t B) {
  const BorderSlices s = BorderSlicesOf(set, C);
  const CaptionColorSlots& colours = CaptionColors::Slots();
  const bool innerLines = GetUIStyle() < 3;
  const int32_t one = FrameScale(1);
  clip = NormalizeRect(clip);
  if (maximisedFlat) {
    const RECT strip{R.left + 8, R.top + 8, R.right - 8, R.top + 8 + B / 2 + C};
    const RECT S = IntersectRect(strip, clip);
    view.TileCopy(S, s.topEdge, POINT{-(R.left + 8), -(R.top + 8)});
    if (innerLines)
      view.FillRect(IntersectRect(RECT{strip.left, strip.bottom - one, strip.right, strip.bottom}, clip),
                    GraphicsUnits::ToArgb(colours.innerLineA));
    return MakeRectRegion(S);
  }
  const int32_t l = R.left, t = R.top, r = R.right, b = R.bottom;
  struct Place {
    RECT at;
    const BitsView* slice;
  } const places[] = {
      {{l, t, l + Width(s.topLeft), t + Height(s.topLeft)}, &s.topLeft},
      {{l + Width(s.topLeft), t, r - Width(s.topRight), t + Height(s.topEdge)}, &s.topEdge},
      {{r - Width(s.topRight), t, r, t + Height(s.topRight)}, &s.topRight},
      {{l, t + Height(s.topLeft), l + Width(s.left), b - Height(s.bottomLeft)}, &s.left},
      {{r - Width(s.right), t + Height(s.topRight), r, b - Height(s.bottomRight)}, &s.right},
      {{l, b - Height(s.bottomLeft), l + Width(s.bottomLeft), b}, &s.bottomLeft},
      {{l + Width(s.bottomLeft), b - Height(s.bottom), r - Width(s.bottomRight), b}, &s.bottom},
      {{r - Width(s.bottomRight), b - Height(s.bottomRight), r, b}, &s.bottomRight},
  };
  std::vector<TileSpec> specs;
  for (const Place& p : places) {
    // A placement reversed by a frame smaller than its corners is empty.
    const RECT part = IsRectEmpty(p.at) ? RECT{} : IntersectRect(p.at, clip);
    specs.emplace_back(part, *p.slice, POINT{-p.at.left, -p.at.top});
  }
  const TileList tiles = TileList::FromSpecs(specs);
  BlendTiledSpans(view, tiles);
  if (innerLines) {
    const int32_t T = t + Height(s.topEdge), N = b - Height(s.bottom);
    const int32_t wl = Width(s.left), wr = Width(s.right);
    const GraphicsUnits::argb_color a = GraphicsUnits::ToArgb(colours.innerLineA);
    const GraphicsUnits::argb_color bb = GraphicsUnits::ToArgb(colours.innerLineB);
    view.FillRect(IntersectRect(RECT{l + Width(s.topLeft), T - one, r - Width(s.topRight), T}, clip), a);
    view.FillRect(IntersectRect(RECT{l + wl - one, T, l + wl, N + one}, clip), a);
    view.FillRect(IntersectRect(RECT{r - wr, T, r - wr + one, N + one}, clip), bb);
    view.FillRect(IntersectRect(RECT{l + Width(s.bottomLeft), N, r - Width(s.bottomRight), N + one}, clip), bb);
  }
  return range_region::FromTileSpans(tiles);
}

const TextFont* FrameTitleFont() {
  static std::map<int32_t, TextFont> fonts;
  const int32_t height = FrameScale(11);
  auto it = fonts.find(height);
  if (it == fonts.end()) it = fonts.emplace(height, TextFont{"Arial", height, 700, false, false}).first;
  return &it->second;
}

void PaintCaption(Canvas& canvas, const CaptionPaintState& st) {
  const CaptionColorSlots& colours = CaptionColors::Slots();
  const BitsView view = canvas.GetView();
  const RECT K = NormalizeRect(canvas.GetRect());
  const RECT R = st.window, H = st.host;
  const RECT RK = IntersectRect(R, K);
  range_region blit;
  if (st.minimised) {
    view.FillRect(RK, GraphicsUnits::ToArgb(colours.frameBackground));
    blit.AddRow(RK);
  } else if (st.hasHosted) {
    range_region background = MakeRectRegion(RK);
    background.remove(MakeRectRegion(IntersectRect(st.hostedRect, K)));
    view.FillRegion(background, GraphicsUnits::ToArgb(st.hostedBackground));
    for (const auto& band : background.bands)
      for (const auto& s : band.spans) blit.AddRow(RECT{s.left, band.top, s.right, band.bottom});
  } else {
    view.FillRect(R, 0xFF000000u);
  }

  const bool captioned = st.captionShown || st.minimised;
  const int32_t B = FrameBorderWidth(st.thin), C = captioned ? FrameScale(12) : 0;
  const range_region border = PaintFrameBorder(ChooseBorderSet(st.thin, st.active, st.tint), view, R, K,
                                               st.maximised && st.noMaxSize, C, B);
  for (const auto& band : border.bands)
    for (const auto& s : band.spans) blit.AddRow(RECT{s.left, band.top, s.right, band.bottom});
  RegionBands::Normalize(blit);

  if (st.hasHosted && captioned) {
    const RECT title{H.left + (FrameScale(12) + 1) / 2, H.top - B / 2 - C, st.buttonsLeft - FrameScale(1.75),
                     H.top - B / 2};
    if (!IsRectEmpty(IntersectRect(NormalizeRect(title), K)))
      canvas.DrawText(st.title, FrameTitleFont(), st.active ? colours.activeTitle : colours.buttonColour, title, 0, 1);
  }
  canvas.Region() = std::move(blit);
}

}  // namespace nbui::frame
