#pragma once
// The first-generation columned window: it draws a header row of column captions and a
// number of text lines itself (no list or header controls), lets the user reorder columns by
// dragging or from its context menu, and shows columns only while the window's width lies
// in their range. Its lines are ColumnedObject lines; the capped and stream windows derive
// from it. User-interface thread only.
//
// The trace Layout's values as this window reads them: first length the line height,
// second length the header height, third the top margin, fourth the bottom margin; the font
// face the line font, the second font the header font; the two colours the header
// background and the caption colour; the count the configured maximum of rows; the first
// flag lines anchored to the bottom, the second movable columns; the first pixel length
// the width the kind reserves beside the columns, the second the scroll bar's top offset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/frame/main/FrameGridState.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/grid/ColumnedObject.h"

namespace nbui::controls { class NBScrollBar; }
namespace nbui::draw {
struct TextFont;
}

namespace nbui::grid {

class QVColumnedWnd : public nbui::frame::QVBaseWnd, public nbui::frame::ColumnMoveWindow {
 public:
  static constexpr UINT kCmdToggleScrollBar = 10476;
  static constexpr UINT kCmdRemoveColumn = 9999;
  static constexpr UINT kCmdMoveColumnFirst = 10000;
  static constexpr UINT kScrollBarId = 11046;
  static constexpr int kColumnsLeft = 0;

  explicit QVColumnedWnd(const nbui::frame::WindowContext& context);
  ~QVColumnedWnd() override;

  // QVWnd
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  std::shared_ptr<nbui::frame::Layout> GetLayout() override { return layout_; }
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void OnFrameActivated(bool active) override;
  // The settings text ("S*3*1*2") is the window's embedded settings.
  std::string GetEmbedString(int version) override { return GetSettingsText(); }
  void SetEmbedString(int version, const std::string& text) override { ApplySettingsText(text); }
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;

  nbui::frame::LayoutTrace& ColumnLayout() const { return *layout_; }
  // Kinds that measure their lines from a font of their own answer their heights.
  virtual int LineHeight() const;
  virtual int HeaderHeight() const;
  bool ColumnsMovable() const;
  // The main frame's column-moving mode as last told.
  void SetColumnMoving(bool on) override { columnMoving_ = on; }
  bool ColumnMoving() const { return columnMoving_; }

  // The family's row operations; the base holds no rows.
  virtual size_t GetRowCount() const { return 0; }
  virtual const std::shared_ptr<ColumnedObject>& GetRow(size_t index) const { return EmptyColumnedObject(); }
  virtual int GetFirstVisibleLine() const { return 0; }
  virtual int GetCurrentLine() const { return -1; }
  virtual bool IsBottomAligned() const { return layout_ && layout_->traceFlag1; }
  virtual void Clear() {}
  virtual void OnClickLine(plat::POINT point) {}
  virtual void OnDoubleClickLine(UINT flags, plat::POINT point) {}
  // Kinds with a scroll bar offer "Show/Hide Scrollbar" and the "S" of the settings text.
  virtual bool HasScrollBar() const { return false; }
  virtual void ShowScrollBar(bool show);
  bool IsScrollBarShown() const { return scrollBarShown_; }
  virtual void PlaceScrollBar();
  static int ScrollBarWidth();
  virtual void UpdateScrollBar() {}
  virtual int ReservedWidth() const { return layout_ ? layout_->pixelLength1 : 0; }

  // Line area, whole lines and line rectangles.
  virtual void ComputeLineArea();
  const plat::RECT& LineArea() const { return lineArea_; }
  // Whole lines that fit; -1 before the first size event.
  int VisibleLines() const { return visibleLines_; }
  // The rectangle of row index (zero outside the shown lines).
  plat::RECT GetLineRect(int index) const;
  void InvalidateLine(int index);
  void InvalidateLineArea();
  // Adds the line height to the rectangle's top and bottom.
  virtual plat::RECT OffsetByLine(plat::RECT rect) const;

  // Columns.
  const ColumnedWndColumns& Columns() const { return columns_; }
  const ColumnedWndColumns& HiddenColumns() const { return hidden_; }
  std::vector<int> ColumnOrder() const;
  int ColumnAt(plat::POINT point) const;
  // from, to: positions; -1 stands for the last position.
  void MoveColumn(int from, int to);
  void FitColumns();
  // Moves the columns out of or back into view for a client width.
  void ApplyWidthRanges(int clientWidth);
  void SetHotColumn(int index);
  int HotColumn() const { return hotColumn_; }
  int DraggedColumn() const { return dragColumn_; }
  // Shifts every column's rectangle right by dx (left for a negative dx).
  void ShiftColumns(int dx);

  std::string GetSettingsText() const;
  void ApplySettingsText(const std::string& text);
  // The column commands; false for other ids.
  bool OnColumnCommand(UINT id);
  virtual void ApplyStyle();

  // Pending scroll in lines, applied at the next paint (negative moves the content up).
  int pendingScroll = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnCreated() {}
  // After the line area follows a new size.
  virtual void OnSized(int cx, int cy) {}
  virtual void OnVScrollBar(UINT code, int position) {}
  virtual void DrawHeader(nbui::draw::Canvas& canvas);
  void LayoutColumnsFrom(int left);
  void RebuildIdMap();
  nbui::controls::NBScrollBar* ScrollBar() { return scrollBar_.get(); }

  std::shared_ptr<nbui::frame::LayoutTrace> layout_;
  const nbui::draw::TextFont* lineFont_ = nullptr;
  const nbui::draw::TextFont* headerFont_ = nullptr;
  const nbui::draw::TextFont* smallFont_ = nullptr;
  plat::RECT lineArea_{0, 0, 0, 0};
  int visibleLines_ = -1;

 private:
  void OnMouseMoveMsg(UINT flags, plat::POINT pt);
  void OnLButtonDownMsg(UINT flags, plat::POINT pt);
  void OnLButtonUpMsg(plat::POINT pt);
  void EndDrag(bool toLast);

  ColumnedWndColumns columns_;
  ColumnedWndColumns hidden_;
  std::vector<int> idToPosition_;
  bool hasWidthRanges_ = false;
  int hotColumn_ = -1;
  int dragColumn_ = -1;
  bool columnMoving_ = false;
  plat::RECT dragRect_{0, 0, 0, 0};
  int dragOffset_ = 0;
  bool active_ = true;
  bool tracking_ = false;
  bool mouseDown_ = false;
  bool scrollBarShown_ = false;
  plat::POINT menuPoint_{0, 0};
  std::string pendingSettings_;
  std::unique_ptr<nbui::controls::NBScrollBar> scrollBar_;
};

}  // namespace nbui::grid
