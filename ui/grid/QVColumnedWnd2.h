#pragma once
// The base of every grid window: a settings-bearing tool window and a row container. Row
// sources record added, removed and changed rows; one deferred pass per burst applies them
// (filters, list lines, hooks, sorting), keeps selection and scroll position and repaints.
// The list box and header are the layer's own controls drawn by this window; the style
// settings (colours, fonts, columns, scroll modes) live in the window's settings text.
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ui/frame/main/FrameGridState.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/draw/IWindowElement.h"
#include "ui/grid/GroupedSelectionManager.h"
#include "ui/grid/RowContainer.h"

namespace nbconfig { struct StyleSpec; }
namespace nbui::draw {
class Canvas;
}

namespace nbui::grid {

struct ColumnSpec;
class ColumnedHeaderCtrl;
class ColumnedListBox;
class ColumnImpl;
class ColumnedBackground;
class LayoutColumnedWnd2;
class QVColumnMargin;
class ColumnID;
class QVColumnedWnd2;
class QVColumnedWnd2Impl;
class RowData;

// Told of a grid window's focus row and selection (linked windows, the main frame).
class GridSelectionListener {
 public:
  virtual ~GridSelectionListener() = default;
  virtual void Attach(QVColumnedWnd2* window) {}
  virtual void Detach(QVColumnedWnd2* window) {}
  virtual void OnFocusRowChanged(QVColumnedWnd2* window, const std::shared_ptr<RowData>& focus) {}
  // The selected lines with their rows, in line order.
  virtual void OnSelectionChanged(QVColumnedWnd2* window,
                                  const std::vector<std::pair<int, std::shared_ptr<RowData>>>& selected) {}
};

// The grid windows' part of the state of a window manager (the main frame, or a test's
// stand-in): the grid window whose selection changed last, while it lives.
class GridFrameState {
 public:
  explicit GridFrameState(nbui::frame::FrameGridState& state) : state_(state) {}
  void SetLatestSelection(QVColumnedWnd2* window);
  QVColumnedWnd2* LatestSelection() const;

 private:
  nbui::frame::FrameGridState& state_;
};

// The optional rows of the grid's "Style" page a kind shows (the grid base: the vertical
// scroll bar only).
struct GridStyleRows {
  bool labelAlignment = false;
  bool importantAndSpecial = false;
  bool rowLabel = false;
  bool verticalScrollBar = true;
  bool fieldLabelFont = false;
  bool textFont = false;
};

class QVColumnedWnd2 : public nbui::frame::QVBaseWnd2, public RowContainer, public nbui::frame::ColumnMoveWindow, public GridSelectionTarget {
 public:
  using Row = std::shared_ptr<RowData>;
  using RowSet = std::unordered_set<Row>;

  static constexpr UINT kHeaderId = 10922;
  static constexpr UINT kListId = 10940;
  static constexpr UINT kHScrollId = 11016;
  static constexpr UINT kVScrollId = 11018;
  static constexpr UINT_PTR kHeaderChangedTimer = 18625;
  // Commands (keys bind the first eight).
  static constexpr UINT kCmdNext = 30341, kCmdPrevious = 30342, kCmdPageDown = 30425, kCmdPageUp = 30426,
                        kCmdFirst = 30278, kCmdLast = 30249, kCmdSpace = 30563, kCmdEnter = 30250;
  static constexpr UINT kCmdRemoveColumn = 18627, kCmdChangeFonts = 18628, kCmdChangeColumns = 18629,
                        kCmdToggleHeader = 18630, kCmdSaveToFile = 30650;
  static constexpr UINT kCmdFirstRowCommand = 18824, kCmdLastRowCommand = 18924;
  // 100-ns ticks.
  static constexpr int64_t kSelectionDelay = 500'000;
  static constexpr int64_t kRelayoutDelay = 250'000;

  explicit QVColumnedWnd2(const nbui::frame::WindowContext& context);
  ~QVColumnedWnd2() override;

