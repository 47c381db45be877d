/*
 * Turns the row ids of the account window into row objects and lists which rows can be offered,
 * under which caption and permission category. AccountWnd2RowFactory::Create looks an id up in a
 * registry filled on first use, and the factory found there builds a row around a getter that
 * reads its figure when it is called with an account. Getters built on position sums go through
 * Totals, which keeps one result per thread while a TotalsScope is open for that account and
 * recomputes on every call otherwise. The catalogue uses the same ids, some with an argument such
 * as "E" or "O", and adds a ready-made preset.
 */
#include "ui/account/AccountWnd2RowFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFigureGetters.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

using nbaccounts::Account;
using nbaccounts::UnderlierSums;
using nborders::BPAmount;
using nborders::BPCount;
namespace AccountFigureGetters = nbaccounts::AccountFigureGetters;

using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbconfig::QVConfig;
using nbcommands::QVPermissions;
using nbbusiness::Application;
namespace nbui::account {

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace accountwnd {
// These ids are set during static initialisation, so code in another source file that runs that
// early may meet them before they have a value.
const ColumnIDPtr COL_LABEL = ColumnID::Get("COL_LABEL");
const ColumnIDPtr COL_VALUE = ColumnID::Get("COL_VALUE");
// The constant's own name becomes the id's text, so renaming a row in the list also changes the
// text it is looked up by.
#define NB_ACCOUNT_WND2_DEFINE(name) const ColumnIDPtr name = ColumnID::Get(#name);
NB_ACCOUNT_WND2_ROWS(NB_ACCOUNT_WND2_DEFINE)
#undef NB_ACCOUNT_WND2_DEFINE

const std::vector<ColumnIDPtr>& AllRowIds() {
// Definitions and this list expand from the same macro, so a new row appears in both. It still
// needs an entry in RegisterAll to show a figure, since Create otherwise falls back to a plain
// DataRow, and a catalogue entry to be offered.
#define NB_ACCOUNT_WND2_LIST(name) name,
  static const std::vector<ColumnIDPtr> ids{NB_ACCOUNT_WND2_ROWS(NB_ACCOUNT_WND2_LIST)};
#undef NB_ACCOUNT_WND2_LIST
  return ids;
}
}  // namespace accountwnd

using namespace accountwnd;

namespace {

// The session's trading day (00:00 of it in the market zone); today without a session.
std::string TradeDateOf(Application* session) {
  // The time is in UTC and is turned into a date only after conversion to the market zone; near
  // midnight the two can lie on different dates.
  const int64_t day = session ? session->TradingDayTime(false) : plat::UtcNowTicks();
  const DateTimeParts d = DateTimeParts::FromUtc(day, MarketTimeZone());
  return TradeDateText(std::chrono::year_month_day(std::chrono::year(d.year),
                                                   std::chrono::month(static_cast<unsigned>(d.month)),
                                                   std::chrono::day(static_cast<unsigned>(d.day))));
}

// Without a session the text is "Day".
std::string TradingSessionOf(Application* session) { return session && session->InNightSession() ? "Night" : "Day"; }

// A text line of the window's session (not of its account).
class SessionTextFactory : public AccountWnd2RowFactory {
 public:
  explicit SessionTextFactory(std::string (*text)(Application*)) : text_(text) {}
  std::shared_ptr<AccountWnd2Row> Make(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec) const override {
    auto* text = text_;
    // The getter ignores its account argument, so it gives a text even when that is null, unlike
    // getters made by On. The session is asked for at each call, so a later change of session
    // shows. Only the raw impl pointer is captured, so impl must outlive the row.
    AccountGetter<std::string> getter = [impl, text](const Account*) { return text(impl ? impl->Session() : nullptr); };
    return std::make_shared<ValueRow<std::string>>(impl, spec, std::move(getter));
  }

 private:
  std::string (*text_)(Application*);
};

}  // namespace

// An impossible date still prints its parts, followed by a remark: 30 February 2023 gives
// "2023-02-30 is not a valid date".
std::string TradeDateText(const std::chrono::year_month_day& date) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  std::string out = text;
  if (!date.ok()) out += " is not a valid date";
  return out;
}

// ---- figures -----------------------------------------------------------------------------------

