// Price precision, per-market prints, alias lookups and the diagnostic dump of a quote.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfigMMBoxes.h"
#include "runtime/PriceGrid.h"
#include "runtime/TextHelpers.h"

using nbconfig::QVConfigMMBoxes;

using nbrt::RoundToFraction;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

namespace nbmarketdata {

namespace QuotePriceSettings {
// A scale counts the price steps in one unit of currency; 100 means cents.
std::atomic<int32_t> DefaultPriceScale{100};
// Bound by reference to the configuration's own flag, so a change there is seen by the next load
// here and no second copy has to be kept in step.
std::atomic<bool>& hideCrossedEntries = QVConfigMMBoxes::removeCrossedQuotes;
}  // namespace QuotePriceSettings

// The decimals come from dividing the scale by ten until one digit is left: 10000 takes four
// divisions and gives 4, 100 takes two and gives 2. Smaller scales, such as 1 or 10, are raised to
// the minimum of 2.
std::array<int32_t, 2> Quote::GetPricePrecision() const {
  int32_t decimals = 0;
  for (int32_t s = priceScale; s > 9; s /= 10) ++decimals;
  return {priceScale, std::max(decimals, 2)};
}

// The first figure is fixed and the second depends on the price. A price of 0 means none is known,
// so it skips the sub-dollar test and leaves the decision to the security type.
std::array<int32_t, 2> GetPriceDecimals(double price, std::string_view securityType) {
  return {PriceGrid::kCentDecimals,
          PriceGrid::Decimals(PriceGrid::IsOptionType(securityType) || (price != 0 && PriceGrid::IsSubDollar(price)))};
}

std::array<int32_t, 2> Quote::GetDecimals() const { return GetPriceDecimals(last, securityType); }

// An empty market asks for the overall last price. For a named one, 0 stands for no recorded
// price, so a caller must not take it for a real print.
double Quote::GetPriceForMarket(const std::string& market) const {
  if (market.empty()) return last;
  auto it = detail->lastPriceByMarket.find(market);
  return it != detail->lastPriceByMarket.end() ? it->second : 0;
}

int64_t Quote::GetTimeForMarket(const std::string& market) const {
  if (market.empty()) return lastTime;
  auto it = detail->lastTimeByMarket.find(market);
  return it != detail->lastTimeByMarket.end() ? it->second : 0;
}

// A named market is looked up in its own set, not in the price map, so the answer does not rest on
// what price was recorded.
bool Quote::HasPrintedOnMarket(const std::string& market) const {
  if (market.empty()) return last != 0;
  return detail->printedMarkets.count(market) != 0;
}

namespace {
// The pointer to member picks which alias map is searched, which lets one body serve both
// directions. The name is returned as a copy because the record may be released as soon as the
// caller's temporary pointer goes. A missing record and an unknown name both give an empty string.
std::string Lookup(const std::shared_ptr<const GlobalQuoteData>& record,
                   const GlobalQuoteData::AliasMap GlobalQuoteData::*map, const std::string& name) {
  if (!record) return {};
  const GlobalQuoteData::AliasMap& m = (*record).*map;
  auto it = m.find(name);
  return it != m.end() ? it->second : std::string();
}
}  // namespace

// Static form, for callers without a quote: it reads the record of the host's registry. The member
// form further down reads the record of the quote's own notifier.
std::string Quote::FindListedName(MarketDataHost& host, const std::string& name) {
  return Lookup(host.Quotes().QuoteData(), &GlobalQuoteData::listedNameByAlias, name);
}

std::string Quote::FindAlias(MarketDataHost& host, const std::string& name) {
  return Lookup(host.Quotes().QuoteData(), &GlobalQuoteData::aliasByListedName, name);
}

std::string Quote::FindListedName(const std::string& name) const {
  return Lookup(notifier->CurrentRecord(), &GlobalQuoteData::listedNameByAlias, name);
}

std::string Quote::FindAlias(const std::string& name) const {
  return Lookup(notifier->CurrentRecord(), &GlobalQuoteData::aliasByListedName, name);
}

// Until the security data has arrived the requirement is given as 100, without asking the host.
double Quote::GetMarginRequirement(std::string_view group, bool flag) const {
  if (!symData) return 100.0;
  return host_.SecurityMaster().GetMarginRequirement(symData, group, flag);
}

// A bid goes down and an ask goes up, so rounding can widen the spread but not make either side
// look better than it is.
double Quote::RoundPrice(double price, bool isBid) const {
  return PriceGrid::RoundToTick(price, priceScale, isBid ? kRoundDown : kRoundUp);
}

// -1 tells an account without a figure apart from one whose figure is 0.
int32_t Quote::GetBorrowableFor(const std::string& accountName) const {
  auto it = borrowByAccount.find(accountName);
  return it != borrowByAccount.end() ? it->second : -1;
}

// The symbols are asked for on demand: an empty list leads to a subscription, and the reference
// returned may still show an empty list that fills later. Nothing is requested once the host is
// shutting down.
const std::vector<std::string>& Quote::GetOptionSymbols() {
  if (detail->optionSymbols.empty() && quoteService && !host_.ShuttingDown())
    if (auto map = quoteService->Map("optionChainStatic")) map->Subscribe(symbol, this);
  return detail->optionSymbols;
}

// ---- dump -----------------------------------------------------------------------------

namespace {
// Works on whole ten-thousandths to avoid a second rounding in the print. The sign is taken off
// first: -0.5 becomes -5000, whose quotient is 0 and would lose the minus, while the remainder
// would print with one of its own. As written it gives "-0.5000".
std::string Price(double v, bool isBid) {
  double r = RoundToFraction(v, 10000, isBid ? kRoundDown : kRoundUp);
  auto scaled = static_cast<long long>(std::llround(r * 10000));
  bool negative = scaled < 0;
  if (negative) scaled = -scaled;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%lld.%04lld", negative ? "-" : "", scaled / 10000, scaled % 10000);
  return buf;
}

// Text already at or past the width is left whole, so a long value shifts its row and is not cut.
void PadTo(std::string& s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
}

// Size, two flag characters, maker and price. A hidden entry shows '!' even when it is also
// marked; 'x' appears for a rank above 1 while crossed entries are being hidden.
std::string Column(const MMQuote& e) {
  std::string s = std::to_string(e.lots);
  PadTo(s, 6);
  s += e.hidden ? '!' : e.marked ? '*' : ' ';
  s += QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed) && e.rank > 1 ? 'x' : ' ';
  std::string id = e.mmid;
  PadTo(id, 14);
  return s + id + Price(e.roundedPrice, e.isBid);
}

// Row n sets the n-th bid beside the n-th ask, until the depth is reached or both sides have run
// out. When the bids end first, the padding alone keeps the asks in their column.
void Listing(std::vector<std::pair<std::string, std::string>>& out, const std::string& first, const MMQuoteList& bids,
             const MMQuoteList& asks, int32_t depth) {
  auto b = bids.begin();
  auto a = asks.begin();
  for (int32_t row = 0; row < depth && (b != bids.end() || a != asks.end()); ++row) {
    std::string line = b != bids.end() ? Column(*b++) : std::string();
    PadTo(line, 28);
    if (a != asks.end()) line += Column(*a++);
    out.emplace_back(first, line);
  }
}
}  // namespace

