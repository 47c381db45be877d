#pragma once
// The logic behind the complex option order entry window: the underlier, up to four option
// legs and an optional equity leg, the order terms, the choice lists of the window's drops,
// the underlier's option chain, the saved spreads, the net and leg prices and the inputs of
// the profit and loss diagram. The window owns one, creates it with itself as its host and
// deletes it when it goes. User-interface thread only.
//
// The window reaches the object through its operations; the object reaches the window
// through COEWindowHost (the window derives from it, tests give a small one of their own).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Business/options/OptionProfitLoss.h"
#include "config/ConfigHandle.h"
#include "config/ValueAtomic.h"
#include "runtime/NBPtr.h"
#include "platform/core/WinTypes.h"
#include "runtime/Observer.h"
#include "runtime/TimeInForce.h"
#include "ui/controls/EditDrop.h"
#include "ui/grid/GridUnits.h"
#include "ui/options/PLChart.h"

namespace plat { class CFont; }
namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::controls {
class EditHighlightGroup;
class EditRadio;
class EditSpin;
}  // namespace nbui::controls
namespace nbsecmaster {
class IndexQuote;
}  // namespace nbsecmaster
namespace nbui::frame { class Level1Bar; }
namespace nbmarketdata {
class MarketDataHost;
class Quote;
}  // namespace nbmarketdata
namespace nbrt {
class STRecurringImpl;
class STSchedulableImpl;
class Message;
}  // namespace nbrt
namespace nbaccounts { class SymDataRequest; }
namespace nbconfig { class QVConfig; }
namespace nborders { struct SymData; }
namespace nbrt {
struct TimeZoneInfo;
}  // namespace nbrt
namespace nbsecmaster::MarketData {
class Data;
}
namespace nbui::draw {
class BitmapBits;
class WindowService;
}
namespace nbcomplexorders {
class ComplexOrderLauncher;
}

