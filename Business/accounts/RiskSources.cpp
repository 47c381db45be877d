/*
 * Turns account, position and underlier-group state into the numbers that risk rules compare. An
 * option list is parsed into RiskSourceOptions; GetValue then reads a figure through a stored
 * function pointer, and for kind-split figures Select adds up the chosen components. Account
 * figures pass through RiskFigureScope::Get, which reuses a result while the thread's innermost
 * scope belongs to the same account, so a change to the account during a scope does not reach
 * figures already read. Position and underlier figures bypass that cache. MakeRiskSources binds
 * the rule names to these readers.
 */
#include "Business/accounts/RiskSources.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/accounts/UnderlierGroup.h"

using nborders::BPAmount;
using nborders::BPCount;

namespace nbaccounts {

namespace {

// Reads the leading number and ignores what follows it, so "500x" gives 500. Text without a
// number, and an infinite or NaN result, gives 0.
double RsReadNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  return end == begin || !std::isfinite(v) ? 0 : v;
}

// Adds component by component; a validity flag set in either operand stays set in the sum.
void RsAddInto(BPAmount& sum, const BPAmount& add) {
  for (size_t i = 0; i < 4; ++i) sum.c[i] += add.c[i];
  sum.valid |= add.valid;
}

// A sign of 0 takes every non-null position, 1 those with shares above 0, -1 those with shares
// below 0. Flat positions therefore enter the unsigned sum but neither of the signed ones.
template <class Fn>
BPAmount RsSumPositions(const Account& a, Fn fn, int sign = 0) {
  BPAmount sum;
  for (const auto& [symbol, p] : a.positions) {
    if (!p || (sign > 0 && p->shares <= 0) || (sign < 0 && p->shares >= 0)) continue;
    RsAddInto(sum, fn(*p));
  }
  return sum;
}

// A missing status counts as 'D', which AccMrktStatusSource accepts for post-market rules and
// rejects for pre-market ones.
char RsMarketStatusLetter(const Account& account) { return account.Services().MarketStatus().value_or('D'); }

}  // namespace

// ---- figures of one evaluation ------------------------------------------------------------

namespace {
// The innermost open scope of this thread, or null. Being thread-local, it needs no lock and is
// invisible to evaluations on other threads.
thread_local RiskFigureScope* Rsg_scope = nullptr;

// The function's address is the key, searched linearly. The list does not record the account, so
// the caller must have matched it first. The value is appended only after fn returns, so a
// throwing fn leaves no entry behind.
template <class R, class List>
R RsCachedFigure(R (*fn)(const Account&), const Account& account, List& list) {
  for (const auto& [f, value] : list)
    if (f == fn) return value;
  R value = fn(account);
  list.emplace_back(fn, value);
  return value;
}
}  // namespace

// Opening a scope hides the enclosing one and starts with empty lists, even when both are for the
// same account.
RiskFigureScope::RiskFigureScope(const Account* account) : account_(account), previous_(Rsg_scope) {
  Rsg_scope = this;
}

// Restores the enclosing scope, which requires scopes to end in reverse order of opening and on
// the thread that opened them.
RiskFigureScope::~RiskFigureScope() { Rsg_scope = previous_; }

// Without a scope, or when the innermost one is for another account, the figure is computed anew
// and not stored. Outer scopes are not searched.
BPAmount RiskFigureScope::Get(BPAmount (*fn)(const Account&), const Account& account) {
  if (!Rsg_scope || Rsg_scope->account_ != &account) return fn(account);
  return RsCachedFigure(fn, account, Rsg_scope->amounts_);
}

BPCount RiskFigureScope::Get(BPCount (*fn)(const Account&), const Account& account) {
  if (!Rsg_scope || Rsg_scope->account_ != &account) return fn(account);
  return RsCachedFigure(fn, account, Rsg_scope->counts_);
}

// ---- options ----------------------------------------------------------------------------------

