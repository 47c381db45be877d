// The aggregate command: resolution, imposed parameters, results and the bid/offer side.
#include "commands/CommandAggregate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "commands/CommandNamed.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::CommandSize;
using nbconfig::QVConfig;

using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTradingSimple;
using nbcommands::ExecutedAggregate;
using nbcommands::ExecutedCommandSimple;
using nbcommands::ExecutedPtr;
using nbcommands::ExecutedUnknown;
using nbcommands::OrderEntryTarget;
using nbcommands::QVConfigCommands;

namespace {

// An order command that records how it ran.
class TestOrder : public CommandTradingSimple {
 public:
  // Confirmation starts switched on, so a member that runs without asking shows that the aggregate
  // took it away. The log is held by pointer, which lets copies of the command write to the same
  // list.
  TestOrder(std::string name, bool bid, std::vector<std::string>* log) : log_(log) {
    SetName(std::move(name));
    buy_.value = bid;
    confirm_.value = true;
  }
  // The aggregate works on copies of its members, so the copy has to be a TestOrder too, or its
  // recording overrides would be lost.
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // Makes no pending orders of its own: it records its run instead.
  bool RequiresOrders() const override { return false; }
  // A confirmed member goes to confirmation instead of running: it records that it asked.
  bool WantsConfirmation(CommandEnvironment& env) override {
    // DoExecute writes the identical line when Confirm() is set, so a confirmed member that passed
    // through both would appear twice in the log.
    log_->push_back(Name() + " asks tif=" + std::to_string(TimeInForce()) + " on " +
                    (env.GetQuote() ? env.GetQuote()->symbol : std::string()));
    return false;
  }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    log_->push_back(Name() + (Confirm() ? " asks" : " runs") + " tif=" + std::to_string(TimeInForce()) +
                    " on " + (env.GetQuote() ? env.GetQuote()->symbol : std::string()));
    // The result carries the member's name, which the aggregate's GetMessages then returns as that
    // member's message.
    return std::make_shared<ExecutedCommandSimple>(Name());
  }

 private:
  std::vector<std::string>* log_;
};

struct Aggregate : ::testing::Test {
  // Declared first and so destroyed last: the commands held by the members below keep a pointer to
  // this list.
  std::vector<std::string> log;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // Takes the address of `config`, so it has to stay declared after it.
  QVConfigCommands section{&config};
  std::shared_ptr<CommandAggregate> agg = std::make_shared<CommandAggregate>();
  CommandEnvironment env;

  void SetUp() override {
    auto buy = std::make_shared<TestOrder>("Buy", true, &log);
    auto sell = std::make_shared<TestOrder>("Sell", false, &log);
    buy->Init();
    sell->Init();
    section.RegisterCommand("Buy", buy);
    section.RegisterCommand("Sell", sell);
    agg->Init();
    agg->SetName("A");
    auto quote = nbmarketdata::NoSessionMarketData().Quotes().Get("AAPL", true);
    quote->l1Valid = true;  // a quote with data: a target for the trading commands
    // The account may be null here because TestOrder reads nothing but the quote.
    env.SetQuoteAndAccount(quote, nullptr);
  }
};