// Each pair is a heading and its line of text. A depth of 0 or less turns the dump off and gives
// an empty list.
std::vector<std::pair<std::string, std::string>> Quote::DumpEntries() const {
  std::vector<std::pair<std::string, std::string>> out;
  const int32_t depth = host_.DumpDepth();
  if (depth <= 0) return out;
  std::string head = "QUOTE SNAPSHOT ";
  if (fixed) head += "(fixed)";
  if (canonical) head += "(canonical)";
  out.emplace_back(symbol, head);
  // The borrow figure as a number: -1 and small values are no printable characters.
  out.emplace_back(symbol, "L1: bid=" + Price(bid, true) + "x" + std::to_string(bidSize) + " ask=" + Price(ask, false) +
                               "x" + std::to_string(askSize) + " visbid=" + Price(visibleBid, true) + "x" +
                               std::to_string(visibleBidSize) + " visask=" + Price(visibleAsk, false) + "x" +
                               std::to_string(visibleAskSize) + " tick=" + std::string(1, marketStatus) +
                               " borrowable=" + std::to_string(borrowable));
  out.emplace_back(symbol, " DIRECT QUOTES:");
  Listing(out, symbol, bids, asks, depth);
  out.emplace_back(symbol, "");
  out.emplace_back(symbol, " NASDAQ QUOTES (bid=" + Price(nasdaqBid, true) + ", ask=" + Price(nasdaqAsk, false) + "):");
  for (const auto& [source, lists] : detail->sources) {
    out.emplace_back("Source", std::string(1, source));
    Listing(out, symbol, lists.bids, lists.asks, depth);
  }
  out.emplace_back("Visible", "");
  Listing(out, symbol, bids, asks, depth);
  out.emplace_back(symbol, " TRADES - Last 5");
  int count = 0;
  for (const Trade& t : trades) {
    // The count is compared before it is raised, so five trades pass and the sixth ends the loop.
    if (count++ == 5) break;
    std::string line = "  " + Price(t.price, true);
    PadTo(line, 12);
    line += std::to_string(t.size);
    PadTo(line, 22);
    // Trade times are in 100-ns ticks, 10,000,000 to the second: 366,100,000,000 ticks are 36,610
    // seconds and print as 10:10:10. The clock shown is UTC, and gmtime_r fills a local struct
    // where gmtime would use a shared one.
    std::time_t seconds = static_cast<std::time_t>(t.time / 10'000'000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    line += clock;
    PadTo(line, 32);
    line += t.market;
    PadTo(line, 40);
    out.emplace_back(symbol, line);
  }
  return out;
}

}  // namespace nbmarketdata
