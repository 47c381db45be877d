/*
 * Implements two child controls, a button and a static, that keep their own state and paint
 * themselves through a device context. Input messages change the button's check_, pushed_,
 * tracking_ and focused_ fields in DefWindowProc, which then invalidates the window, and the later
 * WM_PAINT draws from those fields. A completed press, by mouse, space bar or BM_CLICK, ends in
 * Click, which updates the check mark and then tells the parent. Owner-drawn controls hand the
 * painting out with WM_DRAWITEM, and CButton::OnChildNotify offers that message to the button's
 * own DrawItem before the parent has to handle it.
 */
#include "platform/gui/Button.h"

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"

namespace plat {

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// Asks through the window handle, so a call from another thread is run on the owner thread. A
// stale handle yields 0, which reads as unchecked.
int CButton::GetCheck() const { return static_cast<int>(::SendMessage(GetSafeHwnd(), BM_GETCHECK, 0, 0)); }
// BM_SETCHECK stores and repaints but sends no BN_CLICKED, so setting a check from code does not
// look like a user's click.
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

// Only marks that the base version ran. An override that calls this base version also counts as
// not having drawn.
void CButton::DrawItem(LPDRAWITEMSTRUCT) { reflectedToBase_ = true; }

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    // The flag must be cleared before each virtual call, or a result left from an earlier paint
    // would decide this one.
    reflectedToBase_ = false;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (reflectedToBase_) return FALSE;  // not overridden: the parent draws it
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CControlWnd::OnChildNotify(message, wParam, lParam, pResult);
}

bool CButton::IsPush() const {
  const UINT kind = GetStyle() & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW;
}

