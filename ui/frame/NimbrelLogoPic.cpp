#include "ui/frame/NimbrelLogoPic.h"

#include <algorithm>
#include <cstdlib>

#include "ui/draw/TextRenderer.h"

namespace OffDrawGraphics {

void NimbrelLogoPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr || w <= 0 || h <= 0) return;
  const BitsView view = GetView();
  view.FillRect(RECT{0, 0, w, h}, colour2);
  // The mark: a diamond as high as the picture, its rim in the fourth colour.
  const int32_t side = std::min(h, w);
  const int32_t half = side / 2;
  const int32_t rim = std::max(1, side / 10);
  for (int32_t y = 0; y < side; ++y) {
    const int32_t reach = half - std::abs(y - half);
    for (int32_t x = half - reach; x <= half + reach && x < w; ++x) {
      const int32_t inner = reach - rim;
      const bool edge = std::abs(x - half) > inner || inner < 0;
      view.At(x, y) = edge ? colour4 : colour1;
    }
  }
  // The name beside it, written opaque in the text colour.
  TextFont font;
  font.face = "Arial";
  font.height = std::max(1, h * 2 / 3);
  font.weight = 700;
  const COLORREF text = static_cast<COLORREF>(GraphicsUnits::Red(textColour) | (GraphicsUnits::Green(textColour) << 8) |
                                              (GraphicsUnits::Blue(textColour) << 16));
  const TextSurface surface{pixels, w, h};
  auto renderer = TextRenderer::Create();
  renderer->DrawText(surface, font, text, RECT{side + side / 4, 0, w, h},
                     TextFlags::kLeft | TextFlags::kVCenter | TextFlags::kSingleLine | TextFlags::kNoPrefix,
                     u"Nimbrel");
}

}  // namespace OffDrawGraphics