  // QVWnd
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  COLORREF GetColor(uint32_t colorId) override { return ResolveColor(colorId); }
  // Literal colours unchanged; the grid's symbolic ids from its style; others to the base.
  COLORREF ResolveColor(uint32_t colorId);
  void InvalidateClient() override;
  // GroupMember
  QVColumnedWnd2* AsColumnedWindow() override { return this; }
  // ConfigEmbed
  void OnEmbedApply() override { UpdateWnd(); }
  void SetEmbedString(int version, const std::string& text) override;
  void WriteText(std::ostream& out) override;

  // RowContainer
  std::string GetName() const override;
  void AddRow(const Row& row) override;
  void RemoveRow(const Row& row) override;
  void UpdateRow(const Row& row) override;

  // Row set operations.
  void ReplaceRows(const std::vector<Row>& rows);
  // Every row goes to the removal set and leaves at the next deferred update (rows added
  // before it stay).
  void RemoveAllRows();
  // True while the row is the window's: added (even before the next pass) and not removed.
  bool HoldsRow(const Row& row) const;
  // Goes up with every removal asked for (one row, all rows, a replacement, a clearing): while
  // it stays, every row the window held it still holds.
  uint64_t RemovalCount() const;
  void MarkAllRowsChanged();
  virtual void AddRowFilter(const std::shared_ptr<RowFilter>& filter);
  virtual void RemoveRowFilter(const std::shared_ptr<RowFilter>& filter);
  virtual void SetFilterDefault(bool show);
  void OnFrameActivate(bool active);
  // The hosting frame's activation reaches the rows' selection colours.
  void OnFrameActivated(bool active) override { OnFrameActivate(active); }
  void QueueSelectRow(const Row& row);
  void SetKeepScrollPosition(bool keep);

  // The main frame's column-moving mode as last told.
  void SetColumnMoving(bool on) override { columnMoving_ = on; }
  bool ColumnMoving() const { return columnMoving_; }
  // Applies the current settings; re-entry does nothing.
  void UpdateWnd() override;
  virtual void RecalcLayout();
  // The scheme's scroll-track colour: the bars' second colour from UI style 3 on.
  static constexpr uint32_t kScrollTrackColour = 0x1000029;
  void ApplyFrameColours();

  // Row hooks of the update pass.
  virtual int CompareRows(const Row& a, const Row& b);
  // The defaults pass the events on to the active column behaviours.
  virtual void OnRowsUpdated(const RowSet& rows);
  virtual void OnRowUpdated(const Row& row) {}
  virtual void OnRowRemoved(const Row& row);
  virtual void OnRowAdded(const Row& row);
  virtual void OnRowShown(const Row& row) {}
  virtual void OnRowHidden(const Row& row) {}
  // A row of the list was clicked (before the row hears of it); keys as in WM_LBUTTONUP.
  virtual void OnRowClicked(const Row& row, uint32_t keys) {}
  // The rows whose order or height may have changed since the last pass, when the kind can
  // tell them: the list then checks the order around their lines (rows not in the list are
  // passed over) and sets only their heights. False, the default: every line is checked.
  // Asked once a pass; the kind lets go of what it named.
  virtual bool RowsToRecheck(std::vector<Row>& rows) { return false; }
  // After a pass over the rows it named that moved no line and changed no size or place,
  // the kind may repaint what changed on those lines itself: true then, and the list and
  // the window are not repainted whole. False, the default: they are.
  virtual bool RepaintChangedLines(const std::vector<int>& lines) { return false; }
  virtual void OnReorderBegin(bool changed) {}
  virtual void OnReorderRow(const Row& row) {}
  virtual void OnReorderEnd() {}

  // Columns.
  virtual std::vector<ColumnSpec>& GetColumnSpecs();
  virtual void SetColumnSpecs(const std::vector<ColumnSpec>& specs);
  // What the columns settings page hands in passes through here first.
  virtual std::vector<ColumnSpec> AdjustColumnSpecs(const std::vector<ColumnSpec>& specs) { return specs; }
  virtual void ReleaseRowList(std::vector<Row>& rows) { rows.clear(); }
  // (0, 0, columns' width, lines' height plus the header's).
  plat::RECT GetColumnsExtent();
  virtual plat::RECT GetContentSize();

