#pragma once
// QVPositionsWnd2: the positions window ("Positions", "Positions2", "Positions3"). It shows the
// shared position rows of the process-wide position cache through its own filters (hidden,
// closed, phantom, linked symbols, sides and kinds, the selected account), grouped by account
// under divider, blank and sum rows and, when asked, by underlier under underlier sum rows,
// with the window sum rows "Long", "Short" and "All" at the bottom. Its context menu closes
// out, hides, hands selections to the complex order window and the strategy page, rolls,
// and adds and removes mock positions. Its choices are settings of its own ("SHHI", "SHCL",
// "SHPH", "LF", "SUMF", "SUML", "SUMS", "SSA", "GBA", "GBU", "SMP"), saved with the layout;
// the only-show choices last as long as the window. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/ValueAtomic.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/positions/PositionCache.h"
#include "ui/positions/PositionFilters.h"

namespace nbconfig { class ConfigValueWatch; }

namespace nbui::positions {

class QVPositionsWnd2;

frame::QVWnd* NewQVPositionsWnd2(nbui::frame::WindowContext& context);

// The positions window's descriptor: every symbol-row column, "Old Style" and "Thermoness"
// in test mode only, and the empty "Standard Positions" and its copy "Default".
class LayoutPositions2 : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutPositions2> {
 public:
  LayoutPositions2();
};

// What the window reaches outside; tests replace them.
struct PositionsWindowHooks {
  static PositionsWindowHooks& Instance();
  void Reset();
  // The application log.
  std::function<void(const std::string& category, const std::string& text)> log;
  // The closeout of a set after one confirmation.
  std::function<void(double fraction, const std::function<bool(const std::shared_ptr<nbaccounts::Position>&)>& side,
                     const std::vector<std::shared_ptr<nbaccounts::Position>>& positions)>
      closeoutSet;
  // The mock trade window of the window's manager (null: none) at a screen point with an
  // account, symbol, price and size.
  std::function<void(frame::IWindowManager* manager, plat::POINT at, const std::string& account,
                     const std::string& symbol, double price, int32_t size)>
      openMockTrade;
  // The complex option order window, unless one is open, in a frame of the window's manager.
  std::function<void(frame::IWindowManager& manager)> openComplexOrder;
  // A window type in a new detached frame of the window's manager at the main frame's top-left
  // plus (200, 300).
  std::function<frame::QVWnd*(frame::IWindowManager& manager, const std::string& type)> openDetached;
  // The program's message box.
  std::function<void(const std::string& text)> messageBox;
  // Now, in UTC ticks.
  std::function<int64_t()> now;
};

// One contract of a roll: the option's data and the position's shares.
using RollEntry = nbui::frame::GroupMessages::MsgRollOrder::Entry;

// The window's display settings, filters, sum rows, grouping bookkeeping and menu state.
class QVPositionsWnd2Impl {
 public:
  using PositionPtr = positions::PositionPtr;
  using SymDataPtr = positions::SymDataPtr;
  using GroupMap = std::map<SymDataPtr, std::shared_ptr<positions::UnderlierSumRow>>;

  explicit QVPositionsWnd2Impl(QVPositionsWnd2& window);
  ~QVPositionsWnd2Impl();

  // The cache attaches the accounts of "MockAccounts"; the window gets their account rows.
  void OnMockAccountsChanged();
  // Posts the roll list to group 0 (kinds 0 out, 1 up, 2 down); kind 3 and an empty list do nothing.
  void SendRoll(int32_t kind);
  // The account rows of an account, once per window.
  void AddAccountRows(const std::shared_ptr<nbaccounts::Account>& account);

