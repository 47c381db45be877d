#include "commands/CommandECN.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"
#include "runtime/PriceTolerance.h"

using nbaccounts::Account;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfigQuotes;
using nbconfig::QuotesOf;
using nbrt::kPriceTolerance;

using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;

namespace nbcommands {

namespace {

double LevelPriceOf(const MMQuote& entry) { return entry.roundedPrice != 0 ? entry.roundedPrice : entry.price; }

// The side's entries best price first, as the montage lists them; open quotes before closed
// ones, and entries of one price in the book's order. A mend: the book keeps its entries by
// display price (levels a bundling factor widens) and by size within a level, so its first
// entry could be a worse price than the inside, and the command bought from that ECN at it.
std::vector<const MMQuote*> PriceOrdered(const MMQuoteList& book, bool asks) {
  std::vector<const MMQuote*> out;
  out.reserve(book.size());
  for (const MMQuote& e : book) out.push_back(&e);
  const auto key = [](const MMQuote* e) { return std::llround(e->price * 1e6); };
  std::stable_sort(out.begin(), out.end(), [&](const MMQuote* a, const MMQuote* b) {
    const bool closedA = MMQuote::IsHidden(*a), closedB = MMQuote::IsHidden(*b);
    if (closedA != closedB) return closedB;
    return asks ? key(a) < key(b) : key(a) > key(b);
  });
  return out;
}

}  // namespace

double CommandECN::CalcPrice(CommandEnvironment& env, const std::string& symbol) {
  const bool buying = GetSide(env, symbol);
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  if (!quote) return -1;
  const std::vector<const MMQuote*> book = PriceOrdered(buying ? quote->asks : quote->bids, buying);
  return book.empty() ? -1 : LevelPriceOf(*book.front());
}

CommandTrading::PendingList CommandECN::CreatePendingOrders(CommandEnvironment& env,
                                                            const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const bool buying = GetSide(env, symbol);
  const int32_t shares = GetSize(env, symbol);
  Account* account = env.GetAccount();
  const std::vector<const MMQuote*> book = PriceOrdered(buying ? target->asks : target->bids, buying);
  if (book.empty()) return {};
  const double best = LevelPriceOf(*book.front());
  QVConfigQuotes* quotes = env.GetConfig() ? QuotesOf(env.GetConfig()) : nullptr;
  for (const MMQuote* walked : book) {
    const MMQuote& entry = *walked;
    const double price = entry.price;
    if (buying ? price > best + kPriceTolerance : price < best - kPriceTolerance) return {};
    if (!quotes) return {};
    const auto& ecns = quotes->ECNsBuySell.value;
    if (std::find(ecns.begin(), ecns.end(), entry.mmid) == ecns.end()) continue;
    PendingList list;
    list.push_back(OrderFactory::MakePendingOrder(target, account, entry.mmid, price, shares, buying ? 'B' : 'S',
                                                  GetTIF(env, symbol), 'Y', 0, "", 0, ' ', "", 0, "Unset",
                                                  "Unset"));
    return list;
  }
  return {};
}

}  // namespace nbcommands
