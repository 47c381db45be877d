/*
 * Blends repeated source pieces into a destination by way of a list of bands: row ranges that hold
 * column ranges, each with its source. Compose places and clips nine pieces, FromSpecs sorts the
 * placements into bands and BlendTiledSpans paints them row by row. Cut and Append instead change
 * an existing list, so that a later tile replaces what lay under it. Ranges are half-open, and
 * tiles only refer to their pixels, which must outlive the list.
 */
#include "ui/draw/NineGrid.h"

#include <algorithm>
#include <utility>

using plat::POINT;
using plat::RECT;

namespace nbui::draw {

namespace {

Interval Ordered(int32_t a, int32_t b) { return a <= b ? Interval{a, b} : Interval{b, a}; }

// Equal tiles read the same pixel for a given destination point. The buffer is compared by
// address, not by content, and the origin counts because it shifts the mapping.
bool SameTile(const Tile& a, const Tile& b) {
  return a.source.pixels == b.source.pixels && a.source.width == b.source.width &&
         a.source.rect.left == b.source.rect.left && a.source.rect.top == b.source.rect.top &&
         a.source.rect.right == b.source.rect.right && a.source.rect.bottom == b.source.rect.bottom &&
         a.origin.x == b.origin.x && a.origin.y == b.origin.y;
}

bool SameTiles(const std::vector<Tile>& a, const std::vector<Tile>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].xs == b[i].xs) || !SameTile(a[i], b[i])) return false;
  return true;
}

}  // namespace

TileSpec::TileSpec(RECT part, const BitsView& src, POINT originOffset)
    : source(src), origin(originOffset), xs(Ordered(part.left, part.right)), ys(Ordered(part.top, part.bottom)) {}

namespace {
bool Empty(Interval i) { return i.begin == i.end; }
bool Overlap(Interval a, Interval b) {
  return !Empty(a) && !Empty(b) && std::max(a.begin, b.begin) < std::min(a.end, b.end);
}
}  // namespace

void TileBand::CutColumns(const TileSpec& spec) {
  if (Empty(spec.xs)) return;
  // New parts wait here because adding to tiles inside the loop could reallocate it under the
  // loop's iterators.
  std::vector<Tile> queued;
  for (Tile& t : tiles) {
    if (!Overlap(t.xs, spec.xs)) continue;
    // A tile over [0,10) cut by [3,6) leaves [0,3) and [6,10). The parts keep their origin, which
    // is tied to destination coordinates, so they show the same pixels as before.
    const Interval left{t.xs.begin, std::max(t.xs.begin, spec.xs.begin)};
    const Interval right{std::min(t.xs.end, spec.xs.end), t.xs.end};
    if (!Empty(left)) queued.push_back(Tile{left, t.source, t.origin});
    if (!Empty(right)) queued.push_back(Tile{right, t.source, t.origin});
    t.xs = Interval{t.xs.begin, t.xs.begin};
  }
  std::erase_if(tiles, [](const Tile& t) { return Empty(t.xs); });
  tiles.insert(tiles.end(), queued.begin(), queued.end());
}

void TileList::Cut(const TileSpec& spec) {
  if (Empty(spec.ys)) return;
  std::vector<TileBand> queued;
  for (TileBand& row : bands) {
    if (!Overlap(row.ys, spec.ys)) continue;
    const Interval above{row.ys.begin, std::max(row.ys.begin, spec.ys.begin)};
    const Interval below{std::min(row.ys.end, spec.ys.end), row.ys.end};
    // The rows above and below copy the tiles before CutColumns runs, since only the shared height
    // loses columns: [0,10) cut by [4,6) becomes [0,4), [4,6) and [6,10).
    if (!Empty(above)) queued.push_back(TileBand{above, row.tiles});
    if (!Empty(below)) queued.push_back(TileBand{below, row.tiles});
    row.ys = Interval{std::max(row.ys.begin, spec.ys.begin), std::min(row.ys.end, spec.ys.end)};
    row.CutColumns(spec);
  }
  std::erase_if(bands, [](const TileBand& r) { return Empty(r.ys) || r.tiles.empty(); });
  bands.insert(bands.end(), std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
}

void TileList::Append(const TileSpec& spec) {
  TileBand row{spec.ys, {}};
  if (!Empty(spec.xs)) row.tiles.push_back(Tile{spec.xs, spec.source, spec.origin});
  bands.push_back(std::move(row));
}

TileList TileList::FromSpecs(const std::vector<TileSpec>& specs) {
  // Top and bottom edges of the non-empty specs become cuts, so a spec covers the band between two
  // neighbouring cuts wholly or not at all. Heights [0,10) and [5,15) give the cuts 0, 5, 10 and
  // 15, hence three bands.
  std::vector<int32_t> cuts;
  for (const TileSpec& s : specs)
    if (s.xs.begin < s.xs.end && s.ys.begin < s.ys.end) {
      cuts.push_back(s.ys.begin);
      cuts.push_back(s.ys.end);
    }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  TileList list;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    TileBand band{{cuts[i], cuts[i + 1]}, {}};
    for (const TileSpec& s : specs)
      if (s.xs.begin < s.xs.end && s.ys.begin <= band.ys.begin && band.ys.end <= s.ys.end)
        band.tiles.push_back(Tile{s.xs, s.source, s.origin});
    if (band.tiles.empty()) continue;
    // Stable, so specs that start at the same column keep the order given, which is also their
    // blending order.
    std::stable_sort(band.tiles.begin(), band.tiles.end(),
                     [](const Tile& a, const Tile& b) { return a.xs.begin < b.xs.begin; });
    // Touching neighbours that repeat the same source are one tile.
    std::vector<Tile> merged;
    for (Tile& t : band.tiles) {
      if (!merged.empty() && merged.back().xs.end == t.xs.begin && SameTile(merged.back(), t))
        merged.back().xs.end = t.xs.end;
      else
        merged.push_back(std::move(t));
    }
    band.tiles = std::move(merged);
    // Bands that touch and hold equal tiles grow into one; a gap left by a skipped empty band
    // prevents it.
    if (!list.bands.empty() && list.bands.back().ys.end == band.ys.begin && SameTiles(list.bands.back().tiles, band.tiles))
      list.bands.back().ys.end = band.ys.end;
    else
      list.bands.push_back(std::move(band));
  }
  return list;
}

