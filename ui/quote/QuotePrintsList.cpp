/*
 * Measures, fills and draws an owner-drawn list of prints, where each line owns a heap copy of its
 * trade. MeasureColumns turns sample text widths into x ranges, which DrawItem passes with the
 * look to DrawLine for each line. The list reads columns and look at draw time, so a change shows
 * at the next repaint. ListedPosition only answers a position: the caller has to store it in the
 * trade before AddPrint copies it, because DrawLine takes its colours from that copy.
 */
#include "ui/quote/QuotePrintsList.h"

#include <cstdio>

#include "runtime/PriceTolerance.h"
#include "ui/controls/ControlSupport.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/Level1Bar.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CListBox;
using plat::CWnd;
using plat::ClientToScreen;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
namespace ctl = nbui::controls::ctl;

using nbrt::kPriceTolerance;

using nbmarketdata::Trade;

namespace nbui::quote {

namespace QuotePrints {

// "XAMEX:SBOSX" gives X with AMEX and S with BOSX. Empty entries are skipped, as there is no first
// character to read; a lone letter gets an empty name.
std::vector<ExchangeCode> ParseExchangeCodes(std::string_view text) {
  std::vector<ExchangeCode> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    const auto entry = text.substr(start, end - start);
    if (!entry.empty()) out.push_back(ExchangeCode{entry[0], std::string(entry.substr(1, 10))});
    start = end + 1;
  }
  return out;
}

// An exact match wins wherever it stands in the list; the default is used only after the whole
// list was searched, and the last default entry counts.
char ExchangeLetter(const std::vector<ExchangeCode>& codes, std::string_view market) {
  char letter = 0;
  for (const auto& code : codes) {
    if (code.name == "9999") letter = code.letter;
    if (code.name == market) return code.letter;
  }
  return letter;
}

// 7 gives ".07", 42 gives ".42" and 199 gives "1", as the remainder is cut, not rounded. A
// negative size reads ".00".
std::string SizeText(int32_t size) {
  if (size < 10) return ".0" + std::to_string(size < 0 ? 0 : size);
  if (size < 100) return "." + std::to_string(size);
  return std::to_string(size / 100);
}

int PriceIntegerDigits(double last) {
  const double whole = last < 0 ? 0 : last;
  if (whole >= 100000) return 6;
  if (whole >= 10000) return 5;
  if (whole >= 1000) return 4;
  if (whole >= 100) return 3;
  return 2;
}

Columns MeasureColumns(const int kinds[3], int decimalsChoice, bool fourDecimals, int integerDigits, int twoPoints,
                       const std::function<SIZE(const std::string&)>& measure) {
  Columns c;
  for (int i = 0; i < 3; ++i) c.kinds[i] = kinds[i];
  c.exchangeShown = kinds[0] == 1 || kinds[1] == 1 || kinds[2] == 1;
  std::string sample = "  ";
  int d = 2;
  if (c.exchangeShown) {
    sample += "M  ";
    c.exchangeSampleWidth = measure("M").cx;
    d = 4;
  }
  std::string price = " " + std::string(static_cast<size_t>(integerDigits < 0 ? 0 : integerDigits), '3') + ".";
  price += fourDecimals ? "3333" : decimalsChoice == 2 ? "33" : decimalsChoice == 3 ? "333" : "3333";
  c.priceSampleWidth = measure(price).cx;
  sample += price + "  ";
  c.sizeSampleWidth = measure("999").cx;
  sample += "999  ";
  const SIZE whole = measure(sample);
  c.width = whole.cx;
  c.itemHeight = whole.cy;
  // The width left over by the bare samples is shared out as gaps: one before the first column,
  // two after each. With width 120, samples 10, 50 and 24 and twoPoints 2, the gap is 36 / 6 = 6,
  // and the default order gives 6..16, 28..78 and 90..114. A larger twoPoints narrows the gaps.
  const int divisor = twoPoints + d;
  const int gap = divisor > 0 ? (c.width - c.exchangeSampleWidth - c.priceSampleWidth - c.sizeSampleWidth) / divisor : 0;
  int x = gap;
  for (int i = 0; i < 3; ++i) {
    const int kind = kinds[i];
    // An unknown kind takes no room, and this check also keeps the index into cells within its
    // three entries.
    if (kind < 1 || kind > 3) continue;
    const int w = kind == 1 ? c.exchangeSampleWidth : kind == 2 ? c.priceSampleWidth : c.sizeSampleWidth;
    c.cells[kind - 1] = RECT{x, 0, x + w, 0};
    x += w + 2 * gap;
  }
  return c;
}

void DrawLine(nbui::draw::Canvas& canvas, const RECT& item, const Trade& trade, const Columns& columns,
              const Look& look) {
  // Clamped because t + 2 indexes the five-entry colour arrays.
  int t = trade.insidePosition;
  if (t < -2) t = -2;
  if (t > 2) t = 2;
  const auto view = canvas.GetView();
  view.FillRect(item, GraphicsUnits::ToArgb(look.backColors[t + 2]));
  // A trade without a positive price and size still gets its background, but no text.
  if (trade.price > 0 && trade.size > 0) {
    const COLORREF colour = look.textColors[t + 2];
    const auto cell = [&](int kind) {
      const RECT& x = columns.cells[kind - 1];
      return RECT{item.left + x.left, item.top, item.left + x.right, item.bottom};
    };
    if (columns.exchangeShown) {
      if (const char letter = ExchangeLetter(look.exchangeCodes, trade.market); letter != 0)
        canvas.DrawTextInRect(std::string(1, letter), look.font, colour, cell(1), 0, 1);
    }
    char price[64];
    std::snprintf(price, sizeof price, "%.*f", look.priceDecimals, trade.price);
    canvas.DrawTextInRect(price, look.font, colour, cell(2), 2, 1);
    canvas.DrawTextInRect(SizeText(trade.size), look.font, colour, cell(3), 2, 1);
  }
  // Drawn last, so the strip covers the text where it crosses this line.
  if (look.gridLines) {
    const RECT overlap = IntersectRect(NormalizeRect(item), NormalizeRect(look.invalidRect));
    if (!IsRectEmpty(overlap))
      view.FillRect(overlap, GraphicsUnits::ToArgb(look.activeWindow ? RGB(255, 255, 0) : RGB(0x70, 0x90, 0x70)));
  }
}

// While loading with history colouring, each price is compared with the one passed before it, so
// prints must come in sequence through the same state. Prices 10, 11, 11, 9 give the first print's
// own position, then 1, 1, -1: a price within the tolerance repeats the previous tick. The first
// print only sets prevPrice.
int ListedPosition(const Trade& trade, LoadState& state, bool colorizeHistory) {
  int t = trade.insidePosition;
  if (state.loading && colorizeHistory) {
    if (state.prevPrice > 0) {
      if (trade.price < state.prevPrice - kPriceTolerance) t = -1;
      else if (trade.price > state.prevPrice + kPriceTolerance) t = 1;
      else t = state.prevTick;
      state.prevTick = t;
    }
    state.prevPrice = trade.price;
  }
  return t;
}

}  // namespace QuotePrints

