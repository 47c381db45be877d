/*
 * Feeds real message objects to a MessagesCache on the main strand and compares the rows that
 * appear in categories 0, 1 and 2 with the expected texts. Each cache test first builds its cache
 * from an Environment, whose callbacks let the test change the session, the account or a switch
 * while the cache is alive. Messages then go in one at a time, and rows are compared by count and
 * by last text. The order, execution and tick tests add an account the cache can look up, while
 * the tick row and filter tests exercise those types without going through a cache.
 */
#include "Business/alerts/MessagesCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/AdminMessages.h"
#include "runtime/Observable.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbaccounts::Account;
using nbaccounts::Position;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace AdminMessages = nbconfig::AdminMessages;
namespace BroadcastMessages = nbconfig::BroadcastMessages;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::StrandPtr;

using nbrt::DaysFromCivil;

using nbalerts::CacheMessageLog;
using nbalerts::MessageRow;
using nbalerts::MessagesCache;
using nbalerts::MsgShortSaleRefusal;
using nbalerts::TickFilter;
using nbalerts::TickFilterLevelName;
using nbalerts::TickLevelOf;
using nbalerts::TickRow;
namespace messagecols = nbalerts::messagecols;
namespace msgcat = nbalerts::msgcat;
namespace msgrows = nbalerts::msgrows;

