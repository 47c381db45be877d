#pragma once
// QVQuoteWnd: the quote window. One class serves the level 1 window ("Quotes", kind 1) and
// the montage ("Quote2", kind 2): it follows one symbol's quote, builds the level 2 lines
// of both sides (QuoteSideLines.h), lays out its level 1 area and book, keeps its saved
// state and belongs to the process-wide registry of quote windows that the hot keys, the
// level 2 selection and the configuration's broadcasts address. User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Business/accounts/AccountHandle.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "platform/core/WinTypes.h"
#include "runtime/Observer.h"
#include "ui/draw/AgeFadeBar.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/quote/QuoteSideLines.h"
#include "ui/quote/QuoteWndColumns.h"
#include "ui/quote/QuoteWndGeometry.h"
#include "ui/quote/QuotePrintsList.h"
#include "ui/quote/QuotePrintsPane.h"
#include "ui/quote/QuoteWndInputState.h"
#include "ui/quote/QuoteWndLook.h"
#include "ui/quote/QuoteWndPaint.h"

namespace nbaccounts::AccountMessages {
class MsgOrderChange;
class MsgPositionAdded;
class MsgPositionPendingSharesChanged;
struct MsgLinkStatus;
}  // namespace nbaccounts::AccountMessages
namespace nbbusiness::ApplicationMessages {
struct MsgSelectedAccount;
}  // namespace nbbusiness::ApplicationMessages
namespace nbconfig::QVConfigMessages {
struct ValuesChanged;
}  // namespace nbconfig::QVConfigMessages
namespace nbquotes::QuoteMessages {
class MsgRspOrderImbalance;
class MsgRspTRADEUpdate;
}  // namespace nbquotes::QuoteMessages

namespace nbaccounts { class Account; }
namespace plat { class CEdit; }
namespace nbcommands {
class CommandCancel;
}  // namespace nbcommands
namespace plat { class CMenu; }
namespace nbconfig { class ConfigValue; }
namespace nbui::draw {
class DisplayElement;
}  // namespace nbui::draw
namespace nbui::controls { class EditDrop; }
namespace nborders { class Order; }
namespace nbaccounts { class OrderSupervisor; }
namespace nbconfig {
class QVConfig;
class QVConfigMMBoxes;
}  // namespace nbconfig

namespace nbui::quote {

class PrintsListBox;
class QVQuoteWnd;

// The window's one-shot refresh, its trading block and its symbol binding; the group's
// symbol source for stepping through the book.
class QVQuoteWndImpl : public nbui::frame::GroupMemberSupporting {
 public:
  explicit QVQuoteWndImpl(QVQuoteWnd& window);
  ~QVQuoteWndImpl() override;

  nbui::frame::GroupMember* GetGroupMember() override;
  BookEntry StepBookEntry(const BookEntry& key, bool toOpposite) override { return StepLevel2Line(key, toOpposite); }
  // The next level 2 line after the key's (or the one across on the other side).
  BookEntry StepLevel2Line(const BookEntry& key, bool toOpposite);
  // Binds the window to the symbol's quote; the empty text binds it to standaloneQuote.
  void SetSymbol(const std::string& symbol);
  // One RefreshLines for every call made before it runs.
  void ScheduleRefresh();

