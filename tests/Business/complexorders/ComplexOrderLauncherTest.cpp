// The launcher on its own: its refusals in order, bad legs, contract values, readiness and
// prices of legs, ready callbacks, the time-out, the trace text and the net figures.
#include "Business/marketdata/MarketDataHost.h"
#include "Business/complexorders/OrderCheckHelpers.h"
#include "LauncherTestSupport.h"
#include "runtime/TextHelpers.h"

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::Service;

using nbrt::FormatDuration;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;

namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace cotest;
using nbcomplexorders::IsValidLegPrice;


// Fixture for the launcher's tests. Call and Put return legs whose quote, trades and details are
// already in place, so a test that wants a pending leg builds a ComplexOrderLeg itself.
class LauncherTest : public LauncherFixture {
 protected:
  // XYZ is the only underlier this class makes itself, and the launchers below rely on its data.
  // It is made after the base set-up.
  void SetUp() override {
    LauncherFixture::SetUp();
    SymData::Make("XYZ", {}, nullptr, {}, 50, 50, 100, {});
  }
  // The contract and premium parameters let a test make this leg disagree with a Put leg, which
  // takes MakeOption's defaults for both.
  ComplexOrderLeg Call(char side, int32_t ratio, double bid = 1.00, double ask = 1.20, int32_t contract = 100,
                       double premium = 100) {
    return ReadyLeg(kCall, side, ratio, bid, ask, MakeOption(kCall, "XYZ", 'C', 50, contract, premium));
  }
  ComplexOrderLeg Put(char side, int32_t ratio, double bid = 2.00, double ask = 2.30) {
    return ReadyLeg(kPut, side, ratio, bid, ask, MakeOption(kPut, "XYZ", 'P', 45));
  }
};

// A refusal leaves the launcher Idle, so the same object can be sent again and again while its
// account is mended under it.
TEST_F(LauncherTest, SendRefusesInItsOrderOneConditionAtATime) {
  Account& a = Ready();
  // The link and the executor are remembered before the account's pointers are nulled. The steps
  // put these same objects back.
  AccountLink* link = a.CurrentLink();
  Service* executor = a.executor;
  auto working = std::make_shared<Order>(OrderArgs{});
  // The working order goes in here and no step ever mends it, so its refusal is the last one left.
  auto l = Launcher(a, "XYZ", 0, working);
  l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  l->AddMarketData(Call('B', 1));
  l->AddMarketData(Put('S', 1));
  // Everything broken; each step mends one thing and the next refusal shows.
  a.executionsEnabled = false;
  a.initialized = false;
  a.executor = nullptr;
  a.currentLink = nullptr;
  link->loggedOn = false;
  // The list order is the order of Send's checks. When one text appears, every later condition is
  // still broken, so swapping two checks in Send would show the wrong text. The first step mends
  // nothing because the account already starts with executions disabled.
  const std::vector<std::pair<std::function<void()>, std::string>> steps = {
      {[] {}, "Executions Disabled"},
      {[&] { a.executionsEnabled = true; }, "Account Not Initialized"},
      {[&] { a.initialized = true; }, "Executor Not Connected"},
      {[&] { a.executor = executor; }, "Invalid Link"},
      {[&] { a.currentLink = link; }, "Executor Not Logged In"},
      {[&] { link->loggedOn = true; }, "Order can not be replaced"},
  };
  std::vector<std::string> expected;
  for (const auto& [mend, text] : steps) {
    mend();
    l->Send();
    expected.push_back(text);
    // Comparing the whole growing list also proves that each Send adds exactly one message.
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(l->state, COL::Idle);
  }
  EXPECT_FALSE(COL::IsRegistered(l.get()));
}