RiskSourceOptions RiskSourceOptions::Parse(const std::vector<std::string>& texts) {
  // Options are read left to right and unknown ones are ignored. For example {"E", "m500"} selects
  // equities with a minimum of 500.
  RiskSourceOptions o;
  o.texts = texts;
  bool kind = false;
  bool session = false;
  for (const std::string& t : texts) {
    if (t == "F" || t == "E" || t == "O") {
      // Once a session option has been seen, the kinds stay fixed at equities: {"r", "F"} does not
      // select futures.
      if (session) continue;
      (t == "F" ? o.futures : t == "E" ? o.equities : o.options) = true;
      kind = true;
    } else if (t == "r" || t == "o") {
      // A session option overrides kinds given earlier, so {"F", "r"} ends with equities alone. A
      // minimum given before it is kept, while one given after it is ignored.
      o.futures = false;
      o.equities = true;
      o.options = false;
      o.sessionRestricted = true;
      (t == "r" ? o.preMarket : o.postMarket) = true;
      kind = session = true;
    } else if (!t.empty() && t[0] == 'm' && !session) {
      o.hasMinimum = true;
      // A bare "m" reads as 0 but still sets hasMinimum, which replaces the default minimum of
      // AccAwaySource.
      o.minimum = RsReadNumber(t.substr(1));
    } else if (!t.empty() && t[0] == 'M' && !session) {
      o.hasMaximum = true;
      o.maximum = RsReadNumber(t.substr(1));
    }
  }
  // Naming no kind means all three, so a rule without options, or with just a minimum, covers the
  // whole figure.
  if (!kind && !session) o.futures = o.equities = o.options = true;
  return o;
}

// c[0] is left out because it already combines equities and options (see MarkedPL). With c = {300,
// 50, 200, 100}, futures plus equities give 50 + 200 = 250.
double RiskSourceOptions::Select(const BPAmount& f) const {
  return (futures ? f.c[1] : 0) + (equities ? f.c[2] : 0) + (options ? f.c[3] : 0);
}

// Here the futures count is held in second.
double RiskSourceOptions::Select(const BPCount& n) const {
  return static_cast<double>((futures ? n.second : 0) + (equities ? n.equity : 0) + (options ? n.option : 0));
}

// ---- sources ----------------------------------------------------------------------------------

std::string RiskSource::GetValueText(const Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&,
                                     double value) const {
  return TwoDecimalText(value);
}

// The name is a function-local static because the caller receives a reference that must outlive
// the call.
const std::string& NullSource::GetName() const {
  static const std::string name = "NULL";
  return name;
}

// Any non-null position gives a valid value, even if the selected components add up to 0, so a
// threshold that 0 satisfies can hold.
RiskValue PosSource::GetValue(const Account*, const std::shared_ptr<Position>& position,
                              const RiskSourceOptions& options) const {
  if (!position) return {};
  return {options.Select(accessor_(*position)), true};
}

template <class Number>
RiskValue PosSourceNumVal<Number>::GetValue(const Account*, const std::shared_ptr<Position>& position,
                                            const RiskSourceOptions& options) const {
  // A plain number has no components to select from, so the instrument kind decides validity
  // instead of the amount.
  if (!position) return {};
  // A leading '!' marks an option; every other symbol is treated as an equity. A rule restricted
  // to "F" thus gets no valid value here.
  const bool option = !position->symbol.empty() && position->symbol[0] == '!';
  return {static_cast<double>(accessor_(*position)), option ? options.options : options.equities};
}

template <class Record>
RiskValue AccMrktStatusSource<Record>::GetValue(const Account* account, const std::shared_ptr<Position>&,
                                                const RiskSourceOptions& options) const {
  // Without "r" or "o" among the options the source has no session to match and stays invalid.
  if (!account || !options.sessionRestricted) return {};
  const char s = RsMarketStatusLetter(*account);
  // The session is checked before the figure is read, so outside it no sum over the positions is
  // computed.
  if (options.postMarket && !(s == 'G' || s == 'D')) return {};
  if (options.preMarket && !(s == 'J' || s == 'M' || s == 'P')) return {};
  return {options.Select(RiskFigureScope::Get(accessor_, *account)), true};
}