  QVQuoteWnd& window;
  std::shared_ptr<nbmarketdata::Quote> standaloneQuote;
  int32_t tradingBlocked = 0;  // bit 0 status, bit 1 book; non-zero blocks trading and tier commands
  bool refreshPending = false;
  plat::RECT pendingRect{0, 0, 0, 0};  // repaint rectangle merged into the next refresh
  using PermissionCallback = std::function<void(const std::string& symbol, bool permitted)>;
  std::shared_ptr<PermissionCallback> permissionCallback;
  bool refreshQueued = false;  // one RefreshLines is posted to the window's observer
};

// The 500 ms clear of a symbol change whose entitlement answer is late.
struct DelayedClear {
  static constexpr int64_t kPeriodMs = 500;
  int64_t period = kPeriodMs;
  int32_t generation = 0;
  QVQuoteWnd* window = nullptr;
  QVQuoteWndImpl* impl = nullptr;
  // Posts the clear; it runs only while the generation is unchanged and the window lives.
  void Start();
};

// The delayed calls of the quote windows: (call, delay in milliseconds); tests replace it to
// run them on an injected clock. Unset: the window's observer posts them.
using QuoteWndPoster = std::function<void(QVQuoteWnd& window, std::function<void()> call, int64_t delayMs)>;

// The Layout metrics the quote window reads (pixels); the stock Layouts keep these values.
struct QuoteLayoutMetrics {
  int level1TextHeight = 13;
  int level2TextHeight = 13;
  int firstRowBottom = 40;
  int thermographOffset = 2;
  int thermographHeight = 6;
  int sideHeaderOffset = 2;
  int level1Left = 6;
  int minColumnStart = 0;
  int tierColumn = 64;
  int lowColumn = 64;
  std::vector<int> widthBreakpoints;  // positive, ascending
};

// The level 1 field grid of the montage from the configuration's layout text: nine row
// extra heights, the net imbalance and caption-alignment flags, then (row, column, field)
// triples.
struct Level1Grid {
  std::vector<std::list<std::pair<int, int>>> rows;  // per row: {column, field id}
  std::vector<int> extraHeights;
  bool captionAligned = false;
};
Level1Grid ParseLevel1Grid(const std::string& text);

// The symbol history of the quote windows (process-wide) and the flags that keep a history
// step or a recent-list choice from adding an entry.
struct QuoteSymbolHistory {
  std::vector<std::string> symbols;
  int index = -1;
  bool stepping = false;
  bool recentChoice = false;
  // Drops the entries after the index, moves the symbol to the end and points at it.
  void Add(const std::string& symbol);
};
QuoteSymbolHistory& SharedQuoteSymbolHistory();

// Seams the quote windows reach through (tests and the neighbours install them); an empty
// hook takes the program's own path.
struct QuoteWndHooks {
  // "AddAlert" (30116): the add-alert dialog for the window's quote and its price, placed by
  // the window's rectangle.
  std::function<void(QVQuoteWnd& window, const nbmarketdata::Quote& quote, double price, plat::RECT place)> addAlert;
  static QuoteWndHooks& Instance();
};

class QVQuoteWnd : public nbui::frame::QVBaseWnd, public nbcommon::nb_adt::algebra_case<nbui::frame::QVWnd, QVQuoteWnd> {
 public:
  enum Side { kBid = 0, kAsk = 1 };
  static constexpr int kKindLevel1 = 1;
  static constexpr int kKindMontage = 2;
  static constexpr UINT kSymbolEditId = 1400;
  static constexpr UINT kPrintsListId = 1600;
  static constexpr unsigned kSettingsTabId = 10365;

  explicit QVQuoteWnd(const nbui::frame::WindowContext& context);
  ~QVQuoteWnd() override;

  // --- QVWnd / QVBaseWnd ---
  bool Create(std::shared_ptr<nbui::frame::Layout> layout) override;
  std::shared_ptr<nbui::frame::Layout> GetLayout() override { return layout; }
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // Its look follows the active quote window, not its frame's activation: that choice
  // repaints the windows it moves between (SetActiveQuoteWindow).
  void InvalidateActiveLook() override {}
  COLORREF GetColor(uint32_t colorId) override;
  plat::SIZE GetMinTrackSize() override;
  int* GetFocusControlId() override;
  unsigned GetSettingsTabId() override { return kSettingsTabId; }
  void OnTeardown() override;
  int GetEmbedVersion() override { return 10; }
  std::string GetEmbedString(int version) override { return GetSettingsText(); }
  void SetEmbedString(int version, const std::string& text) override { ApplySettingsText(text); }
  BOOL PreTranslateMessage(plat::MSG* msg) override;

  // --- GroupMember ---
  void OnSymbolChanged();
  void OnGroupSymbol() override;
  void FocusMember() override;
  void OnGroupActivated() override;
  void OnGroupDeactivated() override;
  // The kind of member this window is: a montage with a valid quote names the quote's
  // description, every other window its window type. (Its caption is the window type.)
  std::string GetMemberTypeName();
  std::string GetMemberName() override { return GetMemberTypeName(); }
  nbui::frame::GroupMemberSupporting* GetSymbolSource() override { return impl.get(); }
  nbui::frame::GroupMemberSupporting* GetSupporting() { return impl.get(); }
  // Names the window in the groups' detail texts (link lists and link boxes) while shown.
  std::string GetDetailName() override { return GetSafeHwnd() && IsWindowVisible() ? "Quote Window" : std::string(); }

