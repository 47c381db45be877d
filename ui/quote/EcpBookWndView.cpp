// The book window's visible side: fonts and layout, painting, the context menu, the commands
// (its own and those the settings tab posts) and the scrolling keys.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/QVConfigSections.h"
#include "platform/gui/KeyState.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/quote/EcpBookWnd.h"
#include "ui/controls/StockInput.h"
#include "ui/settings/QVFormWindowsBook.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;

using nbconfig::ConfigValueRgb;
using nbconfig::QVConfigSettings;
using nbconfig::SettingsOf;
using plat::CMenu;
using plat::CWnd;
using plat::GetKeyState;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::controls::FontSpecTextFontAtPoints;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::ParseFontSpec;
using nbui::controls::QVCheckBox;
using nbui::controls::StockInput;

using nbui::settings::QVFormWindowsBook;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::quote {

namespace {

// Heading sizes and margins here are given in points and go through this conversion, so they
// follow the display's DPI. The bare small numbers in Relayout and PlaceColumns are pixels and do
// not scale.
int32_t EcpViewPt(double points) { return DpiPoints::ToPixels(points); }

// Mend: the book's fonts are as high as their point sizes give (1/72 inch a point, not 1/96).
nbui::draw::TextFont EcpFontOfSpec(const std::string& text) { return FontSpecTextFontAtPoints(ParseFontSpec(text)); }

// Measured with the shared renderer rather than a canvas, so ApplyFonts can work out heights
// outside a paint.
int32_t EcpTextHeight(const char* text, const nbui::draw::TextFont& font) {
  return GetSharedTextRenderer().GetTextExtent(std::string_view(text), &font).cy;
}

// Skips empty or inverted rectangles, so callers can pass an intersection without checking it
// first.
void EcpFill(nbui::draw::Canvas& canvas, const RECT& r, COLORREF colour) {
  if (r.right > r.left && r.bottom > r.top) canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(colour));
}

}  // namespace

// Single commands are mapped as ranges of one because a range handler receives the command id,
// which lets them all share OnCommandId. A new command must lie inside one of these ranges as well
// as having a case in RunBookCommand. Otherwise it never arrives here from the menu.
BEGIN_MESSAGE_MAP(QVEcpBookWnd, QVBaseWnd2)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_COMMAND_RANGE(QVEcpBookWnd::kFirstVenueBox, QVEcpBookWnd::kLastVenueBox, &QVEcpBookWnd::OnVenueBoxCommand)
  ON_COMMAND_RANGE(QVEcpBookWnd::kLinkBox, QVEcpBookWnd::kLinkBox, &QVEcpBookWnd::OnCommandId)
  ON_COMMAND_RANGE(QVEcpBookWnd::kCmdSymbolEntered, QVEcpBookWnd::kCmdSymbolEntered, &QVEcpBookWnd::OnCommandId)
  ON_COMMAND_RANGE(QVEcpBookWnd::kCmdShowBoxes, QVEcpBookWnd::kCmdShowBoxes, &QVEcpBookWnd::OnCommandId)
  ON_COMMAND_RANGE(QVEcpBookWnd::kCmdRefreshAll, QVEcpBookWnd::kCmdRefreshAll, &QVEcpBookWnd::OnCommandId)
  ON_COMMAND_RANGE(QVEcpBookWnd::kCmdColorsChanged, QVEcpBookWnd::kCmdHeading, &QVEcpBookWnd::OnCommandId)
  ON_COMMAND_RANGE(QVEcpBookWnd::kCmdFilterBySize, QVEcpBookWnd::kCmdLastColumn, &QVEcpBookWnd::OnCommandId)
END_MESSAGE_MAP()

void QVEcpBookWnd::OnCommandId(UINT id) {
  // The link box and the symbol entry have handlers of their own; the remaining mapped ids go to
  // RunBookCommand, whose result is not needed here.
  if (id == kLinkBox) {
    OnLinkBox();
    return;
  }
  if (id == kCmdSymbolEntered) {
    OnSymbolEntered();
    return;
  }
  RunBookCommand(id);
}

