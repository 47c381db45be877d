/*
 * Keeps the rows of a report-style list in memory and draws, scrolls and selects them itself,
 * under a child header control that holds the columns. Most public methods pack their arguments
 * into an LVM_ message, and DefWindowProc answers it from Impl, so method calls and raw messages
 * take the same path. Input handlers change the selection through SetState, which asks and informs
 * the parent by WM_NOTIFY. Changes to rows, columns or room end in Changed, which fits the scroll
 * bars and clamps the scroll position before the repaint.
 */
#include "platform/gui/ListCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/GdiQt.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/OwnScrollBars.h"
#include "platform/gui/Screens.h"

namespace plat {

// All state of the control apart from its window. Column count, widths and alignment are not
// stored here but asked from the header each time; a row holds only its texts, with the same index
// as the column.
struct CListCtrl::Impl {
  struct Row {
    std::vector<std::string> texts;  // one per column (sub-item)
    // The caller's own value, passed back as lParam in every notification about an existing row.
    LPARAM data = 0;
    // LVIS_ bits. After insertion they change only through SetState, so that the parent hears of
    // it.
    UINT state = 0;
  };
  CListCtrl& self;
  CHeaderCtrl header;
  std::vector<Row> rows;
  // Index of the first row shown, kept between 0 and MaxTop.
  int top = 0;
  // Set only for owner-drawn lists, at WM_CREATE; 0 means that RowHeight works it out from the
  // font.
  int rowHeight = 0;
  // Fixed end of a Shift selection, -1 when there is none. Insertions and deletions shift it so
  // that it stays on the same row.
  int anchor = -1;
  // Wheel movement too small for a whole line, carried over to the next wheel message.
  int wheelRemainder = 0;
  DWORD exStyle = 0;
  COLORREF back = GetSysColor(COLOR_WINDOW);
  COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
  // CLR_INVALID means no separate colour behind the texts, so the list background shows through.
  COLORREF textBack = CLR_INVALID;
  bool focused = false;
  // The bars, shown while the rows are taller than the room under the header or the columns
  // wider than the list; the rows and the header scroll by them.
  std::unique_ptr<CScrollBar> vbar, hbar;
  // layingOut is set while LayOutBars runs, so that a size or scroll message caused by placing a
  // bar cannot start it again.
  bool vShown = false, hShown = false, layingOut = false;
  // Pixels the columns are shifted to the left; 0 whenever the horizontal bar is hidden.
  int xOffset = 0;

  explicit Impl(CListCtrl& c) : self(c) {}

