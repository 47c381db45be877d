#pragma once
// CWnd: the window base of the layer. A window is registered in the process-wide handle
// registry (same handle space as message-only windows), receives numbered messages through
// WindowProc, and routes them through a message map chained to its base classes. The
// layer keeps the window's state; a WindowBackend shows it (Qt) or simulates it (tests).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinMessages.h"
#include "platform/core/WindowRegistry.h"
#include "platform/gui/WinGeometry.h"

namespace plat {

class CWnd;
class CDC;
class CScrollBar;

// ---- message maps ----
// One entry: a window message (nID 0), a command or control notification (WM_COMMAND with
// nCode and an id range), a WM_NOTIFY code with an id range, or a reflected message.
using AFX_MSG_THUNK = LRESULT (*)(CWnd* self, WPARAM wParam, LPARAM lParam);
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_MSG_THUNK pfn;  // null ends the table
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                 \
 protected:                                                   \
  static const ::plat::AFX_MSGMAP* GetThisMessageMap();               \
  const ::plat::AFX_MSGMAP* GetMessageMap() const override;           \
                                                              \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const ::plat::AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::plat::AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass [[maybe_unused]] = baseClass;                             \
    static const ::plat::AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                          \
  {0, 0, 0, 0, nullptr}                                                            \
  }                                                                                \
  ;                                                                                \
  static const ::plat::AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                              \
  }

// An entry whose body sees `self` (the window as ThisClass), wParam and lParam.
#define NB_MAP_ENTRY(msg, code, id, lastId, ...)                                   \
  {msg, code, id, lastId, [](::plat::CWnd* w_, WPARAM wParam, LPARAM lParam) -> LRESULT {  \
     auto* self = static_cast<ThisClass*>(w_);                                     \
     (void)self; (void)wParam; (void)lParam;                                       \
     __VA_ARGS__                                                                   \
   }},
#define NB_MSG_ENTRY(msg, ...) NB_MAP_ENTRY(msg, 0, 0, 0, __VA_ARGS__)
#define NB_MOUSE_ENTRY(msg, fn) NB_MSG_ENTRY(msg, self->fn(static_cast<UINT>(wParam), ::plat::CPoint(lParam)); return 0;)
#define NB_KEY_ENTRY(msg, fn)                                                      \
  NB_MSG_ENTRY(msg, self->fn(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), \
                             HIWORD(static_cast<uintptr_t>(lParam))); return 0;)
#define NB_NCMOUSE_ENTRY(msg, fn) NB_MSG_ENTRY(msg, self->fn(static_cast<UINT>(wParam), ::plat::CPoint(lParam)); return 0;)

#define ON_MESSAGE(msg, memberFxn) NB_MSG_ENTRY(msg, return (self->*(memberFxn))(wParam, lParam);)
#define ON_WM_CREATE() NB_MSG_ENTRY(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() NB_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() NB_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() NB_MSG_ENTRY(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_PAINT() NB_MSG_ENTRY(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT() NB_MSG_ENTRY(WM_NCPAINT, self->OnNcPaint(); return 0;)
// wParam of WM_ERASEBKGND and WM_CTLCOLOR* carries the CDC* in this layer.
#define ON_WM_ERASEBKGND() NB_MSG_ENTRY(WM_ERASEBKGND, return self->OnEraseBkgnd(reinterpret_cast<::plat::CDC*>(wParam));)
#define ON_WM_SIZE() \
  NB_MSG_ENTRY(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 0;)
#define ON_WM_MOVE() NB_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() NB_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() NB_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() NB_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() NB_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() NB_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() NB_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() NB_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() NB_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() NB_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEWHEEL()                                                                   \
  NB_MSG_ENTRY(WM_MOUSEWHEEL, return self->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), \
                                                        ::plat::CPoint(lParam));)
#define ON_WM_MOUSELEAVE() NB_MSG_ENTRY(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_MOUSEHOVER() NB_MOUSE_ENTRY(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_KEYDOWN() NB_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() NB_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() NB_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() NB_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() NB_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() NB_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_TIMER() NB_MSG_ENTRY(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SETFOCUS() NB_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS() NB_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_ACTIVATE()                                                                      \
  NB_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), ::plat::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                             HIWORD(wParam) != 0); return 0;)
