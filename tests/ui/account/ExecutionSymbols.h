#pragma once
// Symbol data of the executions tests and benchmark: a stock at a close, and a standard
// option of 100 shares a contract expiring 2031-01-17, both as the quote service sends them.
#include <memory>
#include <string>

#include "Business/orders/SymData.h"

namespace exectest {

inline std::shared_ptr<const nborders::SymData> Stock(const std::string& symbol, double close = 50) {
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->mark = d->refPrice = close;
  d->marginPercent = 30;
  d->fromQuoteService = true;
  return d;
}

inline std::shared_ptr<const nborders::SymData> Option(const std::shared_ptr<const nborders::SymData>& underlier, char putCall,
                                             double strike) {
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = root->underlying = underlier->symbol;
  auto info = std::make_shared<nborders::OptionInfo>();
  info->root = root;
  info->strike = strike;
  info->putCall = info->type = putCall;
  info->expiry = 2;
  info->contractMultiplier = 100;
  info->underlierSymbol = underlier->symbol;
  info->expiryLocal = nbrt::DateTimeParts(2031, 1, 17, 0, 0, 0, 0);
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = "!" + underlier->symbol + " 310117" + putCall + std::to_string(static_cast<int>(strike));
  d->valid = true;
  d->option = info;
  d->underlier = underlier;
  d->refPrice = d->mark = 1;
  d->marginPercent = 30;
  d->fromQuoteService = true;
  return d;
}

}  // namespace exectest