namespace nbui::options {

class COEOffDraw;

// ---- pure helpers (no window, no market data)
namespace coentry {

constexpr int kMaxLegs = 4;

// Leg side codes and equity side codes.
enum LegSide : int32_t { kBuyOpen = 1, kBuyClose = 2, kSellClose = 3, kSellOpen = 4 };
enum EquitySide : int32_t { kEquityBuy = 1, kEquitySell = 2, kEquityShort = 3 };
// Order modes and order type indexes.
enum OrderMode : int32_t { kSingle = 1, kMultiple = 2 };
enum OrderTypeIndex : int32_t { kLimit = 0, kMarket = 1, kStop = 2, kStopLimit = 3 };
// The timed codes of the time-in-force list (the others are in runtime/TimeInForce.h).
constexpr int32_t kTif3Min = 180, kTif1Hour = 3600;

// Control ids and the entry keys of the drops.
constexpr int32_t kSymbolId = 100, kQuantityId = 101, kPriceId = 131, kStopPriceId = 161, kTifKey = 191,
                  kRouteKey = 221, kOrderTypeKey = 251, kSavedSpreadKey = 311, kStrategyKey = 400,
                  kLegTypeId = 500, kLegExpirationId = 600, kLegStrikeId = 700, kLegContractId = 800,
                  kLegSideId = 900, kLegRatioId = 1000, kLegPriceId = 1100, kEquitySideKey = 1200,
                  kEquitySharesId = 1210, kEquityPriceId = 1220;
// The symbol entry id at and above which OnSymbolEntered asks for no refresh.
constexpr int32_t kQuietSymbolId = 1000000;
// The refresh after quote changes runs this long after the first change (25 ms in 100-ns ticks).
constexpr int64_t kRefreshDelayTicks = 250000;
// Window timers the saved spread load sets (the window calls back HandleMenuSelection 311).
constexpr uint32_t kTimerSpreadUnderlier = 205376;  // 10 ms, after the symbol data step
constexpr uint32_t kTimerSpreadLoad = 22822;        // 400 ms, after the underlier change
// The window's leg price fill: the prices of a closing set, or those a strategy plans.
constexpr uint32_t kTimerLegPriceFill = 94014;      // 400 ms

// Half away from zero to `decimals` places through a 64-bit integer of one digit more
// (v x 10^(decimals+1) truncated, +-5, /10, / 10^decimals).
double RoundHalfAway(double v, int decimals);
// Fixed point with minDecimals..maxDecimals: rounded half away at maxDecimals, zeros beyond
// minDecimals dropped. No grouping.
std::string FormatDecimals(double v, int minDecimals, int maxDecimals);
// A contract multiplier that is 0 or not finite scales by 1.
double SafeMultiplier(double multiplier);

// One quote's figures as the spread price reads them.
struct LegQuoteFigures {
  double bid = 0, ask = 0, altBid = 0, altAsk = 0, last = 0;
  double multiplier = 1;  // the symbol data's contract multiplier; 1 without one
};
// The money value of one leg of one spread: bid and ask (the alternative pair when the ask
// is not in (0, 999999999), the last price when neither is); buying: ratio x factor x (ask
// when natural, else bid); selling: -(ratio x factor x (bid when natural, else ask)).
double LegMarketValue(bool natural, bool buying, int32_t ratio, const LegQuoteFigures& quote);

struct SpreadLegValue {
  bool buying = true;
  int32_t ratio = 1;
  LegQuoteFigures quote;
};
// Option legs each rounded to cents, the equity leg (ratio = shares) to four decimals;
// single mode values every option leg at ratio 1.
double SpreadPrice(bool natural, bool singleMode, const std::vector<SpreadLegValue>& optionLegs,
                   const std::optional<SpreadLegValue>& equityLeg);

// The diagram's position.
struct ProfitLossOptionLeg {
  int32_t side = 0;  // LegSide; 0 none (skipped)
  bool known = true; // the option is in the chain
  char callPut = 'C';
  double strike = 0;
  int32_t sharesPerContract = 100;
  double multiplier = 100;
  int32_t ratio = 1;
};
struct ProfitLossInputs {
  bool show = true;  // the style's "Show PL Diagram"
  int32_t orderMode = kMultiple;
  bool pricesDerived = false, orderIsMarket = false;
  double netTotal = 0, marketNetTotal = 0, buyTotal = 0, sellTotal = 0;
  int32_t quantity = 1;
  double netPrice = 0;
  double contractMultiplier = 100;
  int32_t contractShares = 100;
  bool hasEquityLeg = false;
  int32_t equitySide = 0, equityShares = 0;
  std::vector<ProfitLossOptionLeg> legs;
  double underlierLast = 0;  // the underlier summary's last price
};
nboptions::OptionProfitLoss BuildProfitLoss(const ProfitLossInputs& in);
// contractShares / contractMultiplier, the multiplier guarded.
double DiagramScale(int32_t contractShares, double contractMultiplier);

// Middle-out walk: item count/2 + k then - k for k = 0, 1, ...; the first enabled position;
// -1 when the upper position reaches count or the lower falls below 0 first.
int PickMiddleOut(int count, const std::function<bool(int)>& enabled);

// Strategies: names in list order (kind = index), the kind of a name (-1 for none).
const std::vector<std::string>& StrategyNames();
int StrategyKindFromName(const std::string& name);

// What a strategy does to the legs.
struct StrategyLegIn {
  char callPut = 'C';
  double strike = 0;
  int64_t expiration = 0;
};
enum PriceFrom : int32_t { kPriceNone = 0, kPriceBid = 1, kPriceAsk = 2 };
struct StrategyPlan {
  bool equityLeg = false;                 // the strategy has an equity leg (kinds 0 to 2)
  int32_t equitySide = 0;                 // EquitySide
  PriceFrom equityPrice = kPriceNone;
  std::vector<int32_t> sides;             // per option leg (LegSide)
  std::vector<int32_t> ratios;
  std::vector<PriceFrom> prices;
  int32_t pricedLegs = 0;
};
// Empty plan (no sides) when the kind is out of range or the legs are too few.
StrategyPlan PlanStrategy(int kind, const std::vector<StrategyLegIn>& legs);

// Saved spreads: the "SavedSpreads" text ("&" between spreads, name "?" legs joined by "+",
// a leg symbol "=" side "=" ratio; an equity leg first).
struct SavedSpread {
  std::string name;
  std::vector<std::string> symbols;
  std::vector<int32_t> sides;
  std::vector<int32_t> ratios;
  bool HasEquityLeg() const { return !symbols.empty() && (symbols[0].empty() || symbols[0][0] != '!'); }
};
struct SavedSpreadsRead {
  std::vector<SavedSpread> records;
  std::string text;     // the kept pieces as stored
  bool dropped = false; // a spread expired: text differs from the setting
  int32_t count = 0;    // pieces minus dropped spreads
};
// Civil date (year, month, day) of an option symbol's expiration in Eastern time; none when
// the symbol does not parse.
using ExpiryDateOf = std::function<std::optional<std::tuple<int, int, int>>(const std::string& symbol)>;
SavedSpreadsRead ReadSavedSpreads(const std::string& text, std::tuple<int, int, int> today, const ExpiryDateOf& expiry);
// The text without every piece whose name (before the first "?") is `name`.
std::string RemoveSavedSpreadText(const std::string& text, const std::string& name);
// The text with the spread appended.
std::string AppendSavedSpreadText(const std::string& text, const SavedSpread& spread);
// Today in Eastern time from UTC ticks; the expiration date of an option symbol.
std::tuple<int, int, int> EasternDate(int64_t utcTicks);
std::optional<std::tuple<int, int, int>> OptionExpiryEasternDate(const std::string& symbol);

// The process-wide record list beside the setting (filled once per run).
std::vector<SavedSpread>& SavedSpreadRecords();
// UTC ticks for "today"; the system clock unless a test sets one.
std::function<int64_t()>& SavedSpreadClock();

// TIF position of a code in the full list (IOC, 3 minutes, 1 hour, FOK, Day, Market Day, GTC);
// any other code gives 4 (Day).
int TifPositionOfCode(int32_t code);

}  // namespace coentry

// ---- the window as the logic object sees it. Every call has a do-nothing default so that a
// test host overrides only what it watches.
class COEWindowHost {
 public:
  virtual ~COEWindowHost() = default;
  // The drawing service the controls attach to; null keeps them unattached.
  virtual nbui::draw::WindowService* ElementService() { return nullptr; }
  // Deferred refresh (the window's settings apply).
  virtual void ScheduleApply() {}
  // The refresh the 25 ms task runs.
  virtual void RefreshNow() {}
  // Apply and repaint now.
  virtual void ApplyAndRepaint() {}
  virtual void InvalidateStatus() {}
  virtual void InvalidateWhole() {}
  // The window lays its leg rows out again.
  virtual void LayoutRows() {}
  // The leg loader: one leg per option symbol (through WatchLegSymbol and AddLeg), ratios as given.
  virtual void LoadLegs(const std::vector<std::string>& optionSymbols, const std::vector<int32_t>& ratios) {}
  // The window group's symbol, and its change (comes back as SetUnderlier).
  virtual std::string GroupSymbol() { return {}; }
  virtual void SetGroupSymbol(const std::string& symbol) {}
  // The group member's symbol for the underlier and an option about to become a leg.
  virtual void SetMemberSymbol(const std::string& underlier, const std::string& option) {}
  // The window group's quote object of the underlier.
  virtual std::shared_ptr<nbmarketdata::Quote> GroupQuote() { return nullptr; }
  virtual frame::Level1Bar* GetLevel1Bar() { return nullptr; }
  // A modification window (it holds the order being modified) and its closing after Go.
  virtual bool IsModifying() { return false; }
  virtual void CloseOnCurrentPage() {}
  // A click on a price mark of a row (0..3 legs, 4 the equity row): which 0 bid, 1 ask, 2 mid.
  virtual void ClickPriceMark(int row, int which) {}
  // Repaints a row's three price marks; the result the edit callback passes on.
  virtual int InvalidatePriceMarks(int row) { return 0; }
  // Reads the underlier's quote into the logic object again, then recomputes the totals.
  virtual void RereadUnderlierQuote() {}
  virtual void RecomputeTotals() {}
  virtual void MarkLevel1Changed() {}
  virtual void MarkIndexChanged() {}
  // A queued group message handed back, handled as if it had just arrived.
  virtual void RepostGroupMessage(const nbrt::Message* message) {}
  // Modal save spread dialog: the typed name (empty for none).
  virtual std::string AskSpreadName() { return {}; }
  // OK/Cancel box; true for OK.
  virtual bool AskOkCancel(const std::string& text) { return false; }
  virtual bool CtrlDown() { return false; }
  virtual void Beep() {}
  virtual void SetWindowTimer(uint32_t id, uint32_t milliseconds) {}
  // The client rectangle and the diagram band (top, bottom); whether the diagram shows.
  virtual plat::RECT ClientRect() { return plat::RECT{0, 0, 0, 0}; }
  virtual std::pair<int, int> DiagramBand() { return {0, 0}; }
  virtual bool DiagramShown() { return false; }
  // Hands the diagram's inputs to the window's drawing object (COEOffDraw::UpdateDiagData).
  virtual void UpdateDiagData(plat::RECT destination, std::shared_ptr<const PLVisualParams> visual,
                              std::shared_ptr<const nboptions::OptionProfitLoss> profitLoss, double underlierPrice) {}
  // The per-row marks the window keeps; the order text and the underlier figures it keeps.
  virtual void ClearRowMark(int row) {}
  virtual void ClearOrderText() {}
  virtual void ClearWindowFigures() {}
  // The configuration's contract size name for a contract size code ("" for none).
  virtual std::string ContractSizeName(int32_t code) { return {}; }
  // A line of the send checks for the Messages window.
  virtual void PostOptionWindowMessage(const std::string& text) {}
};

class NBComplexOptionOrderEntryImpl : public nbrt::Observer {
 public:
  static constexpr int MaxLegs = coentry::kMaxLegs;

