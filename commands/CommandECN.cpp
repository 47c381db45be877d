#include "commands/CommandECN.h"

#include <algorithm>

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

}  // namespace

double CommandECN::CalcPrice(CommandEnvironment& env, const std::string& symbol) {
  const bool buying = GetSide(env, symbol);
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  if (!quote) return -1;
  const MMQuoteList& book = buying ? quote->asks : quote->bids;
  return book.empty() ? -1 : LevelPriceOf(book.front());
}

CommandTrading::PendingList CommandECN::CreatePendingOrders(CommandEnvironment& env,
                                                            const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const bool buying = GetSide(env, symbol);
  const int32_t shares = GetSize(env, symbol);
  Account* account = env.GetAccount();
  const MMQuoteList& book = buying ? target->asks : target->bids;
  if (book.empty()) return {};
  const double best = LevelPriceOf(book.front());
  QVConfigQuotes* quotes = env.GetConfig() ? QuotesOf(env.GetConfig()) : nullptr;
  for (const MMQuote& entry : book) {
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
