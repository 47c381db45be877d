/*
 * Fills the box and then draws its centred text through the canvas's measurer, both with one alpha
 * from the clamped opacity: 0.5 gives lround(127.5) = 128.
 */
#include "ui/draw/ToolTipBox.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

void ToolTipBox::Draw(Canvas& canvas) {
  if (!visible || width <= 0 || height <= 0) return;
  const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  const RECT r = Rect();
  const BitsView view = canvas.GetView();
  view.BlendRect(r, ToPremultipliedARGB(boxColour, alpha));
  TextMeasurer& m = canvas.Measurer();
  m.SetText(text);
  m.DrawTextFlags(view, &font, ToPremultipliedARGB(textColour, alpha), r, 1, 1);
}

}  // namespace OffDrawGraphics