  // --- the window's own observer ---
  void HandleMessage(const nbrt::Message* message);
  std::string GetObserverName() const { return "QuoteWnd " + (quote ? quote->symbol : std::string()); }
  nbrt::Observer& WindowObserver();
  // Repaints through the window service (nothing before the window exists); tests may watch.
  void InvalidateArea(const plat::RECT& r);
  void InvalidateWhole();

  // --- creation, saved state, window-wide operations ---
  std::string GetSettingsText();
  void ApplySettingsText(const std::string& text);
  void ApplyFonts();
  void ReapplySettings();
  static void ReapplyAllSettings();
  // The windows of other kinds that follow the quote windows' settings (the options quote
  // windows): run by ReapplyAllSettings and ResetAllQuoteWindows.
  static std::function<void()>& AlsoReapply();
  static void ResetAllQuoteWindows();
  void SetBackColor(COLORREF color);
  void PickBackColor();
  static void BroadcastToAll(const std::shared_ptr<nbaccounts::Position>& position);
  void OnPendingSharesChanged(const std::shared_ptr<nbaccounts::Position>& position);
  // The working supervisors of the symbol with shares left that belong to the owner; 0 when
  // the quote is not valid or none of the symbol is working.
  static int CountSupervisedOrders(const std::set<std::shared_ptr<nbaccounts::OrderSupervisor>>& working,
                                   const std::string& symbol, bool quoteValid, const nbaccounts::PositionOwner* owner);
  static void CollectAll();
  static void SetActiveQuoteWindow(QVQuoteWnd* window);
  static const std::vector<QVQuoteWnd*>& QuoteWindows();
  static QVQuoteWnd* ActiveQuoteWindow();
  static QVQuoteWnd* LastActiveQuoteWindow();
  static QVQuoteWnd* PreviousActiveQuoteWindow();
  static int TabGroupCount();
  static void SetPoster(QuoteWndPoster poster);
  void PostCall(std::function<void()> call, int64_t delayMs = 0);

  // --- level 2 lines ---
  SideLineSettings CurrentSideSettings(Side side) const;
  void BuildSide(Side side);
  void RefreshLines();
  // The status mark's letter from the quote: its market status, or its tick letter while the
  // status is 'N'.
  void TakeStatusLetter();
  void RebuildTickPictures();
  void NormalizeColumnPercents();

  // --- geometry ---
  void LayoutWindow(int width);
  void PlaceLevel1Fields();
  void LayoutHeader();
  void LayoutBook();
  plat::RECT CheckSideHeader(Side side);

  // --- messages and symbol change ---
  void OnSymbolPermission(const std::string& symbol, bool permitted);
  void ResetBook();
  int CountOpenOrders();
  static int32_t DecimalsModeOf(const nbmarketdata::Quote& quote);

  // --- layout passes ---
  void TriggerChangeQ2Layout();
  void ChangeQ2Layout();
  // The first three level 2 column kinds from the settings (the widths stay the window's).
  void TakeLevel2ColumnIds();
  void ShowPrints(bool on);
  // The embedded time and sales follows the window's group.
  void SetGroup(std::shared_ptr<nbui::frame::Group> group) override;
  // The relayout's prints part: exchange codes, print colours and price decimals.
  void PreparePrintsLook();
  void PlaceEmbeddedTimeAndSales(int width);
  void PlaceSymbolBox();
  int SymbolBoxHeight() const;
  static void ForgetActiveHistory();
  void OnSizeChanged(UINT type, int cx, int cy);
  void OnMoved();

