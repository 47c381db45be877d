/*
 * Builds and refreshes the grid rows of orders, of complex orders' legs and of supervised orders,
 * and carries out the commands given on them. A constructor creates the row's cells, and
 * RefreshCells then rewrites them and reports whether anything changed. Commands enter through
 * OnCommand and end at the command manager, the account, the supervisor or a modification window;
 * a leg row passes its cancel on to its parent order row. While an order is being modified its row
 * is registered with the modifier by raw pointer, so it has to leave before it dies. Manual fills
 * are posted to the user interface thread and check the account again there.
 */
#include "ui/orders/OrderRows.h"

#include <algorithm>
#include <cmath>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/alerts/MessageLog.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "commands/CommandCancel.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/Stop.h"
#include "platform/core/Clock.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceGrid.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/orderentry/OrderEntryWndMakers.h"
#include "ui/orders/OrderCache.h"
#include "ui/orders/OrderCells.h"
#include "ui/orders/OrderColumns.h"
#include "ui/orders/OrderWindows.h"

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderInfoValues;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierCallback;
using nbaccounts::OrderModifierValues;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nborders::BPAmount;
using nborders::Order;
using nborders::OrderLeg;
using nborders::OrderSettings;
using nborders::order_row_inc;
using nborders::order_window;
using nborders::uninitiated;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::DrawDividerLabel;
using nbui::grid::LongCell;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::RowPtr;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::TimeCell;
namespace GridColor = nbui::grid::GridColor;
using plat::CMenu;
using plat::MF_GRAYED;
using plat::MF_STRING;
using nbrt::WindowThread;
using nbui::orderentry::OrderTypeFromTags;
using nbcommands::CommandCancel;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::MakeForOrder;
using nbcommands::MakeForSupervisor;
using nbcommands::Stop;
using nbbusiness::Application;
using nbrt::AppRuntime;

namespace nbui::orders {

using nbrt::order_color;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::OptionDescription;

using namespace ordercols;

namespace {

constexpr int32_t kCancelFromOrderWindow = order_window;  // 23
constexpr int32_t kCancelFromPriceStep = order_row_inc;   // 24
constexpr uint32_t kFixedColour = 0x1000018;
constexpr uint32_t kMessageColour = 0x100000F;
constexpr COLORREF kDefaultHighlight = 0xFFFFFF;

// Menu commands of the rows.
constexpr UINT kCmdCancel = 18825, kCmdModify = 18826, kCmdFill = 18827, kCmdManualCancel = 18828,
               kCmdIncrementPenny = 18835, kCmdDecrementPenny = 18855, kCmdRepriceBid = 18874,
               kCmdRepriceAsk = 18875, kCmdCancelSelected = 30161, kCmdInsideBid = 30003, kCmdInsideAsk = 30002;

// The settings are optional callbacks; one that is not set counts as off.
bool TestMode() { return OrderSettings::Instance().testMode && OrderSettings::Instance().testMode(); }
bool ManualExecutor() { return OrderSettings::Instance().manualExecutor && OrderSettings::Instance().manualExecutor(); }
bool ManualCancelOn() { return OrderSettings::Instance().manualCancel && OrderSettings::Instance().manualCancel(); }
// The profit-and-loss settings of the order's account's configuration.
nborders::OrderPnL PnLOf(const Order& o) { return nborders::OrderPnL::Of(o.account ? o.account->UserConfig() : nullptr); }

double Parts(const BPAmount& a) { return a[0] + a[1]; }

CellTime TimeOf(int64_t ticks) { return CellTime(CellTicks(ticks)); }

// A null account gives empty text, so a row without an account can still be built.
std::string AccountDescription(const Account* a) { return a ? a->secondaryName : std::string(); }
std::string AccountId(const Account* a) { return a ? a->name : std::string(); }
std::string LinkName(Application* app, int32_t id) {
  return app ? app->FindById(id) : std::string();
}

// The P&L cells: two decimals in the fixed colour.
std::shared_ptr<PriceCell> MakePnLCell(double value, bool plus, bool zero) {
  // With showZero off an amount of 0 is not shown; OrderRow::RefreshCells turns it on later for
  // the closed profit of a closing order.
  auto cell = std::make_shared<PriceCell>(value, std::pair{2, 2});
  cell->SetColor(2, kFixedColour);
  cell->showPlus = plus;
  cell->leadingZero = true;
  cell->showZero = zero;
  return cell;
}

// Below a dollar, minimum and maximum are the same fixed number of decimals; otherwise the order's
// own pair applies.
std::pair<int32_t, int32_t> PriceFormatOf(const Order& o) {
  constexpr int32_t kFine = PriceGrid::kSubDollarDecimals;
  return PriceGrid::IsSubDollar(o.price) ? std::pair{kFine, kFine} : o.requestValues;
}

// A null cell counts as unchanged. The refreshes rely on this for columns a row did not build,
// such as COL_MARKET when test mode was switched on after the row was made.
template <class C, class V>
bool Store(C* cell, const V& v) {
  return cell && cell->SetIfChanged(v);
}

// NaN differs from itself, so without the second test a row with a NaN price would report a change
// on each refresh.
bool StorePrice(PriceCell* cell, double v) {
  if (!cell) return false;
  if (cell->value == v || (std::isnan(cell->value) && std::isnan(v))) return false;
  cell->value = v;
  return true;
}

std::string InfoText(const Order& o) {
  // Mend: an order short sale management holds back says so; its grey row without an order
  // id told nothing of why it waits.
  std::string out = o.heldRequest ? "SSM Queued" : "";
  // The handlers' notes follow, parted by blanks: a held order with one handler noting "abc" reads
  // "SSM Queued abc". Null handlers are skipped.
  for (const auto& c : o.callbacks) {
    if (!c) continue;
    if (!out.empty()) out += ' ';
    out += c->GetNote();
  }
  return out;
}

// An order without executions, or whose last entry is null, falls back to the time it was entered,
// so the column has a time from the start.
int64_t LastExecutionTime(const Order& o) {
  return o.executions.empty() || !o.executions.back() ? o.enterTime : o.executions.back()->time;
}

// An account still in the application whose link (when it has one) is logged on.
bool StillTrading(Application* app, const std::shared_ptr<Account>& account) {
  // The account is looked up by identity in the application's current list, because a held pointer
  // keeps the object alive even after the application has dropped it. An account without a link
  // passes.
  if (!app || Application::IsShuttingDown()) return false;
  const auto& all = app->Accounts();
  const bool present = std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.second == account; });
  const AccountLink* link = account->CurrentLink();
  return present && (!link || link->loggedOn);
}

bool IsOptionSymbol(const std::string& s) { return !s.empty() && s[0] == '!'; }

// The rows are shared by the orders windows and the modification tickets: their cancels run
// through the manager of the session whose cache made them (none handed: nothing runs).
void RunCancel(const std::shared_ptr<CommandCancel>& command, Account* account, CommandManager* commands) {
  // The missing manager is logged, since the user would otherwise see a cancel that silently does
  // nothing.
  if (!commands) {
    nbbusiness::AppLog("Commands", "Orders Window: no command manager, the command did not run");
    return;
  }
  CommandEnvironment env;
  env.SetQuoteAndAccount(nullptr, account);
  commands->Execute("Orders Window", command, env);
}