  // marketData: the host of the quotes the logic makes and of the option data it subscribes to;
  // config: the window's configuration, the only one the logic reads (none: it reads none).
  NBComplexOptionOrderEntryImpl(COEWindowHost* window, nbmarketdata::MarketDataHost& marketData,
                                nbconfig::ConfigHandle config);
  ~NBComplexOptionOrderEntryImpl() override;
  NBComplexOptionOrderEntryImpl(const NBComplexOptionOrderEntryImpl&) = delete;
  NBComplexOptionOrderEntryImpl& operator=(const NBComplexOptionOrderEntryImpl&) = delete;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "NBComplexOptionOrderEntry"; }

  // ---- controls, lists and terms
  void ReloadDefaults();
  void SetSingleLegLists(bool singleLeg);
  void SelectTifByCode(int32_t code);
  void SetOrderTypeFromTerms(bool isMarket, bool isStop, double stopPrice);
  void SelectRouteByName(const std::string& name);

  // ---- legs, chain, modes, strategies
  std::shared_ptr<const nborders::SymData> FindOption(const std::string& symbol) const;
  // kind 0 next expiration, 1 next higher strike, 2 next lower strike.
  std::shared_ptr<const nborders::SymData> FindNeighbourOption(const std::shared_ptr<const nborders::SymData>& option, int kind) const;
  bool PickDefaultStrike(int leg);
  void ShowStrikeNearUnderlier(int leg);
  std::string FindOptionSymbol(int64_t expiration, double strike, char callPut, const std::string& root) const;
  // The caption of a leg's contract drop and its position (1 + index in contractRoots, 0 absent).
  std::pair<std::string, int> ContractCaption(const std::shared_ptr<const nborders::SymData>& option,
                                              const std::string& symbol, const std::string& defaultRoot) const;
  void SetContractFromFirstLeg();
  bool AllLegsShareContract() const;
  void SetOrderMode(int32_t mode);
  void ShowSingleLegLayout();
  void ShowMultiLegLayout();
  void ResetStrategyChoice();
  void ApplyStrategySides();
  void ClearDerivedPrices();
  double UnderlierPrice() const;