  int Count() const { return static_cast<int>(rows.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  int Columns() const { return header.m_hWnd ? header.GetItemCount() : 0; }
  bool HasHeader() const { return !(self.GetStyle() & LVS_NOCOLUMNHEADER); }
  // Read from the header window and not from the font, so rows start right below the header as it
  // is actually placed.
  int HeaderHeight() const {
    if (!HasHeader() || !header.m_hWnd) return 0;
    return header.GetPlacementRect().Height();
  }
  int RowHeight() const {
    // Font height plus 4 pixels, at least 16: a font 11 high gives 16, one 18 high gives 22. The
    // result is never 0, which matters because PerPage and RowAt divide by it.
    return rowHeight > 0 ? rowHeight : std::max<LONG>(16, plat::FontMetrics(*self.DrawFont()).tmHeight + 4);
  }
  int TotalWidth() const {
    int w = 0;
    for (int c = 0; c < Columns(); ++c) w += self.GetColumnWidth(c);
    return w;
  }
  // In client coordinates. With a header 20 high, rows of 18 and top 3, row 5 spans y 56 to 74.
  // Rows above top get a rectangle that lies higher than the first visible row, so callers must
  // not take a result as proof that the row is visible.
  CRect RowRect(int i) const {
    const int y = HeaderHeight() + (i - top) * RowHeight();
    return CRect(-xOffset, y, TotalWidth() - xOffset, y + RowHeight());
  }
  // The client area less the bars shown.
  CRect Area() const {
    CRect client;
    self.GetClientRect(&client);
    if (vShown) client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (hShown) client.bottom = std::max(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
    return client;
  }
  // Counts whole rows only: 100 pixels less a header of 20 hold 4 rows of 18. At least 1, so that
  // paging still moves in a very small window.
  int PerPage() const { return std::max(1, static_cast<int>((Area().Height() - HeaderHeight()) / RowHeight())); }
  // The largest top that still fills the page: 30 rows at 10 per page give 20, and a list that
  // fits gives 0.
  int MaxTop() const { return std::max(0, Count() - PerPage()); }
  // Returns -1 over the header, over a shown bar, below the last row and to the right of the last
  // column.
  int RowAt(CPoint pt) const {
    if (pt.y < HeaderHeight()) return -1;
    const CRect area = Area();
    if (!area.PtInRect(pt)) return -1;
    const int i = top + (pt.y - HeaderHeight()) / RowHeight();
    return Valid(i) && pt.x + xOffset < TotalWidth() ? i : -1;
  }

  // Returns the parent's answer, or 0 when there is nobody to ask, which callers read as consent.
  // With item -1 the notification concerns no row and lParam is 0.
  LRESULT Notify(UINT code, int item, UINT newState = 0, UINT oldState = 0, UINT changed = 0, int subItem = 0) {
    CWnd* target = self.NotifyTarget();
    if (!target) return 0;
    NMLISTVIEW nm;
    nm.hdr.hwndFrom = self.m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(self.GetDlgCtrlID());
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = Valid(item) ? rows[static_cast<size_t>(item)].data : 0;
    return target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(self.GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
  }

  // Sets the state bits of one row; LVN_ITEMCHANGING may refuse, LVN_ITEMCHANGED follows.
  bool SetState(int i, UINT state, UINT mask) {
    Row& r = rows[static_cast<size_t>(i)];
    // Only bits in mask change: a selected and focused row given state 0 and mask LVIS_SELECTED
    // keeps its focus.
    const UINT next = (r.state & ~mask) | (state & mask);
    if (next == r.state) return true;
    if (Notify(LVN_ITEMCHANGING, i, next, r.state, LVIF_STATE)) return false;
    // Stored before the other rows lose their focus. When the focus moves from row 2 to row 5, the
    // parent gets ITEMCHANGING for 5, then both messages for 2, and at last ITEMCHANGED for 5. The
    // inner calls go no deeper, because they only clear the bit.
    const UINT old = std::exchange(r.state, next);
    // Only one row has the focus.
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
      for (int k = 0; k < Count(); ++k)
        if (k != i && (rows[static_cast<size_t>(k)].state & LVIS_FOCUSED)) SetState(k, 0, LVIS_FOCUSED);
    Notify(LVN_ITEMCHANGED, i, next, old, LVIF_STATE);
    self.Invalidate(FALSE);
    return true;
  }

  // With -1 it clears the selection of every row but leaves the focus where it is. The others are
  // deselected first, so the parent hears of the losses before the gain.
  void SelectOnly(int i) {
    for (int k = 0; k < Count(); ++k)
      if (k != i) SetState(k, 0, LVIS_SELECTED);
    if (Valid(i)) SetState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  // Shared by mouse and keyboard; keys holds MK_ flags. A press on no row clears the selection
  // unless Ctrl or Shift is held, so that a slip does not lose a selection being built up.
  void Click(int i, UINT keys) {
    const bool single = (self.GetStyle() & LVS_SINGLESEL) != 0;
    if (!Valid(i)) {
      if (!(keys & (MK_CONTROL | MK_SHIFT))) SelectOnly(-1);
      return;
    }
    // Ctrl toggles this row alone and makes it the anchor for a later Shift selection.
    if (!single && (keys & MK_CONTROL)) {
      const bool on = rows[static_cast<size_t>(i)].state & LVIS_SELECTED;
      SetState(i, (on ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      anchor = i;
    } else if (!single && (keys & MK_SHIFT) && Valid(anchor)) {
      // The anchor may lie on either side: anchor 5 and a click on 2 select rows 2 to 5 and
      // deselect the rest. The anchor itself stays, so the next Shift click or arrow key resizes
      // the same range.
      const int a = std::min(anchor, i), b = std::max(anchor, i);
      for (int k = 0; k < Count(); ++k) SetState(k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
      SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
      SelectOnly(i);
      anchor = i;
    }
  }

  // Scrolls as little as possible: a row above the page becomes the first, a row below it the
  // last. With 10 rows per page, row 25 gives top 16, which shows 16 to 25.
  void Ensure(int i) {
    if (!Valid(i)) return;
    if (i < top) top = i;
    else if (i >= top + PerPage()) top = i - PerPage() + 1;
    top = std::clamp(top, 0, MaxTop());
    Changed();
  }

  void Erase(int i) {
    // Sent while the row still exists, so that lParam carries its data and the owner can release
    // it.
    Notify(LVN_DELETEITEM, i);
    rows.erase(rows.begin() + i);
    // Keeps the anchor on its row: with anchor 5, erasing row 2 makes it 4, and erasing row 5
    // itself drops it.
    if (anchor == i) anchor = -1;
    else if (anchor > i) --anchor;
    top = std::clamp(top, 0, MaxTop());
    Changed();
  }

  void Layout() {
    if (!header.m_hWnd) return;
    // The bars come first, because PlaceHeader uses the width they leave free and the offset they
    // have clamped.
    LayOutBars();
    PlaceHeader();
    header.ShowWindow(HasHeader() ? SW_SHOWNA : SW_HIDE);
  }

  void PlaceHeader() {
    if (!header.m_hWnd) return;
    const CRect area = Area();
    const int h = HasHeader() ? plat::FontMetrics(*self.DrawFont()).tmHeight + 8 : 0;
    // The header moves left with the rows and must still reach the right edge. Columns of 230 in a
    // room of 200 at offset 30 give a header from -30 to 200; columns of 120 give one stretched to
    // 200.
    header.MoveWindow(-xOffset, 0, std::max<LONG>(area.Width() + xOffset, TotalWidth()), h, TRUE);
  }

  // Rows, columns or room changed: the bars laid out again and the list repainted.
  void Changed() {
    // Fitting the bars can pull the offset back, for instance after a column became narrower; the
    // header is then moved along with the rows.
    const int oldOffset = xOffset;
    LayOutBars();
    if (xOffset != oldOffset) PlaceHeader();
    self.Invalidate(FALSE);
  }

  // Decides which bars are needed, brings top and xOffset back into range and places the bars. It
  // does not repaint; Changed does.
  void LayOutBars() {
    if (!self.GetSafeHwnd() || layingOut) return;
    layingOut = true;
    CRect client;
    self.GetClientRect(&client);
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    const int rowsHeight = Count() * RowHeight(), width = TotalWidth();
    // Example with no header, bars 17 thick, a client of 200 by 100 and rows 90 high and 205 wide.
    // The first pass finds only the horizontal bar; the second has 83 left for the rows and adds
    // the vertical one.
    bool v = false, h = false;
    // Each bar narrows the other's room: twice settles both.
    for (int pass = 0; pass < 2; ++pass) {
      v = rowsHeight > client.Height() - HeaderHeight() - (h ? cy : 0);
      h = width > client.Width() - (v ? cx : 0);
    }
    // Must be set before the lines below, since Area, and through it MaxTop and PerPage, subtracts
    // the bars by these flags.
    vShown = v;
    hShown = h;
    const CRect area = Area();
    top = std::clamp(top, 0, MaxTop());
    xOffset = h ? std::clamp(xOffset, 0, std::max(0, width - static_cast<int>(area.Width()))) : 0;
    PlaceOwnScrollBar(vbar, &self, v, true, CRect(area.right, client.top, client.right, area.bottom), Count(), PerPage(),
                      top);
    PlaceOwnScrollBar(hbar, &self, h, false, CRect(client.left, area.bottom, area.right, client.bottom), width,
                      area.Width(), xOffset);
    layingOut = false;
  }

  // The target may run out of range in the switch; the clamp after it brings it back, which is why
  // SB_BOTTOM can simply ask for Count(). Codes not listed, such as the end of a scroll, return
  // without a repaint.
  void OnScroll(bool vertical, UINT code, int thumb) {
    if (vertical) {
      int to = top;
      switch (code) {
        case SB_LINEUP: to -= 1; break;
        case SB_LINEDOWN: to += 1; break;
        case SB_PAGEUP: to -= PerPage(); break;
        case SB_PAGEDOWN: to += PerPage(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: to = thumb; break;
        case SB_TOP: to = 0; break;
        case SB_BOTTOM: to = Count(); break;
        default: return;
      }
      top = std::clamp(to, 0, MaxTop());
    } else {
      const int room = static_cast<int>(Area().Width());
      int to = xOffset;
      switch (code) {
        // There is no natural column step, so one line sideways is as many pixels as a row is
        // high.
        case SB_LINELEFT: to -= RowHeight(); break;
        case SB_LINERIGHT: to += RowHeight(); break;
        case SB_PAGELEFT: to -= room; break;
        case SB_PAGERIGHT: to += room; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: to = thumb; break;
        default: return;
      }
      xOffset = std::clamp(to, 0, std::max(0, TotalWidth() - room));
      // Needed here because xOffset already has its new value when Changed compares it, so Changed
      // would see no difference and leave the header behind.
      PlaceHeader();
    }
    Changed();
  }

  void Paint() {
    CPaintDC dc(&self);
    CRect client;
    self.GetClientRect(&client);
    dc.SelectObject(self.DrawFont());
    dc.FillSolidRect(&client, back);  // the bars' corner too
    const CRect area = Area();
    // Set after the fill, so that the background covers the whole client while rows cannot paint
    // over the bars.
    dc.IntersectClipRect(&area);
    const bool ownerDraw = (self.GetStyle() & LVS_OWNERDRAWFIXED) != 0;
    // Without the focus the selection is hidden unless LVS_SHOWSELALWAYS is set. Owner-drawn rows
    // get ODS_SELECTED either way and decide for themselves.
    const bool showSel = focused || (self.GetStyle() & LVS_SHOWSELALWAYS);
    for (int i = top; i < Count(); ++i) {
      const CRect r = RowRect(i);
      // Stops at the first row entirely below the area; a row cut off by the lower edge is still
      // drawn.
      if (r.top >= area.bottom) break;
      const Row& row = rows[static_cast<size_t>(i)];
      if (ownerDraw) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = static_cast<UINT>(self.GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((row.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0);
        dis.hwndItem = self.m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = r;
        dis.itemData = static_cast<uintptr_t>(row.data);
        // The owner may select other fonts, colours or clipping; restoring the context keeps them
        // from reaching the next row.
        const int saved = dc.SaveDC();
        if (CWnd* target = self.NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        dc.RestoreDC(saved);
        continue;
      }
      const bool selected = (row.state & LVIS_SELECTED) && showSel;
      if (selected) dc.FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
      else if (textBack != CLR_INVALID) dc.FillSolidRect(&r, textBack);
      dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
      dc.SetBkMode(TRANSPARENT);
      int x = -xOffset;
      for (int c = 0; c < Columns(); ++c) {
        HDITEM hd;
        hd.mask = HDI_WIDTH | HDI_FORMAT;
        header.GetItem(c, &hd);
        CRect cell(x + 6, r.top, x + hd.cxy - 6, r.bottom);
        x += hd.cxy;
        // A row can have fewer texts than there are columns. The cell stays empty, but x has
        // already moved on for the next one.
        if (c >= static_cast<int>(row.texts.size())) continue;
        const UINT align = (hd.fmt & 0x3) == HDF_RIGHT ? DT_RIGHT : (hd.fmt & 0x3) == HDF_CENTER ? DT_CENTER : DT_LEFT;
        dc.DrawText(row.texts[static_cast<size_t>(c)].c_str(), &cell,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
      }
      if ((row.state & LVIS_FOCUSED) && focused) dc.DrawFocusRect(&r);
    }
  }
};

// Impl only stores the reference at this point, so it may be handed an object still under
// construction.
CListCtrl::CListCtrl() : impl_(std::make_unique<Impl>(*this)) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to destroy it.
CListCtrl::~CListCtrl() = default;

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysListView32", "", style, rect, parent, id);
}

// The C-style cast on the last argument lets pointers, colours and plain numbers all pass as
// LPARAM.
#define NB_LSEND(msg, w, l) ::SendMessage(GetSafeHwnd(), msg, static_cast<WPARAM>(w), (LPARAM)(l))

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem) {
  LVCOLUMN col;
  // A negative width or sub-item counts as not given. The column then gets the default width that
  // LVM_INSERTCOLUMN uses.
  col.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
  col.fmt = format;
  col.cx = width;
  col.pszText = heading;
  col.iSubItem = subItem;
  return static_cast<int>(NB_LSEND(LVM_INSERTCOLUMN, column, &col));
}
BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(NB_LSEND(LVM_DELETECOLUMN, column, 0)); }
int CListCtrl::GetColumnWidth(int column) const { return static_cast<int>(NB_LSEND(LVM_GETCOLUMNWIDTH, column, 0)); }
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  return static_cast<BOOL>(NB_LSEND(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0)));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(NB_LSEND(LVM_GETHEADER, 0, 0))));
}
int CListCtrl::InsertItem(int item, const char* text) {
  LVITEM it;
  it.mask = LVIF_TEXT;
  it.iItem = item;
  it.pszText = text;
  return InsertItem(&it);
}
int CListCtrl::InsertItem(const LVITEM* item) { return static_cast<int>(NB_LSEND(LVM_INSERTITEM, 0, item)); }
BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  LVITEM it;
  it.iSubItem = subItem;
  it.pszText = text;
  return static_cast<BOOL>(NB_LSEND(LVM_SETITEMTEXT, item, &it));
}
// Reads the row directly instead of sending a message, so the text comes back whole with no buffer
// to size. A bad row or a sub-item without text gives an empty string.
std::string CListCtrl::GetItemText(int item, int subItem) const {
  if (!impl_->Valid(item) || subItem < 0) return std::string();
  const auto& texts = impl_->rows[static_cast<size_t>(item)].texts;
  return subItem < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(subItem)] : std::string();
}
BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(NB_LSEND(LVM_DELETEITEM, item, 0)); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(NB_LSEND(LVM_DELETEALLITEMS, 0, 0)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(NB_LSEND(LVM_GETITEMCOUNT, 0, 0)); }
BOOL CListCtrl::SetItemData(int item, uintptr_t data) {
  LVITEM it;
  it.mask = LVIF_PARAM;
  it.iItem = item;
  it.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(NB_LSEND(LVM_SETITEM, 0, &it));
}
uintptr_t CListCtrl::GetItemData(int item) const {
  LVITEM it;
  it.mask = LVIF_PARAM;
  it.iItem = item;
  NB_LSEND(LVM_GETITEM, 0, &it);
  return static_cast<uintptr_t>(it.lParam);
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM it;
  it.state = state;
  it.stateMask = mask;
  return static_cast<BOOL>(NB_LSEND(LVM_SETITEMSTATE, item, &it));
}
int CListCtrl::GetNextItem(int start, UINT flags) const { return static_cast<int>(NB_LSEND(LVM_GETNEXTITEM, start, MAKELPARAM(flags, 0))); }
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(NB_LSEND(LVM_GETSELECTEDCOUNT, 0, 0)); }
// A POSITION is the row index plus 1, so that row 0 differs from null: row 4 is stored as 5, and
// "none" (-1) becomes null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int i = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int i = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  // The next row is looked up before the current one is returned. Changing the selection or
  // deleting rows inside such a loop can therefore leave pos on a row that no longer matches.
  const int next = GetNextItem(i, LVNI_SELECTED);
  pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return i;
}
BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
  if (!rect) return FALSE;
  // LVM_GETITEMRECT takes the wanted part through the left field of the rectangle it is to fill.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(NB_LSEND(LVM_GETITEMRECT, item, rect));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(NB_LSEND(LVM_GETTOPINDEX, 0, 0)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(NB_LSEND(LVM_GETCOUNTPERPAGE, 0, 0)); }
BOOL CListCtrl::SetBkColor(COLORREF color) { return static_cast<BOOL>(NB_LSEND(LVM_SETBKCOLOR, 0, color)); }
BOOL CListCtrl::SetTextColor(COLORREF color) { return static_cast<BOOL>(NB_LSEND(LVM_SETTEXTCOLOR, 0, color)); }
BOOL CListCtrl::SetTextBkColor(COLORREF color) { return static_cast<BOOL>(NB_LSEND(LVM_SETTEXTBKCOLOR, 0, color)); }
DWORD CListCtrl::SetExtendedStyle(DWORD style) { return static_cast<DWORD>(NB_LSEND(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(NB_LSEND(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }
#undef NB_LSEND

// Tells OnChildNotify that no derived class drew the row. An override must not call this one, or
// its drawing is reported as not handled.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) { reflectedToBase_ = true; }

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    // Cleared before each call, since the flag would otherwise still hold the answer for the
    // previous row.
    reflectedToBase_ = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (reflectedToBase_) return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CControlWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// Notifications of the own header: column clicks go on to the parent, width changes repaint.
BOOL CListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && impl_->header.m_hWnd && nm->hwndFrom == impl_->header.m_hWnd) {
    const auto* hn = reinterpret_cast<const NMHEADER*>(lParam);
    // The clicked column travels as iSubItem with item -1, as no row is involved.
    if (nm->code == HDN_ITEMCLICK && !(GetStyle() & LVS_NOSORTHEADER))
      impl_->Notify(LVN_COLUMNCLICK, -1, 0, 0, 0, hn->iItem);
    if (nm->code == HDN_TRACK || nm->code == HDN_ITEMCHANGED || nm->code == HDN_ENDTRACK) impl_->Changed();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CControlWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Impl& d = *impl_;
  switch (message) {
    case WM_CREATE:
      // Created even when LVS_NOCOLUMNHEADER hides it, because it is where the columns live. It
      // must exist before Layout, which does nothing without it.
      d.header.Create(WS_CHILD | (d.HasHeader() ? WS_VISIBLE : 0), CRect(0, 0, 0, 0), this, 0);
      d.Layout();
      if (GetStyle() & LVS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTVIEW;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        // The font-based height is offered as a default, so a parent that does not answer keeps
        // it. The result is held to at least 1 because it is used as a divisor.
        mis.itemHeight = static_cast<UINT>(d.RowHeight());
        if (CWnd* target = NotifyTarget()) target->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        d.rowHeight = static_cast<int>(std::max<UINT>(1, mis.itemHeight));
      }
      return 0;
    case WM_SIZE:
      d.Layout();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      d.OnScroll(message == WM_VSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_SETFONT: {
      // The base handler goes first, so that Layout measures with the font that is in force
      // afterwards.
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      if (d.header.m_hWnd) d.header.SendMessage(WM_SETFONT, wParam, lParam);
      d.Layout();
      return r;
    }
    case LVM_INSERTCOLUMN: {
      const auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
      if (!col || !d.header.m_hWnd) return -1;
      HDITEM hd;
      hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      hd.pszText = (col->mask & LVCF_TEXT) && col->pszText ? col->pszText : "";
      // A column without a given width gets 50 pixels.
      hd.cxy = (col->mask & LVCF_WIDTH) ? col->cx : 50;
      hd.fmt = ((col->mask & LVCF_FMT) ? (col->fmt & 0x3) : HDF_LEFT) | HDF_STRING;
      const int at = d.header.InsertItem(static_cast<int>(wParam), &hd);
      // Shifts the texts of existing rows so that they stay under their columns. It uses the place
      // the header reported, which need not be the one asked for.
      for (auto& row : d.rows)
        if (at <= static_cast<int>(row.texts.size())) row.texts.insert(row.texts.begin() + at, std::string());
      d.Layout();
      d.Changed();
      return at;
    }
    case LVM_DELETECOLUMN: {
      const int c = static_cast<int>(wParam);
      // The header decides whether the column exists; if it refuses, the rows are left untouched.
      if (!d.header.DeleteItem(c)) return FALSE;
      for (auto& row : d.rows)
        if (c < static_cast<int>(row.texts.size())) row.texts.erase(row.texts.begin() + c);
      d.Changed();
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      HDITEM hd;
      hd.mask = HDI_WIDTH;
      return d.header.GetItem(static_cast<int>(wParam), &hd) ? hd.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      HDITEM hd;
      hd.mask = HDI_WIDTH;
      hd.cxy = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
      const BOOL ok = d.header.SetItem(static_cast<int>(wParam), &hd);
      d.Changed();
      return ok;
    }
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(d.header.m_hWnd);
    case LVM_INSERTITEM: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      if (!it || it->iSubItem != 0) return -1;
      // An index out of range is moved to the nearest end: 99 in a list of 3 rows appends at 3.
      // Callers must use the returned index.
      const int at = std::clamp(it->iItem, 0, d.Count());
      Impl::Row row;
      row.texts.assign(static_cast<size_t>(std::max(1, d.Columns())), std::string());
      if ((it->mask & LVIF_TEXT) && it->pszText) row.texts[0] = it->pszText;
      if (it->mask & LVIF_PARAM) row.data = it->lParam;
      // Written directly, so a row inserted as selected causes no ITEMCHANGING or ITEMCHANGED,
      // only LVN_INSERTITEM.
      if (it->mask & LVIF_STATE) row.state = it->state & it->stateMask;
      d.rows.insert(d.rows.begin() + at, row);
      if (d.anchor >= at) ++d.anchor;
      d.Notify(LVN_INSERTITEM, at);
      d.Changed();
      return at;
    }
    case LVM_SETITEMTEXT: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!it || !d.Valid(i) || it->iSubItem < 0) return FALSE;
      auto& texts = d.rows[static_cast<size_t>(i)].texts;
      // The row grows on demand: sub-item 3 on a row with one text makes four, with the ones
      // between empty.
      if (it->iSubItem >= static_cast<int>(texts.size())) texts.resize(static_cast<size_t>(it->iSubItem) + 1);
      texts[static_cast<size_t>(it->iSubItem)] = it->pszText ? it->pszText : "";
      Invalidate(FALSE);
      return TRUE;
    }
    case LVM_GETITEMTEXT:
    case LVM_GETITEM: {
      auto* it = reinterpret_cast<LVITEM*>(lParam);
      // The two messages name the row differently: LVM_GETITEMTEXT in wParam, LVM_GETITEM inside
      // the structure.
      const int i = message == LVM_GETITEMTEXT ? static_cast<int>(wParam) : (it ? it->iItem : -1);
      if (!it || !d.Valid(i)) return message == LVM_GETITEMTEXT ? 0 : FALSE;
      const Impl::Row& row = d.rows[static_cast<size_t>(i)];
      if (it->mask & LVIF_PARAM) it->lParam = row.data;
      if (it->mask & LVIF_STATE) it->state = row.state & it->stateMask;
      if ((message == LVM_GETITEMTEXT || (it->mask & LVIF_TEXT)) && it->pszText && it->cchTextMax > 0) {
        const std::string& t = it->iSubItem >= 0 && it->iSubItem < static_cast<int>(row.texts.size())
                                   ? row.texts[static_cast<size_t>(it->iSubItem)] : std::string();
        // Counts bytes and leaves one for the terminator: "abcdef" into a buffer of 4 gives "abc"
        // and a length of 3.
        const size_t n = std::min<size_t>(t.size(), static_cast<size_t>(it->cchTextMax - 1));
        std::memcpy(const_cast<char*>(it->pszText), t.data(), n);
        const_cast<char*>(it->pszText)[n] = 0;
        if (message == LVM_GETITEMTEXT) return static_cast<LRESULT>(n);
      }
      return TRUE;
    }
    case LVM_SETITEM: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      if (!it || !d.Valid(it->iItem)) return FALSE;
      Impl::Row& row = d.rows[static_cast<size_t>(it->iItem)];
      if (it->mask & LVIF_PARAM) row.data = it->lParam;
      if ((it->mask & LVIF_TEXT) && it->pszText) SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(it->iItem), lParam);
      if (it->mask & LVIF_STATE) d.SetState(it->iItem, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMCOUNT:
      return d.Count();
    case LVM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (!d.Valid(i)) return FALSE;
      d.Erase(i);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // A TRUE answer to LVN_DELETEALLITEMS spares the per-row notifications.
      const bool quiet = d.Notify(LVN_DELETEALLITEMS, -1) != 0;
      // Erase would send LVN_DELETEITEM for each row, so the quiet path clears the rows itself;
      // top and anchor are then reset below for both paths.
      if (quiet) {
        d.rows.clear();
      } else {
        while (d.Count() > 0) d.Erase(0);
      }
      d.top = 0;
      d.anchor = -1;
      d.Changed();
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      const auto* it = reinterpret_cast<const LVITEM*>(lParam);
      if (!it) return FALSE;
      const int i = static_cast<int>(static_cast<intptr_t>(wParam));
      // Row -1 means every row. The answer is then TRUE even if the parent refused some of them,
      // while a single row reports its refusal.
      if (i == -1) {
        for (int k = 0; k < d.Count(); ++k) d.SetState(k, it->state, it->stateMask);
        return TRUE;
      }
      if (!d.Valid(i)) return FALSE;
      // A single-selection list drops the old selection first; clearing bits or setting only the
      // focus leaves the other rows alone.
      if ((GetStyle() & LVS_SINGLESEL) && (it->stateMask & LVIS_SELECTED) && (it->state & LVIS_SELECTED))
        for (int k = 0; k < d.Count(); ++k)
          if (k != i) d.SetState(k, 0, LVIS_SELECTED);
      return d.SetState(i, it->state, it->stateMask);
    }
    case LVM_GETITEMSTATE: {
      const int i = static_cast<int>(wParam);
      return d.Valid(i) ? d.rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam) : 0;
    }
    case LVM_GETNEXTITEM: {
      const UINT flags = LOWORD(static_cast<uintptr_t>(lParam));
      // The start row itself is excluded, so -1 begins at row 0. Given both flags, a row must be
      // selected and focused; with neither, the next row is returned.
      for (int i = static_cast<int>(static_cast<intptr_t>(wParam)) + 1; i < d.Count(); ++i) {
        const UINT st = d.rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(d.rows.begin(), d.rows.end(), [](const Impl::Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || !d.Valid(i)) return FALSE;
      // Read before the rectangle is overwritten by the result.
      const int code = r->left;
      CRect rect = d.RowRect(i);
      if (code == LVIR_LABEL && d.Columns() > 0) rect.right = rect.left + GetColumnWidth(0);
      *r = rect;
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      d.Ensure(static_cast<int>(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      return d.top;
    case LVM_GETCOUNTPERPAGE:
      return d.PerPage();
    case LVM_SETBKCOLOR:
      d.back = static_cast<COLORREF>(lParam);
      Invalidate(FALSE);
      return TRUE;
    case LVM_SETTEXTCOLOR:
      d.textColour = static_cast<COLORREF>(lParam);
      Invalidate(FALSE);
      return TRUE;
    case LVM_SETTEXTBKCOLOR:
      d.textBack = static_cast<COLORREF>(lParam);
      Invalidate(FALSE);
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      // A mask of 0 stands for all bits, so SetExtendedStyle replaces the whole value. With 0x21
      // stored, mask 0x20 and value 0 leave 0x01. The previous value is returned.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      const DWORD old = d.exStyle;
      d.exStyle = (d.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Invalidate(FALSE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return d.exStyle;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != this) SetFocus();
      const int i = d.RowAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      // A right press on a row already selected keeps the selection, so that a context menu can
      // apply to all selected rows. On any other row it selects like a left press.
      if (message == WM_LBUTTONDOWN || !d.Valid(i) || !(d.rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
        d.Click(i, static_cast<UINT>(wParam));
      d.Notify(message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK, i);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      d.Notify(NM_DBLCLK, d.RowAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
      return 0;
    case WM_KEYDOWN: {
      if (d.Count() == 0) return 0;
      // Is -1 while no row has the focus; the clamps below then make both Up and Down land on row
      // 0.
      const int focus = GetNextItem(-1, LVNI_FOCUSED);
      int to = focus;
      switch (wParam) {
        case VK_UP: to = std::max(0, focus - 1); break;
        case VK_DOWN: to = std::min(d.Count() - 1, focus + 1); break;
        case VK_PRIOR: to = std::max(0, focus - d.PerPage()); break;
        case VK_NEXT: to = std::min(d.Count() - 1, focus + d.PerPage()); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = d.Count() - 1; break;
        default: return 0;
      }
      const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // The keys act as a click on the target row, so Shift with an arrow extends the range from
      // the anchor. Ensure follows to bring that row into view.
      d.Click(to, shift ? MK_SHIFT : 0);
      d.Ensure(to);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      d.wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
      // One line per 40 units, so a usual notch of 120 scrolls three. Two small steps of 30 give
      // no line, then one with 20 left over. The remainder keeps its sign, and a positive delta
      // scrolls up.
      const int lines = d.wheelRemainder / 40;
      d.wheelRemainder %= 40;
      if (lines) {
        d.top = std::clamp(d.top - lines, 0, d.MaxTop());
        d.Changed();
      }
      return 0;
    }
    case WM_SETFOCUS:
      d.focused = true;
      Invalidate(FALSE);
      return 0;
    case WM_KILLFOCUS:
      d.focused = false;
      Invalidate(FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between its controls, so that they reach
      // WM_KEYDOWN here.
      return DLGC_WANTARROWS;
    case WM_DESTROY:
      // Rows go with the window, each announced so that owners free their data.
      while (d.Count() > 0) d.Erase(0);
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT:
      d.Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, because Paint fills the whole client area itself;
      // erasing it beforehand would only flicker.
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace plat
