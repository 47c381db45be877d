#pragma once
// Nine-grid drawing: a picture's corners placed as they are, its one-pixel edges and
// centre repeated across the target, everything blended over the destination.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace OffDrawGraphics {

// Where one source piece is repeated: destination ranges plus the source view and the
// offset (minus the placement's top-left corner) that maps destination points to source.
struct TileSpec {
  TileSpec() = default;
  TileSpec(RECT destinationPart, const BitsView& source, POINT originOffset);

  BitsView source;
  POINT origin{};
  Interval xs;
  Interval ys;
};

struct Tile {
  Interval xs;
  BitsView source;
  POINT origin{};
};

struct TileBand {
  Interval ys;
  std::vector<Tile> tiles;
};

struct TileList {
  std::vector<TileBand> bands;

  static TileList FromSpec(const TileSpec& spec);
  static TileList FromSpecs(const std::vector<TileSpec>& specs);
};

void BlendTiledSpans(const BitsView& destination, const TileList& list);

namespace NineGrid {
// pieces: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right, centre.
void Compose(const BitsView& destination, RECT clip, RECT target, const BitsView (&pieces)[9]);
}  // namespace NineGrid

}  // namespace OffDrawGraphics

void DrawNineGrid(const BitsView& destination, RECT clip, RECT target, const BitsView& picture);
