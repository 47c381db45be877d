#pragma once
// Nine-grid drawing: a picture's corners placed as they are, its one-pixel edges and
// centre repeated across the target, everything blended over the destination.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace nbui::draw {

// Where one source piece is repeated: destination ranges plus the source view and the
// offset (minus the placement's top-left corner) that maps destination points to source.
struct TileSpec {
  TileSpec() = default;
  TileSpec(plat::RECT destinationPart, const nbui::draw::BitsView& source, plat::POINT originOffset);

  nbui::draw::BitsView source;
  plat::POINT origin{};
  Interval xs;
  Interval ys;
};

struct Tile {
  Interval xs;
  nbui::draw::BitsView source;
  plat::POINT origin{};
};

struct TileBand {
  Interval ys;
  std::vector<Tile> tiles;
  // Takes the new tile's columns out of the row's tiles: a tile it overlaps keeps its parts
  // left and right of it, appended after the untouched tiles in the order they were cut.
  void CutColumns(const TileSpec& spec);
};

struct TileList {
  std::vector<TileBand> bands;

  static TileList FromSpecs(const std::vector<TileSpec>& specs);

  // Painting a tile over the list is Cut, then Append: afterwards the tile's rectangle is
  // covered by its own tile alone, the rest as before. Cut splits the rows it overlaps (the
  // parts above and below appended at the end, in order), cuts their columns and drops every
  // row left without height or tiles.
  void Cut(const TileSpec& spec);
  // One row for the tile: the tile itself when it has width, else none.
  void Append(const TileSpec& spec);
};
using TileRows = TileList;
using TileRow = TileBand;

void BlendTiledSpans(const nbui::draw::BitsView& destination, const TileList& list);

namespace NineGrid {
// pieces: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right, centre.
void Compose(const nbui::draw::BitsView& destination, plat::RECT clip, plat::RECT target, const nbui::draw::BitsView (&pieces)[9]);
}  // namespace NineGrid

void DrawNineGrid(const BitsView& destination, plat::RECT clip, plat::RECT target, const BitsView& picture);

}  // namespace nbui::draw
