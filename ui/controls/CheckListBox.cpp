/*
 * Runs an owner-drawn list box whose rows are CheckItem objects, held by pointer in the row data
 * and owned by the list, plus a variant with a small scroll bar beside the visible rows for
 * stepping numbers. Mouse clicks and the space key end in ToggleItem, which flips the check and
 * tells the parent; the variant's bars and the left and right keys end in SpinItem.
 * RecalcItemHeight has to run once the window exists and its rows are in, because it sets the
 * itemHeight and visibleRows that hit tests, repaints and scrolling rely on. topIndex is a copy of
 * the list's own top row, compared with it to notice scrolling and call OnTopIndexChanged.
 */
#include "ui/controls/CheckListBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/CommonControls.h"
#include "platform/gui/DC.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CFont;
using plat::CListBox;
using plat::CScrollBar;
using plat::CWnd;
using plat::GetClientRect;
using plat::InvalidateRect;
using plat::LB_ADDSTRING;
using plat::LB_DELETESTRING;
using plat::LB_ERR;
using plat::LB_RESETCONTENT;
using plat::LB_SETITEMHEIGHT;
using plat::MSG;
using plat::ODA_FOCUS;
using plat::RECT;
using plat::SBS_VERT;
using plat::SB_BOTTOM;
using plat::SB_LINEDOWN;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {
int ListPx(double points) { return DpiPoints::ToPixels(points); }
}  // namespace

// The value is a whole number counted in units of the last decimal: 125 with decimals 2 gives
// "1.25".
std::string CheckTextDoubleItemValue::ValueText() const {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value / std::pow(10.0, decimals));
  return text;
}

CheckListBox::CheckListBox(COLORREF background)
    : backgroundColor(background),
      font(nbui::controls::GetFont("Microsoft Sans Serif", ListPx(10), false, false, false)),
      boxWidth(ListPx(13)),
      boxHeight(ListPx(13)) {}

// The window goes while this class is still alive, so that WM_DESTROY reaches the WindowProc below
// and frees the items.
CheckListBox::~CheckListBox() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

int CheckListBox::AddItem(std::unique_ptr<CheckItem> item) {
  // The item goes in as the row's data, so that a sorted box can place it by its text.
  const int row = static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.get())));
  // On failure the unique_ptr still owns the item and frees it on return; ownership passes to the
  // row only with the release below.
  if (row < 0) return row;
  SetItemDataPtr(row, item.release());
  return row;
}