namespace accountfigures {
namespace {

// Adds all four components but leaves the valid flag of sum as it was. Component 2 is added like
// the others, so a caller that derives it from 0 and 3 must do so afterwards.
void AddInto(BPAmount& sum, const BPAmount& add) {
  for (size_t i = 0; i < 4; ++i) sum.c[i] += add.c[i];
}

// The account's fee counters (0 equity, 1 option): shares, added, removed, orders, executions.
BPCount Counter(const Account& a, int index) {
  // Only equity and option are filled; second keeps its default.
  BPCount n;
  n.equity = a.Fills().Fees()[0][index];
  n.option = a.Fills().Fees()[1][index];
  return n;
}

// For figures that have no split: the value goes into components 0 and 2 and the others keep their
// defaults. With a zero component 3 this agrees with the rule used below, c[2] = c[0] - c[3].
BPAmount EquityKind(double v) {
  BPAmount b;
  b.c[0] = v;
  b.c[2] = v;
  return b;
}

// The account's night figures: 0 night maintenance, 1 the previous night's, 2-5 night position
// value and cost, then their previous values.
double NightFigure(const Account& a, int index) { return a.impl ? a.impl->overnightFigures[index] : 0; }

// Night maintenance of the running model (seeded at the start of the day): at the start of the
// day, and in use now (not the model's total requirement). Without a model, the start figure.
double StartNightMaintenance(const Account& a) {
  if (!a.impl) return 0;
  return a.impl->bpModel ? a.impl->bpModel->NightMaintenanceStart() : a.impl->overnightFigures[0];
}
double NightMaintenance(const Account& a) {
  if (!a.impl) return 0;
  // Without a model this equals the start figure, which makes the modification below zero.
  return a.impl->bpModel ? a.impl->bpModel->NightMaintenanceInUse() : StartNightMaintenance(a);
}
// Only growth since the start of the day counts: from 1000 to 1500 gives 500, from 1000 down to
// 800 gives 0.
double NightMaintenanceModification(const Account& a) {
  return std::max(NightMaintenance(a) - StartNightMaintenance(a), 0.0);
}

}  // namespace

// Gathers every position-based figure in one walk over the positions and one over the underlier
// groups, so a window full of rows need not repeat the walk for each row. Components 0, 1 and 3
// are summed first, and the derived component 2 of the side sums and of the net value is worked
// out only once the sums are complete.
PositionTotals ComputeTotals(const Account& a) {
  PositionTotals t;
  // Each figure accumulates as its own getter does: the whole four components (and the
  // valid flag) for the account's sums, components 0, 1 and 3 for the side sums.
  const auto addAll = [](BPAmount& sum, const BPAmount& add, bool valid) {
    // Component 2 is summed as delivered here. With valid false the sum's flag stays untouched;
    // with true, one flagged position is enough to flag the sum.
    for (size_t i = 0; i < 4; ++i) sum.c[i] += add.c[i];
    if (valid) sum.valid |= add.valid;
  };
  // Component 2 is left out on purpose: it is derived after the loop, and adding it here would be
  // overwritten anyway.
  const auto addSide = [](BPAmount& sum, const BPAmount& add) {
    sum.c[0] += add.c[0];
    sum.c[1] += add.c[1];
    sum.c[3] += add.c[3];
  };
  BPAmount longDollarAll, shortDollarAll;
  for (const auto& [symbol, p] : a.positions) {
    if (!p) continue;
    // The position sums leave test symbols out while the account does not count them.
    const bool summed = a.testStockStats || !p->isTestSymbol;
    // The check covers open P&L, values and the long and short value sums that feed the net dollar
    // value. Closed P&L, execution counts and the marked and dollar side sums take in every
    // position. So with a single long test symbol worth 500 that is not counted, longDollar is 500
    // while netDollarValue is 0.
    if (summed) {
      addAll(t.open, p->GetOpenPL(), true);
      addAll(t.value, p->positionValue, false);
      addAll(t.dollar, p->dollarValue, false);
    }
    // This and the execution counts must come before the test for zero shares, because a position
    // closed out during the day still has realised P&L and executions to report.
    addAll(t.closed, p->GetClosedPLByMethod(), true);
    // A leading '!' marks an option symbol; an empty symbol counts as equity.
    const bool option = !symbol.empty() && symbol[0] == '!';
    (option ? t.addedExecutions.option : t.addedExecutions.equity) += p->addedLiquidityExecutions;
    (option ? t.removedExecutions.option : t.removedExecutions.equity) += p->removedLiquidityExecutions;
    // A flat position belongs to neither side, and the sign test below would otherwise put it
    // among the shorts.
    if (p->shares == 0) continue;
    const bool isLong = p->shares > 0;
    if (summed) {
      addAll(isLong ? t.longValue : t.shortValue, p->positionValue, true);
      addAll(isLong ? longDollarAll : shortDollarAll, p->dollarValue, true);
    }
    addSide(isLong ? t.longMarked : t.shortMarked, p->GetMarkedPL());
    addSide(isLong ? t.longDollar : t.shortDollar, p->dollarValue);
  }
  // Derived from the finished sums, after the last position has been added.
  for (BPAmount* side : {&t.longMarked, &t.shortMarked, &t.longDollar, &t.shortDollar}) side->c[2] = side->c[0] - side->c[3];
  BPAmount& n = t.netDollarValue;
  // Each component is netted as an absolute difference, and component 2 comes from the netted 0
  // and 3, not from the sides' own component 2. Long sums of 500 and 100 against short sums of 800
  // and 50 give 300 and 50, hence 250; netting 400 against 750 directly would give 350.
  n.c[0] = std::fabs(longDollarAll.c[0] - shortDollarAll.c[0]);
  n.c[1] = std::fabs(longDollarAll.c[1] - shortDollarAll.c[1]);
  n.c[3] = std::fabs(longDollarAll.c[3] - shortDollarAll.c[3]);
  n.c[2] = std::fabs(n.c[0] - n.c[3]);
  // The flags gathered in the two local side sums are not passed on.
  n.valid = 0;
  const auto addCount = [](BPCount& sum, const BPCount& add) {
    sum.equity += add.equity;
    sum.second += add.second;
    sum.option += add.option;
  };
  // Group sums are taken as each group reports them; this loop applies no test-symbol check of its
  // own. The flags of gains and losses are not carried over.
  for (const auto& [key, g] : a.underlierGroups) {
    if (!g) continue;
    const UnderlierSums& sums = g->Sums();
    addCount(t.winners, sums.winnerCounts);
    addCount(t.losers, sums.loserCounts);
    addAll(t.gains, sums.gains, false);
    addAll(t.losses, sums.losses, false);
    t.delta += sums.delta;
    t.gamma += sums.gamma;
    t.theta += sums.theta;
    t.rho += sums.rho;
    t.vega += sums.vega;
  }
  return t;
}

namespace {
// The account pointer is used only to compare addresses. ready tells whether totals belongs to the
// current scope, so the sums are computed on the first request and not when the scope opens.
struct ScopeState {
  const Account* account = nullptr;
  int depth = 0;
  bool ready = false;
  PositionTotals totals;
};
ScopeState& Scope() {
  // One state per thread: a scope opened on one thread has no effect on Totals called from
  // another, and must be closed on the thread that opened it.
  thread_local ScopeState state;
  return state;
}
}  // namespace

TotalsScope::TotalsScope(const Account* account) {
  ScopeState& s = Scope();
  // Only the outermost scope chooses the account. A nested scope for another account changes
  // nothing but the depth, and Totals for that other account then computes afresh at each call.
  if (s.depth++ == 0) {
    s.account = account;
    s.ready = false;
  }
}

TotalsScope::~TotalsScope() {
  ScopeState& s = Scope();
  // Dropping the result here makes the next scope compute again, even for the same account. Within
  // a scope, changes to the positions made after the first request do not show.
  if (--s.depth == 0) {
    s.account = nullptr;
    s.ready = false;
  }
}

// Returns a reference to a per-thread buffer, not a copy. Callers that want to alter the figures
// must copy them first, since other rows read the same object.
const PositionTotals& Totals(const Account& a) {
  ScopeState& s = Scope();
  if (s.depth > 0 && s.account == &a) {
    if (!s.ready) {
      s.totals = ComputeTotals(a);
      s.ready = true;
    }
    return s.totals;
  }
  // Outside a matching scope all calls on a thread share this one buffer. A reference kept from a
  // call for one account shows the second account's figures after a call for that one.
  thread_local PositionTotals loose;
  loose = ComputeTotals(a);
  return loose;
}

// Starts from a copy of the open P&L, so the shared totals stay unchanged; the valid flag is the
// one from open P&L. Component 2 is then derived again from the combined 0 and 3.
BPAmount MarkedPL(const Account& a) {
  const PositionTotals& t = Totals(a);
  BPAmount m = t.open;
  AddInto(m, t.closed);
  m.c[2] = m.c[0] - m.c[3];
  return m;
}

// Share rates are per thousand shares, contract rates per contract, and added liquidity is
// subtracted, so the result can be negative. With share rates 0.5, 3 and 2, trading 10,000 shares
// of which 4,000 removed and 6,000 added liquidity costs 5 + 12 - 12 = 5.
BPAmount EstimatedFee(const Account& a) {
  const double* r = a.feeRates;
  const auto& shares = a.Fills().Fees()[0];
  const auto& contracts = a.Fills().Fees()[1];
  const double fee = shares[0] * r[0] / 1000 + shares[2] * r[1] / 1000 - shares[1] * r[2] / 1000 +
                     contracts[0] * r[3] + contracts[2] * r[4] - contracts[1] * r[5];
  // The contract part is included in the one figure too; component 1 gets none of it.
  return EquityKind(fee);
}

// Component 2 is derived from the net 0 and 3. The valid flag of the P&L is not copied.
BPAmount EstimatedNet(const BPAmount& p, const BPAmount& fee) {
  BPAmount n;
  n.c[0] = p.c[0] - fee.c[0];
  n.c[1] = p.c[1] - fee.c[1];
  n.c[3] = p.c[3] - fee.c[3];
  n.c[2] = n.c[0] - n.c[3];
  return n;
}

namespace {
int64_t TradedCount(const Account& a) {
  // The first counter is widened before the addition, so the sum is formed in 64 bits.
  return int64_t{a.Fills().Fees()[0][0]} + a.Fills().Fees()[1][0];
}
}  // namespace

double MarkedAverage(const Account& a) {
  // As AccountFigureGetters::MarkedAverage, on the totals.
  const int64_t n = TradedCount(a);
  // Nothing traded yet: 0 instead of a division by zero.
  if (n == 0) return 0;
  const PositionTotals& t = Totals(a);
  // Result per thousand traded, shares and contracts counted together. Open 30 + 10 and closed 50
  // + 10 over 4,000 traded give 100 / 4000 * 1000 = 25.
  return (t.open.c[0] + t.open.c[1] + t.closed.c[0] + t.closed.c[1]) / static_cast<double>(n) * 1000;
}

// Same divisor as MarkedAverage, with closed P&L alone, so open positions still count through the
// quantity traded to open them.
double ClosedAverage(const Account& a) {
  const int64_t n = TradedCount(a);
  if (n == 0) return 0;
  const BPAmount& closed = Totals(a).closed;
  return (closed.c[0] + closed.c[1]) / static_cast<double>(n) * 1000;
}

// These four return copies, which stay good after the buffer behind Totals is overwritten.
BPAmount LongMarkedPL(const Account& a) { return Totals(a).longMarked; }
BPAmount ShortMarkedPL(const Account& a) { return Totals(a).shortMarked; }
BPAmount LongDollarValue(const Account& a) { return Totals(a).longDollar; }
BPAmount ShortDollarValue(const Account& a) { return Totals(a).shortDollar; }

BPCount QuantityTraded(const Account& a) { return Counter(a, 0); }

double OvernightBPInUse(const Account& a) {
  const double base = 0;  // the account keeps no overnight base of its own
  // With a start figure of 1000, 1500 in use and a leverage of 2, this is 500 * 2 = 1000.
  return (NightMaintenanceModification(a) + base) * a.overnightLeverage;
}

// Change in position value, less change in cost, less change in maintenance, plus the loss sum
// with its own sign, times leverage. Values 900 and 700, costs 800 and 650, maintenance 300 and
// 250, a loss sum of -20 and leverage 4 give (200 - 150 - 50 - 20) * 4 = -80. Without impl the
// night figures are zero and only the loss sum remains.
double OvernightBPModification(const Account& a) {
  return ((NightFigure(a, 2) - NightFigure(a, 4)) - (NightFigure(a, 3) - NightFigure(a, 5)) -
          (NightFigure(a, 0) - NightFigure(a, 1)) + a.overnightLossSum) *
         a.leverage;
}

BPAmount PortfolioMargin(const Account& a, double factor) {
  const double requirement = AccountFigureGetters::PortfolioMargin(a);
  // When the requirement is not a number the row shows buying power instead, and the factor is not
  // applied to it.
  if (std::isnan(requirement)) return EquityKind(a.GetBuyingPower().c[0]);
  return EquityKind(requirement * factor);
}

}  // namespace accountfigures

