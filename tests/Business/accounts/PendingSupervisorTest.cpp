// Pending supervisors and pending cancels: the confirmation rows, the requirement, the detail
// line, what a send does (launch, cancel through the account, nothing for a done order), and
// the order modification helpers.
#include "AccountTestSupport.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/marketdata/Quote.h"

using nbaccounts::Account;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierCallback;
using nbaccounts::OrderSupervisor;
using nbaccounts::PendingCallback;
using nbaccounts::PendingOrder;
using nborders::BPAmount;
using nborders::GetMarketAlias;
using nborders::Order;
using nborders::OrderArgs;
using nborders::loe;
using nborders::tif;
using nborders::uninitiated;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbrt::kTifDay;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

namespace {

using namespace accttest;
using namespace OrderFactory;

// A supervisor without any trading behind it: nothing is executed, all shares are pending, and
// launches and cancels are merely counted so that a test can see what a send called.
class FakeSupervisor : public OrderSupervisor {
 public:
  std::string GetName() const override { return "Stop " + symbol; }
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return shares; }
  int GetPendingShares() const override { return shares; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return price; }
  std::string GetTypeName() const override { return "Stop"; }
  bool IsBuy() const override { return buy; }
  std::string GetMarket() const override { return "STOP"; }
  void CancelWorkingOrders() override {}
  // Returning false marks the end of the fields, so there are two, at 0 and 1. The labels bring
  // their own colon, which is how "Name:Stop Symbol:IBM" comes about in the detail line.
  bool DescribeField(int i, std::string& label, std::string& value) const override {
    if (i > 1) return false;
    label = i == 0 ? "Name:" : "Symbol:";
    value = i == 0 ? GetTypeName() : symbol;
    return true;
  }
  void Launch() override { ++launched; }
  void Cancel() override { ++cancelled; }

  int shares = 200;
  double price = 0;
  bool buy = true;
  int launched = 0, cancelled = 0;
};

class PendingSupervisorTest : public AccountFixture {
 protected:
  // The quote of 10.00 by 10.05 gives the spread of 0.05 in the confirmation. It is left without
  // symbol data, and the supervisor without an account; the requirement cases build on that.
  std::shared_ptr<FakeSupervisor> Supervisor(int64_t tif, double price = 0) {
    auto s = std::make_shared<FakeSupervisor>();
    s->symbol = "IBM";
    s->timeInForce = tif;
    s->price = price;
    s->reference = 7;
    s->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    s->quote->bid = 10.00;
    s->quote->ask = 10.05;
    s->quote->l1Text = "IBM Corp";
    return s;
  }
  // A row whose kind is not zero gets a "!" at the end. Comparing with plain text therefore also
  // checks that the row is of the ordinary kind.
  static std::string Row(PendingOrder& p, const std::string& label) {
    for (const auto& d : p.GetConfirmation())
      for (const auto& r : d->rows)
        if (r->label == label) return r->value + (r->kind != 0 ? "!" : "");
    return "<none>";
  }
};