// The inside of the account's position in the symbol (0 when it holds none).
std::pair<double, double> InsideOf(Account* account, const std::string& symbol) {
  // A 0 stands for "no price" as well, so callers must test for a price above 0 before using it.
  if (!account) return {0, 0};
  std::shared_ptr<Position> p = account->FindPosition(symbol);
  return p ? std::pair{p->bid, p->ask} : std::pair{0.0, 0.0};
}

// "Cancel" ("Cancel Entire Order" for a whole complex order), "Modify" and the penny nudges,
// as the row allows them.
// `unmodifiable`: the order is flagged so; "Modify" and the nudges are greyed.
void AppendCancelAndNudgeItems(CMenu& menu, IOrderOperations& row, bool unmodifiable) {
  // The whole-order question comes first: the row of a complex order answers yes to both, and
  // would otherwise read plain "Cancel".
  if (row.CancelsWholeOrder())
    menu.AppendMenu(MF_STRING, kCmdCancel, "Cancel Entire Order");
  else if (row.CanCancel())
    menu.AppendMenu(MF_STRING, kCmdCancel, "Cancel");
  // "Modify" appears whenever the row can be cancelled and is greyed when it does not apply,
  // whereas the nudges below are left out entirely if the row does not allow them.
  if (row.CanCancel())
    menu.AppendMenu(MF_STRING | (row.CanModify() && !unmodifiable ? 0 : MF_GRAYED), kCmdModify, "Modify");
  if (row.CanNudgePrice()) {
    const UINT grey = unmodifiable ? MF_GRAYED : 0;
    menu.AppendMenu(MF_STRING | grey, kCmdIncrementPenny, "Increment 1 Penny");
    menu.AppendMenu(MF_STRING | grey, kCmdDecrementPenny, "Decrement 1 Penny");
  }
}

// The letters 'B', 'C' and 'F' count as buying, anything else as selling.
bool BuySide(char side) { return side == 'B' || side == 'C' || side == 'F'; }

// The order's kind as the order entry names it; a done trade goes out on a "-DONE" route.
bool IsDoneTrade(const Order& o) {
  const auto endsDone = [](const std::string& text) {
    // The length is tested first, because on a shorter text the subtraction would wrap and compare
    // would throw. "ABC-DONE" matches, "DONE" does not.
    return text.size() >= 5 && text.compare(text.size() - 5, 5, "-DONE") == 0;
  };
  return endsDone(o.route) || endsDone(o.market);
}

}  // namespace

// ---- hooks and casts

namespace {
// Sets the clock and the way to the user interface thread. The main thread is looked up when a
// task is posted, not here, and without one the task is dropped. Users of the other hooks test
// them for being set.
OrderRowHooks DefaultOrderRowHooks() {
  OrderRowHooks h;
  h.now = [] { return plat::UtcNowTicks(); };
  h.postToUi = [](std::function<void()> task) {
    if (WindowThread* ui = AppRuntime::MainThread()) ui->OwnStrand()->Post(std::move(task));
  };
  return h;
}
}  // namespace

OrderRowHooks& OrderRowHooks::Instance() {
  // Built on first use and kept for the life of the program. Reset assigns into this same object,
  // so references to it stay valid.
  static OrderRowHooks hooks = DefaultOrderRowHooks();
  return hooks;
}

void OrderRowHooks::Reset() { *this = DefaultOrderRowHooks(); }

// The row's exact type is established before the cast, which also adjusts the pointer to the
// interface part of the object. A null row, a divider or any foreign row gives null, so callers
// must test the result.
IOrderOperations* OrderOperationsOf(RowData* row) {
  if (!row) return nullptr;
  if (nb_adt::is<OrderRow>(*row)) return static_cast<OrderRow*>(row);
  if (nb_adt::is<OrderLegRow>(*row)) return static_cast<OrderLegRow*>(row);
  if (nb_adt::is<OrderSupervisorRow>(*row)) return static_cast<OrderSupervisorRow*>(row);
  return nullptr;
}

HasAccount* HasAccountOf(RowData* row) {
  if (!row) return nullptr;
  if (nb_adt::is<AccountDividerRow>(*row)) return static_cast<AccountDividerRow*>(row);
  // Past this test the row is one of the three order types, so the last cast needs no test of its
  // own. A further type added to OrderOperationsOf needs a branch here too, or it would be cast to
  // a supervisor row.
  if (OrderOperationsOf(row)) {
    if (nb_adt::is<OrderRow>(*row)) return static_cast<OrderRow*>(row);
    if (nb_adt::is<OrderLegRow>(*row)) return static_cast<OrderLegRow*>(row);
    return static_cast<OrderSupervisorRow*>(row);
  }
  return nullptr;
}

// ---- the shared handler and comparison

double PriceStepOf(int32_t id) {
  // The answer is a signed step in dollars: 18845 gives 0.05 and 18865 gives -0.05. A 0 means the
  // command is no price step, which OnCommand uses to ignore unknown commands.
  switch (id) {
    case 18834: case 30048: return 0.001;
    case 18835: case 18844: case 30044: case 30050: return 0.01;
    case 18836: case 18845: case 30038: case 30042: return 0.05;
    case 18837: case 18846: case 30036: case 30040: return 0.10;
    case 18838: case 30046: return 0.25;
    case 18839: return 1.00;
    case 18854: case 30047: return -0.001;
    case 18855: case 18864: case 30043: case 30049: return -0.01;
    case 18856: case 18865: case 30037: case 30041: return -0.05;
    case 18857: case 18866: case 30035: case 30039: return -0.10;
    case 18858: case 30045: return -0.25;
    case 18859: return -1.00;
    default: return 0;
  }
}

// Handles a command for any of the three row types. The cancel, modify and manual cancel branches
// ask the row again, although the menu already did: the order may have filled while the menu stood
// open, and commands also reach rows without a menu.
template <class K>
void OrderRowBase<K>::OnCommand(int32_t id, const std::string&) {
  switch (id) {
    case kCmdCancel:
      // Either right is enough, because a leg row cancels through its parent and reports that as
      // cancelling the whole order.
      if (CanCancel() || CancelsWholeOrder()) Cancel("Menu Cancel");
      return;
    case kCmdCancelSelected:
      if (CanCancel() || CancelsWholeOrder()) Cancel("Cancel Selected Order");
      return;
    case kCmdModify:
      if (CanModify()) Modify("Modify Order");
      return;
    case kCmdFill:
      Fill();
      return;
    case kCmdManualCancel:
      if (CanManualCancel()) ManualCancel();
      return;
    case kCmdInsideBid:
    case kCmdRepriceBid:
      // The bid comes from the account's position in the symbol. Without a position or a bid
      // nothing happens, which keeps the order from being repriced to 0.
      if (const double bid = InsideOf(GetAccount(), symbol).first; bid > 0) Reprice(bid);
      return;
    case kCmdInsideAsk:
    case kCmdRepriceAsk:
      if (const double ask = InsideOf(GetAccount(), symbol).second; ask > 0) Reprice(ask);
      return;
    default:
      // Whatever is left is a price step or nothing; a step of 0 ends here without effect.
      if (const double step = PriceStepOf(id); step != 0) NudgePrice(step);
      return;
  }
}