  // ---- spread price and diagram
  double SpreadPrice(bool natural) const;
  void UpdateDiagram();
  PLVisualParams BuildVisualParams() const;
  nboptions::OptionProfitLoss BuildProfitLoss() const;

  // ---- Go and the status line
  bool OnGo(nbui::draw::ClickText* button);
  // Commits every box still being typed in and builds the order from the boxes at once.
  void CommitOpenEdits();
  // False when the send closed the window, which destroyed this object.
  bool SendOrder();
  void SetStatusText(const std::string& text);
  // The order reply and the market data cases of HandleMessage.
  void HandleOrderReply(const nbrt::Message* message);
  void HandleMarketData(const nbrt::Message* message);

  // ---- underlier, chain, quotes
  void SetUnderlier(const std::string& symbol, bool valid);
  void WatchLegSymbol(const std::string& optionSymbol);
  // false when the lists were filled, true when the chain is not ready yet.
  bool FillLegLists(int leg);
  int FindLeg(const std::string& optionSymbol) const;
  void QueueGroupMessage(const nbrt::Message* message);
  void ReleaseGroupMessages();
  void ArmRefresh();

  // ---- list choices and terms
  void OnMenuCommand(const std::string& caption, int32_t identifier);
  void HandleMenuSelection(const std::string& caption, int32_t kind, int32_t leg, int32_t index);
  void OnSymbolEntered(const std::string& text, int32_t identifier);
  void SetQuantityText(const std::string& text);
  void StepQuantity(int32_t amount);
  bool ToggleEquityLeg(nbui::draw::ClickText* button);
  static int StrategyKindFromName(const std::string& name) { return coentry::StrategyKindFromName(name); }
  bool UsesPlainSides() const;
  // The equity shares drop's change: the typed count, then ClearDerivedPrices.
  void OnEquitySharesChanged(const std::string& text);
  // The shares editor's choice: the number's own text ("0300" shows "300"), then the apply.
  void OnEquitySharesChosen(const std::string& text);
  void OnStopPriceText(const std::string& text);

