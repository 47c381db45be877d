/*
 * Paints a one-line drop-down field in a single pass: background, label, value text, then a
 * downward arrow filled row by row into the canvas's pixels. MeasureDropdownText works out the
 * matching width from the same font and unit. Label and value are placed in units from the left
 * edge and the arrow from the right, so the value takes whatever room is left between them.
 */
#include "ui/frame/main/NBMessagesDropdown.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/Canvas.h"
#include "ui/frame/main/FrameMessages.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::DEBackground;
NBMessagesDropdown::NBMessagesDropdown(RECT r, COLORREF background, const nbui::draw::TextFont* f, int32_t u)
    : DEBackground(r, background), font(f), unit(u) {}

// With unit 2 and a text 60 pixels wide this gives 110. Draw keeps 20 units from the value, so an
// unlabelled field of this width has 5 units to spare.
int32_t MeasureDropdownText(const std::string& text, const nbui::draw::TextFont* font, int32_t unit) {
  nbui::draw::TextMeasurer measurer(RECT{});
  return 25 * unit + static_cast<int32_t>(measurer.GetTextExtent(text, font).cx);
}

void NBMessagesDropdown::Draw(nbui::draw::Canvas& canvas) {
  DEBackground::Draw(canvas);
  if (visible == 0 || !font) return;
  const RECT r = Rect();
  nbui::draw::TextMeasurer& m = canvas.Measurer();
  int32_t labelWidth = 0;
  if (!labelText.empty()) {
    canvas.TextOut(r.left + (5 * unit) / 2, r.top, labelText, font, labelColour);
    labelWidth = static_cast<int32_t>(m.GetTextExtent(labelText, font).cx);
  }
  // The 20 units are the 5 before the value and the 15 the arrow takes at the right: width 200,
  // label 40 and unit 2 leave 120.
  const int32_t available = (r.right - r.left) - labelWidth - 20 * unit;
  const std::string value = FrameMessages::FitText(
      valueText, available, [&](const std::string& s) { return static_cast<int32_t>(m.GetTextExtent(s, font).cx); });
  const int32_t textHeight = m.GetTextMetrics(font).tmHeight;
  canvas.TextOut(r.left + labelWidth + 5 * unit, r.top + (height - textHeight) / 2, value, font, valueColour);

  // The arrow: (r - 15, t), (r - 5, t), (r - 10, t + 5) units, t centring it; clipped.
  const double top = r.top + (height - 5.0 * unit) / 2, bottom = r.top + (height + 5.0 * unit) / 2;
  const double left = r.right - 15.0 * unit, right = r.right - 5.0 * unit, tip = r.right - 10.0 * unit;
  RECT clip{};
  if (!VisibleOverlap(canvas.GetRect(), clip)) return;
  const BitsView view = canvas.GetView();
  const uint32_t colour = GraphicsUnits::ToArgb(arrowColour);
  // Each pixel row is sampled at its centre; halfway down, k is 0.5 and the row is 5 units wide.
  for (int32_t y = static_cast<int32_t>(std::floor(top)); y < static_cast<int32_t>(std::ceil(bottom)); ++y) {
    const double cy = y + 0.5;
    if (cy < top || cy > bottom) continue;
    const double k = (cy - top) / (bottom - top);  // 0 at the top edge, 1 at the tip
    const int32_t x0 = static_cast<int32_t>(std::lround(left + (tip - left) * k));
    const int32_t x1 = static_cast<int32_t>(std::lround(right - (right - tip) * k));
    RECT row{std::max<int32_t>(x0, clip.left), std::max<int32_t>(y, clip.top), std::min<int32_t>(x1, clip.right),
             std::min<int32_t>(y + 1, clip.bottom)};
    if (row.left < row.right && row.top < row.bottom) view.FillRect(row, colour);
  }
}

}  // namespace nbui::frame
