#pragma once
// Buttons drawn by the layer: push buttons (BN_CLICKED when released over the button,
// BM_CLICK, the default-button frame), check boxes and radio buttons (BM_GETCHECK /
// BM_SETCHECK, the auto kinds toggle themselves) and owner-drawn buttons, which send
// WM_DRAWITEM with ODT_BUTTON and ODS_SELECTED / ODS_FOCUS / ODS_DISABLED / ODS_DEFAULT to
// the parent (reflected back to DrawItem).
#include "platform/gui/ControlWnd.h"

namespace plat {

class CButton : public CControlWnd {
 public:
  virtual BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetCheck() const;
  void SetCheck(int check);
  UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsPush() const;
  void Click();
  void Paint();

  int check_ = BST_UNCHECKED;
  bool pushed_ = false;   // the mouse is down over the button
  bool tracking_ = false;
  bool focused_ = false;
  bool reflectedToBase_ = false;
};

// Static text: SS_LEFT / SS_CENTER / SS_RIGHT, '&' prefixes unless SS_NOPREFIX, colours
// from WM_CTLCOLORSTATIC. SS_BITMAP shows the bitmap set with STM_SETIMAGE at the top left;
// SS_ETCHEDHORZ draws a sunken line (shadow over highlight) along the top, SS_ETCHEDVERT one
// (shadow left of highlight) down the left side; SS_WHITEFRAME a
// white frame; SS_OWNERDRAW asks the parent to draw it (WM_DRAWITEM, ODT_STATIC); SS_SUNKEN
// adds a sunken edge. SS_NOTIFY sends STN_CLICKED and STN_DBLCLK on the left button; without
// it the static is transparent to the mouse.
class CStatic : public CControlWnd {
 public:
  virtual BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  // The bitmap of an SS_BITMAP static; answers the one it replaced.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const { return bitmap_; }

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HBITMAP bitmap_ = nullptr;
};

}  // namespace plat