TEST_F(PendingSupervisorTest, ConfirmationRows) {
  auto pending = MakePendingSupervisor(Supervisor(kTifSettingDay));
  std::vector<std::string> rows;
  for (const auto& r : pending->GetConfirmation().at(0)->rows) rows.push_back(r->label + "=" + r->value);
  const std::vector<std::string> expected = {
      "NCF=labels",      "Side=Buy",          "Market=" + GetMarketAlias("STOP"),
      "Quantity=200",    "Symbol=IBM",        "Company Name=IBM Corp",
      "Type=Stop",       "Price=0.00",        "(Inside BidxAsk) Spread=(10.00 x 10.05) 0.05",
      "Time in Force=Good for Day", "BP Requirement=$0.00",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(pending->GetConfirmation().at(0)->title, "Confirm Order");

  // Zero means immediate or cancel, and other plain counts of seconds are shown as hours, minutes
  // and seconds: 90 is 00:01:30, and 28799 is 7 * 3600 + 59 * 60 + 59, so 07:59:59. The named
  // constants and -1 give words instead.
  struct Case {
    int64_t tif;
    const char* text;
  } cases[] = {{0, "Immediate Or Cancel"},
               {90, "00:01:30"},
               {28799, "07:59:59"},
               {kTifSettingDay, "Good for Day"},
               {kTifGoodTillClose, "Good till Market Close"},
               {kTifDay, "Good for Day"},
               {-1, "Good for Day"}};
  for (const Case& c : cases) EXPECT_EQ(Row(*MakePendingSupervisor(Supervisor(c.tif)), "Time in Force"), c.text);
  // Prices have at least two decimals but keep further ones: 0 is shown as 0.00 above, while
  // 12.3456 is not rounded.
  EXPECT_EQ(Row(*MakePendingSupervisor(Supervisor(90, 12.3456)), "Price"), "12.3456");
}

TEST_F(PendingSupervisorTest, RequirementAndDetailLine) {
  auto priced = Supervisor(90, 10.0);
  // Without a quote the requirement can't be worked out, and it becomes unbounded rather than
  // zero, so a missing quote never looks like an order that costs nothing.
  priced->quote.reset();
  BPAmount need = MakePendingSupervisor(priced)->GetBPRequirement();
  EXPECT_EQ(need[0], kUnboundedRequirement);
  EXPECT_EQ(need[2], kUnboundedRequirement);
  // At price 0 the requirement is not valid, which the confirmation shows as $0.00 and not as the
  // unbounded amount.
  EXPECT_FALSE(MakePendingSupervisor(Supervisor(90, 0))->GetBPRequirement().IsValid());
  // The confirmation sums the first two parts: the unbounded requirement without a quote or
  // without its symbol data, nothing at price 0.
  const std::string unbounded = "$680,564,693,277,057,719,623,408,366,969,033,850,880.00";
  // This one has both account and quote, so the missing symbol data of the quote is what makes its
  // requirement unbounded.
  auto withAccount = Supervisor(90, 10.0);
  withAccount->account = &Make();
  struct Case {
    const char* name;
    std::shared_ptr<FakeSupervisor> supervisor;
    std::string shown;
  } cases[] = {{"no quote", priced, unbounded},
               {"no symbol data", withAccount, unbounded},
               {"price 0", Supervisor(90, 0), "$0.00"}};
  for (const Case& c : cases)
    EXPECT_EQ(Row(*MakePendingSupervisor(c.supervisor), "BP Requirement"), c.shown) << c.name;
  // The line is put together from the supervisor's name, its reference as UserRef, and the fields
  // that DescribeField delivers.
  EXPECT_EQ(MakePendingSupervisor(Supervisor(90))->GetDetailLines(),
            std::vector<std::string>{"Stop IBM UserRef:7 Name:Stop Symbol:IBM"});
}

// Writes both notifications into one list, so that their relative sequence can be checked and not
// just that they came.
struct Heard : PendingCallback {
  void OnSend() override { events.push_back("send"); }
  void OnSupervisorSent(const std::shared_ptr<OrderSupervisor>&) override { events.push_back("supervisor"); }
  std::vector<std::string> events;
};

TEST_F(PendingSupervisorTest, SendLaunchesAndCancelCancels) {
  auto s = Supervisor(90);
  auto pending = MakePendingSupervisor(s);
  auto heard = std::make_shared<Heard>();
  pending->AddCallback(heard);
  pending->Send();
  EXPECT_EQ(s->launched, 1);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"send", "supervisor"}));

  // The cancel is made for the same supervisor that was launched. Its confirmation has four rows,
  // with the supervisor's reference 7 as the order id, and sending it calls Cancel once.
  auto cancel = MakePendingSupervisorCancel(s);
  std::vector<std::string> rows;
  for (const auto& r : cancel->GetConfirmation().at(0)->rows) rows.push_back(r->label + "=" + r->value);
  EXPECT_EQ(cancel->GetConfirmation().at(0)->title, "Confirm Cancel");
  EXPECT_EQ(rows, (std::vector<std::string>{"Order ID=7", "Side=Buy", "Quantity=200", "Symbol=IBM"}));
  cancel->Send();
  EXPECT_EQ(s->cancelled, 1);
}

