// Route and EOI commands run for a window group against the simulated executor over loopback:
// the route command's record names its venue and contra party; one EOI sweep sends the ECN's
// book size to the ECN and what it leaves to "SOES".
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandEOI.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "tests/commands/GroupQuoteRoadFixture.h"
#include "ui/frame/groups/Group.h"

using nbaccounts::Account;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbmarketdata::MMQuote;
using nbcommands::CommandEOI;
using nbcommands::CommandManager;
using nbcommands::CommandRoute;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;

namespace {

class RouteEoiSim : public cmdtest::GroupQuoteRoadFixture {
 protected:
  struct Record {
    std::string market, contra;
    int32_t shares = 0;
  };
  std::vector<Record> Records() {
    std::vector<Record> out;
    for (const std::string& line : OrderLines()) {
      ExecutorMessages::MsgReqCreateOrder m("ACCT1");
      ExecutorWire::ReadCreateOrder(line, m);
      out.push_back({m.market, m.contra, m.shares});
    }
    return out;
  }
};

TEST_F(RouteEoiSim, RouteAndEoiCommandsReachTheExecutor) {
  Account& a = Ready();
  auto route = MakeCommand<CommandRoute>("ROUTE");
  route->ApplyParameterText("Route:BID:1,MM:ARCA,CONTRA:NSDQ,PB:19,THROUGH:10.01,OCS:S/200,TIF:90");
  route->SetAccount(&a);
  ExecutedPtr r = groups->Manager().ExecuteForWindow("Key", route, group, nullptr, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].market, "ARCA");
  EXPECT_EQ(records[0].contra, "NSDQ");
  EXPECT_EQ(records[0].shares, 200);

  // One sweep takes the ECN's 100 shares at its offer and sends the 200 left to "SOES"; under
  // the offer the ECN takes nothing and "SOES" gets all 300.
  MMQuote arca;
  arca.quote = quote.get();
  arca.mmid = "ARCA";
  arca.price = arca.roundedPrice = 10.01;
  arca.size = 100;
  arca.lots = 1;
  quote->asks.push_back(arca);
  struct Sweep {
    double price;
    std::vector<std::tuple<std::string, std::string, int32_t>> sent;  // market, contra, shares in order
  };
  const Sweep sweeps[] = {
      {10.01, {{"SNET", "ARCA", 100}, {"SOES", "", 200}}},  // the ECN goes out as the contra party
      {10.00, {{"SOES", "", 300}}},
  };
  for (const Sweep& sweep : sweeps) {
    auto eoi = MakeCommand<CommandEOI>("EOI");
    eoi->ApplyParameterText("Eoi:BID:1,PB:19,THROUGH:" + std::to_string(sweep.price) + ",OCS:S/300,ECNS:ARCA");
    eoi->SetAccount(&a);
    const size_t before = Records().size();
    r = groups->Manager().ExecuteForWindow("Key", eoi, group, nullptr, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetErrorText(), "") << sweep.price;
    ASSERT_TRUE(WaitForSimOrders(before + sweep.sent.size())) << Lines();
    records = Records();
    std::vector<std::tuple<std::string, std::string, int32_t>> sent;
    for (size_t i = before; i < records.size(); ++i)
      sent.emplace_back(records[i].market, records[i].contra, records[i].shares);
    EXPECT_EQ(sent, sweep.sent) << sweep.price;
  }
}

}  // namespace