// Texts byte by byte over the shorter length, then the shorter first.
int CheckListBox::CompareItem(LPCOMPAREITEMSTRUCT cis) {
  const auto* a = reinterpret_cast<const CheckItem*>(cis->itemData1);
  const auto* b = reinterpret_cast<const CheckItem*>(cis->itemData2);
  // Rows without an item sort before those with one, and two such rows are equal.
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  const std::string& x = a->Text();
  const std::string& y = b->Text();
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    // The unsigned cast puts bytes from 0x80 up after ASCII; as signed chars they would sort
    // before it.
    const auto p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

CheckItem* CheckListBox::ItemAt(int row) const {
  if (row < 0 || row >= GetCount()) return nullptr;
  return static_cast<CheckItem*>(GetItemDataPtr(row));
}

// Frees the items but leaves the rows in place; a negative row means all of them. With an empty
// list last is -1 and the loop does not run.
void CheckListBox::DeleteItems(int row) {
  if (GetSafeHwnd() == nullptr) return;
  const int first = row < 0 ? 0 : row, last = row < 0 ? GetCount() - 1 : row;
  for (int i = first; i <= last && i < GetCount(); ++i) {
    delete ItemAt(i);
    // The cleared pointer keeps a later pass, such as WM_DESTROY after a reset, from deleting the
    // same item twice.
    SetItemDataPtr(i, nullptr);
  }
}

void CheckListBox::RecalcItemHeight() {
  RECT c{};
  GetClientRect(&c);
  clientWidth = c.right - c.left;
  clientHeight = c.bottom - c.top;
  const int textHeight = GetSharedTextRenderer().GetTextMetrics(QVResources::TextFontOf(font)).tmHeight;
  // At least 1, since the height is a divisor just below.
  itemHeight = std::max(1, RowHeightFor(textHeight));
  SendMessage(LB_SETITEMHEIGHT, 0, itemHeight);
  // A client height of 100 with rows of 18 gives 5 full rows, and the remaining 10 pixels are
  // handed to OnLayout.
  visibleRows = clientHeight / itemHeight;
  OnLayout(clientHeight % itemHeight);
  SelectItem(0);
}

void CheckListBox::DrawRow(nbui::draw::Canvas& canvas, const RECT& item, int row) {
  const CheckItem* entry = ItemAt(row);
  RECT r = item;
  r.right -= ListPx(1);
  const auto view = canvas.GetView();
  // The background and the box are painted even for a row without an item; just the tick and the
  // texts need one.
  view.FillRect(item, GraphicsUnits::ToArgb(backgroundColor));
  const double dpi = GetScreenDpi();
  const double w = boxWidth - DpiPoints::ToPixelsExact(1.5), h = boxHeight - DpiPoints::ToPixelsExact(1.5);
  const double x = r.left, y = r.top;
  auto box = nbui::draw::layer_base::FromRgbLine(static_cast<float>(dpi / 384), 0xAFAFAF);
  box.AddLineStrip({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, true);
  box.Render(view, item, true, false);
  if (entry != nullptr && entry->checked) {
    const double H = boxHeight;
    auto tick = nbui::draw::layer_base::FromRgbLine(static_cast<float>(dpi * 3 / 256), 0x000000);
    // The corners scale with the box: for a boxHeight of 20 they lie at (3, 9), (7, 14) and (14,
    // 5) from its top left.
    tick.AddLineStrip({{x + 0.15 * H, y + 0.45 * H}, {x + 0.35 * H, y + 0.7 * H}, {x + 0.7 * H, y + 0.25 * H}}, false);
    tick.Render(view, item, true, false);
  }
  if (entry == nullptr) return;
  r.left += ListPx(2) + boxWidth;
  const auto* textFont = QVResources::TextFontOf(entry->TextFont() ? entry->TextFont() : font);
  canvas.DrawTextInRect(entry->Text(), textFont, entry->TextColour(), r, 0, 1);
  const std::string value = entry->ValueText();
  if (value.empty()) return;
  // Mend: clear of the row's spin bar (and the item's own gap): 1 px in from the row's edge,
  // a spin row's value would lie under its bar and not be seen.
  r.right -= ListPx(1) + GetSpinWidth() + entry->ExtraPixels();
  // The first font set wins: the item's value font, the list's value font, the item's text font,
  // then the list's font.
  CFont* vf = entry->ValueFont() ? entry->ValueFont() : valueFont ? valueFont : entry->TextFont() ? entry->TextFont() : font;
  canvas.DrawTextInRect(value, QVResources::TextFontOf(vf), entry->ValueColour(), r, 2, 1);
}

void CheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list box that gets the focus sends an itemID of -1, which has no row to draw.
  if (static_cast<int>(dis->itemID) < 0) return;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    // A pure focus change adds just the dotted frame, to the right of the box, without redrawing
    // the row.
    if (dis->itemAction != ODA_FOCUS) {
      DrawRow(canvas, r, static_cast<int>(dis->itemID));
      return;
    }
    RECT f = r;
    f.left += ListPx(1) + boxWidth;
    f.right -= ListPx(1);
    // The XOR gives the inverse of the background, so white 0xFFFFFF yields a black frame.
    ctl::DrawDottedFrame(canvas.GetView(), f, backgroundColor ^ 0xFFFFFF);
  });
}

void CheckListBox::ToggleItem(int row) {
  CheckItem* item = ItemAt(row);
  // This also covers a row of -1, so callers may pass GetCurSel() without a selection.
  if (item == nullptr) return;
  item->checked = !item->checked;
  // Rows are placed relative to the top one: row 7 with top row 5 and a height of 18 starts at y
  // 36.
  const int y = itemHeight * (row - GetTopIndex());
  const RECT cell{0, y, boxWidth, y + itemHeight};
  InvalidateRect(&cell, FALSE);
  // Sent after the flip, so the parent finds the new state when it looks up the row given in
  // wParam; lParam carries the list's control ID.
  if (CWnd* parent = GetParent()) parent->SendMessage(kMsgToggled, static_cast<WPARAM>(row), GetDlgCtrlID());
}

