#pragma once
// Header control, up-down (spin) control, scroll bar and tooltips, drawn and kept by the
// layer. Notifications go to the parent as the common controls send them: WM_NOTIFY with
// NMHEADER / NMUPDOWN / TTN_SHOW, WM_VSCROLL / WM_HSCROLL with SB_ codes.
#include <string>
#include <vector>

#include "platform/gui/ControlWnd.h"

namespace plat {

constexpr UINT ODT_HEADER = 100;
constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17;
constexpr UINT HDM_SETORDERARRAY = HDM_FIRST + 18;
constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  const char* pszText = nullptr;  // UTF-8; HDM_GETITEM copies into it up to cchTextMax
  int cchTextMax = 0;
  int fmt = 0;
  LPARAM lParam = 0;
  int iOrder = 0;
};
struct NMHEADER {
  NMHDR hdr;
  int iItem = -1;
  int iButton = 0;
  HDITEM* pitem = nullptr;
};
struct HDHITTESTINFO {
  POINT pt{};
  UINT flags = 0;
  int iItem = -1;
};

class CHeaderCtrl : public CControlWnd {
 public:
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int InsertItem(int pos, const HDITEM* item);
  BOOL DeleteItem(int pos);
  BOOL GetItem(int pos, HDITEM* item) const;
  BOOL SetItem(int pos, const HDITEM* item);
  int GetItemCount() const;
  BOOL GetItemRect(int index, RECT* rect) const;
  int OrderToIndex(int order) const;
  BOOL SetOrderArray(int count, const int* order);
  int HitTest(HDHITTESTINFO* info) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
  };
  CRect RectOf(int index) const;
  int Hit(CPoint pt, UINT* flags) const;
  LRESULT Notify(UINT code, int item, HDITEM* hd = nullptr, int button = 0);
  void Paint();

  std::vector<Item> items_;
  std::vector<int> order_;  // display order: order_[position] = item index
  int tracking_ = -1;       // item whose right divider is dragged
  int trackStartX_ = 0, trackStartWidth_ = 0;
  int pressed_ = -1;
  bool reflectedToBase_ = false;
};

class CSpinButtonCtrl : public CControlWnd {
 public:
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const;
  int SetPos32(int pos);
  int GetPos32(BOOL* error = nullptr) const;
  CWnd* SetBuddy(CWnd* buddy);
  // One step as the arrows make it: delta +1 (up) or -1 (down).
  void Step(int delta);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateBuddy();
  int lower_ = 0, upper_ = 100, pos_ = 0;
  HWND buddy_ = nullptr;
  int pressedHalf_ = 0;  // +1 upper arrow, -1 lower arrow
};

class CScrollBar : public CControlWnd {
 public:
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  int GetScrollPos() const;
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Vertical() const { return (GetStyle() & SBS_VERT) != 0; }
  int Clamp(int pos) const;
  CRect ThumbRect() const;
  void Scroll(UINT code, int pos = 0);
  void Paint();
  SCROLLINFO info_{};
  bool dragging_ = false;
  int dragOffset_ = 0;
};

// Scroll state of a window's own bars (SB_HORZ / SB_VERT) or of a scroll-bar control
// (SB_CTL); the window draws its bars itself.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int GetScrollPos(HWND hwnd, int bar);

struct TOOLINFO {
  UINT uFlags = 0;
  HWND hwnd = nullptr;
  UINT_PTR uId = 0;
  RECT rect{};
  std::string text;
};

// Tooltips: tools are rectangles of windows (or whole windows with TTF_IDISHWND); the owner
// relays mouse messages; after the initial delay over a tool the tip shows (TTN_SHOW to
// the tool's window), after the auto-pop delay or on a click or leaving it hides.
class CToolTipCtrl : public CControlWnd {
 public:
  CToolTipCtrl();
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
  void DelTool(CWnd* wnd, UINT_PTR id = 0);
  int GetToolCount() const { return static_cast<int>(tools_.size()); }
  void SetDelayTime(UINT which, int ms);
  int GetDelayTime(UINT which) const;
  void Activate(BOOL activate);
  void RelayEvent(MSG* msg);
  // The same for a message a window has in hand.
  void RelayEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    RelayEvent(&msg);
  }
  void Pop();
  // What is showing (for the window code and tests).
  bool IsTipShown() const { return shown_ >= 0; }
  std::string ShownText() const;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int ToolAt(HWND hwnd, POINT client) const;
  void Show();
  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT_PTR kPopTimer = 2;
  std::vector<TOOLINFO> tools_;
  int initial_ = 500, autoPop_ = 5000, reshow_ = 100;
  bool active_ = true;
  int hover_ = -1;  // tool under the mouse
  int shown_ = -1;  // tool whose tip shows
  POINT lastScreen_{};
};

}  // namespace plat