#define ON_WM_NCACTIVATE() NB_MSG_ENTRY(WM_NCACTIVATE, return self->OnNcActivate(static_cast<BOOL>(wParam));)
#define ON_WM_ACTIVATEAPP() \
  NB_MSG_ENTRY(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;)
#define ON_WM_MOUSEACTIVATE()                                                                  \
  NB_MSG_ENTRY(WM_MOUSEACTIVATE, return self->OnMouseActivate(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                              LOWORD(static_cast<uintptr_t>(lParam)), \
                                                              HIWORD(static_cast<uintptr_t>(lParam)));)
#define ON_WM_NCHITTEST() NB_MSG_ENTRY(WM_NCHITTEST, return self->OnNcHitTest(::plat::CPoint(lParam));)
#define ON_WM_NCLBUTTONDOWN() NB_NCMOUSE_ENTRY(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() NB_NCMOUSE_ENTRY(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() NB_NCMOUSE_ENTRY(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() NB_NCMOUSE_ENTRY(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() NB_NCMOUSE_ENTRY(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCMOUSEMOVE() NB_NCMOUSE_ENTRY(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCRBUTTONDBLCLK() NB_NCMOUSE_ENTRY(WM_NCRBUTTONDBLCLK, OnNcRButtonDblClk)
// The layer gives windows no non-client area, so this is sent only by window code itself.
#define ON_WM_NCCALCSIZE()                                                               \
  NB_MSG_ENTRY(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(wParam),             \
                                                 reinterpret_cast<::plat::NCCALCSIZE_PARAMS*>(lParam)); return 0;)
#define ON_WM_SYSCOLORCHANGE() NB_MSG_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return 0;)
#define NB_CTLCOLOR_ENTRY(msg, kind)                                                           \
  NB_MSG_ENTRY(msg, return reinterpret_cast<LRESULT>(self->OnCtlColor(                        \
                        reinterpret_cast<::plat::CDC*>(wParam), ::plat::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), kind));)
#define ON_WM_CTLCOLOR()                                    \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX)     \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLOREDIT, CTLCOLOR_EDIT)         \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX)   \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORBTN, CTLCOLOR_BTN)           \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORDLG, CTLCOLOR_DLG)           \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR) \
  NB_CTLCOLOR_ENTRY(WM_CTLCOLORSTATIC, CTLCOLOR_STATIC)
#define ON_WM_DRAWITEM() \
  NB_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_MEASUREITEM() \
  NB_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_SYSCOMMAND() NB_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_GETMINMAXINFO() NB_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<::plat::MINMAXINFO*>(lParam)); return 0;)
#define ON_WM_MOVING() NB_MSG_ENTRY(WM_MOVING, self->OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); return TRUE;)
#define ON_WM_SIZING() NB_MSG_ENTRY(WM_SIZING, self->OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); return TRUE;)
#define ON_WM_ENTERSIZEMOVE() NB_MSG_ENTRY(WM_ENTERSIZEMOVE, self->OnEnterSizeMove(); return 0;)
#define ON_WM_EXITSIZEMOVE() NB_MSG_ENTRY(WM_EXITSIZEMOVE, self->OnExitSizeMove(); return 0;)
#define ON_WM_WINDOWPOSCHANGED() \
  NB_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<::plat::WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGING() \
  NB_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<::plat::WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_SETCURSOR()                                                                     \
  NB_MSG_ENTRY(WM_SETCURSOR, return self->OnSetCursor(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                      LOWORD(static_cast<uintptr_t>(lParam)),    \
                                                      HIWORD(static_cast<uintptr_t>(lParam)));)
#define ON_WM_SHOWWINDOW() \
  NB_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define NB_SCROLL_ENTRY(msg, fn)                                                              \
  NB_MSG_ENTRY(msg, self->fn(LOWORD(wParam), HIWORD(wParam),                                 \
                             reinterpret_cast<::plat::CScrollBar*>(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); return 0;)
#define ON_WM_VSCROLL() NB_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
#define ON_WM_HSCROLL() NB_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_COPYDATA()                                                                       \
  NB_MSG_ENTRY(WM_COPYDATA, return self->OnCopyData(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                    reinterpret_cast<::plat::COPYDATASTRUCT*>(lParam));)
#define ON_WM_CAPTURECHANGED() \
  NB_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return 0;)
