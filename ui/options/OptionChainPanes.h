#pragma once
// The three grid panes of the option chain window: the calls pane and the puts pane
// (ChainPane, one ChainRow per option, filled through the symbol-row populaters) and the
// term pane between them (TermPane, one TermRow per expiration and strike). The panes keep
// no settings text of their own: they register and find their values through the window
// (IPaneParent), which also lays them out side by side and scrolls them together.
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Observer.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbaccounts { class Account; }
namespace nbui::grid { class SymbolRowData; }
namespace nborders { struct OptionInfo; }
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::options {

// What a pane asks of the window that holds it.
class IPaneParent {
 public:
  virtual ~IPaneParent() = default;
  virtual void RecalcLayout() = 0;
  // A pane selected a line: the two others lose theirs.
  virtual void OnPaneSelection(int32_t paneId, int32_t line) = 0;
  // A point of the pane, in the pane's client coordinates.
  virtual void ShowPaneContextMenu(int32_t paneId, plat::CMenu& menu, UINT flags, plat::POINT point) = 0;
  // The term rows of the last line build.
  virtual int32_t GetLineCount() = 0;
  virtual void TriggerScroll() = 0;
  virtual nbconfig::Value* FindPaneValue(int32_t paneId, const std::string& key) = 0;
  virtual void AddPaneValue(int32_t paneId, const std::string& key, nbconfig::Value* value, int32_t priority) = 0;
  virtual void OnPaneSettingsCommand() = 0;
  virtual void OnPaneGroupCommand(UINT id) = 0;
  virtual void OnPaneChar(UINT character, UINT flags) = 0;
  // Not in the list of the window's own: the focus moved in a pane, the chain's account,
  // the commands of the context menu and the price and double-click handling of the rows.
  virtual void BringFocusIntoView() = 0;
  // A pane's rows changed: one layout pass after the current message.
  virtual void RecalcLayoutLater() = 0;
  virtual nbaccounts::Account* PaneAccount() = 0;
  virtual BOOL OnPaneCommand(WPARAM wParam, LPARAM lParam) = 0;
  // Price kinds: 0 bid, 1 ask, 2 mid, 3 none.
  virtual void OnPriceClick(const std::shared_ptr<nbsecmaster::MarketData::Data>& data, int32_t kind) = 0;
  virtual void OnPriceDoubleClick(int32_t paneId, const std::shared_ptr<nbui::grid::RowData>& row, int32_t kind) = 0;
};

namespace optionpanes {
constexpr int32_t kBid = 0, kAsk = 1, kMid = 2, kNone = 3;
// The price kind of a column and a point in its cell (halves of the inside market).
int32_t PriceKindOf(const nbui::grid::ColumnIDPtr& column, plat::POINT point, const plat::RECT& cell);
// The first bid/ask pair when its ask is usable (above 0, below 999999999), else the second.
std::pair<double, double> BidAsk(const nbsecmaster::MarketData::Data& data);
double PriceOfKind(const nbsecmaster::MarketData::Data& data, int32_t kind);
// The chain window's default columns of both chain panes.
std::vector<nbui::grid::ColumnSpec> DefaultChainColumns();
// A chain pane's columns from the window's: symbol and option captions name the side.
std::vector<nbui::grid::ColumnSpec> PaneColumns(std::vector<nbui::grid::ColumnSpec> columns, bool calls);
// The row kinds.
constexpr int32_t kChainRowKind = 1, kTermRowKind = 1, kSeparatorRowKind = 1;
}  // namespace optionpanes

NB_WINDOW_KIND(ChainPane)
NB_WINDOW_KIND(TermPane)

class LayoutChainPane : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutChainPane> {
 public:
  // side 0 the calls ("Call"), 1 the puts ("Put").
  LayoutChainPane(int32_t paneId, int32_t side, IPaneParent* parent);
  int32_t paneId;
  int32_t side;
  IPaneParent* parent;
};

class LayoutTermPane : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutTermPane> {
 public:
  LayoutTermPane();
  int32_t paneId = 201;
  IPaneParent* parent = nullptr;
};

// What both panes share: the window's area given to the pane, the routing of values,
// commands and characters to the window.
class ChainPaneBase : public nbui::grid::QVColumnedWnd2 {
 public:
  ChainPaneBase(const nbui::frame::WindowContext& context, int32_t paneId, std::string prefix)
      : nbui::grid::QVColumnedWnd2(context), paneId(paneId), prefix(std::move(prefix)) {}
  nbconfig::Value* FindValue(const std::string& key) const override;
  void AddEntry(const std::string& key, nbconfig::Value* value, int32_t level) override;
  plat::RECT GetContentSize() override { return layoutArea; }
  int SelectRow(const Row& row, bool scroll) override;
  // Lines added or removed ask the window for one layout pass; changed cells do not.
  void OnRowAdded(const Row& row) override;
  void OnRowRemoved(const Row& row) override;
  void OnRowsUpdated(const RowSet& rows) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  // The line the list shows first, and the number of lines that fit.
  int TopLine();
  void SetTopLine(int line);
  int VisibleLineCount();
  int FocusLine();
  // The extent of the columns: the right edge of the last one.
  int ColumnsWidth();
  int HeaderHeight();

  int32_t paneId;
  std::string prefix;
  plat::RECT layoutArea{};
  IPaneParent* parent = nullptr;
  bool linesChanged = false;
};

class ChainPane : public ChainPaneBase {
 public:
  ChainPane(const nbui::frame::WindowContext& context, int32_t paneId, std::string prefix)
      : ChainPaneBase(context, paneId, std::move(prefix)) {}
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void OnRowRemoved(const Row& row) override;
  void OnRowAdded(const Row& row) override;
  void FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line, const plat::RECT& clip) override;
  void SyncColumnWidthsFromHeader() override;
  void OnEmbedApply() override;

  std::shared_ptr<nbui::grid::ColumnID> clickedColumn;
  std::shared_ptr<LayoutChainPane> layout;
  // Set by an account change: a line rebuild is asked for 0.5 s later, once.
  std::function<void()> onAccountSwitch;
};

