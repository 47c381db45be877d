#pragma once
// A bare application (no login) for pages that read their application's global quote data in a
// test that makes none of its own: made over a data folder of its own with the record given,
// and gone with the helper.
#include <memory>

#include "Business/Application.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "platform/core/RegistryStore.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"

namespace nbtest {

class QuoteDataApplication {
 public:
  explicit QuoteDataApplication(std::shared_ptr<const nbmarketdata::GlobalQuoteData> record)
      : app_(std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), PlainAccountHost(),
                                                       folder_.Path())) {
    app_->MarketData().Quotes().SetQuoteData(std::move(record));
  }
  ~QuoteDataApplication() {
    app_.reset();
    PumpPending();
    nbbusiness::Application::ForgetEndedApplication();
  }
  QuoteDataApplication(const QuoteDataApplication&) = delete;
  QuoteDataApplication& operator=(const QuoteDataApplication&) = delete;

  nbbusiness::Application& App() { return *app_; }

 private:
  apptest::TempFolder folder_;
  plat::RegistryStore store_{folder_.Path() / "registry"};
  std::unique_ptr<nbbusiness::Application> app_;
};

}  // namespace nbtest