  nbconfig::ValueBool SHHI{true};
  std::shared_ptr<positions::HiddenFilter> hiddenFilter = std::make_shared<positions::HiddenFilter>();
  nbconfig::ValueBool SHCL{true};
  std::shared_ptr<positions::ClosedFilter> closedFilter = std::make_shared<positions::ClosedFilter>();
  nbconfig::ValueBool SHPH{true};
  std::shared_ptr<positions::PhantomFilter> phantomFilter = std::make_shared<positions::PhantomFilter>();
  nbconfig::ValueBool LF{false};
  std::shared_ptr<positions::PosLinkFilter> posLinkFilter = std::make_shared<positions::PosLinkFilter>();
  std::vector<std::shared_ptr<positions::WindowSumRow>> windowSumRows;
  nbconfig::ValueBool SUMF{false};
  std::shared_ptr<positions::WindowSumRow> allRow;
  nbconfig::ValueBool SUML{false};
  std::shared_ptr<positions::WindowSumRow> longRow;
  nbconfig::ValueBool SUMS{false};
  std::shared_ptr<positions::WindowSumRow> shortRow;
  std::set<std::shared_ptr<positions::PositionSumRow>> activeSumRows;
  std::unordered_map<nbaccounts::Account*, GroupMap> underlierRows;
  struct ClickedGroup {
    nbaccounts::Account* account = nullptr;
    SymDataPtr underlier;
    int32_t state = 0;
    std::shared_ptr<nbui::grid::RowData> row;
  } lastClicked;
  std::shared_ptr<PositionCache> cache;
  std::vector<std::string> loeCommandNames;
  std::shared_ptr<positions::LongFilter> longFilter = std::make_shared<positions::LongFilter>();
  std::shared_ptr<positions::ShortFilter> shortFilter = std::make_shared<positions::ShortFilter>();
  bool longOnly = false, shortOnly = false;
  std::shared_ptr<positions::EquityFilter> equityFilter = std::make_shared<positions::EquityFilter>();
  std::shared_ptr<positions::OptionFilter> optionFilter = std::make_shared<positions::OptionFilter>();
  std::shared_ptr<positions::FutureFilter> futureFilter = std::make_shared<positions::FutureFilter>();
  bool equityOnly = false, optionOnly = false, futureOnly = false;
  std::shared_ptr<positions::SelectedAccountFilter> accountFilter =
      std::make_shared<positions::SelectedAccountFilter>();
  nbconfig::ValueBool SSA{true}, GBA{true}, GBU{false}, SMP{true};
  // Left by the context menu for its commands.
  std::string underlierName;
  uint8_t closeFlag = 0;
  int32_t descriptionDirection = 0, idDirection = 0, symbolDirection = 0;
  std::vector<RollEntry> rollList;
  // The list order entry command names the last menu offered (31607 onwards).
  std::vector<std::string> listCommandNames;
  QVPositionsWnd2& window;
  std::unordered_set<std::string> accountRowNames;
  std::unique_ptr<nbconfig::ConfigValueWatch> mockAccountsWatch;
  // The menu's marks: the row menu's marks the hide command reads, whether this menu built a
  // position row's part, and whether 18945 is "Unhide All Positions".
  std::shared_ptr<positions::PositionMenuMarks> marks = std::make_shared<positions::PositionMenuMarks>();
  bool rowMenuBuilt = false;
  bool unhideAllMark = false;
  // The columns the sum rows were last built for.
  std::set<nbui::grid::ColumnIDPtr> sumColumns;
  // The account rows, for the windows' own removal.
  std::vector<std::shared_ptr<nbui::grid::RowData>> accountRows;
};

class QVPositionsWnd2 : public nbui::grid::QVColumnedWnd2 {
 public:
  // Window commands.
  static constexpr UINT kCmdCloseoutFirst = 18933, kCmdCloseoutLast = 18944, kCmdHideSelected = 18945,
                        kCmdAddMock = 18946, kCmdRemoveMock = 18947, kCmdSaveExecs = 18948, kCmdSelectAll = 31596,
                        kCmdCopy = 31597, kCmdCopySelection = 31657, kCmdLoeFirst = 31607, kCmdLoeLast = 31626,
                        kCmdLoePaste = 31627, kCmdOpenLoe = 31628, kCmdCloseInVerolith = 31629,
                        kCmdComplexOrder = 31663, kCmdRollOut = 31718, kCmdRollUp = 31719, kCmdRollDown = 31720,
                        kCmdLongOnly = 31639, kCmdShortOnly = 31640, kCmdEquityOnly = 30675,
                        kCmdOptionOnly = 30676, kCmdFutureOnly = 30677, kCmdShowAllAccounts = 31713,
                        kCmdGroupByAccount = 31714, kCmdGroupByUnderlier = 31717, kCmdShowMock = 31604,
                        kCmdLoeWindowPaste = 31599;

  explicit QVPositionsWnd2(const nbui::frame::WindowContext& context);
  ~QVPositionsWnd2() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnInitialized() override { LoadColumns(); }
  void LoadColumns() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void UpdateWnd() override;
  void OnGroupSymbol() override;
  void SetGroup(std::shared_ptr<frame::Group> group) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  int CompareRows(const Row& a, const Row& b) override;
  void OnRowAdded(const Row& row) override;
  void OnRowRemoved(const Row& row) override;
  void OnRowShown(const Row& row) override;
  void OnRowHidden(const Row& row) override;
  void OnRowsUpdated(const RowSet& rows) override;
  bool RowsToRecheck(std::vector<Row>& rows) override;
  void OnRowClicked(const Row& row, uint32_t keys) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddRowMenuItems(plat::CMenu& menu, const Row& row) override;
  std::shared_ptr<nbui::grid::ColumnImpl> CreateColumnImpl(const nbui::grid::ColumnIDPtr& id) override;
  void AttachColumnImpl(const nbui::grid::ColumnIDPtr& id) override;
  void DetachColumnImpl(const nbui::grid::ColumnIDPtr& id) override;
  void FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line,
                          const plat::RECT& clip) override;
  bool HasFooterRows() override { return GetFooterRowCount() > 0; }
  int GetFooterRowCount() override;
  const Row& GetFooterRow(int index) override;

