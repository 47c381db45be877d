/*
 * Implements the header, up-down, scroll bar and tooltip controls as message-driven state
 * machines. Most public methods only send a message to the control's own window, and its
 * DefWindowProc reads or changes the state, so direct calls and raw messages share one path. User
 * input goes back to NotifyTarget() as WM_NOTIFY, WM_DRAWITEM, WM_HSCROLL or WM_VSCROLL, and for
 * some notifications a non-zero answer vetoes the action. The tooltip instead works from relayed
 * mouse messages and two timers that lead from hovering to showing to hiding. Scroll state for a
 * window's own bars is kept in a map beside the controls and follows the same clamping rules as
 * the scroll bar control.
 */
#include "platform/gui/CommonControls.h"

#include <QApplication>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gui/GdiQt.h"
#include "runtime/NumberText.h"

namespace plat {

using nbrt::FormatIntegerText;
using nbrt::NumberBuffer;
using nbrt::SignMode;

namespace {
constexpr int kDividerSlop = 3;  // pixels either side of a divider that start a resize

// Fills the part common to all notifications. idFrom is the control's id here; the tooltip
// overwrites it with the tool's id before sending.
NMHDR Header(CWnd& from, UINT code) {
  NMHDR h;
  h.hwndFrom = from.m_hWnd;
  h.idFrom = static_cast<UINT_PTR>(from.GetDlgCtrlID());
  h.code = code;
  return h;
}
}  // namespace

// ===================================================================== header control

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysHeader32", "", style, rect, parent, id);
}

// The wrappers go through the window so that DefWindowProc stays the one place that handles these
// requests. A negative index survives the trip: it is widened to WPARAM here and cut back to int
// by the handler, so -1 is still -1 in the range checks.
#define NB_HSEND(msg, w, l) ::SendMessage(GetSafeHwnd(), msg, static_cast<WPARAM>(w), reinterpret_cast<LPARAM>(l))
int CHeaderCtrl::InsertItem(int pos, const HDITEM* item) { return static_cast<int>(NB_HSEND(HDM_INSERTITEM, pos, item)); }
BOOL CHeaderCtrl::DeleteItem(int pos) { return static_cast<BOOL>(NB_HSEND(HDM_DELETEITEM, pos, nullptr)); }
BOOL CHeaderCtrl::GetItem(int pos, HDITEM* item) const { return static_cast<BOOL>(NB_HSEND(HDM_GETITEM, pos, item)); }
BOOL CHeaderCtrl::SetItem(int pos, const HDITEM* item) { return static_cast<BOOL>(NB_HSEND(HDM_SETITEM, pos, item)); }
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(NB_HSEND(HDM_GETITEMCOUNT, 0, nullptr)); }
BOOL CHeaderCtrl::GetItemRect(int index, RECT* rect) const { return static_cast<BOOL>(NB_HSEND(HDM_GETITEMRECT, index, rect)); }
int CHeaderCtrl::OrderToIndex(int order) const { return static_cast<int>(NB_HSEND(HDM_ORDERTOINDEX, order, nullptr)); }
BOOL CHeaderCtrl::SetOrderArray(int count, const int* order) { return static_cast<BOOL>(NB_HSEND(HDM_SETORDERARRAY, count, order)); }
int CHeaderCtrl::HitTest(HDHITTESTINFO* info) const { return static_cast<int>(NB_HSEND(HDM_HITTEST, 0, info)); }
#undef NB_HSEND

// Reaching this base version means that no override drew the item, or that the override handed it
// on. The flag carries that fact back to OnChildNotify.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) { reflectedToBase_ = true; }

// Offers a reflected WM_DRAWITEM to the virtual DrawItem. The flag has to be cleared before each
// call, or an earlier undrawn item would make this one look undrawn too. FALSE means the item was
// not drawn here; pResult may be null.
BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    reflectedToBase_ = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (reflectedToBase_) return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CControlWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// Takes an item index, not a display position, and finds the left edge by adding up the widths
// shown before it. With widths 50, 80, 30 and order {2, 0, 1}, item 0 spans x = 30 to 80. An index
// not found in order_ gives an empty rectangle.
CRect CHeaderCtrl::RectOf(int index) const {
  CRect client;
  GetClientRect(&client);
  int x = 0;
  for (int i : order_) {
    const int w = items_[static_cast<size_t>(i)].width;
    if (i == index) return CRect(x, 0, x + w, client.Height());
    x += w;
  }
  return CRect();
}

// The item under the point; flags tell a divider (the right edge of the item) from its body.
int CHeaderCtrl::Hit(CPoint pt, UINT* flags) const {
  CRect client;
  GetClientRect(&client);
  *flags = HHT_NOWHERE;
  // Points above or below the bar hit nothing, even while the mouse is captured and reports such
  // positions.
  if (pt.y < 0 || pt.y >= client.Height()) return -1;
  int x = 0;
  for (size_t k = 0; k < order_.size(); ++k) {
    const int i = order_[k];
    const int right = x + items_[static_cast<size_t>(i)].width;
    // The divider is tested before the body, so it takes pixels from both neighbours: an edge at x
    // = 100 claims 97 to 103, and the body of a wide next item answers from 104.
    if (std::abs(pt.x - right) <= kDividerSlop) {
      // The divider belongs to the item on its left (a zero-width item last wins).
      *flags = HHT_ONDIVIDER;
      return i;
    }
    if (pt.x >= x && pt.x < right) {
      *flags = HHT_ONHEADER;
      return i;
    }
    x = right;
  }
  return -1;
}

