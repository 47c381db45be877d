// The ticket's outside inputs on the fake backend with a manual scheduler and clock: tier
// keys, the quote poll after a symbol change, quote and tier notices, and the window that a
// confirmation opens when no ticket is visible.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/orderentry/OrderEntryBinders.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandOEW.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/IncrementSettings.h"
#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/main/QVDetachedFrame.h"

using nbrt::Message;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::QVDetachedFrame;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::orderentry::QVOrderEntryWnd2;
using nbcommands::CommandOEWKey;

namespace FullQuoteMessages = nbmarketdata::FullQuoteMessages;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

using nborderentry::OENumberText;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;

namespace {

using oewtest::TicketFixture;

class InputsFixture : public TicketFixture {
 protected:
  InputsFixture() {
    plat::SetUtcClock(&clock);
    sched.Install();
    group = nbtest::TestGroups().GetGroup(5);
  }
  ~InputsFixture() override {
    Settle();
    group.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
  }
  void Settle() { sched.SettlePending(fake); }
  // Moves the clock on and lets the scheduler's timer fire.
  void Advance(int64_t ticks) {
    clock.Advance(ticks);
    if (sched.timer) sched.timer->Fire();
    Settle();
  }
  std::unique_ptr<QVOrderEntryWnd2> Grid() {
    auto w = Open("Order Entry 4");
    if (w) w->GroupMember::SetGroup(group);
    Settle();
    return w;
  }

  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  std::shared_ptr<Group> group;
};

TEST_F(InputsFixture, ASymbolWithoutAnInsideMarketIsPolledFortyTimesFiftyMillisecondsApart) {
  auto w = Grid();
  ASSERT_TRUE(w);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get("ZQZQ", true);
  group->SetSymbol("ZQZQ", 0, "", nullptr);
  Settle();
  EXPECT_EQ(w->impl->quote, q);
  EXPECT_EQ(w->impl->currentSymbol, "ZQZQ");
  EXPECT_EQ(w->impl->quoteRetryCount, 1);
  EXPECT_EQ(sched.timer->lastWaitNs, 50'000'000);
  for (int i = 2; i <= 40; ++i) {
    Advance(500000);
    EXPECT_EQ(w->impl->quoteRetryCount, i);
  }
  // The fortieth round schedules no other.
  const int64_t before = w->impl->quoteTaskRound;
  Advance(500000);
  Advance(500000);
  EXPECT_EQ(w->impl->quoteTaskRound, before);
  EXPECT_DOUBLE_EQ(w->Ticket().bidReference, 0);

  // A new symbol starts again; once the market is there the poll stops and the prices come in.
  std::shared_ptr<Quote> r = nbmarketdata::NoSessionMarketData().Quotes().Get("ZRZR", true);
  group->SetSymbol("ZRZR", 0, "", nullptr);
  Settle();
  EXPECT_EQ(w->impl->quoteRetryCount, 1);
  EXPECT_EQ(w->impl->quote, r);
  r->bid = 20.10;
  r->ask = 20.12;
  Advance(500000);
  EXPECT_EQ(w->impl->quoteRetryCount, 1);
  EXPECT_DOUBLE_EQ(w->Ticket().bidReference, 20.10);
  EXPECT_DOUBLE_EQ(w->Ticket().askReference, 20.12);
  EXPECT_EQ(w->Ticket().symbol, "ZRZR");
  const int64_t stopped = w->impl->quoteTaskRound;
  Advance(500000);
  EXPECT_EQ(w->impl->quoteTaskRound, stopped);
}

// The ticket copies the group quote's two texts: its listing market, which picks the on-open
// and on-close route, and its security type, "O" narrowing the order types.
TEST_F(InputsFixture, TheTicketTakesTheQuotesListingMarketAndSecurityType) {
  auto w = Grid();
  ASSERT_TRUE(w);
  struct Case {
    const char* symbol;
    const char* market;
    const char* type;
    const char* auctionRoute;  // "" not asked
  } cases[] = {{"ZTXA", "NSDQ", "1", "SIZE"}, {"ZTXB", "ARCA", "1", "ARCA"}, {"ZTXC", "NYSE", "O", ""}};
  for (const Case& c : cases) {
    std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(c.symbol, true);
    q->primaryMarket = c.market;
    q->securityType = c.type;
    group->SetSymbol(c.symbol, 0, "", nullptr);
    Settle();
    ASSERT_EQ(w->impl->quote, q);
    EXPECT_EQ(w->Ticket().listedMarket, c.market) << c.symbol;
    EXPECT_EQ(w->Ticket().quoteClass, c.type) << c.symbol;
    if (*c.auctionRoute) {
      w->Ticket().orderType = "Market On Open";
      w->ApplyOrderEntrySettings();
      EXPECT_EQ(w->impl->routeState.machine.params.route.defaultText, c.auctionRoute) << c.symbol;
      w->Ticket().orderType = "Limit";
    }
  }
}

TEST_F(InputsFixture, AStopLimitTicketDropsItsStopOnASymbolChange) {
  auto w = Grid();
  ASSERT_TRUE(w);
  w->Ticket().orderType = "Stop Limit";
  w->Ticket().secondaryPrice = 9.9;
  group->SetSymbol("ZQZQ", 0, "", nullptr);
  Settle();
  EXPECT_TRUE(w->symbolChanged);
  EXPECT_DOUBLE_EQ(w->Ticket().secondaryPrice, 0);
  EXPECT_EQ(w->Ticket().secondSymbol, "ZQZQ");
}

TEST_F(InputsFixture, QuoteAndTierNoticesReachTheTicket) {
  auto w = Grid();
  ASSERT_TRUE(w);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get("ZQZQ", true);
  group->SetSymbol("ZQZQ", 0, "", nullptr);
  Settle();
  ASSERT_EQ(w->impl->quote, q);
  // A level 1 update: the inside prices follow.
  q->bid = 5.01;
  q->ask = 5.03;
  QuoteMessages::MsgRspL1Update update;
  w->HandleMessage(&update);
  EXPECT_DOUBLE_EQ(w->Ticket().bidReference, 5.01);
  EXPECT_DOUBLE_EQ(w->Ticket().askReference, 5.03);

  // A tier notice: only with "TSS" on and only for the ticket's symbol.
  Quote::SetTierSize("ZQZQ", 700);
  QuoteMessages::MsgNotifyTierSize other("ZRZR", 700), own("ZQZQ", 700);
  w->Ticket().size = 100;
  w->HandleMessage(&own);
  EXPECT_EQ(w->Ticket().size, 100);
  w->impl->settings.TSS.Set(true);
  w->HandleMessage(&other);
  EXPECT_EQ(w->Ticket().size, 100);
  w->HandleMessage(&own);
  EXPECT_EQ(w->Ticket().size, 700);
}

// The moving market changes the quote's inside through any of these messages (a direct
// book's snapshot among them, as the simulator sends one per venue update): the grid ticket
// shows the new inside after each, not the one before.
TEST_F(InputsFixture, TheGridTicketShowsTheInsideAfterEveryMessageThatMovesIt) {
  auto w = Grid();
  ASSERT_TRUE(w);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get("ZQZQ", true);
  q->bid = 22.24;
  q->ask = 22.26;
  group->SetSymbol("ZQZQ", 0, "", nullptr);
  Settle();
  ASSERT_EQ(w->impl->quote, q);
  ASSERT_TRUE(w->impl->bidText && w->impl->askText);
  const struct {
    const char* what;
    uint32_t type;
  } moves[] = {{"direct book snapshot", QuoteMessages::kRspECN},
               {"direct book update", QuoteMessages::kRspECNUpdate},
               {"direct books lost", QuoteMessages::kRspDirectQuotesLost},
               {"level 1 update", QuoteMessages::kRspL1Update},
               {"level 2 snapshot", QuoteMessages::kRspL2},
               {"level 2 update", QuoteMessages::kRspL2Update},
               {"level 2 refresh", QuoteMessages::kRspL2Refresh},
               {"global quote data", FullQuoteMessages::kGlobalQuoteDataUpdate}};
  double bid = q->bid;
  for (const auto& m : moves) {
    bid += 0.01;
    q->bid = bid;
    q->ask = bid + 0.02;
    Message message(m.type);
    w->HandleMessage(&message);
    Settle();
    EXPECT_DOUBLE_EQ(w->Ticket().bidReference, q->bid) << m.what;
    EXPECT_EQ(w->impl->bidText->DEText::text, OENumberText(q->bid)) << m.what;
    EXPECT_EQ(w->impl->askText->DEText::text, OENumberText(q->ask)) << m.what;
  }
}

TEST_F(InputsFixture, TierKeysStepTheTicketAndJoinTheNextLevel) {
  auto w = Grid();
  ASSERT_TRUE(w);
  auto& t = w->Ticket();
  auto press = [&](int32_t mode) {
    auto key = std::make_shared<CommandOEWKey>(mode);
    w->OnConfirmCommandEntered(nullptr, key.get());
  };
  nbtest::SetPriceSteps(config, 0.1);
  nbtest::SetPriceStep(config, 0, 0.01);
  const double stepA = w->PriceIncrement(true, false, false, false);
  ASSERT_GT(stepA, 0);
  t.price = 10;
  press(CommandOEWKey::kIncPrice);
  EXPECT_NEAR(t.price, 10 + stepA, 1e-9);
  press(CommandOEWKey::kDecPrice);
  EXPECT_NEAR(t.price, 10, 1e-9);
  t.price = 0;
  press(CommandOEWKey::kDecPrice);  // never below zero
  EXPECT_DOUBLE_EQ(t.price, 0);

  // Size steps of 100: 100 down stays (0 is below 1); up goes to 200 and the display follows.
  ASSERT_DOUBLE_EQ(w->SizeIncrement(true, false, false, false), 100);
  t.size = t.displaySize = 100;
  press(CommandOEWKey::kDecSize);
  EXPECT_EQ(t.size, 100);
  press(CommandOEWKey::kIncSize);
  EXPECT_EQ(t.size, 200);
  EXPECT_EQ(t.displaySize, 200);
  t.displaySize = 0;  // a hidden order stays hidden
  press(CommandOEWKey::kIncSize);
  EXPECT_EQ(t.size, 300);
  EXPECT_EQ(t.displaySize, 0);

  // Joining levels: up through the bids then the asks, down through the asks then the bids.
  auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "ZQZQ");
  for (double p : {10.02, 10.01, 10.00}) {
    MMQuote e;
    e.price = p;
    q->bids.push_back(e);
  }
  for (double p : {10.04, 10.05}) {
    MMQuote e;
    e.price = p;
    q->asks.push_back(e);
  }
  w->impl->quote = q;
  struct Case {
    double from;
    int32_t mode;
    double to;
  };
  for (const Case& c : {Case{10.00, CommandOEWKey::kJoinLevelUp, 10.02}, Case{10.02, CommandOEWKey::kJoinLevelUp, 10.04},
                        Case{10.05, CommandOEWKey::kJoinLevelUp, 10.05}, Case{10.05, CommandOEWKey::kJoinLevelDown, 10.04},
                        Case{10.04, CommandOEWKey::kJoinLevelDown, 10.02}, Case{9.5, CommandOEWKey::kJoinLevelDown, 9.5}}) {
    t.price = c.from;
    press(c.mode);
    EXPECT_DOUBLE_EQ(t.price, c.to) << c.from << " mode " << c.mode;
  }
  t.price = 10;
  press(CommandOEWKey::kShiftIncPrice);  // step B: the second modifier's
  EXPECT_NEAR(t.price, 10.1, 1e-9);
  w->impl->quote.reset();
}

