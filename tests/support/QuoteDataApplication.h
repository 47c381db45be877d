#pragma once
// A bare application (no login) for pages that read their application's global quote data in a
// test that makes none of its own: a bare session holding the record given, gone with the helper.
#include <memory>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "tests/support/BareSession.h"

namespace nbtest {

class QuoteDataApplication : public BareSession {
 public:
  explicit QuoteDataApplication(std::shared_ptr<const nbmarketdata::GlobalQuoteData> record) {
    App().MarketData().Quotes().SetQuoteData(std::move(record));
  }
};

}  // namespace nbtest