template <class K>
int OrderRowBase<K>::CompareSequence(const RowData& other) const {
  // Order, leg and supervisor rows sort together, first by time and then by sequence number. The
  // const_cast serves the lookup alone, and nothing is changed through it.
  if (IOrderOperations* theirs = OrderOperationsOf(const_cast<RowData*>(&other))) {
    const int64_t a = GetTime(), b = theirs->GetTime();
    if (a != b) return a < b ? -1 : 1;
    const int64_t s = GetSequence(), t = theirs->GetSequence();
    if (s != t) return s < t ? -1 : 1;
  }
  // Rows of one kind that still tie are ordered by the address of their key, so two different
  // orders do not compare equal and the sort stays stable between refreshes. std::less is used
  // because a plain < on unrelated pointers has no guaranteed order. The tag is checked before the
  // cast.
  if (this->kindTag == other.kindTag) {
    const auto* mine = this->key.get();
    const auto* their = static_cast<const OrderRowBase<K>&>(other).key.get();
    return std::less<>()(mine, their) ? -1 : (std::less<>()(their, mine) ? 1 : 0);
  }
  return RowData::CompareSequence(other);
}

// The template's method bodies are in this file, so it has to be instantiated here for each key
// type. A new kind of row needs its own line, or it will not link.
template class OrderRowBase<Order>;
template class OrderRowBase<ComplexLeg>;
template class OrderRowBase<OrderSupervisor>;

// ---- order rows

OrderRow::OrderRow(std::shared_ptr<Order> order, const OrderRowSession& session)
    : OrderRowBase<Order>(std::move(order), {}, session) {
  symbol = key->symbol;
  BuildCells();
}

// The modifier knows this row by raw pointer, so the row must be taken off its list before it is
// gone.
OrderRow::~OrderRow() { LeaveModification(); }

bool OrderRow::IsComplex() const { return !key->legs.empty(); }

Account* OrderRow::GetAccount() const { return key->account; }

// Creates the cells mostly blank and lets RefreshCells fill them, so that a value is worked out in
// one place. Colours, signs and number formats are set here.
void OrderRow::BuildCells() {
  const Order& o = *key;
  auto time = std::make_shared<TimeCell>(TimeOf(o.enterTime));
  Put(Col::COL_TIME, time);
  Put(Col::COL_EXECENTER_TIME, std::make_shared<TimeCell>(TimeOf(LastExecutionTime(o))));
  Put(Col::COL_SYMBOL, std::make_shared<SymbolCell>(std::string()));
  Put(Col::COL_RAW_SYMBOL, std::make_shared<SymbolCell>(std::string()));
  Put(Col::COL_QUANTITY, std::make_shared<OrderQuantityCell>());
  Put(Col::COL_EO_PRICE, std::make_shared<OrderEOPriceCell>());
  Put(Col::COL_PRICE, std::make_shared<OrderPriceCell>());
  Put(Col::COL_SIDE, std::make_shared<StringCell>());
  // The market column depends on test mode at the moment the row is built; a later switch does not
  // add the cell to an existing row.
  testModeCells_ = TestMode();
  if (testModeCells_) Put(Col::COL_MARKET, std::make_shared<StringCell>());
  Put(Col::COL_MARKETORLIMIT, std::make_shared<StringCell>());
  Put(Col::COL_CONTRA, std::make_shared<StringCell>());
  Put(Col::COL_PNL, MakePnLCell(0, true, false));
  Put(Col::COL_NET_PNL, MakePnLCell(0, true, false));
  Put(Col::COL_TYPE, std::make_shared<StringCell>());
  Put(Col::COL_ORDERID, std::make_shared<LongCell>(o.key));
  Put(Col::COL_REFERENCEID, std::make_shared<LongCell>(o.orderId));
  Put(Col::COL_TIF, std::make_shared<StringCell>());
  Put(Col::COL_STATE, std::make_shared<StateCell>());
  Put(Col::COL_INFO, std::make_shared<StringCell>());
  Put(Col::COL_ACTIVE, std::make_shared<SizeCell>(0));
  Put(Col::COL_EXECUTED, std::make_shared<SizeCell>(0));
  Put(Col::COL_ORIGINAL_SHARES, std::make_shared<SizeCell>(0));
  Put(Col::COL_ADDED_LIQUIDITY, std::make_shared<SizeCell>(0));
  Put(Col::COL_REMOVED_LIQUIDITY, std::make_shared<SizeCell>(0));
  Put(Col::COL_LIQUIDITY, std::make_shared<LiquidityCell>());
  Put(Col::COL_TOTAL_CLOSED_PL, MakePnLCell(0, false, false));
  // These are counts taken at the moment of the fill, so RefreshCells leaves them alone until the
  // order has executed shares.
  for (const Col c : {Col::COL_POSATTIME, Col::COL_EQUITYRUNNINGTRADED, Col::COL_TOTAL_ADDED_LIQUIDITY,
                      Col::COL_TOTAL_REMOVED_LIQUIDITY}) {
    auto cell = std::make_shared<SizeCell>(0);
    cell->SetColor(2, kFixedColour);
    Put(c, cell);
  }
  Put(Col::COL_POSAFTERORDER, std::make_shared<SizeCell>(0));
  // The account and created-link cells are written here and not by RefreshCells, so an existing
  // row keeps the names it was built with.
  Put(Col::COL_ACCOUNTID, std::make_shared<StringCell>(AccountId(o.account)));
  Put(Col::COL_ACCOUNTDESC, std::make_shared<StringCell>(AccountDescription(o.account)));
  Put(Col::COL_CREATEDLINKID, std::make_shared<StringCell>(std::to_string(o.linkId)));
  Put(Col::COL_CREATEDLINKDESC, std::make_shared<StringCell>(LinkName(session_, o.linkId)));
  // Left empty until a cancel is known, so that a working order does not show a link number of 0.
  Put(Col::COL_CANCELLEDLINKID, std::make_shared<StringCell>());
  Put(Col::COL_CANCELLEDLINKDESC, std::make_shared<StringCell>());
  auto stopLimit = std::make_shared<PriceCell>(0.0, PriceFormatOf(o));
  // An order that is no stop limit stores 0.0 here, which this setting keeps out of sight.
  stopLimit->showZero = false;
  Put(Col::COL_STOPLIMITPRICE, stopLimit);
  // No modifier has been joined yet, so this first refresh notifies nobody.
  RefreshCells();
}