// Sends one header notification and returns the parent's answer. Without a target the answer is 0,
// which the tracking code reads as consent. The structure lives on the stack, so it and hd are
// valid only during the call; hd is null for clicks.
LRESULT CHeaderCtrl::Notify(UINT code, int item, HDITEM* hd, int button) {
  CWnd* target = NotifyTarget();
  if (!target) return 0;
  NMHEADER nm;
  nm.hdr = Header(*this, code);
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = hd;
  return target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// Two lists must stay in step: items_ is addressed by item index, and order_ holds those indices
// from left to right. order_ has to remain a permutation of 0 to n - 1, because painting and hit
// testing index items_ with its entries unchecked.
LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int n = static_cast<int>(items_.size());
  switch (message) {
    case HDM_GETITEMCOUNT:
      return n;
    case HDM_INSERTITEM: {
      const auto* hd = reinterpret_cast<const HDITEM*>(lParam);
      if (!hd) return -1;
      // A position past the end appends and a negative one inserts at the front, so the returned
      // index can differ from the one asked for.
      int pos = std::clamp(static_cast<int>(wParam), 0, n);
      Item item;
      if (hd->mask & HDI_TEXT) item.text = hd->pszText ? hd->pszText : "";
      if (hd->mask & HDI_WIDTH) item.width = std::max(0, hd->cxy);
      if (hd->mask & HDI_FORMAT) item.fmt = hd->fmt;
      if (hd->mask & HDI_LPARAM) item.lParam = hd->lParam;
      // Inserting shifts the later items up by one, so their entries in order_ are renumbered
      // before the new index is added. With order {1, 0} and an insert at 1, the entries become
      // {2, 0} and then, without HDI_ORDER, {2, 1, 0}.
      items_.insert(items_.begin() + pos, item);
      for (int& o : order_)
        if (o >= pos) ++o;
      const int at = (hd->mask & HDI_ORDER) ? std::clamp(hd->iOrder, 0, n) : pos;
      order_.insert(order_.begin() + std::min<int>(at, static_cast<int>(order_.size())), pos);
      Invalidate();
      return pos;
    }
    case HDM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n) return FALSE;
      // The reverse of inserting: drop the item, drop its entry, then close the gap in the
      // numbering. Deleting item 0 from order {2, 0, 1} leaves {2, 1}, which becomes {1, 0}. The
      // find relies on order_ containing every valid index.
      items_.erase(items_.begin() + i);
      order_.erase(std::find(order_.begin(), order_.end(), i));
      for (int& o : order_)
        if (o > i) --o;
      Invalidate();
      return TRUE;
    }
    case HDM_GETITEM: {
      const int i = static_cast<int>(wParam);
      auto* hd = reinterpret_cast<HDITEM*>(lParam);
      if (i < 0 || i >= n || !hd) return FALSE;
      const Item& it = items_[static_cast<size_t>(i)];
      if (hd->mask & HDI_WIDTH) hd->cxy = it.width;
      if (hd->mask & HDI_FORMAT) hd->fmt = it.fmt;
      if (hd->mask & HDI_LPARAM) hd->lParam = it.lParam;
      // The display position is not stored with the item; it is found by searching order_ for the
      // index.
      if (hd->mask & HDI_ORDER)
        hd->iOrder = static_cast<int>(std::find(order_.begin(), order_.end(), i) - order_.begin());
      // Text is copied into the caller's buffer, not handed out by pointer. At most cchTextMax - 1
      // bytes are taken and a terminator is added, so "Width" with cchTextMax 4 arrives as "Wid".
      // A missing or zero-sized buffer is skipped and the call still succeeds.
      if ((hd->mask & HDI_TEXT) && hd->pszText && hd->cchTextMax > 0) {
        const size_t m = std::min<size_t>(it.text.size(), static_cast<size_t>(hd->cchTextMax - 1));
        std::memcpy(const_cast<char*>(hd->pszText), it.text.data(), m);
        const_cast<char*>(hd->pszText)[m] = 0;
      }
      return TRUE;
    }
    case HDM_SETITEM: {
      const int i = static_cast<int>(wParam);
      const auto* hd = reinterpret_cast<const HDITEM*>(lParam);
      if (i < 0 || i >= n || !hd) return FALSE;
      Item& it = items_[static_cast<size_t>(i)];
      // Only fields named in the mask are replaced. HDI_TEXT with a null pointer clears the text,
      // and a negative width becomes 0.
      if (hd->mask & HDI_TEXT) it.text = hd->pszText ? hd->pszText : "";
      if (hd->mask & HDI_WIDTH) it.width = std::max(0, hd->cxy);
      if (hd->mask & HDI_FORMAT) it.fmt = hd->fmt;
      if (hd->mask & HDI_LPARAM) it.lParam = hd->lParam;
      Invalidate();
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      if (i < 0 || i >= n || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = RectOf(i);
      return TRUE;
    }
    case HDM_ORDERTOINDEX: {
      const int o = static_cast<int>(wParam);
      // A position outside the bar is returned unchanged, so callers cannot take the result as a
      // valid index without checking it.
      return o >= 0 && o < n ? order_[static_cast<size_t>(o)] : o;
    }
    case HDM_GETORDERARRAY: {
      // The caller's array may be larger than needed but not smaller; only the first n entries are
      // written.
      if (static_cast<int>(wParam) < n || !lParam) return FALSE;
      std::copy(order_.begin(), order_.end(), reinterpret_cast<int*>(lParam));
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      if (static_cast<int>(wParam) != n || !lParam) return FALSE;
      const int* o = reinterpret_cast<const int*>(lParam);
      // The new order is checked on a sorted copy, which must read 0, 1, 2 and so on. For three
      // items {0, 2, 2} fails at the second entry. order_ is assigned only after the check, so a
      // rejected array leaves the display as it was.
      std::vector<int> next(o, o + n), check = next;
      std::sort(check.begin(), check.end());
      for (int i = 0; i < n; ++i)
        if (check[static_cast<size_t>(i)] != i) return FALSE;  // not a permutation
      order_ = next;
      Invalidate();
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = Hit(CPoint(info->pt), &info->flags);
      return info->iItem;
    }
    case WM_LBUTTONDOWN: {
      UINT flags = 0;
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      const int i = Hit(pt, &flags);
      if (i < 0) return 0;
      // Capture keeps the moves and the release coming here when the pointer leaves the bar;
      // WM_LBUTTONUP gives it back.
      SetCapture();
      if (flags == HHT_ONDIVIDER) {
        HDITEM hd;
        hd.mask = HDI_WIDTH;
        hd.cxy = items_[static_cast<size_t>(i)].width;
        if (Notify(HDN_BEGINTRACK, i, &hd)) return 0;  // the parent refused
        tracking_ = i;
        // Width changes are measured from the press point, so pressing a few pixels beside the
        // divider does not make it jump. With a start width of 80 and a press at x = 102, moving
        // to 112 gives 90, and moving to 10 gives -12, held at 0.
        trackStartX_ = pt.x;
        trackStartWidth_ = items_[static_cast<size_t>(i)].width;
      } else {
        pressed_ = i;
        Invalidate();
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_ >= 0) {
        HDITEM hd;
        hd.mask = HDI_WIDTH;
        hd.cxy = std::max(0, trackStartWidth_ + GET_X_LPARAM(lParam) - trackStartX_);
        // A non-zero answer refuses this one width only. The next move is again computed from the
        // starting values, so the drag continues.
        if (!Notify(HDN_TRACK, tracking_, &hd)) {
          items_[static_cast<size_t>(tracking_)].width = hd.cxy;
          Invalidate();
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() == this) ReleaseCapture();
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (tracking_ >= 0) {
        // Tracking is ended before the parent is told, so mouse messages arriving while it handles
        // the notification no longer resize the item. Both notifications carry the final width.
        const int i = std::exchange(tracking_, -1);
        HDITEM hd;
        hd.mask = HDI_WIDTH;
        hd.cxy = items_[static_cast<size_t>(i)].width;
        Notify(HDN_ENDTRACK, i, &hd);
        Notify(HDN_ITEMCHANGED, i, &hd);
        return 0;
      }
      if (pressed_ >= 0) {
        const int i = std::exchange(pressed_, -1);
        Invalidate();
        UINT flags = 0;
        // A click counts only if the button is released over the body of the item it was pressed
        // on. Releasing over another item, over a divider or outside the bar just raises the item
        // again.
        if (Hit(pt, &flags) == i && flags == HHT_ONHEADER) Notify(HDN_ITEMCLICK, i, nullptr, 0);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      const int i = Hit(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags);
      // The flags are not examined, so a double click on a divider is reported too, for the item
      // whose right edge it is.
      if (i >= 0) Notify(HDN_ITEMDBLCLICK, i, nullptr, 0);
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing is reported as done; erasing first
      // would only add flicker.
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CHeaderCtrl::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.SelectObject(DrawFont());
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.SetBkMode(TRANSPARENT);
  for (int i : order_) {
    const Item& it = items_[static_cast<size_t>(i)];
    CRect r = RectOf(i);
    // Owner-drawn items go to the parent with their own rectangle and lParam, and the standard
    // edge and text are skipped. The device context belongs to this paint, so the handler must not
    // keep it.
    if (it.fmt & HDF_OWNERDRAW) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_HEADER;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = pressed_ == i ? ODS_SELECTED : 0;
      dis.hwndItem = m_hWnd;
      dis.hDC = dc.GetSafeHdc();
      dis.rcItem = r;
      dis.itemData = static_cast<uintptr_t>(it.lParam);
      if (CWnd* target = NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    dc.DrawEdge(&r, pressed_ == i ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    CRect t = r;
    t.DeflateRect(6, 0);
    // The low two bits of fmt hold the justification. They are masked out before comparing because
    // the same field carries other flags such as HDF_OWNERDRAW.
    const UINT align = (it.fmt & 0x3) == HDF_RIGHT ? DT_RIGHT : (it.fmt & 0x3) == HDF_CENTER ? DT_CENTER : DT_LEFT;
    dc.DrawText(it.text.c_str(), &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
  }
}

// ===================================================================== up-down control

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_updown32", "", style, rect, parent, id);
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  ::SendMessage(GetSafeHwnd(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
  return static_cast<int>(::SendMessage(GetSafeHwnd(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}

// Writes pos_ into the buddy window, but only with UDS_SETBUDDYINT set and a living buddy. The
// text is also an input: UDM_GETPOS32 reads it back, so what is written here must stay parseable
// there.
void CSpinButtonCtrl::UpdateBuddy() {
  if (!(GetStyle() & UDS_SETBUDDYINT) || !IsWindow(buddy_)) return;
  // Thousands separators unless UDS_NOTHOUSANDS.
  NumberBuffer buffer;
  const std::string text(FormatIntegerText(buffer, pos_, !(GetStyle() & UDS_NOTHOUSANDS), SignMode::kMinusOnly));
  CWnd::FromHandle(buddy_)->SetWindowText(text);
}

// Makes one user step: read the current position, ask the parent, limit or wrap, then store and
// announce. UDN_DELTAPOS goes out while the old position still stands.
void CSpinButtonCtrl::Step(int delta) {
  SendMessage(UDM_GETPOS32);  // a buddy showing numbers may have been edited: start from it
  // Ranges may run backwards (upper < lower): "up" moves toward upper.
  const int dir = upper_ >= lower_ ? 1 : -1;
  CWnd* target = NotifyTarget();
  NMUPDOWN nm;
  nm.hdr = Header(*this, UDN_DELTAPOS);
  nm.iPos = pos_;
  // With lower 10 and upper 0, an up press at 4 gives -1 and leads to 3. The parent may also
  // change iDelta in place, since the value is read back from nm after the notification.
  nm.iDelta = delta * dir;
  if (target && target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm)))
    return;  // the parent stopped it
  const int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
  int next = pos_ + nm.iDelta;
  // Wrapping jumps to the opposite end and does not carry the excess over: in the range 0 to 10,
  // position 9 plus 3 goes to 0. Without UDS_WRAP it stops at 10.
  if (next > hi) next = (GetStyle() & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (GetStyle() & UDS_WRAP) ? hi : lo;
  // A step that changes nothing, such as one against the end of the range, sends no scroll
  // messages.
  if (next == pos_) return;
  // The position and the buddy text are updated before the scroll messages, so a handler that asks
  // for the position gets the new one.
  pos_ = next;
  UpdateBuddy();
  if (target) {
    const UINT msg = (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // Only the low 16 bits fit in the message: position 70000 arrives as 4464. Handlers for larger
    // ranges have to ask with UDM_GETPOS32.
    target->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, pos_ & 0xFFFF), reinterpret_cast<LPARAM>(m_hWnd));
    target->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, pos_ & 0xFFFF), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UDM_SETRANGE32:
      lower_ = static_cast<int>(static_cast<intptr_t>(wParam));
      upper_ = static_cast<int>(lParam);
      // The old position is pulled into the new range at once. The bounds may be given in reverse,
      // and std::clamp needs them in order, hence the min and max.
      pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = lower_;
      if (lParam) *reinterpret_cast<int*>(lParam) = upper_;
      return 0;
    case UDM_SETPOS32: {
      const int old = pos_;
      // The position is clamped, and the answer is the previous one, not the one just set.
      pos_ = std::clamp(static_cast<int>(lParam), std::min(lower_, upper_), std::max(lower_, upper_));
      UpdateBuddy();
      return old;
    }
    case UDM_GETPOS32: {
      // With a buddy that shows numbers, the buddy's text is the position.
      bool error = false;
      if ((GetStyle() & UDS_SETBUDDYINT) && IsWindow(buddy_)) {
        std::string t = CWnd::FromHandle(buddy_)->GetWindowTextString();
        // Separators are removed before parsing, so "12,500" reads as 12500.
        t.erase(std::remove(t.begin(), t.end(), ','), t.end());
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 10);
        // The empty check is needed because strtol consumes nothing from an empty string and still
        // leaves end at the terminator, which would pass as a valid 0. Trailing characters, as in
        // "12a", and values outside the range are errors as well; pos_ then keeps its last good
        // value, which is what gets returned.
        error = t.empty() || *end != 0 || v < std::min(lower_, upper_) || v > std::max(lower_, upper_);
        if (!error) pos_ = static_cast<int>(v);
      }
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
      return pos_;
    }
    case UDM_SETBUDDY: {
      HWND old = buddy_;
      // The new buddy shows the current position right away; the former handle is the answer.
      buddy_ = reinterpret_cast<HWND>(wParam);
      UpdateBuddy();
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(buddy_);
    case WM_LBUTTONDOWN: {
      CRect r;
      GetClientRect(&r);
      const bool horz = (GetStyle() & UDS_HORZ) != 0;
      const bool first = horz ? GET_X_LPARAM(lParam) < r.Width() / 2 : GET_Y_LPARAM(lParam) < r.Height() / 2;
      // Vertical: the upper half goes up; horizontal: the right half goes up.
      pressedHalf_ = horz ? (first ? -1 : 1) : (first ? 1 : -1);
      Step(pressedHalf_);
      Invalidate();
      return 0;
    }
    case WM_LBUTTONUP:
      // The step was already made on the press, so the release only restores the raised look.
      pressedHalf_ = 0;
      Invalidate();
      return 0;
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect r;
      GetClientRect(&r);
      const bool horz = (GetStyle() & UDS_HORZ) != 0;
      CRect a = r, b = r;
      // The halves share the middle edge, and an odd size gives the extra pixel to the second: a
      // width of 17 splits into 8 and 9.
      if (horz) a.right = b.left = r.left + r.Width() / 2;
      else a.bottom = b.top = r.top + r.Height() / 2;
      dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
      // pressedHalf_ holds a direction, not a side. The first half is -1 (left) in a horizontal
      // control but +1 (top) in a vertical one, so the two tests are mirrored.
      dc.DrawEdge(&a, (horz ? pressedHalf_ < 0 : pressedHalf_ > 0) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      dc.DrawEdge(&b, (horz ? pressedHalf_ > 0 : pressedHalf_ < 0) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      CBrush arrow(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      dc.SelectObject(&arrow);
      dc.SelectStockObject(NULL_PEN);
      // Draws a small filled triangle around the centre of a box. A non-zero dirY points it up
      // (-1) or down (1); otherwise dirX picks left or right. For an up arrow centred at (10, 10)
      // the corners are (7, 11), (14, 11) and (10, 7).
      auto tri = [&](const CRect& box, int dirX, int dirY) {
        const CPoint c = box.CenterPoint();
        POINT p[3];
        if (dirY) {
          p[0] = {c.x - 3, c.y + dirY * -1};
          p[1] = {c.x + 4, c.y + dirY * -1};
          p[2] = {c.x, c.y + dirY * 3 - dirY * 1 - (dirY < 0 ? 0 : 0)};
          if (dirY < 0) { p[0].y = c.y + 1; p[1].y = c.y + 1; p[2].y = c.y - 3; }
          else { p[0].y = c.y - 1; p[1].y = c.y - 1; p[2].y = c.y + 3; }
        } else {
          if (dirX < 0) { p[0] = {c.x + 1, c.y - 3}; p[1] = {c.x + 1, c.y + 4}; p[2] = {c.x - 3, c.y}; }
          else { p[0] = {c.x - 1, c.y - 3}; p[1] = {c.x - 1, c.y + 4}; p[2] = {c.x + 3, c.y}; }
        }
        dc.Polygon(p, 3);
      };
      if (horz) { tri(a, -1, 0); tri(b, 1, 0); }
      else { tri(a, 0, -1); tri(b, 0, 1); }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

// ===================================================================== scroll bar

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  info_.fMask = SIF_ALL;
  return CWnd::Create("SCROLLBAR", "", style, rect, parent, id);
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
  return SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)) >= 0;
}
// The mask chooses which fields are filled in; the others keep what the caller had there. info is
// written before the message is sent, so it must not be null.
BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
  info->fMask = mask;
  return static_cast<BOOL>(::SendMessage(GetSafeHwnd(), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw)); }
int CScrollBar::GetScrollPos() const { return static_cast<int>(::SendMessage(GetSafeHwnd(), SBM_GETPOS, 0, 0)); }
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
}

namespace {
// The position limit of Windows: max - (page - 1) when there is a page.
int ClampScroll(const SCROLLINFO& si, int pos) {
  // For a range of 0 to 100 a page of 10 gives a last position of 91, and no page gives 100. The
  // cast to int comes before the subtraction because nPage is unsigned and 0 - 1 would wrap. A
  // page larger than the range leaves nMin as the only position.
  const int top = std::max(si.nMin, si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0));
  return std::clamp(pos, si.nMin, top);
}
// Applies a SCROLLINFO by its mask; answers the new position.
int ApplyScrollInfo(SCROLLINFO& state, const SCROLLINFO& in) {
  // The order matters: the page is limited by the new range, and the position by both. A maximum
  // below the minimum collapses to the minimum.
  if (in.fMask & SIF_RANGE) {
    state.nMin = in.nMin;
    state.nMax = std::max(in.nMin, in.nMax);
  }
  if (in.fMask & SIF_PAGE) state.nPage = std::min<UINT>(in.nPage, static_cast<UINT>(state.nMax - state.nMin + 1));
  if (in.fMask & SIF_POS) state.nPos = in.nPos;
  // Runs even when no position was passed, as a new range or page can push the old one out. In 0
  // to 100 with page 10 and position 91, raising the page to 30 moves the position to 71.
  state.nPos = ClampScroll(state, state.nPos);
  return state.nPos;
}
// Here the mask in out is input: it names the fields the caller wants, and the rest stay
// untouched.
void ReadScrollInfo(const SCROLLINFO& state, SCROLLINFO* out) {
  if (out->fMask & SIF_RANGE) {
    out->nMin = state.nMin;
    out->nMax = state.nMax;
  }
  if (out->fMask & SIF_PAGE) out->nPage = state.nPage;
  if (out->fMask & SIF_POS) out->nPos = state.nPos;
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = state.nTrackPos;
}
}  // namespace

int CScrollBar::Clamp(int pos) const { return ClampScroll(info_, pos); }

// Arrows are square but take at most half the length each; the thumb moves in the track between
// them. For a vertical bar of 20 by 200, range 0 to 99, page 25 and position 30: arrow 20, track
// 160, thumb 40, 75 scrollable steps, so the thumb starts at 20 + 120 * 30 / 75 = 68. At position
// 75 it ends at 180, flush with the lower arrow.
CRect CScrollBar::ThumbRect() const {
  CRect r;
  GetClientRect(&r);
  const bool v = Vertical();
  const int arrow = v ? std::min<int>(r.Width(), r.Height() / 2) : std::min<int>(r.Height(), r.Width() / 2);
  const int track = (v ? r.Height() : r.Width()) - 2 * arrow;
  const int range = info_.nMax - info_.nMin + 1;
  if (track <= 0 || range <= 0) return CRect();
  // The thumb is proportional to the page but at least 8 pixels, unless the track is shorter. The
  // product is formed in 64 bits because a large range would overflow int.
  int len = info_.nPage ? std::max(8, static_cast<int>(static_cast<int64_t>(track) * static_cast<int>(info_.nPage) / range)) : 8;
  len = std::min(len, track);
  // This is the number of steps the position can move; the minimum of 1 prevents a division by
  // zero when the page fills the range.
  const int span = std::max(1, range - std::max<int>(static_cast<int>(info_.nPage), 1));
  const int at = arrow + static_cast<int>(static_cast<int64_t>(track - len) * (info_.nPos - info_.nMin) / span);
  return v ? CRect(0, at, r.Width(), at + len) : CRect(at, 0, at + len, r.Height());
}

// The position is cut to 16 bits. For larger values a handler can read nTrackPos through
// SIF_TRACKPOS during a drag. lParam tells the parent which bar is speaking.
void CScrollBar::Scroll(UINT code, int pos) {
  if (CWnd* target = NotifyTarget())
    target->SendMessage(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), pos & 0xFFFF),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

// Mouse input does not move nPos. The bar reports line, page and thumb requests, and the position
// changes only when someone answers with a position, range or scroll info message.
LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETSCROLLINFO: {
      const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!in) return -1;
      const int pos = ApplyScrollInfo(info_, *in);
      if (wParam) Invalidate();
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!out) return FALSE;
      ReadScrollInfo(info_, out);
      return TRUE;
    }
    case SBM_SETPOS: {
      const int old = info_.nPos;
      info_.nPos = Clamp(static_cast<int>(wParam));
      if (lParam) Invalidate();
      return old;
    }
    case SBM_GETPOS:
      return info_.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO in;
      in.fMask = SIF_RANGE;
      in.nMin = static_cast<int>(static_cast<intptr_t>(wParam));
      in.nMax = static_cast<int>(lParam);
      ApplyScrollInfo(info_, in);
      if (message == SBM_SETRANGEREDRAW) Invalidate();
      return info_.nPos;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = info_.nMin;
      if (lParam) *reinterpret_cast<int*>(lParam) = info_.nMax;
      return 0;
    case WM_LBUTTONDOWN: {
      const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      CRect r;
      GetClientRect(&r);
      const bool v = Vertical();
      const int c = v ? pt.y : pt.x;
      const int len = v ? r.Height() : r.Width();
      // The arrow size must follow the same formula as ThumbRect, here and in the mouse move code,
      // or clicks and drags would disagree with the drawn thumb.
      const int arrow = v ? std::min<int>(r.Width(), r.Height() / 2) : std::min<int>(r.Height(), r.Width() / 2);
      const CRect thumb = ThumbRect();
      if (c < arrow) Scroll(SB_LINEUP);
      else if (c >= len - arrow) Scroll(SB_LINEDOWN);
      else if (thumb.PtInRect(pt)) {
        dragging_ = true;
        // Remembers where inside the thumb it was grabbed, so that the same spot stays under the
        // pointer during the drag.
        dragOffset_ = c - (v ? thumb.top : thumb.left);
        // Starting from the current position makes a press and release without movement report an
        // unchanged position.
        info_.nTrackPos = info_.nPos;
        SetCapture();
      } else if (c < (v ? thumb.top : thumb.left)) Scroll(SB_PAGEUP);
      else Scroll(SB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        CRect r;
        GetClientRect(&r);
        const bool v = Vertical();
        const int arrow = v ? std::min<int>(r.Width(), r.Height() / 2) : std::min<int>(r.Height(), r.Width() / 2);
        const CRect thumb = ThumbRect();
        // The thumb's length, not its place, enters the calculation, so it does not matter whether
        // the parent has already moved nPos. This is the inverse of ThumbRect: in its example,
        // grabbing at y = 78 gives offset 10, and moving to 94 gives 94 - 10 - 20 = 64 of 120
        // pixels, hence position 64 * 75 / 120 = 40.
        const int track = (v ? r.Height() : r.Width()) - 2 * arrow - (v ? thumb.Height() : thumb.Width());
        const int c = (v ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - dragOffset_ - arrow;
        const int span = ClampScroll(info_, info_.nMax) - info_.nMin;
        info_.nTrackPos = track > 0 ? Clamp(info_.nMin + static_cast<int>(static_cast<int64_t>(c) * span / track)) : info_.nPos;
        Scroll(SB_THUMBTRACK, info_.nTrackPos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        if (GetCapture() == this) ReleaseCapture();
        // The final position is sent before SB_ENDSCROLL. The latter follows each button release,
        // including those after arrow and page clicks.
        Scroll(SB_THUMBPOSITION, info_.nTrackPos);
      }
      Scroll(SB_ENDSCROLL);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CScrollBar::Paint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  HBRUSH brush = AskCtlColor(dc, WM_CTLCOLORSCROLLBAR, GetSysColorBrush(COLOR_SCROLLBAR));
  dc.FillRect(&r, CBrush::FromHandle(brush));
  CRect thumb = ThumbRect();
  // With no room between the arrows ThumbRect is empty, and only the background is drawn.
  if (!thumb.IsRectEmpty()) dc.FillSolidRect(&thumb, GetSysColor(COLOR_BTNSHADOW));
}

namespace {
// State of the bars that belong to a window itself, keyed by window and bar. The map is allocated
// once and not destroyed at exit, so code running during static destruction can still reach it.
std::map<std::pair<HWND, int>, SCROLLINFO>& WindowBars() {
  static auto* bars = new std::map<std::pair<HWND, int>, SCROLLINFO>();
  return *bars;
}
}  // namespace

// SB_CTL means that hwnd is itself a scroll bar control, so the request is forwarded to it. For
// other bars the state is created on first use, then updated with the same rules as the control's.
// The answer is the position after clamping.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!IsWindow(hwnd) || !info) return 0;
  if (bar == static_cast<int>(SB_CTL)) {
    CWnd* w = CWnd::FromHandle(hwnd);
    return static_cast<int>(w->SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
  }
  return ApplyScrollInfo(WindowBars()[{hwnd, bar}], *info);
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!IsWindow(hwnd) || !info) return FALSE;
  if (bar == static_cast<int>(SB_CTL))
    return static_cast<BOOL>(CWnd::FromHandle(hwnd)->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  // A window bar that has not been set up yet gives FALSE and leaves info alone; looking it up
  // does not create an entry.
  auto it = WindowBars().find({hwnd, bar});
  if (it == WindowBars().end()) return FALSE;
  ReadScrollInfo(it->second, info);
  return TRUE;
}

// Returns 0 on failure as well, so callers who must tell that from a real position 0 need
// GetScrollInfo.
int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// ===================================================================== tooltips

CToolTipCtrl::CToolTipCtrl() = default;

// The window has an empty rectangle because it is not what the user sees: it receives messages and
// timers, while Show displays the text through QToolTip.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CWnd::CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "tooltips_class32", "",
                        WS_POPUP | style, CRect(0, 0, 0, 0), parent, 0);
}

// Without a rectangle the tool covers the whole window, marked by TTF_IDISHWND; with one it covers
// that part in client coordinates. Window and id together are the key, so adding the same pair
// again replaces the earlier tool.
BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id) {
  if (!wnd) return FALSE;
  TOOLINFO ti;
  ti.hwnd = wnd->m_hWnd;
  ti.uId = id;
  ti.text = text ? text : "";
  if (rect) {
    ti.rect = *rect;
  } else {
    ti.uFlags |= TTF_IDISHWND;
  }
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TOOLINFO ti;
  ti.hwnd = wnd ? wnd->m_hWnd : nullptr;
  ti.uId = id;
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetDelayTime(UINT which, int ms) { SendMessage(TTM_SETDELAYTIME, which, ms); }

// Reads the fields directly. A selector without a delay of its own, such as TTDT_AUTOMATIC, gets
// the initial delay.
int CToolTipCtrl::GetDelayTime(UINT which) const {
  switch (which) {
    case TTDT_AUTOPOP: return autoPop_;
    case TTDT_INITIAL: return initial_;
    case TTDT_RESHOW: return reshow_;
    default: return initial_;
  }
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }

// Hover detection runs on the messages passed in here, so the owner has to forward the mouse moves
// and clicks of its tool windows.
void CToolTipCtrl::RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }

void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }

std::string CToolTipCtrl::ShownText() const {
  return shown_ >= 0 && shown_ < static_cast<int>(tools_.size()) ? tools_[static_cast<size_t>(shown_)].text : std::string();
}

// The first match in the order of adding wins. A whole-window tool therefore hides rectangle tools
// added after it for the same window.
int CToolTipCtrl::ToolAt(HWND hwnd, POINT client) const {
  for (size_t i = 0; i < tools_.size(); ++i) {
    const TOOLINFO& t = tools_[i];
    if (t.hwnd != hwnd) continue;
    if (t.uFlags & TTF_IDISHWND) return static_cast<int>(i);
    if (CRect(t.rect).PtInRect(client)) return static_cast<int>(i);
  }
  return -1;
}

void CToolTipCtrl::Show() {
  if (hover_ < 0) return;
  // shown_ is set before the owner is told, so ShownText already answers during TTN_SHOW. The text
  // is read after that notification from the stored entry, which lets the owner supply it at the
  // last moment with TTM_UPDATETIPTEXT.
  shown_ = hover_;
  const TOOLINFO& t = tools_[static_cast<size_t>(shown_)];
  if (CWnd* owner = CWnd::FromHandle(t.hwnd)) {
    NMHDR nm = Header(*this, TTN_SHOW);
    nm.idFrom = t.uId;
    owner->SendMessage(WM_NOTIFY, t.uId, reinterpret_cast<LPARAM>(&nm));
  }
  // QToolTip needs a widget application. On the offscreen platform nothing is displayed, but
  // shown_ and the hide timer work as usual.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
      QGuiApplication::platformName() != QLatin1String("offscreen"))
    QToolTip::showText(QPoint(lastScreen_.x, lastScreen_.y + 20), QString::fromStdString(t.text));
  KillTimer(kPopTimer);
  // An auto-pop time of 0 starts no timer, so the tip stays until something else hides it.
  if (autoPop_ > 0) SetTimer(kPopTimer, static_cast<UINT>(autoPop_));
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ADDTOOL: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!ti) return FALSE;
      for (TOOLINFO& t : tools_)
        if (t.hwnd == ti->hwnd && t.uId == ti->uId) {
          t = *ti;
          return TRUE;
        }
      tools_.push_back(*ti);
      return TRUE;
    }
    case TTM_DELTOOL: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!ti) return 0;
      for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].hwnd == ti->hwnd && tools_[i].uId == ti->uId) {
          if (shown_ == static_cast<int>(i) || hover_ == static_cast<int>(i)) Pop();
          tools_.erase(tools_.begin() + static_cast<ptrdiff_t>(i));
          // Tools are remembered by index, so those behind the removed one move down: with tool 3
          // shown, deleting tool 1 makes it 2.
          if (shown_ > static_cast<int>(i)) --shown_;
          if (hover_ > static_cast<int>(i)) --hover_;
          break;
        }
      return 0;
    }
    case TTM_UPDATETIPTEXT: {
      const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!ti) return 0;
      for (TOOLINFO& t : tools_)
        if (t.hwnd == ti->hwnd && t.uId == ti->uId) t.text = ti->text;
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(tools_.size());
    case TTM_SETDELAYTIME: {
      const int ms = static_cast<int>(lParam);
      switch (wParam) {
        // One value sets all three delays: 400 gives 400, 4000 and 80. A negative value restores
        // 500, 5000 and 100, the same defaults the separate selectors use.
        case TTDT_AUTOMATIC:
          initial_ = ms < 0 ? 500 : ms;
          autoPop_ = initial_ * 10;
          reshow_ = initial_ / 5;
          break;
        case TTDT_INITIAL: initial_ = ms < 0 ? 500 : ms; break;
        case TTDT_AUTOPOP: autoPop_ = ms < 0 ? 5000 : ms; break;
        case TTDT_RESHOW: reshow_ = ms < 0 ? 100 : ms; break;
        default: break;
      }
      return 0;
    }
    case TTM_ACTIVATE:
      active_ = wParam != 0;
      // Turning tips off also hides a visible one and cancels a pending one; relayed events are
      // then ignored until activation.
      if (!active_) Pop();
      return 0;
    case TTM_POP:
      KillTimer(kShowTimer);
      KillTimer(kPopTimer);
      if (shown_ >= 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) QToolTip::hideText();
      // hover_ is deliberately not reset here. Since a move within the same tool is ignored, a tip
      // that was popped does not come back while the pointer stays on that tool.
      shown_ = -1;
      return 0;
    case TTM_RELAYEVENT: {
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      if (!m || !active_) return 0;
      const POINT client{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
      if (m->message == WM_MOUSEMOVE) {
        if (CWnd* w = CWnd::FromHandle(m->hwnd)) {
          CPoint s(client);
          w->ClientToScreen(&s);
          // Updated on each move, even within one tool, so the tip appears where the pointer is
          // when the timer fires, not where it entered.
          lastScreen_ = s;
        }
        const int tool = ToolAt(m->hwnd, client);
        if (tool == hover_) return 0;
        // Must be read before Pop, which clears shown_; afterwards the short delay could not be
        // chosen.
        const bool wasShown = shown_ >= 0;
        Pop();
        hover_ = tool;
        // Moving from one tip to the next uses the short re-show delay.
        if (tool >= 0) SetTimer(kShowTimer, static_cast<UINT>(wasShown ? reshow_ : initial_));
        return 0;
      }
      if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN || m->message == WM_MBUTTONDOWN ||
          m->message == WM_LBUTTONUP || m->message == WM_RBUTTONUP || m->message == WM_MBUTTONUP) {
        Pop();  // a click hides the tip until the mouse moves to another tool
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Window timers repeat until killed, so each is stopped on its first tick to act once.
        KillTimer(kShowTimer);
        Show();
      } else if (wParam == kPopTimer) {
        KillTimer(kPopTimer);
        if (shown_ >= 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) QToolTip::hideText();
        shown_ = -1;
      }
      return 0;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace plat
