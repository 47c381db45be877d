#pragma once
// The grid window's implementation object: child controls, style settings, row sets and
// the deferred tasks. Shared between the window and its row-container part.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "config/ValueAtomic.h"
#include "runtime/Schedulable.h"
#include "ui/grid/ColumnImpl.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnMargin.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

namespace nbui::controls { class NBScrollBar; class QVSizeBox; }

namespace nbui::grid {

class ColumnedBackground;

// Style values as the window registers them under their keys.
struct GridStyle {
  nbconfig::ValueRgb FC{nbconfig::rgb_color(0)}, BC{nbconfig::rgb_color(0)}, TC{nbconfig::rgb_color(0)}, UC{nbconfig::rgb_color(0)}, DC{nbconfig::rgb_color(0)},
      RC{nbconfig::rgb_color(0)}, AC{nbconfig::rgb_color(0)}, IC{nbconfig::rgb_color(0)};
  nbconfig::ValueBool LA{false};
  nbconfig::ValueRgb HTC{nbconfig::rgb_color(0)}, HBC{nbconfig::rgb_color(0)};
  ValueTp FNS{0};
  nbconfig::ValueString FNN{""};
  nbconfig::ValueLong FNL{0};
  ValueTp HFNS{0};
  nbconfig::ValueString HFNN{""};
  nbconfig::ValueLong HFNL{0};
  ValueColumnSpecList COLS;
  nbconfig::ValueBool HV{true};
  nbconfig::ValueLong SST{0};
  nbconfig::ValueRgb CRLONG{nbconfig::rgb_color(0x00FF00)}, CRSHORT{nbconfig::rgb_color(0x0000FF)};
  nbconfig::ValueLong SCH{0}, SCV{0};
  nbconfig::ValueLong BORDER{0};
};

// The grid's ten colour defaults (FC, BC, TC, UC, DC, RC, AC, IC, HTC, HBC) as value and default.
void SetGridColourDefaults(GridStyle& style);

class QVColumnedWnd2Impl : public GridColorResolver {
 public:
  using Row = std::shared_ptr<RowData>;
  using RowSet = std::unordered_set<Row>;

  explicit QVColumnedWnd2Impl(QVColumnedWnd2& owner);
  ~QVColumnedWnd2Impl() override;
  COLORREF ResolveColor(uint32_t color) const override { return owner.ResolveColor(color); }
  // The list font table: entry 0 none, 1 the font with FNL's style, 2 bold, 3 italic, 4 both.
  void BuildFonts();
  // Settings from before the header had its own font: the header follows the list font.
  void SubstituteLegacyFonts();

  // Registers every style key at level 0 and sets the defaults.
  void RegisterStyle(nbui::frame::ConfigEmbed& embed);
  void SetStyleDefaults();

  void ScheduleUpdate();
  void RunUpdate();
  void RunSelectionQueue();
  bool PassesFilters(const Row& row) const;
  void EnsureVisible(int line, bool top);
  void UpdateDerivedColors(bool* changed = nullptr);

  // Line selection.
  void SelectLine(int line, bool notify);
  void SetLineSelected(int line, bool selected, bool notify);
  void ExtendSelection(int line, bool notify);

  // Sort columns: the specs with a sort state, in spec order (kept for the sort).
  const std::vector<ColumnSpec>& SortColumns() const { return sortColumns; }
  void RefreshSortColumns();
  void RebuildBehaviours();
  // The spec a header item stands for (columns reversed: n - 1 - index).
  int SpecIndexOfItem(int item) const;

  QVColumnedWnd2& owner;
  GridStyle style;
  std::shared_ptr<ColumnedBackground> background;
  nbaccounts::Account* heldAccount = nullptr;

  std::unique_ptr<ColumnedHeaderCtrl> header;
  std::unique_ptr<ColumnedListBox> list;
  std::unique_ptr<nbui::controls::NBScrollBar> hScroll, vScroll;
  std::unique_ptr<nbui::controls::QVSizeBox> sizeBox;  // the corner grip between the bars
  std::shared_ptr<QVColumnMargin> leftMargin, rightMargin;
  plat::RECT leftMarginRect{}, rightMarginRect{};
  void ScheduleMargins();
  void UpdateMargins();