// Rewrites the cells from the order and returns whether any of them changed. The results are
// gathered with |=, which runs every store; a || would stop at the first change and leave the
// cells after it stale.
bool OrderRow::RefreshCells() {
  const Order& o = *key;
  const bool active = o.activeShares > 0;
  const bool executed = o.executedShares > 0;
  const bool keep = ordertext::KeepsRouteCodes(o.symbol, o.orderType);
  const auto& translation = ordertext::RouteTranslation();
  bool changed = false;
  changed |= Store(CellAt<TimeCell>(Col::COL_TIME), TimeOf(o.enterTime));
  changed |= Store(CellAt<TimeCell>(Col::COL_EXECENTER_TIME), TimeOf(LastExecutionTime(o)));
  // The marker goes in front of the shown symbol only; the raw symbol in the next column is stored
  // without it.
  changed |= Store(CellAt<SymbolCell>(Col::COL_SYMBOL),
                   ordertext::CancelMarker(o.cancelType != uninitiated, active) + ordertext::SymbolText(o));
  changed |= Store(CellAt<SymbolCell>(Col::COL_RAW_SYMBOL), ordertext::RawSymbolText(o));
  // Executed first, then the total: 300 of 1000 reads "300/1000", and the column sorts by the 300.
  changed |= Store(CellAt<OrderQuantityCell>(Col::COL_QUANTITY), std::pair<int64_t, int64_t>{o.executedShares, o.shares});
  if (auto* c = CellAt<OrderEOPriceCell>(Col::COL_EO_PRICE)) changed |= c->FillFromOrder(o);
  if (auto* c = CellAt<OrderPriceCell>(Col::COL_PRICE)) changed |= c->FillFromOrder(o);
  changed |= Store(CellAt<StringCell>(Col::COL_SIDE), ordertext::OrderSideText(o));
  if (TestMode()) changed |= Store(CellAt<StringCell>(Col::COL_MARKET), ordertext::RouteText(o.market, keep, translation));
  changed |= Store(CellAt<StringCell>(Col::COL_MARKETORLIMIT), std::string(o.isMarket ? "Market" : "Limit"));
  changed |= Store(CellAt<StringCell>(Col::COL_CONTRA), ordertext::RouteText(o.contra, keep, translation));
  const nborders::OrderPnL pnl = PnLOf(o);
  // The profit-and-loss settings choose which of the order's two closed amounts is shown; the two
  // parts of the chosen one are added.
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_PNL), Parts(pnl.secondMode ? o.closedPL2 : o.closedPL));
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_NET_PNL), Parts(o.GetClosedPLNet(pnl)));
  changed |= Store(CellAt<StringCell>(Col::COL_TYPE), ordertext::TypeText(o.orderType));
  changed |= Store(CellAt<LongCell>(Col::COL_ORDERID), o.key);
  changed |= Store(CellAt<LongCell>(Col::COL_REFERENCEID), o.orderId);
  changed |= Store(CellAt<StringCell>(Col::COL_TIF), ordertext::TimeInForceText(o.timeInForce));
  changed |= Store(CellAt<StateCell>(Col::COL_STATE), ordertext::StateLetter(o.activeShares, o.executedShares));
  changed |= Store(CellAt<StringCell>(Col::COL_INFO), InfoText(o));
  changed |= Store(CellAt<SizeCell>(Col::COL_ACTIVE), int64_t{o.activeShares});
  changed |= Store(CellAt<SizeCell>(Col::COL_EXECUTED), int64_t{o.executedShares});
  changed |= Store(CellAt<SizeCell>(Col::COL_ORIGINAL_SHARES), int64_t{o.shares});
  // Widened before the addition, so shares plus contracts are summed in 64 bits.
  const int64_t added = int64_t{o.addedShares} + o.addedContracts;
  const int64_t removed = int64_t{o.removedShares} + o.removedContracts;
  changed |= Store(CellAt<SizeCell>(Col::COL_ADDED_LIQUIDITY), added);
  changed |= Store(CellAt<SizeCell>(Col::COL_REMOVED_LIQUIDITY), removed);
  changed |= Store(CellAt<LiquidityCell>(Col::COL_LIQUIDITY), std::pair{added, removed});
  // A closing order has to show its result even when that is exactly 0. Switching showZero on
  // counts as a change by itself, since StorePrice would find 0 equal to 0 and the row would not
  // be redrawn.
  if (o.isClose != 0) {
    if (auto* c = CellAt<PriceCell>(Col::COL_TOTAL_CLOSED_PL)) {
      changed |= c->SetColor(2, kFixedColour);
      c->leadingZero = true;
      changed |= !c->showZero;
      c->showZero = true;
      changed |= StorePrice(c, Parts(o.GetPositionPLAtFill(pnl)));
    }
  }
  // Once shares have executed, a 0 is a real count, such as a position that was flat at the fill.
  // As above, making it visible is reported as a change.
  if (executed) {
    const std::pair<Col, int64_t> counts[] = {{Col::COL_POSATTIME, o.positionAtFill},
                                              {Col::COL_EQUITYRUNNINGTRADED, o.accountSharesAtFill},
                                              {Col::COL_TOTAL_ADDED_LIQUIDITY, o.accountAddedAtFill},
                                              {Col::COL_TOTAL_REMOVED_LIQUIDITY, o.accountRemovedAtFill}};
    for (const auto& [column, value] : counts)
      if (auto* c = CellAt<SizeCell>(column)) {
        changed |= !c->showZero;
        c->showZero = true;
        changed |= c->SetIfChanged(value);
      }
  }
  changed |= Store(CellAt<SizeCell>(Col::COL_POSAFTERORDER), int64_t{o.projectedPosition});
  // Filled in as soon as a cancelling link is known or shares were cancelled. In the second case
  // alone the link number can read 0.
  if (o.cancelLinkId != 0 || o.canceledShares > 0) {
    changed |= Store(CellAt<StringCell>(Col::COL_CANCELLEDLINKID), std::to_string(o.cancelLinkId));
    changed |= Store(CellAt<StringCell>(Col::COL_CANCELLEDLINKDESC), LinkName(session_, o.cancelLinkId));
  }
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_STOPLIMITPRICE), IsStopLimitOrder(o) ? o.price : 0.0);
  // The format is taken again on each refresh, because a replaced or updated price may cross the
  // one dollar line.
  if (auto* c = CellAt<PriceCell>(Col::COL_STOPLIMITPRICE)) std::tie(c->minDecimals, c->maxDecimals) = PriceFormatOf(o);

  // The modification window hears of every change of the order it modifies.
  if (changed && modifier_ && !notifying_) {
    // A callback may refresh this row again; the flag stops that from starting another round of
    // notifications.
    notifying_ = true;
    // A callback may end the modification, which resets modifier_. This copy keeps the modifier
    // alive until the loop is over.
    auto hold = modifier_;
    // The loop runs over a copy of the list, because a callback that adds or removes itself would
    // invalidate the iteration. The row skips itself, as it is the source of the change.
    for (OrderModifierCallback* c : std::vector<OrderModifierCallback*>(hold->Callbacks()))
      if (c != this) c->OnOrderChanged(*hold);
    notifying_ = false;
  }
  return changed;
}

// Gathers what the colour depends on. The flags for not being live, for attached handlers and for
// a pending cancel need active shares, so a finished order is coloured by its side, its execution
// and its highlight, even if handlers are still attached to it.
OrderColorInputs OrderRow::ColorInputs() const {
  const Order& o = *key;
  OrderColorInputs in;
  in.side = o.side;
  in.active = o.activeShares > 0;
  in.executed = o.executedShares > 0;
  in.notLive = in.active && !o.isAcknowledged;
  in.highlight = o.highlight;
  in.attached = in.active && !o.callbacks.empty();
  in.cancelPending = in.active && o.cancelType != uninitiated;
  return in;
}

uint32_t OrderRow::GetTextColor() const { return OrderRowColor(order_color{}, ColorInputs(), kDefaultHighlight); }

void OrderRow::AddMenuItems(CMenu* menu, int32_t&) {
  if (!menu) return;
  // The fill item needs test mode and the manual executor together, and the manual cancel needs
  // its own switch as well. Items that are switched on but do not apply to this order are greyed,
  // not left out.
  const bool test = TestMode(), manual = test && ManualExecutor();
  if (manual) menu->AppendMenu(MF_STRING | (CanFill() ? 0 : MF_GRAYED), kCmdFill, "Fill Shares");
  if (manual && ManualCancelOn())
    menu->AppendMenu(MF_STRING | (CanManualCancel() ? 0 : MF_GRAYED), kCmdManualCancel, "Manual Cancel");
  AppendCancelAndNudgeItems(*menu, *this, key->unmodifiable);
}

