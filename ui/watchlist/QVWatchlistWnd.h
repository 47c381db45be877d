#pragma once
// The watchlist window ("Watchlist"): the lines of one watchlist (symbol, index and divider
// lines and an optional sum line) with market-data columns, a symbol entry box in the
// header, and a list mode that decides what it shows: a stored watchlist by name, or a list
// that follows the symbol of its window group. Lines are redrawn in batches at most 25 ms
// after their data changed (every window's on one timer), only the cells that look
// different, with timed highlights of trades, new highs and lows or crossings of the
// close. All watchlist windows together stream a limited number of symbols (the symbol entry
// table). User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/secmaster/SecurityMaster.h"
#include "config/ValueAtomic.h"
#include "config/Watchlist.h"
#include "runtime/Observable.h"
#include "runtime/Schedulable.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GroupedSelectionManager.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/WatchlistRows.h"

namespace nbconfig { class ConfigValueWatch; }
namespace nbui::draw {
class DEBackground;
}  // namespace nbui::draw
namespace nbui::controls { class StockInput; }
namespace nbui::grid { class SymbolRowData; }

namespace nbui::watchlist {

class QVWatchlistWndCommon;

// What the window asks of the program; unset entries take the program's own.
struct WatchlistEnvironment {
  // The asking window's security master's entitlement check; the answer may come at once or
  // later.
  std::function<void(QVWatchlistWndCommon& window, const std::string& symbol, const nbsecmaster::PermissionHolder& holder)>
      checkPermission;
  // Free-form option text to an option symbol, through the asking window's security master;
  // false when refused at once.
  std::function<bool(const std::string& text, std::function<void(const std::string&)> done, QVWatchlistWndCommon* window)>
      lookupOptionSymbol;
  // The program's message box with no title and one OK button.
  std::function<void(const std::string& text)> messageBox;
  std::function<void()> beep;
  // The mock trade window at a screen point for a symbol (an empty side, no price or size).
  std::function<void(nbui::frame::IWindowManager* manager, plat::POINT point, const std::string& symbol)> openMockTrade;
  // Joins or leaves the quote service's internal-notice and market-status maps.
  std::function<void(QVWatchlistWndCommon* window, bool join)> quoteNotices;
  // The copy-columns dialog: the captions, the fixed index and the choices text in; the
  // new choices text out, or none for Cancel.
  std::function<bool(const std::vector<std::string>& captions, int fixed, std::string& choices)> copyColumnsDialog;
  static WatchlistEnvironment& Instance();
  void Reset();
};

// Selecting a watchlist line sets the group's symbol (list mode 1).
class QVWatchlistWndSelectionManager : public nbui::grid::SelectionManager {
 public:
  explicit QVWatchlistWndSelectionManager(QVWatchlistWndCommon* owner) : owner_(owner) {}
  void Register(nbui::grid::GridSelectionTarget*) override {}
  void Unregister(nbui::grid::GridSelectionTarget*) override {}
  void Select(nbui::grid::GridSelectionTarget* window, const std::shared_ptr<nbui::grid::RowData>& row) override;
  void Select(nbui::grid::GridSelectionTarget*, const std::vector<nbui::grid::SelectionEntry>&) override {}

 private:
  QVWatchlistWndCommon* owner_;
};

class QVWatchlistWndCommonImpl : public nbui::frame::GroupMemberSupporting {
 public:
  static constexpr int64_t kUpdateDelay = 250'000;  // 25 ms in 100-ns ticks
  static constexpr int32_t kPlainRowKind = 7;
  using Row = std::shared_ptr<WatchlistRow>;

  struct SymbolLines {
    std::vector<Row> rows;
    std::shared_ptr<nbui::grid::SymbolRowData> data;
    // The last trade price the previous message left (the highlights compare with it).
    double previousLast = 0;
    bool lastSeen = false;
  };

  explicit QVWatchlistWndCommonImpl(QVWatchlistWndCommon* owner);
  ~QVWatchlistWndCommonImpl() override;
  nbui::frame::GroupMember* GetGroupMember() override;

