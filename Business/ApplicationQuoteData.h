#pragma once
// The global quote data record of the running application's market data host, for the
// settings pages and forms, which belong to the application rather than to one window.
#include <memory>

#include "Business/Application.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"

namespace nbbusiness {

// Empty without an application, or while its host holds none.
inline std::shared_ptr<const nbmarketdata::GlobalQuoteData> ApplicationQuoteData() {
  Application* app = Application::Get();
  return app ? app->MarketData().Quotes().QuoteData() : nullptr;
}

}  // namespace nbbusiness