  // --- symbol entry ---
  void ChangeSymbol(const std::string& symbol);
  // A symbol shortcut of the level 2 boxes expanded, else the text itself.
  std::string ExpandSymbol(const std::string& text) const;
  void StockEnter();
  void StepHistory(int direction);
  void AddToHistory(const std::string& symbol);
  std::vector<std::string> RecentSymbolMenu();
  void ShowRecentSymbols();
  // The recent-symbol menu's corner (screen) and a symbol chosen from it.
  plat::POINT RecentSymbolsAnchor();
  // Entry "NBColor" of the configuration's per-window colour list (the second for an odd
  // ordinal); 0 past its end.
  COLORREF PerWindowColour();
  void EnterRecentSymbol(const std::string& symbol);
  void RestyleSymbolEdit();
  // The montage box's own edit types in its restyled colours (the box's colours set its caption).
  void ColourMontageSymbolEdit();
  void PeriodicThermographs();
  void OnPositionChanged(const std::shared_ptr<nbaccounts::Position>& position, bool present);
  // The address of the web search for the symbol; empty (with a Messages line) when the
  // template gives no http or https address.
  static std::string WebSearchAddress(const std::string& templateText, const std::string& symbol);
  // The deployment's search host followed by "/search?hl=en&q=%s".
  static std::string WebSearchTemplate();
  void OpenWebSearch();
  // Expires when the window goes (posted calls test it).
  std::weak_ptr<int> AliveToken() const { return alive_; }

  // --- tier size (the commands of the window) ---
  void SetTierSize(int size);

  static constexpr UINT kMsgRecentSymbols = 30640;
  static constexpr UINT kMsgWebSearch = 30641;

