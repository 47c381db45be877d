#pragma once
// The grid window's column header: the layer's header control kept for its item geometry,
// resizing and dragging, painted off screen item by item by the window. Clicks and double
// clicks are synthesised here (press and release on one item within 4 pixels), the item
// under the mouse is tracked for hot drawing, and a header without height still hit-tests
// at its top line so that the list can find columns with the header hidden.
#include "platform/gui/CommonControls.h"

namespace nbui::grid {

class QVColumnedWnd2;
class QVColumnedWnd2Impl;

// Header control styles (the layer keeps them in the window style only).
constexpr DWORD kHdsButtons = 0x0002;
constexpr DWORD kHdsHotTrack = 0x0004;
constexpr DWORD kHdsHidden = 0x0008;
constexpr DWORD kHdsDragDrop = 0x0040;
constexpr DWORD kHdsFullDrag = 0x0080;
constexpr UINT kHeaderId = 10922;
constexpr UINT kListId = 10940;
constexpr int kHotState = 64;

class ColumnedHeaderCtrl : public plat::CHeaderCtrl {
 public:
  ColumnedHeaderCtrl(QVColumnedWnd2* window, QVColumnedWnd2Impl* impl) : window_(window), impl_(impl) {}
  ~ColumnedHeaderCtrl() override;

  // The first item whose rectangle holds the point (zero-height items count one pixel); -1.
  int ItemAt(plat::POINT point) const;
  // The tooltip hook: the item's rectangle and index + 1 as the tool; 1, else -1.
  void SetHotItem(int index);
  int HotItem() const { return hot_; }
  plat::CToolTipCtrl& ToolTip() { return toolTip_; }
  // The layer's header reports clicks of its own; only the ones sent from here count.
  bool IsSendingClick() const { return sending_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  plat::RECT ItemRect(int index) const;
  void SendItemNotify(UINT code, int item);
  void Paint();

  plat::CToolTipCtrl toolTip_;
  QVColumnedWnd2* window_;
  QVColumnedWnd2Impl* impl_;
  plat::POINT press_{-1, -1};
  int hot_ = -1;
  bool sending_ = false;
};

}  // namespace nbui::grid
