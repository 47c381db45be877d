#include "ui/draw/SpanList.h"

#include <algorithm>

#include "ui/draw/BitsView.h"

using plat::RECT;

namespace nbui::draw {

SpanList::SpanList(RECT clip) {
  clip = NormalizeRect(clip);
  if (IsRectEmpty(clip)) return;
  bands.push_back(Band{clip.top, clip.bottom, {Span{clip.left, clip.right, 0, kSpanOutside}}});
}

namespace {

void PaintSpans(std::vector<Span>& spans, int32_t left, int32_t right, int32_t style, int32_t kind) {
  std::vector<Span> out;
  out.reserve(spans.size() + 2);
  bool placed = false;
  for (const Span& s : spans) {
    if (!(s.left < right && left < s.right)) {
      if (!placed && s.left >= right) {
        out.push_back(Span{left, right, style, kind});
        placed = true;
      }
      out.push_back(s);
      continue;
    }
    const SpanPieces cut = SubtractSpan({s.left, s.right}, {left, right});
    if (cut.before.begin < cut.before.end) out.push_back(Span{cut.before.begin, cut.before.end, s.style, s.kind});
    if (!placed) {
      out.push_back(Span{left, right, style, kind});
      placed = true;
    }
    if (cut.after.begin < cut.after.end) out.push_back(Span{cut.after.begin, cut.after.end, s.style, s.kind});
  }
  if (!placed) out.push_back(Span{left, right, style, kind});
  spans.swap(out);
}

}  // namespace

void SpanList::PaintRect(RECT r, int32_t style, int32_t kind) {
  r = NormalizeRect(r);
  if (IsRectEmpty(r) || bands.empty()) return;
  // Bands partition the clip in order: find the first one that reaches below r.top.
  auto first = std::upper_bound(bands.begin(), bands.end(), r.top,
                                [](int32_t y, const Band& b) { return y < b.bottom; });
  if (first == bands.end() || first->top >= r.bottom) return;
  auto last = first;
  while (last != bands.end() && last->top < r.bottom) ++last;

  std::vector<Band> middle;
  middle.reserve(static_cast<size_t>(last - first) + 2);
  for (auto it = first; it != last; ++it) {
    const Band& b = *it;
    if (b.top < r.top) middle.push_back(Band{b.top, r.top, b.spans});
    Band inner{std::max(b.top, r.top), std::min(b.bottom, r.bottom), b.spans};
    const int32_t left = std::max(r.left, inner.spans.empty() ? r.left : inner.spans.front().left);
    const int32_t right = std::min(r.right, inner.spans.empty() ? r.right : inner.spans.back().right);
    if (left < right) PaintSpans(inner.spans, left, right, style, kind);
    middle.push_back(std::move(inner));
    if (b.bottom > r.bottom) middle.push_back(Band{r.bottom, b.bottom, b.spans});
  }
  const auto at = bands.erase(first, last);
  bands.insert(at, std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
}

TileRect MakeClipRect(int32_t style, int32_t kind, const RECT& r) {
  const RECT n = NormalizeRect(r);
  return TileRect{style, kind, n.left, n.right, n.top, n.bottom};
}

void SpanList::AddTile(const TileRect& tile) {
  bands.push_back(Band{tile.top, tile.bottom, {Span{tile.left, tile.right, tile.style, tile.kind}}});
}

namespace {

bool Partitioned(const std::vector<Band>& bands) {
  for (size_t i = 1; i < bands.size(); ++i) {
    if (bands[i].top < bands[i - 1].bottom) return false;
  }
  return true;
}

// Cuts the bands at every edge and paints each band's spans over the slabs it covers, in order.
std::vector<Band> Repartition(const std::vector<Band>& bands) {
  std::vector<int32_t> ys;
  for (const Band& b : bands) {
    if (b.top >= b.bottom) continue;
    ys.push_back(b.top);
    ys.push_back(b.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Band> out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    Band slab{ys[i], ys[i + 1], {}};
    for (const Band& b : bands) {
      if (b.top > slab.top || b.bottom < slab.bottom) continue;
      for (const Span& s : b.spans) {
        if (s.left < s.right) PaintSpans(slab.spans, s.left, s.right, s.style, s.kind);
      }
    }
    if (!slab.spans.empty()) out.push_back(std::move(slab));
  }
  return out;
}

}  // namespace

void SpanList::Merge() {
  if (!Partitioned(bands)) bands = Repartition(bands);
  // In place: touching spans of one style and kind joined within each band, then each band
  // joined to the one above when they touch and hold the same spans.
  size_t out = 0;
  for (size_t i = 0; i < bands.size(); ++i) {
    Band& b = bands[i];
    if (b.top >= b.bottom) continue;
    size_t n = 0;
    for (size_t k = 0; k < b.spans.size(); ++k) {
      const Span s = b.spans[k];
      if (s.left >= s.right) continue;
      if (n > 0 && b.spans[n - 1].right == s.left && b.spans[n - 1].style == s.style && b.spans[n - 1].kind == s.kind)
        b.spans[n - 1].right = s.right;
      else
        b.spans[n++] = s;
    }
    b.spans.resize(n);
    if (n == 0) continue;
    if (out > 0 && bands[out - 1].bottom == b.top && bands[out - 1].spans == b.spans) {
      bands[out - 1].bottom = b.bottom;
      continue;
    }
    if (out != i) bands[out] = std::move(b);
    ++out;
  }
  bands.resize(out);
}

}  // namespace nbui::draw