// The number of visible rows changes with the height, so a scroll position counted in old pages is
// dropped. Relayout works from clientWidth and clientHeight, which this method does not set
// itself, so it follows the base's handling.
void QVEcpBookWnd::OnSize(UINT type, int cx, int cy) {
  scrollOffset = 0;
  QVBaseWnd2::OnSize(type, cx, cy);
  Relayout();
}

// Does nothing before the window exists or for an empty rectangle, so the commands and layout code
// can call it at any time.
void QVEcpBookWnd::InvalidateArea(const RECT& r) {
  if (!GetSafeHwnd() || r.right <= r.left || r.bottom <= r.top) return;
  nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

void QVEcpBookWnd::InvalidateWhole() { InvalidateArea(RECT{0, 0, clientWidth, clientHeight}); }

// ---------------------------------------------------------------------------------------------
// Fonts and layout

void QVEcpBookWnd::ApplyFonts() {
  // Without a configuration the two built-in font specifications apply. Rows and heading are then
  // measured from the new fonts, so Relayout must run after this method: it divides the height by
  // rowHeight and starts the rows at rowsRect.top.
  QVConfigSettings* s = Config() ? SettingsOf(Config()) : nullptr;
  rowFont = EcpFontOfSpec(s ? s->BookFont.value : std::string("Arial,11,N,N,N,0"));
  symbolFont = EcpFontOfSpec(s ? s->BookSymbolFont.value : std::string("Arial,14,N,N,N,0"));
  rowHeight = EcpTextHeight("123", rowFont);
  // The heading is as high as the symbol text plus 2 points but at least 24 points. A hidden
  // heading has height 0, which moves the rows to the top edge.
  headingHeight = showHeading ? std::max(EcpTextHeight("A", symbolFont) + EcpViewPt(2), EcpViewPt(24)) : 0;
  rowsRect.top = headingHeight;
}

// Fills in the left and right edge of each column within one side. Relayout calls it once for the
// bids and once for the asks, after both side rectangles are final.
void QVEcpBookWnd::PlaceColumns(const RECT& side, int32_t (&columns)[3][2]) const {
  const int32_t L = side.left, R = side.right;
  if (columnCount == 1) {
    columns[0][0] = L;
    columns[0][1] = R;
  } else if (columnCount == 2) {
    // The columns meet at the middle with 4 pixels between them. A side from 0 to 200 gives 0 to
    // 98 and 102 to 200.
    columns[0][0] = L;
    columns[0][1] = L - 2 + (R - L) / 2;
    columns[1][0] = columns[0][1] + 4;
    columns[1][1] = R;
  } else {
    // A side from 0 to 300 gives 0 to 98, 102 to 200 and 204 to 300. The last column runs to the
    // side's edge, so it takes up the remainder of the division by three.
    const int32_t t = (R - L) / 3;
    columns[0][0] = L;
    columns[0][1] = L - 2 + t;
    columns[1][0] = columns[0][1] + 4;
    columns[1][1] = columns[1][0] - 2 + t;
    columns[2][0] = columns[1][1] + 4;
    columns[2][1] = R;
  }
}

// Derives all painting geometry from the client size, the fonts' heights and the layout, then
// moves the child boxes to match. Call it after any change to one of these or to showEcnBoxes. It
// does not repaint; RelayoutAndRepaint does both.
void QVEcpBookWnd::Relayout() {
  const int32_t w = clientWidth, h = clientHeight;
  // The strip for the venue boxes is reserved only while they are shown; hiding them gives its
  // width to the rows.
  const int32_t boxWidth = showEcnBoxes && layout && layout->lengths.size() > 5 ? layout->lengths[5] : 0;
  const int32_t bottomMargin = layout ? layout->pixelLength2 : EcpViewPt(3);
  const int32_t gap = layout && layout->lengths.size() > 4 ? layout->lengths[4] : EcpViewPt(3);
  rowsRect.right = w - boxWidth - 6;
  rowsRect.bottom = h - bottomMargin;
  separatorTop = rowsRect.top;
  // Taken before rowsRect.bottom is cut back to whole rows, so the separator lines run on to the
  // bottom margin. With height 300, margin 4, heading 24 and rows of 15, 18 rows fit: the rows end
  // at 294, the separators at 296.
  separatorBottom = rowsRect.bottom;
  visibleRows = rowHeight > 0 ? std::max(0, (rowsRect.bottom - rowsRect.top) / rowHeight) : 0;
  rowsRect.bottom = rowsRect.top + visibleRows * rowHeight;
  separatorX = rowsRect.left + (rowsRect.right - rowsRect.left) / 2;
  bidRect = askRect = rowsRect;
  // Keeps the gap clear on both sides of the separator. With separatorX 200 and a gap of 3, the
  // bids end at 196 and the asks start at 206.
  bidRect.right = separatorX - gap - 1;
  askRect.left = separatorX + gap + 3;
  // Before the window is created only the rectangles are computed, as there are no child controls
  // to move.
  if (GetSafeHwnd() && layout) {
    for (const auto& child : layout->children) {
      if (!child) continue;
      const int32_t id = child->controlId;
      // Only boxes with a configured venue count: with a bookCount of 3 these are ids 1701 to
      // 1703.
      const bool venueBox = id >= static_cast<int32_t>(kFirstVenueBox) && id < 1701 + layout->bookCount;
      if (id != static_cast<int32_t>(kLinkBox) && !venueBox) continue;
      CWnd* box = GetDlgItem(id);
      if (!box) continue;
      // Kept at the same distance from the right edge as the layout places it.
      const int32_t a = child->rect.right - child->rect.left, b = layout->rect.right - child->rect.right;
      // Venue boxes that are switched off are not hidden but placed 100 pixels further right. The
      // link box belongs to the heading and keeps its place either way.
      const int32_t origin = id == static_cast<int32_t>(kLinkBox) || showEcnBoxes ? w : w + 100;
      // In a layout 400 wide, a box from 340 to 390 has width 50 and distance 10; in a window 500
      // wide it goes to 440. The vertical position comes straight from the layout.
      box->SetWindowPos(static_cast<const CWnd*>(nullptr), origin - a - b, child->rect.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      box->Invalidate();
    }
  }
  PlaceColumns(bidRect, bidColumns);
  PlaceColumns(askRect, askColumns);
}

void QVEcpBookWnd::RelayoutAndRepaint() {
  Relayout();
  InvalidateWhole();
}

// Column numbers start at 1 and 0 means hidden. The method keeps two shown items from sharing a
// column; the caller must then lay out and repaint, as RunBookCommand does through
// kCmdFontsChanged.
void QVEcpBookWnd::SetColumn(Item item, int column) {
  int32_t* cols[3] = {&priceColumn, &venueColumn, &sizeColumn};
  int32_t& x = *cols[item];
  // y and z are the other two in their fixed order.
  int32_t& y = *cols[item == kPrice ? kVenue : kPrice];
  // For the price these are venue and size, for the venue price and size, for the size price and
  // venue.
  int32_t& z = *cols[item == kSize ? kVenue : kSize];
  if (column >= 1 && column <= 3) {
    const int32_t old = x;
    x = column;
    // Finds a column for an item displaced by one that was hidden and so has no old column to
    // trade. With price 1, venue hidden and size 2, moving the venue to 1 sends the price to 3,
    // because the size already holds 2.
    auto whereHidden = [&](const int32_t& other) {
      if (column == 1) return other == 2 ? 3 : 2;
      if (column == 2) return other == 1 ? 3 : 1;
      return other == 2 ? 1 : 2;
    };
    // If the moved item was visible, the item in its way simply takes over its old column, so the
    // two swap.
    if (y == column)
      y = old != 0 ? old : whereHidden(z);
    else if (z == column)
      z = old != 0 ? old : whereHidden(y);
  } else if (x != 0) {
    const int32_t old = x;
    x = 0;
    // Closes the gap left by the hidden item: with price 1, venue 2 and size 3, hiding the price
    // gives venue 1 and size 2. Hiding column 3 leaves nothing to move.
    if (old == 1 || old == 2) {
      if (y > old) --y;
      if (z > old) --z;
    }
  }
  const int shown = (priceColumn != 0) + (venueColumn != 0) + (sizeColumn != 0);
  // Hiding the last visible item brings back all three in their standard order, so a line is never
  // left without content.
  if (shown == 0) {
    priceColumn = 1;
    venueColumn = 2;
    sizeColumn = 3;
    columnCount = 3;
  } else {
    columnCount = -shown;
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

std::string QVEcpBookWnd::FormatPrice(double price, int decimals) {
  decimals = std::clamp(decimals, 0, 8);
  // For 1.005 with two decimals the sum is just over 101, so the result is 1.01. Half up means
  // towards plus infinity: -1.005 becomes -1.00.
  const double scale = std::pow(10.0, decimals);
  // Half up on the price as written: 1.005 is stored a hair below and still goes up.
  const double rounded = std::floor(price * scale + 0.5 + 1e-7) / scale;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  // A price too long for the buffer gives an empty text instead of a cut-off number.
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void QVEcpBookWnd::PaintSide(nbui::draw::Canvas& canvas, const RECT& u, const BookRowSet& rows, const RECT& side,
                             const int32_t (&columns)[3][2], bool isBid, int first, int last, int32_t minSize) {
  // Skips a side that the area being repainted does not touch horizontally, so a change on the bid
  // side need not redraw the asks.
  if (rows.empty() || visibleRows <= 0 || !(u.left < side.right && u.right > side.left)) return;
  const int lastIndex = std::min(last, static_cast<int>(rows.size()) - 1);
  const int decimals = Config() ? static_cast<int>(SettingsOf(Config())->BookDecPos.value) : 2;
  auto it = rows.begin();
  const int start = scrollOffset + first;
  // Must come before the advance below, since moving a set iterator past the end is undefined. It
  // is reached when this side is shorter than the scroll position set by the longer one.
  if (start >= static_cast<int>(rows.size())) return;
  std::advance(it, start);
  int line = first;
  for (; it != rows.end() && line <= lastIndex; ++it) {
    const BookRow& row = **it;
    // A row below the minimum takes up no line: line grows only for rows drawn, so the following
    // rows move up.
    if (row.size < minSize) continue;
    const int32_t top = side.top + line * rowHeight;
    const RECT box{columns[0][0], top, isBid ? side.right : side.right - 2, top + rowHeight};
    auto back = backColorByVenue.find(row.venue);
    EcpFill(canvas, box, back == backColorByVenue.end() ? 0 : back->second);
    auto textIt = textColorByVenue.find(row.venue);
    const COLORREF text = textIt == textColorByVenue.end() ? 0 : textIt->second;
    // Columns count from 1, so an item with column 0 must be ruled out before calling this, as
    // each use below does.
    auto cell = [&](int column) { return RECT{columns[column - 1][0], top, columns[column - 1][1], top + rowHeight}; };
    if (priceColumn != 0)
      canvas.DrawTextInRect(FormatPrice(row.price, decimals), &rowFont, text, cell(priceColumn),
                            priceColumn == 1 ? 0 : 2, 1);
    if (venueColumn != 0)
      canvas.DrawTextInRect(row.venue, &rowFont, text, cell(venueColumn),
                            venueColumn == 1 ? 0 : (venueColumn == 2 && columnCount == 3 ? 1 : 2), 1);
    if (sizeColumn != 0)
      canvas.DrawTextInRect(SizeText(row.size), &rowFont, text, cell(sizeColumn),
                            sizeColumn == 1 ? 0 : 2, 1);
    ++line;
  }
}

void QVEcpBookWnd::PaintContent(nbui::draw::Canvas& canvas) {
  const RECT u = canvas.GetRect();
  // While deferred is set nothing is painted, not even the background. kCmdFontsChanged clears it,
  // as does kCmdColorsChanged outside a full refresh.
  if (deferred || u.right <= u.left || u.bottom <= u.top) return;
  PaintBackground(canvas.GetView(), u);
  const bool insideRows =
      u.left >= rowsRect.left && u.right <= rowsRect.right && u.top >= rowsRect.top && u.bottom <= rowsRect.bottom;
  // A repaint that lies wholly within the rows leaves the heading alone, which keeps quote updates
  // cheap. A changed scroll position forces it, because the heading shows the item range.
  if (!insideRows || scrollOffset != lastHeadingScroll) {
    NotifyLayoutHandlers(canvas);
    FindChildren();
    if (showHeading) {
      if (symbolEdit) symbolEdit->ShowWindow(SW_SHOW);
      if (linkBox) linkBox->ShowWindow(SW_SHOW);
      EcpFill(canvas, RECT{0, 0, clientWidth, headingHeight}, RGB(70, 88, 75));
      canvas.DrawTextInRect(displayedSymbol, &symbolFont, RGB(255, 255, 192),
                            RECT{EcpViewPt(65), 0, clientWidth, headingHeight}, 0, 1);
      lastHeadingScroll = scrollOffset;
      if (scrollOffset > 0) {
        const std::string items = "Items " + std::to_string(scrollOffset) + " - " +
                                  std::to_string(scrollOffset + visibleRows - 1);
        canvas.DrawTextInRect(items, &itemsFont, RGB(255, 255, 192),
                              RECT{EcpViewPt(65), 0, askRect.right - EcpViewPt(4), headingHeight - EcpViewPt(2)}, 2, 2);
      }
    } else {
      if (symbolEdit) symbolEdit->ShowWindow(SW_HIDE);
      if (linkBox) linkBox->ShowWindow(SW_HIDE);
    }
  }
  if (rowHeight > 0) {
    const int first = fullRepaint ? 0 : (u.top > rowsRect.top ? (u.top - rowsRect.top) / rowHeight : 0);
    const int lastRaw = (std::min(u.bottom, rowsRect.bottom) - rowsRect.top) / rowHeight;
    const int last = std::min(std::max(lastRaw, 0), visibleRows - 1);
    // Stays 0 while the filter is off or there is no configuration, so the size test in PaintSide
    // lets ordinary rows through.
    int32_t minSize = 0;
    if (filterBySize && Config()) minSize = SettingsOf(Config())->MinBookDisplayShares.value;
    PaintSide(canvas, u, bids, bidRect, bidColumns, true, first, last, minSize);
    PaintSide(canvas, u, asks, askRect, askColumns, false, first, last, minSize);
  }
  if (u.bottom > separatorTop) {
    const COLORREF colour = layout ? layout->color2 : RGB(170, 201, 175);
    const int32_t top = std::max(u.top, separatorTop), bottom = std::min(separatorBottom, u.bottom);
    auto line = [&](int32_t x) {
      if (x >= u.left && x < u.right && bottom > top) EcpFill(canvas, RECT{x, top, x + 1, bottom}, colour);
    };
    line(separatorX);
    // The second line mirrors the left edge of the bids about the middle, which puts it at the
    // right end of the rows, before the venue boxes. For rows from 0 to 400 the lines stand at 200
    // and 400.
    if (showEcnBoxes) line(separatorX + (separatorX - bidRect.left));
  }
  // Holds for one paint only; whoever needs another full repaint must set it again.
  fullRepaint = false;
}

// ---------------------------------------------------------------------------------------------
// Menu, commands and keys

void QVEcpBookWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
  const int32_t minShares = Config() ? SettingsOf(Config())->MinBookDisplayShares.value : 0;
  if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | (sizeInLots ? MF_CHECKED : 0), kCmdSizeInLots, "Size in 100 share lots");
  // Without a positive minimum in the settings the filter would have no effect, so the entry is
  // greyed.
  menu.AppendMenu(MF_STRING | (minShares <= 0 ? MF_GRAYED : (filterBySize ? MF_CHECKED : 0)), kCmdFilterBySize,
                  ("Filter by size (" + std::to_string(minShares) + ")").c_str());
  menu.AppendMenu(MF_STRING, kCmdHeading, showHeading ? "Hide heading" : "Show heading");
  menu.AppendMenu(MF_SEPARATOR);
  // Each submenu owns four consecutive ids, in the order of the Item values. RunBookCommand relies
  // on both the spacing and the order to decode the choice.
  const struct {
    const char* title;
    int32_t column;
    UINT first;
  } pops[3] = {{"Price...", priceColumn, 31636}, {"ECN...", venueColumn, 31640}, {"Size...", sizeColumn, 31644}};
  for (const auto& p : pops) {
    CMenu sub;
    sub.CreatePopupMenu();
    const char* names[4] = {"Column #1", "Column #2", "Column #3", "Not shown"};
    for (int k = 0; k < 4; ++k) {
      const bool checked = k < 3 ? p.column == k + 1 : p.column == 0;
      sub.AppendMenu(MF_STRING | (checked ? MF_CHECKED : 0), p.first + static_cast<UINT>(k), names[k]);
    }
    // Detach hands the popup's handle to the parent menu; otherwise sub would destroy it at the
    // end of this pass of the loop.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(sub.Detach()), p.title);
  }
  if (layout && layout->bookFlag) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (showEcnBoxes ? MF_CHECKED : 0), kCmdShowBoxes, "Show ECN Checkboxes");
  }
}

// Several commands change one setting and then call this method again with a broader command that
// does the refreshing. A true result means the id was the window's own, even if nothing changed.
bool QVEcpBookWnd::RunBookCommand(UINT id) {
  if (id >= kCmdFirstColumn && id <= kCmdLastColumn) {
    // Id 31642 is 6 past the first: 6 / 4 = 1 selects the venue and 6 % 4 = 2 the third column. A
    // remainder of 3 is "Not shown".
    const auto item = static_cast<Item>((id - kCmdFirstColumn) / 4);
    const int k = static_cast<int>((id - kCmdFirstColumn) % 4);
    const int32_t current = item == kPrice ? priceColumn : item == kVenue ? venueColumn : sizeColumn;
    if (k < 3 && current == k + 1) return true;
    SetColumn(item, k < 3 ? k + 1 : 0);
    return RunBookCommand(kCmdFontsChanged);
  }
  switch (id) {
    case kCmdSizeInLots:
      sizeInLots = !sizeInLots;
      return RunBookCommand(kCmdRefreshAll);
    case kCmdFilterBySize:
      filterBySize = !filterBySize;
      return RunBookCommand(kCmdRefreshAll);
    case kCmdHeading:
      showHeading = !showHeading;
      return RunBookCommand(kCmdRefreshAll);
    case kCmdShowBoxes:
      showEcnBoxes = !showEcnBoxes;
      RelayoutAndRepaint();
      return true;
    case kCmdFontsChanged:
      // The fonts come first because the layout that follows needs the new row and heading
      // heights.
      ApplyFonts();
      fullRepaint = true;
      deferred = false;
      RelayoutAndRepaint();
      return true;
    case kCmdColorsChanged: {
      // The venue tables are emptied before RebuildVenues fills them again, so venues dropped from
      // the settings do not linger.
      shownVenues.clear();
      boxesOn.clear();
      venues.clear();
      venueById.clear();
      QVConfigSettings* s = Config() ? SettingsOf(Config()) : nullptr;
      const int count = layout ? layout->bookCount : 0;
      // Box 1700 + j takes entry j of both colour lists, counting from 1. A colour missing from a
      // list becomes 0, and a box that does not exist is passed over.
      for (int j = 1; j <= count && s; ++j) {
        if (QVCheckBox* box = VenueBox(1700u + static_cast<unsigned>(j))) {
          ConfigValueRgb::ValueType c{};
          box->textColour = s->BookFontColors.GetAt(static_cast<size_t>(j), c) ? c.value : 0;
          c = {};
          box->backgroundColour = s->BookBgColors.GetAt(static_cast<size_t>(j), c) ? c.value : 0;
        }
      }
      RebuildVenues();
      if (!inFullRefresh) {
        fullRepaint = true;
        deferred = false;
        RelayoutAndRepaint();
      }
      return true;
    }
    case kCmdRefreshAll:
      // The flag holds back the repaint of kCmdColorsChanged, since kCmdFontsChanged lays out and
      // repaints right after it. It must be cleared again, or later colour changes would not show.
      inFullRefresh = true;
      RunBookCommand(kCmdColorsChanged);
      RunBookCommand(kCmdFontsChanged);
      inFullRefresh = false;
      RelayoutAndRepaint();
      return true;
    default:
      return false;
  }
}

bool QVEcpBookWnd::ScrollKey(bool down) {
  // Moves by a whole page and stops at 0. With 20 visible rows and 45 quotes on the longer side
  // the positions are 0, 20 and 40; the next step, 60, is refused and the key is left to the base
  // class.
  const int32_t proposal = down ? scrollOffset + visibleRows : std::max(0, scrollOffset - visibleRows);
  const int32_t larger = static_cast<int32_t>(std::max(bids.size(), asks.size()));
  if (proposal > larger) return false;
  // Keeps the old position so that PaintContent sees a difference and redraws the heading with the
  // new item range.
  lastHeadingScroll = scrollOffset;
  scrollOffset = proposal;
  InvalidateWhole();
  return true;
}

BOOL QVEcpBookWnd::PreTranslateMessage(MSG* msg) {
  // Ctrl+Up and Ctrl+Down scroll; other keys with Ctrl go to the shared key handling so that
  // hot keys work over a book window.
  if (msg && msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
      (msg->wParam == VK_DOWN || msg->wParam == VK_UP) && ScrollKey(msg->wParam == VK_DOWN))
    return TRUE;
  // Enter in the heading's symbol entry is the symbol entry command, as the symbol entry keys
  // of the key maps bind it.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    CWnd* from = CWnd::FromHandle(msg->hwnd);
    // Only a symbol entry that is a direct child of this window counts; Enter in other controls
    // goes on to the base class. SendMessage runs OnSymbolEntered before returning, and TRUE then
    // stops the key from being handled twice.
    if (from && dynamic_cast<StockInput*>(from) && from->GetParent() == this) {
      SendMessage(WM_COMMAND, kCmdSymbolEntered, 0);
      return TRUE;
    }
  }
  return QVBaseWnd2::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------------------------
// Settings form

namespace {

// Hosts the book settings tab inside the window's settings dialog.
class EcpBookSettingsPage : public FormHostPage<QVFormWindowsBook> {
 public:
  static constexpr UINT kTemplate = 11397;
  explicit EcpBookSettingsPage(QVBaseWnd2& w)
      : FormHostPage(
            kTemplate, w,
            [](QVBaseWnd2& window, CWnd* parent) { return std::make_unique<QVFormWindowsBook>(&window, parent); }, 383,
            126) {}
};

}  // namespace

// Keeps the base window's pages and puts "Design" in front of them. The page is given a reference
// to this window, through which its form is built.
SettingsPageList QVEcpBookWnd::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  pages.emplace(pages.begin(), "Design", std::make_shared<EcpBookSettingsPage>(*this));
  return pages;
}

}  // namespace nbui::quote