class TermPane : public ChainPaneBase {
 public:
  explicit TermPane(const nbui::frame::WindowContext& context) : ChainPaneBase(context, 201, "TERM_") {}
  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  void OnRowRemoved(const Row& row) override;
  void OnRowAdded(const Row& row) override;
  void FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line, const plat::RECT& clip) override;
  void OnEmbedApply() override;

  std::shared_ptr<LayoutTermPane> layout;
  int32_t attachedRows = 0;
};

// A separator line of the three panes (its height a fraction of a line).
class ChainSeparatorRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, ChainSeparatorRow> {
 public:
  explicit ChainSeparatorRow(double heightFactor)
      : nbui::grid::RowData(optionpanes::kSeparatorRowKind, false), heightFactor(heightFactor) {}
  int32_t GetHeight(int32_t defaultHeight) const override;
  double heightFactor;
};

// One option of a chain pane: its cells follow the option's market data and the account's
// position of it.
class ChainRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin, public nbrt::Observer, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, ChainRow> {
 public:
  explicit ChainRow(std::shared_ptr<const nborders::OptionInfo> option);
  ~ChainRow() override;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override;
  void OnCellClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                   uint32_t keys) override;
  void OnCellDoubleClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt,
                         const plat::RECT& cell) override;
  // Cells from the market data and position; true when one changed.
  bool Refresh();
  // Subscribes the columns' fields (and 8, 0, 3) and fills the cells.
  void Attach(ChainPane* pane);
  void Detach();

  std::unique_ptr<nbui::grid::SymbolRowData> data;
  ChainPane* pane = nullptr;
  int32_t inTheMoney = 0;
  int32_t blockPosition = 4;
  std::shared_ptr<const nborders::OptionInfo> option;
};

class ExpirationCell : public nbui::grid::StringCell {
 public:
  ExpirationCell(std::string text, const nbconfig::ValueLong* border) : nbui::grid::StringCell(std::move(text)), border(border) {}
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
  const nbconfig::ValueLong* border;
};

class StrikeCell : public nbui::grid::PriceCellBase {
 public:
  StrikeCell(double strike, const nbconfig::ValueLong* border) : nbui::grid::PriceCellBase(strike, 2, 6), border(border) {}
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
  const nbconfig::ValueLong* border;
};

class TermRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, TermRow> {
 public:
  TermRow(int64_t expiration, double strike, int32_t blockPosition, int32_t callColour, int32_t putColour,
          const nbconfig::ValueLong* border);
  uint32_t GetBackgroundColor() const override { return 0x100001a; }
  int64_t expiration;
  double strike;
  int32_t blockPosition;
  int32_t callColour, putColour;
};

extern const nbui::grid::ColumnIDPtr COL_TERM_DATE;
extern const nbui::grid::ColumnIDPtr COL_TERM_PRICE;

}  // namespace nbui::options
