/*
 * Runs a repeating ECN order iterator against a hand-built quote and checks which orders it sends,
 * in what sequence and size, and how its share counts follow those orders. A subclass replaces the
 * sending step: it notes each request and answers with a working order or a refusal code. A test
 * first fills the montage and the direct books, then makes an iterator and runs a pass. The
 * iterator settings are one shared object, so the fixture resets them before and after each test.
 */
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/QuoteDetail.h"
#include "Business/orders/Order.h"
#include "SupervisorTestSupport.h"

using nbaccounts::EcnIteratorSettings;
using nbaccounts::RepeatingEcnOrderIterator;
using nbaccounts::SendResults;
using nborders::Order;
using nborders::OrderArgs;
using nborders::smart;
using nborders::uninitiated;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;

namespace suptest {
namespace {

// A repeating iterator whose sends are recorded; each becomes an acknowledged working order
// unless its market is told to refuse.
class Recording : public RepeatingEcnOrderIterator {
 public:
  using RepeatingEcnOrderIterator::RepeatingEcnOrderIterator;
  // Answers with pairs of a code and an order: code 0 with a working order, or the refusal code
  // with a null order.
  SendResults SendOrder(const std::string& market, double price, int32_t shares, char side,
                        const std::string& text) override {
    // Noted before the refusal check, so a refused request is listed too. The price is cut to five
    // characters, which turns 10.020000 into 10.02 and suits prices from 10 up to 99.99.
    sent.push_back(market + " " + std::to_string(shares) + "@" + std::to_string(price).substr(0, 5));
    if (refuse.count(market)) return {{refuse[market], nullptr}};
    OrderArgs args;
    args.account = account_;
    args.symbol = "IBM";
    args.shares = shares;
    args.price = price;
    args.side = side;
    args.route = market;
    // Every order gets its own key, the first being 101.
    orders.push_back(WorkingOrder(args, ++keys));
    return {{0, orders.back()}};
  }
  std::vector<std::string> sent;
  std::vector<std::shared_ptr<Order>> orders;
  std::map<std::string, int32_t> refuse;
  int keys = 100;
};

class EcnOrderIteratorTest : public SupervisorFixture {
 protected:
  void SetUp() override {
    SupervisorFixture::SetUp();
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    // Reads the member at each call, so a test can change the status after the iterator has been
    // made.
    accountServices.marketStatus = [this] { return status; };
    quote = QuoteWith("IBM", 10.00, 10.02, 10.01);
    quote->nasdaqBid = 10.00;
    quote->nasdaqAsk = 10.02;
    // Qualified because this class has its own Make, which hides the account fixture's. The
    // account has to exist before the first iterator is made on it.
    AccountFixture::Make(1);
  }
  void TearDown() override {
    // Barred names and the switch set by one test would otherwise carry over to the next.
    EcnIteratorSettings::Instance() = EcnIteratorSettings();
    SupervisorFixture::TearDown();
  }
  void Ask(const std::string& mmid, double price, int32_t size) { quote->asks.push_back(BookEntry(mmid, price, size)); }
  void Bid(const std::string& mmid, double price, int32_t size) {
    MMQuote e = BookEntry(mmid, price, size);
    e.isBid = true;
    quote->bids.push_back(e);
  }
  // The first level for a market creates its direct book and later ones join it. Levels are keyed
  // by price, so a second call at the same price replaces the shares instead of adding to them.
  void EcnAsk(const std::string& market, double price, int32_t shares) {
    auto& book = quote->detail->directBooks[market];
    if (!book) book = std::make_shared<QuoteDetail::IntegratedBook>("IBM", market);
    book->askLevels[price] = {price, shares};
  }
  // NYSE is passed in a second set of markets, apart from the allowed ones, so a test can have it
  // used without allowing it by name.
  std::unique_ptr<Recording> Make(int32_t shares, double limit, std::set<std::string> allowed, int32_t soes = 0,
                                  int32_t minimum = 0, bool buy = true) {
    return std::make_unique<Recording>(accounts_.front().get(), quote, limit, shares, buy, std::move(allowed),
                                       std::set<std::string>{"NYSE"}, "[t]", soes, minimum);
  }