  // Inserts the texts (trimmed, at most 35 bytes each) at index of the shown list and
  // stores it; true when one went in.
  bool AddSymbolsToShownWatchlist(const std::vector<std::string>& texts, int64_t index);
  // The symbol's record, made when missing.
  std::shared_ptr<nbui::grid::SymbolRowData> GetSymbolData(const std::string& symbol);
  // Command 31592 to the windows that claim the symbol (this one only with includeSelf).
  void NotifyWindowsOfSymbol(const std::string& symbol, bool includeSelf);
  // A timed highlight (both colours none: clears one); true when the row's colours changed.
  bool HighlightRow(const Row& row, uint32_t text, uint32_t background, int64_t milliseconds);
  // Into the dirty set, the update timer armed 25 ms ahead unless it is.
  void MarkDirty(const Row& row);
  void MarkAllDirty();
  void ClearDirtyRows();
  // The update task: the dirty rows' cells and their pending highlights.
  void UpdateDirtyRows();
  // The refresh task: permissions of the shown symbols, release of the symbols gone.
  void RefreshSymbols();
  // The security master's answer for one of this window's symbols.
  void OnPermission(const std::string& symbol, bool permitted);

  QVWatchlistWndCommon* owner;
  nbconfig::ValueString WL{""};
  nbconfig::Watchlist shown;
  nbconfig::Watchlist applied;
  nbconfig::ValueLong HLT{0};
  nbconfig::ValueLong HLTDUR{0};
  nbconfig::ValueLong OPT{0};
  nbconfig::ValueLong LISTMODE{0};
  int32_t extraValue = 0;
  nbconfig::ValueString CCS{""};
  std::shared_ptr<QVWatchlistWndSelectionManager> selectionManager;
  nbconfig::ValueBool SI{true};
  std::unordered_map<std::string, std::shared_ptr<nbui::grid::SymbolRowData>> symbolData;
  std::unordered_map<std::string, SymbolLines> symbolRows;
  // The dirty row set: rows in arrival order, each once (the row's dirty flag); the spare
  // vector keeps its room between runs, so marking rows allocates nothing.
  std::vector<Row> dirtyRows;
  std::vector<Row> dirtySpare;
  // Waiting for the watchlist windows' one update timer (armed 25 ms ahead unless it is).
  bool updateArmed = false;
  void ArmUpdate();
  nbrt::Schedulable refreshTask;
  nbconfig::ValueBool SUM{false};
  std::shared_ptr<WatchlistSumRow> sumRow;
  std::shared_ptr<nbui::grid::RowData> shownSumRow;
  // A plain row of kind 7 that cannot be selected; it is held here and not put in the grid.
  std::shared_ptr<nbui::grid::RowData> plainRow;
  std::shared_ptr<nbsecmaster::PermissionCallback> permissionCallback;
  // The highlighted row set is the rows' own flag (membership is all it is asked). Each
  // highlight's delayed call is an entry of the call ring, run in due order by one task.
  struct HighlightCall {
    std::weak_ptr<WatchlistRow> row;
    int64_t due = 0;  // 100-ns ticks, UTC
  };
  std::vector<HighlightCall> highlightCalls;  // a ring: highlightHead, highlightCount
  size_t highlightHead = 0, highlightCount = 0;
  nbrt::Schedulable highlightTask;
  void PushHighlightCall(const Row& row, int64_t due);
  // The delayed calls that fell due.
  void RunHighlightCalls();