  // Selection (answers the row's line, -1 when none; an empty row clears the selection).
  int SelectRow(const Row& row, bool scroll) override;
  virtual int AddRowToSelection(const Row& row, bool notify);
  virtual int RemoveRowFromSelection(const Row& row, bool notify);
  virtual int ExtendSelectionToRow(const Row& row, bool notify);
  virtual int ToggleRowSelection(const Row& row, bool notify);
  virtual int GetRowLine(const Row& row);
  bool IsRowSelected(const Row& row);
  // (focus line, row) while a line is selected; (-1, none) otherwise.
  std::pair<int, Row> GetFocusedRow();
  std::vector<std::pair<int, Row>> GetSelectedRows();
  std::vector<std::pair<int, Row>> GetShownRows();
  // Selection commands; false for ids that are not the grid's.
  bool OnGridCommand(UINT id);
  void SelectNext(bool extend);
  void SelectPrevious(bool extend);
  void SelectAll();
  bool IsSelectableLine(int line);
  // The row and header item under a client point (-1 without a column).
  std::pair<Row, int> HitTest(plat::POINT point);

  // Context menu.
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  virtual void AddWindowMenuItems(plat::CMenu& menu);
  virtual void AddRowMenuItems(plat::CMenu& menu, const Row& row);
  virtual void AddCellMenuItems(plat::CMenu& menu, const Row& row, const ColumnSpec& spec);
  virtual void AddHeaderMenuItems(plat::CMenu& menu, const ColumnSpec& spec);
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  // Publishes the selection to the listener when it changed.
  void OnSelChange();
  virtual void OnSelectionChanged() {}
  void SetSelectionListener(std::shared_ptr<GridSelectionListener> listener);
  // A selection shared with other grids: this window leaves the old manager and joins the
  // new one (null: none), which hears of every change of the selection.
  void SetSelectionManager(std::shared_ptr<SelectionManager> manager);
  const std::shared_ptr<SelectionManager>& GetSelectionManager() const { return selectionManager_; }
  // The published state.
  const std::vector<std::pair<int, Row>>& SelectedRows() const;
  Row FocusRow() const;

  // A child window shown inside a column's header item (one column per window); detaching
  // hides it.
  void AttachHeaderControl(const std::shared_ptr<ColumnID>& id, plat::CWnd* control);
  void DetachHeaderControl(const std::shared_ptr<ColumnID>& id);

  // Painting: the window's own areas (background, header band, footer rows).
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // Kinds that keep their own vertical position answer the bar's range and position.
  virtual plat::SCROLLINFO GetVScrollInfo() {
    plat::SCROLLINFO info{};
    info.cbSize = sizeof info;
    return info;
  }
  virtual int GetVScrollPos() { return 0; }
  virtual bool HasFooterRows() { return false; }
  virtual int GetFooterRowCount() { return 0; }
  virtual const Row& GetFooterRow(int index);
  virtual void DrawHeaderItem(int index, const ColumnSpec& spec, nbui::draw::Canvas& canvas, const plat::RECT& rect,
                              int state);
  virtual void PrepareRowColours(const Row& row, int state);
  // The text colour (or colour id) a row is drawn in; by default the row's own.
  virtual uint32_t RowTextColor(const Row& row) { return row->GetTextColor(); }
  virtual void FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line,
                                  const plat::RECT& clip);
  virtual void DrawRow(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line, const plat::RECT& clip);

  // Export lines: cells joined by tabs; tabs and line breaks inside a cell become blanks.
  virtual void WriteHeaderLine(std::ostream& out);
  virtual void WriteRowLine(std::ostream& out, const Row& row);

  // The kind's descriptor: what it offers and starts with (a plain one when the window
  // was made from another layout).
  const LayoutColumnedWnd2& Kind() const;
  std::vector<ColumnSpec> DefaultColumns() const;
  // A spec's width in pixels: unset, non-finite or huge widths take the default width.
  int ColumnPixelWidth(const ColumnSpec& spec) const;
  // Header clicks step the clicked column's sort state.
  void OnHeaderItemClick(int item);
  // Empty COLS take the kind's defaults; older captions migrate until the stored caption
  // version is raised.
  virtual void LoadColumns();
  static std::string MigrateCaption(const std::string& caption);
  // Copies the header's dragged order and widths back into COLS.
  virtual void SyncColumnWidthsFromHeader();
  virtual std::string ToolTipText(const ColumnSpec& spec);