// An order placed with a handler attached cannot be filled by hand.
bool OrderRow::CanFill() { return key->activeShares > 0 && key->callbacks.empty(); }
// Offered only after a cancel was requested and while shares are still active.
bool OrderRow::CanManualCancel() { return key->cancelType != uninitiated && key->activeShares > 0; }

void OrderRow::Fill() {
  // The last argument, 0, means the order as a whole; leg rows pass their leg number, which counts
  // from 1.
  if (CanFill()) ConfirmAndSendManualFill(rowSession_, key->account, key->orderId, key->activeShares, 0);
}

void OrderRow::ManualCancel() {
  // The account finds the order by its key here, while a manual fill names it by orderId. The two
  // numbers are separate columns of the row and must not be swapped.
  if (key->account) key->account->ManualCancel(key->key);
}

bool OrderRow::CanCancel() { return key->activeShares > 0; }
bool OrderRow::CancelsWholeOrder() { return IsComplex() && CanCancel(); }

// Checked again because callers other than the menu come here as well. The reason ends up in the
// command's description, for example "Cancel Order:Menu Cancel".
void OrderRow::Cancel(const std::string& reason) {
  if (!CanCancel()) return;
  auto command = MakeForOrder(key, kCancelFromOrderWindow);
  command->SetDescription("Cancel Order:" + reason);
  RunCancel(command, key->account, rowSession_.commands);
}

bool OrderRow::CanModify() {
  if (key->activeShares <= 0 || IsDoneTrade(*key)) return false;
  // The hook is asked separately for option and complex orders and for the rest. When it answers
  // yes the order cannot be modified now; a hook that is not set counts as no.
  const bool option = IsComplex() || IsOptionSymbol(key->symbol);
  const auto& open = OrderRowHooks::Instance().modificationOpen;
  return !(open && open(option));
}

void OrderRow::Modify(const std::string&) {
  // The modification opens in the frame that made the row's window; without one, none opens.
  if (!CanModify() || !rowSession_.windows) return;
  // The option window is given the order itself, the other one a set of values copied from it at
  // this moment.
  if (IsComplex() || IsOptionSymbol(key->symbol)) {
    OpenOptionOrderModification(*rowSession_.windows, *this, key);
    return;
  }
  OpenOrderModification(*rowSession_.windows, *this, OrderInfoValuesOf(*key));
}

// Done means no active shares, whether they were executed or cancelled. This and IsOrderLive are
// exact opposites.
bool OrderRow::IsOrderDone(OrderModifier&) { return key->activeShares <= 0; }
bool OrderRow::IsOrderLive(OrderModifier&) { return key->activeShares > 0; }

// Cancels the working order so that its replacement can follow, and returns whether the cancel was
// asked for. An abandoned modification cancels at once, with no replacement and no question.
// Otherwise the replacement is prepared and confirmed first, and a refusal leaves the order
// working as it was.
bool OrderRow::CancelForReplace(OrderModifier& m) {
  if (!CanCancel()) return false;
  if (m.abandon) {
    Cancel("Order Modification Order Cancel");
    return true;
  }
  // The replacement as the modification window filled it in.
  if (m.newValues && !m.replacement) {
    const OrderInfoValues& v = *m.newValues;
    m.replacement = std::make_shared<OrderModifierValues>(ModifierValuesOf(v, v.timeInForce));
  }
  // The account picked in the modification window goes before the order's own, so the confirmation
  // concerns the account that the replacement is meant for.
  Account* account = m.newValues && m.newValues->account ? m.newValues->account : key->account;
  if (!OrderConfirmer::Instance().ConfirmCancelReplaceForOrder(account, m)) return false;
  Cancel("Order Being Modified");
  return true;
}

// Ends the modification and has the cache bring the row up to date. The order is copied to a local
// pointer first, which keeps it alive whatever the cache does with this row. Leaving comes before
// the update, so that a refresh it causes no longer reports to the finished modifier.
void OrderRow::Finish(OrderModifier&, const std::string&) {
  std::shared_ptr<Order> order = key;
  LeaveModification();
  if (auto cache = OrderCache::Find()) cache->UpdateOrder(order, false, true);
}

// Leaves the earlier modification first, so the row is registered with one modifier at most;
// passing null just leaves. The pointer is taken by value, so joining the modifier already held
// does not lose it when modifier_ is reset.
void OrderRow::JoinModification(std::shared_ptr<OrderModifier> modifier) {
  LeaveModification();
  modifier_ = std::move(modifier);
  if (modifier_) modifier_->AddCallback(this);
}

void OrderRow::LeaveModification() {
  if (!modifier_) return;
  // The callback is removed before the pointer is let go, because the reset may destroy the
  // modifier.
  modifier_->RemoveCallback(this);
  modifier_.reset();
}

bool OrderRow::CanReprice() { return key->activeShares > 0; }

// Moves the order to an absolute price. The confirmer is given the old price and the new one, but
// the account takes the difference: going from 10.00 to 10.05 passes 0.05.
void OrderRow::Reprice(double price) {
  const Order& o = *key;
  if (!OrderConfirmer::Instance().ConfirmCancelReplace(o.account, o.route, o.price, o.side, o.activeShares,
                                                       o.displaySize, o.symbol, o.orderType, o.timeInForce, price,
                                                       false))
    return;
  if (o.account) o.account->CancelForReplace(key, OrderRowHooks::Instance().now(), price - o.price, order_row_inc);
}

bool OrderRow::CanNudgePrice() {
  const Order& o = *key;
  // The order must be acknowledged, still active, without any fill and not complex. An order for
  // 1000 shares with 100 executed therefore no longer offers the penny items.
  return o.isAcknowledged && o.activeShares > 0 && o.executedShares == 0 && !IsComplex();
}

void OrderRow::NudgePrice(double delta) {
  const Order& o = *key;
  // The step can also come from a forwarded command, where no greyed menu item stops it, so the
  // flag is tested here and the user is told.
  if (o.unmodifiable) {
    if (rowSession_.messages) rowSession_.messages->PostText("Cannot modify this order", 2, 0x100000f);
    return;
  }
  if (session_) session_->Log("MOUSECOMMAND", "OrderIncrement/Decrement");
  const double price = o.price + delta;
  // True for a closing order on a buying side and for an opening one on a selling side. A closing
  // 'B' gives true == true, an opening 'S' false == false; an opening 'B' gives false.
  const bool closingMatchesSide = (o.isClose != 0) == BuySide(o.side);
  if (!OrderConfirmer::Instance().ConfirmCancelReplace(o.account, o.route, o.price, o.side, o.activeShares,
                                                       o.displaySize, o.symbol, o.orderType, o.timeInForce, price,
                                                       closingMatchesSide))
    return;
  // The account expects the step itself, not the new price worked out above for the question.
  if (o.account) o.account->CancelForReplace(key, OrderRowHooks::Instance().now(), delta, order_row_inc);
}

int64_t OrderRow::GetSequence() const { return key->orderId; }
int64_t OrderRow::GetTime() const { return key->enterTime; }

// Inserted into a set, so an order collected from several rows appears once.
void OrderRow::CollectKey(OrderSet& orders, SupervisorSet&) { orders.insert(key); }

// ---- leg rows

