#pragma once
// Where the quote window's layout put its parts (client pixels): the level 1 area and its
// cells, the header strip, the book and its two sides, the side headers and the line
// metrics. Horizontal places come from LayoutWindow, vertical ones from LayoutHeader and
// LayoutBook; the window keeps the one copy and hands it out read-only.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace nbui::quote {

struct QuoteWndGeometry {
  // The level 1 window's labelled cells (QVQuoteWnd::L1Cell).
  static constexpr size_t kL1CellCount = 8;

  plat::RECT levelOneRect{0, 0, 0, 0}, l1TradeRect{0, 0, 0, 0}, contentRect{0, 0, 0, 0};
  plat::RECT lineAreaRect{0, 0, 0, 0}, bookRect{0, 0, 0, 0}, bidSideRect{0, 0, 0, 0}, askSideRect{0, 0, 0, 0};
  std::array<plat::RECT, 2> imbalanceExtraRects{};
  bool imbalanceExtraShown = false;
  plat::RECT bidHeaderCell{0, 0, 0, 0}, askHeaderCell{0, 0, 0, 0}, sideHeaderBand{0, 0, 0, 0};
  std::array<bool, 2> sideHeaderShown{false, false};
  plat::RECT marginPictureCell{0, 0, 0, 0};
  // Level 1 window cells, by label and value: SIZE, BxA, TIER, LAST, +/-, HI, LO, VOL.
  std::array<plat::RECT, kL1CellCount> l1LabelCells{};
  std::array<plat::RECT, kL1CellCount> l1ValueCells{};
  // The montage's level 1 fields, by field: caption and value.
  std::vector<plat::RECT> l1CaptionRects;
  std::vector<plat::RECT> l1ValueRects;
  plat::RECT tickBadgeRect{0, 0, 0, 0}, haltedBadgeRect{0, 0, 0, 0};
  plat::RECT symbolTextCell{0, 0, 0, 0}, middleCell{0, 0, 0, 0}, rightCell{0, 0, 0, 0};
  std::array<plat::RECT, 4> headerSquares{};  // top left, below it, top right, below it
  plat::RECT thermographBand{0, 0, 0, 0};
  plat::RECT symbolBoxRect{0, 0, 0, 0};
  std::array<plat::RECT, 2> lastRowRect{};
  int headerBottom = 0;
  int headerRuleRight = 0;
  int v1 = 0, v3 = 0;  // level 1 window: bottoms of rows 1 and 3
  // The level 1 rows: height and the caption's offset above a row's bottom.
  int rowHeight = -1;
  int headerOffset = -1;
  int l1LineHeight = 0;
  // The book's lines: the first line's top, the top the line index counts from, the line
  // height, the text's offset in a line and how many lines a side shows.
  int lineOrigin = 0;
  int lineIndexTop = 0;
  int lineHeight = 0;
  int lineTextOffset = 0;
  int linesPerSide = 0;
};

// The level 1 fields the layout placed: the montage's captions by field and which of them
// show, whether they were placed since the last settings, and how many of the level 1
// window's width steps its width passes (-1 before the first layout).
struct QuoteLevel1Fields {
  std::vector<std::string> l1Captions;
  std::vector<bool> l1FieldShown;
  bool l1FieldsPlaced = false;
  int visibleFieldCount = -1;
};

}  // namespace nbui::quote
