// Buying-power amounts, order and execution records, position lots and the order router.
#include <gtest/gtest.h>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderRouter.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "tests/support/FakeMarketDataHost.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;

using nborders::BPAmount;
using nborders::BPCount;
using nborders::CancelTypeName;
using nborders::Execution;
using nborders::FeeRates;
using nborders::GetMarketAlias;
using nborders::GetMarketFromAlias;
using nborders::IsNonEcnRoute;
using nborders::NoteCallback;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::OrderRouter;
using nborders::PositionLots;
using nborders::SymData;
using nborders::api_begin_matched_exec_iterator;
using nborders::api_end_exec_iterator;
using nborders::api_end_matched_exec_iterator;
using nborders::tif;
using nborders::uninitiated;
using nborders::update_ssm;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace MatchExecutionHandler = nborders::MatchExecutionHandler;

using nbmarketdata::GlobalQuoteData;

namespace {

// Builds symbol data by hand and marks it valid, so the record tests need no market data source.
std::shared_ptr<const SymData> Sym(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  return d;
}

TEST(BPAmountTest, KindsScaleCompareAndText) {
  struct Case {
    std::string symbol;
    double c0, c2, c3;
  } cases[] = {{"!ABC/250117C150", 5, 0, 5}, {".SPX", 5, 5, 0}, {"IBM", 5, 5, 0}};
  for (const auto& c : cases) {
    BPAmount a = BPAmount::ForSymbol(c.symbol, 5);
    EXPECT_EQ(a[0], c.c0) << c.symbol;
    EXPECT_EQ(a[2], c.c2) << c.symbol;
    EXPECT_EQ(a[3], c.c3) << c.symbol;
    EXPECT_TRUE(a.IsValid());
  }
  BPAmount option;
  option.Set(BPAmount::kOption, 7);
  EXPECT_EQ(option.Get(BPAmount::kAll), 7);  // kind 3 wrote component 0 as well
  // An unknown kind reads as zero instead of going outside the components.
  EXPECT_EQ(option.Get(9), 0);

  // Scaling an amount that was never set must not make it valid.
  BPAmount zero;
  zero.Scale(3);
  EXPECT_FALSE(zero.IsValid());
  EXPECT_EQ(zero[0], 0);
  // 2 x 2.5 gives 5 in the component that is set, while the unused one stays zero.
  BPAmount scaled = BPAmount::ForSymbol("!X", 2).Scaled(2.5);
  EXPECT_EQ(scaled[0], 5);
  EXPECT_EQ(scaled[2], 0);
  EXPECT_FALSE(BPAmount::Max(option, scaled).IsValid());

  // Zero is greater than -1000, yet the check answers false: a negative component does not count
  // as exceeded.
  BPAmount small, deficit;
  deficit[0] = -1000;
  deficit[1] = -1000;
  EXPECT_FALSE(small.ExceedsPositive(deficit));

  BPAmount text;
  text[0] = 1.5;
  text[1] = 0;
  text[3] = 2.25;
  EXPECT_EQ(text.ToString(), "1.5/0/2.25");
  EXPECT_EQ(BPCount::ForSymbol("!X").option, 1);
  EXPECT_EQ(BPCount::ForSymbol("X").equity, 1);
}

// Covers the choice of price that a leg's buying power is based on. The last two rows show that
// 'S' and 'T' follow the same rule: the limit of 50 is ignored, and the larger of 12 and 11 wins.
TEST(OrderLegTest, BuyingPowerPrice) {
  struct Case {
    char side;
    double price, limit, reference, expected;
  } cases[] = {
      {'B', 10, 12, 0, 12},   // no reference: larger of price and limit
      {'B', 10, 12, 11, 11},  // reference wins over the limit
      {'S', 10, 50, 11, 11},  // sell: larger of price and reference
      {'T', 12, 0, 11, 12},
  };
  for (const auto& c : cases) {
    OrderLeg leg(c.side, 100, c.price, c.limit, c.reference, Sym("X"), 0);
    EXPECT_EQ(leg.bpPrice, c.expected) << c.side << c.price << "/" << c.reference;
  }
}

TEST(OrderTest, ConstructionRewritesRoutesAndSetsExpiry) {
  struct Case {
    // The first row rewrites both codes, the second only the market, and the third leaves an
    // ordinary pair alone.
    std::string market, contra, wantMarket, wantContra;
  } cases[] = {{"INET", "0000", "INCA", "SORT"}, {"0000", "ARCA", "SNET", "ARCA"}, {"ARCA", "NSDQ", "ARCA", "NSDQ"}};
  for (const auto& c : cases) {
    OrderArgs a;
    a.symbol = "IBM";
    a.market = c.market;
    a.contra = c.contra;
    a.shares = 100;
    Order o(a);
    EXPECT_EQ(o.market, c.wantMarket);
    EXPECT_EQ(o.contra, c.wantContra);
    // The contra as the caller gave it is kept next to the rewritten one.
    EXPECT_EQ(o.requestedContra, c.contra);
    EXPECT_EQ(o.activeShares, 100);
  }
  OrderArgs a;
  a.market = "INET";
  a.contra = "0000";
  EXPECT_EQ(Order::InitNew(a)->market, "INET");  // complex orders keep their codes
  a.market = "SOES";
  EXPECT_TRUE(Order(a).isSoes);
  // Only the exact code counts as SOES; a longer code that starts with it does not.
  a.market = "SOESX";
  EXPECT_FALSE(Order(a).isSoes);

  struct Expiry {
    int32_t tif;
    bool flag;
    bool has;
    // A time in force of 0 becomes one second, 30 stays 30, and 99996 gives no expiry even with
    // the flag set. Without the flag, 30 gives none either.
    int64_t seconds;
  } expiries[] = {{0, true, true, 1}, {30, true, true, 30}, {99996, true, false, 0}, {30, false, false, 0}};
  for (const auto& e : expiries) {
    OrderArgs x;
    x.timeInForce = e.tif;
    x.hasExpiry = e.flag;
    Order o(x);
    EXPECT_EQ(o.hasExpiry, e.has) << e.tif;
    EXPECT_EQ(o.expirySeconds, e.seconds) << e.tif;
  }
  // Buy to close and sell to open are the short sides.
  for (auto [side, close, expected] : {std::tuple{'B', 1, true}, {'B', 0, false}, {'S', 0, true}, {'T', 1, false}}) {
    OrderArgs x;
    x.side = side;
    x.isClose = close;
    EXPECT_EQ(Order(x).isShortSide, expected) << side << close;
  }
}

TEST(OrderTest, DumpNamesAndAliases) {
  OrderArgs a;
  a.key = 42;
  a.symbol = "IBM";
  a.shares = 100;
  a.price = 12.5;
  a.side = 'B';
  a.market = "ARCA";
  a.contra = "NSDQ";
  // Counted in units of 100 nanoseconds since 1970. The dump prints New York time, five hours
  // behind UTC in January, hence 09:30.
  a.enterTime = 17'044'650'001'250'000;  // 2024-01-05 14:30:00.125 UTC
  auto o = std::make_shared<Order>(a);
  // The text is compared whole, so a change in field order or spacing fails here. With nothing
  // executed, the average price shown is the order's own price.
  EXPECT_EQ(o->ToString(),
            "KEY:42 ENTERTIME:2024/01/05 09:30:00.125   IBM SHARES:100 PRICE12.50 EXECUTEDSHARES:0 ACTIVESHARES:100 "
            "AVERAGEPRICE:12.50 SIDE:B MARKET:ARCA CONTRA:NSDQ CLOSEDPL:0/0/0 NOT historical CANCELEDSHARES:0 "
            "REJECTEDSHARES:0 KILLEDSHARES:0");
  // An unset side prints as nothing, so no zero character ends up inside the text. The cancel time
  // appears only once it is set.
  o->side = 0;
  o->cancelTime = a.enterTime;
  std::string dump = o->ToString();
  EXPECT_NE(dump.find(" SIDE: MARKET:"), std::string::npos);
  EXPECT_NE(dump.find(" CANCELTIME:2024/01/05 09:30:00.125"), std::string::npos);

  EXPECT_STREQ(CancelTypeName(0), "uninitiated");
  EXPECT_STREQ(CancelTypeName(38), "trading_mointor_option");
  // 42 is the last code with a name; 43 and -1 check both ends of the range.
  EXPECT_STREQ(CancelTypeName(42), "trading_monitor_master_option_level");
  EXPECT_STREQ(CancelTypeName(43), "invalid_cancel_type");
  EXPECT_STREQ(CancelTypeName(-1), "invalid_cancel_type");

  EXPECT_EQ(GetMarketAlias("ARCA"), "ARCA-NB");
  // A code without an alias comes back unchanged, in either direction.
  EXPECT_EQ(GetMarketAlias("BATS"), "BATS");
  EXPECT_EQ(GetMarketFromAlias("NSDQ-NB"), "NSDQ");
  EXPECT_EQ(GetMarketFromAlias("nothing"), "nothing");

  auto global = std::make_shared<GlobalQuoteData>();
  global->directBookNames = {"ARCA"};
  nbtest::FakeMarketDataHost host;
  host.Quotes().SetQuoteData(global);
  global->listedNameByAlias = {{"NSDQ", "ISLD"}};
  global->marketNames = {"BATS"};
  // ARCA, NSDQ and BATS each appear in one of the lists filled above. SOES, SORT and NBPD are in
  // none of them and still give false, as do an empty code and one of five letters.
  for (auto [code, expected] : {std::pair{"NYSE", true}, {"ARCA", false}, {"SOES", false}, {"SORT", false},
                                {"NBPD", false}, {"", false}, {"ABCDE", false}, {"NSDQ", false}, {"BATS", false},
                                {"GSCO", true}})
    EXPECT_EQ(IsNonEcnRoute(host, code), expected) << code;
}

TEST(OrderTest, CallbacksFeesAndSnapshots) {
  // The hook's return value decides whether the callback stays registered: true keeps it, false
  // drops it after that call.
  struct Counting : NoteCallback {
    Counting(bool keep) : NoteCallback("note"), keep(keep) {}
    bool OnCancelRequested(const std::shared_ptr<Order>&, int64_t) override {
      ++calls;
      return keep;
    }
    bool keep;
    int calls = 0;
  };
  auto o = std::make_shared<Order>(OrderArgs{});
  auto keep = std::make_shared<Counting>(true), drop = std::make_shared<Counting>(false);
  o->AddCallback(keep);
  o->AddCallback(drop);
  o->SetSSMReplaceQuantity(0, 0, update_ssm);  // no held request: nothing happens
  EXPECT_EQ(o->cancelType, uninitiated);
  EXPECT_EQ(keep->calls, 0);
  // With a held request in place, the same call that did nothing before now sets the cancel type
  // and runs both callbacks.
  o->heldRequest = AccountMessages::MakeOrderSnapshot(*o);
  o->SetSSMReplaceQuantity(0, 0, update_ssm);
  EXPECT_EQ(o->cancelType, update_ssm);
  EXPECT_EQ(keep->calls, 1);
  EXPECT_EQ(drop->calls, 1);
  ASSERT_EQ(o->callbacks.size(), 1u);
  EXPECT_EQ(o->callbacks[0]->GetNote(), "note");

  nborders::OrderPnL pnl;
  // Share rates apply per thousand shares and contract rates per contract. What was added is
  // subtracted as a rebate, and the total here is 5.9.
  pnl.feeRates = FeeRates{1, 2, 3, 0.5, 0.25, 0.1};
  o->executedEquityShares = 1000;
  o->removedShares = 500;
  o->addedShares = 500;
  o->executedOptionContracts = 10;
  o->removedContracts = 4;
  o->addedContracts = 6;
  // 2*0.5 + 1*1 - 3*0.5 + 0.5*10 + 0.25*4 - 0.1*6
  EXPECT_NEAR(o->GetFees(pnl.feeRates)[0], 1 + 1 - 1.5 + 5 + 1 - 0.6, 1e-12);
  EXPECT_EQ(o->GetClosedPLNet(pnl)[0], 0);  // no closed amount: zero, fees not taken
  o->closedPL[0] = 100;
  o->closedPL.valid = 1;
  EXPECT_NEAR(o->GetClosedPLNet(pnl)[0], 100 - 5.9, 1e-12);

  o->executedShares = 7;
  auto snap = AccountMessages::MakeOrderSnapshot(*o);
  ASSERT_TRUE(snap);
  // The snapshot is handed around as an item, so the message has to be recovered from it before
  // its fields can be read.
  auto* s = static_cast<const AccountMessages::OrderSnapshot*>(Message::FromItem(snap.get()));
  EXPECT_EQ(s->type, Message::kRecordSnapshotType);
  EXPECT_EQ(s->status.executedShares, 7);
}

TEST(ExecutionTest, PricesReductionAndTakes) {
  // Negative shares make this a sell, while the amount stays positive: 100 x 2.5 = 250.
  auto e = Execution::FromValues(1, -100, 2.5, false, Sym("IBM"), nullptr, 9);
  EXPECT_EQ(e->side, 'S');
  EXPECT_EQ(e->GetPrice(), 2.5);
  // The count is given as a positive number and moves the shares towards zero, -100 to -70. The
  // amount shrinks in proportion, to 70 x 2.5 = 175.
  e->ReduceShares(30);
  EXPECT_EQ(e->shares, -70);
  EXPECT_DOUBLE_EQ(e->amount, 175);
  e->ReduceShares(70);
  EXPECT_EQ(e->shares, 0);
  EXPECT_NEAR(e->amount, 0, 1e-9);
  // With no shares left both prices are zero, not the result of a division by zero.
  EXPECT_EQ(e->GetPrice(), 0);
  EXPECT_EQ(e->GetAltPrice(), 0);
}

TEST(PositionLotsTest, FirstInFirstOut) {
  auto fill = [](int32_t shares, double price, bool overnight = false) {
    auto e = Execution::FromValues(0, shares, price, false, Sym("IBM"), nullptr, 0);
    e->isOvernight = overnight;
    return e;
  };
  PositionLots lots(Sym("IBM"), nullptr);
  lots.Add(*fill(100, 10));
  lots.Add(*fill(100, 11));
  EXPECT_EQ(lots.lots.size(), 2u);
  // Closes the whole lot bought at 10, then 50 of the one bought at 11, so 50 shares at 11 remain.
  lots.Add(*fill(-150, 12));
  ASSERT_EQ(lots.lots.size(), 1u);
  EXPECT_EQ(lots.lots.front().shares, 50);
  EXPECT_DOUBLE_EQ(lots.lots.front().GetPrice(), 11);
  EXPECT_EQ(lots.netShares, 50);
  lots.Add(*fill(-80, 12));  // larger than all open lots: a short lot of the rest
  ASSERT_EQ(lots.lots.size(), 1u);
  EXPECT_EQ(lots.lots.front().shares, -30);
  EXPECT_EQ(lots.netShares, -30);

  // The day's lots close before the overnight ones.
  PositionLots mixed(Sym("IBM"), nullptr);
  mixed.Add(*fill(100, 9, true));
  mixed.Add(*fill(50, 10));
  // The day lot was added second but sits in front; overnightStart marks where the overnight lots
  // begin.
  EXPECT_EQ(mixed.lots.front().shares, 50);
  EXPECT_EQ(mixed.overnightStart->shares, 100);
  // Takes the 50 day shares first and the other 10 from the overnight lot, leaving 90.
  mixed.Add(*fill(-60, 12));
  ASSERT_EQ(mixed.lots.size(), 1u);
  EXPECT_TRUE(mixed.lots.front().isOvernight);
  EXPECT_EQ(mixed.lots.front().shares, 90);
  EXPECT_EQ(mixed.overnightStart, mixed.lots.begin());

  // An end iterator still returns an object, one with zero shares and an empty symbol, so callers
  // can read it without a null check.
  api_end_matched_exec_iterator end(mixed);
  EXPECT_EQ(end.Get()->GetShares(), 0);
  EXPECT_STREQ(end.Get()->GetSymbol(), "");
  api_begin_matched_exec_iterator begin(mixed);
  EXPECT_EQ(begin.Get()->GetShares(), 90);
  // Clone hands over a new object that the caller must free. There is one lot, so a single step
  // reaches the end.
  std::unique_ptr<NimbrelTrader::N_ExecutionListIterator> it(begin.Clone());
  it->Next();
  EXPECT_TRUE(it->Equals(end));

  // Each fill goes into the full list and, by the sign of its shares, into the buys or the sells.
  lots.AddToLists(fill(10, 1));
  lots.AddToLists(fill(-10, 1));
  EXPECT_EQ(lots.all.size(), 2u);
  EXPECT_EQ(lots.buys.size(), 1u);
  EXPECT_EQ(lots.sells.size(), 1u);
  api_end_exec_iterator fillsEnd(&lots.all);
  EXPECT_EQ(fillsEnd.Get()->GetShares(), 0);
}

TEST(OrderRouterTest, BestMatchingRoute) {
  OrderRouter r;
  // Each route is a filter and its settings, parted by a semicolon; '*' joins the conditions of a
  // filter. The second argument gives the options that a filter such as DESK is checked against.
  r.Rebuild({{1, "MKT:ARCA;Market:NSDQ"},
             {2, "MKT:ARCA*MKTABLE:1;Market:EDGX"},
             {3, "SYM:IBM*MKT:BATS;Reject:no IBM on BATS"},
             {4, "EX:NYSE*MKT:ARCA;Contra:NYSE"},
             {5, "MKT:ARCA"},                 // no settings piece
             {6, "MKT:ARCA;EMPTY"},           // empty settings
             {7, "DESK:B*MKT:ARCA;Market:X"},  // option that does not hold
             {8, "EMPTY;Market:NEVER"},       // empty filter never matches
             {9, "mkt:ARCA;Market:LOWER"},    // not an attribute name, no such option
             {10, "MKT:ARCA*MKTABLE:1;Market:LATER"}},
            {{"DESK", "A"}});
  // Option conditions are settled during Rebuild, so a route that fails one is not stored at all.
  // Route 8 is stored and counted although it can never match.
  EXPECT_EQ(r.routes.size(), 6u);  // 1, 2, 3, 4, 8, 10
  struct Case {
    // Row three matches routes 1, 2 and 10: the two with two conditions beat route 1, and 2 beats
    // 10 by number. In the last row MKTABLE is 0, which leaves only route 1.
    OrderRouter::StringMap attributes;
    std::string key, value;
  } cases[] = {
      {{{"SYM", "IBM"}, {"MKT", "BATS"}}, "Reject", "no IBM on BATS"},
      {{{"SYM", "IBM"}, {"EX", "NYSE"}, {"MKT", "ARCA"}}, "Contra", "NYSE"},  // symbol route misses: exchange
      {{{"SYM", "IBM"}, {"MKT", "ARCA"}, {"MKTABLE", "1"}}, "Market", "EDGX"},  // larger filter; lower number
      {{{"MKT", "ARCA"}, {"MKTABLE", "0"}}, "Market", "NSDQ"},
  };
  for (const auto& c : cases) {
    const auto& s = r.GetRoutes(c.attributes);
    // Checked before at(), which would throw on a missing key and end the test without naming the
    // case.
    ASSERT_EQ(s.count(c.key), 1u) << c.value;
    EXPECT_EQ(s.at(c.key), c.value);
  }
  EXPECT_TRUE(r.GetRoutes({{"MKT", "NONE"}}).empty());
  // Once the option holds, route 7 is accepted.
  r.Rebuild({{7, "DESK:B*MKT:ARCA;Market:X"}}, {{"DESK", "B"}});
  EXPECT_EQ(r.GetRoutes({{"MKT", "ARCA"}}).at("Market"), "X");

  // "B" has no colon and "C:" has no value, so both are dropped. "D:2:3" keeps just the 2, and the
  // second A does not replace the first.
  auto m = OrderRouter::ParseStringMap("A:1*B*C:*D:2:3*A:9");
  EXPECT_EQ(m, (OrderRouter::StringMap{{"A", "1"}, {"D", "2"}}));
}

}  // namespace