// c[0] covers equities and options together, so it is added once even if both are selected. With
// c[0] = 10000 and c[1] = 2000, all kinds give 12000, while options alone still give 10000.
double AccPercentSource::Denominator(const Account& account, const RiskSourceOptions& options) const {
  const BPAmount d = RiskFigureScope::Get(denominator_, account);
  return (options.equities || options.options ? d.c[0] : 0) + (options.futures ? d.c[1] : 0);
}

RiskValue AccPercentSource::GetValue(const Account* account, const std::shared_ptr<Position>&,
                                     const RiskSourceOptions& options) const {
  if (!account) return {};
  const double d = Denominator(*account, options);
  // A zero denominator yields no value rather than a division by zero. A negative one is let
  // through and reverses the sign of the percentage.
  if (d == 0) return {};
  return {options.Select(RiskFigureScope::Get(numerator_, *account)) * 100 / d, true};
}

// Shows the operands with the result, such as "-250.00/10000.00=-2.50". The operands are fetched
// again here, so outside the evaluation's scope they may differ from those behind value.
std::string AccPercentSource::GetValueText(const Account* account, const std::shared_ptr<Position>&,
                                           const RiskSourceOptions& options, double value) const {
  if (!account) return "?";
  return TwoDecimalText(options.Select(RiskFigureScope::Get(numerator_, *account))) + "/" + TwoDecimalText(Denominator(*account, options)) + "=" +
         TwoDecimalText(value);
}

RiskValue AccAwaySource::GetValue(const Account* account, const std::shared_ptr<Position>&,
                                  const RiskSourceOptions& options) const {
  if (!account) return {};
  const double current = options.Select(RiskFigureScope::Get(current_, *account));
  const double reference = options.Select(RiskFigureScope::Get(reference_, *account));
  // Below the minimum a percentage is withheld, since small references make it swing widely. The
  // default of 1000 also excludes negative references: 800 gives no value unless an option such as
  // "m500" lowers the limit.
  const double minimum = options.hasMinimum ? options.minimum : 1000;
  // A reference of 0 (allowed by a minimum of 0) gives no percentage.
  if (reference < minimum || reference == 0) return {};
  // Positive means below the reference when fallingBack_ is set, above it otherwise. Falling back
  // from 2000 to 1500 gives 500 * 100 / 2000 = 25.
  const double value = fallingBack_ ? (reference - current) * 100 / reference : (current - reference) * 100 / reference;
  return {value, true};
}

std::string AccAwaySource::GetValueText(const Account* account, const std::shared_ptr<Position>&,
                                        const RiskSourceOptions& options, double value) const {
  if (!account) return "?";
  return TwoDecimalText(options.Select(RiskFigureScope::Get(current_, *account))) + "/" + TwoDecimalText(options.Select(RiskFigureScope::Get(reference_, *account))) +
         "=" + TwoDecimalText(value);
}

// The rule's kind options are ignored; the value covers the whole group. A position without a
// group gives no value.
RiskValue UnderlyerSource::GetValue(const Account*, const std::shared_ptr<Position>& position,
                                    const RiskSourceOptions&) const {
  if (!position || !position->underlierGroup) return {};
  return {fn_(*position->underlierGroup), true};
}

// ---- account figures --------------------------------------------------------------------------

