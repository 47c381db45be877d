/*
 * Checks how the order entry choices are gathered from configuration, quote data and the security
 * master, and how the ticket's state machine then uses them. Values are set in the sections of a
 * QVConfig and in the current QVConfigCommands, ReadOrderEntryChoiceSources collects them in one
 * record, and OrderEntryStateMachine fills its choices from it. A last read with null config and
 * quotes covers the fallbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/OrderEntryChoiceConfig.h"
#include "commands/CommandSmart.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeSecurityMaster.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryStateMachine;
using nbcommands::CommandSmart;
using nbcommands::CommandStop;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::ReadOrderEntryChoiceSources;
using nbcommands::RegisterCommandsLibrary;

namespace {

TEST(OrderEntryChoiceConfigTest, SourcesFollowTheConfiguration) {
  RegisterCommandsLibrary();
  // Declared ahead of the source records, so it outlives them; their isNyseSymbol is still called
  // at the end of the test.
  nbtest::FakeSecurityMaster master;
  master.nyse = {"IBM"};
  auto config = std::make_unique<QVConfig>("TICKET", true, nbtest::QuietSectionHosts());
  config->Rights().UserRightsTrailingStops.Set(true, false);
  config->Rights().UserRightsStopOrders.Set(true, false);
  config->Trading().GTCOrderMarket.Set("EDGA", false);
  config->Quotes()->AdditionalECNs.Set({"CDRG"}, false);
  auto stop = MakeCommand<CommandStop>("StopMine");
  stop->SetSubCommand("SellIt");
  // One map holds both commands; the read sorts them by class, so StopMine lands in stopCommands
  // and SmartMine in smartCommands.
  QVConfigCommands::current->UserCommands.Set(
      {{"StopMine", stop}, {"SmartMine", MakeCommand<CommandSmart>("SmartMine")}}, true);

  nbmarketdata::GlobalQuoteData quotes;
  quotes.directBookNames = {"ARCA", "EDGX"};
  const OrderEntryChoiceSources s = ReadOrderEntryChoiceSources(config.get(), &quotes, &master);
  EXPECT_TRUE(s.trailingStops);
  EXPECT_EQ(s.ecns, (std::vector<std::string>{"ARCA", "EDGX"})) << "the handed record's direct books";
  EXPECT_EQ(s.gtcOrderMarket, "EDGA");
  EXPECT_EQ(s.additionalEcns, (std::vector<std::string>{"CDRG"}));
  // Asserted first because the next lines index element 0.
  ASSERT_EQ(s.stopCommands.size(), 1u);
  EXPECT_EQ(s.stopCommands[0].name, "StopMine");
  EXPECT_EQ(s.stopCommands[0].subcommand, "SellIt");
  EXPECT_EQ(s.smartCommands, (std::vector<std::string>{"SmartMine"}));

  // The ticket offers the user's stop command as a route of "Stop Command".
  OrderEntryStateMachine state(s);
  state.current.symbol = "MSFT";
  state.current.orderType = "Stop Command";
  state.current.route = "StopMine";
  // Rewrites the bare route name into name, slash and subcommand: "StopMine" becomes
  // "StopMine/SellIt".
  state.FillChoices({});
  EXPECT_EQ(state.current.orderType, "Stop Command");
  EXPECT_EQ(state.current.route, "StopMine/SellIt");
  EXPECT_EQ(state.params.route.label, "Command");

  // Null config and quotes are accepted; the market is then NITE instead of the EDGA configured
  // above.
  const OrderEntryChoiceSources none = ReadOrderEntryChoiceSources(nullptr, nullptr, &master);
  EXPECT_EQ(none.gtcOrderMarket, "NITE");
  // The listed test asks the security master handed.
  EXPECT_TRUE(none.isNyseSymbol("IBM"));
  EXPECT_FALSE(s.isNyseSymbol("MSFT"));
}

}  // namespace