  // ---- leg rows
  void AddLeg(char callPut, int64_t expiration, double strike, const std::string& root, int32_t contractSizeCode);
  void RemoveLeg(int row);
  bool OnLegButton(nbui::draw::ClickText* button);
  void SetLegRatioText(const std::string& text, int32_t identifier);
  bool OnReverse(nbui::draw::ClickText* button);
  void ResetOrder(bool full);
  void ClearRow(int row, bool dropQuote);
  // The leg kinds (500 to 900) of HandleMenuSelection, and the entry row and existing leg check.
  void ApplyLegChoice(const std::string& caption, int32_t kind, int32_t row, int32_t index);
  void CheckLegRow(int32_t kind, int row);
  void UndoLegChoice(int row);
  // Empties the leg's price for the refresh to fill again (for another option, from that
  // option's quote once it arrives).
  void RefillLegPrice(int row, bool newOption);

  // ---- saved spreads
  int32_t LoadSavedSpreads();
  int FindSavedSpread(const std::string& name) const;
  void DeleteSavedSpread(const std::string& name, int index);
  bool OnSaveAs(nbui::draw::ClickText* button);
  void RebuildSavedSpreadEntries();
  // Kind 311 of HandleMenuSelection: load (or with Ctrl delete) saved spread `index`.
  void HandleSavedSpreadChoice(const std::string& caption, int32_t leg, int32_t index);

  // ---- prices
  void OnPriceTyped(const std::string& text);
  void FollowTypedNetPrice(const std::string& text);
  // The net price box and the order's price, written together. A text the trader did not ask
  // for (asked false: a modification's terms, a reset by the window) leaves a price still
  // being typed in the box standing as the order's.
  void SetPriceText(const std::string& text, bool asked = true);
  // The box's own commit (Return, the box left): the trader's text.
  void CommitNetPriceText(const std::string& text);
  // The box written by the window: an open editor is closed without its commit first.
  void WriteNetPriceBox(const std::string& text);
  bool NetPriceBeingTyped() const;
  // Closes the box's editor without its commit (hiding it moves the focus, whose loss commits
  // while the box is editing).
  void DropNetPriceEdit();
  // The text in the open editor taken as the order's price.
  void KeepTypedNetPrice();
  // A net price the trader typed, shown in the box and taken as the order's price.
  void KeepNetPrice(const std::string& typed);
  // The net price the trader typed in this window (in the open editor or committed), if any.
  std::optional<std::string> TraderNetPrice() const;
  // The default order type chosen again by the program (kind 251, leg -1).
  void SelectDefaultOrderType();
  void StepPrice(double amount);
  int OnLegPriceEdited(const std::string& text, int32_t identifier);
  void SetLegPriceText(const std::string& text, int32_t identifier);
  void OnEquityPriceEdited(const std::string& text, int32_t identifier);
  void SetEquityPriceText(const std::string& text, int32_t identifier);

  // ---- style
  void ApplyCOEStyle();
  void ApplyFonts();

