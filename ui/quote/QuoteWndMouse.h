#pragma once
// The quote window's click and drag arithmetic over the rows the last paint drew: which
// line or pending order a click falls on, the cancel box, the divider drag's range, the
// saved column percentages text and the page-scroll limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace nbui::quote {

namespace QuoteMouse {

// What a click on drawn row r of a side falls on.
struct RowHit {
  bool isLine = false;   // a level 2 line (also below the last drawn row)
  int lineIndex = -1;    // isLine: the line's index (level 2 rows above the row)
  bool isOrder = false;  // a pending-order row
};
// rowKinds: 1 for each drawn level 2 line row, 0 for a pending-order row, top to bottom.
RowHit HitRow(const std::vector<int>& rowKinds, int row);

// The click row of a point: (y - lineOrigin) / lineHeight, or -1 when lineHeight is 0.
int RowAt(int y, int lineOrigin, int lineHeight);

// The cancel box of a pending-order row: on the bid side the first lineHeight pixels from
// the window's left edge, on the ask side the lineHeight pixels right of the ask side's
// left edge (both ends excluded).
bool InCancelBox(bool bidSide, int x, int lineHeight, int askSideLeft);

inline int ClampDragX(int x, int minX, int maxX) { return x < minX ? minX : (x > maxX ? maxX : x); }

// "CPCT:" followed by the four percents, each followed by ":".
std::string ColumnPercentsText(const int percents[4]);

// The first line a page step goes to. listed: per side, how many lines the book would list
// (capped at the target is enough); hasBook false or a target of 0 or less gives 0. A side
// whose lines reach the target answers it; one whose lines end first answers firstLine for a
// step down, else its count less linesPerSide (at least 0). The larger answer wins.
int FirstLineFor(int target, bool down, bool hasBook, const int listed[2], int firstLine, int linesPerSide);

// Hit area index (0..7, even bid, odd ask) of the first divider containing the point, or -1.
int DividerAt(const plat::RECT hits[2][4], plat::POINT pt);

// The range and cells of a divider drag, from the divider's side and column kind.
struct DragRange {
  int minX = 0, maxX = 0;
  int leftCell = 0, rightCell = 0;
};
// sideRect: that side's line area; slotOfKind: the divider's column kind's slot in the bid
// columns (4 when none); slot1Cell: the side's slot 1 cell.
DragRange DividerDragRange(const plat::RECT& sideRect, int slotOfKind, const plat::RECT& slot1Cell);

}  // namespace QuoteMouse

}  // namespace nbui::quote