OrderLegRow::OrderLegRow(std::shared_ptr<ComplexLeg> leg, const OrderRowSession& session)
    : OrderRowBase<ComplexLeg>(std::move(leg), {}, session) {
  // The leg must carry its order. Its number counts from 1, and the test for that comes before the
  // index is used, because a 0 would wrap to a huge index. With no matching leg the symbol stays
  // empty.
  const Order& o = *key->order;
  const size_t i = static_cast<size_t>(key->legNumber) - 1;
  if (key->legNumber >= 1 && i < o.legs.size() && o.legs[i].symData) symbol = o.legs[i].symData->symbol;
  BuildCells();
}

// Null when the row has no parent or the parent is not an order row, so callers must test it.
OrderRow* OrderLegRow::ParentOrderRow() const {
  RowPtr p = GetParent();
  return p && nb_adt::is<OrderRow>(*p) ? static_cast<OrderRow*>(p.get()) : nullptr;
}

Account* OrderLegRow::GetAccount() const { return key->order ? key->order->account : nullptr; }

// A leg has just the columns in which it can differ from its order; time, state, type and the rest
// are left to the order row above it.
void OrderLegRow::BuildCells() {
  Put(Col::COL_SYMBOL, std::make_shared<SymbolCell>(std::string()));
  Put(Col::COL_RAW_SYMBOL, std::make_shared<SymbolCell>(std::string()));
  Put(Col::COL_QUANTITY, std::make_shared<OrderQuantityCell>());
  Put(Col::COL_PRICE, std::make_shared<OrderPriceCell>());
  Put(Col::COL_SIDE, std::make_shared<StringCell>());
  Put(Col::COL_ACTIVE, std::make_shared<SizeCell>(0));
  Put(Col::COL_EXECUTED, std::make_shared<SizeCell>(0));
  Put(Col::COL_ORIGINAL_SHARES, std::make_shared<SizeCell>(0));
  Put(Col::COL_POSAFTERORDER, std::make_shared<SizeCell>(0));
  RefreshCells();
}

bool OrderLegRow::RefreshCells() {
  const Order& o = *key->order;
  const size_t i = static_cast<size_t>(key->legNumber) - 1;
  // A leg number outside the order's legs leaves the cells as they are and reports no change.
  if (key->legNumber < 1 || i >= o.legs.size()) return false;
  const OrderLeg& leg = o.legs[i];
  // The order counts in units of the whole combination, and the leg's share count is the
  // multiplier. An order for 10 with 4 executed and 6 active shows, on a leg of 2, a quantity of
  // "8/20" and 12 active.
  const int64_t ratio = leg.shares;
  const int64_t active = int64_t{o.activeShares} * ratio, executed = int64_t{o.executedShares} * ratio;
  std::string shown = symbol;
  // An option is shown by its description, while the raw symbol column keeps the plain symbol.
  // Without an account the description is made without the security master.
  if (leg.symData && leg.symData->option)
    shown = OptionDescription(*leg.symData->option, o.account ? &o.account->Services().SecurityMaster() : nullptr);
  bool changed = false;
  changed |= Store(CellAt<SymbolCell>(Col::COL_SYMBOL),
                   ordertext::CancelMarker(o.cancelType != uninitiated, active > 0) + shown);
  changed |= Store(CellAt<SymbolCell>(Col::COL_RAW_SYMBOL), symbol);
  changed |= Store(CellAt<OrderQuantityCell>(Col::COL_QUANTITY), std::pair{executed, ratio * o.shares});
  if (auto* c = CellAt<OrderPriceCell>(Col::COL_PRICE)) changed |= c->FillFromLeg(o, key->legNumber);
  changed |= Store(CellAt<StringCell>(Col::COL_SIDE), ordertext::LegSideText(o, leg));
  changed |= Store(CellAt<SizeCell>(Col::COL_ACTIVE), active);
  changed |= Store(CellAt<SizeCell>(Col::COL_EXECUTED), executed);
  // This column shows the leg's multiplier, 2 in the example above, not the 20 of the quantity
  // column.
  changed |= Store(CellAt<SizeCell>(Col::COL_ORIGINAL_SHARES), ratio);
  // legFills can be shorter than the list of legs; a leg without an entry shows a position of 0.
  const int64_t after = i < o.legFills.size() ? o.legFills[i].position : 0;
  changed |= Store(CellAt<SizeCell>(Col::COL_POSAFTERORDER), after);
  return changed;
}

OrderColorInputs OrderLegRow::ColorInputs() const {
  // Legs are coloured like their order. A leg without a parent row gets the default inputs.
  if (OrderRow* parent = ParentOrderRow()) return parent->ColorInputs();
  return {};
}

uint32_t OrderLegRow::GetTextColor() const {
  OrderRow* parent = ParentOrderRow();
  return parent ? parent->GetTextColor() : GridColor::kDefault;
}

void OrderLegRow::AddMenuItems(CMenu* menu, int32_t&) {
  if (!menu) return;
  if (TestMode() && ManualExecutor())
    menu->AppendMenu(MF_STRING | (CanFill() ? 0 : MF_GRAYED), kCmdFill, "Fill Shares");
  AppendCancelAndNudgeItems(*menu, *this, key->order && key->order->unmodifiable);
}

// The right to fill belongs to the order, so a leg without its parent row cannot be filled.
bool OrderLegRow::CanFill() {
  OrderRow* parent = ParentOrderRow();
  return parent && parent->CanFill();
}

void OrderLegRow::Fill() {
  if (!CanFill()) return;
  const Order& o = *key->order;
  const size_t i = static_cast<size_t>(key->legNumber) - 1;
  // The leg's own quantity is proposed: 6 active units on a leg of 2 offer 12, sent together with
  // the leg number.
  const int32_t ratio = i < o.legs.size() ? o.legs[i].shares : 1;
  ConfirmAndSendManualFill(rowSession_, o.account, o.orderId, o.activeShares * ratio, key->legNumber);
}

void OrderLegRow::ManualCancel() {
  if (OrderRow* parent = ParentOrderRow()) parent->ManualCancel();
}

// A leg cannot be cancelled by itself. Cancelling it means cancelling the order it belongs to,
// which is why the menu then reads "Cancel Entire Order".
bool OrderLegRow::CancelsWholeOrder() {
  OrderRow* parent = ParentOrderRow();
  return parent && parent->CanCancel();
}

void OrderLegRow::Cancel(const std::string& reason) {
  if (!CancelsWholeOrder()) return;
  // Goes through the parent row, so the command, its description and its log text are the same as
  // for a cancel on the order itself.
  if (OrderRow* parent = ParentOrderRow()) parent->Cancel(reason);
}

int64_t OrderLegRow::GetTime() const { return key->order ? key->order->enterTime : 0; }

// ---- supervisor rows

OrderSupervisorRow::OrderSupervisorRow(std::shared_ptr<OrderSupervisor> supervisor, const OrderRowSession& session)
    : OrderRowBase<OrderSupervisor>(std::move(supervisor), {}, session) {
  // Has to be set before the cells are built, since the raw symbol cell starts from it.
  symbol = key->symbol;
  BuildCells();
}

Account* OrderSupervisorRow::GetAccount() const { return key->account; }

std::string OrderSupervisorRow::TypeText() const {
  const std::string tag = key->GetTypeTag();
  // The tag is put in brackets like an order's type; an empty tag stays empty and does not become
  // "[]". The tag "s" is then told apart by the supervisor's class: a trailing stop reads "[TRX]",
  // anything else "[TX]".
  const std::string type = tag.empty() ? std::string() : "[" + tag + "]";
  if (type == "[s]") {
    const auto* stop = dynamic_cast<const Stop*>(key.get());
    return stop && stop->trailing ? "[TRX]" : "[TX]";
  }
  return ordertext::TypeText(type);
}