TEST_F(PendingSupervisorTest, OrderCancelSendsOnlyWhileSharesAreActive) {
  Account& a = Make();
  OrderArgs args;
  args.account = &a;
  args.key = 41;
  args.symbol = "IBM";
  args.shares = 300;
  args.side = 'T';
  auto order = std::make_shared<Order>(args);
  order->isAcknowledged = true;
  // Made while the order still has active shares and sent further down when it has none, so the
  // test shows that the shares are looked at during the send.
  auto pending = MakePendingCancel(order, loe);
  // The sending line, written before the rows were made, is the line of the rows.
  for (char side : {'T', 'X'}) {
    order->side = side;
    lines.clear();
    MakePendingCancel(order, loe)->LogSending();
    auto withRows = MakePendingCancel(order, loe);
    withRows->GetConfirmation();
    withRows->LogSending();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
  }
  EXPECT_EQ(lines[0], "Order Sending (Confirmed values)|Confirm Cancel Order ID:41 Side: Quantity:300 Symbol:IBM");
  // The loop left 'X' on the shared order. The rows below need 'T', which is shown as "Sell
  // Short".
  order->side = 'T';
  std::vector<std::string> rows;
  for (const auto& r : pending->GetConfirmation().at(0)->rows) rows.push_back(r->label + "=" + r->value);
  EXPECT_EQ(rows, (std::vector<std::string>{"Order ID=41", "Side=Sell Short", "Quantity=300", "Symbol=IBM"}));
  EXPECT_EQ(pending->GetOrder(), order);

  order->activeShares = 0;  // filled after the pending cancel was made
  pending->Send();
  // The type is still uninitiated and no cancel is pending, so the send left the order as it was.
  EXPECT_EQ(order->cancelType, uninitiated);
  EXPECT_FALSE(order->cancelPending);

  // With the shares active again, a new cancel of the same order goes through. That shows it was
  // the share count that held back the earlier one.
  order->activeShares = 300;
  MakePendingCancel(order, loe)->Send();
  EXPECT_EQ(order->cancelType, loe);
  EXPECT_TRUE(order->cancelPending);
}

// Several of these write to one log through a plain pointer, which must outlive them. The name in
// front of the text tells which callback was notified.
struct Modifying : OrderModifierCallback {
  Modifying(std::vector<std::string>* log, std::string name, std::shared_ptr<Order> order)
      : log(log), name(std::move(name)), order(std::move(order)) {}
  void Finish(OrderModifier&, const std::string& text) override { log->push_back(name + ":" + text); }
  std::shared_ptr<Order> GetOrder(OrderModifier&) override { return order; }
  std::vector<std::string>* log;
  std::string name;
  std::shared_ptr<Order> order;
};

TEST(OrderModifierTest, NotifiesInOrderAndFindsTheFirstOrder) {
  std::vector<std::string> log;
  OrderModifier modifier;
  // With no callbacks added there is nobody to ask, and the result is null.
  EXPECT_EQ(modifier.GetOrder(), nullptr);
  auto second = std::make_shared<Order>(OrderArgs{});
  auto third = std::make_shared<Order>(OrderArgs{});
  Modifying a(&log, "a", nullptr), b(&log, "b", second), c(&log, "c", third);
  // The modifier is given plain addresses, so the callbacks have to stay alive until the last call
  // on it below.
  modifier.AddCallback(&a);
  modifier.AddCallback(&b);
  modifier.AddCallback(&c);
  modifier.Finish("done");
  EXPECT_EQ(log, (std::vector<std::string>{"a:done", "b:done", "c:done"}));
  // The first callback has no order and is passed over. The second one's order is returned and the
  // third's is not, although both were made from the same default arguments; the comparison is by
  // pointer.
  EXPECT_EQ(modifier.GetOrder(), second);
}

}  // namespace
