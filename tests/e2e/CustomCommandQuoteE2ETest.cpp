// A custom command pressed for a window group whose symbol's quote streams from the simulated
// quote server, through the command manager and the executor link to the simulated executor:
// the record in the executor's ledger is priced from the streamed quote.
#include <gtest/gtest.h>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "sim/QuoteServer.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "ui/frame/groups/Group.h"

using nbaccounts::Account;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbmarketdata::Quote;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class CustomCommandQuoteE2E : public e2etest::QuoteDeskFixture {};

TEST_F(CustomCommandQuoteE2E, TheStreamedAskPricesTheRecordInTheLedger) {
  Account& a = Ready();
  group->SetSymbol("IBM", 0, "", nullptr);
  ASSERT_EQ(group->GetSymbol(), "IBM");
  // The fixed quote of the group's symbol, as a quote window of the group holds it.
  std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
  // Level 1 and the book's snapshot (the visible inside comes from the book).
  ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->asks.size() >= 5 && quote->visibleAsk > 0; }));
  // The server's snapshot of the symbol.
  EXPECT_DOUBLE_EQ(quote->bid, 336.50);
  EXPECT_DOUBLE_EQ(quote->ask, 336.52);
  EXPECT_DOUBLE_EQ(quote->visibleAsk, 336.52);

  auto command = MakeCommand<CommandCustom>("BUY ARCA");
  command->ApplyParameterText("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
  command->SetAccount(&a);
  ExecutedPtr r = groups->Manager().ExecuteForWindow("Key", command, group, nullptr, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  std::vector<std::string> lines;
  for (const auto& e : sim_.Ledger("ACCT1"))
    if (e.fromClient && !e.line.empty() && e.line[0] == 'R') lines.push_back(e.line);
  ASSERT_EQ(lines.size(), 1u);
  // 200 IBM bought on ARCA one cent through the streamed ask, 90 seconds, the quote alongside.
  EXPECT_EQ(lines[0],
            "R        0         1ACCT1 IBM         200B      336.5300000000SNETARCA          "
            "          LNY90    YY00000A 336.5000 336.5200XQJT                             U "
            "        1ACCT1                                 ");
  ExecutorMessages::MsgReqCreateOrder m("ACCT1");
  ExecutorWire::ReadCreateOrder(lines[0], m);
  EXPECT_EQ(m.symbol, "IBM");
  EXPECT_EQ(m.side, 'B');
  EXPECT_EQ(m.shares, 200);
  EXPECT_DOUBLE_EQ(m.price, 336.53);
  EXPECT_EQ(m.timeInForce, 90);
}

}  // namespace
