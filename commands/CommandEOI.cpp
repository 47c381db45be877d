/*
 * Splits one order between ECN quotes and SOES. CreatePendingOrders lets MakePendingFillOrders
 * take what it can from the book and sends the remainder as a single SOES order, except for stocks
 * of NYSE or AMEX, which either go to SOES whole or not at all. The SOES order has its own price,
 * kept per symbol for the run, and a time in force chosen from that price.
 */
#include "commands/CommandEOI.h"

#include <algorithm>
#include <climits>

#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/TimeInForce.h"

using nbaccounts::Account;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfig;
using nbrt::kTifDay;

using nbmarketdata::Quote;

namespace nbcommands {

namespace {

bool ListedOnNyseOrAmex(const Quote& quote) {
  // A listed stock with another primary market fails this test and is treated like an unlisted
  // one.
  return quote.listed && (quote.primaryMarket == "NYSE" || quote.primaryMarket == "AMEX");
}

// "SoesMarketAutoCancel" for a market order, else "SoesAutoCancel".
int32_t SoesTimeInForce(QVConfig* config, double price) {
  if (!config) return kTifDay;
  const auto& s = *SettingsOf(config);
  const uint32_t tif = price == 0 ? s.SoesMarketAutoCancel.value : s.SoesAutoCancel.value;
  // The cap keeps a large unsigned setting from turning negative in the cast.
  return static_cast<int32_t>(std::min<uint32_t>(tif, INT32_MAX));
}

}  // namespace

void CommandEOI::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("ECNS", &ecns_);
  RegisterParameter("NYSEMPS", &nyseMps_);
  RegisterParameter("SOES", &soes_);
  RegisterParameter("SOESSec", &soesSecondary_);
  RegisterParameter("SOESFirst", &soesFirst_);
}

double CommandEOI::CalcSOESPrice(CommandEnvironment& env, const std::string& symbol) {
  return soesSecondary_.value ? GetSecondaryPrice(env, symbol) : GetPrice(env, symbol);
}

double CommandEOI::GetSOESPrice(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<double>("PRICE-SOES", symbol, [&] { return CalcSOESPrice(env, symbol); });
}

CommandTrading::PendingList CommandEOI::CreatePendingOrders(CommandEnvironment& env,
                                                            const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const double price = GetPrice(env, symbol);
  const int32_t shares = GetSize(env, symbol);
  const bool buying = GetSide(env, symbol);
  Account* account = env.GetAccount();
  const char side = buying ? 'B' : 'S';
  const bool listed = ListedOnNyseOrAmex(*target);
  PendingList list;
  auto soesOrder = [&](int32_t count) {
    // Read once, so the order's price and its time in force rest on the same value: 0 selects the
    // market setting.
    const double soesPrice = GetSOESPrice(env, symbol);
    if (auto order = OrderFactory::MakePendingOrder(target, account, "SOES", soesPrice, count, side,
                                                    SoesTimeInForce(env.GetConfig(), soesPrice), 'Y', 0, "", 0, ' ',
                                                    "", 0, "Unset", "Unset"))
      list.push_back(order);
  };
  if (listed && soesFirst_.value) {
    soesOrder(shares);
    return list;
  }
  // The second result is the number of shares the book orders did not cover.
  auto [orders, left] =
      OrderFactory::MakePendingFillOrders(account, target, price, shares, buying, ecns_.value, nyseMps_.value, "");
  for (auto& order : orders)
    if (order) list.push_back(order);
  // If 700 of 1000 shares are covered above, SOES gets the other 300.
  if (left > 0 && soes_.value && !listed) soesOrder(left);
  return list;
}

bool CommandEOI::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(popup, env, fresh);
  if (!popup) return true;
  std::string text;
  if (soesFirst_.value) {
    text = "SOES";
  } else {
    // A single allowed ECN is shown by its name, as in "ISLD->SOES"; none or several read "ECNs".
    text = ecns_.value.size() == 1 ? *ecns_.value.begin() : "ECNs";
    if (soes_.value) text += "->SOES";
  }
  popup->SetSecondary(0, text);
  return true;
}

}  // namespace nbcommands