TEST_F(Aggregate, RunsEveryMemberWithoutConfirmationAndCollectsTheirResults) {
  // A name nobody holds is a named command: it runs, reports nothing, and the others still run.
  agg->Commands() = {"Unknown", "Buy"};
  ExecutedPtr r = agg->Run(env);
  ASSERT_TRUE(r);
  auto* all = dynamic_cast<ExecutedAggregate*>(r.get());
  ASSERT_NE(all, nullptr);
  // One result for each name, in the order of the list. The unknown name yields an ExecutedUnknown
  // with an empty message and no error text, so it neither stops the run nor shifts the results of
  // the others.
  ASSERT_EQ(all->results.size(), 2u);
  EXPECT_NE(dynamic_cast<ExecutedUnknown*>(all->results[0].get()), nullptr);
  EXPECT_EQ(all->GetErrorText(), "");
  EXPECT_EQ(all->GetMessages(), (std::vector<std::string>{"", "Buy"}));
  // Buy is configured to ask, yet it runs: without any SetOverrides call the aggregate drops its
  // members' confirmation.
  EXPECT_EQ(log, (std::vector<std::string>{"Buy runs tif=28800 on AAPL"}));  // the day default

  agg->Commands() = {};
  // Values worked out for an aggregate stay with the environment they were worked out in, so the
  // emptied list is tried with a new one.
  CommandEnvironment fresh;
  // Nothing ran: the standard result, and the label of no side.
  ExecutedPtr none = agg->Run(fresh);
  ASSERT_TRUE(none);
  // Callers cannot assume an ExecutedAggregate: with no members the result is of another type,
  // though not null.
  EXPECT_EQ(dynamic_cast<ExecutedAggregate*>(none.get()), nullptr);
  EXPECT_EQ(agg->GetLabel(fresh), "---");
}

TEST_F(Aggregate, ImposedSidePriceAndSizeReachEveryTradingMember) {
  agg->Commands() = {"Buy", "Sell", "Buy"};
  // The first flag imposes the side, the third the time in force, and the fifth drops the members'
  // own confirmation; the second and fourth cover price and size. The third is off here and is
  // tested separately below.
  agg->SetOverrides(true, true, false, true, true);
  agg->SetBid(false);
  agg->SetPriceBase(3);
  agg->SetThrough(0.07);
  agg->SetOpeningSize(CommandSize(1, 300.0));
  CommandEnvironment e;
  for (const auto& member : agg->GetMembers(e)) {
    // A cast to a reference throws when a member is not a trading command, so a wrongly resolved
    // name fails the test at once.
    auto& simple = dynamic_cast<CommandTradingSimple&>(*member);
    EXPECT_FALSE(simple.IsBuy()) << member->Name();
    EXPECT_EQ(simple.PriceBase(), 3);
    EXPECT_DOUBLE_EQ(simple.Through(), 0.07);
    EXPECT_EQ(simple.OpeningSize(), CommandSize(1, 300.0));
    EXPECT_FALSE(simple.Confirm());
  }
  EXPECT_EQ(agg->GetLabel(e), "OFFER");
  EXPECT_EQ(agg->GetMembers(e).size(), 3u) << "a name may repeat";
  // The addresses are compared, so the second call must hand back the very list of the first and
  // not an equal copy.
  EXPECT_EQ(&agg->GetMembers(e), &agg->GetMembers(e)) << "one list per run";
  EXPECT_TRUE(agg->ShowsPriceInPopup());
  EXPECT_TRUE(agg->ShowsSizeInPopup());
  auto* configured = dynamic_cast<CommandTradingSimple*>(section.FindCommand("Buy").get());
  // The overrides were written to the copies. The registered Buy still has its own side and
  // confirmation, and other users of that name are unaffected.
  EXPECT_TRUE(configured->IsBuy()) << "the configured members are never changed";
  EXPECT_TRUE(configured->Confirm());
}

TEST_F(Aggregate, ImposedTimeInForceAndKeptConfirmation) {
  agg->Commands() = {"Buy", "Sell"};
  agg->SetOverrides(false, false, true, false, false);
  agg->SetTimeInForce(28801);
  agg->Run(env);
  // The 28801 set on the aggregate is reported by its members as 99998, so the value read back is
  // not the one stored. With the fifth flag off each member keeps its own confirmation and asks.
  EXPECT_EQ(log, (std::vector<std::string>{"Buy asks tif=99998 on AAPL", "Sell asks tif=99998 on AAPL"}));
}

