#pragma once
// The rasteriser's partition of a clip rectangle into bands of rows, each a run of spans
// that carry a style index and a kind: 0 inside a uniform region, 1 outside, 2 within reach
// of an edge (shaded pixel by pixel).
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"

namespace nbui::draw {

struct Span {
  int32_t left = 0;
  int32_t right = 0;  // exclusive
  int32_t style = 0;
  int32_t kind = 1;
  bool operator==(const Span&) const = default;
};

struct Band {
  int32_t top = 0;
  int32_t bottom = 0;  // exclusive
  std::vector<Span> spans;
};

enum SpanKind : int32_t { kSpanInside = 0, kSpanOutside = 1, kSpanEdge = 2 };

// A rectangle tagged with a style and a kind.
struct TileRect {
  int32_t style = 0;
  int32_t kind = kSpanEdge;
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};
// The tile of r with left <= right and top <= bottom.
TileRect MakeClipRect(int32_t style, int32_t kind, const plat::RECT& r);

class SpanList {
 public:
  // One band over clip with one span of style 0 and kind 1; nothing when clip is empty.
  explicit SpanList(plat::RECT clip);
  SpanList() = default;

  // Paints r (clipped to the list) with style and kind over whatever was there.
  void PaintRect(plat::RECT r, int32_t style, int32_t kind);
  // Appends the tile as one band holding one span; Merge folds it in.
  void AddTile(const TileRect& tile);
  // Sorts and joins: touching spans with equal style and kind, touching bands with equal spans.
  // Bands out of order or overlapping in y (as after AddTile) are first cut at every band edge,
  // a later band's spans painted over an earlier one's where they overlap.
  void Merge();

  std::vector<Band> bands;
};

}  // namespace nbui::draw