  // The window's state beyond the settings: its lines in list order, the entry box and its
  // column, the focus request, the entry row's background, the account attachment, what the
  // last apply used, and the option lookups (a late answer for an old text is dropped).
  std::vector<Row> lines;
  nbui::controls::StockInput* entryBox = nullptr;
  nbui::grid::ColumnIDPtr entryColumn;
  bool focusRequest = false;
  std::shared_ptr<nbui::draw::DEBackground> entryBackground;
  nbrt::attachment accountAttachment;
  bool attachedToAccount = false;
  nbrt::attachment groupQuoteAttachment;
  // The stored watchlists: a change re-applies the window's settings.
  std::unique_ptr<nbconfig::ConfigValueWatch> listsWatch;
  nbrt::attachment internalNotices;
  bool marketStatusJoined = false;
  int32_t appliedHighlightMode = -1;
  int32_t appliedHighlightDuration = -1;
  int32_t appliedListMode = 0;
  std::string countedName;
  // The list command names of the last menu, in the order shown (command 31607 + index).
  std::vector<std::string> listCommandNames;
  bool applied_ = false;
  int64_t updates = 0;  // update task runs (tests, benchmark)
  // The rows of the grid's pass, named to it as the ones to recheck.
  std::vector<std::shared_ptr<nbui::grid::RowData>> passRows;
  bool passRowsNamed = false;
};

class QVWatchlistWndCommon : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kEntryBoxId = 100;
  static constexpr size_t kMaxSymbolLength = 35;
  static constexpr const char* kRejectedChars = "~`@#$%^&*()-_+{}:\"\\|<>?";
  // Commands.
  static constexpr UINT kCmdStockEnter = 30065, kCmdShowInput = 31589, kCmdNoteSymbols = 31591,
                        kCmdRefreshSymbols = 31592, kCmdLimitMessage = 31593, kCmdAddMockPosition = 18924,
                        kCmdChangeSymbols = 31584, kCmdChangeOptions = 31585, kCmdRemove = 31586,
                        kCmdAddFromQuote = 31587, kCmdSelectAll = 31596, kCmdCopy = 31597,
                        kCmdCopyConfiguration = 31598, kCmdPaste = 31599, kCmdFirstListCommand = 31607,
                        kCmdLastListCommand = 31626, kCmdOpenListOrderEntry = 31628, kCmdCopyAll = 31657,
                        kCmdAddFromOptionLevel2 = 31680;
  // Highlight colour ids.
  static constexpr uint32_t kHighlightText = 0x1000018, kUpBackground = 0x1000009, kDownBackground = 0x100000C,
                            kHighText = 0x1000002, kHighBackground = 0x1000007, kLowBackground = 0x100000B;

  explicit QVWatchlistWndCommon(const nbui::frame::WindowContext& context);
  ~QVWatchlistWndCommon() override;

  // Every open watchlist window until the visitor answers true.
  static void ForEachWindow(const std::function<bool(QVWatchlistWndCommon&)>& visitor);

  // QVWnd
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  // QVBaseWnd: link kind and flags by list mode.
  int GetLinkMode() override;
  bool HasLinkItems() override;
  bool HasUnlinkAllItem() override;
  std::shared_ptr<nbui::frame::Layout> GetLayout() override;
  std::string GetMainSettingsPage() override { return "Watchlist"; }
  void OnInitialized() override { LoadColumns(); }
  void AddSettingsPages(nbui::frame::SettingsPageList& pages, plat::CWnd* parent) override;
  // GroupMember
  int GetLinkOrder() override;
  nbui::frame::GroupMemberSupporting* GetSymbolSource() override;
  void OnGroupSymbol() override;
  // Grid
  void LoadColumns() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void OnRowsUpdated(const RowSet& rows) override;
  void OnRowUpdated(const Row& row) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddRowMenuItems(plat::CMenu& menu, const Row& row) override;
  bool HasFooterRows() override { return impl->SUM.value; }
  int GetFooterRowCount() override { return impl->SUM.value ? 1 : 0; }
  const Row& GetFooterRow(int index) override { return impl->shownSumRow; }
  // The rows of the pass are the ones rechecked; their lines repaint the cells that look
  // different from their last paint (the whole line when its own colours changed).
  bool RowsToRecheck(std::vector<Row>& rows) override;
  bool RepaintChangedLines(const std::vector<int>& lines) override;
  void DrawRow(const Row& row, nbui::draw::Canvas& canvas, const plat::RECT& line, const plat::RECT& clip) override;
  void UpdateWnd() override;
  void WriteStyle(const void* style) override;
  // Observer
  void HandleMessage(const nbrt::Message* message) override;

