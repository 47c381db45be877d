/*
 * Checks when a stop fires, and what becomes of its command and its registration when it fires or
 * is cancelled. Each stop is built around a fake trading command that the fixture keeps. The stop
 * runs a copy, which writes to counters shared with the kept command, so the tests read the
 * outcome there. One test puts a table of prices straight to the trigger check; the others
 * register the stop first, then feed it prints or cancel it.
 */
#include "commands/Stop.h"
#include "SupervisorTestSupport.h"
#include "commands/CommandTrading.h"

using nbaccounts::SupervisorRegistry;

using nbconfig::CommandSize;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTradingSimple;
using nbcommands::ExecutedCommand;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::Stop;
namespace suptest {
namespace {

// A trading command that counts its runs and what it saw when it ran.
class CountingCommand : public CommandTradingSimple {
 public:
  // Records its run instead of making pending orders.
  bool RequiresTarget() const override { return false; }
  bool RequiresOrders() const override { return false; }
  std::shared_ptr<Command> Clone() const override {
    auto c = std::make_shared<CountingCommand>(*this);
    c->Init();
    return c;
  }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    ++*runs;
    *confirmSeen = Confirm();
    *fromStopSeen = IsRunningFromStop();
    *sizeSeen = Size1();
    *symbolSeen = env.GetQuote() ? env.GetQuote()->symbol : std::string();
    return std::make_shared<ExecutedCommand>();
  }
  // Held by pointer so that copies made by Clone count into the same place; plain values would
  // leave the test's own command at zero runs.
  std::shared_ptr<int> runs = std::make_shared<int>(0);
  // Starts at the opposite of what the test expects, as does the next flag, so a command that
  // never ran cannot pass.
  std::shared_ptr<bool> confirmSeen = std::make_shared<bool>(true);
  std::shared_ptr<bool> fromStopSeen = std::make_shared<bool>(false);
  std::shared_ptr<CommandSize> sizeSeen = std::make_shared<CommandSize>();
  std::shared_ptr<std::string> symbolSeen = std::make_shared<std::string>();
};

class StopTest : public SupervisorFixture {
 protected:
  std::shared_ptr<CountingCommand> Command(bool buy, int shares = 300) {
    auto c = MakeCommand<CountingCommand>();
    c->SetBid(buy);
    // On here, so the test can tell that the stop turns it off in its copy alone.
    c->SetConfirm(true);
    c->SetSize1(CommandSize(2, shares));
    return c;
  }
  std::shared_ptr<Stop> MakeStop(double last, double stopPrice, double trail, double filter, bool buy, bool trailing) {
    // The table test calls this once per row; the rows share one account.
    if (accounts_.empty()) AccountFixture::Make(1);
    command = Command(buy);
    return std::make_shared<Stop>(QuoteWith("IBM", last - 0.01, last + 0.01, last), accounts_.front().get(), stopPrice,
                                  trail, filter, command, 28800, trailing, &commands_.Manager());
  }
  std::shared_ptr<CountingCommand> command;
};

TEST_F(StopTest, CheckTrigger) {
  struct Case {
    const char* name;
    double last, stop, trail, filter;
    bool buy, trailing;
    std::vector<double> prints;
    int firesAt;  // index of the print that fires; -1: none
    double level;  // the price shown after the prints (the trailing level)
  };
  // A fixed stop takes its direction from the last price, not the side: from 9.80 it waits for a
  // rise to 10.00, from 10.20 for a fall. The near misses pin the tolerance: 1e-8 short fires,
  // 1e-7 short does not. With a filter of 0.50, the step from 9.90 to 10.10 fires, while the jump
  // to 10.40 is held and the next print at 10.00 fires.
  const std::vector<Case> cases = {
      {"fixed above the market", 9.80, 10.00, 0, 0, false, false, {9.90, 9.9999999}, -1, 10.00},
      {"fixed above the market fires", 9.80, 10.00, 0, 0, false, false, {9.90, 9.99999999}, 1, 10.00},
      {"fixed below the market, whatever the side", 10.20, 10.00, 0, 0, true, false, {10.10, 10.00000001}, 1, 10.00},
      {"fixed below the market waits", 10.20, 10.00, 0, 0, true, false, {10.10, 10.0000001}, -1, 10.00},
      {"filter lets a small step through", 9.80, 10.00, 0, 0.50, true, false, {9.90, 10.10}, 1, 10.00},
      {"filter holds one jump back", 9.80, 10.00, 0, 0.50, true, false, {9.90, 10.40, 10.00}, 2, 10.00},
      {"no reference: the first print sets it", 0, 10.00, 0, 0, true, false, {9.50, 10.00}, 1, 10.00},
      {"trailing sell", 20.00, 20.00, 0.50, 0, false, true, {20.00, 21.00, 20.60, 20.50}, 3, 20.50},
      {"trailing sell level starts below the stop", 20.00, 20.00, 0.50, 0, false, true, {20.00, 19.60}, -1, 19.50},
      {"trailing buy follows the market down", 20.00, 20.00, 0.50, 0, true, true, {20.00, 19.00, 19.40, 19.50}, 3,
       19.50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeStop(c.last, c.stop, c.trail, c.filter, c.buy, c.trailing);
    int fired = -1;
    for (size_t i = 0; i < c.prints.size() && fired < 0; ++i)
      if (s->CheckTrigger(c.prints[i])) fired = static_cast<int>(i);
    EXPECT_EQ(fired, c.firesAt);
    // Fixed rows do not check their level. A trailing sell keeps the high less the trail: 21.00 -
    // 0.50 = 20.50, so 20.60 waits and 20.50 fires. A buy mirrors it from the low: 19.00 + 0.50 =
    // 19.50.
    if (c.trailing) {
      EXPECT_NEAR(s->GetPrice(), c.level, 1e-9);
    }
  }
}

TEST_F(StopTest, FiresOnceThroughTheCommandWithConfirmationOff) {
  auto s = MakeStop(9.80, 10.00, 0, 0, true, false);
  EXPECT_EQ(s->GetOriginalShares(), 300);
  EXPECT_EQ(s->GetPendingShares(), 300);
  SupervisorRegistry::Instance().OnNewOrder(s);
  ASSERT_TRUE(Registered(s));
  EXPECT_EQ(display.lines.back(), "BUYING 300 SHARES IBM AT 10.00 ON Stop");

  Print(*s, 10.50, false);  // does not set the last price
  EXPECT_EQ(*command->runs, 0);
  Print(*s, 10.00);
  // Also past the stop price, but the stop has already fired, so the count stays at one.
  Print(*s, 10.10);
  EXPECT_EQ(*command->runs, 1);
  EXPECT_FALSE(*command->confirmSeen);
  EXPECT_TRUE(*command->fromStopSeen);
  EXPECT_EQ(*command->sizeSeen, CommandSize(2, 300));
  EXPECT_EQ(*command->symbolSeen, "IBM");
  EXPECT_TRUE(command->Confirm());  // the stop ran its own copy
  // The whole size counts as executed once the command has run, though this command sends no
  // order.
  EXPECT_EQ(s->GetExecutedShares(), 300);
  EXPECT_EQ(s->GetPendingShares(), 0);
  EXPECT_FALSE(Registered(s));
  EXPECT_EQ(display.rows.back(), "remove Stop");
}

TEST_F(StopTest, TrailingLevelMovesArePostedToTheOrdersWindows) {
  auto s = MakeStop(20.00, 20.00, 0.50, 0, false, true);
  SupervisorRegistry::Instance().OnNewOrder(s);
  Print(*s, 20.00);
  Print(*s, 20.60);
  Print(*s, 20.55);  // inside the band: the level stays
  EXPECT_EQ(display.commands, (std::vector<uint32_t>{31636, 31636}));
  // The highest print less the trail: 20.60 - 0.50.
  EXPECT_NEAR(s->GetPrice(), 20.10, 1e-9);
}

TEST_F(StopTest, ACancelledStopNeverRunsItsCommand) {
  auto s = MakeStop(9.80, 10.00, 0, 0, true, false);
  SupervisorRegistry::Instance().OnNewOrder(s);
  s->Cancel();
  EXPECT_EQ(s->GetPendingShares(), 0);
  EXPECT_FALSE(Registered(s));
  Print(*s, 10.00);
  // Called directly, past the price check, to show that cancelling blocks the firing itself.
  s->Fire();
  EXPECT_EQ(*command->runs, 0);
}

}  // namespace
}  // namespace suptest