  // ---- the window's names for the same operations
  bool AddEquityLeg(nbui::draw::ClickText* b) { return ToggleEquityLeg(b); }
  void BeginEquityPriceEdit(const std::string& t, int32_t id) { OnEquityPriceEdited(t, id); }
  int BeginLegPriceEdit(const std::string& t, int32_t id) { return OnLegPriceEdited(t, id); }
  void BeginNetPriceOverride(const std::string& t) { OnPriceTyped(t); }
  // True when the row's lists are filled (the chain is ready).
  bool BuildRowChoices(int row) { return !FillLegLists(row); }
  void BuildTifList(bool singleOption) { SetSingleLegLists(singleOption); }
  void ChangeUnderlying(const std::string& symbol, bool permitted) { SetUnderlier(symbol, permitted); }
  bool DeleteLegRow(nbui::draw::ClickText* b) { return OnLegButton(b); }
  std::shared_ptr<const nborders::SymData> FindRollTarget(const std::shared_ptr<const nborders::SymData>& leg, int roll) const {
    return FindNeighbourOption(leg, roll);
  }
  void ResetLegs(bool full) { ResetOrder(full); }
  bool ReverseLegs(nbui::draw::ClickText* b) { return OnReverse(b); }
  bool SaveSpreadAs(nbui::draw::ClickText* b) { return OnSaveAs(b); }
  void SelectItemById(const std::string& caption, int32_t id) { OnMenuCommand(caption, id); }
  void SelectUnderlyingItem(const std::string& text, int32_t id) { OnSymbolEntered(text, id); }
  bool SendOrder(nbui::draw::ClickText* b) { return OnGo(b); }
  void SetEntryMode(int32_t mode) { SetOrderMode(mode); }
  void SetModifyFlags(bool market, bool stop, double stopPrice) { SetOrderTypeFromTerms(market, stop, stopPrice); }
  void SetNetPriceText(const std::string& t, bool asked = true) { SetPriceText(t, asked); }
  void SetRatioText(const std::string& t, int32_t id) { SetLegRatioText(t, id); }
  void SetRoute(const std::string& name) { SelectRouteByName(name); }
  void SetTif(int32_t code) { SelectTifByCode(code); }
  void StepNetPrice(double step) { StepPrice(step); }

  // ================= state
  COEWindowHost* window;  // not owned
  nbmarketdata::MarketDataHost& marketData;
  const nbconfig::ConfigHandle configHandle;  // the window's; none in tests without one
  // The window's configuration while it lasts (null once its login has gone).
  nbconfig::QVConfig* Config() const { return configHandle.Get(); }

  // Order terms
  std::string underlierSymbol;
  int32_t quantity = 1;
  std::string quantityText;
  double netPrice = 0;
  std::string priceText;
  double stopPrice = 0;
  std::string stopPriceText;
  std::string routeName;
  int32_t routeIndex = 0;
  std::string orderTypeName;
  int32_t orderTypeIndex = 0;
  int32_t tifCode = nbrt::kTifDay, tifIndex = 4;
  std::string tifName;
  int32_t orderMode = coentry::kMultiple, previousOrderMode = 0;
  bool changingOrderMode = false;
  bool orderIsMarket = false, orderIsStop = false, pricesDerived = false;
  bool routeChosenByUser = false;
  int32_t strategyIndex = -1;
  std::string strategyText;
  bool applyingStrategy = false;
  double buyTotal = 0, sellTotal = 0, marketBuyTotal = 0, marketSellTotal = 0, netTotal = 0, marketNetTotal = 0;
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> pendingLauncher, sentLauncher;
  std::string statusText;

  // Set by the window's refresh
  bool goEnabled = false, saveEnabled = false, reverseEnabled = false, strategyChoiceEnabled = false;
  uint32_t strategyMask = 0;
  int32_t legRowLimit = MaxLegs;  // 4 in the Multiple layout, 1 in the Single layout
  bool priceEditArmed = true;
  bool netPriceTyped = false;  // the trader typed a net price since the window opened
  int singleLegLists = -1;        // the lists' single-leg state; -1 before the first build
  bool singleLayoutShown = false, multiLayoutShown = false;