// The overflow case has the call leg at 2 * 2^30 = 2^31, one more than a signed 32-bit integer
// holds, while the put leg at 1 * 2^30 still fits. One leg out of range is enough to refuse the
// order. That refusal leaves the launcher Idle, while the other two cases end Done.
TEST_F(LauncherTest, TermsThatCanNeverPassAreRefusedAsInvalid) {
  Account& a = Ready();
  struct Case {
    const char* name;
    std::vector<ComplexOrderLeg> legs;
    int32_t quantity;
    std::vector<std::string> texts;
    int32_t state;  // finished by the check, or refused by Send
  } cases[] = {
      // Nothing a trader sent: the check finishes the launcher without a message.
      {"no legs", {}, 1, {}, COL::Done},
      {"one symbol twice", {Call('B', 1), Call('S', 1)}, 1, {"Invalid Terms"}, COL::Done},
      {"ratio times quantity past 32 bits", {Call('B', 2), Put('S', 1)}, 1 << 30, {"Invalid Terms"}, COL::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages of the previous case are dropped, so that Texts() compares this case alone.
    rec->held.clear();
    auto l = Launcher(a, "XYZ");
    l->SetParentTerms('B', c.quantity, 0.50, "ARCA", kTifDay, "", 0, false);
    for (const auto& leg : c.legs) l->AddMarketData(leg);
    l->Send();
    RunPosted(0);  // the check
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(l->state, c.state);
    EXPECT_TRUE(SimOrders().empty());
  }
}

// A bad leg met while adding ends the launcher at once: the symbol goes into bad, one log line is
// written and the callbacks hear false. No message appears until someone calls Send on the
// finished launcher.
TEST_F(LauncherTest, BadLegsFinishTheLauncherAndAreLoggedOnly) {
  Account& a = Ready();
  ComplexOrderLeg noData;
  // Details alone do not make a leg bad. It is the failed quote, marked by errorSeen, that does;
  // the fresh leg at the end of this test has the same details without that mark and stays
  // pending.
  ComplexOrderLeg noLevel1(nbmarketdata::NoSessionMarketData(), kCall, 'B', 1, 0);
  noLevel1.marketData->impl->optionInfo = MakeOption(kCall, "XYZ", 'C', 50);
  noLevel1.marketData->errorSeen = true;  // its quote failed
  struct Case {
    const char* name;
    ComplexOrderLeg leg;
    std::string symbol;
  } cases[] = {
      {"no market data object", noData, ""},
      {"option details without level 1", noLevel1, kCall},
      {"an equity other than the underlier", ReadyLeg("ABC", 'B', 100, 1, 2), "ABC"},
      {"an index", ReadyLeg(".SPX", 'B', 1, 1, 2), ".SPX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    rec->held.clear();
    auto l = Launcher(a, "XYZ");
    std::vector<bool> answers;
    l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
    // Registered before the leg is added, so the answer has to come from AddMarketData itself;
    // nothing here calls NotifyReady.
    l->AddReadyCallback([&](bool ok) { answers.push_back(ok); });
    l->AddMarketData(c.leg);
    EXPECT_EQ(l->state, COL::Done);
    EXPECT_EQ(l->bad.count(c.symbol), 1u);
    EXPECT_EQ(CountLines("ComplexOrderLauncher|Bad marketdata object added, " + c.symbol), 1) << Lines();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(Texts().empty());
    l->Send();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid Terms"});
  }
  // A new object of a listed option knows its details before it has asked for anything: it
  // waits for its quote.
  ComplexOrderLeg fresh(nbmarketdata::NoSessionMarketData(), kCall, 'B', 1, 0);
  fresh.marketData->impl->optionInfo = MakeOption(kCall, "XYZ", 'C', 50);
  auto l = Launcher(a, "XYZ");
  l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  l->AddMarketData(fresh);
  EXPECT_EQ(l->state, COL::Idle);
  EXPECT_EQ(l->pending, std::set<std::string>{kCall});
}

// Each case changes one value of the call and leaves the other equal to the put's, so exactly one
// of the two texts may appear. The refusal is also logged once, and the launcher stays Idle rather
// than finished.
TEST_F(LauncherTest, OptionLegsMustShareTheirContractValues) {
  Account& a = Ready();
  struct Case {
    int32_t contract;
    double premium;
    const char* text;
  } cases[] = {{10, 100, "Multiple Shares/Contract Values"}, {100, 10, "Multiple Premium Multiples"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rec->held.clear();
    lines.clear();
    auto l = Launcher(a, "XYZ");
    l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
    l->AddMarketData(Put('B', 1));
    l->AddMarketData(Call('S', 1, 1, 1.2, c.contract, c.premium));
    l->Send();
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(CountLines(std::string("COL|") + c.text + " / Complex Order Buy 1"), 1) << Lines();
    EXPECT_EQ(l->state, COL::Idle);
  }
}

// A price is valid strictly between 0 and 999999999. Bid and ask are used as a pair: with 1 x
// 999999999 the good bid is dropped too and the previous 0.9 x 1.3 is taken. If that pair has a
// bad side as well, the last price, 1.1, serves for both. Falling back does not make a leg
// unready.
TEST_F(LauncherTest, LegReadinessAndPricesFollowTheValidRange) {
  auto option = MakeOption(kCall, "XYZ", 'C', 50);
  struct Case {
    const char* name;
    std::string symbol;
    // An equity needs only level 1, an option needs all three. The row without details is still
    // held to the option's rule, so the kind of leg cannot depend on the details having arrived.
    bool level1, trades, details;
    double bid, ask, prevBid, prevAsk, last;
    bool ready;
    double bidSide, askSide;
  } cases[] = {
      {"equity with level 1", "XYZ", true, false, false, 9.9, 10.1, 0, 0, 10, true, 9.9, 10.1},
      {"equity before level 1", "XYZ", false, false, false, 0, 0, 0, 0, 0, false, 0, 0},
      {"option without trades", kCall, true, false, true, 1, 1.2, 0, 0, 1.1, false, 1, 1.2},
      {"option without details", kCall, true, true, false, 1, 1.2, 0, 0, 1.1, false, 1, 1.2},
      {"option complete", kCall, true, true, true, 1, 1.2, 0, 0, 1.1, true, 1, 1.2},
      {"ask at the top falls back to previous", kCall, true, true, true, 1, 999999999, 0.9, 1.3, 1.1, true, 0.9, 1.3},
      {"no valid ask falls back to last", kCall, true, true, true, 1, 0, 0.9, 999999999, 1.1, true, 1.1, 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), c.symbol, 'B', 1, 0);
    auto& d = *leg.marketData->impl;
    d.hasLevel1 = c.level1;
    d.hasTrades = c.trades;
    d.optionInfo = c.details ? option : nullptr;
    d.bid = c.bid;
    d.ask = c.ask;
    d.staticBid = c.prevBid;
    d.staticAsk = c.prevAsk;
    d.last = c.last;
    EXPECT_EQ(leg.IsReady(), c.ready);
    // Prices are compared only for rows that have level 1.
    if (!c.level1) continue;
    EXPECT_DOUBLE_EQ(leg.BidPrice(), c.bidSide);
    EXPECT_DOUBLE_EQ(leg.AskPrice(), c.askSide);
  }
  EXPECT_FALSE(ComplexOrderLeg().IsReady());
  EXPECT_FALSE(IsValidLegPrice(0));
  EXPECT_TRUE(IsValidLegPrice(999999998.99));
  // The upper bound itself is excluded.
  EXPECT_FALSE(IsValidLegPrice(999999999));
}

// Level 1 and book are asked for with every leg here. An option adds the trades snapshot and its
// details, which its readiness depends on, and launcher kind 3 adds greeks for equity and option
// alike.
TEST_F(LauncherTest, PendingLegsAttachWithTheFieldsOfTheirKind) {
  Account& a = Ready();
  using FM = MarketData::FieldMask;
  struct Case {
    int32_t kind;
    const char* symbol;
    std::vector<int32_t> fields;
  } cases[] = {
      {0, "XYZ", {FM::kLevel1, FM::kBook}},
      {0, kCall, {FM::kLevel1, FM::kBook, FM::kTradesSnapshot, FM::kOptionInfo}},
      {3, kCall, {FM::kLevel1, FM::kBook, FM::kTradesSnapshot, FM::kOptionInfo, FM::kGreeks}},
      {3, "XYZ", {FM::kLevel1, FM::kBook, FM::kGreeks}},
  };
  for (const Case& c : cases) {
    auto l = Launcher(a, "XYZ", c.kind);
    ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), c.symbol, 'B', 1, 0);
    l->AddMarketData(leg);
    EXPECT_EQ(l->pending.count(c.symbol), 1u);
    const auto& masks = leg.marketData->impl->observerMasks;
    // An assertion that stops the test, because masks.at below would throw if the launcher had not
    // attached.
    ASSERT_EQ(masks.count(l.get()), 1u);
    // The wanted mask is built up from nothing and compared for equality, so a superfluous field
    // fails as well as a missing one.
    MarketData::FieldMask want;
    for (int32_t f : c.fields) want |= MarketData::FieldMask(f);
    EXPECT_EQ(masks.at(l.get()), want) << c.kind << " " << c.symbol;
  }
}