void BlendTiledSpans(const BitsView& destination, const TileList& list) {
  const RECT bounds = destination.GetBounds();
  if (IsRectEmpty(bounds)) return;
  AlphaBlendMemo blend;
  for (const TileBand& band : list.bands) {
    const int32_t top = std::max(band.ys.begin, bounds.top), bottom = std::min(band.ys.end, bounds.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = destination.Row(y);
      for (const Tile& tile : band.tiles) {
        const BitsView& src = tile.source;
        const int32_t sw = src.rect.right - src.rect.left, sh = src.rect.bottom - src.rect.top;
        if (sw <= 0 || sh <= 0) continue;
        // The second modulo brings negative remainders into range: y 3, origin -5 and height 4
        // give -2, then 2.
        const int32_t sy = ((y + tile.origin.y) % sh + sh) % sh + src.rect.top;
        // Outside the source's rows every pixel is clear: the destination stays as it is.
        if (src.pixels == nullptr || sy < 0 || sy >= src.height) continue;
        const uint32_t* line = src.pixels + static_cast<intptr_t>(sy) * src.width;
        const int32_t left = std::max(tile.xs.begin, bounds.left), right = std::min(tile.xs.end, bounds.right);
        if (left >= right) continue;
        // The source column steps with x and wraps at the tile's width.
        int32_t offset = ((left + tile.origin.x) % sw + sw) % sw;
        for (int32_t x = left; x < right; ++x) {
          const int32_t sx = offset + src.rect.left;
          const uint32_t pixel = sx >= 0 && sx < src.width ? line[sx] : 0u;
          if (pixel != 0) row[x] = blend(pixel, row[x]);
          if (++offset == sw) offset = 0;
        }
      }
    }
  }
}

namespace NineGrid {

void Compose(const BitsView& destination, RECT clip, RECT target, const BitsView (&p)[9]) {
  const auto w = [&](int i) { return p[i].rect.right - p[i].rect.left; };
  const auto h = [&](int i) { return p[i].rect.bottom - p[i].rect.top; };
  enum { TL, T, TR, L, R, BL, B, BR, C };
  const int32_t l = target.left, t = target.top, r = target.right, b = target.bottom;
  // Corners keep their size and the other pieces fill what lies between: in a 20 by 10 target with
  // outer pieces 4 thick, the top edge spans columns 4 to 16 and the centre rows 4 to 6.
  const RECT places[9] = {
      {l, t, l + w(TL), t + h(TL)},
      {l + w(TL), t, r - w(TR), t + h(T)},
      {r - w(TR), t, r, t + h(TR)},
      {l, t + h(TL), l + w(L), b - h(BL)},
      {r - w(R), t + h(TR), r, b - h(BR)},
      {l, b - h(BL), l + w(BL), b},
      {l + w(BL), b - h(B), r - w(BR), b},
      {r - w(BR), b - h(BR), r, b},
      {l + w(L), t + h(T), r - w(R), b - h(B)},
  };
  clip = NormalizeRect(clip);
  std::vector<TileSpec> specs;
  for (int i = 0; i < 9; ++i) {
    // A placement reversed by a too-small target is empty, not swapped.
    const RECT place = places[i];
    // TileSpec puts reversed edges in order, so a place from 12 to 8 would become a real strip 4
    // wide if it were not emptied first. FromSpecs then drops the empty part.
    const RECT part = IsRectEmpty(place) ? RECT{} : IntersectRect(place, clip);
    // The origin comes from the unclipped place, so clipping does not shift the pattern.
    specs.emplace_back(part, p[i], POINT{-place.left, -place.top});
  }
  BlendTiledSpans(destination, TileList::FromSpecs(specs));
}

}  // namespace NineGrid

void DrawNineGrid(const BitsView& destination, RECT clip, RECT target, const BitsView& picture) {
  const int32_t pw = picture.rect.right - picture.rect.left, ph = picture.rect.bottom - picture.rect.top;
  // Halves round down: a picture 9 wide has corners 4 wide and repeats column 4 between them. One
  // 8 wide also repeats column 4, which is then the first column of the right corner too. A width
  // of 1 leaves the corners empty and repeats column 0.
  const int32_t f = pw / 2, g = ph / 2;
  const auto piece = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    return BitsView(picture.pixels, picture.width, picture.height,
                    RECT{picture.rect.left + l, picture.rect.top + t, picture.rect.left + r, picture.rect.top + b});
  };
  const BitsView pieces[9] = {
      piece(0, 0, f, g),           piece(f, 0, f + 1, g),       piece(pw - f, 0, pw, g),
      piece(0, g, f, g + 1),       piece(pw - f, g, pw, g + 1), piece(0, ph - g, f, ph),
      piece(f, ph - g, f + 1, ph), piece(pw - f, ph - g, pw, ph), piece(f, g, f + 1, g + 1),
  };
  nbui::draw::NineGrid::Compose(destination, clip, NormalizeRect(target), pieces);
}

}  // namespace nbui::draw
