#pragma once
// The body of a grid window: the layer's list box kept only for its line geometry,
// scrolling and selection bookkeeping. Native lines carry no text; the rows live here in
// display order, every visible line is drawn off screen by the window, and mouse input
// becomes calls on the window and the rows. In cascade mode the list holds one screenful of
// lines and new rows overwrite the oldest line instead of scrolling.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gui/ListBox.h"
#include "platform/gui/WndServiceHost.h"
#include "ui/draw/WindowService.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::grid {

class ColumnID;
class QVColumnedWnd2;
class QVColumnedWnd2Impl;
class RowData;

// The list is also its own drawing service: drawn elements and tool tips over the lines see
// its messages first and paint over them.
class ColumnedListBox : public plat::CListBox, public nbui::draw::WindowService {
 public:
  using Row = std::shared_ptr<RowData>;
  using plat::CListBox::GetClientRect;
  using plat::CListBox::Invalidate;
  using nbui::draw::WindowService::GetClientRect;
  using nbui::draw::WindowService::Invalidate;

  ColumnedListBox(QVColumnedWnd2* window, QVColumnedWnd2Impl* impl);
  ~ColumnedListBox() override;

  void SetCascade(bool cascade) { cascade_ = cascade; }
  bool IsCascade() const { return cascade_; }
  // The three frame colours of the colour scheme the window hands on when it applies.
  void SetFrameColors(COLORREF base, COLORREF light, COLORREF dark);
  const std::array<COLORREF, 3>& FrameColors() const { return frameColors_; }
  int CascadeBase() const { return cascadeBase_; }

  // The standard line height: list font points in pixels, 2 units more, 1 more with gridlines.
  int GetLineHeight() const;
  int GetVisibleLineCount() const;
  // The row on a line (through the cascade mapping); the empty row outside the rows.
  const Row& GetRowAt(int index) const;
  const Row& GetRowFromPoint(plat::POINT point) const;
  // The first native line showing the row, else -1.
  int IndexOfRow(const Row& row) const;
  std::vector<int> GetSelectedIndices() const;
  int FocusLine() const { return focusLine_; }
  int SetFocusLine(int index, bool set);
  int SelectOnly(int index, bool notify);
  int SelectRange(int index, int& first, int& last);

  int AddRow(const Row& row);
  int RemoveRow(const Row& row);
  // The shown rows of the set leave in one pass (RemoveRow each in a cascade).
  void RemoveRows(const std::unordered_set<Row>& rows);
  // Native lines follow the rows, the rows are re-sorted by the window, changed lines repainted.
  // When the window can tell which rows changed since a pass that found every line in order
  // (with the same lines and sort columns), the order is checked around their lines alone and
  // the layout sets only their heights.
  void SortAndRefresh();
  void Draw(nbui::draw::Canvas& canvas);

  const std::vector<Row>& Rows() const { return rows_; }
  bool IsShown(const Row& row) const { return shown_.count(row) != 0; }

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;

 private:
  void DeselectAll();
  void Paint();
  void OnMouse(UINT message, UINT flags, plat::POINT point);
  int ColumnAt(int x) const;
  plat::RECT CellRect(int column, int line) const;
  void ArmRelayout();
  // The rows changed place: the next pass checks every line and finds the rows' lines anew.
  void Unsettle() {
    settled_ = false;
    indexed_ = false;
  }
  // The lines of those of the rows that are in the list (each row once).
  void LinesOfRows(const std::vector<Row>& rows, std::vector<int>& lines);

  plat::WndServiceHost serviceHost_{this};
  bool cascade_ = false;
  std::array<COLORREF, 3> frameColors_{};
  int cascadeBase_ = 0;
  int focusLine_ = -1;
  QVColumnedWnd2* window_;
  QVColumnedWnd2Impl* impl_;
  Row empty_;
  COLORREF textColour_ = 0xFFFFFF;
  COLORREF backgroundColour_ = 0;
  std::vector<Row> rows_;
  std::unordered_set<Row> shown_;
  // The last pass found every line in order and no row changed place since.
  bool settled_ = false;
  // The sort columns of that pass (identity and direction).
  std::vector<std::pair<const ColumnID*, int32_t>> settledSorts_;
  // The line of each row while indexed_.
  bool indexed_ = false;
  std::unordered_map<const RowData*, int> lineOf_;
  // Scratch of a pass: the rows the window names and their lines.
  std::vector<Row> recheck_;
  std::vector<int> recheckLines_;
};

}  // namespace nbui::grid
