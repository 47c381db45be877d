/*
 * Draws the button face pixel by pixel from a vertical brightness curve, a fixed grain and a tint,
 * then puts the frame, the focus frame and the caption on top. Pressed, disabled and focused come
 * from Windows with each DrawItem, while the hot state is kept here from the mouse messages. A
 * change of the hot state or of the shade only invalidates the button; the drawing follows with
 * the next DrawItem.
 */
#include "ui/controls/ShadeButton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CButton;
using plat::ODS_DISABLED;
using plat::ODS_FOCUS;
using plat::ODS_SELECTED;
using plat::RECT;
using plat::TRACKMOUSEEVENT;
using plat::TrackMouseEvent;

namespace nbui::controls {

namespace {

constexpr int kHardBump = 7;

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A fixed grain: the same pixel always gets the same offset, so repaints do not flicker.
int Grain(int x, int y, int strength) {
  if (strength <= 0) return 0;
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // With strength 4 the remainder of 9 is 0 to 8, so the offset runs from -4 to 4.
  return static_cast<int>(h % static_cast<uint32_t>(2 * strength + 1)) - strength;
}

}  // namespace

void CShadeButtonST::SetShade(int kind, int grain, int high, int tint, COLORREF c) {
  shadeKind = kind;
  granularity = std::max(0, grain);
  highlight = high;
  colouring = std::clamp(tint, 0, 100);
  colour = c;
  // The shade may be set before the window exists; there is nothing to repaint then.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

COLORREF CShadeButtonST::FaceColour(int x, int y, int w, int h, bool hot, bool pressed) const {
  // 0 at the top and bottom edges, 1 across the middle.
  const double t = h > 1 ? 1.0 - std::abs(2.0 * y / (h - 1) - 1.0) : 1.0;
  // In a face 21 high, row 5 has t = 0.5: the hard bump gives about 0.78 and a grey of 208, the
  // soft one 0.5 and 165, both before the grain.
  const double bump = shadeKind == kHardBump ? std::pow(t, 0.35) : t * t * (3 - 2 * t);
  int grey = static_cast<int>(std::lround(90 + 150 * bump)) + Grain(x, y, granularity);
  if (hot) grey += highlight;
  // Takes back the highlight as well, so a button pressed under the mouse ends 20 darker than an
  // idle one.
  if (pressed) grey -= highlight + 20;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    // The tint is scaled by the grey, so the shading stays visible through it. With colouring 28
    // and grey 200, a channel of 0xA0 gives 179 and one of 0x30 gives 154.
    const int mixed = (grey * (100 - colouring) + Channel(colour, 8 * i) * colouring * grey / 255) / 100;
    rgb[i] = std::clamp(mixed, 0, 255);
  }
  (void)w;
  return static_cast<COLORREF>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
}

void CShadeButtonST::PaintTo(nbui::draw::Canvas& canvas, const RECT& r, bool hot, bool pressed, bool disabled,
                             bool focused) const {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const auto view = canvas.GetView();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      view.FillRect(RECT{r.left + x, r.top + y, r.left + x + 1, r.top + y + 1},
                    GraphicsUnits::ToArgb(FaceColour(x, y, w, h, hot && !disabled, pressed)));
  view.FrameRect(r, 1, GraphicsUnits::ToArgb(0x202020), r);
  if (focused) view.FrameRect(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, 1, GraphicsUnits::ToArgb(0x606060), r);
  const int shift = pressed ? 1 : 0;
  const RECT text{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift};
  // A caption with line breaks is a block of lines centred as a whole.
  const std::string caption = GetWindowTextString();
  std::vector<std::string_view> lines;
  // The last piece is added before the loop ends, so even an empty caption gives one line.
  for (size_t at = 0;;) {
    const size_t end = caption.find('\n', at);
    std::string_view line(caption.data() + at, (end == std::string::npos ? caption.size() : end) - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  const nbui::draw::TextFont* font = GetDrawFont("Arial", 12, true, false);
  const COLORREF colour = disabled ? 0x808080 : 0;
  if (lines.size() == 1) {
    canvas.DrawTextInRect(caption, font, colour, text, 1, 1);
    return;
  }
  const int32_t lineHeight = std::max<int32_t>(1, canvas.Measurer().GetTextExtent("Ag", font).cy);
  // Two lines of 14 pixels in a height of 40 start 6 pixels below the top.
  const int32_t top = text.top + ((text.bottom - text.top) - lineHeight * static_cast<int32_t>(lines.size())) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t y = top + lineHeight * static_cast<int32_t>(i);
    canvas.DrawTextInRect(lines[i], font, colour, RECT{text.left, y, text.right, y + lineHeight}, 1, 1);
  }
}

void CShadeButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  const bool pressed = (dis->itemState & ODS_SELECTED) != 0, disabled = (dis->itemState & ODS_DISABLED) != 0,
             focused = (dis->itemState & ODS_FOCUS) != 0;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    PaintTo(canvas, r, hot_, pressed, disabled, focused);
  });
}

LRESULT CShadeButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the first move of a visit asks for the leave message. That message clears hot_, so the
  // next visit asks again.
  if (message == WM_MOUSEMOVE && !hot_) {
    hot_ = true;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    TrackMouseEvent(&track);
    Invalidate(FALSE);
  } else if (message == WM_MOUSELEAVE && hot_) {
    hot_ = false;
    Invalidate(FALSE);
  }
  return CButton::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