void CheckListBox::SelectItem(int row) {
  // A row outside the list fails here, as row 0 does in an empty one, and topIndex then becomes -1
  // for "no known top".
  if (SetCurSel(row) == LB_ERR) {
    topIndex = -1;
    return;
  }
  if (row < topIndex || row > topIndex + visibleRows) {
    topIndex = row < topIndex ? row : row - visibleRows;
    OnTopIndexChanged(1, topIndex);
  }
}

void CheckListBox::KeepSelectionVisible(int top) {
  const int current = GetCurSel();
  // Clamps the selection into the visible rows: with top 4 and 5 visible rows, row 2 becomes 4 and
  // row 11 becomes 8. Without a selection, -1 becomes the top row.
  const int sel = std::max(top, std::min(current, top + visibleRows - 1));
  if (sel != current) SelectItem(sel);
}

void CheckListBox::OnScroll(UINT code, int position) {
  // A page is one row less than fits, so that a row of the old page stays in view: 5 visible rows
  // move by 4. With 20 rows of which 5 fit, lastTop is 15, where line down stops.
  const int count = GetCount(), lastTop = count - visibleRows, page = std::max(visibleRows - 1, 1);
  const int top = GetTopIndex();
  int next = top;
  switch (code) {
    case SB_LINEUP: if (top - 1 >= 0) next = top - 1; break;
    case SB_LINEDOWN: next = lastTop >= top + 1 ? top + 1 : top; break;
    case SB_PAGEUP: next = std::max(top - page, 0); break;
    case SB_PAGEDOWN: next = std::min(lastTop, top + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = position; break;
    default: return;
  }
  if (next == top) return;
  SetTopIndex(next);
  // Set before the calls below, because SelectItem compares the row with topIndex to decide
  // whether the list has scrolled.
  topIndex = next;
  Invalidate(FALSE);
  OnTopIndexChanged(code, next);
  KeepSelectionVisible(next);
}

BOOL CheckListBox::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    // Without a selection the space key first takes the top visible row, then toggles it.
    if (GetCurSel() == LB_ERR && GetCount() > 0) SelectItem(GetTopIndex());
    ToggleItem(GetCurSel());
    return TRUE;
  }
  return CListBox::PreTranslateMessage(msg);
}

BOOL CheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Moving the selection can make the list box scroll by itself; the notification reflected to the
  // control is the chance to bring topIndex and the subclass up to date.
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE && GetTopIndex() != topIndex) {
    topIndex = GetTopIndex();
    OnTopIndexChanged(1, topIndex);
  }
  return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // The base class has already moved the selection. A click at y 40 with rows of 18 and top
      // row 5 hits row 40 / 18 + 5 = 7; one below the last row counts as -1.
      const int row = itemHeight > 0 ? GET_Y_LPARAM(lParam) / itemHeight + GetTopIndex() : -1;
      pressedRow = row < GetCount() ? row : -1;
      return result;
    }
    case WM_LBUTTONUP: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // A click toggles from anywhere in the row, not just on the box, but only if the selection
      // is still on the row pressed; dragging to another row cancels it.
      if (pressedRow >= 0 && pressedRow == GetCurSel()) ToggleItem(pressedRow);
      return result;
    }
    case WM_VSCROLL:
      // A non-zero lParam is the handle of a child scroll bar, here a spin bar; zero means the
      // list's own bar. Neither goes on to the base class, so the list does not scroll a second
      // time.
      if (lParam != 0) {
        OnSpinScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                     CWnd::FromHandle(reinterpret_cast<HWND>(lParam))->GetDlgCtrlID());
      } else {
        OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      }
      return 0;
    case WM_MOUSEWHEEL: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // Read after the base class has handled the wheel, since that is what moves the list.
      topIndex = GetTopIndex();
      OnTopIndexChanged(1, topIndex);
      KeepSelectionVisible(topIndex);
      return result;
    }
    case LB_DELETESTRING:
      // Must come before the base class removes the row, as afterwards the index would name the
      // next row and this item's pointer would be lost.
      DeleteItems(static_cast<int>(wParam));
      break;
    case LB_RESETCONTENT:
    case WM_DESTROY:
      DeleteItems(-1);
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// --- spin rows