#define ON_WM_GETDLGCODE() NB_MSG_ENTRY(WM_GETDLGCODE, return self->OnGetDlgCode();)
#define ON_WM_ENABLE() NB_MSG_ENTRY(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return 0;)
#define ON_WM_CONTEXTMENU() \
  NB_MSG_ENTRY(WM_CONTEXTMENU, self->OnContextMenu(::plat::CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), ::plat::CPoint(lParam)); return 0;)

// Commands and control notifications (WM_COMMAND: LOWORD id, HIWORD code, lParam control).
#define ON_COMMAND(id, memberFxn) NB_MAP_ENTRY(WM_COMMAND, 0, id, id, (self->*(memberFxn))(); return TRUE;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  NB_MAP_ENTRY(WM_COMMAND, 0, id, idLast, (self->*(memberFxn))(LOWORD(wParam)); return TRUE;)
#define ON_CONTROL(code, id, memberFxn) NB_MAP_ENTRY(WM_COMMAND, code, id, id, (self->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  NB_MAP_ENTRY(WM_COMMAND, code, id, idLast, (self->*(memberFxn))(LOWORD(wParam)); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
// WM_NOTIFY: handler (NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                              \
  NB_MAP_ENTRY(WM_NOTIFY, code, id, id, LRESULT r_ = 0;                             \
               (self->*(memberFxn))(reinterpret_cast<::plat::NMHDR*>(lParam), &r_); return r_;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                \
  NB_MAP_ENTRY(WM_NOTIFY, code, id, idLast, LRESULT r_ = 0;                         \
               (self->*(memberFxn))(static_cast<UINT>(wParam), reinterpret_cast<::plat::NMHDR*>(lParam), &r_); return r_;)
// Reflected to the control itself by its parent.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  NB_MAP_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, (self->*(memberFxn))(); return TRUE;)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                          \
  NB_MAP_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, LRESULT r_ = 0;             \
               (self->*(memberFxn))(reinterpret_cast<::plat::NMHDR*>(lParam), &r_); return r_;)
#define ON_WM_DRAWITEM_REFLECT() \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT() \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_CTLCOLOR_REFLECT()                                                    \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOREDIT,                                   \
               return reinterpret_cast<LRESULT>(self->CtlColor(reinterpret_cast<::plat::CDC*>(wParam), CTLCOLOR_EDIT));) \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORSTATIC,                                 \
               return reinterpret_cast<LRESULT>(self->CtlColor(reinterpret_cast<::plat::CDC*>(wParam), CTLCOLOR_STATIC));) \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORLISTBOX,                                \
               return reinterpret_cast<LRESULT>(self->CtlColor(reinterpret_cast<::plat::CDC*>(wParam), CTLCOLOR_LISTBOX));) \
  NB_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLORBTN,                                    \
               return reinterpret_cast<LRESULT>(self->CtlColor(reinterpret_cast<::plat::CDC*>(wParam), CTLCOLOR_BTN));)

// ---- painting seam ----
// During WM_PAINT the backend offers the surface being painted (the Qt backend: a QPainter*)
// and the invalid rectangle; BeginPaint asks the device-context code for a CDC over it.
struct PAINTSTRUCT {
  CDC* dc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{};
};

struct PaintSurface {
  void* painter = nullptr;  // QPainter* under Qt; null in the fake backend
  RECT rcPaint{};
};
// Installed by the device-context code. make: a CDC for the window's current paint
// surface; release: ends it at EndPaint.
using PaintDcMaker = CDC* (*)(CWnd& wnd, const PaintSurface& surface);
using PaintDcReleaser = void (*)(CWnd& wnd, CDC* dc);
void SetPaintDcHooks(PaintDcMaker make, PaintDcReleaser release);
// Window regions: turns an HRGN into rectangles (installed by the region code).
using RegionRectsFn = std::vector<RECT> (*)(HRGN rgn);
void SetRegionHook(RegionRectsFn fn);
// Native state the backend keeps with a window.
struct WindowPeer {
  virtual ~WindowPeer() = default;
};

