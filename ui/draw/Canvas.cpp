/*
 * Backs a paint with a pixel buffer, either the canvas's own or a borrowed one, and draws text
 * into it through a measurer. An owning canvas takes its buffer from a pool of the current thread
 * and gives it back on destruction, so repeated paints of one size can skip an allocation.
 * BuildView runs once the buffer is settled, because it reads the buffer's pixels and size. The
 * device context is made on demand over the same pixels.
 */
#include "ui/draw/Canvas.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace RegionBands = nbui::draw::RegionBands;

using plat::CDC;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

namespace nbui::draw {

namespace {
std::atomic<CanvasDcMaker> g_dcMaker{nullptr};
// Buffers given up by destroyed canvases of this thread, the most recent last.
thread_local std::vector<std::unique_ptr<BitmapBits>> t_pool;
}  // namespace

Canvas::Canvas(RECT rect) : rect_(rect), target_(&own_), measurer_(rect) {
  // The view origin is the negated top-left: for a rectangle starting at (100, 40), canvas point
  // (100, 40) lands on pixel (0, 0).
  const RECT n = NormalizeRect(rect);
  TakePooledBuffer(n.right - n.left, n.bottom - n.top);
  BuildView(POINT{-n.left, -n.top});
}

Canvas::Canvas(RECT rect, RECT area) : rect_(rect), target_(&own_), measurer_(rect) {
  const RECT a = NormalizeRect(area);
  TakePooledBuffer(a.right - a.left, a.bottom - a.top);
  BuildView(POINT{0, 0});
}

Canvas::Canvas(BitmapBits* borrowed, RECT rect) : rect_(rect), target_(borrowed), borrowed_(true), measurer_(rect) {
  const RECT n = NormalizeRect(rect);
  BuildView(POINT{-n.left, -n.top});
}

void SetCanvasDcMaker(CanvasDcMaker maker) { g_dcMaker.store(maker); }

Canvas::~Canvas() {
  dc_.reset();  // the device context lets go of the pixels before they are pooled
  if (borrowed_ || own_.pixels == nullptr) return;
  auto entry = std::make_unique<BitmapBits>();
  entry->Swap(own_);
  t_pool.push_back(std::move(entry));
}

CDC* Canvas::GetHdc() {
  // A failed make is not remembered, so the next call tries again.
  if (!dc_) {
    const CanvasDcMaker maker = g_dcMaker.load();
    if (maker == nullptr || target_->pixels == nullptr) return nullptr;
    dc_ = maker(*target_);
    if (!dc_) return nullptr;
  }
  return dc_->Dc();
}

void Canvas::TakePooledBuffer(int32_t w, int32_t h) {
  // The swap leaves this canvas's unused buffer in the pool entry, which pop_back then destroys. A
  // buffer of another size is taken as well and remade by Make, so stale sizes do not pile up in
  // the pool.
  if (!t_pool.empty()) {
    own_.Swap(*t_pool.back());
    t_pool.pop_back();
  }
  if (own_.GetWidth() != 0 && own_.GetWidth() == w && own_.GetHeight() == h) return;  // old pixels kept
  own_.Make(w, h);
}

void Canvas::BuildView(POINT origin) {
  const RECT n = NormalizeRect(rect_);
  region_ = {};
  region_.AddRow(n);
  RegionBands::Normalize(region_);
  const int32_t w = target_->GetWidth(), h = target_->GetHeight();
  // The view's rectangle carries the translation: view point (-origin) is pixel (0, 0).
  view_ = BitsView(target_->pixels, w, h, RECT{origin.x, origin.y, std::max(w, origin.x), std::max(h, origin.y)});
}

int32_t Canvas::DrawText(std::string_view text, const TextFont* font, COLORREF colour, RECT rect, int32_t format,
                         int32_t mode) {
  measurer_.RenderText(view_, text, font, colour, rect, format, mode);
  return 0;
}

void Canvas::TextOut(int32_t x, int32_t y, std::string_view text, const TextFont* font, COLORREF colour) {
  const SIZE size = measurer_.GetTextExtent(text, font);
  if (size.cx == 0 && size.cy == 0) return;
  measurer_.RenderText(view_, text, font, colour, RECT{x, y, x + size.cx, y + size.cy}, 0, 0);
}

void Canvas::DrawTextInRect(std::string_view text, const TextFont* font, COLORREF colour, RECT r, int32_t horizontal,
                            int32_t vertical) {
  measurer_.RenderText(view_, text, font, colour, r, horizontal, vertical);
}

}  // namespace nbui::draw