// A callback is used up by its first answer, and NotifyReady says nothing while a leg is pending.
// Completion and failure can both arrive through HandleMessage, which then answers without a
// further NotifyReady.
TEST_F(LauncherTest, ReadyCallbacksHearOnceWhetherTheLegsAreComplete) {
  Account& a = Ready();
  // Ready legs and the underlier's data: true.
  auto l = Launcher(a, "XYZ");
  std::vector<bool> answers;
  l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  l->AddMarketData(Call('B', 1));
  l->AddReadyCallback([&](bool ok) { answers.push_back(ok); });
  l->NotifyReady();
  // The second call must add no answer.
  l->NotifyReady();
  EXPECT_EQ(answers, std::vector<bool>{true});
  // A pending leg: nothing yet; its data completes it.
  answers.clear();
  auto p = Launcher(a, "XYZ");
  p->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  ComplexOrderLeg pendingLeg(nbmarketdata::NoSessionMarketData(), "XYZ", 'B', 100, 0);
  p->AddMarketData(pendingLeg);
  p->AddReadyCallback([&](bool ok) { answers.push_back(ok); });
  p->NotifyReady();
  EXPECT_TRUE(answers.empty());
  // The message below only names the symbol. The leg's readiness is read from the market data
  // object, which the launcher's copy of the leg shares, so the flag has to be set before the
  // message is handled.
  pendingLeg.marketData->impl->hasLevel1 = true;
  QuoteMessages::MsgRspL1 l1;
  l1.text = "XYZ";
  p->HandleMessage(&l1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(p->ready.count("XYZ"), 1u);
  // A quote error makes the leg bad: false, and the launcher finishes with the error.
  answers.clear();
  auto e = Launcher(a, "XYZ");
  e->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  e->AddMarketData(ComplexOrderLeg(nbmarketdata::NoSessionMarketData(), kCall, 'B', 1, 0));
  e->AddReadyCallback([&](bool ok) { answers.push_back(ok); });
  QuoteMessages::MsgRspError error;
  error.text = kCall;
  e->HandleMessage(&error);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(e->state, COL::Done);
  // Unlike a leg that is bad when added, a quote error arriving later is also reported as a
  // message.
  EXPECT_EQ(Texts().back(), std::string("RspError, ") + kCall);
}

// Send accepts an order whose data is incomplete: it registers the launcher, waits and posts a
// time-out. When that runs out, the launcher is finished, unregistered and reports once.
TEST_F(LauncherTest, TheTimeOutFinishesALauncherStillWaitingForLegsOrUnderlier) {
  Account& a = Ready();
  struct Case {
    const char* name;
    std::string underlier;
    bool legPending;
  } cases[] = {
      {"a leg never arrives", "XYZ", true},
      // The underlier's data never comes although every leg is there.
      {"the underlier never arrives", "NODATA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->held.clear();
    // Emptied so that the count of posted work below covers this launcher only.
    posted.clear();
    auto l = Launcher(a, c.underlier);
    l->SetParentTerms('B', 3, 0.50, "ARCA", kTifDay, "", 0, false);
    if (c.legPending)
      l->AddMarketData(ComplexOrderLeg(nbmarketdata::NoSessionMarketData(), kCall, 'B', 1, 0));
    else
      l->AddMarketData(ReadyLeg("!NODATA/260116C50", 'B', 1, 1, 1.2, MakeOption("!NODATA/260116C50", "NODATA", 'C', 50)));
    l->Send();
    EXPECT_EQ(l->state, COL::Waiting);
    EXPECT_TRUE(COL::IsRegistered(l.get()));
    // Runs the immediate check. With data still missing it changes nothing, and the time-out is
    // the only work left in the queue.
    RunPosted(0);
    EXPECT_EQ(l->state, COL::Waiting);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].delay, COL::kTimeoutTicks);
    EXPECT_EQ(CountLines("ComplexOrderLauncher_Send| "), 1) << Lines();
    lines.clear();
    RunPosted(COL::kTimeoutTicks);
    EXPECT_EQ(l->state, COL::Done);
    EXPECT_FALSE(COL::IsRegistered(l.get()));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // rfind with position 0 tests for a prefix; the trace text that follows is not pinned here.
    EXPECT_EQ(texts[0].rfind("Timeout, complex order not sent. (Complex Order Buy 3 ARCA 0.50", 0), 0u) << texts[0];
    // A launcher that timed out cannot be sent again.
    l->Send();
    EXPECT_EQ(Texts().back(), "Invalid Terms");
  }
}

