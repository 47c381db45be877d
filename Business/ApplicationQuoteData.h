#pragma once
// The global quote data record of a session's market data host, for the settings pages and
// forms, which read the session they were handed rather than one window's.
#include <memory>

#include "Business/Application.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"

namespace nbbusiness {

// Empty without a session, or while its host holds none.
inline std::shared_ptr<const nbmarketdata::GlobalQuoteData> SessionQuoteData(Application* session) {
  return session ? session->MarketData().Quotes().QuoteData() : nullptr;
}

}  // namespace nbbusiness