  // The market data of the selected symbol lines, in list order.
  void GetSelectedSymbolData(std::vector<std::shared_ptr<nbsecmaster::MarketData::Data>>& out);
  // The rows of one line kind in list order.
  std::vector<std::shared_ptr<SymbolWatchlistRow>> SymbolLines() const;
  // The account whose positions the lines show: the window's, else the application's.
  nbaccounts::Account* PositionAccount() const;
  nbui::grid::SymbolRowLayoutDetails::PositionPtr PositionOf(const std::string& symbol) const;
  // The shown columns.
  const nbui::grid::SymbolRowLayoutDetails::ColumnSet& Columns();
  // The list's index of the focused line, -1 when none.
  int64_t FocusedItemIndex();
  // The list's index of the menu line, -1 when the menu was opened off the lines.
  int64_t MenuItemIndex();
  // The highlight pair for a level 1 update of the symbol's quote.
  std::pair<uint32_t, uint32_t> HighlightFor(const std::string& symbol) const;
  static std::pair<uint32_t, uint32_t> HighlightPair(int32_t mode, int32_t flags, double price, double previous,
                                                     double reference);

  // Commands.
  void OnStockEnter();
  void OnShowInput();
  void OnNoteSymbols();
  void OnRefreshSymbols();
  void OnLimitMessage();
  void OnRemove();
  void OnAddFromQuote();
  void OnAddFromOptionLevel2();
  void OnAddMockPosition();
  void OnCopy(bool allLines);
  void OnCopyConfiguration();
  void OnPaste();
  // Command 31607 + index on the selected lines; 31628 opens a list order entry window with them.
  void OnListCommand(size_t index);
  void OnOpenListOrderEntry();
  // The copied text of lines (CCS decides the columns and the name line).
  std::string CopyText(const std::vector<Row>& rows);
  // The two paste parsers; false with the blank-symbol message.
  bool PastePlain(const std::string& text);
  bool PasteOrderLines(const std::string& text);
  // One symbol at index of the shown list (trimmed, at most 35 characters); true when it
  // went in.
  bool InsertSymbol(const std::string& text, int64_t index);
  // The shown list into the stored watchlists under "WL" (mode as UIState::StoreWatchlists
  // takes it: -1 sent as the setting says, 1 kept local), the apply scheduled, the limit
  // message re-armed.
  void StoreShownList(int32_t mode = -1);
  // "WL" set with a new apply.
  void SetListName(const std::string& name);
  // The first free list name when "WL" is empty.
  void PickUniqueListName();
  // The entry column chosen from the shown columns; empty when none.
  nbui::grid::ColumnIDPtr ChooseEntryColumn();
  // Rebuilds the lines from the applied list.
  void RebuildLines();
  // The list the mode shows.
  void LoadListByMode();
  void SetUpLinking();

  std::unique_ptr<QVWatchlistWndCommonImpl> impl;
  std::shared_ptr<nbui::frame::Layout> layout;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // True when the command was the watchlist's.
  bool OnWatchlistCommand(UINT id);
};

class QVWatchlistWnd : public QVWatchlistWndCommon {
 public:
  using QVWatchlistWndCommon::QVWatchlistWndCommon;
};

// Command texts of the watchlist windows.
extern const char* const kBlankSymbolMessage;
// "Maximum number of Watchlist entries reached.\r\nDisplaying the first <limit> entries."
std::string LimitMessage(uint32_t limit);
// True when the text holds an upper-case and a lower-case letter.
bool HasMixedCase(const std::string& text);
// Leading and trailing blanks, tabs, CR and LF removed.
std::string TrimSymbol(const std::string& text);
// The plain paste's symbols; false when one is blank.
bool SplitPastedSymbols(const std::string& text, std::vector<std::string>& out);
// A price field of the order-line paste: the base and its offset or absolute price; false
// when it cannot be read.
bool ParsePastedPrice(const std::string& text, int32_t& base, double& value);
bool IsPastedPriceText(const std::string& text);
// A symbol field of the order-line paste (upper-cased unless in mixed case); empty when it
// is none.
std::string PastedSymbol(const std::string& text);

}  // namespace nbui::watchlist
