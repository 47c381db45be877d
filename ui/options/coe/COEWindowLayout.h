#pragma once
// Where the complex order window puts its editors, buttons, tables, footer and diagram: a pure
// function of the client rectangle, the text font's pixel size G, a few measured texts and the
// window's state. Sizes scale with the screen DPI (dip) and with G; the editor row is
// h = 2G - G/3 high.
#include <array>
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace nbui::options {

namespace coentry {

// Leg table columns, left to right.
enum LegColumn : int32_t {
  kColDelete, kColType, kColExpiration, kColStrike, kColContract, kColSide, kColRatio, kColPrice, kColBid, kColMid,
  kColAsk, kColLast, kLegColumns
};
// Equity row cells.
enum EquityCell : int32_t { kEqSide, kEqShares, kEqPrice, kEqBid, kEqMid, kEqAsk, kEqLast, kEquityCells };

struct COELayoutInput {
  plat::RECT client{0, 0, 0, 0};
  int32_t G = 12;                  // the text font size in pixels
  int32_t symbolTextWidth = 0;     // "ZXZZTA" in the symbol editor's font
  int32_t symbolTextHeight = 0;
  int32_t payTextWidth = 0;        // "Pay $$" in the route editor's font
  int32_t headerTextHeight = 0;    // "ABCDEFGabcdefg" in the header font; 0 without one
  bool multiple = true;            // entry mode "Multiple"
  bool equityLeg = false;
  bool modifying = false;          // a modification window
  bool stopLimit = false;          // the order type is "Stop Limit"
  int32_t lastRowWithData = -1;    // 0..3, -1 for none
};

struct COELayout {
  int32_t G = 0, h = 0;
  plat::RECT symbol{}, level1{};
  // Row 1 and its labels (each the editor's rectangle moved up by h).
  plat::RECT quantity{}, netPrice{}, tif{}, route{}, orderType{}, stopPrice{};
  plat::RECT quantityLabel{}, netPriceLabel{}, stopPriceLabel{}, tifLabel{}, marketLabel{}, orderTypeLabel{};
  bool stopPriceShown = false;
  // Rows 2 and 3.
  plat::RECT reset{}, reverse{}, addEquity{}, saveAs{}, savedSpreads{}, strategies{};
  // The amount block.
  plat::RECT pay{}, receive{}, mode{}, go{}, cancelOrder{};
  // Tables.
  int32_t tableTop = 0, equityTop = 0, captionBand = 0, legTableTop = 0;
  std::array<int32_t, kLegColumns> columnWidths{};
  std::array<std::array<plat::RECT, kLegColumns>, 4> legCells{};
  std::array<plat::RECT, kEquityCells> equityCells{};
  // Footer and diagram.
  int32_t footerHeight = 0;
  plat::RECT footer{};
  int32_t diagramTop = 0, diagramBottom = 0;
  int32_t rowsBottom = 0;  // the bottom of the rows in use less a third of a row
  int32_t minimumWidth = 0;

  // The top of leg row r.
  int32_t LegRowTop(int r) const;
};

// The caption band height of a header text height: 1.1 x it, rounded half away; 1 without a font.
int32_t CaptionBandHeight(int32_t headerTextHeight);

COELayout LayOutCOE(const COELayoutInput& in);

}  // namespace coentry

}  // namespace nbui::options