namespace RiskFigures {

BPAmount OpenPL(const Account& a) { return a.GetOpenPL(); }
BPAmount ClosedPL(const Account& a) { return a.GetClosedPL(); }
// Calls OpenPL and ClosedPL directly, so under a scope just the combined result is cached, not its
// two parts.
BPAmount MarkedPL(const Account& a) {
  BPAmount m = OpenPL(a);
  RsAddInto(m, ClosedPL(a));
  // Replaces the summed equity component by the total less options, so that c[2] + c[3] equals
  // c[0]: a total of 300 with 120 in options leaves 180.
  m.c[2] = m.c[0] - m.c[3];
  return m;
}
// Includes the current closed figure, so a new high counts even while the stored maximum is lower.
BPAmount HighestClosedPL(const Account& a) { return BPAmount::Max(a.figures.lotClosedSumMax, ClosedPL(a)); }
BPAmount Value(const Account& a) {
  return RsSumPositions(a, [](const Position& p) { return p.positionValue; });
}
BPAmount LongValue(const Account& a) { return a.GetLongValue(); }
BPAmount ShortValue(const Account& a) { return a.GetShortValue(); }
BPAmount DollarValue(const Account& a) {
  return RsSumPositions(a, [](const Position& p) { return p.dollarValue; });
}
BPAmount LongDollarValue(const Account& a) {
  return RsSumPositions(a, [](const Position& p) { return p.dollarValue; }, 1);
}
BPAmount ShortDollarValue(const Account& a) {
  return RsSumPositions(a, [](const Position& p) { return p.dollarValue; }, -1);
}
BPAmount NetDollarValue(const Account& a) { return a.GetNetDollarValue(); }
BPAmount Equity(const Account& a) { return a.GetEquity(); }
BPAmount RunningBalance(const Account& a) { return a.GetRunningBalance(); }
// The map key, not the position's own symbol, decides between option and equity. The futures count
// is not touched.
BPCount SharesTraded(const Account& a) {
  BPCount n;
  for (const auto& [symbol, p] : a.positions) {
    if (!p) continue;
    (!symbol.empty() && symbol[0] == '!' ? n.option : n.equity) += p->tradedShares;
  }
  return n;
}
BPCount LongOpenPositions(const Account& a) { return a.longCounts; }
BPCount ShortOpenPositions(const Account& a) { return a.shortCounts; }
// Starts from a copy of the long counts and adds the short ones, leaving the account's own
// counters unchanged.
BPCount OpenPositions(const Account& a) {
  BPCount n = a.longCounts;
  n.equity += a.shortCounts.equity;
  n.second += a.shortCounts.second;
  n.option += a.shortCounts.option;
  return n;
}

}  // namespace RiskFigures

