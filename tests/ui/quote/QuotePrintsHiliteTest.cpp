/*
 * Checks the prints list helpers, the market-maker highlight store and the weak-reference signal
 * on fixed inputs. The prints tests run on literal values, one of them carrying a load state from
 * call to call. The highlight tests write through a map registered with a config, then look the
 * key up again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/quote/MMHiliteDlg.h"
#include "ui/quote/WeakSignal.h"
#include "ui/quote/QuotePrintsList.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueUInt;
using nbconfig::QVConfig;

using plat::SIZE;
namespace MMHilite = nbui::quote::MMHilite;
namespace QuotePrints = nbui::quote::QuotePrints;
using nbui::quote::WeakSignal;
using nbmarketdata::Trade;

TEST(QuotePrints, SizeExchangeAndDigits) {
  struct Case {
    // Below 100 the text is the size in hundredths, padded to two digits (5 gives .05). From 100
    // on only whole hundreds count, so 250 gives 2.
    int size;
    const char* text;
  } cases[] = {{5, ".05"}, {50, ".50"}, {99, ".99"}, {100, "1"}, {250, "2"}, {0, ".00"}};
  for (const auto& c : cases) EXPECT_EQ(QuotePrints::SizeText(c.size), c.text) << c.size;

  // Each colon-ended code is one letter followed by an exchange name, so QNSDQ maps NSDQ to Q. The
  // Z9999 entry answers for names not listed; without it the letter is 0.
  const auto codes = QuotePrints::ParseExchangeCodes("XAMEX:SBOSX:QNSDQ:Z9999:");
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(QuotePrints::ExchangeLetter(codes, "NSDQ"), 'Q');
  EXPECT_EQ(QuotePrints::ExchangeLetter(codes, "ELSE"), 'Z');
  EXPECT_EQ(QuotePrints::ExchangeLetter(QuotePrints::ParseExchangeCodes("XAMEX:"), "ELSE"), 0);

  EXPECT_EQ(QuotePrints::PriceIntegerDigits(123.45), 3);
  // A one-digit price still counts as two digits.
  EXPECT_EQ(QuotePrints::PriceIntegerDigits(5), 2);
  EXPECT_EQ(QuotePrints::PriceIntegerDigits(250000), 6);
}

TEST(QuotePrints, HistoryColouringWhileLoading) {
  // The state carries the previous print between calls, so the order of the calls matters: 10.05
  // after 10.00 is a rise and gives 1.
  QuotePrints::LoadState state;
  state.loading = true;
  Trade t;
  t.insidePosition = -2;
  t.price = 10.00;
  EXPECT_EQ(QuotePrints::ListedPosition(t, state, true), -2);  // the first keeps its own
  t.price = 10.05;
  EXPECT_EQ(QuotePrints::ListedPosition(t, state, true), 1);
  EXPECT_EQ(QuotePrints::ListedPosition(t, state, true), 1);  // unchanged: the previous tick
  t.price = 10.00;
  EXPECT_EQ(QuotePrints::ListedPosition(t, state, false), -2);  // setting off: its own
}

TEST(QuotePrints, ColumnsFollowTheConfiguredOrder) {
  const auto measure = [](const std::string& text) { return SIZE{static_cast<LONG>(6 * text.size()), 12}; };
  // The array lists kinds from left to right, while cells is indexed by kind less one: price is 2
  // and cells[1], size 3 and cells[2], exchange 1 and cells[0].
  const int kinds[3] = {2, 3, 1};
  const auto c = QuotePrints::MeasureColumns(kinds, 2, false, 3, 3, measure);
  EXPECT_TRUE(c.exchangeShown);
  EXPECT_EQ(c.priceSampleWidth, 6 * 7);  // " 333.33"
  EXPECT_EQ(c.itemHeight, 12);
  EXPECT_LT(c.cells[1].right, c.cells[2].left);  // price before size
  EXPECT_LT(c.cells[2].right, c.cells[0].left);  // size before the exchange
  const int noExchange[3] = {2, 3, 0};
  EXPECT_FALSE(QuotePrints::MeasureColumns(noExchange, 4, false, 2, 3, measure).exchangeShown);
}

namespace {
struct HiliteFixture : ::testing::Test {
  QVConfig config{"demo", false, nbtest::QuietSectionHosts()};
  nbtest::RecordingLink link;
  ConfigValueMapStringTo<ConfigValueUInt> hilites{&config, "MMB_MMHilite"};
  void SetUp() override {
    config.SetServiceLink(&link);
    config.Register(&hilites);
  }
};
}  // namespace

TEST_F(HiliteFixture, StoreClearAndShortIdentifiers) {
  EXPECT_EQ(MMHilite::Apply(hilites, "MSFT", "ARCA", 2), "ARCA added to highlights for MSFT");
  ASSERT_NE(hilites.Find("MSFT-ARCA"), nullptr);
  // The stored value is the choice less one, so choice 2 is kept as 1 and choice 0 is free to mean
  // removal.
  EXPECT_EQ(hilites.Find("MSFT-ARCA")->value, 1u);
  EXPECT_EQ(MMHilite::Apply(hilites, "MSFT", "ARCA", 0), "ARCA removed from highlights for MSFT");
  EXPECT_EQ(hilites.Find("MSFT-ARCA"), nullptr);
  // Clearing what is not there still says so; three letters store nothing.
  EXPECT_EQ(MMHilite::Apply(hilites, "MSFT", "ARCA", 0), "ARCA removed from highlights for MSFT");
  EXPECT_EQ(MMHilite::Apply(hilites, "MSFT", "ARC", 1), "");
  EXPECT_EQ(MMHilite::Apply(hilites, "MSFT", "ARCA", -1), "");
  EXPECT_EQ(hilites.Size(), 0u);
  // Non-letters are dropped and the rest is upper-cased and cut to four letters.
  EXPECT_EQ(MMHilite::FilterIdentifier("ar-c1ax"), "ARCA");
}

TEST(QuoteWeakSignal, ExpiredListenersAreSkippedAndPruned) {
  WeakSignal<int> signal;
  signal.value = 7;
  std::vector<std::string> calls;
  auto first = std::make_shared<WeakSignal<int>::Listener>([&](int v) { calls.push_back("1:" + std::to_string(v)); });
  auto second = std::make_shared<WeakSignal<int>::Listener>([&](int) { calls.push_back("2"); });
  auto third = std::make_shared<WeakSignal<int>::Listener>([&](int) { calls.push_back("3"); });
  // The signal keeps no listener alive: the shared pointers here are the owners, and resetting one
  // expires its subscription.
  signal.Subscribe(first);
  signal.Subscribe(second);
  signal.Subscribe(third);
  second.reset();
  signal.Emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"1:7", "3"}));
  EXPECT_EQ(signal.listeners.size(), 2u);

  // A listener dropping its own subscription is called once and gone afterwards; one
  // subscribing during the emission is not called in it.
  calls.clear();
  std::shared_ptr<WeakSignal<int>::Listener> self;
  auto late = std::make_shared<WeakSignal<int>::Listener>([&](int) { calls.push_back("late"); });
  self = std::make_shared<WeakSignal<int>::Listener>([&](int) {
    calls.push_back("self");
    signal.Subscribe(late);
    // Drops the test's only owner while the callback is running, so Emit has to hold its own
    // reference until the call returns.
    self.reset();
  });
  signal.Subscribe(self);
  signal.Emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"1:7", "3", "self"}));
  // Left are first, third and late; self has been pruned.
  EXPECT_EQ(signal.listeners.size(), 3u);
}
