// A stop command run for a window group whose symbol's quote streams from the simulated quote
// server: it arms a stop that sends its sub command's order to the simulated executor only
// once the server prints through the stop level.
#include <gtest/gtest.h>

#include "commands/Stop.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "ui/frame/groups/Group.h"

using nbaccounts::Account;
using nbaccounts::SupervisorRegistry;

using nbmarketdata::Quote;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandStop;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::Stop;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class StopCommandQuoteE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override { RegisterCommandsLibrary(); }
  void BeforeTearDown() override { SupervisorRegistry::Instance().Shutdown(); }
};

TEST_F(StopCommandQuoteE2E, AStopFiresWhenTheServerPrintsThroughItsLevel) {
  Account& a = Ready();
  group->SetSymbol("IBM", 0, "", nullptr);
  std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
  ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));

  auto buy = MakeCommand<CommandCustom>("BUY IBM");
  buy->ApplyParameterText("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
  QVConfigCommands::current->RegisterCommand("BUY IBM", buy);
  auto stop = MakeCommand<CommandStop>("STOP BUY");
  stop->ApplyParameterText("Stop:C:0,SUBCOMM:BUY IBM,PB:19,THROUGH:337.00");
  stop->SetAccount(&a);
  ExecutedPtr r = groups->Manager().ExecuteForWindow("Key", stop, group, nullptr, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  ASSERT_EQ(SupervisorRegistry::Working().size(), 1u);
  auto armed = std::dynamic_pointer_cast<Stop>(*SupervisorRegistry::Working().begin());
  ASSERT_TRUE(armed);
  EXPECT_DOUBLE_EQ(armed->GetPrice(), 337.00);

  nbsim::quote::Encoder enc;
  // A print below the level leaves the stop armed; one through it fires the sub command.
  ASSERT_TRUE(quotes.Send(enc.EncodeTradeUpdate({"IBM", 336.90, 100, 1, 1'700'000'000, "NSDQ"})));
  PumpPending();
  EXPECT_EQ(SimOrders().size(), 0u);
  ASSERT_TRUE(quotes.Send(enc.EncodeTradeUpdate({"IBM", 337.05, 100, 1, 1'700'000'001, "NSDQ"})));
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].shares, 200);
}

}  // namespace
