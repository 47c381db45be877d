/*
 * Works out size, time in force, label and shave for a trading command and puts them into an order
 * ticket or popup. Callers go through the Get methods, which ask the environment's cache and hand
 * it the matching virtual Calc method as the source, so a derived class changes a result by
 * overriding Calc. Size depends on the opening test, which looks at the positions of all quotes in
 * the environment. PreparePopup also writes to the command itself: evaluated share counts replace
 * the size rules and the shown price goes in through SetShave.
 */
#include "commands/CommandTradingSimple.h"

#include <charconv>
#include <cstdio>

#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSizeEval.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/NumberText.h"
#include "runtime/PriceGrid.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

using nbaccounts::Position;
using nborders::tif;

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using nbconfig::ValueDouble;
using nbrt::FormatIntegerText;
using nbrt::NumberBuffer;
using nbrt::SignMode;
using nbrt::kRoundDown;
using nbrt::kRoundUp;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

namespace nbcommands {

namespace {

// Fixed notation with the given decimals and "." whatever the locale.
std::string FixedText(double value, int decimals) {
  // The text must fit 64 characters; a longer one, such as 1e70 with two decimals, makes to_chars
  // fail and gives an empty string. Callers treat empty text as nothing to show. 0.5 with two
  // decimals gives "0.50".
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

void AppendSection(std::string& out, const char* name, const std::vector<double>& values) {
  if (values.empty()) return;
  out += name;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ",";
    out += FixedText(values[i], 2);
  }
}

}  // namespace

std::string GroupedShares(int64_t shares) {
  NumberBuffer buffer;
  return std::string(FormatIntegerText(buffer, shares, true, SignMode::kMinusOnly));
}

// The linked sets hold plain pointers, so the copy reads the same ValueDouble objects as the
// original and owns none of them. They must outlive both commands.
CommandTradingSimple::CommandTradingSimple(const CommandTradingSimple& other)
    : CommandTrading(other),
      shaveFunctions(other.shaveFunctions),
      linkedShaves(other.linkedShaves),
      secondaryShaveFunctions(other.secondaryShaveFunctions),
      secondaryLinkedShaves(other.secondaryLinkedShaves),
      standardShave_(other.standardShave_) {}

// The size goes over as the unevaluated opening rule, not as a share count, so neither position
// nor quote matters here.
void CommandTradingSimple::FillOrderEntry(OrderEntryTarget& target, CommandEnvironment&) const {
  target.side = IsBuy() ? 1 : -1;
  target.price = PriceBase();
  target.size = OpeningSize();
}

void CommandTradingSimple::Init() {
  CommandTrading::Init();
  RegisterParameter("STSHV", &standardShave_);
}

// Building the trace calls the shave functions, so they run once more than pricing needs. Linked
// values come in pointer order, which can differ between runs; function results come in name
// order. A null pointer or an empty function shows as 0.
std::string CommandTradingSimple::GetTraceSuffix() const {
  const auto values = [](const std::set<const ValueDouble*>& linked) {
    std::vector<double> v;
    for (const ValueDouble* d : linked) v.push_back(d ? d->value : 0);
    return v;
  };
  const auto answers = [](const std::map<std::string, ShaveFunction>& fns) {
    std::vector<double> v;
    for (const auto& [name, fn] : fns) v.push_back(fn ? fn() : 0);
    return v;
  };
  std::string out;
  AppendSection(out, "shaveby:", values(linkedShaves));
  AppendSection(out, "shavebyf:", answers(shaveFunctions));
  AppendSection(out, "shaveby2:", values(secondaryLinkedShaves));
  AppendSection(out, "shavebyf2:", answers(secondaryShaveFunctions));
  return out;
}

// A directly set shave replaces the linked sources of both groups. The sources are tested before
// they are cleared, so the result is true when one was dropped even if the number stayed the same.
// The standard shave flag is left alone.
bool CommandTradingSimple::SetShave(double value) {
  bool changed = CommandTrading::SetShave(value);
  changed = changed || !shaveFunctions.empty() || !linkedShaves.empty() || !secondaryShaveFunctions.empty() ||
            !secondaryLinkedShaves.empty();
  shaveFunctions.clear();
  linkedShaves.clear();
  secondaryShaveFunctions.clear();
  secondaryLinkedShaves.clear();
  return changed;
}

// Adds up all sources: a function giving 0.01, a linked value of 0.02 and the default standard
// amount of 0.002 make 0.032. Empty sources count as 0, and the fixed value passed to SetShave is
// not part of this sum.
double CommandTradingSimple::CalcShave(CommandEnvironment& env, const std::string& symbol) {
  double sum = 0;
  for (const auto& [name, fn] : shaveFunctions) sum += fn ? fn() : 0;
  for (const ValueDouble* v : linkedShaves) sum += v ? v->value : 0;
  if (standardShave_.value) sum += GetStandardShaveAmount(env, symbol);
  return sum;
}

// Same sum over the secondary sources. The standard amount comes from the same cache key as in
// CalcShave, so both use one figure per symbol.
double CommandTradingSimple::CalcShave2(CommandEnvironment& env, const std::string& symbol) {
  double sum = 0;
  for (const auto& [name, fn] : secondaryShaveFunctions) sum += fn ? fn() : 0;
  for (const ValueDouble* v : secondaryLinkedShaves) sum += v ? v->value : 0;
  if (standardShave_.value) sum += GetStandardShaveAmount(env, symbol);
  return sum;
}

// One answer covers all quotes: a single position against the side makes the whole run closing.
// Buying with -200 shares held is closing; buying with 200 held, or with no position or no quotes,
// is opening.
bool CommandTradingSimple::CalcOpening(CommandEnvironment& env) {
  auto quotes = env.GetQuotes();
  if (!quotes) return true;
  for (const auto& quote : *quotes) {
    if (!quote) continue;
    const bool side = GetSide(env, quote->symbol);
    std::shared_ptr<Position> position = env.GetPosition(quote->symbol);
    if (position && position->shares != 0 && ((side && position->shares < 0) || (!side && position->shares > 0)))
      return false;
  }
  return true;
}

// The local shared pointers keep quote and position alive while the inputs carry only raw pointers
// to them. Without a quote, bid and ask are 0.
int32_t CommandTradingSimple::EvaluateFor(CommandEnvironment& env, const CommandSize& rule, const std::string& symbol,
                                          bool side, uint32_t weight) {
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  std::shared_ptr<Position> position = env.GetPosition(symbol);
  SizeEvalInputs in{side,     env.GetSymbolTier(symbol), weight,
                    env.GetAccount(), quote.get(), position.get(), quote ? quote->bid : 0, quote ? quote->ask : 0};
  const uint32_t shares = EvaluateSize(rule, in);
  // Caps before narrowing: 3000000000 shares become 2147483647 instead of a negative count.
  return shares > INT32_MAX ? INT32_MAX : static_cast<int32_t>(shares);
}

int32_t CommandTradingSimple::CalcSize(CommandEnvironment& env, const std::string& symbol) {
  const bool opening = GetOpening(env);
  const bool side = GetSide(env, symbol);
  // A negative weight is taken as 0, since the unsigned cast would turn -1 into 4294967295.
  const int32_t weight = env.GetWeight(symbol);
  return EvaluateFor(env, opening ? openingSize_.value : closingSize_.value, symbol, side,
                     static_cast<uint32_t>(weight < 0 ? 0 : weight));
}

// The command's name decides here: one containing "STOP" or "Stop" is forced to the day setting
// unless it is good till canceled. The match is case-sensitive, so "stop" has no effect, and
// renaming a command can change its time in force.
int32_t CommandTradingSimple::CalcTIF(CommandEnvironment&, const std::string&) {
  int32_t tif = tif_.value;
  if (tif != kTifGoodTillCanceled &&
      (Name().find("STOP") != std::string::npos || Name().find("Stop") != std::string::npos))
    tif = kTifSettingDay;
  return tif;
}

// The key has no symbol in it, as the answer holds for the whole environment; size, time in force
// and standard shave are kept per symbol.
bool CommandTradingSimple::GetOpening(CommandEnvironment& env) {
  return env.Cached<bool>("OPENING", [&] { return CalcOpening(env); });
}

double CommandTradingSimple::GetStandardShaveAmount(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("STDSHAVE", symbol, [&] { return CalcStandardShaveAmount(env, symbol); });
}

int32_t CommandTradingSimple::GetSize(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<int32_t>("SIZE", symbol, [&] { return CalcSize(env, symbol); });
}

int32_t CommandTradingSimple::GetTIF(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<int32_t>("TIF", symbol, [&] { return CalcTIF(env, symbol); });
}

std::string CommandTradingSimple::GetLabel(CommandEnvironment& env) {
  return env.Cached<std::string>("LABEL", [&] { return CalcLabel(env); });
}

// Without a popup only the defaults are updated, and only when fresh. Otherwise side, size and
// price are filled in that order. Every path returns true.
bool CommandTradingSimple::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  if (!popup) {
    if (fresh) UpdateDefaults(env);
    return true;
  }
  const bool buying = IsBuy();
  int32_t base = priceBase_.value;
  popup->SetSide(buying ? 1 : -1);
  std::string title = GetLabel(env);
  const std::string symbolText = env.GetSymbol();
  auto quotes = env.GetQuotes();
  const size_t count = quotes ? quotes->size() : 0;
  QVConfig* config = env.GetConfig();
  if (ShowsSizeInPopup()) {
    if (count > 1) {
      std::string sizeText;
      // When closing several symbols with a rule of kind 0, the title shows the amount itself: 0
      // gives "x", 1 gives "X", 2.5 gives "2.50X". The rules then stay as they are and no share
      // count goes to the popup.
      if (!GetOpening(env) && closingSize_.value.kind == 0) {
        const double amount = closingSize_.value.amount;
        sizeText = amount == 0 ? "x" : amount == 1 ? "X" : FixedText(amount, 2) + "X";
      }
      // Otherwise the opening rule is evaluated once, at weight 1, and that count replaces both
      // rules.
      if (sizeText.empty()) {
        const int32_t shares = EvaluateFor(env, openingSize_.value, symbolText, true, 1);
        openingSize_.Set(CommandSize(2, shares), true);
        closingSize_.Set(CommandSize(2, shares), true);
        sizeText = GroupedShares(shares);
        popup->SetSize(0, shares);
      }
      if (ShowsSizeInTitle() && !sizeText.empty()) title += " " + sizeText;
    } else if (count == 1) {
      // The count must be taken before the rules are overwritten, because CalcSize reads them.
      // Both rules get it, so it no longer matters whether the order opens or closes.
      const int32_t shares = GetSize(env, symbolText);
      openingSize_.Set(CommandSize(2, shares), true);
      closingSize_.Set(CommandSize(2, shares), true);
      if (ShowsSizeInTitle()) title += " " + GroupedShares(shares);
      popup->SetSize(0, shares);
    }
    if (ShowsSymbolInTitle()) title += " " + symbolText;
    // In split form the size is left out of the title, and label and symbol go to separate places.
    const bool split = config && SettingsOf(config)->TS_OentryNumKeysPrice.value == 2 && ShowsSizeInTitle();
    popup->ShowSizeField(split);
    if (split) {
      popup->SetTitle(0, GetLabel(env));
      popup->SetSubtitle(0, symbolText);
    } else {
      popup->SetTitle(0, title);
    }
  }
  if (ShowsPriceInPopup()) {
    std::string text;
    const int digits = std::min(GetDisplayDigits(env), 4);
    if (base == TradingPrices::kMarketBase) {
      text = "Market";
    } else if (count == 1) {
      const std::shared_ptr<Quote>& quote = quotes->front();
      double price = GetPrice(env, quote->symbol);
      // Only a fresh popup snaps the price to the quote's grid, a buy down and a sell up, so
      // rounding never worsens the limit. On a cent grid 10.017 becomes 10.01 for a buy and 10.02
      // for a sell.
      if (fresh) {
        const int32_t scale = quote->priceScale > 0 ? quote->priceScale : PriceGrid::kCentTicks;
        price = PriceGrid::RoundToTick(price, scale, buying ? kRoundDown : kRoundUp);
        popup->SetTrackedPrice(price);
      }
      // Must follow GetPrice: SetShave drops the linked sources that CalcShave adds up. The base
      // is read again afterwards because it selects the price field below.
      SetShave(price);
      base = priceBase_.value;
      text = FixedText(price, digits < 0 ? 0 : digits);
      if (config && SettingsOf(config)->TS_OentryDynamicPriceUpdate.value) popup->AttachQuote();
    } else if (count > 1) {
      // Several symbols have no common price, so the offset is shown instead.
      text = FixedText(through_.value, digits < 0 ? 0 : digits);
    }
    // The first argument is 0 for a market order, 1 for a fixed price or a buy, and 2 for other
    // sells. With no text, as when there are no quotes, 0 and an empty text are set.
    if (!text.empty())
      popup->SetPrice(base == TradingPrices::kMarketBase                      ? 0
                       : (base == TradingPrices::kFixedBase || buying) ? 1
                                                                       : 2,
                       text);
    else
      popup->SetPrice(0, {});
  }
  if (fresh) UpdateDefaults(env);
  return true;
}

}  // namespace nbcommands
