#pragma once
// The capped list window of the first-generation family: rows in arrival order, newest
// last, at most a fixed number of them (a full ring drops the oldest on each new row). It
// keeps one selected line, the first visible line, key and mouse navigation and an optional
// scroll bar at its left edge. User-interface thread only.
#include <memory>

#include "ui/grid/ColumnedObject.h"
#include "ui/grid/QVColumnedWnd.h"

namespace nbui::grid {

// The scrollable layer of the family: windows that hold rows, select one line and scroll.
class QVScrollableWnd : public QVColumnedWnd {
 public:
  using QVColumnedWnd::QVColumnedWnd;
  virtual void AddRow(const std::shared_ptr<ColumnedObject>& row) = 0;
  virtual void SelectLine(int index, bool scroll) = 0;
};

class QVNonSortedCapWnd : public QVScrollableWnd {
 public:
  static constexpr UINT kCmdNext = 30341, kCmdPrevious = 30342, kCmdPageDown = 30425, kCmdPageUp = 30426,
                        kCmdFirst = 30278, kCmdLast = 30249, kCmdEnter = 30250, kCmdSpace = 30563;

  explicit QVNonSortedCapWnd(const nbui::frame::WindowContext& context);
  ~QVNonSortedCapWnd() override;

  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  void Clear() override;
  size_t GetRowCount() const override { return ring_.Size(); }
  const std::shared_ptr<ColumnedObject>& GetRow(size_t index) const override { return RingRow(ring_, index); }
  int GetFirstVisibleLine() const override { return firstLine_; }
  int GetCurrentLine() const override { return selected_; }
  void AddRow(const std::shared_ptr<ColumnedObject>& row) override;
  void SelectLine(int index, bool scroll) override;
  void OnClickLine(plat::POINT point) override;
  void OnDoubleClickLine(UINT flags, plat::POINT point) override;
  bool HasScrollBar() const override { return true; }
  void UpdateScrollBar() override;

  // The row line under a client point (before clamping to the rows held).
  int LineAt(plat::POINT point) const;
  // The list commands; false for other ids.
  bool OnListCommand(UINT id);
  const RowRing& Ring() const { return ring_; }
  const plat::RECT& SelectedRect() const { return selectedRect_; }

 protected:
  // Lets the ring hold at least this many lines (it never shrinks here), so a kind whose
  // lines are kept and refilled never drops its first ones.
  void EnsureCapacity(size_t lines);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCreated() override;
  void OnSized(int cx, int cy) override;
  void OnVScrollBar(UINT code, int position) override;

 private:
  int ScrollMaximum() const;
  RowRing ring_;
  int firstLine_ = 0;
  int selected_ = 0;
  plat::RECT selectedRect_{0, 0, 0, 0};
  bool sized_ = false;
  int lastHeight_ = 0;
};

}  // namespace nbui::grid
