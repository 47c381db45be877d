#pragma once
// A canvas for painters that fill every pixel of their rectangle before they read any: its
// buffer is not cleared. The buffers come from a pool of this thread's own; one with room
// for the rectangle is taken as it is.
#include <cstdint>
#include <memory>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Canvas.h"

namespace nbui::draw {

namespace canvas_detail {
// The buffer, made before the canvas over it and given back to the pool after it.
struct UnclearedBuffer {
  explicit UnclearedBuffer(plat::RECT rect);
  ~UnclearedBuffer();
  UnclearedBuffer(const UnclearedBuffer&) = delete;
  UnclearedBuffer& operator=(const UnclearedBuffer&) = delete;
  std::unique_ptr<BitmapBits> bits;
  int64_t room = 0;  // pixels the block holds
};
}  // namespace canvas_detail

class CanvasFilledFirst : private canvas_detail::UnclearedBuffer, public Canvas {
 public:
  explicit CanvasFilledFirst(plat::RECT rect) : canvas_detail::UnclearedBuffer(rect), Canvas(bits.get(), rect) {}
};

}  // namespace nbui::draw
