/*
 * Turns mouse coordinates into rows, dividers and drag limits with pure functions that keep no
 * state. RowAt gives a row number that HitRow reads against the row kinds recorded by the paint,
 * and DividerAt searches the hit areas the same paint left.
 */
#include "ui/quote/QuoteWndMouse.h"

#include <algorithm>

using plat::POINT;
using plat::RECT;

namespace nbui::quote {
namespace QuoteMouse {

RowHit HitRow(const std::vector<int>& rowKinds, int row) {
  RowHit hit;
  if (row < 0) return hit;
  const auto r = static_cast<size_t>(row);
  if (r >= rowKinds.size() || rowKinds[r] != 0) {
    int lines = 0;
    // Pending rows add 0, so kinds {1,0,1} give row 2 the line index 1; a row past the end gets
    // the count of all drawn lines.
    for (size_t i = 0; i < std::min(r, rowKinds.size()); ++i) lines += rowKinds[i];
    hit.isLine = true;
    hit.lineIndex = lines;
  } else {
    hit.isOrder = true;
  }
  return hit;
}

int RowAt(int y, int lineOrigin, int lineHeight) { return lineHeight > 0 ? (y - lineOrigin) / lineHeight : -1; }

bool InCancelBox(bool bidSide, int x, int lineHeight, int askSideLeft) {
  if (bidSide) return x < lineHeight;
  return x > askSideLeft && x < askSideLeft + lineHeight;
}

std::string ColumnPercentsText(const int percents[4]) {
  std::string out = "CPCT:";
  for (int i = 0; i < 4; ++i) {
    out += std::to_string(percents[i]);
    out.push_back(':');
  }
  return out;
}

int FirstLineFor(int target, bool down, bool hasBook, const int listed[2], int firstLine, int linesPerSide) {
  if (!hasBook || target <= 0) return 0;
  int best = 0;
  for (int side = 0; side < 2; ++side) {
    int answer;
    if (listed[side] >= target) answer = target;
    else if (down) answer = firstLine;
    else answer = std::max(0, listed[side] - linesPerSide);
    best = std::max(best, answer);
  }
  return best;
}

int DividerAt(const RECT hits[2][4], POINT pt) {
  for (int i = 0; i < 8; ++i) {
    // Index 5 reads side 1, column kind 3.
    const RECT& r = hits[i % 2][i / 2];
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
  }
  return -1;
}

DragRange DividerDragRange(const RECT& sideRect, int slotOfKind, const RECT& slot1Cell) {
  DragRange d;
  d.minX = sideRect.left + 4;
  d.maxX = sideRect.right - 4;
  d.leftCell = 2 * slotOfKind;
  d.rightCell = 2 * slotOfKind + 2;
  if (slotOfKind == 0) d.maxX = slot1Cell.right - 4;
  if (slotOfKind == 1) d.minX = slot1Cell.left + 4;
  return d;
}

}  // namespace QuoteMouse

}  // namespace nbui::quote