  // Runs a command of the window (false for ids that are not its own).
  bool OnPositionsCommand(UINT id);
  // The scan of the selected lines the menu and its commands stand on.
  struct SelectionScan {
    int32_t open = 0, flat = 0, options = 0, openMock = 0;
    bool otherAccount = false, aboutOneUnderlier = false, holdsStock = false, stockSeen = false;
    std::set<nbaccounts::Account*> accounts;
  };
  SelectionScan ScanSelection();
  // The caption: the base caption with the side and kind suffixes.
  std::string BuildCaption() const;
  // The underlier group clicks: the state of a group and the transitions.
  void SetGroupDisplayState(nbaccounts::Account* account, const positions::SymDataPtr& underlier, int32_t state);
  void ResetRowClick();
  // The positions of the window's position rows (shown or filtered out), in list order for the shown.
  std::vector<positions::PositionPtr> HeldPositions() const;
  std::vector<std::shared_ptr<positions::PositionRow>> SelectedPositionRows();
  // The shown columns that sum rows total.
  const positions::SumColumns& ShownColumns();

  // The commands.
  void Closeout(UINT id);
  void HideOrUnhideSelected();
  void AddMockPosition();
  void RemoveSelectedMockPositions();
  void CopySymbols(bool selectionSet);
  void OpenListOrderEntry();
  // The stored list order entry command the menu offered at that place, on the selected positions.
  void RunListCommand(size_t index);
  void SendToComplexOrder(bool strategyPage);
  void ToggleOnlyShow(UINT id);
  void SaveSelectedExecsToFile();
  // The export file name of the window's account at a time (UTC ticks).
  std::string ExportFileName(int64_t now) const;

  std::unique_ptr<QVPositionsWnd2Impl> impl;
  std::shared_ptr<LayoutPositions2> descriptor;
  std::string baseCaption;
  // The list order entry window "Open LOE Window" opened (its window handle: a window that
  // has closed since is found gone).
  HWND loeWindow = nullptr;
  static std::string& LastExportPath();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplySums();
  void RefreshLinkSymbols();
  void CountRow(const Row& row, bool shown);
  void Bookkeep(const std::shared_ptr<positions::PositionRow>& row, bool entering);
  int CompareBySortColumns(const nbui::grid::RowData& a, const nbui::grid::RowData& b);
  // What the order of rows reads of a row, kept between passes (rows entering or leaving the
  // window make it be read again).
  struct RowKeys {
    positions::AccountGrouping* grouping = nullptr;
    nbaccounts::Account* account = nullptr;
    const nborders::SymData* underlier = nullptr;
    int32_t rank = 0;
    positions::UnderlierSumRow* groupSum = nullptr;
    positions::AccountSumRow* accountSum = nullptr;
    bool position = false;
  };
  // Good until the next call.
  const RowKeys& KeysOf(const Row& row);
  int CompareGroups(const RowKeys& a, const RowKeys& b);
  int CompareAccounts(const RowKeys& a, const RowKeys& b);
  // The rows' keys by the row's address in one open-addressed table (linear probing).
  struct KeySlot {
    const nbui::grid::RowData* row = nullptr;
    RowKeys keys;
  };
  std::vector<KeySlot> keys_;
  size_t keyCount_ = 0;
  bool keysStale_ = true;
  // What the order of rows reads of the settings.
  struct OrderSettings {
    bool byAccount = false, byUnderlier = false;
    int32_t description = 0, id = 0, symbol = 0;
    bool operator==(const OrderSettings&) const = default;
  };
  OrderSettings CurrentOrderSettings() const;
  // What the order reads of a sum row: each sort column's cell and, for a total, its value
  // (an average compares equal to every other); false when a sort column's total is of a kind
  // not known here.
  bool ReadSortTotals(const nbui::grid::RowData& row, std::vector<std::pair<const nbui::grid::CellData*, double>>& out);
  std::vector<std::pair<const nbui::grid::CellData*, double>> sortBefore_, sortAfter_;
  // The rows whose order may have changed since the last pass: the changed rows and the first
  // and last rows of the groups and accounts whose sums changed. Rows entering or leaving the
  // list, shown or filtered out, a settings apply and other order settings make the next pass
  // check every line (recheckAll_).
  std::vector<Row> recheck_;
  bool recheckAll_ = true;
  void RecheckAll();
  // Into recheck_ unless every line is checked next.
  void NameForRecheck(const Row& row);
  OrderSettings orderSettings_;
  std::unordered_set<nbui::grid::RowData*> counted_;
  // The shown columns the sums were last worked out for, and those of them with sums.
  nbui::grid::SymbolRowLayoutDetails::ColumnSet shownForSums_;
  positions::SumColumns sumColumns_;
  // The columns this window counts as used in the cache.
  std::set<nbui::grid::ColumnIDPtr> usedColumns_;
  // Sum rows built for the current columns; underlier groups whose rows are in the window.
  std::unordered_set<const nbui::grid::RowData*> built_;
  std::unordered_set<const nbui::grid::RowData*> groupRowsShown_;
  Row footerRow_;
};

// Makes "Positions", "Positions2" and "Positions3" build the positions window.
void InstallPositionWindows();

}  // namespace nbui::positions