namespace {

// Collects the message column in row order, oldest first. The category pointer is used unchecked,
// and Category gives null for an index such as 7, so pass only 0 to 2.
std::vector<std::string> Texts(MessagesCache& c, int category) {
  std::vector<std::string> out;
  for (const msgrows::RowPtr& r : c.Category(category)->Rows()) out.push_back(r->Cell(messagecols::kMessage));
  return out;
}

// Holds one reference to the shared cache. Creation and message handling go through the strand,
// while the tests read the rows directly.
struct CacheFixture : ::testing::Test {
  StrandPtr strand = cfgtest::MainStrand();
  std::shared_ptr<MessagesCache> cache;
  // The inner lambda refers to this function's own parameter, so it can be called only while Make
  // is still running. Callbacks inside env are copied along with it, but whatever those capture by
  // reference must outlive the cache.
  void Make(MessagesCache::Environment env) {
    cfgtest::OnStrand(strand, [&] { cache = MessagesCache::Instance(true, [&] { return env; }); });
  }
  // The message is passed by address and is often a temporary, so handling has to finish before
  // OnStrand returns. The tests rely on this too: they look at the rows right after the call
  // without pumping.
  void Deliver(const Message& m) {
    cfgtest::OnStrand(strand, [&] { cache->HandleMessage(&m); });
  }
  // The reference goes first and the queue is drained afterwards, so that work still pending runs
  // now and not during the next test.
  void TearDown() override {
    cache.reset();
    cfgtest::PumpPending();
  }
};

// The expected order is fixed: executors in the order listed, then quote, scanner and stored
// connection failures. The market status goes to category 2, where 'F' reads as "Market open".
TEST_F(CacheFixture, StartUpNoticesThenTheMarketStatus) {
  MessagesCache::Environment env;
  env.executorsDown = {"ACCT01", "ACCT02"};
  env.quoteDown = true;
  env.scannerDown = true;
  env.connectionFailures[1] = "Connection to trading server failed";
  env.marketStatus = 'F';
  env.session = 0;
  Make(env);
  EXPECT_EQ(Texts(*cache, 0), (std::vector<std::string>{"WARNING: EXECUTOR ACCT01 SERVICE NOT CONNECTED",
                                                         "WARNING: EXECUTOR ACCT02 SERVICE NOT CONNECTED",
                                                         "WARNING: QUOTE SERVICE NOT CONNECTED",
                                                         "WARNING: SCANNER SERVICE NOT CONNECTED",
                                                         "Connection to trading server failed"}));
  EXPECT_EQ(Texts(*cache, 2), std::vector<std::string>{"Market open"});
  const auto* row = dynamic_cast<const MessageRow*>(cache->Category(0)->Rows().front().get());
  EXPECT_EQ(row->ColorId(), 0x100000fu);
  EXPECT_EQ(row->Cell(messagecols::kCategory), "Notice");
}

// The cases share one cache and run in order, which matters for the market status: the second 'H'
// gives no line because the first already set that status.
TEST_F(CacheFixture, OneLinePerMessageType) {
  Make({});
  ExecutorMessages::MsgRspBuyingPower bp;
  // Amounts are rounded to whole dollars and grouped, so 1234567.5 must read $1,234,568.
  bp.amount1 = 1234567.5;
  bp.account = "TRADER1";
  // Prices show up to four decimals here and at least two: 12.3456789 becomes 12.3457, while 12.5
  // becomes 12.50.
  AccountMessages::MsgOrderRepriced repriced(12.3456789);
  AccountMessages::MsgOrderRepriced repricedWhole(12.5);
  AccountMessages::MsgAccountMessage accountText(nullptr, "Account locked", nullptr);
  QuoteMessages::MsgRspLogin login;
  login.texts[3] = "Welcome back";
  QuoteMessages::MsgRspLogin quietLogin;
  AdminMessages::MsgRspInfo info("Server restarts at 18:00");
  // This text, the one starting with an asterisk, the bare "Market open" and the empty one must
  // each be swallowed, although an ordinary text of the same message type gives a line in category
  // 1.
  AdminMessages::MsgRspInfo command("x [cmd]: reload");
  AdminMessages::MsgRspInfo starred("*hidden");
  AdminMessages::MsgRspInfo status("Market open");
  AdminMessages::MsgRspInfo empty("");
  QuoteMessages::MsgRspMarketStatus halted('H');
  QuoteMessages::MsgRspMarketStatus haltedAgain('H');
  QuoteMessages::MsgRspMarketStatus unknown('Z');
  AccountMessages::MsgLinkStatus linkLost(0);
  linkLost.text = "Executor connection lost";
  AccountMessages::MsgLinkStatus quietLink(1);
  // Message, the category its line goes to, the line (empty: none).
  std::vector<std::tuple<const Message*, int, std::string>> cases = {
      {&bp, 1, "Buying Power set to $1,234,568 TRADER1"},
      {&repriced, 2, "Order repriced to 12.3457 to avoid Book Match"},
      {&repricedWhole, 2, "Order repriced to 12.50 to avoid Book Match"},
      {&accountText, 0, "Account locked "},
      {&login, 0, "Welcome back"},
      {&quietLogin, 0, ""},
      {&info, 1, "Server restarts at 18:00"},
      {&command, 1, ""},
      {&starred, 1, ""},
      {&status, 1, ""},
      {&empty, 1, ""},
      {&halted, 2, "Market halted"},
      {&haltedAgain, 2, ""},
      {&unknown, 2, ""},
      {&linkLost, 0, "Executor connection lost"},
      {&quietLink, 0, ""},
  };
  for (const auto& [message, category, line] : cases) {
    SCOPED_TRACE(message->type);
    // All three categories are counted before the message, so a line that lands in the wrong one
    // fails the test as surely as a missing line.
    size_t before[3] = {Texts(*cache, 0).size(), Texts(*cache, 1).size(), Texts(*cache, 2).size()};
    Deliver(*message);
    for (int c = 0; c < 3; ++c) {
      size_t added = line.empty() || c != category ? 0 : 1;
      ASSERT_EQ(Texts(*cache, c).size(), before[c] + added) << "category " << c;
    }
    if (!line.empty()) EXPECT_EQ(Texts(*cache, category).back(), line);
  }
  // An unknown status gives no line but is still stored, so the last value delivered wins.
  EXPECT_EQ(cache->MarketStatus(), 'Z');
}

// Four things are checked in sequence: history with text gives a row, empty history gives none,
// history after the end message is ignored, and live text still comes through after the end.
TEST_F(CacheFixture, AdminHistoryKeepsItsTimeUntilItsEnd) {
  Make({});
  // 2026-03-05 14:30:15 UTC.
  int64_t when = (DaysFromCivil(2026, 3, 5) * 86400 + 14 * 3600 + 30 * 60 + 15) * 10000000;
  Deliver(BroadcastMessages::MsgRspAdminHistory("Holiday hours", "ADMIN", when));
  Deliver(BroadcastMessages::MsgRspAdminHistory("", "ADMIN", when));
  Deliver(BroadcastMessages::MsgRspAdminHistoryEnd());
  Deliver(BroadcastMessages::MsgRspAdminHistory("Late history", "ADMIN", when));
  Deliver(AdminMessages::MsgRspInfo("Live text"));
  EXPECT_TRUE(cache->AdminHistoryEnded());
  EXPECT_EQ(Texts(*cache, 1), (std::vector<std::string>{"Holiday hours", "Live text"}));
  const auto* row = dynamic_cast<const MessageRow*>(cache->Category(1)->Rows().front().get());
  // The row carries the time from the message and not the time of arrival; the time and date
  // columns are formatted from it.
  EXPECT_EQ(row->Time(), when);
  EXPECT_EQ(row->Cell(messagecols::kTimestamp), "14:30:15");
  EXPECT_EQ(row->Cell(messagecols::kDate), "03/05");
  EXPECT_EQ(row->Cell(messagecols::kCategory), "Admin");
}

TEST_F(CacheFixture, NightSessionLineOnlyWhenNightTradingIsAllowed) {
  for (bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    uint8_t session = 0;
    MessagesCache::Environment env;
    env.session = 0;
    // Reads the loop's variable on each call, so assigning session before a Deliver is what the
    // cache sees as the new session.
    env.currentSession = [&] { return session; };
    env.nightTradingAllowed = [&] { return allowed; };
    Make(env);
    session = 1;
    Deliver(Message(ApplicationMessages::kTradingSessionChange));
    // Going back to session 0 adds no line even when night trading is allowed, yet the cache must
    // still take over the new value.
    session = 0;
    Deliver(Message(ApplicationMessages::kTradingSessionChange));
    EXPECT_EQ(Texts(*cache, 2), allowed ? std::vector<std::string>{"Night Session Open"} : std::vector<std::string>{});
    EXPECT_EQ(cache->Session(), 0);
    // The cache has to go inside the loop: its callbacks refer to variables of this pass, and the
    // next Make needs a fresh instance to start with no rows.
    cache.reset();
    cfgtest::PumpPending();
  }
}

TEST_F(CacheFixture, EachCategoryKeepsItsNewestThousandRows) {
  Make({});
  cfgtest::OnStrand(strand, [&] {
    cache->AddText("notice", 0, msgcat::kPlain);
    // The bound is inclusive, so 1001 rows go in, t0 to t1000. The oldest one, t0, is pushed out
    // and t1 becomes the front.
    for (int i = 0; i <= MessagesCache::kRowsPerCategory; ++i) cache->AddText("t" + std::to_string(i), 2, msgcat::kPlain);
    // Text for a category that doesn't exist is discarded, and no category is created for it.
    cache->AddText("dropped", 7, msgcat::kPlain);
  });
  auto trading = Texts(*cache, 2);
  ASSERT_EQ(trading.size(), 1000u);
  EXPECT_EQ(trading.front(), "t1");
  EXPECT_EQ(trading.back(), "t1000");
  // The limit counts per category: the flood in category 2 must not push out the one row here.
  EXPECT_EQ(Texts(*cache, 0), std::vector<std::string>{"notice"});
  EXPECT_EQ(cache->Category(7), nullptr);
}

TEST_F(CacheFixture, PostTextWithoutACacheIsLostAndFromOtherThreadsKeepsOrder) {
  CacheMessageLog messages;
  messages.PostText("before any cache", 0, msgcat::kPlain);
  Make({});
  EXPECT_TRUE(Texts(*cache, 0).empty());
  constexpr int kPerThread = 200;
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t)
    posters.emplace_back([t, &messages] {
      // Each text is the thread number, a colon and a running number, such as "2:57", so the check
      // below can tell the posters apart.
      for (int i = 0; i < kPerThread; ++i) messages.PostText(std::to_string(t) + ":" + std::to_string(i), 2, 0);
    });
  for (auto& p : posters) p.join();
  // Posts from other threads arrive later through the strand's queue, so the test pumps until all
  // 600 rows are there.
  ASSERT_TRUE(cfgtest::PumpUntil([&] { return Texts(*cache, 2).size() == 3 * kPerThread; }));
  // The next number expected from each thread. Rows of different threads may interleave freely,
  // but each thread's own numbers must come without gaps or swaps.
  int next[3] = {0, 0, 0};
  for (const std::string& s : Texts(*cache, 2)) {
    int t = s[0] - '0';
    EXPECT_EQ(s.substr(2), std::to_string(next[t]++));
  }
  // Once the last holder lets go the next cache starts empty.
  cache.reset();
  cfgtest::PumpPending();
  // With false as first argument Instance only looks for an existing cache and creates none.
  EXPECT_EQ(MessagesCache::Instance(false, {}), nullptr);
  messages.PostText("lost", 0, msgcat::kPlain);
  Make({});
  EXPECT_TRUE(Texts(*cache, 0).empty());
}

}  // namespace

