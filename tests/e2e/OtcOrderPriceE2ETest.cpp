// An order for a symbol whose symbol data the program looks up at the simulated quote server:
// the class letter of the level 1 reply's primary market sets the grid the placed price is
// rounded on, so an OTC stock keeps four decimals above 1.01 and a listed one rounds to cents.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/SymData.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/e2e/QuoteDeskFixture.h"

using nbaccounts::Account;
using nbaccounts::SymDataQuotes;
using nbaccounts::SymDataRequest;
using nborders::SymData;

namespace {

using accttest::PumpUntil;

class OtcOrderPriceE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeTearDown() override { SymDataQuotes::Set(nullptr); }

  // The symbol's data as the program's lookup makes it from the quote server's reply.
  std::shared_ptr<const SymData> LookUp(const std::string& symbol) {
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
    std::shared_ptr<const SymData> got;
    auto request = SymDataRequest::Make(symbol, [&](const std::shared_ptr<const SymData>& d) { got = d; });
    request->Start();
    EXPECT_TRUE(PumpUntil([&] { return got != nullptr; })) << symbol;
    return got;
  }
};

TEST_F(OtcOrderPriceE2E, TheReplysClassLetterSetsThePlacedPricesGrid) {
  struct Row {
    const char* symbol;
    const char* primaryMarket;  // as the quote server lists it
    const char* securityClass;  // as the symbol data reads it
    double price, placed;
  } rows[] = {
      {"OTCPA", "OTCBB", "O", 12.34567, 12.3456},
      {"LSTPA", "NSDQ", "Q", 12.34567, 12.34},
      {"OTCPB", "OTCBB", "O", 0.56789, 0.5678},
  };
  quotes.SetKnownSymbols({"OTCPA", "LSTPA", "OTCPB"});
  for (const Row& row : rows) quotes.SetPrimaryMarket(row.symbol, row.primaryMarket);
  Account& a = Ready();
  size_t sent = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol);
    std::shared_ptr<const SymData> data = LookUp(row.symbol);
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->valid);
    EXPECT_TRUE(data->fromQuoteService);
    EXPECT_EQ(data->marketCode, row.securityClass);
    nbaccounts::OrderRequest r = Request(a, row.symbol, 'B', 100, row.price);
    r.bid = row.price - 0.05;
    r.ask = row.price + 0.05;
    r.symData = data;
    auto results = a.SendOrder(r);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 0);
    ASSERT_TRUE(WaitForSimOrders(++sent)) << Lines();
    auto orders = SimOrders();
    ASSERT_EQ(orders.size(), sent);
    EXPECT_EQ(orders.back().symbol, row.symbol);
    EXPECT_NEAR(orders.back().price, row.placed, 1e-9);
  }
}

}  // namespace