// ---- factories ---------------------------------------------------------------------------------

namespace {

using namespace accountfigures;

// A getter that reads nothing without an account.
template <class T, class Fn>
AccountGetter<T> On(Fn fn) {
  // A null account gives a default T, which lets the wrapped functions take a reference and skip
  // the check.
  return [fn](const Account* a) { return a ? T(fn(*a)) : T{}; };
}

// Owns the factories for the life of the program, so the raw pointers handed out by Find stay good
// as long as no id is registered again.
std::map<ColumnIDPtr, std::shared_ptr<const AccountWnd2RowFactory>>& Registry() {
  static std::map<ColumnIDPtr, std::shared_ptr<const AccountWnd2RowFactory>> registry;
  return registry;
}

template <class T>
void One(const ColumnIDPtr& id, AccountGetter<T> getter) {
  // Assignment, so registering the same id again replaces the earlier factory.
  Registry()[id] = std::make_shared<RowFactory1<ValueRow<T>, AccountGetter<T>>>(std::move(getter));
}
template <class T>
void Two(const ColumnIDPtr& id, AccountGetter<T> first, const char* separator, AccountGetter<T> second) {
  // The separator is kept as a std::string, so the caller's pointer need not live on.
  Registry()[id] = std::make_shared<RowFactory3<ValueRow2<T>, AccountGetter<T>, std::string, AccountGetter<T>>>(
      std::move(first), separator, std::move(second));
}

using BP = BPAmount;
using Count = BPCount;

// Factories are registered under bare ids only. Catalogue ids with an argument have none of their
// own and reach these through the base lookup in Create.
void RegisterAll() {
  // The second figure is the base buying power; what remains is the difference.
  Two<BP>(ROW_BP, On<BP>([](const Account& a) { return a.GetBuyingPower(); }), " - ",
          On<BP>([](const Account& a) { return a.GetBaseBP(); }));
  // Works on component 0 alone, whereas ROW_BP hands over all the components of both figures.
  One<BP>(ROW_BPAVAIL,
          On<BP>([](const Account& a) { return EquityKind(a.GetBuyingPower().c[0] - a.GetBaseBP().c[0]); }));
  One<BP>(ROW_BPBASE, On<BP>([](const Account& a) { return a.impl ? a.impl->executorBP : a.baseBP; }));
  One<BP>(ROW_BPFLOATING, On<BP>([](const Account& a) { return a.bpMultiplier; }));
  One<BP>(ROW_MARKED_PL, On<BP>(&MarkedPL));
  One<BP>(ROW_OPEN_PL, On<BP>([](const Account& a) { return Totals(a).open; }));
  One<BP>(ROW_CLOSED_PL, On<BP>([](const Account& a) { return Totals(a).closed; }));
  // The intraday rows read the same sums as the plain rows above; they differ in id and caption.
  One<BP>(ROW_INTRADAY_REALIZED_PL, On<BP>([](const Account& a) { return Totals(a).closed; }));
  One<BP>(ROW_INTRADAY_UNREALIZED_PL, On<BP>([](const Account& a) { return Totals(a).open; }));
  One<BP>(ROW_INTRADAY_MARKED_PL, On<BP>(&MarkedPL));
  // The whole fee is taken off each of the three net rows, so they do not add up: closed 100, open
  // 50 and fee 10 show 90, 40 and 140.
  One<BP>(ROW_ESTIMATED_NET_REALIZED_PL,
          On<BP>([](const Account& a) { return EstimatedNet(Totals(a).closed, EstimatedFee(a)); }));
  One<BP>(ROW_ESTIMATED_NET_UNREALIZED_PL,
          On<BP>([](const Account& a) { return EstimatedNet(Totals(a).open, EstimatedFee(a)); }));
  One<BP>(ROW_ESTIMATED_NET_MARKED_PL, On<BP>([](const Account& a) { return EstimatedNet(MarkedPL(a), EstimatedFee(a)); }));
  One<BP>(ROW_ESTIMATED_FEE, On<BP>(&EstimatedFee));
  One<BP>(ROW_EQUITY, On<BP>([](const Account& a) { return a.GetEquity(); }));
  One<BP>(ROW_RUNNINGBALANCE, On<BP>([](const Account& a) { return a.GetRunningBalance(); }));
  One<double>(ROW_MARKED_AVG, On<double>(&MarkedAverage));
  One<double>(ROW_CLOSED_AVG, On<double>(&ClosedAverage));
  One<double>(ROW_UNREALIZED_BP_MOD, On<double>([](const Account& a) { return AccountFigureGetters::UnrealizedBPMod(a); }));
  Two<Count>(ROW_POSNEG_OPEN, On<Count>([](const Account& a) { return Totals(a).winners; }), " / ",
             On<Count>([](const Account& a) { return Totals(a).losers; }));
  Two<BP>(ROW_POSNEG_PL, On<BP>([](const Account& a) { return Totals(a).gains; }), " / ", On<BP>([](const Account& a) {
            // A copy, so that making the losses positive does not change the totals other rows
            // read.
            BP losses = Totals(a).losses;
            for (double& c : losses.c) c = std::fabs(c);
            return losses;
          }));
  Two<Count>(ROW_LONG_SHORT, On<Count>([](const Account& a) { return a.longCounts; }), " / ",
             On<Count>([](const Account& a) { return a.shortCounts; }));
  Two<BP>(ROW_LONG_SHORT_MPL, On<BP>(&LongMarkedPL), " / ", On<BP>(&ShortMarkedPL));
  Two<BP>(ROW_LONG_SHORT_VALUE, On<BP>([](const Account& a) { return Totals(a).longValue; }), " / ",
          On<BP>([](const Account& a) { return Totals(a).shortValue; }));
  Two<BP>(ROW_LONG_SHORT_DOLLAR_VALUE, On<BP>(&LongDollarValue), " / ", On<BP>(&ShortDollarValue));
  One<Count>(ROW_POSITIONS, On<Count>([](const Account& a) {
               Count n = a.longCounts;
               n.equity += a.shortCounts.equity;
               n.second += a.shortCounts.second;
               n.option += a.shortCounts.option;
               return n;
             }));
  One<BP>(ROW_VALUE, On<BP>([](const Account& a) { return Totals(a).value; }));
  One<BP>(ROW_DOLLAR_VALUE, On<BP>([](const Account& a) { return Totals(a).dollar; }));
  One<BP>(ROW_NET_DOLLAR_VALUE, On<BP>([](const Account& a) { return Totals(a).netDollarValue; }));
  One<BP>(ROW_NET_VALUE, On<BP>([](const Account& a) {
            // Both references may point into the same buffer. Outside a scope the second call
            // recomputes it, which is harmless to the first because the account is the same.
            const BP& l = Totals(a).longValue;
            const BP& s = Totals(a).shortValue;
            BP n;
            // The sign is kept here, unlike in the net dollar value: long 300 against short 500
            // gives -200.
            for (size_t i = 0; i < 4; ++i) n.c[i] = l.c[i] - s.c[i];
            n.c[2] = n.c[0] - n.c[3];
            return n;
          }));
  One<BP>(ROW_MAXINTRADAY, On<BP>([](const Account& a) { return AccountFigureGetters::MaxIntradayValue(a); }));
  One<BP>(ROW_MAXINTRADAY_DOLLAR, On<BP>([](const Account& a) { return a.figures.highWater[1]; }));
  One<Count>(ROW_PENDING, On<Count>([](const Account& a) { return a.GetOrderCounts(); }));
  One<Count>(ROW_TRADED, On<Count>(&QuantityTraded));
  One<Count>(ROW_TRADES, On<Count>([](const Account& a) { return Counter(a, 3); }));
  One<Count>(ROW_EXECUTIONS, On<Count>([](const Account& a) { return Counter(a, 4); }));
  One<Count>(ROW_ADDED_LIQUIDITY, On<Count>([](const Account& a) { return Counter(a, 1); }));
  One<Count>(ROW_ADDED_LIQUIDITY_EXEC, On<Count>([](const Account& a) { return Totals(a).addedExecutions; }));
  One<Count>(ROW_REMOVED_LIQUIDITY, On<Count>([](const Account& a) { return Counter(a, 2); }));
  One<Count>(ROW_REMOVED_LIQUIDITY_EXEC, On<Count>([](const Account& a) { return Totals(a).removedExecutions; }));
  One<std::string>(ROW_ACCOUNT_TRADING_TYPE, On<std::string>([](const Account& a) { return a.tradingTypeName; }));
  One<std::string>(ROW_ACCOUNT_NUMBER, On<std::string>([](const Account& a) { return a.GetAccountNumber(); }));
  // These two need the window's session, which an account getter cannot reach, so they have a
  // factory of their own.
  Registry()[ROW_TRADE_DATE] = std::make_shared<SessionTextFactory>(&TradeDateOf);
  Registry()[ROW_TRADING_SESSION] = std::make_shared<SessionTextFactory>(&TradingSessionOf);
  One<double>(ROW_SMA, On<double>([](const Account& a) { return a.config ? a.config->Trading().SMA.value : 0.0; }));
  One<double>(ROW_EXCESS, On<double>([](const Account& a) { return a.config ? a.config->Trading().Excess.value : 0.0; }));
  Two<double>(ROW_OVERNIGHTBP, On<double>([](const Account& a) { return a.GetNightBP(); }), " - ",
              On<double>(&OvernightBPInUse));
  // Not clamped: a night BP of 800 with 1000 in use shows -200.
  One<double>(ROW_REMAINING_OVERNIGHTBP, On<double>([](const Account& a) { return a.GetNightBP() - OvernightBPInUse(a); }));
  One<double>(ROW_NIGHT_MAINTENANCE, On<double>(&NightMaintenance));
  One<double>(ROW_SOD_NIGHT_MAINTENANCE, On<double>(&StartNightMaintenance));
  One<double>(ROW_NIGHT_MAINTENANCE_MODIFICATION, On<double>(&NightMaintenanceModification));
  One<double>(ROW_OVERNIGHTPL, On<double>([](const Account& a) { return a.overnightPLSum; }));
  One<double>(ROW_OVERNIGHTLOSS, On<double>([](const Account& a) { return a.overnightLossSum; }));
  One<double>(ROW_DELTA, On<double>([](const Account& a) { return Totals(a).delta; }));
  One<double>(ROW_GAMMA, On<double>([](const Account& a) { return Totals(a).gamma; }));
  One<double>(ROW_THETA, On<double>([](const Account& a) { return Totals(a).theta; }));
  One<double>(ROW_RHO, On<double>([](const Account& a) { return Totals(a).rho; }));
  One<double>(ROW_VEGA, On<double>([](const Account& a) { return Totals(a).vega; }));
  One<double>(ROW_NIGHT_MAINTENANCE_PREV, On<double>([](const Account& a) { return NightFigure(a, 1); }));
  One<double>(ROW_BP_ESTIMATION_MOD, On<double>(&OvernightBPModification));
  // Same figure as the row before; the catalogue gives the two different captions and categories.
  One<double>(ROW_ESTIMODRAW, On<double>(&OvernightBPModification));
  One<double>(ROW_NIGHT_POSVAL, On<double>([](const Account& a) { return NightFigure(a, 2); }));
  One<double>(ROW_NIGHT_POSVAL_PREV, On<double>([](const Account& a) { return NightFigure(a, 4); }));
  One<double>(ROW_NIGHT_COST, On<double>([](const Account& a) { return NightFigure(a, 3); }));
  One<double>(ROW_NIGHT_COST_PREV, On<double>([](const Account& a) { return NightFigure(a, 5); }));
  One<BP>(ROW_PORTFOLIO_MARGIN, On<BP>([](const Account& a) { return PortfolioMargin(a, 1.0); }));
  // A requirement of 1000 shows as 1200 here and 1000 in the row above. If it is not a number,
  // both rows show the same buying power.
  One<BP>(ROW_CORVETH_PORTFOLIO_MARGIN, On<BP>([](const Account& a) { return PortfolioMargin(a, 1.2); }));
}

}  // namespace