  // --- painting, commands, keys and mouse (QuoteWndPaintWindow.cpp, QuoteWndInput.cpp) ---
  QuotePaint::Level1Figures Level1FiguresOfQuote() const;
  void FillBookPaint(QuotePaint::BookInput& in, QuotePaint::BookSettings& s, QuotePaint::BookGeometry& g,
                     QuotePaint::BookColumns& c, QuotePaint::BookFonts& f);
  void PaintMontage(nbui::draw::Canvas& canvas, const plat::RECT& paintRect);
  void PaintLevel1Window(nbui::draw::Canvas& canvas, const plat::RECT& paintRect);
  // Switches the application's closeout mode off for an account without positions when the
  // right to disable closeouts is on; answers the mode after that.
  bool ApplyCloseoutGuard();
  std::string PositionText() const;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  bool PreTranslateQuoteKeys(plat::MSG* msg);
  bool OnQuoteCommand(UINT id);
  bool TradingAllowed() const;
  void OpenTierBox();
  void CloseTierBox();
  void FocusAfterTierBox();
  void StoreTierBoxText(const std::string& text);
  void RememberTierSizeOnce();
  void ApplyTierSize(int size);
  bool ApplyTierPreset(int index);
  void OpenNews(UINT id);
  void CancelExtremeOrder(bool buySide);
  void HideOrUnhidePosition();
  void ShowLastTrade();
  int FirstLineFor(int target, bool down);
  void ScrollPage(bool down);
  void AddPhantomShares(int shares);
  void ToggleColumnFlag(bool names);
  void ToggleActiveBorders();
  void ToggleTabGroup();
  void OpenHighlightDialog();
  // Command 31522: saves the current look as a new named skin (refused at 16 skins).
  void OpenSkinNameDialog();
  // "AddAlert": the add-alert dialog for this window's symbol.
  void OpenAddAlert();
  void SendLevel2Selected(bool bid, double price, int size, int lotSize, const std::string& marketMaker,
                          bool doubleClick);
  // A book line's own order cancelled through the cancel command (the option montage's too).
  static void CancelPendingOrder(const nbui::frame::WindowContext& context, const std::shared_ptr<nborders::Order>& order,
                                 nborders::cancel_type kind = nborders::equity_l2_showown);
  // Runs the cancel box's command (tests); unset: the command manager.
  static std::function<void(const std::string& source, const std::shared_ptr<nbcommands::CommandCancel>& command)>& CancelRunner();
  void OnClick(UINT flags, plat::POINT pt, bool doubleClick);
  void OnDividerMouseMove(UINT flags, plat::POINT pt);
  void EndDividerDrag(plat::POINT pt);
  // The book's lines, the rows the last paint drew, the first line shown and the status
  // mark's letter; tests set them as a paint would leave them.
  const std::vector<Level2Line>& BidLines() const { return bidLines; }
  const std::vector<Level2Line>& AskLines() const { return askLines; }
  void SetBookLines(std::vector<Level2Line> bid, std::vector<Level2Line> ask);
  const std::vector<int>& DrawnRowKinds(Side side) const { return rowKinds[side]; }
  void SetDrawnRows(Side side, std::vector<int> kinds, std::vector<std::shared_ptr<nborders::Order>> orders);
  int FirstLine() const { return firstLine; }
  void SetFirstLine(int line) { firstLine = line; }
  char StatusLetter() const { return statusLetter; }
  void SetStatusLetter(char letter) { statusLetter = letter; }
  const QuotePaint::BookState& BookPaint() const { return bookPaint; }
  void SetBookPaint(const QuotePaint::BookState& state) { bookPaint = state; }
  // The saved text's fields, the tab group membership and the window's place among the quote
  // windows (by group number).
  bool SavedFlag() const { return savedFlag; }
  int SavedValue1() const { return savedValue1; }
  int SavedValue2() const { return savedValue2; }
  bool InTabGroup() const { return inTabGroup; }
  int WindowOrdinal() const { return windowOrdinal; }
  // Refreshes and relayouts run and queued (tests wait on them), the thermographs' timer.
  int RefreshCount() const { return refreshCount; }
  int RelayoutCount() const { return relayoutCount; }
  bool RelayoutQueued() const { return relayoutQueued; }
  // Set by the level 1 settings page's OK: the window paints nothing until its next refresh.
  void MarkSettingsChanged() { settingsChangedPending = true; }
  bool SettingsChangedPending() const { return settingsChangedPending; }
  // The position line as last drawn.
  const std::string& PaintedPositionText() const { return paintedPositionText; }
  bool ThermographTimerQueued() const { return thermographTimerQueued; }
  // The level 1 window's time and sales while it shows one.
  nbui::frame::QVWnd* EmbeddedTimeAndSales() const { return embeddedTimeAndSales; }
  // A new quote's imbalance presence and information figures (the others wait for its report).
  void TakeImbalancePresence(const nbmarketdata::Quote& quote);
  // The montage's prints list.
  const QuotePrintsPane& Prints() const { return prints_; }
  QuotePrintsPane& Prints() { return prints_; }
  // The montage's level 2 columns and their widths.
  const QuoteWndColumns& ColumnLayout() const { return columns_; }
  QuoteWndColumns& ColumnLayout() { return columns_; }
  // Where the layout put the window's parts; tests pin a geometry of their own.
  const QuoteWndGeometry& Geometry() const { return geo_; }
  void SetGeometry(const QuoteWndGeometry& geometry) { geo_ = geometry; }
  const QuoteLevel1Fields& Level1Fields() const { return l1_; }
  void SetLevel1Fields(const QuoteLevel1Fields& fields) { l1_ = fields; }
  // The fonts and colours it paints with.
  const QuotePaint::WindowLook& Look() const { return look_; }
  QuotePaint::WindowLook& Look() { return look_; }
  const QuotePaint::WindowFonts& Fonts() const { return look_.Fonts(); }
  // The column divider drag and the tier box.
  const QuoteInput::DividerDrag& DividerDrag() const { return divider_; }
  QuoteInput::TierBox& TierBox() { return tierBox_; }
  // The pin of the order popup opened over this window.
  const QuoteInput::PopupPin& PopupPin() const { return popupPin_; }
  QuoteInput::PopupPin& PopupPin() { return popupPin_; }
  static int& TabGroupCounter();
  // The prints list (QuotePrintsWindow.cpp).
  void MeasurePrints();
  void UpdatePrintsLook();
  bool EnsurePrintsList(const plat::RECT& where);
  void DestroyPrintsList();
  // Creates or moves the list right of the book, over the line area's height.
  void PlacePrintsList();
  // Trade and trade update messages that reload or extend the list.
  void OnPrintsMessage(const nbrt::Message* message);
  int32_t MinimumPrintShares() const;
  void AddPrint(const nbmarketdata::Trade& trade, int index);
  void ReloadPrints(const std::string& symbol);

  // Level 1 window cells, by label and value: SIZE, BxA, TIER, LAST, +/-, HI, LO, VOL.
  enum L1Cell { kSize, kBidAskSizes, kTier, kLast, kChange, kHigh, kLow, kVolume, kL1CellCount };
  static_assert(kL1CellCount == QuoteWndGeometry::kL1CellCount);