// The 360.00 in the heading is the net price for one unit: the call sold at its bid gives -100 *
// 1.00, two puts bought at their ask give 2 * 100 * 2.30 = 460. Neither the parent's quantity of 2
// nor its sell side enters into it.
TEST_F(LauncherTest, TraceTextWithAndWithoutLegData) {
  Account& a = Ready();
  auto l = Launcher(a, "XYZ");
  l->SetParentTerms('S', 2, 1.25, "CBOE", 180, "[X]", 1.5, false);
  ComplexOrderLeg call = Call('S', 1, 1.00, 1.20);
  call.marketData->impl->bookBestBid = 0.95;
  call.marketData->impl->bookBestAsk = 1.25;
  call.marketData->impl->staticBid = 0.9;
  // An out-of-range side spoils the pair: the previous bid of 0.9 is valid, yet the trace shows
  // PrevL1 as uninit.
  call.marketData->impl->staticAsk = 999999999;
  l->AddMarketData(call);
  l->AddMarketData(Put('B', 2, 2.00, 2.30));
  // Pushed straight into legs, because AddMarketData would finish the launcher over a leg without
  // market data.
  l->legs.push_back(ComplexOrderLeg());
  l->legs.back().ratio = 0;
  const std::string head = "Complex Order Sell 2 CBOE 1.25 (360.00) timeout:180 type:\"[X]\" price2:1.50\n";
  const std::string call50 = "\tSell 1 " + l->legs[0].DisplaySymbol(nullptr);
  const std::string put45 = "\tBuy 2 " + l->legs[1].DisplaySymbol(nullptr);
  EXPECT_EQ(l->TraceText(false), head + call50 + "\n" + put45 + "\n\tnullleg\n");
  EXPECT_EQ(l->TraceText(true), head + call50 + ", L2: 0.95 x 1.25, L1: 1.00 x 1.20, PrevL1: uninit\n" + put45 +
                                    ", L2: uninit, L1: 2.00 x 2.30, PrevL1: uninit\n\tnullleg\n");
  settings.confirmLegData = true;
  // Without an argument, TraceText follows the confirmLegData setting.
  EXPECT_EQ(l->TraceText(), l->TraceText(true));
}