  // Option legs
  int32_t legCount = 0;
  std::array<std::shared_ptr<nbsecmaster::MarketData::Data>, MaxLegs> legQuotes;
  std::array<std::string, MaxLegs> legOptionSymbols;
  std::array<int32_t, MaxLegs> legSides{}, legRatios{};
  std::array<char, MaxLegs> legCallPut{};
  std::array<int64_t, MaxLegs> legExpirations{};
  std::array<double, MaxLegs> legStrikes{}, legPrices{}, legBids{}, legAsks{}, legMids{}, legLasts{};
  std::array<bool, MaxLegs> legPriceFromBid{}, legPriceFromAsk{}, legPriceFromMid{};
  std::array<std::string, MaxLegs> legExpirationTexts, legStrikeTexts, legSideTexts, legRatioTexts, legPriceTexts,
      legContractTexts;
  std::array<uint16_t, MaxLegs> legChoiceFlags{};
  std::array<bool, MaxLegs + 1> autoPrice{};
  // The leg's price is the refresh's fill from its quote, not one the trader gave: another
  // option or side for the leg fills it again.
  std::array<bool, MaxLegs> legPriceFilled{};
  // The leg-price plan of the last strategy (which quote fills each leg's price).
  coentry::StrategyPlan strategyPricePlan;

  // Equity leg
  bool hasEquityLeg = false;
  int32_t equitySide = 0, equityShares = 0;
  double equityPrice = 0;
  std::string equitySideText, equitySharesText, equityPriceText;
  bool equityPriceFromBid = false, equityPriceFromAsk = false, equityPriceFromMid = false;
  std::shared_ptr<nbsecmaster::MarketData::Data> equityQuote;

  // Underlier and chain
  std::shared_ptr<nbmarketdata::Quote> underlierData;
  std::shared_ptr<nbsecmaster::IndexQuote> underlierIndexData;
  bool underlierIsIndex = false;
  double underlierLast = 0, underlierBid = 0, underlierAsk = 0, underlierMid = 0;
  double underlierHigh = 0, underlierLow = 0, underlierClose = 0;
  int32_t underlierVolume = 0;
  double underlierIndexValue = 0, underlierIndexValue2 = 0;
  bool underlierQuoteSeen = false;
  std::vector<std::string> chainSymbols;
  std::unordered_map<std::string, std::shared_ptr<const nborders::SymData>> optionsBySymbol;
  // (expiration, strike, call or put, root) -> symbol data
  std::map<std::tuple<int64_t, double, char, std::string>, std::shared_ptr<const nborders::SymData>> optionsByKey;
  std::set<int64_t> expirationSet;
  std::set<double> strikeSet;
  std::map<std::string, int32_t> contractRootSet;  // root -> contract size code
  std::vector<std::string> expirationTexts;
  std::vector<int64_t> expirationValues;
  std::vector<std::string> strikeTexts;
  std::vector<double> strikeValues;
  std::vector<std::string> contractRoots;
  int32_t contractShares = 100;
  double contractMultiplier = 100.0;
  bool chainReady = false;
  std::string chainSymbol;
  bool legsChanged = false;
  std::shared_ptr<nbmarketdata::Quote> legWatchQuote;
  std::vector<nbrt::NBPtr::buffer_ptr> groupMessageQueue;

  // Choice lists
  std::vector<std::string> tifNames;
  std::vector<int32_t> tifCodes;
  std::vector<std::string> orderTypeNames;
  std::vector<std::string> singleRoutes, complexRoutes;
  std::vector<std::string> strategyNames;
  std::vector<nbui::controls::EditDrop::Entry> savedSpreadEntries;
  int32_t savedSpreadCount = 0;
  int32_t savedSpreadIndexPending = -1;
  std::string savedSpreadUnderlier;
  std::shared_ptr<nbaccounts::SymDataRequest> savedSpreadRequest;

  // Defaults
  int32_t defaultTifCode = nbrt::kTifDay;
  std::string defaultOrderTypeName;
  int32_t defaultOrderTypeIndex = 0;
  std::string defaultSingleRoute, defaultComplexRoute;
  int32_t singleRouteIndex = 0, complexRouteIndex = 0, gtcRouteIndex = 0;
  int32_t defaultOrderMode = coentry::kMultiple;
  int32_t defaultQuantity = 1;
  int32_t buyPriceBasis = 1, sellPriceBasis = 0;
  bool autoUpdate = false;
  bool resetAfterSend = false;
  std::string gtcRoute = "SMRT";
  bool gtcAllowed = false, plainSides = false;