  // The window's collaborators and seams. The setters put them in place as the window would
  // (tests, and the windows that fake a montage); they notify nobody.
  int WindowKind() const { return windowKind; }
  void SetWindowKind(int kind) { windowKind = kind; }
  const std::shared_ptr<nbmarketdata::Quote>& GetQuote() const { return quote; }
  void SetQuote(std::shared_ptr<nbmarketdata::Quote> q) { quote = std::move(q); }
  // The account the window follows; null once it has gone.
  nbaccounts::Account* GetAccount() const { return account_.Get(); }
  void SetAccount(nbaccounts::Account* a) { account_ = a; }
  const std::shared_ptr<nbaccounts::Position>& GetPosition() const { return position; }
  void SetPosition(std::shared_ptr<nbaccounts::Position> p) { position = std::move(p); }
  QVQuoteWndImpl& Impl() { return *impl; }
  nbui::controls::EditDrop* SymbolBox() const { return symbolBox.get(); }
  int DecimalsMode() const { return decimalsMode; }
  void SetDecimalsMode(int mode) { decimalsMode = mode; }
  int OpenOrderCount() const { return openOrderCount; }
  void SetOpenOrderCount(int count) { openOrderCount = count; }
  const QuoteLayoutMetrics& Metrics() const { return metrics; }
  void SetMetrics(QuoteLayoutMetrics m) { metrics = std::move(m); }
  // Called with each area the window repaints (tests watch the repaints).
  void SetInvalidateHook(std::function<void(const plat::RECT&)> hook) { onInvalidate = std::move(hook); }
  // The long and short default rates for a margin group (unset: the application's security
  // master gives them).
  using MarginDefaults = std::function<std::pair<double, double>(const std::string& group)>;
  void SetMarginDefaults(MarginDefaults defaults) { marginDefaults = std::move(defaults); }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  DECLARE_MESSAGE_MAP()

 private:
  class WindowObserverImpl;
  std::unique_ptr<WindowObserverImpl> observer_;
  // The configuration's change notices: a change of the level 2 boxes settings is taken at once.
  nbrt::attachment configAttachment_;
  // The application's notices: the selected account (the window follows it) and the trading
  // session.
  nbrt::attachment applicationAttachment_;
  // The level 2 boxes settings of its configuration; null without one.
  nbconfig::QVConfigMMBoxes* Boxes() const;
  bool BoxSettingsChanged(const std::set<nbconfig::ConfigValue*>& changed);
  // The window's own part of a message; false when the message ends there.
  bool ApplyWindowMessage(const nbrt::Message& message);
  void OnPendingSharesMessage(const nbaccounts::AccountMessages::MsgPositionPendingSharesChanged& message);
  void OnPositionAdded(const nbaccounts::AccountMessages::MsgPositionAdded& message);
  void OnGlobalQuoteData();
  void OnSelectedAccount(const nbbusiness::ApplicationMessages::MsgSelectedAccount& message);
  void OnBoxValuesChanged(const nbconfig::QVConfigMessages::ValuesChanged& message);
  // What a message repaints: an area, at once or merged into the next refresh.
  struct RepaintArea {
    plat::RECT rect{0, 0, 0, 0};
    bool atOnce = false;
  };
  RepaintArea RepaintFor(const nbrt::Message& message);
  RepaintArea RepaintForLinkStatus(const nbaccounts::AccountMessages::MsgLinkStatus& message, const plat::RECT& client);
  RepaintArea RepaintForOrder(const nbaccounts::AccountMessages::MsgOrderChange& message);
  RepaintArea RepaintForQuoteError(const plat::RECT& client);
  RepaintArea RepaintLater(bool atOnce = false);
  RepaintArea RepaintUnblocked(int32_t bit);
  RepaintArea RepaintForLevel1(const plat::RECT& toBook);
  RepaintArea RepaintForDecimals(const plat::RECT& toBook);
  RepaintArea RepaintForTrades(const nbrt::Message& message);
  RepaintArea RepaintForTradeUpdate(const nbquotes::QuoteMessages::MsgRspTRADEUpdate& print);
  RepaintArea RepaintForImbalance(const nbquotes::QuoteMessages::MsgRspOrderImbalance& message);
  RepaintArea RepaintForHaltChange();
  RepaintArea RepaintForOption(const plat::RECT& toBook);
  RepaintArea RepaintForTierSize();
  void ScheduleRefreshTwice();
  void Repaint(RepaintArea area);
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  // The collaborators and seams (readers and setters above).
  int windowKind = 0;
  std::shared_ptr<nbui::frame::Layout> layout;
  std::shared_ptr<nbmarketdata::Quote> quote;
  int decimalsMode = 0;
  nbaccounts::AccountHandle account_;
  std::shared_ptr<nbaccounts::Position> position;
  std::unique_ptr<QVQuoteWndImpl> impl;
  std::unique_ptr<nbui::controls::EditDrop> symbolBox;
  int openOrderCount = 0;
  QuoteLayoutMetrics metrics;
  MarginDefaults marginDefaults;
  std::function<void(const plat::RECT&)> onInvalidate;