namespace {

// Adds one ready account, ACCT01, that the cache finds through its environment. The callbacks
// capture the fixture, so a test can flip showTriggered or the account's state between messages.
struct OrderLines : CacheFixture {
  OrderLines() { accountServices.log = [](const std::string&, const std::string&) {}; }
  nbtest::FakeAccountServices accountServices;
  std::unique_ptr<Account> account;
  bool showTriggered = false;
  void SetUp() override {
    cfgtest::OnStrand(strand, [&] {
      account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "ACCT01", false);
      account->name = "Trader One";
      // Needed for any order line to appear, since requests for an account that isn't initialized
      // are dropped.
      account->initialized = true;
    });
    MessagesCache::Environment env;
    env.findAccount = [this](const std::string& id) { return id == "ACCT01" ? account.get() : nullptr; };
    env.showTriggeredOrders = [this] { return showTriggered; };
    // Translates only VENUE and returns other names unchanged, which lets the table tell a
    // translated name from a raw one.
    env.marketAlias = [](const std::string& name) { return name == "VENUE" ? std::string("ALIAS") : name; };
    Make(env);
  }
  // The cache goes before the account because its findAccount callback hands out a raw pointer to
  // that account. The account is then destroyed on the strand, where it was created.
  void TearDown() override {
    CacheFixture::TearDown();
    cfgtest::OnStrand(strand, [&] { account.reset(); });
    cfgtest::PumpPending();
  }
};