std::vector<std::shared_ptr<const RiskSource>> MakeRiskSources() {
  using namespace RiskFigures;
  using AccBP = AccSource<BPAmount>;
  using AccCount = AccSource<BPCount>;
  // The names are what rule texts refer to, so renaming one detaches existing rules from their
  // source. The lambdas must capture nothing, because the accessors are plain function pointers.
  std::vector<std::shared_ptr<const RiskSource>> s;
  s.push_back(std::make_shared<NullSource>());
  s.push_back(std::make_shared<AccBP>("MPNL", &MarkedPL));
  s.push_back(std::make_shared<PosSource>("MPNL-POS", [](const Position& p) { return p.GetMarkedPL(); }));
  s.push_back(std::make_shared<AccBP>("OPNL", &OpenPL));
  s.push_back(std::make_shared<PosSource>("OPNL-POS", [](const Position& p) { return p.GetOpenPL(); }));
  s.push_back(std::make_shared<AccBP>("CPNL", &ClosedPL));
  s.push_back(std::make_shared<PosSource>("CPNL-POS", [](const Position& p) { return p.GetClosedPLByMethod(); }));
  s.push_back(std::make_shared<AccBP>("CPNL-MAX", &HighestClosedPL));
  s.push_back(std::make_shared<AccMrktStatusSource<BPAmount>>("PRE/POST-MPNL", &MarkedPL));
  // Measures the drop of closed profit from its highest value, as a percentage of that highest
  // value.
  s.push_back(std::make_shared<AccAwaySource>("CPNL-AWAY", &ClosedPL, &HighestClosedPL, true));
  s.push_back(std::make_shared<AccBP>("VALUE", &RiskFigures::Value));
  s.push_back(std::make_shared<PosSource>("VALUE-POS", [](const Position& p) { return p.positionValue; }));
  // Keeps the sign, so a short position of 300 reads as -300; SIZE-POS reads the same position as
  // 300.
  s.push_back(std::make_shared<PosSourceNumVal<int32_t>>("SHARES-POS", [](const Position& p) { return p.shares; }));
  s.push_back(std::make_shared<PosSourceNumVal<int32_t>>("SIZE-POS",
                                                         [](const Position& p) { return std::abs(p.shares); }));
  s.push_back(std::make_shared<AccCount>("SHARESTRADED", &SharesTraded));
  s.push_back(std::make_shared<PosSourceNumVal<uint32_t>>(
      "SHARESTRADED-POS", [](const Position& p) { return static_cast<uint32_t>(p.tradedShares); }));
  // Session options force equities, so trades in options are not part of this count.
  s.push_back(std::make_shared<AccMrktStatusSource<BPCount>>("PRE/POST-SHARESTRADED", &SharesTraded));
  s.push_back(std::make_shared<AccCount>("OPENPOSITIONS", &OpenPositions));
  s.push_back(std::make_shared<AccCount>("LONGOPENPOSITIONS", &LongOpenPositions));
  s.push_back(std::make_shared<AccCount>("SHORTOPENPOSITIONS", &ShortOpenPositions));
  s.push_back(std::make_shared<AccMrktStatusSource<BPCount>>("PRE/POST-OPENPOSITIONS", &OpenPositions));
  // Each of the six ratios divides a marked, open or closed profit by the equity or the running
  // balance.
  s.push_back(std::make_shared<AccPercentSource>("MPNL/EQUITY", &MarkedPL, &Equity));
  s.push_back(std::make_shared<AccPercentSource>("OPNL/EQUITY", &OpenPL, &Equity));
  s.push_back(std::make_shared<AccPercentSource>("CPNL/EQUITY", &ClosedPL, &Equity));
  s.push_back(std::make_shared<AccPercentSource>("MPNL/RUNNINGBALANCE", &MarkedPL, &RunningBalance));
  s.push_back(std::make_shared<AccPercentSource>("OPNL/RUNNINGBALANCE", &OpenPL, &RunningBalance));
  s.push_back(std::make_shared<AccPercentSource>("CPNL/RUNNINGBALANCE", &ClosedPL, &RunningBalance));
  // Adds the group's closed total to the c[0] component of its open profit.
  s.push_back(std::make_shared<UnderlyerSource>(
      "MPNL-UND", [](const UnderlierGroup& g) { return g.closedTotal + g.Sums().openPL.c[0]; }));
  s.push_back(std::make_shared<UnderlyerSource>("VALUE-UND", [](const UnderlierGroup& g) { return g.Sums().value.c[0]; }));
  s.push_back(std::make_shared<UnderlyerSource>("DVALUE-UND",
                                                [](const UnderlierGroup& g) { return g.Sums().dollarValue.c[0]; }));
  // The two BP sources read figures the account supplies, whereas DVALUELONG and DVALUESHORT add
  // up the positions by the sign of their shares.
  s.push_back(std::make_shared<AccBP>("BPLONG", &LongValue));
  s.push_back(std::make_shared<AccBP>("BPSHORT", &ShortValue));
  s.push_back(std::make_shared<AccBP>("DVALUELONG", &LongDollarValue));
  s.push_back(std::make_shared<AccBP>("DVALUESHORT", &ShortDollarValue));
  s.push_back(std::make_shared<AccBP>("DNETVALUE", &NetDollarValue));
  s.push_back(std::make_shared<AccBP>("DTOTALVALUE", &DollarValue));
  s.push_back(std::make_shared<PosSource>("DVALUE-POS", [](const Position& p) { return p.dollarValue; }));
  return s;
}

// The GetValue bodies of these templates live in this file, so other files can link only against
// the types instantiated here. A new Number or Record type needs its own line.
template class PosSourceNumVal<int32_t>;
template class PosSourceNumVal<uint32_t>;
template class AccMrktStatusSource<BPAmount>;
template class AccMrktStatusSource<BPCount>;

}  // namespace nbaccounts