  // Row state.
  RowSet allRows, shownRows, filteredRows, changedRows, removedRows;
  // Into the change set with a node of an earlier pass when one is kept: a steady stream of
  // updates then allocates nothing.
  void MarkChanged(const Row& row);
  // Gives the set's nodes (their rows let go) back for MarkChanged; the set is left empty.
  void RecycleNodes(RowSet& set);
  std::vector<RowSet::node_type> spareNodes;
  // The change set a pass takes, kept between passes with its buckets (none while a pass runs).
  RowSet takenRows;
  bool passTaking = false;
  int32_t nextSequence = 1;
  std::weak_ptr<RowData> pendingSelection, lastAdded, newestRow;
  std::set<std::shared_ptr<RowFilter>> filters;
  bool defaultVerdict = true;
  bool active = true;
  bool keepScrollPosition = false;
  std::vector<Row> selectionQueue;
  std::unique_ptr<nbrt::Schedulable> updateTask, layoutTask, selectionTask;
  // When an update pass last painted its rows at once (PaintPassNow).
  std::chrono::steady_clock::time_point promptPaintAt{};  // zero: never painted at once
  std::chrono::steady_clock::duration promptPaintGap = std::chrono::milliseconds(16);
  // The rows a pass changed go to the screen now, not behind the other windows' repaints
  // already waiting in the event loop; within a frame of the last such paint they wait for
  // the loop's own pass, so a flood of changes still paints about once a frame.
  void PaintPassNow(ColumnedListBox& box);
  // What the list shows, line by line from the top of its client area.
  struct SeenLines {
    std::vector<const RowData*> rows;  // null below the last row
    std::vector<bool> selected;
    int top = 0, lineHeight = 0, hPosition = 0;
    plat::RECT client{};
    std::vector<plat::RECT> columns;
    bool plain = false;  // one line height, not cascading, no drawn elements
  };
  SeenLines SeeLines(ColumnedListBox& box) const;
  // A pass gathers the list's invalidations. When they would repaint it whole (a new row
  // changes its line count and top), the lines that still show a row they showed move with a
  // scroll of the pixels, and only the lines that show something else, or a row the pass
  // changed, are repainted. Anything else is passed on as asked.
  void RepaintSeenChanges(ColumnedListBox& box, const SeenLines& before, const std::vector<plat::RECT>& asked,
                          std::vector<const RowData*>& changed);
  bool gatheringLines = false;

  // Selection state.
  int anchor = -1;
  int publishedFocus = -1;
  std::weak_ptr<RowData> publishedFocusRow;
  std::vector<std::pair<int, Row>> publishedSelection;
  std::shared_ptr<GridSelectionListener> listener;
  std::weak_ptr<RowData> menuRow;
  int menuColumn = -1;

  // How many times the list painted a non-empty region (benchmarks read it).
  int64_t listPaints = 0;
  uint64_t removals = 0;  // RemovalCount

  // Set by the list around the layout of a pass that changed only these lines: the layout
  // sets their heights alone and keeps the other lines' total from its last walk.
  const std::vector<int>* relayoutLines = nullptr;
  // The last layout walk's total line height, its line count and standard line height.
  int linesHeight = 0, linesWalked = -1, lineHeightWalked = -1;

  // Layout results and scrolling.
  bool columnsReversed = false;
  bool headerShown = true;
  int headerHeight = 0;
  int hPosition = 0;
  int vPosition = 0;
  int wheelRemainder = 0;
  plat::RECT headerRect{}, listRect{}, vBarRect{}, hBarRect{}, sizeBoxRect{};
  std::vector<plat::RECT> columnRects;  // content coordinates, one per header item
  std::vector<ColumnSpec> sortColumns;
  std::vector<ColumnSpec> sortsApplied;
  std::vector<ColumnSpec> columnsLastShown;
  std::set<ColumnIDPtr> shownIds;
  bool widthSync = false;
  bool ownVerticalPosition = false;  // the kind keeps its own vertical position
  // The vertical bar's thumb: the list's position, or the kind's own.
  void SetVerticalThumb(int position);

  // Column behaviours: under every shown id that was asked, and the distinct ones.
  std::map<ColumnIDPtr, plat::CWnd*, ColumnIDNameLess> headerControls;
  std::set<int> coveredItems;
  std::map<ColumnIDPtr, std::shared_ptr<ColumnImpl>> behaviours;
  std::set<std::shared_ptr<ColumnImpl>> activeBehaviours;

  // Apply state.
  bool inUpdate = false;
  bool gridlines = false;
  COLORREF derived[6] = {};  // 0x1000014..17, 0x100001C, 0x100001D
  COLORREF rowText = 0xFFFFFF, rowBackground = 0;
  const nbui::draw::TextFont* fonts[5] = {};
  std::string fontFaceApplied;
  double fontSizeApplied = -1;
  int32_t fontStyleApplied = 0;
  std::vector<std::pair<int32_t, int32_t>> spans;  // scratch of DrawRow
  std::vector<ColumnSpec> shownSpecs;
};

}  // namespace nbui::grid