void AccountWnd2RowFactory::Init() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAll();
}

// Matches the exact id, argument included, and returns null when there is none. The registry keeps
// ownership.
const AccountWnd2RowFactory* AccountWnd2RowFactory::Find(const ColumnIDPtr& id) {
  Init();
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second.get();
}

// Tries the divider, then a factory for the exact id, then one for its base id, and ends with a
// DataRow, which also covers a spec without a row id.
std::shared_ptr<AccountWnd2Row> AccountWnd2RowFactory::Create(QVAccountWnd2Impl* impl, const AccountWnd2Spec& spec,
                                                              int32_t order) {
  Init();
  std::shared_ptr<AccountWnd2Row> row;
  if (spec.row == ROW_DIVIDER) {
    row = std::make_shared<DividerRow>(impl, spec);
  } else if (const AccountWnd2RowFactory* f = Find(spec.row)) {
    row = f->Make(impl, spec);
  } else if (const AccountWnd2RowFactory* b = spec.row ? Find(spec.row->GetBase()) : nullptr) {
    // "E" on ROW_BP lands here. The factory of the base id receives the full spec, argument
    // included, so the row can still tell which variant it is.
    row = b->Make(impl, spec);
  }
  if (!row) row = std::make_shared<DataRow>(impl, spec);
  if (row->orderNumber != order) row->orderNumber = order;
  // The cell comes back as its base type, so each cast tests for one kind of value cell. A row
  // without a value cell, or with a cell of another kind, keeps its alignment.
  if (const CellPtr& value = row->GetCell(COL_VALUE)) {
    if (auto* c = dynamic_cast<AccountValueCell<double>*>(value.get())) c->alignment = 2;
    if (auto* c = dynamic_cast<AccountValueCell<int32_t>*>(value.get())) c->alignment = 2;
    if (auto* c = dynamic_cast<AccountPairCell<double>*>(value.get())) c->alignment = 2;
    if (auto* c = dynamic_cast<AccountPairCell<int32_t>*>(value.get())) c->alignment = 2;
    if (auto* c = dynamic_cast<AccountTextCell*>(value.get())) c->alignment = 2;
  }
  return row;
}

