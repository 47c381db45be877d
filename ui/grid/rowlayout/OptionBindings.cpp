// The option columns: contract data from the option's information, option values and greeks
// of the market-data record. One table row per column.
#include <cmath>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "runtime/PriceTolerance.h"
#include "ui/grid/rowlayout/Level1Bindings.h"
#include "ui/grid/rowlayout/MarketDataBindings.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nborders::OptionInfo;
using nborders::RootInfo;

using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbrt::kPriceTolerance;

namespace MarketData = nbsecmaster::MarketData;
namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

using namespace Bindings;
namespace rf = RowFigures;

// A value of the option's information, or the type's empty value while it is unknown.
template <class V, class F>
ValueFunction<V> Opt(F f) {
  // f is captured by copy because the returned function is kept long after registration. V{} gives
  // 0 for numbers and an empty string for text, so a row without option information yields a value
  // instead of failing.
  return [f](const DataPtr& d) -> V {
    // The option is looked up at each call and not remembered, so a row starts giving real values
    // once its information is known.
    const OptionInfo* o = rf::Option(*d);
    return o ? static_cast<V>(f(*o)) : V{};
  };
}

// As Opt, with the security master the data's host follows (its contract type names).
template <class V, class F>
ValueFunction<V> OptNamed(F f) {
  return [f](const DataPtr& d) -> V {
    const OptionInfo* o = rf::Option(*d);
    // The master is reached through the data's own host at call time. Capturing one at
    // registration would tie the rows to a single master.
    return o ? static_cast<V>(f(*o, d->Host().SecurityMaster().FollowedMaster())) : V{};
  };
}

// Returns a reference, so the fallback must be static; a local one would be gone on return. An
// option without a root thus reads the fields of a default RootInfo, and callers need no null
// test.
const RootInfo& RootOf(const OptionInfo& o) {
  static const RootInfo none;
  return o.root ? *o.root : none;
}

// The name the data host's configuration gives the series' expiration type, else the code itself.
std::string ExpirationTypeText(const OptionInfo& o, QVConfig* config) {
  const int32_t code = RootOf(o).expirationTypeCode;
  // Both the configuration and its quotes section may be null. Either case, like a code without an
  // entry, ends at the number below: an unnamed code 7 gives "7".
  if (config)
    if (QVConfigQuotes* quotes = config->Quotes()) {
      const auto& names = quotes->OptExpirationTypes.value;
      auto it = names.find(code);
      // An entry that exists is used as it stands, even if its name is empty.
      if (it != names.end()) return it->second;
    }
  return std::to_string(code);
}

// A premium within the tolerance of zero gives 0, so the division cannot blow up. The test uses
// the absolute value but the division keeps the sign: -0.05 over 2.5 gives -0.02.
double Ratio(double numerator, double premium) { return std::abs(premium) > kPriceTolerance ? numerator / premium : 0; }

// The plain function pointer is wrapped once and passed to Price in two places, where Greek passes
// null for the second. Decimals are left to kAutoDecimals here, while Greek takes a fixed pair.
std::shared_ptr<MarketDataCellPopulater> Value(double (*figure)(const MarketData::Data&), uint32_t flags) {
  const ValueFunction<double> v = [figure](const DataPtr& d) { return figure(*d); };
  return Price(v, flags, Feed::OPTALL(), v, ZeroTest, kAutoDecimals);
}

// kZero is set for all greeks, and the decimals default to {1, 3} unless a row gives its own pair.
std::shared_ptr<MarketDataCellPopulater> Greek(ValueFunction<double> v, FeedRule feed,
                                               std::pair<int32_t, int32_t> decimals = {1, 3}) {
  return Price(std::move(v), kZero, std::move(feed), nullptr, ZeroTest, decimals);
}

}  // namespace