void OrderSupervisorRow::BuildCells() {
  OrderSupervisor& s = *key;
  Put(Col::COL_TIME, std::make_shared<TimeCell>(TimeOf(s.created)));
  Put(Col::COL_EXECENTER_TIME, std::make_shared<TimeCell>(TimeOf(s.created)));
  Put(Col::COL_SYMBOL, std::make_shared<SymbolCell>(std::string()));
  Put(Col::COL_RAW_SYMBOL, std::make_shared<SymbolCell>(symbol));
  Put(Col::COL_QUANTITY, std::make_shared<OrderQuantityCell>());
  Put(Col::COL_EO_PRICE, std::make_shared<OrderEOPriceCell>(s));
  Put(Col::COL_PRICE, std::make_shared<OrderPriceCell>(s));
  Put(Col::COL_SIDE, std::make_shared<StringCell>());
  testModeCells_ = TestMode();
  if (testModeCells_) Put(Col::COL_MARKET, std::make_shared<StringCell>());
  // Starts with the plain contra; the refresh at the end replaces it with the translated route
  // text.
  Put(Col::COL_CONTRA, std::make_shared<StringCell>(s.GetContra()));
  Put(Col::COL_PNL, MakePnLCell(0, true, false));
  Put(Col::COL_NET_PNL, MakePnLCell(0, true, false));
  Put(Col::COL_TYPE, std::make_shared<StringCell>());
  // A supervisor has a single number, its reference, which fills both id columns.
  Put(Col::COL_ORDERID, std::make_shared<LongCell>(s.reference));
  Put(Col::COL_REFERENCEID, std::make_shared<LongCell>(s.reference));
  Put(Col::COL_TIF, std::make_shared<StringCell>());
  Put(Col::COL_STATE, std::make_shared<StateCell>());
  Put(Col::COL_INFO, std::make_shared<StringCell>());
  for (const Col c : {Col::COL_ACTIVE, Col::COL_EXECUTED, Col::COL_ORIGINAL_SHARES, Col::COL_ADDED_LIQUIDITY,
                      Col::COL_REMOVED_LIQUIDITY})
    Put(c, std::make_shared<SizeCell>(0));
  Put(Col::COL_LIQUIDITY, std::make_shared<LiquidityCell>());
  Put(Col::COL_ACCOUNTID, std::make_shared<StringCell>(AccountId(s.account)));
  Put(Col::COL_ACCOUNTDESC, std::make_shared<StringCell>(AccountDescription(s.account)));
  // The created link is the one the account uses at the moment the row is built, and the refresh
  // does not touch it. Without a link the number is 0 and the name empty.
  const AccountLink* link = s.account ? s.account->CurrentLink() : nullptr;
  const int32_t linkId = link ? link->linkId : 0;
  Put(Col::COL_CREATEDLINKID, std::make_shared<StringCell>(std::to_string(linkId)));
  Put(Col::COL_CREATEDLINKDESC, std::make_shared<StringCell>(link ? link->name : std::string()));
  Put(Col::COL_CANCELLEDLINKID, std::make_shared<StringCell>());
  Put(Col::COL_CANCELLEDLINKDESC, std::make_shared<StringCell>());
  auto stopLimit = std::make_shared<PriceCell>(0.0, std::pair{2, 2});
  stopLimit->showZero = false;
  Put(Col::COL_STOPLIMITPRICE, stopLimit);
  RefreshCells();
}

// Rewrites the cells from the supervisor's current answers. The share counts are read once at the
// top, so that the quantity, the state and the size columns of one refresh agree with each other.
bool OrderSupervisorRow::RefreshCells() {
  OrderSupervisor& s = *key;
  const int64_t active = s.GetActiveShares(), executed = s.GetExecutedShares(), shares = s.GetOriginalShares();
  const bool keep = ordertext::KeepsRouteCodes(s.symbol, TypeText());
  const auto& translation = ordertext::RouteTranslation();
  bool changed = false;
  changed |= Store(CellAt<TimeCell>(Col::COL_TIME), TimeOf(s.created));
  changed |= Store(CellAt<TimeCell>(Col::COL_EXECENTER_TIME), TimeOf(s.created));
  changed |= Store(CellAt<SymbolCell>(Col::COL_SYMBOL), ordertext::CancelMarker(s.closing, active > 0) + symbol);
  changed |= Store(CellAt<SymbolCell>(Col::COL_RAW_SYMBOL), symbol);
  changed |= Store(CellAt<OrderQuantityCell>(Col::COL_QUANTITY), std::pair{executed, shares});
  // The same pair the cell was built with: the supervisor's price, then its average as the
  // fallback.
  changed |= Store(CellAt<OrderEOPriceCell>(Col::COL_EO_PRICE), std::pair{s.GetPrice(), s.GetAveragePrice()});
  if (auto* c = CellAt<OrderPriceCell>(Col::COL_PRICE)) changed |= c->FillFromSupervisor(s);
  changed |= Store(CellAt<StringCell>(Col::COL_SIDE), ordertext::SupervisorSideText(s.IsBuy(), active > 0));
  if (TestMode()) changed |= Store(CellAt<StringCell>(Col::COL_MARKET), ordertext::RouteText(s.GetMarket(), keep, translation));
  changed |= Store(CellAt<StringCell>(Col::COL_CONTRA), ordertext::RouteText(s.GetContra(), keep, translation));
  const auto pnl = s.GetProfitLoss(), net = s.GetNetProfitLoss();
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_PNL), pnl.first + pnl.second);
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_NET_PNL), net.first + net.second);
  changed |= Store(CellAt<StringCell>(Col::COL_TYPE), TypeText());
  changed |= Store(CellAt<LongCell>(Col::COL_ORDERID), s.reference);
  changed |= Store(CellAt<LongCell>(Col::COL_REFERENCEID), s.reference);
  changed |= Store(CellAt<StringCell>(Col::COL_TIF), ordertext::TimeInForceText(s.timeInForce));
  // Active shares go before executed ones, so a partly filled supervisor still reads 'A'. One with
  // neither reads 'C'.
  changed |= Store(CellAt<StateCell>(Col::COL_STATE), active >= 1 ? 'A' : executed >= 1 ? 'E' : 'C');
  changed |= Store(CellAt<StringCell>(Col::COL_INFO), std::string());
  changed |= Store(CellAt<SizeCell>(Col::COL_ACTIVE), active);
  changed |= Store(CellAt<SizeCell>(Col::COL_EXECUTED), executed);
  changed |= Store(CellAt<SizeCell>(Col::COL_ORIGINAL_SHARES), shares);
  const int64_t added = s.GetAddedLiquidity(), removed = s.GetRemovedLiquidity();
  changed |= Store(CellAt<SizeCell>(Col::COL_ADDED_LIQUIDITY), added);
  changed |= Store(CellAt<SizeCell>(Col::COL_REMOVED_LIQUIDITY), removed);
  changed |= Store(CellAt<LiquidityCell>(Col::COL_LIQUIDITY), std::pair{added, removed});
  // Kept at 0, which the cell does not show, as supervisors are not listed as stop limits.
  changed |= StorePrice(CellAt<PriceCell>(Col::COL_STOPLIMITPRICE), 0.0);
  return changed;
}

