#include "ui/draw/CanvasFilledFirst.h"

#include <utility>
#include <vector>

using plat::RECT;

namespace nbui::draw::canvas_detail {

namespace {
struct Pooled {
  std::unique_ptr<BitmapBits> bits;
  int64_t room = 0;
};
// Buffers given back by this thread's canvases, the most recent last.
thread_local std::vector<Pooled> t_uncleared;
}  // namespace

UnclearedBuffer::UnclearedBuffer(RECT rect) {
  const RECT n = NormalizeRect(rect);
  const int32_t w = n.right - n.left, h = n.bottom - n.top;
  const int64_t need = int64_t{w} * h;
  if (!t_uncleared.empty()) {
    bits = std::move(t_uncleared.back().bits);
    room = t_uncleared.back().room;
    t_uncleared.pop_back();
  }
  if (!bits) bits = std::make_unique<BitmapBits>();
  if (bits->pixels != nullptr && need > 0 && need <= room) {
    // The same pixels read as the new size (the width is the stride).
    bits->width = w;
    bits->height = h;
    return;
  }
  bits->Release();
  bits->Make(w, h);
  room = bits->pixels != nullptr ? need : 0;
}

UnclearedBuffer::~UnclearedBuffer() {
  if (bits && bits->pixels != nullptr) t_uncleared.push_back(Pooled{std::move(bits), room});
}

}  // namespace nbui::draw::canvas_detail