// ---- the window ----
class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The window object of a handle of this layer, or null.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

  // Creation. Top-level windows take screen coordinates, children parent client ones.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT nID, void* createParam = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                        const RECT& rect, CWnd* parent, UINT nID, void* createParam = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL DestroyWindow();
  // After WM_NCDESTROY; self-deleting windows delete themselves here.
  virtual void PostNcDestroy();

  // Messages.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // An input message this window's embedded control takes itself (as a hosted control's
  // accelerator handling does): the pre-translation walk stops here and the message goes on
  // to the control, unseen by parents and the thread's own pre-translation.
  virtual bool KeepsInputForItsControl(const MSG& msg) { return false; }
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Looks a command or notification up in the message map chain.
  virtual BOOL OnCmdMsg(UINT message, UINT nID, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A child's notification offered back to the child before the parent handles it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The message being handled, passed to DefWindowProc.
  LRESULT Default();
  const MSG* GetCurrentMessage() const;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Family.
  CWnd* GetParent() const { return parent_; }
  CWnd* SetParent(CWnd* newParent);
  CWnd* GetOwner() const { return owner_ ? owner_ : parent_; }
  void SetOwner(CWnd* owner) { owner_ = owner; }
  CWnd* GetTopLevelParent() const;
  BOOL IsChild(const CWnd* wnd) const;
  const std::vector<CWnd*>& Children() const { return children_; }
  CWnd* GetWindow(UINT cmd) const;
  CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return GetWindow(cmd); }
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return static_cast<int>(id_); }

  // Styles.
  DWORD GetStyle() const { return style_; }
  DWORD GetExStyle() const { return exStyle_; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL IsTopLevel() const { return !(style_ & WS_CHILD) || !parent_; }

  // Geometry. The window has no non-client area of its own: a self-drawn frame answers
  // WM_NCHITTEST for its edges, so the window and client rectangles have the same size.
  void GetWindowRect(LPRECT rect) const;  // screen
  void GetClientRect(LPRECT rect) const;  // (0, 0, width, height)
  void ClientToScreen(LPPOINT pt) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT pt) const;
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT pts, UINT count) const;
  void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  // The rectangle as kept: screen coordinates (top level) or parent client ones (child).
  CRect GetPlacementRect() const { return rect_; }

  // Show state; maximise, minimise and restore are the layer's own.
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;  // this window and all its parents shown
  BOOL IsIconic() const { return showState_ == SW_SHOWMINIMIZED; }
  BOOL IsZoomed() const { return showState_ == SW_SHOWMAXIMIZED; }
  BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp);
  // Minimised strip show mode: with a height above 0 a minimised top level stays shown as a
  // strip of its normal width and that height at its minimised position (the placement's
  // ptMinPosition, else where it is); moving the strip moves that position. 0: native.
  void SetMinimizedStrip(int height) { stripHeight_ = height; }
  int MinimizedStrip() const { return stripHeight_; }
  // A window whose paint covers every pixel of what it is asked to paint: the window system
  // then paints nothing behind it (its parents and its own background are left out when it
  // alone changed). A window that paints only part of itself keeps the default, off.
  void SetOpaquePaint(bool opaque);
  bool PaintsOpaque() const { return opaquePaint_; }
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const { return !(style_ & WS_DISABLED); }
  // HRGN from the region code; null removes the shape. The shape is copied at once: the
  // layer never uses or deletes the handle afterwards, so the caller releases it.
  int SetWindowRgn(HRGN rgn, BOOL redraw);
  BOOL BringWindowToTop();
  BOOL SetForegroundWindow();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  static CWnd* GetForegroundWindow() { return GetActiveWindow(); }

  // Text (UTF-8).
  // The window's large or small icon (WM_SETICON, WM_GETICON); returns the previous one.
  HICON SetIcon(HICON icon, BOOL bigIcon);
  HICON GetIcon(BOOL bigIcon) const;
  void SetWindowText(const char* text);
  void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
  void GetWindowText(std::string& text) const { text = text_; }
  std::string GetWindowTextString() const { return text_; }
  int GetWindowTextLength() const { return static_cast<int>(text_.size()); }

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  // What is invalid in this window's top-level window, painted and shown now.
  void PaintPendingNow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN rgn = nullptr, UINT flags = RDW_INVALIDATE);
  CDC* BeginPaint(PAINTSTRUCT* ps);
  void EndPaint(PAINTSTRUCT* ps);
  const plat::PaintSurface* CurrentPaintSurface() const { return paintSurface_; }

  // Focus, capture, timers.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unusedProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // The peer the backend keeps for this window.
  plat::WindowPeer* Peer() const { return peer_.get(); }
  void SetPeer(std::unique_ptr<plat::WindowPeer> peer) { peer_ = std::move(peer); }
  UINT_PTR TrackFlags() const { return trackFlags_; }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // Default handlers: each passes the current message to DefWindowProc.
  int OnCreate(LPCREATESTRUCT cs);
  void OnNcDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnMouseMove(UINT flags, CPoint pt);
  void OnLButtonDown(UINT flags, CPoint pt);
  void OnLButtonUp(UINT flags, CPoint pt);
  void OnLButtonDblClk(UINT flags, CPoint pt);
  void OnRButtonDown(UINT flags, CPoint pt);
  void OnRButtonUp(UINT flags, CPoint pt);
  void OnSetFocus(CWnd* old);
  int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  void OnWindowPosChanging(WINDOWPOS* wp);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnShowWindow(BOOL show, UINT status);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnCaptureChanged(CWnd* wnd);

 private:
  UINT_PTR StartTimer(UINT_PTR id, UINT elapseMs, bool precise);
  friend class WndLayer;
  class Target;

  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void ApplyPosition(const CRect& rect, UINT flags, HWND insertAfter);
  void TearDown();

  std::unique_ptr<Target> target_;
  std::unique_ptr<plat::WindowPeer> peer_;
  CWnd* parent_ = nullptr;
  CWnd* owner_ = nullptr;
  std::vector<CWnd*> children_;  // top of the sibling stack first
  CRect rect_;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  UINT id_ = 0;
  std::string text_;
  HICON icons_[2] = {nullptr, nullptr};  // small, big
  int showState_ = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  CRect normalRect_;               // placement while minimised or maximised
  int stripHeight_ = 0;
  bool opaquePaint_ = false;
  bool hasMinPosition_ = false;
  POINT minPosition_{};
  UINT_PTR trackFlags_ = 0;
  const plat::PaintSurface* paintSurface_ = nullptr;
  bool destroying_ = false;
  std::vector<UINT_PTR> timers_;
};