TEST_F(Aggregate, BidOfferSideIsComputedOncePerEnvironment) {
  agg->Commands() = {"Buy", "Sell"};
  // Buy and Sell pull in opposite directions, so no common side exists: the result is 0 and the
  // text is "---".
  EXPECT_STREQ(CommandAggregate::BidOfferText(agg->GetBidOffer(env)), "---");
  agg->SetBid(true);
  agg->SetOverrides(true, false, false, false, true);  // now the aggregate's own side would count
  EXPECT_EQ(agg->GetBidOffer(env), 0) << "cached for this environment";
  CommandEnvironment other;
  EXPECT_STREQ(CommandAggregate::BidOfferText(agg->GetBidOffer(other)), "BID");

  agg->SetOverrides(false, false, false, false, true);
  agg->Commands() = {"Sell"};
  // Another new environment, since the previous one still holds the BID answer. Sell alone now
  // decides the side, giving -1.
  CommandEnvironment third;
  EXPECT_EQ(agg->GetBidOffer(third), -1);
  OrderEntryTarget target;
  agg->FillOrderEntry(target, third);
  EXPECT_EQ(target.side, -1);
  // The order entry gets the side of the member but the name of the aggregate, "A" and not "Sell".
  EXPECT_EQ(target.texts[0], "A");
}

TEST_F(Aggregate, CloneAsCommandResolvesASingleCommand) {
  agg->Commands() = {"Buy"};
  auto one = agg->CloneAsCommand();
  // With one member the copy is the member's own kind of command rather than an aggregate around
  // it. Its name joins both, and its confirmation is off because the aggregate drops it by
  // default.
  EXPECT_EQ(one->GetType(), "TradingSimple");
  EXPECT_EQ(one->Name(), "A = Buy");
  EXPECT_FALSE(static_cast<CommandConfirmable&>(*one).Confirm());

  agg->Commands() = {"Buy", "Sell"};
  auto two = agg->CloneAsCommand();
  EXPECT_EQ(two->GetType(), "Aggregate");
  EXPECT_EQ(two->Name(), "A");
  // The copy has its own parameters, in key order.
  std::vector<std::string> keys;
  for (auto& [k, v] : two->Parameters()) keys.push_back(k);
  // The full list is compared, so a parameter added to the aggregate must be added here at its
  // sorted place.
  EXPECT_EQ(keys, (std::vector<std::string>{"BID", "C", "CCS", "COMMISSION", "COMMS", "OB", "OC", "OCS", "OP", "OS",
                                            "OT", "PB", "PB2", "REPEAT", "STSHV", "THROUGH", "THROUGH2", "TIF"}));
  // Pointers are compared: if the copy shared its parameter objects, editing it would alter the
  // original.
  EXPECT_NE(two->Parameter("COMMS"), agg->Parameter("COMMS"));
}

TEST(CommandEnvironmentCache, ProvidersRunOnceAndOtherTypesCountAsAbsent) {
  CommandEnvironment env;
  int calls = 0;
  auto provider = [&](CommandEnvironment&, const std::string& s) {
    ++calls;
    return s + "!";
  };
  EXPECT_EQ(env.GetText("K", "AAPL", provider), "AAPL!");
  EXPECT_EQ(env.GetText("K", "AAPL", provider), "AAPL!");
  // The cache is keyed by name and symbol together. AAPL is worked out once for two requests and
  // MSFT once, which makes the two calls counted below.
  EXPECT_EQ(env.GetText("K", "MSFT", provider), "MSFT!");
  EXPECT_EQ(calls, 2);
  // "K" with AAPL already holds a string. Asked for as a char it counts as absent, so the provider
  // runs instead of the string being misread.
  EXPECT_EQ(env.GetChar("K", "AAPL", [](CommandEnvironment&, const std::string&) { return 'x'; }), 'x');
  env.Store<std::string>("D", "text");
  EXPECT_EQ(env.GetDouble("D", [](CommandEnvironment&) { return 2.5; }), 2.5);
  // The 2.5 worked out above was stored although "D" first held a string, so this provider is not
  // used.
  EXPECT_EQ(env.GetDouble("D", [](CommandEnvironment&) { return 9.0; }), 2.5);
}