  // Controls
  std::unique_ptr<nbui::controls::EditDrop> symbolDrop;
  std::unique_ptr<nbui::controls::EditSpin> quantitySpin, priceSpin, stopPriceSpin;
  std::unique_ptr<nbui::controls::EditDrop> tifDrop, routeDrop, orderTypeDrop, savedSpreadDrop, strategyDrop;
  std::unique_ptr<nbui::controls::EditRadio> orderModeRadio;
  std::shared_ptr<nbui::draw::ClickText> cancelOrderButton, goButton, resetButton, reverseButton, equityLegButton, saveAsButton;
  std::array<std::shared_ptr<nbui::draw::ClickText>, MaxLegs> legButtons;
  std::shared_ptr<nbui::draw::BitmapBits> legButtonPicture;  // the shared close mark (a ClosePic)
  std::array<std::unique_ptr<nbui::controls::EditDrop>, MaxLegs> legTypeDrops, legExpirationDrops, legStrikeDrops, legContractDrops,
      legSideDrops;
  std::array<std::unique_ptr<nbui::controls::EditSpin>, MaxLegs> legRatioSpins, legPriceSpins;
  std::array<std::shared_ptr<nbui::controls::EditHighlightGroup>, MaxLegs> legHighlightGroups;
  std::unique_ptr<nbui::controls::EditDrop> equitySideDrop, equitySharesDrop;
  std::unique_ptr<nbui::controls::EditSpin> equityPriceSpin;
  frame::Level1Bar* level1Bar = nullptr;  // the window's (not owned)

  // Style (the window's embedded settings; the style page edits them)
  nbconfig::ValueString orderModeSetting{"2"};  // "COE"
  nbconfig::ValueBool showDiagram{true}, showProfitCrosshair{true}, showPriceCrosshair{false};  // "SPL", "OCH", "ICH"
  nbconfig::ValueString labelFontFace{"Arial"}, textFontFace{"Arial"}, headerFontFace{"Arial"};  // "LFNN", "FNN", "HFNN"
  nbui::grid::ValueTp labelFontSize{8}, textFontSize{10}, headerFontSize{8};  // "LFNS", "FNS", "HFNS"
  nbconfig::ValueBool labelFontBold{false}, labelFontItalic{false}, textFontBold{false}, textFontItalic{false},
      headerFontBold{false}, headerFontItalic{false};
  // "BGC", "FGC", "TC", "BC", "SC", "AC", "HBC", "HTC", "IC" (COLORREF numbers)
  nbconfig::ValueRgb backColor{nbconfig::rgb_color(0x000000)}, foreColor{nbconfig::rgb_color(0xC8FFC8)}, textColor{nbconfig::rgb_color(0xFFFFFF)},
      goodColor{nbconfig::rgb_color(0x64E164)}, badColor{nbconfig::rgb_color(0x3232FF)}, accentColor{nbconfig::rgb_color(0xFFFF00)},
      headerBackColor{nbconfig::rgb_color(0x4B5846)}, headerTextColor{nbconfig::rgb_color(0xFFFFFF)}, importantColor{nbconfig::rgb_color(0x00FFFF)};
  COLORREF labelColor = 0xE4FFE4, disabledColor = 0x909090, plainPriceColor = 0xA4A4A4;
  int32_t fontPixels = 13, largePixels = 15, smallPixels = 10;  // h, h x 1.2, h x 0.8 of the text font
  plat::CFont* labelFont = nullptr;
  plat::CFont* textFont = nullptr;
  plat::CFont* headerFont = nullptr;

  // Diagram and refresh
  std::shared_ptr<COEOffDraw> diagram;  // made by the window with its deleter
  nbrt::STRecurringImpl* diagramTimer = nullptr;
  nbrt::STSchedulableImpl* refreshTask = nullptr;  // one-shot, armed 25 ms ahead

 private:
  // What the last leg choice replaced (taken back when the row names no option).
  struct LegChoiceUndo {
    int32_t kind = 0;
    char letter = 0;
    int64_t expiration = 0;
    double strike = 0;
    std::string root;
  };
  LegChoiceUndo lastUndo_;
  bool priceEditGuard_ = false;
  bool orderRequestedShown_ = false;  // "Order Requested" shown for the sent launcher  // the re-entry guard of the two price edit callbacks
  std::string watchedSymbol_;  // the option legWatchQuote was made for
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbui::options
