#include "platform/gui/ListBox.h"

#include <QString>
#include <algorithm>
#include <cstring>

#include "platform/gui/CommonControls.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/NoCaseText.h"
#include "platform/gui/OwnScrollBars.h"
#include "platform/gui/Screens.h"

namespace plat {

namespace {
constexpr UINT kWmVKeyToItem = 0x002E;
}  // namespace

CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}

// --- wrappers: every operation goes through the window procedure

int CListBox::AddString(const char* text) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::InsertString(int index, const char* text) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
#define NB_SEND(msg, w, l) static_cast<int>(::SendMessage(GetSafeHwnd(), msg, static_cast<WPARAM>(w), static_cast<LPARAM>(l)))
int CListBox::GetCount() const { return NB_SEND(LB_GETCOUNT, 0, 0); }
int CListBox::GetTextLen(int index) const { return NB_SEND(LB_GETTEXTLEN, index, 0); }
int CListBox::GetText(int index, std::string& text) const {
  const int n = GetTextLen(index);
  if (n < 0) return LB_ERR;
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  const int got = NB_SEND(LB_GETTEXT, index, reinterpret_cast<LPARAM>(buf.data()));
  text.assign(buf.data(), got < 0 ? 0 : static_cast<size_t>(got));
  return got;
}
int CListBox::FindString(int startAfter, const char* prefix) const {
  return NB_SEND(LB_FINDSTRING, startAfter, reinterpret_cast<LPARAM>(prefix));
}
int CListBox::FindStringExact(int startAfter, const char* text) const {
  return NB_SEND(LB_FINDSTRINGEXACT, startAfter, reinterpret_cast<LPARAM>(text));
}
uintptr_t CListBox::GetItemData(int index) const {
  return static_cast<uintptr_t>(::SendMessage(GetSafeHwnd(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CListBox::SetItemData(int index, uintptr_t data) {
  return NB_SEND(LB_SETITEMDATA, index, static_cast<LPARAM>(data));
}
int CListBox::GetCurSel() const { return NB_SEND(LB_GETCURSEL, 0, 0); }
int CListBox::SetCurSel(int index) { return NB_SEND(LB_SETCURSEL, index, 0); }
int CListBox::GetSel(int index) const { return NB_SEND(LB_GETSEL, index, 0); }
int CListBox::SetSel(int index, BOOL select) { return NB_SEND(LB_SETSEL, select, index); }
int CListBox::GetSelCount() const { return NB_SEND(LB_GETSELCOUNT, 0, 0); }
int CListBox::GetSelItems(int maxItems, int* items) const {
  return NB_SEND(LB_GETSELITEMS, maxItems, reinterpret_cast<LPARAM>(items));
}
int CListBox::SelItemRange(BOOL select, int first, int last) {
  return NB_SEND(LB_SELITEMRANGE, select, MAKELPARAM(first, last));
}
int CListBox::GetAnchorIndex() const { return NB_SEND(LB_GETANCHORINDEX, 0, 0); }
int CListBox::GetTopIndex() const { return NB_SEND(LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int index) { return NB_SEND(LB_SETTOPINDEX, index, 0); }
int CListBox::GetItemRect(int index, RECT* rect) const {
  return NB_SEND(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect));
}
int CListBox::GetItemHeight(int index) const { return NB_SEND(LB_GETITEMHEIGHT, index, 0); }
int CListBox::SetItemHeight(int index, UINT height) { return NB_SEND(LB_SETITEMHEIGHT, index, MAKELPARAM(height, 0)); }
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& outside) const {
  const DWORD r = static_cast<DWORD>(NB_SEND(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
  outside = HIWORD(r) != 0;
  return LOWORD(r);
}
int CListBox::GetHorizontalExtent() const { return NB_SEND(LB_GETHORIZONTALEXTENT, 0, 0); }
void CListBox::SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
#undef NB_SEND

// The base forms only note that they ran: the parent then handles the message itself.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) { reflectedToBase_ = true; }
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) { reflectedToBase_ = true; }
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  reflectedToBase_ = true;
  return 0;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    reflectedToBase_ = false;
    if (message == WM_DRAWITEM)
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    if (reflectedToBase_) return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  if (message == WM_COMPAREITEM) {
    reflectedToBase_ = false;
    const int order = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
    if (reflectedToBase_) return FALSE;
    if (pResult) *pResult = order;
    return TRUE;
  }
  return CControlWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- the control

bool CListBox::OwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool CListBox::KeepsStrings() const { return !OwnerDraw() || (GetStyle() & LBS_HASSTRINGS); }
bool CListBox::MultiSel() const { return (GetStyle() & LBS_MULTIPLESEL) != 0; }
bool CListBox::ExtendedSel() const { return (GetStyle() & LBS_EXTENDEDSEL) != 0 && !MultiSel(); }
bool CListBox::SingleSel() const { return !(GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)); }

int CListBox::FixedHeight() const {
  if (itemHeight_ > 0) return itemHeight_;
  return std::max<LONG>(1, plat::FontMetrics(*DrawFont()).tmHeight);
}

int CListBox::HeightOf(int index) const {
  if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < static_cast<int>(items_.size()))
    return items_[static_cast<size_t>(index)].height;
  return FixedHeight();
}

CRect CListBox::ItemRect(int index) const {
  const CRect client = ItemArea();
  int y = 0;
  if (index >= top_) {
    for (int i = top_; i < index; ++i) y += HeightOf(i);
  } else {
    for (int i = index; i < top_; ++i) y -= HeightOf(i);
  }
  return CRect(-xOffset_, y, std::max<LONG>(client.Width(), ContentWidth()) - xOffset_, y + HeightOf(index));
}

int CListBox::ItemAt(CPoint pt, bool* outside) const {
  const CRect client = ItemArea();
  const int n = static_cast<int>(items_.size());
  *outside = !client.PtInRect(pt);
  if (n == 0) {
    *outside = true;
    return 0;
  }
  if (pt.y < 0) {
    *outside = true;
    return top_;
  }
  int y = 0;
  for (int i = top_; i < n; ++i) {
    const int h = HeightOf(i);
    if (pt.y < y + h) return i;
    y += h;
  }
  *outside = true;
  return n - 1;
}

// Items that fit whole from `fromTop` down (at least one).
int CListBox::VisibleCount(int fromTop) const {
  const CRect client = ItemArea();
  int y = 0, count = 0;
  for (int i = fromTop; i < static_cast<int>(items_.size()); ++i) {
    y += HeightOf(i);
    if (y > client.Height()) break;
    ++count;
  }
  return std::max(1, count);
}

int CListBox::MaxTop() const {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return 0;
  // The smallest top that still shows the last item whole.
  const CRect client = ItemArea();
  int y = 0, top = n;
  while (top > 0 && y + HeightOf(top - 1) <= client.Height()) {
    y += HeightOf(top - 1);
    --top;
  }
  return std::min(top, n - 1);
}

void CListBox::ScrollToShow(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  if (index < top_) {
    top_ = index;
  } else {
    while (top_ < index && index >= top_ + VisibleCount(top_)) ++top_;
  }
}

void CListBox::MeasureFixed() {
  if (!(GetStyle() & LBS_OWNERDRAWFIXED)) return;
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  mis.itemID = 0;
  mis.itemHeight = static_cast<UINT>(FixedHeight());
  CRect client;
  GetClientRect(&client);
  mis.itemWidth = static_cast<UINT>(client.Width());
  if (CWnd* target = NotifyTarget())
    target->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  itemHeight_ = static_cast<int>(std::max<UINT>(1, mis.itemHeight));
}

void CListBox::MeasureVariable(int index) {
  Item& item = items_[static_cast<size_t>(index)];
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  mis.itemID = static_cast<UINT>(index);
  mis.itemHeight = static_cast<UINT>(FixedHeight());
  mis.itemData = item.data;
  if (CWnd* target = NotifyTarget())
    target->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  item.height = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
}

int CListBox::Insert(int index, const char* text, LPARAM raw) {
  Item item;
  if (KeepsStrings()) {
    item.text = text ? text : "";
  } else {
    item.data = static_cast<uintptr_t>(raw);
  }
  const int n = static_cast<int>(items_.size());
  if (index < 0 || index > n) index = n;
  items_.insert(items_.begin() + index, item);
  if (cur_ >= index) ++cur_;
  if (caret_ >= index) ++caret_;
  if (anchor_ >= index) ++anchor_;
  if (GetStyle() & LBS_OWNERDRAWVARIABLE) MeasureVariable(index);
  Changed();
  return index;
}

// After the last item that does not come after the new one: equal items keep the order
// they were added in.
int CListBox::SortedPlace(LPARAM raw) {
  CWnd* target = NotifyTarget();
  const int n = static_cast<int>(items_.size());
  if (!target) return n;
  COMPAREITEMSTRUCT cis;
  cis.CtlType = ODT_LISTBOX;
  cis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  cis.hwndItem = GetSafeHwnd();
  cis.itemID2 = static_cast<UINT>(-1);
  cis.itemData2 = static_cast<uintptr_t>(raw);
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    cis.itemID1 = static_cast<UINT>(mid);
    cis.itemData1 = items_[static_cast<size_t>(mid)].data;
    const LRESULT order = target->SendMessage(WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis));
    if (order > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void CListBox::Notify(UINT code) {
  if (GetStyle() & LBS_NOTIFY) NotifyParent(code);
}

void CListBox::SelectOnly(int index) {
  for (Item& i : items_) i.selected = false;
  if (index >= 0 && index < static_cast<int>(items_.size())) items_[static_cast<size_t>(index)].selected = true;
}

void CListBox::SelectRange(int a, int b, bool select) {
  if (a > b) std::swap(a, b);
  a = std::max(a, 0);
  b = std::min(b, static_cast<int>(items_.size()) - 1);
  for (int i = a; i <= b; ++i) items_[static_cast<size_t>(i)].selected = select;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int n = static_cast<int>(items_.size());
  const auto valid = [n](intptr_t i) { return i >= 0 && i < n; };
  switch (message) {
    case LB_ADDSTRING: {
      int at = n;
      if ((GetStyle() & LBS_SORT) && !KeepsStrings()) {
        at = SortedPlace(lParam);
      } else if (GetStyle() & LBS_SORT) {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        at = 0;
        while (at < n && QString::fromUtf8(items_[static_cast<size_t>(at)].text.c_str())
                                 .compare(s, Qt::CaseInsensitive) <= 0)
          ++at;
      }
      return Insert(at, reinterpret_cast<const char*>(lParam), lParam);
    }
    case LB_INSERTSTRING:
      if (static_cast<int>(wParam) > n) return LB_ERR;
      return Insert(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), lParam);
    case LB_DELETESTRING: {
      const int i = static_cast<int>(wParam);
      if (!valid(i)) return LB_ERR;
      items_.erase(items_.begin() + i);
      for (int* p : {&cur_, &caret_, &anchor_}) {
        if (*p == i) *p = -1;
        else if (*p > i) --*p;
      }
      top_ = std::clamp(top_, 0, MaxTop());
      Changed();
      return static_cast<LRESULT>(items_.size());
    }
    case LB_RESETCONTENT:
      items_.clear();
      top_ = 0;
      cur_ = caret_ = anchor_ = -1;
      Changed();
      return 0;
    case LB_GETCOUNT:
      return n;
    case LB_GETTEXTLEN:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      return KeepsStrings() ? static_cast<LRESULT>(items_[wParam].text.size()) : static_cast<LRESULT>(sizeof(uintptr_t));
    case LB_GETTEXT: {
      if (!valid(static_cast<int>(wParam)) || !lParam) return LB_ERR;
      const Item& item = items_[wParam];
      if (!KeepsStrings()) {
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof(item.data));
        return sizeof(uintptr_t);
      }
      std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      if (n == 0 || !lParam) return LB_ERR;
      const char* s = reinterpret_cast<const char*>(lParam);
      const int start = static_cast<int>(wParam);
      for (int k = 1; k <= n; ++k) {
        const int i = ((start < 0 ? -1 : start) + k) % n;
        const Item& item = items_[static_cast<size_t>(i)];
        const bool hit = !KeepsStrings() ? item.data == static_cast<uintptr_t>(lParam)
                         : message == LB_FINDSTRINGEXACT ? plat::EqualsNoCase(item.text, s)
                                                         : plat::StartsWithNoCase(item.text, s);
        if (!hit) continue;
        if (message == LB_SELECTSTRING) {
          if (!SingleSel()) return LB_ERR;
          SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i));
        }
        return i;
      }
      return LB_ERR;
    }
    case LB_GETITEMDATA:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      return static_cast<LRESULT>(items_[wParam].data);
    case LB_SETITEMDATA:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      items_[wParam].data = static_cast<uintptr_t>(lParam);
      return LB_OKAY;
    case LB_GETCURSEL:
      return SingleSel() ? cur_ : caret_;
    case LB_SETCURSEL: {
      if (!SingleSel()) return LB_ERR;
      const int i = static_cast<int>(wParam);
      if (!valid(i)) {
        cur_ = -1;
        SelectOnly(-1);
        Changed();
        return LB_ERR;  // -1 clears and answers LB_ERR, as Windows does
      }
      cur_ = caret_ = anchor_ = i;
      SelectOnly(i);
      ScrollToShow(i);
      Changed();
      return i;
    }
    case LB_GETSEL:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      return items_[wParam].selected ? 1 : 0;
    case LB_SETSEL: {
      if (SingleSel()) return LB_ERR;
      const int i = static_cast<int>(lParam);
      if (i == -1) {
        for (Item& item : items_) item.selected = wParam != 0;
      } else {
        if (!valid(i)) return LB_ERR;
        items_[static_cast<size_t>(i)].selected = wParam != 0;
        caret_ = i;
      }
      Changed();
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      if (SingleSel()) return LB_ERR;
      return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (SingleSel()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int k = 0;
      for (int i = 0; i < n && k < static_cast<int>(wParam); ++i)
        if (items_[static_cast<size_t>(i)].selected) out[k++] = i;
      return k;
    }
    case LB_SELITEMRANGE:
      if (SingleSel()) return LB_ERR;
      SelectRange(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)), wParam != 0);
      Changed();
      return LB_OKAY;
    case LB_SELITEMRANGEEX: {
      if (SingleSel()) return LB_ERR;
      const int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
      // A reversed range removes the selection.
      SelectRange(first, last, first <= last);
      Changed();
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return caret_;
    case LB_SETCARETINDEX:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      caret_ = static_cast<int>(wParam);
      ScrollToShow(caret_);
      Changed();
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return anchor_;
    case LB_SETANCHORINDEX:
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      anchor_ = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return top_;
    case LB_SETTOPINDEX: {
      if (n == 0 && wParam == 0) return LB_OKAY;
      if (!valid(static_cast<int>(wParam))) return LB_ERR;
      top_ = std::min(static_cast<int>(wParam), MaxTop());
      Changed();
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      if (!lParam || (!valid(i) && !(n == 0 && i == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(i);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        if (!valid(static_cast<int>(wParam))) return LB_ERR;
        return items_[wParam].height;
      }
      return FixedHeight();
    case LB_SETITEMHEIGHT: {
      const int h = LOWORD(static_cast<uintptr_t>(lParam));
      if (h <= 0 || h > 255) return LB_ERR;
      if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        if (!valid(static_cast<int>(wParam))) return LB_ERR;
        items_[wParam].height = h;
      } else {
        itemHeight_ = h;
      }
      top_ = std::clamp(top_, 0, MaxTop());
      Changed();
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const int i = ItemAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &outside);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(i), outside ? 1 : 0));
    }
    case LB_GETHORIZONTALEXTENT:
      return horizontalExtent_;
    case LB_SETHORIZONTALEXTENT:
      horizontalExtent_ = static_cast<int>(wParam);
      LayOutBars();
      return 0;
    case WM_SIZE:
      LayOutBars();
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(message == WM_VSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_CREATE:
      MeasureFixed();
      SetOpaquePaint(true);  // Paint fills the client first
      return 0;
    case WM_SETFONT: {
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      if (!(GetStyle() & LBS_OWNERDRAWFIXED)) itemHeight_ = 0;
      LayOutBars();
      return r;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), static_cast<UINT>(wParam), false);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), static_cast<UINT>(wParam), true);
      return 0;
    case WM_MOUSEWHEEL: {
      wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int lines = wheelRemainder_ / 40;  // three lines per notch of 120
      wheelRemainder_ %= 40;
      if (lines) {
        top_ = std::clamp(top_ - lines, 0, MaxTop());
        Changed();
      }
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      Changed();
      Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      Changed();
      Notify(LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CListBox::OnButtonDown(CPoint pt, UINT flags, bool dbl) {
  if (GetFocus() != this) SetFocus();
  bool outside = false;
  const int i = ItemAt(pt, &outside);
  if (outside || items_.empty() || (GetStyle() & LBS_NOSEL)) return;
  if (dbl) {
    Notify(LBN_DBLCLK);
    return;
  }
  MoveCaretTo(i, (flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0);
}

void CListBox::MoveCaretTo(int i, bool shift, bool ctrl) {
  const int n = static_cast<int>(items_.size());
  if (n == 0) return;
  i = std::clamp(i, 0, n - 1);
  bool changed = false;
  if (SingleSel()) {
    changed = cur_ != i;
    cur_ = i;
    SelectOnly(i);
  } else if (MultiSel()) {
    // Clicks toggle; arrow keys only move the caret (handled by the caller).
    items_[static_cast<size_t>(i)].selected = !items_[static_cast<size_t>(i)].selected;
    changed = true;
  } else {
    std::vector<bool> before;
    for (const Item& it : items_) before.push_back(it.selected);
    if (shift && anchor_ >= 0) {
      if (!ctrl) SelectOnly(-1);
      SelectRange(anchor_, i, true);
    } else if (ctrl) {
      items_[static_cast<size_t>(i)].selected = !items_[static_cast<size_t>(i)].selected;
      anchor_ = i;
    } else {
      SelectOnly(i);
      anchor_ = i;
    }
    for (int k = 0; k < n; ++k) changed = changed || before[static_cast<size_t>(k)] != items_[static_cast<size_t>(k)].selected;
  }
  caret_ = i;
  if (SingleSel()) anchor_ = i;
  ScrollToShow(i);
  Changed();
  if (changed) Notify(LBN_SELCHANGE);
}

void CListBox::OnKey(UINT vk) {
  const int n = static_cast<int>(items_.size());
  if (GetStyle() & LBS_WANTKEYBOARDINPUT) {
    if (CWnd* target = NotifyTarget()) {
      const LRESULT r = target->SendMessage(kWmVKeyToItem, MAKEWPARAM(static_cast<int>(vk), std::max(caret_, 0)),
                                            reinterpret_cast<LPARAM>(m_hWnd));
      if (r == -2) return;
      if (r >= 0 && r < n) {
        MoveCaretTo(static_cast<int>(r), false, false);
        return;
      }
    }
  }
  if (n == 0) return;
  const int from = caret_ < 0 ? 0 : caret_;
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = caret_ < 0 ? 0 : from + 1; break;
    case VK_PRIOR: to = from - std::max(1, VisibleCount(top_) - 1); break;
    case VK_NEXT: to = from + std::max(1, VisibleCount(top_) - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      if (MultiSel() && caret_ >= 0) MoveCaretTo(caret_, false, false);
      return;
    default: return;
  }
  to = std::clamp(to, 0, n - 1);
  if (to == from && caret_ >= 0 && !SingleSel()) return;
  if (MultiSel()) {
    caret_ = to;
    ScrollToShow(to);
    Changed();
    return;
  }
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  MoveCaretTo(to, shift && ExtendedSel(), false);
}

void CListBox::Paint() {
  CPaintDC dc(this);
  const CRect client = ItemArea();
  dc.SelectObject(DrawFont());
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(GetSysColor(COLOR_WINDOW));
  HBRUSH brush = AskCtlColor(dc, WM_CTLCOLORLISTBOX, GetSysColorBrush(COLOR_WINDOW));
  CRect whole;
  GetClientRect(&whole);
  dc.FillRect(&whole, CBrush::FromHandle(brush));  // the bars' corner too
  dc.IntersectClipRect(&client);
  const COLORREF text = dc.GetTextColor(), back = dc.GetBkColor();
  const int n = static_cast<int>(items_.size());
  for (int i = top_; i < n; ++i) {
    const CRect r = ItemRect(i);
    if (r.top >= client.bottom) break;
    const Item& item = items_[static_cast<size_t>(i)];
    UINT state = 0;
    if (item.selected) state |= ODS_SELECTED;
    if (focused_ && i == caret_) state |= ODS_FOCUS;
    if (!IsWindowEnabled()) state |= ODS_DISABLED;
    if (OwnerDraw()) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = state;
      dis.hwndItem = m_hWnd;
      dis.hDC = dc.GetSafeHdc();
      dis.rcItem = r;
      dis.itemData = item.data;
      const int saved = dc.SaveDC();
      if (CWnd* target = NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      dc.RestoreDC(saved);
      continue;
    }
    if (item.selected) {
      dc.FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
      dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      dc.SetTextColor(text);
    }
    dc.SetBkMode(TRANSPARENT);
    CRect tr = r;
    tr.left += 2;
    dc.DrawText(item.text.c_str(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    if (state & ODS_FOCUS) dc.DrawFocusRect(&r);
    dc.SetBkColor(back);
  }
}

// ---- scroll bars

// A box made with WS_VSCROLL shows a vertical bar while its items are taller than it, one
// with WS_HSCROLL a horizontal bar while they are wider (the horizontal extent, or the widest
// text of a box that keeps its texts); the bars take their strips from the items' area.
int CListBox::ContentWidth() const {
  int width = horizontalExtent_;
  if (KeepsStrings() && !OwnerDraw() && (GetStyle() & WS_HSCROLL)) {
    // Measured as Paint draws them: 2 pixels in, and as much room after.
    CClientDC dc(const_cast<CListBox*>(this));
    dc.SelectObject(DrawFont());
    for (const Item& item : items_) width = std::max<int>(width, 4 + dc.GetTextExtent(item.text).cx);
  }
  return width;
}

CRect CListBox::ItemArea() const {
  CRect client;
  GetClientRect(&client);
  if (vbarShown_) client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
  if (hbarShown_) client.bottom = std::max(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
  return client;
}

void CListBox::Changed() {
  LayOutBars();
  Invalidate();
}

void CListBox::LayOutBars() {
  if (!GetSafeHwnd() || layingOut_ || !(GetStyle() & (WS_VSCROLL | WS_HSCROLL))) return;
  layingOut_ = true;
  CRect client;
  GetClientRect(&client);
  int total = 0;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) total += HeightOf(i);
  const int content = ContentWidth();
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  bool v = false, h = false;
  // Each bar narrows the other's room: twice settles both.
  for (int pass = 0; pass < 2; ++pass) {
    v = (GetStyle() & WS_VSCROLL) && total > client.Height() - (h ? cy : 0);
    h = (GetStyle() & WS_HSCROLL) && content > client.Width() - (v ? cx : 0);
  }
  vbarShown_ = v;
  hbarShown_ = h;
  const CRect area = ItemArea();
  top_ = std::clamp(top_, 0, MaxTop());
  xOffset_ = h ? std::clamp(xOffset_, 0, std::max(0, content - area.Width())) : 0;
  PlaceOwnScrollBar(vbar_, this, v, true, CRect(area.right, client.top, client.right, area.bottom),
                    static_cast<int>(items_.size()), items_.empty() ? 0 : VisibleCount(top_), top_);
  PlaceOwnScrollBar(hbar_, this, h, false, CRect(client.left, area.bottom, area.right, client.bottom), content,
                    area.Width(), xOffset_);
  layingOut_ = false;
}

void CListBox::OnScroll(bool vertical, UINT code, int thumb) {
  const CRect area = ItemArea();
  if (vertical) {
    const int page = std::max(1, VisibleCount(top_));
    int to = top_;
    switch (code) {
      case SB_LINEUP: to -= 1; break;
      case SB_LINEDOWN: to += 1; break;
      case SB_PAGEUP: to -= page; break;
      case SB_PAGEDOWN: to += page; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: to = thumb; break;
      case SB_TOP: to = 0; break;
      case SB_BOTTOM: to = static_cast<int>(items_.size()); break;
      default: return;
    }
    top_ = std::clamp(to, 0, MaxTop());
  } else {
    const int line = std::max(1, FixedHeight());
    int to = xOffset_;
    switch (code) {
      case SB_LINELEFT: to -= line; break;
      case SB_LINERIGHT: to += line; break;
      case SB_PAGELEFT: to -= area.Width(); break;
      case SB_PAGERIGHT: to += area.Width(); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: to = thumb; break;
      default: return;
    }
    xOffset_ = std::clamp(to, 0, std::max(0, ContentWidth() - static_cast<int>(area.Width())));
  }
  Changed();
}

}  // namespace plat