// The feed named in a row goes with the figures the row reads. Contract data uses OPT, plain
// greeks use GR, greeks multiplied by the underlier value use GRU, and theta over premium uses
// GRL1. When a formula starts to read another figure, check its feed as well.
void RegisterOptionBindings() {
  // Derived rows compute from the raw figures at each call and do not read other cells. With a
  // delta of 0.5 and an underlier at 200, the dollar delta is 100 and the percent delta is 0.5 *
  // 200 * 0.01 = 1. Ratios go through Ratio so that a premium near zero yields 0.
  Enter({
      {&COL_EXPIRATION, std::make_shared<TimeFromMarketDataPopulater>(
                            Opt<int64_t>([](const OptionInfo& o) { return o.expiry; }), Feed::OPT())},
      {&COL_DAYS, Size(Opt<int64_t>([](const OptionInfo& o) { return o.days; }), 0, Feed::OPT())},
      {&COL_UNDERLYING, std::make_shared<UnderlyerPopulater>(
                            Opt<std::string>([](const OptionInfo& o) { return o.underlierSymbol; }), Feed::OPT())},
      {&COL_CALLPUT, String(Opt<std::string>([](const OptionInfo& o) { return std::string(1, o.type); }), Feed::OPT())},
      {&COL_STRIKE, Price(Opt<double>([](const OptionInfo& o) { return o.strike; }), 0, Feed::OPT())},
      {&COL_CONTRACTSIZE,
       Size(Opt<int64_t>([](const OptionInfo& o) { return RootOf(o).contractSize; }), 0, Feed::OPT())},
      {&COL_OPTIONSTYLE, Size(Opt<int64_t>([](const OptionInfo& o) { return RootOf(o).optionStyle; }), 0, Feed::OPT())},
      {&COL_ADJUSTFLAG, Size(Opt<int64_t>([](const OptionInfo& o) { return RootOf(o).adjustFlag; }), 0, Feed::OPT())},
      {&COL_PREMIUMMULTIPLIER,
       Price(Opt<double>([](const OptionInfo& o) { return RootOf(o).premiumMultiplier; }), kZero, Feed::OPT())},
      {&COL_CONTRACTTYPE, String(OptNamed<std::string>(OptionInfoTexts::GetSettlementStyle), Feed::OPT())},
      {&COL_EXPIRATIONTYPE, String(
           [](const DataPtr& d) {
             // Opt does not fit here because the text also needs the host's configuration, so the
             // test for an unknown option is repeated by hand.
             const OptionInfo* o = rf::Option(*d);
             return o ? ExpirationTypeText(*o, d->Host().UserConfig()) : std::string();
           },
           Feed::OPT())},
      {&COL_OPT_DESC, String(OptNamed<std::string>([](const OptionInfo& o, const nborders::SecurityMasterLink* master) {
                               // OptNamed has already returned an empty string for an unknown
                               // option, so o is a real one here.
                               return OptionInfoTexts::GetDisplayName(o, master);
                             }),
                             Feed::OPT())},
      {&COL_OPENINTEREST, Size([](const DataPtr& d) { return int64_t{rf::OpenInterest(*d)}; }, 0, Feed::Topt())},
      {&COL_PREVOPENINTEREST,
       Size([](const DataPtr& d) { return int64_t{rf::PreviousOpenInterest(*d)}; }, 0, Feed::Topt())},

      {&COL_UNDERLIER_VALUE, Value(rf::UnderlierValue, 0)},
      {&COL_UNDERLIER_CLOSE, Value(rf::UnderlierClose, 0)},
      {&COL_INTRINSIC_VALUE, Value(rf::IntrinsicValue, 0)},
      {&COL_TIME_VALUE, Value(rf::TimeValue, 0)},
      {&COL_PREMIUM, Value(rf::Premium, 0)},
      {&COL_INTHEMONEY, Value(rf::InTheMoney, kPlus | kColour | kZero)},
      {&COL_GREEKS_MIDVOLATILITY, Greek([](const DataPtr& d) { return rf::Volatility(*d); }, Feed::GR())},
      {&COL_GREEKS_MIDVOLATILITY_P,
       Greek([](const DataPtr& d) { return rf::Volatility(*d) * 100; }, Feed::GR(), {1, 2})},
      {&COL_GREEKS_DELTA, Greek([](const DataPtr& d) { return rf::Delta(*d); }, Feed::GR())},
      {&COL_GREEKS_GAMMA, Greek([](const DataPtr& d) { return rf::Gamma(*d); }, Feed::GR())},
      {&COL_GREEKS_VEGA, Greek([](const DataPtr& d) { return rf::Vega(*d); }, Feed::GR())},
      {&COL_GREEKS_RHO, Greek([](const DataPtr& d) { return rf::Rho(*d); }, Feed::GR())},
      {&COL_GREEKS_THETA, Greek([](const DataPtr& d) { return rf::Theta(*d); }, Feed::GR())},
      {&COL_GREEKS_PERC_DELTA,
       Greek([](const DataPtr& d) { return rf::Delta(*d) * rf::UnderlierValue(*d) * 0.01; }, Feed::GRU())},
      {&COL_GREEKS_DOL_DELTA,
       Greek([](const DataPtr& d) { return rf::Delta(*d) * rf::UnderlierValue(*d); }, Feed::GRU(), {0, 0})},
      {&COL_GREEKS_PERC_THETA,
       Greek([](const DataPtr& d) { return Ratio(rf::Theta(*d), rf::Premium(*d)); }, Feed::GRL1())},
      {&COL_GREEKS_TW_VEGA, Greek(
                                [](const DataPtr& d) {
                                  const OptionInfo* o = rf::Option(*d);
                                  // An unknown option counts with weight 1, which leaves vega
                                  // unchanged instead of turning it to 0. A vega of 0.12 with
                                  // weight 1.5 gives 0.18.
                                  return rf::Vega(*d) * (o ? o->timeWeight : 1.0);
                                },
                                Feed::GR())},
      {&COL_GREEKS_LAMBDA, Percent(
                               [](const DataPtr& d) {
                                 // Without option information the result is 0 before any greek or
                                 // premium is read. The literal is 0.0 because both returns of the
                                 // lambda must deduce the same type.
                                 if (!rf::Option(*d)) return 0.0;
                                 // With a delta of 0.5, an underlier at 200 and a premium of 4,
                                 // this gives 100 / 4 = 25.
                                 return Ratio(rf::Delta(*d) * rf::UnderlierValue(*d), rf::Premium(*d));
                               },
                               1, kZero, nullptr, Feed::GRU())},
  });
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