// ---- catalogue ---------------------------------------------------------------------------------

int32_t AccountWnd2Category::NightRight() {
  // The predicate is registered at the first call and its id reused, however many catalogues are
  // built. The right itself is read each time the predicate runs; without a config the answer is
  // no.
  static const int32_t id = QVPermissions::RegisterPredicate([](QVConfig* c) {
    return c && c->Rights().UserRightsNightTrading.value;
  });
  return id;
}

AccountWnd2RowCatalog::AccountWnd2RowCatalog() {
  using namespace AccountWnd2Category;
  // N is fetched at run time because its id exists only once the predicate has been registered.
  const int32_t A = kAlways, T = kTest, Q = kEquity, TQ = kTestEquity, O = kOptions, G = kGreeks, PM = kPortfolioMargin,
                N = NightRight();
  auto add = [this](const ColumnIDPtr& id, const char* argument, const char* caption, int32_t category) {
    // With an argument the key is a separate id, so ROW_BP and its "E" variant are two entries
    // with their own caption and category. Adding the same id and argument twice would keep the
    // later entry.
    ColumnIDPtr key = argument ? id->WithArgument(argument) : id;
    entries[key] = AccountWnd2CatalogEntry{{key, caption}, category};
  };
  add(ROW_DIVIDER, nullptr, "Divider", A);
  add(ROW_BP, nullptr, "Combined BP", Q);
  add(ROW_BP, "E", "Buying Power", Q);
  add(ROW_BPAVAIL, nullptr, "Combined Remaining BP", Q);
  add(ROW_BPAVAIL, "E", "Remaining BP", Q);
  add(ROW_BPBASE, nullptr, "Combined Base BP", TQ);
  add(ROW_BPBASE, "E", "Base Buying Power", TQ);
  // Offered only with an argument, although its factory is registered under the bare id.
  add(ROW_BPFLOATING, "E", "Floating Multiple", Q);
  add(ROW_MARKED_PL, nullptr, "Combined Marked P&L", Q);
  add(ROW_MARKED_PL, "O", "Options Marked P&L", O);
  add(ROW_OPEN_PL, nullptr, "Combined Open P&L", Q);
  add(ROW_OPEN_PL, "O", "Options Open P&L", O);
  add(ROW_CLOSED_PL, nullptr, "Combined Closed P&L", Q);
  add(ROW_CLOSED_PL, "O", "Options Closed P&L", O);
  add(ROW_INTRADAY_REALIZED_PL, nullptr, "Intraday Realized P&L", Q);
  add(ROW_INTRADAY_UNREALIZED_PL, nullptr, "Intraday Unrealized P&L", Q);
  add(ROW_INTRADAY_MARKED_PL, nullptr, "Intraday Marked P&L", Q);
  add(ROW_ESTIMATED_NET_REALIZED_PL, nullptr, "Estimated Net Realized P&L", Q);
  add(ROW_ESTIMATED_NET_UNREALIZED_PL, nullptr, "Estimated Net Unrealized P&L", Q);
  add(ROW_ESTIMATED_NET_MARKED_PL, nullptr, "Estimated Net Marked P&L", Q);
  add(ROW_ESTIMATED_FEE, nullptr, "Estimated Fee", Q);
  add(ROW_EQUITY, nullptr, "Combined Equity", Q);
  add(ROW_EQUITY, "E", "Equity", Q);
  add(ROW_RUNNINGBALANCE, nullptr, "Running Balance", T);
  add(ROW_MARKED_AVG, nullptr, "Marked Avg.", A);
  add(ROW_CLOSED_AVG, nullptr, "Closed Avg.", A);
  add(ROW_UNREALIZED_BP_MOD, nullptr, "Unrealized BP Mod", A);
  add(ROW_POSNEG_PL, nullptr, "Combined MP&L Long/Short", Q);
  add(ROW_POSNEG_PL, "E", "MP&L +/-", TQ);
  add(ROW_LONG_SHORT, nullptr, "Equities Long/Short Positions", TQ);
  add(ROW_LONG_SHORT, "E", "Long/Short Positions", Q);
  add(ROW_LONG_SHORT, "O", "Options Long/Short Positions", O);
  add(ROW_LONG_SHORT_MPL, nullptr, "Equity Long / Short Open P&L", TQ);
  add(ROW_LONG_SHORT_MPL, "E", "Long/Short Open P&L", Q);
  add(ROW_LONG_SHORT_MPL, "O", "Options Long/Short Open P&L", O);
  add(ROW_LONG_SHORT_VALUE, nullptr, "Equities Long/Short BP Value", TQ);
  add(ROW_LONG_SHORT_VALUE, "E", "Long/Short BP Value", Q);
  add(ROW_LONG_SHORT_DOLLAR_VALUE, "E", "Long/Short Dollar Value", Q);
  add(ROW_LONG_SHORT_DOLLAR_VALUE, "O", "Options Long/Short Dollar Value", O);
  add(ROW_POSITIONS, nullptr, "Open Positions", A);
  add(ROW_POSITIONS, "E", "Open Equity Positions", TQ);
  add(ROW_POSITIONS, "O", "Options Open Positions", O);
  add(ROW_VALUE, "E", "BP Value", Q);
  add(ROW_DOLLAR_VALUE, nullptr, "Combined Dollar Value", Q);
  add(ROW_DOLLAR_VALUE, "E", "Dollar Value", Q);
  add(ROW_DOLLAR_VALUE, "O", "Options Dollar Value", O);
  add(ROW_NET_DOLLAR_VALUE, nullptr, "Combined Net Dollar Value", Q);
  add(ROW_NET_DOLLAR_VALUE, "E", "Equities Net Dollar Value", Q);
  add(ROW_NET_DOLLAR_VALUE, "O", "Options Net Dollar Value", O);
  add(ROW_NET_VALUE, nullptr, "Combined Net Value", TQ);
  add(ROW_NET_VALUE, "E", "Net BP Value", Q);
  add(ROW_MAXINTRADAY, nullptr, "Combined Max Intraday BP Value", Q);
  add(ROW_MAXINTRADAY, "E", "Max Intraday BP Value", Q);
  add(ROW_MAXINTRADAY_DOLLAR, "E", "Max Intraday Dollar Value", Q);
  add(ROW_PENDING, nullptr, "All Pending Orders", Q);
  add(ROW_PENDING, "E", "Pending Orders", Q);
  add(ROW_TRADED, nullptr, "Quantity Traded", TQ);
  add(ROW_TRADED, "E", "Shares Traded", Q);
  add(ROW_TRADED, "O", "Options Contracts Traded", O);
  add(ROW_TRADES, nullptr, "Executed Trades", TQ);
  add(ROW_EXECUTIONS, nullptr, "Equity Executions", TQ);
  add(ROW_EXECUTIONS, "E", "Executions", Q);
  add(ROW_ADDED_LIQUIDITY, nullptr, "Combined Added Liquidity", TQ);
  add(ROW_ADDED_LIQUIDITY, "E", "Added Liquidity", Q);
  add(ROW_ADDED_LIQUIDITY_EXEC, "E", "Added Liquidity Executions", Q);
  add(ROW_REMOVED_LIQUIDITY, nullptr, "Combined Removed Liquidity", TQ);
  add(ROW_REMOVED_LIQUIDITY, "E", "Removed Liquidity", Q);
  add(ROW_REMOVED_LIQUIDITY_EXEC, "E", "Equity Removed Liquidity Executions", TQ);
  add(ROW_ACCOUNT_TRADING_TYPE, nullptr, "Account Type", A);
  add(ROW_ACCOUNT_NUMBER, nullptr, "Account Number", T);
  add(ROW_TRADE_DATE, nullptr, "Trade Date", N);
  add(ROW_TRADING_SESSION, nullptr, "Trading Session", N);
  add(ROW_SMA, nullptr, "SMA", TQ);
  add(ROW_EXCESS, nullptr, "Excess", TQ);
  add(ROW_OVERNIGHTBP, nullptr, "Overnight BP", Q);
  add(ROW_REMAINING_OVERNIGHTBP, nullptr, "Remaining Overnight BP", Q);
  add(ROW_NIGHT_MAINTENANCE, nullptr, "Night Maintenance", Q);
  add(ROW_SOD_NIGHT_MAINTENANCE, nullptr, "Overnight Maint", Q);
  add(ROW_NIGHT_MAINTENANCE_MODIFICATION, nullptr, "Night Maintenance Modification", Q);
  add(ROW_OVERNIGHTPL, nullptr, "Overnight PL", Q);
  add(ROW_OVERNIGHTLOSS, nullptr, "Overnight Loss", Q);
  add(ROW_DELTA, nullptr, "Position Delta", G);
  add(ROW_GAMMA, nullptr, "Position Gamma", G);
  add(ROW_THETA, nullptr, "Position Theta", G);
  add(ROW_RHO, nullptr, "Position Rho", G);
  add(ROW_VEGA, nullptr, "Position Vega", G);
  add(ROW_NIGHT_MAINTENANCE_PREV, nullptr, "Overnight Maint Prev", N);
  add(ROW_BP_ESTIMATION_MOD, nullptr, "Overnight BP Mod", N);
  add(ROW_ESTIMODRAW, nullptr, "Overnight BP Mod Raw", T);
  add(ROW_NIGHT_POSVAL, nullptr, "Overnight PosVal", N);
  add(ROW_NIGHT_POSVAL_PREV, nullptr, "Overnight PosVal Prev", N);
  add(ROW_NIGHT_COST, nullptr, "Overnight Cost", N);
  add(ROW_NIGHT_COST_PREV, nullptr, "Overnight Cost Prev", N);
  add(ROW_PORTFOLIO_MARGIN, nullptr, "Portfolio Margin Req.", PM);
  add(ROW_CORVETH_PORTFOLIO_MARGIN, nullptr, "Corveth PM Req.", PM);

  // Presets hold their own caption texts, so changing a caption in the catalogue above does not
  // change it here. The argument must match a catalogue entry for the line to be the same row.
  auto spec = [](const ColumnIDPtr& id, const char* argument, const char* caption) {
    return AccountWnd2Spec{argument ? id->WithArgument(argument) : id, caption};
  };
  // The order here is the order of the lines in the list. ROW_DIVIDER may occur more than once,
  // unlike in the catalogue, where a key is unique.
  presets[kEquitiesDefault] = {
      spec(ROW_INTRADAY_REALIZED_PL, nullptr, "Intraday Realized P&L"),
      spec(ROW_INTRADAY_UNREALIZED_PL, nullptr, "Intraday Unrealized P&L"),
      spec(ROW_INTRADAY_MARKED_PL, nullptr, "Intraday Marked P&L"),
      spec(ROW_ESTIMATED_NET_REALIZED_PL, nullptr, "Estimated Net Realized P&L"),
      spec(ROW_ESTIMATED_NET_UNREALIZED_PL, nullptr, "Estimated Net Unrealized P&L"),
      spec(ROW_ESTIMATED_NET_MARKED_PL, nullptr, "Estimated Net Marked P&L"),
      spec(ROW_ESTIMATED_FEE, nullptr, "Estimated Fee"),
      spec(ROW_DIVIDER, nullptr, "Divider"),
      spec(ROW_BP, "E", "Buying Power"),
      spec(ROW_BPAVAIL, "E", "Remaining BP"),
      spec(ROW_PENDING, "E", "Pending Orders"),
      spec(ROW_POSITIONS, nullptr, "Open Positions"),
      spec(ROW_DIVIDER, nullptr, "Divider"),
      spec(ROW_MAXINTRADAY, "E", "Max Intraday BP Value"),
      spec(ROW_TRADED, "E", "Shares Traded"),
      spec(ROW_LONG_SHORT_VALUE, "E", "Long/Short BP Value"),
      spec(ROW_DIVIDER, nullptr, "Divider"),
      spec(ROW_ADDED_LIQUIDITY, "E", "Added Liquidity"),
  };
  // The lines of this preset have category Q or A in the catalogue; the preset as a whole takes Q.
  presetCategories[kEquitiesDefault] = Q;
}

}  // namespace nbui::account