TEST_F(InputsFixture, LevelTwoSizeModesTakeTheTierSize) {
  auto w = Grid();
  ASSERT_TRUE(w);
  Quote::SetTierSize("ZQZQ", 400);
  OrderEntrySetFlags policy = w->impl->settings.ENME.value;
  policy.modes[OrderEntrySetFlags::kSize] = 12;
  policy.openingCapKind = 3;
  w->impl->settings.ENME.Set(policy);
  OrderEntryDefaults line;
  line.symbol = "ZQZQ";
  line.side = 'S';
  line.price = 7.5;
  line.size = 300;
  line.route = "ARCA";
  w->OnLevel2Selected(line, false);
  EXPECT_EQ(w->Ticket().size, 400);
  // Without a position, mode 13 is the tier size too.
  policy.modes[OrderEntrySetFlags::kSize] = 13;
  w->impl->settings.ENME.Set(policy);
  w->OnLevel2Selected(line, false);
  EXPECT_EQ(w->Ticket().size, 400);
  EXPECT_EQ(w->Ticket().route, "ARCA");
}

TEST_F(InputsFixture, AConfirmationOpensATicketOnlyWhenNoneIsVisible) {
  auto visible = Open("Order Entry 4");
  ASSERT_TRUE(visible);
  ASSERT_TRUE(visible->IsWindowVisible());
  const size_t frames = nbtest::TestWindowManager().Frames().size();
  EXPECT_FALSE(QVOrderEntryWnd2::EnsureTicketVisible(nbtest::TestWindowManager()));
  EXPECT_EQ(nbtest::TestWindowManager().Frames().size(), frames);
  visible->ShowWindow(SW_HIDE);
  EXPECT_TRUE(QVOrderEntryWnd2::EnsureTicketVisible(nbtest::TestWindowManager()));
  Settle();
  bool shown = false;
  for (QVOrderEntryWnd2* t : QVOrderEntryWnd2::All())
    if (t != visible.get() && t->GetSafeHwnd() && t->IsWindowVisible()) shown = true;
  EXPECT_TRUE(shown);
  // The ticket now open is visible: no second one.
  EXPECT_FALSE(QVOrderEntryWnd2::EnsureTicketVisible(nbtest::TestWindowManager()));
  for (QVDetachedFrame* f : std::set<QVDetachedFrame*>(nbtest::TestWindowManager().Frames()))
    nbtest::TestWindowManager().CloseFrameOnPage(f, -1, nullptr);
  Settle();
}

}  // namespace
