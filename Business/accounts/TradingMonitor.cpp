#include "Business/accounts/TradingMonitor.h"

#include "Business/accounts/Account.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"

void TradingMonitor::RestrictSymbol(const std::string& symbol) {
  restricted_.insert(symbol);
  QVConfig* config = account_ ? account_->config.get() : nullptr;
  if (!config) return;
  auto& levels = config->Trading().SymbolTradingPermission;
  auto map = levels.value;
  map[symbol] = 1;
  levels.Set(map, true);
}

TradingMonitor::Refusal TradingMonitor::CheckOrder(const std::shared_ptr<Position>&, const std::shared_ptr<Quote>&,
                                                   char side, double price, int32_t shares, const std::string& tags,
                                                   double, double) const {
  if (orderCheck) return orderCheck(side, price, shares, tags);
  return {};
}