// NetPrice(true) buys at the ask and sells at the bid; NetPrice(false) takes the opposite sides.
// The spread gives -100 + 50 = -50 and -120 + 40 = -80, so a credit is negative. Greeks are summed
// by side and ratio without the multiple of 100: -0.5 + 0.3 = -0.2.
TEST_F(LauncherTest, NetPricesAndGreeksByHand) {
  Account& a = Ready();
  // A credit call spread: sell the 50 call at 1.00 x 1.20, buy the 55 call at 0.40 x 0.50.
  auto spread = Launcher(a, "XYZ");
  ComplexOrderLeg shortCall = Call('S', 1, 1.00, 1.20);
  ComplexOrderLeg longCall = ReadyLeg("!XYZ/260116C55", 'B', 1, 0.40, 0.50, MakeOption("!XYZ/260116C55", "XYZ", 'C', 55));
  shortCall.marketData->impl->greeks[1] = 0.5;
  longCall.marketData->impl->greeks[1] = 0.3;
  // Legs are assigned directly, so these sums are tested without the checks and subscriptions of
  // AddMarketData.
  spread->legs = {shortCall, longCall};
  EXPECT_NEAR(spread->NetPrice(true), -100 * 1.00 + 100 * 0.50, 1e-9);
  EXPECT_NEAR(spread->NetPrice(false), -100 * 1.20 + 100 * 0.40, 1e-9);
  EXPECT_NEAR(spread->NetDelta(), -0.2, 1e-12);
  // A butterfly with its body of ratio 2: 1 x 45, -2 x 50, 1 x 55 (calls).
  auto fly = Launcher(a, "XYZ", 3);
  ComplexOrderLeg wing1 = ReadyLeg("!XYZ/260116C45", 'B', 1, 5.0, 5.2, MakeOption("!XYZ/260116C45", "XYZ", 'C', 45));
  ComplexOrderLeg body = Call('S', 2, 1.0, 1.2);
  // The copy shares longCall's market data, so the greeks written below reach both. The spread has
  // been checked by then, and its delta slot is not touched.
  ComplexOrderLeg wing2 = longCall;
  const double gammas[] = {0.02, 0.05, 0.03}, thetas[] = {-0.01, -0.04, -0.02}, vegas[] = {0.1, 0.2, 0.15};
  ComplexOrderLeg* fl[] = {&wing1, &body, &wing2};
  for (int i = 0; i < 3; ++i) {
    fl[i]->marketData->impl->greeks[2] = gammas[i];
    fl[i]->marketData->impl->greeks[5] = thetas[i];
    fl[i]->marketData->impl->greeks[3] = vegas[i];
  }
  fly->legs = {wing1, body, wing2};
  // 100 * (5.2 - 2.0 + 0.5) = 370 here, and 100 * (5.0 - 2.4 + 0.4) = 300 on the other side. The
  // body's ratio of 2 weighs its greeks too, as in gamma: 0.02 - 2 * 0.05 + 0.03 = -0.05.
  EXPECT_NEAR(fly->NetPrice(true), 100 * (5.2 - 2 * 1.0 + 0.5), 1e-9);
  EXPECT_NEAR(fly->NetPrice(false), 100 * (5.0 - 2 * 1.2 + 0.4), 1e-9);
  EXPECT_NEAR(fly->NetGamma(), 0.02 - 0.10 + 0.03, 1e-12);
  EXPECT_NEAR(fly->NetTheta(), -0.01 + 0.08 - 0.02, 1e-12);
  EXPECT_NEAR(fly->NetVega(), 0.1 - 0.4 + 0.15, 1e-12);
  // An equity leg counts at a multiple of 1.
  auto stock = Launcher(a, "XYZ");
  stock->legs = {ReadyLeg("XYZ", 'B', 100, 49.9, 50.1)};
  EXPECT_NEAR(stock->NetPrice(true), 100 * 50.1, 1e-9);
}