OrderColorInputs OrderSupervisorRow::ColorInputs() const {
  OrderColorInputs in;
  // A supervisor knows just buying or selling, so its side is one of two letters. The inputs not
  // set here keep their defaults.
  in.side = key->IsBuy() ? 'B' : 'S';
  in.active = key->GetActiveShares() > 0;
  in.executed = key->GetExecutedShares() > 0;
  return in;
}

uint32_t OrderSupervisorRow::GetTextColor() const {
  return OrderRowColor(order_color{}, ColorInputs(), kDefaultHighlight);
}

void OrderSupervisorRow::AddMenuItems(CMenu* menu, int32_t&) {
  if (!menu) return;
  // Filling and modifying are listed to match the order rows' menu but stay greyed, whatever state
  // the supervisor is in.
  if (TestMode() && ManualExecutor()) menu->AppendMenu(MF_STRING | MF_GRAYED, kCmdFill, "Fill Shares");
  if (CanCancel()) {
    menu->AppendMenu(MF_STRING, kCmdCancel, "Cancel");
    menu->AppendMenu(MF_STRING | MF_GRAYED, kCmdModify, "Modify");
  }
}

bool OrderSupervisorRow::CanCancel() { return key->GetActiveShares() > 0; }

void OrderSupervisorRow::Cancel(const std::string& reason) {
  if (!CanCancel()) return;
  // Cancels through the same command manager as an order, but with a command that names the
  // supervisor and not a single order.
  auto command = MakeForSupervisor(key);
  command->SetDescription("Cancel Supervisor:" + reason);
  RunCancel(command, key->account, rowSession_.commands);
}

bool OrderSupervisorRow::CanReprice() { return key->IsAdjustable(); }

// Sets the price directly on the supervisor. Unlike an order row it asks the confirmer nothing
// here and cancels no order for a replacement.
void OrderSupervisorRow::Reprice(double price) {
  if (key->IsAdjustable()) key->AdjustPrice(price);
}

void OrderSupervisorRow::NudgePrice(double delta) {
  // The supervisor takes an absolute price, so the step is added to its current one: 20.10 and a
  // step of -0.05 give 20.05.
  if (key->IsAdjustable()) key->AdjustPrice(key->GetPrice() + delta);
}

// Compared with the orders' ids only when the times are equal, as CompareSequence looks at the
// time first.
int64_t OrderSupervisorRow::GetSequence() const { return key->reference; }
int64_t OrderSupervisorRow::GetTime() const { return key->created; }

void OrderSupervisorRow::CollectKey(OrderSet&, SupervisorSet& supervisors) { supervisors.insert(key); }

// ---- the account divider

AccountDividerRow::AccountDividerRow(std::shared_ptr<Account> account)
    : RowData(0, false), account_(std::move(account)) {}

std::string AccountDividerRow::Caption() const {
  // The account's second name is preferred and the plain name fills in when it is empty.
  if (!account_) return {};
  return account_->secondaryName.empty() ? account_->name : account_->secondaryName;
}

int32_t AccountDividerRow::GetHeight(int32_t normal) const {
  // A third taller than an ordinary row, rounded to whole pixels: 18 gives 24 and 20 gives 27.
  return static_cast<int32_t>(std::lround(normal * 4.0 / 3.0));
}

void AccountDividerRow::DrawRow(const RowDrawArgs& args) { DrawDividerLabel(args, Caption(), 0x100001C); }

// ---- modification values

OrderInfoValues OrderInfoValuesOf(const Order& o) {
  OrderInfoValues v;
  v.account = o.account;
  v.symbol = o.symbol;
  v.side = o.side;
  const bool stop = o.orderType.find('X') != std::string::npos;
  const bool limitFirst = o.orderType.find("LX") != std::string::npos;
  // The order entry's own name for the type is taken first; an "X" order that passes the stop
  // limit test is then named "Stop Limit" whatever that name was.
  v.orderType = OrderTypeFromTags(o.orderType, o.price, o.route, o.market, false);
  if (stop && IsStopLimitOrder(o)) v.orderType = "Stop Limit";
  // A stop keeps its stop in the price; a stop limit's limit is the ticket's price.
  if (v.orderType == "Stop Limit" && !limitFirst) {
    v.price = o.secondaryPrice;
    v.stopPrice = o.price;
  } else {
    v.price = o.price;
    v.stopPrice = o.secondaryPrice;
  }
  // Only what still works is offered for the replacement: an order for 1000 with 300 executed
  // opens with 700.
  v.size = o.activeShares;
  v.displaySize = o.displaySize;
  // The destination the order was sent to (an ARCA order goes out as market SNET, contra ARCA).
  v.market = o.route.empty() ? o.market : o.route;
  v.timeInForce = o.timeInForce;
  return v;
}

// Turns the modification window's values into those of the replacement. The time in force is a
// separate argument, so a caller may choose another than the one in the values.
OrderModifierValues ModifierValuesOf(const OrderInfoValues& v, int32_t timeInForce) {
  OrderModifierValues m;
  m.symbol = v.symbol;
  m.side = v.side;
  m.price = v.price;
  m.stopPrice = v.stopPrice;
  m.commissionPerShare = v.commissionPerShare;
  m.commission = v.commission;
  m.size = v.size;
  // A display size of 0 means that nothing is hidden, so the full size is visible: 500 with
  // display 0 gives 500, with display 100 it gives 100.
  m.visibleSize = v.displaySize > 0 ? v.displaySize : v.size;
  m.orderType = v.orderType;
  // The ticket's market is the destination, which the modifier calls its route.
  m.route = v.market;
  m.timeInForce = timeInForce;
  return m;
}

// ---- manual fills

void ConfirmAndSendManualFill(const OrderRowSession& rows, Account* account, int32_t referenceId, int32_t shares,
                              int32_t legNumber) {
  Application* session = rows.app;
  // The task holds the account by its counted pointer while the question waits.
  std::shared_ptr<Account> held;
  // The caller has a plain pointer, so the application's list is searched for the counted one. If
  // there is no application, or it no longer lists the account, nothing is asked or sent.
  if (Application* app = session)
    for (const auto& [id, a] : app->Accounts())
      if (a.get() == account) held = a;
  if (!held) return;
  // The main frame by its handle, taken now: the window manager and its frame may go before
  // the task runs, and then nothing is asked.
  plat::CWnd* main = rows.windows ? rows.windows->MainFrameCWnd() : nullptr;
  const HWND frame = main ? main->GetSafeHwnd() : nullptr;
  auto task = [session, frame, held = std::move(held), referenceId, shares, legNumber] {
    // The task may run well after it was posted, so the account's state is looked at now and not
    // taken from the time of the click.
    if (!StillTrading(session, held)) return;
    plat::CWnd* parent = frame ? plat::CWnd::FromHandle(frame) : nullptr;
    // A main frame that existed at the click but is gone now ends the task. If there was none to
    // begin with, the question is asked without a parent window.
    if (frame && !parent) return;
    // Starts as the proposed quantity, and the question may change it. Without the hook, or when
    // it answers no, nothing is sent.
    int32_t chosen = shares;
    const auto& ask = OrderRowHooks::Instance().askFillShares;
    if (!ask || !ask(chosen, parent)) return;
    if (StillTrading(session, held)) held->ManualFill(referenceId, chosen, legNumber);  // it may have gone meanwhile
  };
  // Without a way to post, the question runs at once on the calling thread.
  const auto& post = OrderRowHooks::Instance().postToUi;
  if (post)
    post(std::move(task));
  else
    task();
}

}  // namespace nbui::orders
