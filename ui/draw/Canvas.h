#pragma once
// The drawing target of one paint: a rectangle (canvas coordinates, those of the window's
// client area) backed by a 32-bit premultiplied pixel buffer, with a pixel view in canvas
// coordinates and a text measurer for the texts drawn into it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/RangeRegion.h"
#include "ui/draw/TextMeasurer.h"

namespace plat { class CDC; }

namespace nbui::draw {

// A device context drawing straight into a bitmap's pixels (in the bitmap's pixel
// coordinates), transparent background mode. The window layer makes them.
class CanvasDeviceContext {
 public:
  virtual ~CanvasDeviceContext() = default;
  virtual plat::CDC* Dc() = 0;
};
using CanvasDcMaker = std::unique_ptr<CanvasDeviceContext> (*)(BitmapBits& target);
// Installed once by the window layer at start; without it GetHdc answers null.
void SetCanvasDcMaker(CanvasDcMaker maker);

class Canvas {
 public:
  // A buffer exactly the rectangle's size; the rectangle's top-left is its first pixel.
  // Buffers are recycled through a per-thread pool: one of the same size as the last
  // returned keeps its old pixels, any other starts transparent.
  explicit Canvas(plat::RECT rect);
  // A buffer the size of area (for example the client rectangle), untranslated: its first
  // pixel is the point (0, 0); rect is the part to paint.
  Canvas(plat::RECT rect, plat::RECT area);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The pixel view, addressed in canvas coordinates.
  nbui::draw::BitsView GetView() const { return view_; }
  // The area of this paint; elements draw only inside it.
  const plat::RECT& GetRect() const { return rect_; }
  BitmapBits& Target() { return *target_; }
  TextMeasurer& Measurer() { return measurer_; }

  // The rows the painter marks as drawn: the whole rectangle unless it replaces them.
  PrimMath::intervals::range_region& Region() { return region_; }
  // A device context over the target's pixels, made on first use and kept for the
  // canvas's life; it draws in pixel coordinates of the target (no translation). Null
  // without a window layer or pixels.
  plat::CDC* GetHdc();

  // Text in rect laid out by the alignment flags (0 left, 2 right) and mode (1 centred
  // on one line); returns what the text surface's drawing returns.
  int32_t DrawText(std::string_view text, const TextFont* font, COLORREF colour, plat::RECT rect, int32_t format,
                   int32_t mode);
  // One line with its top-left at (x, y); nothing when the text cannot be measured.
  void TextOut(int32_t x, int32_t y, std::string_view text, const TextFont* font, COLORREF colour);
  // Text in r: horizontal 0 left, 1 centred, 2 right; vertical as TextMeasurer's modes.
  void DrawTextInRect(std::string_view text, const TextFont* font, COLORREF colour, plat::RECT r, int32_t horizontal,
                      int32_t vertical);

 protected:
  // Draws into a bitmap owned elsewhere, translated as above.
  Canvas(BitmapBits* borrowed, plat::RECT rect);

 private:
  void TakePooledBuffer(int32_t width, int32_t height);
  void BuildView(plat::POINT origin);

  plat::RECT rect_;
  PrimMath::intervals::range_region region_;
  BitmapBits own_;
  BitmapBits* target_;
  bool borrowed_ = false;
  nbui::draw::BitsView view_;
  TextMeasurer measurer_;
  std::unique_ptr<CanvasDeviceContext> dc_;
};

// A canvas over a buffer the size of area whose first pixel is the point (0, 0); rect is
// the part to paint (full-client paints).
class CanvasWithLayer : public Canvas {
 public:
  CanvasWithLayer(plat::RECT rect, plat::RECT area) : Canvas(rect, area) {}
};

// A canvas over a renderer tile: the tile's first pixel is the rectangle's top-left.
class LayerCanvas : public Canvas {
 public:
  LayerCanvas(BitmapBits* tile, plat::RECT rect) : Canvas(tile, rect) {}
};

}  // namespace nbui::draw
