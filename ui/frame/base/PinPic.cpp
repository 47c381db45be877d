/*
 * Draws one of two pin outlines, chosen by a flag fixed at construction, into a newly made bitmap.
 * Head and slot are two closed strips of the same layer, and the slot appears as a hole because
 * its points run against the direction of the outline. Reversing either list, or moving the slot
 * to a layer of its own, would lose the hole.
 */
#include "ui/frame/base/PinPic.h"

#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::layer_base;

namespace nbui::frame {

void PinPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // Offsets are multiples of a fifteenth of the width, so the shape scales with the picture. At 15
  // by 15, u is 1 and the pinned head spans 3 to 11 across.
  const double W = w, H = h, u = W / 15, X = W - 0.5, Y = H - 0.5;
  layer_base layer = layer_base::FromArgb(colour);
  if (pinned) {
    layer.AddClosedStrip({{2 * u - 0.5, Y - 5.5 * u},
                         {2 * u - 0.5, Y - 6 * u},
                         {3.5 * u - 0.5, Y - 6 * u},
                         {3.5 * u - 0.5, u - 0.5},
                         {X - 3.5 * u, u - 0.5},
                         {X - 3.5 * u, Y - 6 * u},
                         {X - 2 * u, Y - 6 * u},
                         {X - 2 * u, Y - 5.5 * u},
                         {(u + W) / 2 - 0.5, Y - 5.5 * u},
                         {(u + W) / 2 - 0.5, Y - u},
                         {W / 2 - 0.5, Y},
                         {(W - u) / 2 - 0.5, Y - u},
                         {(W - u) / 2 - 0.5, Y - 5.5 * u}});
    // The slot, the other way round: cut out of the head.
    const double sx = 8 * u - 0.5, sy = 2 * u - 0.5;
    layer.AddClosedStrip({{sx, Y - 6.5 * u}, {X - 4.5 * u, Y - 6.5 * u}, {X - 4.5 * u, sy}, {sx, sy}});
  } else {
    // On a square picture this is the pinned shape turned a quarter clockwise: at 15 by 15 the tip
    // moves from (7, 14.5) to (-0.5, 7).
    layer.AddClosedStrip({{5.5 * u - 0.5, 2 * u - 0.5},
                         {6 * u - 0.5, 2 * u - 0.5},
                         {6 * u - 0.5, 3.5 * u - 0.5},
                         {X - u, 3.5 * u - 0.5},
                         {X - u, Y - 3.5 * u},
                         {6 * u - 0.5, Y - 3.5 * u},
                         {6 * u - 0.5, Y - 2 * u},
                         {5.5 * u - 0.5, Y - 2 * u},
                         {5.5 * u - 0.5, (u + H) / 2 - 0.5},
                         {u - 0.5, (u + H) / 2 - 0.5},
                         {-0.5, H / 2 - 0.5},
                         {u - 0.5, (H - u) / 2 - 0.5},
                         {5.5 * u - 0.5, (H - u) / 2 - 0.5}});
    const double sx = 6.5 * u - 0.5, sy = 8 * u - 0.5;
    layer.AddClosedStrip({{X - 2 * u, sy}, {sx, sy}, {sx, Y - 4.5 * u}, {X - 2 * u, Y - 4.5 * u}});
  }
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace nbui::frame