// Keys of one length are told apart by each of their bytes, as plain and as per-symbol keys.
TEST(CommandEnvironmentCache, KeysOfOneLengthAreToldApartByEveryByte) {
  // Several keys differ from "SIZE" in a single byte at different places, and lengths run from the
  // empty key upwards. The last key starts with byte 0xff, which is negative where char is signed.
  const std::vector<std::string> keys = {"",       "A",       "B",        "AB",       "BA",     "ABC",   "AXC",
                                         "CBA",    "SIZE",    "SIZF",     "TIZE",     "SXZE",   "PRICE", "PRXCE",
                                         "ABCDEF", "ABXDEF",  "ABCDEX",   "OPENING",  "OPEXING", "DISPDIGI",
                                         "DISPXIGI", "DISPDIGJ", "SECONDARYPRICE", "SECONDARYPRICF", "\xffIZE"};
  const size_t n = keys.size();
  CommandEnvironment env;
  for (size_t i = 0; i < n; ++i) {
    env.Store<int>(keys[i], static_cast<int>(i));
    // Each key is paired with its mirror in the list, for example "A" with "SECONDARYPRICF", so
    // key and symbol both vary.
    env.StoreForSymbol<int>(keys[i], keys[n - 1 - i], static_cast<int>(i));
  }
  // Reading starts after everything is stored, so two keys taken for one would show up as an
  // overwritten number.
  for (size_t i = 0; i < n; ++i) {
    ASSERT_NE(env.Find<int>(keys[i]), nullptr) << keys[i];
    EXPECT_EQ(*env.Find<int>(keys[i]), static_cast<int>(i)) << keys[i];
    ASSERT_NE(env.FindForSymbol<int>(keys[i], keys[n - 1 - i]), nullptr) << keys[i];
    EXPECT_EQ(*env.FindForSymbol<int>(keys[i], keys[n - 1 - i]), static_cast<int>(i)) << keys[i];
    // The list has 25 keys, so at index 12 the mirror is the key itself: "PRICE" was stored under
    // "PRICE" and must be found. Every other key was not stored under itself.
    if (i != n - 1 - i) EXPECT_EQ(env.FindForSymbol<int>(keys[i], keys[i]), nullptr) << keys[i];
  }
}

// A value worked out with one search of its key: what its calculation stores meanwhile (other
// keys around its place, the key itself) does not lose it, and it is worked out once.
TEST(CommandEnvironmentCache, AValueWorkedOutAfterItsSearchIsStoredOnce) {
  CommandEnvironment env;
  int calls = 0;
  // Adds 40 plain and 40 per-symbol entries while the outer value is still being worked out, so a
  // place found by the earlier search may no longer be the right one.
  const auto crowd = [&] {
    for (int k = 0; k < 40; ++k) {
      env.Store<int>("K" + std::to_string(k), k);
      env.StoreForSymbol<int>("K" + std::to_string(k), "IBM", k);
    }
  };
  EXPECT_EQ(env.Cached<int>("OUTER", [&] {
    ++calls;
    crowd();
    // The calculation stores its own key with another value. The returned 7 must replace this -1.
    env.Store<int>("OUTER", -1);
    return 7;
  }), 7);
  EXPECT_EQ(env.CachedForSymbol<int>("OUTER", "IBM", [&] {
    ++calls;
    crowd();
    env.StoreForSymbol<int>("OUTER", "IBM", -1);
    return 8;
  }), 8);
  // If this ran it would return 3 and raise the counter, so both the 7 and the final count of 2
  // show that it did not.
  EXPECT_EQ(env.Cached<int>("OUTER", [&] { return ++calls; }), 7);
  EXPECT_EQ(env.CachedForSymbol<int>("OUTER", "IBM", [&] { return ++calls; }), 8);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(*env.Find<int>("OUTER"), 7);
  EXPECT_EQ(*env.FindForSymbol<int>("OUTER", "IBM"), 8);
  // The entries added during the calculation must survive too, and "OUTER" keeps separate values
  // as a plain key (7) and for IBM (8).
  EXPECT_EQ(*env.Find<int>("K39"), 39);
  EXPECT_EQ(*env.FindForSymbol<int>("K0", "IBM"), 0);
}

}  // namespace