  std::shared_ptr<Quote> quote;
  char status = 'F';
};

TEST_F(EcnOrderIteratorTest, RoundSize) {
  struct Case {
    int remaining, wanted;
    const char* market;
    int minimum, expected;
  };
  // ISLD and ARCA sizes leave a round hundred behind: 180 of 250 becomes 150, 320 of 350 becomes
  // 250, and 30 of 250 is raised to 50. For NYSE 1200 of 5000 becomes 1000 and 150 becomes 0, but
  // a wish that covers the remainder takes all of it, odd shares included. A minimum of 300 above
  // the 200 remaining also takes everything. SOES sizes are capped at the remainder and not
  // rounded.
  const std::vector<Case> cases = {
      {1000, 150, "NYSE", 0, 0},  {1050, 1200, "NYSE", 0, 1050}, {5000, 1200, "NYSE", 0, 1000},
      {250, 180, "ISLD", 0, 150}, {300, 50, "ISLD", 0, 0},       {500, 320, "ARCA", 0, 300},
      {350, 320, "ARCA", 0, 250}, {250, 30, "ARCA", 0, 50},      {200, 150, "ARCA", 300, 200},
      {400, 900, "SOES", 0, 400}, {450, 120, "SOES", 0, 120},
  };
  for (const Case& c : cases) {
    auto it = Make(c.remaining, 20, {"ARCA", "ISLD"}, 0, c.minimum);
    EXPECT_EQ(it->RoundSize(c.wanted, c.market), c.expected) << c.market << " " << c.remaining << " " << c.wanted;
  }
}

TEST_F(EcnOrderIteratorTest, WalkOrder) {
  Ask("ARCA", 10.02, 200);  // a market maker and an ECN at one price: the ECN first
  Ask("MMAA", 10.03, 300);
  Ask("NYSE", 10.03, 500);  // listed, but worse than the inside: never taken
  Ask("MMBB", 10.05, 500);  // beyond the limit
  EcnAsk("ISLD", 10.02, 100);
  EcnAsk("ISLD", 10.04, 1000);  // beyond the limit: ends the ECN walk
  quote->listed = true;
  auto it = Make(1000, 10.03, {"ARCA", "ISLD", "MMAA", "MMBB"});
  EXPECT_TRUE(it->Iterate());
  // At 10.02 the direct book comes before the montage entry, and the pass then moves on to 10.03,
  // the limit itself, which still counts.
  EXPECT_EQ(it->sent, (std::vector<std::string>{"ISLD 100@10.02", "ARCA 200@10.02", "MMAA 300@10.03"}));
  // 100, 200 and 300 shares are working; they count against the order, so 400 of the 1000 remain.
  EXPECT_EQ(it->GetActiveShares(), 600);
  EXPECT_EQ(it->GetRemainingShares(), 400);
  EXPECT_EQ(it->GetSharesAt("ARCA", 10.02), 200);

  // Shares already working at a level are not sent again.
  it->sent.clear();
  EXPECT_TRUE(it->Iterate());
  EXPECT_TRUE(it->sent.empty());
}

TEST_F(EcnOrderIteratorTest, ListedMarketsOnlyAtTheInside) {
  Ask("NYSE", 10.02, 500);
  quote->listed = true;
  // NYSE is not among the allowed markets here and SOES is asked for, yet the 300 shares go to
  // NYSE, because its ask is the inside price of a listed symbol. The 500 shown are capped at the
  // order's size.
  auto it = Make(300, 10.10, {"ARCA"}, 1);
  EXPECT_FALSE(it->SoesAllowed());  // a listed symbol never goes through SOES
  EXPECT_TRUE(it->Iterate());
  EXPECT_EQ(it->sent, std::vector<std::string>{"NYSE 300@10.02"});
}

TEST_F(EcnOrderIteratorTest, SoesFallback) {
  Ask("MMAA", 10.02, 500);  // not an allowed market
  auto it = Make(300, 10.10, {"ARCA"}, 1);
  EXPECT_TRUE(it->Iterate());
  // The market maker cannot be reached directly, so its price is taken through SOES instead.
  EXPECT_EQ(it->sent, std::vector<std::string>{"SOES 300@10.02"});

  status = 'H';  // closed market: nothing
  // A new iterator is needed, as the first one already has all its shares working. A pass that
  // sends nothing because of the market status still answers true.
  auto closed = Make(300, 10.10, {"ARCA"}, 1);
  EXPECT_TRUE(closed->Iterate());
  EXPECT_TRUE(closed->sent.empty());

  status = 'F';
  EcnIteratorSettings::Instance().neverSoes = {"MMAA"};
  auto barred = Make(300, 10.10, {"ARCA"}, 1);
  EXPECT_FALSE(barred->SendToMarket("MMAA", 10.02, 300));
  // A name in this set is refused while the switch is on and goes through once it is off.
  EcnIteratorSettings::Instance().soesWhileOff = {"MMBB"};
  EcnIteratorSettings::Instance().soesSwitch = true;
  EXPECT_FALSE(barred->SendToMarket("MMBB", 10.02, 300));
  EcnIteratorSettings::Instance().soesSwitch = false;
  EXPECT_TRUE(barred->SendToMarket("MMBB", 10.02, 300));
  // Only the last attempt got as far as sending; the two barred ones were turned away earlier and
  // left no entry.
  EXPECT_EQ(barred->sent, std::vector<std::string>{"SOES 300@10.02"});
}

// A direct book's level is also a montage entry (marked): the ECN walk takes it, the level 2
// walk passes it over; a market maker of the same name without a direct book is taken.
TEST_F(EcnOrderIteratorTest, ADirectBooksMontageEntryIsOfferedOnce) {
  EcnAsk("ISLD", 10.02, 200);
  Ask("ISLD", 10.02, 200);
  // Marks the entry that was just added, so this has to follow its Ask call directly.
  quote->asks.back().marked = true;
  Ask("MMAA", 10.02, 100);
  quote->asks.back().marked = true;  // marked, but no direct book of that name
  auto it = Make(1000, 10.03, {"ISLD", "MMAA"});
  EXPECT_TRUE(it->Iterate());
  EXPECT_EQ(it->sent, (std::vector<std::string>{"ISLD 200@10.02", "MMAA 100@10.02"}));
}

TEST_F(EcnOrderIteratorTest, RefusalsEndThePass) {
  EcnAsk("ISLD", 10.02, 100);
  auto it = Make(1000, 10.03, {"ISLD"});
  it->refuse["ISLD"] = 5;
  // The refused request makes no order, so the active count stays at zero and the pass reports
  // failure.
  EXPECT_FALSE(it->Iterate());
  EXPECT_EQ(it->GetActiveShares(), 0);
}

TEST_F(EcnOrderIteratorTest, Exclusions) {
  Ask("ARCA", 10.02, 200);
  Ask("ARCA", 10.03, 200);
  auto it = Make(400, 10.05, {"ARCA"});
  // An exclusion is accepted only at a price where this iterator already has orders, hence the
  // pass before the next attempt.
  it->AddExclusion("ARCA", 10.02);  // no orders there yet: not added
  EXPECT_TRUE(it->GetExclusions("ARCA").empty());
  ASSERT_TRUE(it->Iterate());
  it->AddExclusion("ARCA", 10.03);
  EXPECT_TRUE(it->IsExcluded("ARCA", 10.03));
  // For a buy an exclusion at 10.03 also covers lower prices, while 10.04 stays open.
  EXPECT_TRUE(it->IsExcluded("ARCA", 10.02));  // better for a buy
  EXPECT_FALSE(it->IsExcluded("ARCA", 10.04));
  it->ClearExclusions("ARCA");
  EXPECT_FALSE(it->IsExcluded("ARCA", 10.03));

  // -1 excludes the market at every price; pruning drops what the own side no longer shows.
  it->AddExclusion("ARCA", 10.02);
  Bid("ARCA", 10.00, 100);
  // ARCA now bids 10.00 only, so the exclusion at 10.02 has no match on the buyer's side and is
  // dropped.
  it->PruneExclusions();
  EXPECT_TRUE(it->GetExclusions("ARCA").empty());
}

TEST_F(EcnOrderIteratorTest, SumsFollowOrderChangesAndCancelAllCancelsWhatWorks) {
  Ask("ARCA", 10.02, 200);
  Ask("MMAA", 10.03, 200);
  auto it = Make(400, 10.05, {"ARCA", "MMAA"});
  ASSERT_TRUE(it->Iterate());
  ASSERT_EQ(it->orders.size(), 2u);
  // Refers to the same order object the iterator was given, so the edits below imitate a fill of
  // that order.
  auto& a = it->orders[0];
  a->activeShares = 0;
  a->executedShares = 200;
  // 200 shares at 10.02 come to 2004, from which the average price is worked out again.
  a->executedAmount[0] = 2004;
  // The iterator is told of the change before its sums are checked. An order it did not send is
  // answered with false, as the last check of this block shows.
  EXPECT_TRUE(it->OnOrderChanged(a));
  EXPECT_EQ(it->GetExecutedShares(), 200);
  EXPECT_EQ(it->GetActiveShares(), 200);
  EXPECT_DOUBLE_EQ(it->GetAveragePrice(), 10.02);
  EXPECT_EQ(it->GetSharesAt("ARCA", 10.02), 0);
  EXPECT_FALSE(it->OnOrderChanged(std::make_shared<Order>(OrderArgs())));

  // Stops the iterator and asks for a cancel only where shares still work: the second order is
  // marked, the filled one keeps its old cancel type.
  it->CancelAll();
  EXPECT_TRUE(it->IsStopped());
  EXPECT_EQ(it->orders[1]->cancelType, smart);
  EXPECT_EQ(a->cancelType, uninitiated);  // nothing left to cancel

  std::string label, value;
  ASSERT_TRUE(it->DescribeField(0, label, value));
  EXPECT_NE(value.find("Executed:200"), std::string::npos);
}

TEST_F(EcnOrderIteratorTest, PendingFillOrders) {
  Ask("ARCA", 10.02, 200);
  EcnAsk("ISLD", 10.03, 100);
  auto [orders, remaining] =
      OrderFactory::MakePendingFillOrders(accounts_.front().get(), quote, 10.03, 500, true, {"ARCA", "ISLD"}, {}, "[f]");
  EXPECT_EQ(orders.size(), 2u);
  // Of 500 wanted, 200 are found at ARCA and 100 at ISLD, whose price equals the limit, so 200 are
  // left without an order.
  EXPECT_EQ(remaining, 200);
}

}  // namespace
}  // namespace suptest