  // Column behaviours, made while their column is shown.
  virtual std::shared_ptr<ColumnImpl> CreateColumnImpl(const std::shared_ptr<ColumnID>& id);
  virtual void AttachColumnImpl(const std::shared_ptr<ColumnID>& id);
  virtual void DetachColumnImpl(const std::shared_ptr<ColumnID>& id);

  // Margins beside the list: whether the kind has one, its width (1/96 inch), and the
  // element of a row and its refresh.
  virtual bool HasRightMargin() { return false; }
  virtual double GetRightMarginWidth() { return 0; }
  virtual std::shared_ptr<nbui::draw::IWindowElement> GetNewRightMarginElement(const Row& row) { return nullptr; }
  virtual void UpdateRightMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) {}
  virtual bool HasLeftMargin() { return false; }
  virtual double GetLeftMarginWidth() { return 0; }
  virtual std::shared_ptr<nbui::draw::IWindowElement> GetNewLeftMarginElement(const Row& row) { return nullptr; }
  virtual void UpdateLeftMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) {}
  // The visible lines (from the top line, one more than fit) whose rows are shown.
  std::vector<std::pair<int, Row>> GetVisibleMarginRows();
  bool IsRowShown(const Row& row);

  // Style page rows.
  virtual GridStyleRows StyleRows() const { return {}; }

  // Switches of the kind.
  bool AllowsMultipleSelection() const;
  bool HasVariableRowHeights() const;
  bool ColumnsChangeable() const;
  bool HeaderAllowed() const;

  // Style transfer and settings pages: the style keys to and from a named look; writing
  // schedules the settings apply and arms the layout task (true when this call armed it).
  static void ReadStyleKeys(nbui::frame::ConfigEmbed& embed, nbconfig::StyleSpec& spec);
  static void WriteStyleKeys(nbui::frame::ConfigEmbed& embed, const nbconfig::StyleSpec& spec);
  void ReadStyle(void* style) override;
  void WriteStyle(const void* style) override { WriteGridStyle(*static_cast<const nbconfig::StyleSpec*>(style)); }
  bool WriteGridStyle(const nbconfig::StyleSpec& spec);
  nbui::frame::SettingsPageList CreateSettingsForm() override;
  // The page the settings dialog opens on when none is named.
  std::string GetMainSettingsPage() override { return "Columns"; }
  // The base pages, then "Style" and "Columns" when the kind allows column and font changes.
  virtual void AddSettingsPages(nbui::frame::SettingsPageList& pages, plat::CWnd* parent);

  // Band backgrounds, the account and the body font.
  ColumnedBackground& Background();
  // A different account refreshes every row once; the account already held changes nothing.
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  std::string GetFontName() const;

  QVColumnedWnd2Impl& GridImpl() { return *grid_; }
  const QVColumnedWnd2Impl& GridImpl() const { return *grid_; }
  ColumnedListBox* ListBox();
  ColumnedHeaderCtrl* Header();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::shared_ptr<LayoutColumnedWnd2> kind_;
  bool columnMoving_ = false;
  // The header items, sort columns and shown columns follow COLS.
  void ApplyColumns(bool cascadeChanged);
  void OnHeaderItemChanged(int item);
  void OnHeaderChangedTimer();
  void ApplyMargins();
  void PlaceHeaderControls();
  // Colours of the child controls (WM_CTLCOLOR*): a brush, or none for the default.
  HBRUSH ControlColours(UINT message, plat::CDC* dc, HWND child);

  std::unique_ptr<QVColumnedWnd2Impl> grid_;
  std::shared_ptr<SelectionManager> selectionManager_;
  // Lives as long as the window: its manager's latest selection names it only while it lives.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  friend class GridFrameState;
};

}  // namespace nbui::grid