// ---- the Windows calls over handles ----
BOOL IsWindowVisible(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow();
HWND GetCapture();
BOOL ReleaseCapture();
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);
BOOL GetCursorPos(LPPOINT pt);
// With TME_NONCLIENT the leave and hover requests are for the non-client area: the window
// gets WM_NCMOUSELEAVE when the pointer leaves it or passes into its client area, and
// WM_NCMOUSEHOVER. A hover request is answered once, after the pointer rested.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
// For a button drawn in the non-client area and pressed without default processing: the
// release comes back to the window as WM_NCLBUTTONUP, hit-tested afresh, wherever it is.
void TrackNcButtonPress(CWnd& wnd, int hit);
// The deepest window of this program under a screen point (other programs' windows are
// not seen), or null.
HWND WindowFromPoint(POINT screenPt);
// The child of parent containing the point (parent client coordinates), the parent itself
// when no child does, null when the point is outside the parent.
// A message number of its own for a name, the same for the same name (0xC000 and up).
UINT RegisterWindowMessage(const char* name);
// The thread that owns the window (0 when it is gone); pid gets this process's id.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// This program's top-level windows in z-order until proc answers FALSE.
// Top-level windows of this thread in z-order, topmost first.
std::vector<HWND> TopLevelWindowsInZOrder();

}  // namespace plat
