#include "ui/frame/main/FrameCaptionBar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/draw/ClickText.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/TextRenderer.h"
#include "ui/pictures/WindowBorderPic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::DrawNineGrid;
using nbui::draw::InterpolateColor;
namespace FrameCaption {

namespace {

// b * (1 - x) + a * x per channel, rounded half up and kept within a byte (x may fall
// slightly outside 0..1 at the band's top).
COLORREF MixClamped(double x, COLORREF a, COLORREF b) {
  COLORREF out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = ((b >> shift) & 0xFF) * (1 - x) + ((a >> shift) & 0xFF) * x;
    const int32_t c = std::clamp(static_cast<int32_t>(std::floor(v + 0.5)), 0, 255);
    out |= static_cast<COLORREF>(c) << shift;
  }
  return out;
}

}  // namespace

CaptionColours ComputeCaptionColours(const StyleColours& s) {
  CaptionColours c;
  c.text = s.text;
  c.band = InterpolateColor(0.75, InterpolateColor(0.4, s.background, s.frame), s.text);
  c.highlight = InterpolateColor(0.9, s.accent, s.text);
  return c;
}

GraphicsUnits::argb_color LogoTextColour(COLORREF frame) {
  // Dark letters on a light caption, light ones on a dark one.
  const double luminance = 0.3 * (frame & 0xFF) + 0.59 * ((frame >> 8) & 0xFF) + 0.11 * ((frame >> 16) & 0xFF);
  return luminance > 127 ? 0xFF20184Bu : 0xFFE6E6E6u;
}

COLORREF GradientRow(COLORREF b, COLORREF c, int32_t i, int32_t h) {
  if (h <= 0) return b;
  const double x = (std::atan((static_cast<double>(i) / h - 0.65) * 3) + 1) / 2;
  return MixClamped(x, c, b);
}

void PaintBackground(nbui::draw::BitmapBits& picture, int32_t w, int32_t h, int32_t uiStyle,
                     const BackgroundColours& colours, int32_t unit) {
  if (picture.GetWidth() != w || picture.GetHeight() != h) picture.Make(w, h);
  if (!picture.pixels) return;
  const BitsView view = picture.GetView();
  if (uiStyle < 3) {
    for (int32_t i = 0; i < h; ++i) view.FillRectColorRef(RECT{0, i, w, i + 1}, GradientRow(colours.band, colours.blend, i, h));
    view.FillRectColorRef(RECT{0, 0, w, unit}, colours.bevelLight);
    view.FillRectColorRef(RECT{0, 0, unit, h}, colours.bevelLight);
    view.FillRectColorRef(RECT{w - unit, 0, w, h}, colours.bevelDark);
    view.FillRectColorRef(RECT{0, h - unit, w, h}, colours.bevelDark);
    return;
  }
  // The border picture, 2 x 6 units + 3 pixels square, stretched over the whole picture.
  view.FillRect(RECT{0, 0, w, h}, 0);
  const int32_t border = 6 * unit;
  const GraphicsUnits::argb_color body = GraphicsUnits::ToArgb(colours.borderBody);
  nbui::pictures::WindowBorderPic pic(border, body, GraphicsUnits::ToArgb(colours.borderLight),
                                       GraphicsUnits::ToArgb(colours.borderDark), 0, body, 0, border, 0);
  pic.Make(2 * border + 3, 2 * border + 3);
  if (!pic.pixels) return;
  DrawNineGrid(view, RECT{0, 0, w, h}, RECT{0, 0, w, h}, pic.GetView());
}

std::string ForcedModifierText(uint32_t flags) {
  std::string text;
  if (flags & 1u) text += "SHIFT ";
  if (flags & 2u) text += "CTRL ";
  if (flags & 4u) text += "ALT ";
  if (flags == 0) text = "No ";
  return text + "lock";
}

bool ModifierReporter::Report(uint32_t forced, const Post& post, const Log& log) {
  if (forced == last_) return false;
  const std::string text = ForcedModifierText(forced);
  if (post) post(text);
  last_ = forced;
  if (log) log("Forced Modifier:", text + " (" + std::to_string(forced) + ")");
  return true;
}

ModifierReporter& ModifierReporter::Shared() {
  static ModifierReporter reporter;
  return reporter;
}

void DrawClassicCaptionButton(const BitsView& view, RECT r, char glyph, int32_t unit,
                              int32_t glyphFontPixels) {
  view.FillRect(RECT{r.left, r.top, r.right, r.top + unit}, 0xFFAAB5AC);
  view.FillRect(RECT{r.left, r.bottom - unit, r.right, r.bottom}, 0xFF566659);
  view.FillRect(RECT{r.left, r.top + unit, r.right, r.bottom - unit}, 0xFF869689);
  view.FillRect(RECT{r.left + unit, r.top + 2 * unit, r.right - unit, r.bottom - unit}, 0xFF6C7F6F);
  RECT g = r;
  if (glyph == 'X') {
    g.left += unit;
    g.right += unit;
  } else if (glyph == '_') {
    g.top -= 3 * unit;
    g.bottom -= 3 * unit;
  }
  nbui::draw::TextFont font;
  font.face = "Arial";
  font.height = glyphFontPixels;
  font.weight = 700;
  // The renderer draws into the whole buffer; the rectangle is in buffer coordinates.
  nbui::draw::TextSurface whole{view.pixels, view.width, view.height};
  const RECT target{g.left + view.rect.left, g.top + view.rect.top, g.right + view.rect.left, g.bottom + view.rect.top};
  auto renderer = nbui::draw::TextRenderer::Create();
  renderer->DrawText(whole, font, 0x000000, target,
                     nbui::draw::TextFlags::kCenter | nbui::draw::TextFlags::kVCenter |
                         nbui::draw::TextFlags::kSingleLine | nbui::draw::TextFlags::kNoPrefix,
                     std::u16string(1, static_cast<char16_t>(glyph)));
}

}  // namespace FrameCaption

}  // namespace nbui::frame