// The manual types fall to the default case: their check_ stays as it is and the parent has to set
// it on BN_CLICKED.
void CButton::Click() {
  switch (GetStyle() & BS_TYPEMASK) {
    // An indeterminate box becomes checked here, since only BST_CHECKED turns into unchecked.
    case BS_AUTOCHECKBOX: check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    // Cycles 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
    case BS_AUTO3STATE: check_ = (check_ + 1) % 3; break;
    case BS_AUTORADIOBUTTON: {
      // Clears the other auto radio buttons of the same parent.
      check_ = BST_CHECKED;
      // The cast comes before the style test because the same low style bits mean something else
      // in other control classes; a static must not be taken for a radio button.
      if (CWnd* parent = GetParent())
        for (CWnd* sibling : parent->Children())
          if (sibling != this && dynamic_cast<CButton*>(sibling) &&
              (sibling->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            static_cast<CButton*>(sibling)->SetCheck(BST_UNCHECKED);
      break;
    }
    default: break;
  }
  Invalidate();
  // Comes last so that a handler calling GetCheck sees the new state. Neither Click nor its
  // callers here touch the button's fields afterwards.
  NotifyParent(BN_CLICKED);
}

// pushed_ means the button looks pressed, tracking_ that a mouse press is in progress. They differ
// while the pointer is dragged off a held button: tracking_ stays true, pushed_ turns false.
LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK: return check_;
    case BM_SETCHECK:
      check_ = static_cast<int>(wParam);
      Invalidate();
      return 0;
    case BM_GETSTATE:
      // The check value uses the low two bits and the flags lie above it: checked and pressed
      // without focus is 1 | 4 = 5.
      return check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
    case BM_SETSTATE:
      pushed_ = wParam != 0;
      Invalidate();
      return 0;
    case BM_SETSTYLE:
      // Both the removed and the added bits are masked, so only the button type changes and the
      // other style bits survive.
      ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (lParam) Invalidate();
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled()) Click();
      return 0;
    case WM_ENABLE:
      // Drawn again in its new state, as a greyed caption.
      Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Focus is taken before pushed_ is set, because focus messages can clear it again. A double
      // click counts as another press, so fast clicking loses none.
      if (GetFocus() != this) SetFocus();
      pushed_ = tracking_ = true;
      SetCapture();
      Invalidate();
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        CRect client;
        GetClientRect(&client);
        // With the capture held, moves arrive from outside the window too, with coordinates that
        // may be negative. The right and bottom edges are outside: in a client area 75 wide, x =
        // 74 is over the button and x = 75 is not.
        const bool over = client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (over != pushed_) {
          pushed_ = over;
          Invalidate();
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      tracking_ = false;
      // The outcome is saved and both flags cleared before the capture is released, so a
      // WM_CAPTURECHANGED arriving then finds nothing to cancel. Releasing outside the button
      // gives fire = false and no click.
      const bool fire = pushed_;
      pushed_ = false;
      if (GetCapture() == this) ReleaseCapture();
      Invalidate();
      if (fire) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. Losing it to another window cancels the press
      // without a click.
      if (tracking_ && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        tracking_ = pushed_ = false;
        Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        pushed_ = true;
        Invalidate();
      }
      return 0;
    case WM_KEYUP:
      // Fires only if the press is still standing: losing the focus between key down and key up
      // clears pushed_ and so cancels the click.
      if (wParam == VK_SPACE && pushed_) {
        pushed_ = false;
        Click();
      }
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      Invalidate();
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      pushed_ = false;
      Invalidate();
      return 0;
    case WM_GETDLGCODE: {
      const UINT kind = GetStyle() & BS_TYPEMASK;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills the whole client area itself; with
      // owner draw, the drawing code must cover it.
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CButton::Paint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.SelectObject(DrawFont());
  const UINT kind = GetStyle() & BS_TYPEMASK;
  if (kind == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused_ ? ODS_FOCUS : 0) |
                    (IsWindowEnabled() ? 0 : ODS_DISABLED) | (check_ == BST_CHECKED ? ODS_CHECKED : 0);
    dis.hwndItem = m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = r;
    // dis lives on this stack frame, so the receiver may use the pointer only during the call.
    if (CWnd* target = NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Colours are set before AskCtlColor gets the dc, so that any it changes there are kept for the
  // text.
  dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  HBRUSH brush = AskCtlColor(dc, WM_CTLCOLORBTN, GetSysColorBrush(COLOR_BTNFACE));
  dc.FillRect(&r, CBrush::FromHandle(brush));
  dc.SetBkMode(TRANSPARENT);
  const std::string text = GetWindowTextString();
  if (IsPush()) {
    CRect face = r;
    if (kind == BS_DEFPUSHBUTTON) {
      CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
      dc.FrameRect(&face, &frame);
      face.DeflateRect(1, 1);
    }
    // BF_ADJUST shrinks face to the inside of the edge. A default button of 75 by 23 goes from
    // (0,0,75,23) to (1,1,74,22) after the frame and (3,3,72,20) after the edge; when pressed, the
    // caption moves to (4,4,73,21).
    dc.DrawEdge(&face, pushed_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    if (pushed_) face.OffsetRect(1, 1);
    dc.DrawText(text.c_str(), &face, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (focused_) {
      // Measured from r rather than face, so the focus rectangle stays put when the caption
      // shifts.
      CRect f = r;
      f.DeflateRect(4, 4);
      dc.DrawFocusRect(&f);
    }
    return;
  }
  // Check box or radio button: a 13-pixel box at the left, the text beside it.
  const int box = 13;
  // Centred vertically: with a height of 20 the offset is (20 - 13) / 2 = 3, and the box spans 3
  // to 16.
  CRect b(r.left, r.top + (r.Height() - box) / 2, r.left + box, r.top + (r.Height() - box) / 2 + box);
  CBrush white(GetSysColor(COLOR_WINDOW));
  CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  dc.SelectObject(&pen);
  dc.SelectObject(&white);
  const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  if (radio) dc.Ellipse(&b);
  else dc.Rectangle(&b);
  if (check_ != BST_UNCHECKED && kind != BS_GROUPBOX) {
    CBrush mark(GetSysColor(check_ == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    CRect m = b;
    // Leaves a mark of 7 by 7 pixels, as 13 - 2 * 3 = 7.
    m.DeflateRect(3, 3);
    if (radio) {
      dc.SelectObject(&mark);
      dc.SelectStockObject(NULL_PEN);
      dc.Ellipse(&m);
    } else {
      dc.FillRect(&m, &mark);
    }
  }
  CRect t = r;
  t.left = b.right + 4;
  dc.DrawText(text.c_str(), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (focused_) {
    CRect calc = t;
    // DT_CALCRECT draws nothing and sizes calc to the text. It is then moved down to match the
    // centred caption: a 14-pixel text in a height of 20 moves by 3.
    dc.DrawText(text.c_str(), &calc, DT_SINGLELINE | DT_CALCRECT);
    calc.OffsetRect(0, (t.Height() - calc.Height()) / 2);
    calc.InflateRect(1, 0);
    dc.DrawFocusRect(&calc);
  }
}

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("STATIC", text, style, rect, parent, id);
}

// Returns the previous bitmap, which is not deleted here, so the caller can free it. Passing null
// removes the picture.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETIMAGE: {
      HBITMAP old = bitmap_;
      if (wParam == IMAGE_BITMAP) bitmap_ = reinterpret_cast<HBITMAP>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(bitmap_) : 0;
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect r;
      GetClientRect(&r);
      const DWORD type = GetStyle() & SS_TYPEMASK;
      // A dark line beside a light one gives the look of a groove. These line and frame types show
      // no text.
      if (type == SS_ETCHEDHORZ) {
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(r.left, r.top + 1, r.Width(), 1, GetSysColor(COLOR_3DHIGHLIGHT));
        return 0;
      }
      if (type == SS_ETCHEDVERT) {
        dc.FillSolidRect(r.left, r.top, 1, r.Height(), GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(r.left + 1, r.top, 1, r.Height(), GetSysColor(COLOR_3DHIGHLIGHT));
        return 0;
      }
      if (type == SS_WHITEFRAME) {
        CBrush white(RGB(255, 255, 255));
        dc.FrameRect(&r, &white);
        return 0;
      }
      CRect inner = r;
      if (GetStyle() & SS_SUNKEN) {
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(r.left, r.top, 1, r.Height(), GetSysColor(COLOR_3DSHADOW));
        // Drawn after the dark sides, so the light colour wins in the top right and bottom left
        // corners. An owner drawer gets inner, which leaves this edge outside its rectangle.
        dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, GetSysColor(COLOR_3DHIGHLIGHT));
        dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), GetSysColor(COLOR_3DHIGHLIGHT));
        inner.DeflateRect(1, 1);
      }
      if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = IsWindowEnabled() ? 0 : ODS_DISABLED;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = inner;
        if (CWnd* target = NotifyTarget()) target->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return 0;
      }
      if (type == SS_BITMAP) {
        if (bitmap_ != nullptr) {
          BITMAP bm{};
          CBitmap* bitmap = CBitmap::FromHandle(bitmap_);
          // A result of 0 means the handle gave no bitmap data, and nothing is drawn. Otherwise
          // the picture is copied unscaled from the top left corner.
          if (bitmap->GetBitmap(&bm) != 0) {
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            CBitmap* old = mem.SelectObject(bitmap);
            dc.BitBlt(r.left, r.top, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
            // Puts the earlier bitmap back so that the caller's is no longer selected when mem
            // goes away.
            mem.SelectObject(old);
          }
        }
        return 0;
      }
      dc.SelectObject(DrawFont());
      dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
      HBRUSH brush = AskCtlColor(dc, WM_CTLCOLORSTATIC, GetSysColorBrush(COLOR_BTNFACE));
      dc.FillRect(&r, CBrush::FromHandle(brush));
      dc.SetBkMode(TRANSPARENT);
      const DWORD s = GetStyle();
      UINT format = DT_WORDBREAK;
      // The low two bits choose the alignment; anything but centre or right stays left-aligned.
      if ((s & 0x3) == SS_CENTER) format |= DT_CENTER;
      else if ((s & 0x3) == SS_RIGHT) format |= DT_RIGHT;
      if (s & SS_NOPREFIX) format |= DT_NOPREFIX;
      // DT_VCENTER works only on a single line, so word wrapping has to be dropped here.
      if (s & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
      dc.DrawText(GetWindowTextString().c_str(), &r, format);
      return 0;
    }
    case WM_SETTEXT: {
      // The base class handles the text first; the repaint then reads it back through
      // GetWindowTextString.
      const LRESULT res = CControlWnd::DefWindowProc(message, wParam, lParam);
      Invalidate();
      return res;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // Without SS_NOTIFY a static lets the mouse through to what lies under it.
      if (!(GetStyle() & SS_NOTIFY)) return HTTRANSPARENT;
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // SS_NOTIFY is tested again because a mouse message can also be sent directly, without a hit
      // test. In a double click the first press reports STN_CLICKED and the second STN_DBLCLK.
      if ((GetStyle() & SS_NOTIFY) && IsWindowEnabled())
        if (CWnd* target = NotifyTarget())
          target->SendMessage(WM_COMMAND,
                              MAKEWPARAM(GetDlgCtrlID(), message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK),
                              reinterpret_cast<LPARAM>(m_hWnd));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace plat