PrintsListBox::~PrintsListBox() { Clear(); }

// The list keeps ownership; the pointer is good only until that line is deleted.
const Trade* PrintsListBox::TradeAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return static_cast<const Trade*>(GetItemDataPtr(index));
}

// The index must be a valid one, as it is not checked here. The pointer is nulled before the line
// goes, so a draw in between finds no trade instead of a freed one.
void PrintsListBox::DeleteItem(int index) {
  delete static_cast<Trade*>(GetItemDataPtr(index));
  SetItemDataPtr(index, nullptr);
  DeleteString(static_cast<UINT>(index));
}

void PrintsListBox::Clear() {
  // Going from the last line down keeps the remaining indices unchanged.
  for (int i = GetCount() - 1; i >= 0; --i) DeleteItem(i);
}

bool PrintsListBox::AddPrint(const Trade& trade, int index, int32_t minimumSize, int maxLines) {
  if (trade.size < minimumSize) return false;
  auto* copy = new Trade(trade);
  const int at = InsertString(index, " ");
  // No line took the copy, so it has to be freed here.
  if (at < 0) {
    delete copy;
    return false;
  }
  SetItemDataPtr(at, copy);
  // A scrolled list jumps back to the top, and the selection moves with it. The trimming that
  // follows drops lines from the bottom: with maxLines 100, the 101st line goes.
  if (GetTopIndex() != 0) {
    SetCurSel(0);
    SetTopIndex(0);
  }
  while (GetCount() > maxLines && GetCount() > 0) DeleteItem(GetCount() - 1);
  return true;
}

void PrintsListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list box can ask for a draw with itemID -1, which the cast to int catches.
  if (dis == nullptr || static_cast<int>(dis->itemID) < 0 || dis->itemID > 9999) return;
  const Trade* trade = TradeAt(static_cast<int>(dis->itemID));
  if (trade == nullptr) return;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    QuotePrints::DrawLine(canvas, r, *trade, columns, look);
  });
}

void PrintsListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // The height is 0 until columns has been measured, so that must happen before the control asks.
  if (mis != nullptr) mis->itemHeight = static_cast<UINT>(columns.itemHeight);
}

LRESULT PrintsListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The lines' trades go with the window: once it is gone it counts no lines, and its
  // parent's window goes before this object does.
  if (message == WM_DESTROY) Clear();
  // Swallowed before the base class sees it, so a click selects no line.
  if (message == WM_LBUTTONDOWN) return 0;
  if (message == WM_RBUTTONDOWN) {
    if (CWnd* parent = GetParent()) {
      // The message carries client coordinates, so the point goes through the screen into the
      // parent's: with the list at (10, 40) in the parent, a click at (5, 8) arrives as (15, 48).
      POINT pt = ctl::PointOf(lParam);
      ClientToScreen(&pt);
      parent->ScreenToClient(&pt);
      parent->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    return 0;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::quote