CheckListBoxSpin::CheckListBoxSpin(COLORREF background) : CheckListBox(background) {}

// The bars are child windows of the list, so they go before the base destructor destroys it; the
// handle is null for a bar whose window is already gone.
CheckListBoxSpin::~CheckListBoxSpin() {
  for (auto& bar : spinBars)
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
}

int CheckListBoxSpin::GetSpinWidth() const { return ListPx(16); }

void CheckListBoxSpin::OnLayout(int) {
  // The bars are counted from the rows present at this call, which is why the list is filled
  // first.
  const int bars = std::min(GetCount(), visibleRows);
  for (int i = 0; i < bars; ++i) {
    auto bar = std::make_unique<CScrollBar>();
    const int top = ListPx(1) + i * itemHeight;
    bar->Create(WS_CHILD | SBS_VERT, RECT{clientWidth - GetSpinWidth(), top, clientWidth, top + itemHeight + ListPx(1) - ListPx(2)},
                this, static_cast<UINT>(101 + i));
    bar->SetScrollRange(0, 1, FALSE);
    bar->ShowWindow(SW_SHOW);
    spinBars.push_back(std::move(bar));
  }
}

// A bar belongs to a place on screen, not to an item: after scrolling each one is put back at its
// slot and serves whichever row now lies there.
void CheckListBoxSpin::OnTopIndexChanged(UINT, int) {
  for (size_t i = 0; i < spinBars.size(); ++i)
    spinBars[i]->SetWindowPos(static_cast<const CWnd*>(nullptr), clientWidth - GetSpinWidth(),
                              ListPx(1) + static_cast<int>(i) * itemHeight, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CheckListBoxSpin::OnSpinScroll(UINT code, int, int barId) {
  if (barId < 101 || barId > 100 + static_cast<int>(spinBars.size())) return;
  int step = 0;
  if (code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP) step = 1;
  else if (code == SB_LINEDOWN || code == SB_PAGEDOWN || code == SB_BOTTOM) step = -1;
  // The ID gives the slot and the top row makes it a list row: bar 103 with top row 5 spins row 7.
  // Up raises the value, down lowers it, and thumb codes leave step at 0.
  if (step != 0) SpinItem(barId - 101 + GetTopIndex(), step);
}

BOOL CheckListBoxSpin::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT)) {
    if (GetCurSel() == LB_ERR && GetCount() > 0) SelectItem(GetTopIndex());
    SpinItem(GetCurSel(), msg->wParam == VK_RIGHT ? 1 : -1);
    return TRUE;
  }
  return CheckListBox::PreTranslateMessage(msg);
}

void CheckListBoxSpin::SpinItem(int row, int step) {
  // Rows whose item holds no integer value, and a row of -1, give null here and stay as they are.
  auto* item = dynamic_cast<CheckTextIntItem*>(ItemAt(row));
  if (item == nullptr) return;
  if (const auto* d = dynamic_cast<const CheckTextDoubleItemValue*>(item); d != nullptr && item->accelerate)
    if ((step > 0 && item->value >= d->threshold) || (step < 0 && item->value > d->threshold)) step *= d->multiplier;
  item->value += step;
  // The value wraps to the other end however far the step overshoots: in a range of 0 to 10, up
  // from 10 gives 0 and down from 0 gives 10.
  if (item->value > item->maximum) item->value = item->minimum;
  if (item->value < item->minimum) item->value = item->maximum;
  const int y = itemHeight * (row - GetTopIndex());
  const RECT area{boxWidth, y, clientWidth + boxWidth - GetSpinWidth(), y + itemHeight};
  InvalidateRect(&area, FALSE);
}

}  // namespace nbui::controls