  // The window's own state.
  bool inTabGroup = false;
  bool thermographTimerQueued = false;
  bool savedFlag = false;
  int savedValue1 = 0;
  int savedValue2 = 49;
  bool relayoutQueued = false;
  int windowOrdinal = -1;
  int refreshCount = 0;
  int relayoutCount = 0;
  struct L1Node {
    int column = 999;  // 999 or more: an empty cell
    int field = 0;     // level 1 field id (the index after PlaceLevel1Fields)
  };
  std::vector<std::list<L1Node>> l1Rows;
  QuotePaint::WindowLook look_;
  std::vector<int> l1RowExtraHeights;
  bool l1CaptionAligned = false;
  QuoteWndColumns columns_;
  // The book: each side's lines as last built, the rows the last paint drew (1 a line, 0 a
  // pending order) with their orders, the first line shown, the status mark's letter and the
  // paint's own state (column cells and divider hits).
  std::vector<Level2Line> bidLines;
  std::vector<Level2Line> askLines;
  std::array<std::vector<int>, 2> rowKinds;
  std::array<std::vector<std::shared_ptr<nborders::Order>>, 2> rowOrders;
  int firstLine = 0;
  char statusLetter = 0;
  QuotePaint::BookState bookPaint;
  char bidMark = 0;
  char askMark = 0;
  std::array<nbui::draw::AgeFadeBar, 4> thermographBars{};  // bid down, bid up, ask down, ask up
  std::shared_ptr<nbui::frame::Layout> embeddedLayout;
  std::unique_ptr<nbui::frame::QVWnd> embeddedTimeAndSalesOwner;  // the level 1 window's time and sales
  bool gridLines = false;
  std::vector<int> l1CaptionWidths;
  struct L1Placement {
    int row = 0;
    int column = 0;
    int field = 0;
  };
  std::vector<L1Placement> l1Placements;
  int l1ColumnCount = 0;

  // Where the layout put the window's parts and the level 1 fields it placed.
  QuoteWndGeometry geo_;
  QuoteLevel1Fields l1_;
  struct SideFigures {
    double price = 0;
    int32_t size = 0;
  };
  std::array<SideFigures, 2> sideHeaderFigures{};
  int lastLayoutWidth = -1;
  bool widthChanged = false;

  // Messages and symbol change.
  nbui::frame::QVWnd* embeddedTimeAndSales = nullptr;
  bool imbalancePresent = false;
  std::array<int32_t, 2> infoImbalance{};
  bool thermographsFading = false;
  int32_t lastBidSize = 0, lastAskSize = 0;
  int stickyDecimalsMode = 0;
  std::unordered_set<std::string> fourDecimalSymbols;
  std::array<int32_t, 2> regImbalance{};
  double imbalanceClearing = 0, imbalanceNear = 0, imbalanceFar = 0, imbalanceRef = 0;
  // The VWAP the latest print of vwapSymbol carried.
  std::string vwapSymbol;
  double printVwap = 0;
  std::unique_ptr<DelayedClear> delayedClear;
  std::string requestedSymbol;  // asked of the entitlement check, not yet answered
  std::string refusedSymbol;    // the last refused symbol (a repeated hand-over is not asked again)

  // A hook after each refresh.
  std::function<void()> onRefreshed;
  // Reference and maximum sizes (pixels).
  plat::SIZE referenceSize{0, 0};

  bool settingsChangedPending = false;
  std::string marginText, borrowLetter;
  bool paintedActive = false;
  std::string paintedPositionText;  // the position line as last drawn
  QuoteInput::DividerDrag divider_;
  QuoteInput::TierBox tierBox_;
  QuoteInput::PopupPin popupPin_;
  QuotePrintsPane prints_;
};

// Installs the quote window as the maker of the "Quotes" and "Quote2" Layouts.
void InstallQuoteWndCreator();
// The trading commands' hooks into the active quote window (tier size).
void InstallQuoteWndCommandHooks();

}  // namespace nbui::quote