TEST_F(OrderLines, CreateOrderLinesAsATable) {
  struct Case {
    std::string symbol;
    char side;
    int32_t shares;
    double price;
    bool market;
    int32_t leg;
    std::string contra;
    std::string tags;
    std::string line;  // empty: none
  };
  // Share counts print without sign, so -200 reads 200. A contra follows TO on a sale and FROM on
  // a purchase, and passes through the alias as well. A leg number gives only the short indented
  // ratio line. Without a symbol the price decides: zero is EVEN, otherwise a buy is DEBIT and a
  // sale CREDIT. A symbol with a leading '!' counts contracts, keeps the raw market name and
  // appends the decoded terms, so 260305P12.5 becomes Mar 5, '26 PUT 12.50.
  const Case cases[] = {
      {"ABCD", 'B', 1000, 12.5, false, 0, "", "", "BUYING 1,000 SHARES ABCD AT 12.50 ACCT01 ON ALIAS"},
      {"ABCD", 'S', -200, 0, true, 0, "MMKR", "", "SELLING 200 SHARES ABCD AT MKT ACCT01 ON ALIAS TO MMKR"},
      {"ABCD", 'B', 100, 1.123456, false, 0, "VENUE", "", "BUYING 100 SHARES ABCD AT 1.123456 ACCT01 ON ALIAS FROM ALIAS"},
      {"ABCD", 'B', 1, 1, false, 2, "", "", "    BUYING RATIO 1 SHARES ABCD"},
      {"", 'B', 10, 0, false, 0, "", "", "EVEN QTY 10  ACCT01 ON ALIAS"},
      {"", 'B', 10, 1.25, false, 0, "", "", "DEBIT QTY 10  AT 1.25 ACCT01 ON ALIAS"},
      {"", 'S', 10, 1.25, false, 0, "", "", "CREDIT QTY 10  AT 1.25 ACCT01 ON ALIAS"},
      {"!ABCD/260305P12.5", 'B', 3, 1.5, false, 0, "", "",
       "BUYING 3 CONTRACTS !ABCD/260305P12.5 AT 1.50 ACCT01 ON VENUE ABCD Mar  5, '26 PUT  OPEN  12.50"},
      {"ABCD", 'B', 100, 12, false, 0, "", "[T]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ExecutorMessages::MsgReqCreateOrder r("ACCT01");
    r.symbol = c.symbol;
    r.side = c.side;
    r.shares = c.shares;
    r.price = c.price;
    r.isMarket = c.market;
    r.legNumber = c.leg;
    r.contra = c.contra;
    r.typeLetters = c.tags;
    r.market = "VENUE";
    size_t before = Texts(*cache, 2).size();
    Deliver(r);
    if (c.line.empty()) {
      EXPECT_EQ(Texts(*cache, 2).size(), before);
      continue;
    }
    ASSERT_EQ(Texts(*cache, 2).size(), before + 1);
    EXPECT_EQ(Texts(*cache, 2).back(), c.line);
  }
  // Triggered orders show only when both switches say so; unknown or unready accounts never.
  showTriggered = true;
  ExecutorMessages::MsgReqCreateOrder triggered("ACCT01");
  triggered.symbol = "ABCD";
  triggered.shares = 5;
  triggered.typeLetters = "[T]";
  Deliver(triggered);
  // No market was set, so the line ends right after "ON ". A zero price without the market flag
  // prints as 0.00, not MKT.
  EXPECT_EQ(Texts(*cache, 2).back(), "BUYING 5 SHARES ABCD AT 0.00 ACCT01 ON ");
  ExecutorMessages::MsgReqCreateOrder stranger("OTHER");
  stranger.symbol = "ABCD";
  // Counted after the triggered line above, so that neither the unknown account nor the
  // uninitialized one may add to it.
  size_t before = Texts(*cache, 2).size();
  Deliver(stranger);
  account->initialized = false;
  Deliver(triggered);
  EXPECT_EQ(Texts(*cache, 2).size(), before);
}

TEST_F(OrderLines, OrderOutLinesAndShortSaleRefusals) {
  OrderArgs args;
  args.symbol = "ABCD";
  args.shares = 500;
  args.account = account.get();
  auto canceled = std::make_shared<Order>(args);
  // 200 of 500 shares executed and none still active means 300 went out unfilled, which earns the
  // out line. The filled order below also has no active shares but nothing left over, so it gives
  // none.
  canceled->executedShares = 200;
  canceled->activeShares = 0;
  auto filled = std::make_shared<Order>(args);
  filled->executedShares = 500;
  filled->activeShares = 0;
  AccountMessages::MsgOrderChange out(0, canceled, nullptr);
  out.note = "Canceled by the server";
  AccountMessages::MsgOrderChange done(0, filled, nullptr);
  Deliver(out);
  Deliver(done);
  // The quantity to sell is signed and printed without its sign, so -1500 reads 1,500; the second
  // number is shown in parentheses.
  Deliver(MsgShortSaleRefusal("ABCD", -1500, 1200));
  EXPECT_EQ(Texts(*cache, 2), (std::vector<std::string>{"U R OUTABCD Trader One", "Canceled by the server",
                                                        "Short sale rule violation. Cannot sell 1,500 shares of ABCD (1,200)"}));
  // A change with its second linked-order reference or either of its two flags set gives no
  // line, neither the out line nor its text.
  const size_t before = Texts(*cache, 2).size();
  // Sets one field per pass, so each of the three is shown to suppress the line by itself.
  for (int field = 0; field < 3; ++field) {
    SCOPED_TRACE(field);
    AccountMessages::MsgOrderChange skipped(0, canceled, nullptr);
    skipped.note = "not reported";
    if (field == 0) skipped.value64 = 1;
    if (field == 1) skipped.value16 = 1;
    if (field == 2) skipped.value8 = 1;
    Deliver(skipped);
    EXPECT_EQ(Texts(*cache, 2).size(), before);
  }
}

}  // namespace