// Zero and the named constants have fixed captions, with both day values sharing one. The plain
// numbers 180 and 28799 are shown as durations.
TEST(OrderCheckHelpersTest, TimeInForceCaptions) {
  struct Case {
    int32_t tif;
    std::string text;
  } cases[] = {{0, "Immediate or Cancel"},
               {kTifGoodTillCanceled, "Good till Cancel"},
               {kTifFillOrKill, "Fill or Kill"},
               {kTifGoodTillClose, "Good till Market Close"},
               {180, FormatDuration(180)},
               {28799, FormatDuration(28799)},
               {kTifSettingDay, "Good For Day"},
               {kTifDay, "Good For Day"}};
  for (const Case& c : cases) EXPECT_EQ(nbcomplexorders::TimeInForceCaption(c.tif), c.text) << c.tif;
}

// A reservation raises the account's counter and takes its number from it. On destruction it
// lowers the counter again only if nobody has reserved since and Keep was not called; otherwise a
// number already given to a later order could be handed out twice.
TEST_F(LauncherTest, ASequenceNumberIsGivenBackOnlyWhileTheCounterStillHoldsIt) {
  Account& a = Make(1);
  a.nextOrderId = 10;
  {
    nbcomplexorders::OrderSequenceReservation first(a);
    EXPECT_EQ(first.Number(), 11);
  }
  EXPECT_EQ(a.nextOrderId, 10);
  {
    // Held by pointer so that it can end before second; plain locals would be destroyed in reverse
    // order.
    auto first = std::make_unique<nbcomplexorders::OrderSequenceReservation>(a);
    nbcomplexorders::OrderSequenceReservation second(a);
    second.Keep();
    EXPECT_EQ(second.Number(), 12);
    // The counter stands at 12 while this reservation holds 11, so 11 is simply skipped. Second
    // was kept, so leaving the block does not lower the counter either.
    first.reset();  // the counter moved on: left alone
  }
  EXPECT_EQ(a.nextOrderId, 12);
}

}  // namespace
