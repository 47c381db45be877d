/*
 * Provides one shared host, built on first use, for callers without a session.
 */
#include "Business/marketdata/MarketDataHost.h"

namespace nbmarketdata {

namespace {

// The base's destructor is protected, so a static object needs this derived class.
class NoHost final : public NoMarketDataHost {};

}  // namespace

MarketDataHost& NoSessionMarketData() {
  static NoHost none;
  return none;
}

}  // namespace nbmarketdata