namespace {

// Checks how a fill is worded from the shares held before it and the crossed flag. The position's
// own share count is never set here, so the position column must come from the change: 300 held
// plus a fill of 1200 gives 1500.
TEST_F(OrderLines, PositionChangeRows) {
  auto data = std::make_shared<SymData>();
  data->symbol = "ABCD";
  std::shared_ptr<Position> position;
  cfgtest::OnStrand(strand, [&] { position = std::make_shared<Position>(data, account.get()); });
  position->symbol = "ABCD";
  struct Case {
    int32_t fill;
    int32_t sharesAfter;
    bool historical;
    std::string message, action;
    uint32_t colour;
  };
  // The action depends on both sides of the fill: from zero it is OPENING, adding to 300 is
  // BOUGHT, shrinking 1500 to 1000 is CLOSING, and reaching zero is CLOSED. The first two kinds
  // are cyan, the reducing ones grey.
  const Case cases[] = {
      {300, 300, false, "BOT 300 - ABCD", "OPENING", msgcat::kCyan},
      {1200, 1500, false, "BOT 1,200 - ABCD", "BOUGHT", msgcat::kCyan},
      {-500, 1000, false, "SLD 500 - ABCD", "CLOSING", msgcat::kGrey},
      {-1000, 0, false, "SLD 1,000 - ABCD", "CLOSED", msgcat::kGrey},
      {-300, -300, false, "SLD 300 - ABCD", "OPENING", msgcat::kCyan},
      {100, -200, true, "", "", 0},  // replayed history: no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    AccountMessages::MsgPositionChange change(position);
    change.execution = Execution::FromValues(1, c.fill, 12.5, false, data, account.get(), 1);
    // As the booking fills it: the shares just before the fill, and whether it opened or added.
    const int32_t held = c.sharesAfter - c.fill;
    change.positionShares = held;
    // True when the fill flips the side or enlarges the holding. From 300 to 1500 it is true; from
    // 1500 to 1000 it is false, since the side stays and the size shrinks.
    change.crossed = (held < 0 && c.sharesAfter > 0) || (held >= 0 && c.sharesAfter < 0) ||
                     std::abs(c.sharesAfter) > std::abs(held);
    change.isHistorical = c.historical;
    size_t before = cache->Category(2)->Rows().size();
    Deliver(change);
    if (c.message.empty()) {
      EXPECT_EQ(cache->Category(2)->Rows().size(), before);
      continue;
    }
    const msgrows::RowPtr& row = cache->Category(2)->Rows().back();
    EXPECT_EQ(row->Cell(messagecols::kMessage), c.message);
    EXPECT_EQ(row->Cell(messagecols::kAction), c.action);
    EXPECT_EQ(row->Cell(messagecols::kPosition), std::to_string(c.sharesAfter));
    EXPECT_EQ(row->Cell(messagecols::kPrice), "12.50");
    EXPECT_EQ(row->Cell(messagecols::kAccount), "") << "one account: no account column";
    EXPECT_EQ(row->ColorId(), c.colour);
    EXPECT_EQ(row->Cell(messagecols::kInsideDepth), "/0/0/") << "no change letters";
  }
  // Released on the strand, and before TearDown destroys the account the position was built with.
  cfgtest::OnStrand(strand, [&] { position.reset(); });
}

TEST_F(OrderLines, TickRowsByKindAndPositionSide) {
  auto data = std::make_shared<SymData>();
  data->symbol = "ABCD";
  std::shared_ptr<Position> position;
  cfgtest::OnStrand(strand, [&] { position = std::make_shared<Position>(data, account.get()); });
  position->symbol = "ABCD";
  position->bid = 10.25;
  position->ask = 10.3;
  position->bidSize = 3;
  position->askSize = 7;
  position->quoteCondition = 'U';
  position->last = 10.27;
  struct Case {
    int32_t kind;
    int32_t shares, phantoms;
    std::string message, word, depth;
    uint32_t colour;
  };
  // The same event is judged by the side held: a dropped bid is BAD for 300 long and GOOD for 300
  // short. The depth cell reads bid letter, bid size, ask size, ask letter, with N on a side that
  // has no event. An unknown kind such as 99 still makes a row, with only the participant's name
  // and neutral colour.
  const Case cases[] = {
      {5, 300, 0, "PART1 Drops Bid", "BAD", "d/3/7/N", msgcat::kBadStrong},
      {5, -300, 0, "PART1 Drops Bid", "GOOD", "d/3/7/N", msgcat::kGoodStrong},
      {4, 0, 100, "PART1 Joins Bid", "good", "U/3/7/N", msgcat::kGoodMild},  // phantom shares count as long
      {16, 100, 0, "PART1 Joins Offer", "bad", "N/3/7/D", msgcat::kBadMild},
      {27, 100, 0, "PART1 Inside Size Change", "", "N/3/7/N", msgcat::kNeutral},
      {99, 100, 0, "PART1 ", "", "N/3/7/N", msgcat::kNeutral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    position->shares = c.shares;
    position->phantomShares = c.phantoms;
    TickRow row("PART1", c.kind, TickLevelOf(c.kind), *position, false);
    EXPECT_EQ(row.Category(), msgcat::kTick);
    EXPECT_EQ(row.Cell(messagecols::kCategory), "Tick");
    EXPECT_EQ(row.Cell(messagecols::kMessage), c.message);
    EXPECT_EQ(row.Cell(messagecols::kAction), c.word);
    EXPECT_EQ(row.Cell(messagecols::kInsideDepth), c.depth);
    // Real and phantom shares are added, so 0 and 100 show as 100.
    EXPECT_EQ(row.Cell(messagecols::kPosition), std::to_string(c.shares + c.phantoms));
    EXPECT_EQ(row.Cell(messagecols::kLastPrice), "10.27");
    EXPECT_EQ(row.Cell(messagecols::kBidTick), "U");
    EXPECT_EQ(row.Cell(messagecols::kInside), "10.25 x 10.30");
    EXPECT_EQ(row.Cell(messagecols::kAccount), "");
    EXPECT_EQ(row.ColorId(), c.colour);
  }
  // The last argument switches the account column on; the rows above pass false and leave it
  // blank.
  TickRow many("PART1", 3, 1, *position, true);
  EXPECT_EQ(many.Cell(messagecols::kAccount), "Trader One");
  cfgtest::OnStrand(strand, [&] { position.reset(); });
}

TEST(MessagesTickFilter, LevelsSymbolsAndExcludedParticipants) {
  // Lower levels are the more important ticks. A kind without a name of its own gets 10, above the
  // highest filter level of 4, so it can't pass.
  EXPECT_EQ(TickLevelOf(3), 1);
  EXPECT_EQ(TickLevelOf(4), 2);
  EXPECT_EQ(TickLevelOf(27), 2);
  EXPECT_EQ(TickLevelOf(7), 3);
  EXPECT_EQ(TickLevelOf(25), 10);
  TickFilter f;  // "Price Only" for positions and phantoms
  // A listed symbol uses this level whatever is held, so NONE at 0 blocks even a held symbol.
  // Others fall back on the levels for shares and phantoms.
  f.symbols = {{"ALLX", 4}, {"ALL", 3}, {"NONE", 0}};
  f.excluded = {"ECNX"};
  struct Case {
    const char* symbol;
    const char* participant;
    int32_t level;
    bool shares, phantoms, passes;
  };
  // A tick passes when its level doesn't exceed the one allowed: HELD allows 1, so level 1 shows
  // and 2 doesn't. The participant exclusion applies on top of that, except at level 4.
  const Case cases[] = {
      {"HELD", "MM", 1, true, false, true},     // "High Bid" at "Price Only"
      {"HELD", "MM", 2, true, false, false},    // "Joins Bid" is not
      {"HELD", "ECNX", 1, true, false, false},  // an excluded participant
      {"FLAT", "MM", 1, false, false, false},   // neither shares nor phantoms: level 0
      {"ALL", "MM", 3, false, false, true},     // the symbol's own level wins
      {"ALL", "ECNX", 3, true, false, false},   // "All Ticks" keeps the exclusions
      {"ALLX", "ECNX", 3, true, false, true},   // "All Ticks (No Filter)" ignores them
      {"ALLX", "MM", 10, true, false, false},   // unnamed kinds never show
      {"NONE", "MM", 1, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Passes(c.symbol, c.participant, c.level, c.shares, c.phantoms), c.passes)
        << c.symbol << " " << c.participant << " " << c.level;
  // HELD has both shares, allowing level 1, and phantoms, now allowing 3. A level 3 tick passes
  // only if the larger one counts.
  f.phantoms = 3;
  EXPECT_TRUE(f.Passes("HELD", "MM", 3, true, true)) << "the larger of the two levels";
  EXPECT_EQ(TickFilterLevelName(4), "All Ticks (No Filter)");
}

}  // namespace
