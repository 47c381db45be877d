/*
 * Builds the inputs that the buying-power tests feed to the model. StockData and OptionData make
 * symbols, an option holding a pointer to its underlier. Exec turns a symbol and an account into
 * an execution, and Leg wraps that execution with its size in shares and a state. Params fills the
 * calculation settings, and Masked makes generated names comparable between runs.
 */
#pragma once
// Symbols, executions and legs for the buying-power model tests.
#include <memory>
#include <regex>
#include <string>

#include "AccountTestSupport.h"
#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"

namespace bpmtest {

using namespace accttest;

inline std::shared_ptr<const nborders::SymData> StockData(const std::string& symbol, double marginPercent = 30,
                                                double refPrice = 0) {
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->marginPercent = marginPercent;
  d->refPrice = refPrice;
  return d;
}

// An option of 100 shares a contract and multiplier 100; `expiry` orders expirations.
inline std::shared_ptr<const nborders::SymData> OptionData(const std::shared_ptr<const nborders::SymData>& underlier, char putCall,
                                                 double strike, int64_t expiry, double underlyingPrice,
                                                 double underlyingRate = 30) {
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = underlier->symbol;
  root->underlying = underlier->symbol;
  auto info = std::make_shared<nborders::OptionInfo>();
  info->root = root;
  info->strike = strike;
  info->putCall = info->type = putCall;
  info->expiry = expiry;
  info->contractMultiplier = 100;
  info->underlierSymbol = underlier->symbol;
  auto d = std::make_shared<nborders::SymData>();
  // Expiry, side and strike go into the symbol, so different contracts get different names: IBM,
  // 2, 'C' and 55 give "!IBM 2C55".
  char text[64];
  std::snprintf(text, sizeof text, "!%s %lld%c%g", underlier->symbol.c_str(), static_cast<long long>(expiry), putCall,
                strike);
  d->symbol = text;
  d->valid = true;
  d->option = info;
  d->underlier = underlier;
  // For an option this is the underlying's price, not the option's own; the short-option figures
  // start from it.
  d->refPrice = underlyingPrice;
  d->marginPercent = underlyingRate;
  return d;
}

// An execution of signed shares (contracts for an option) at a price, of an order number.
inline std::shared_ptr<nborders::Execution> Exec(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, int32_t shares,
                                       double price, int32_t order = 0, bool carried = false) {
  auto e = nborders::Execution::FromValues(order, shares, price, false, data, &a, nborders::Execution::NextSequence());
  // The margin rates are already on the fill by now, so the account's margin group has to be set
  // before Exec is called.
  e->isOvernight = carried;
  if (carried) e->closedBy = -1;
  return e;
}

// The size is in shares for options too: 2 contracts sold give 2 x 100 = 200. The side stays in
// the sign on the execution.
inline nbaccounts::bpm::ModelLeg Leg(const std::shared_ptr<nborders::Execution>& e, uint8_t state = nbaccounts::bpm::kHeld) {
  return nbaccounts::bpm::ModelLeg{e, std::abs(static_cast<double>(e->shares)) * nbaccounts::bpm::ContractSize(e->symData.get()), state, 0};
}

inline std::shared_ptr<nbconfig::BPCalcParameters> Params(double leverage = 2, int32_t level = 6, int32_t autoHedge = 2,
                                                bool marginAccount = true) {
  auto p = std::make_shared<nbconfig::BPCalcParameters>();
  p->leverage = leverage;
  p->optionRightsLevel = level;
  p->autoHedge = autoHedge;
  p->marginAccount = marginAccount;
  p->marginTrading = marginAccount;
  // Without leverage the whole value is required, long or short, at the start and for maintenance.
  if (leverage <= 1) p->maintLongMargin = p->maintShortMargin = p->initialLongMargin = p->initialShortMargin = 1.0;
  return p;
}

// Names carry process-wide counters: the numbers are masked.
inline std::string Masked(const std::string& text) {
  // Matches a quoted name of lower-case letters and underscores that ends in digits: "equity12"
  // becomes "equity#".
  static const std::regex counter("\"([a-z_]+?)[0-9]+\"");
  return std::regex_replace(text, counter, "\"$1#\"");
}

}  // namespace bpmtest
