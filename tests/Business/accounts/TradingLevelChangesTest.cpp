// Level changes: announcements (login values quiet, later changes shown, remembered once
// for all accounts), the cancel walks with their reasons, the writers of levels and the value re-checks.
#include "TradingMonitorSupport.h"

using nbaccounts::Account;
using nbaccounts::TradingMonitor;
using nborders::SymData;
using nborders::cancel_type;
using nborders::trading_mointor_option;
using nborders::trading_monitor_global_level;
using nborders::trading_monitor_master_global_level;
using nborders::trading_monitor_master_option_level;
using nborders::trading_monitor_master_symbol_level;
using nborders::trading_monitor_master_underlier_level;
using nborders::trading_monitor_order_value;
using nborders::trading_monitor_position_value;
using nborders::trading_monitor_symbol;
using nborders::trading_monitor_symbol_type;
using nborders::trading_monitor_underlier;
using nborders::trading_monitor_underlier_value_check;

using nbconfig::QVConfigTrading;
namespace {

using namespace tmtest;

class LevelChangeTest : public MonitorFixture {};

// Market, global and new-position values that arrive first count as login values and are only
// remembered; the second round is compared with them. The levels read as texts: 15 is all trading
// allowed, 7 no new positions, 1 only closing orders, 0 no orders permitted.
TEST_F(LevelChangeTest, LoginValuesQuietLaterChangesAnnounced) {
  Account& a = Live();
  auto& t = T(a);
  t.MarketTradingPermission.Set({{"NYSE", 1}, {"NASDAQ", 15}}, true);
  t.TradingPermission.Set(7, true);
  t.NewPositionsPermission.Set(false, true);
  // Announcements and cancels are checked only after the account's configuration is flushed, so
  // each round of Set calls ends with this.
  a.config->FlushChanges();
  EXPECT_TRUE(frame.lines.empty());
  // Removing the only restricted entry reads as "All Trading Allowed".
  t.MarketTradingPermission.Set({{"NASDAQ", 15}}, true);
  // Global goes from the remembered 7 to 1 and new positions from false to true, one line each.
  // With NYSE going from 1 to an absent entry that makes three; NASDAQ stays at 15 and adds none.
  t.TradingPermission.Set(1, true);
  t.NewPositionsPermission.Set(true, true);
  a.config->FlushChanges();
  std::vector<std::string> expected = {
      "Market Trading (NYSE: All Trading Allowed)|16777231",
      "Global Trading Level: Only closing Orders|16777231",
      "Allow new positions|16777231",
  };
  // Both lists are sorted because the order of the announcements is not part of what is checked.
  std::sort(expected.begin(), expected.end());
  auto got = frame.lines;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  ASSERT_FALSE(frame.timed.empty());
  // The recording frame appends the seconds, so this ending means the timed message was asked to
  // stay for 30 seconds.
  EXPECT_EQ(frame.timed.front().substr(frame.timed.front().size() - 3), "|30");
  EXPECT_EQ(frame.debug.size(), 3u);
  EXPECT_EQ(frame.debug.front().rfind("TradingLevel Changed:", 0), 0u);
  // An entry whose remembered level was 15 goes without a word.
  frame.lines.clear();
  t.MarketTradingPermission.Set({}, true);
  a.config->FlushChanges();
  EXPECT_TRUE(frame.lines.empty());

  // No frame: nothing shown.
  TradingMonitor::Frame() = nullptr;
  // Global goes from 1 to 15 here, a change that would be announced if a frame were set. The
  // recording object still exists, so its empty list shows that nothing reached it.
  t.TradingPermission.Set(15, true);
  a.config->FlushChanges();
  EXPECT_TRUE(frame.lines.empty());
}

// The handlers' last values are shared by the accounts: a change the server sends to both
// accounts is announced once, by the first; a change only the second sees is announced.
TEST_F(LevelChangeTest, AnnouncementsRememberedOnceForAllAccounts) {
  Account& a = Live("ONE");
  Account& b = Live("TWO");
  for (Account* x : {&a, &b}) {
    // Each account is flushed before the next one is changed, which fixes who is first. The value
    // 15 is the first seen for this map and is only remembered.
    T(*x).SymbolTypeTradingPermission.Set({{"EQUITY", 15}}, true);
    x->config->FlushChanges();
  }
  EXPECT_TRUE(frame.lines.empty());
  for (Account* x : {&a, &b}) {
    // ONE's flush finds 15 remembered and 7 arriving, announces it and leaves 7 remembered. TWO's
    // flush then finds 7 against 7 and stays silent, hence one line in each of the frame's lists.
    T(*x).SymbolTypeTradingPermission.Set({{"EQUITY", 7}}, true);
    x->config->FlushChanges();
  }
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"Symbol Type (EQUITY: No New Positions)|16777231"}));
  EXPECT_EQ(frame.timed.size(), 1u);
  EXPECT_EQ(frame.debug.size(), 1u);
  frame.lines.clear();
  // The remembered level is 7 whichever account brought it, so 1 arriving on TWO alone is a change
  // and is announced.
  T(b).SymbolTypeTradingPermission.Set({{"EQUITY", 1}}, true);
  b.config->FlushChanges();
  EXPECT_EQ(frame.lines, (std::vector<std::string>{"Symbol Type (EQUITY: Only closing Orders)|16777231"}));
}

// Checks how each kind of key is written: 34200 seconds after midnight becomes 9:30:0 with no zero
// padding of the seconds, 500 becomes a share count, and 2.5 a price with two decimals. Unlike the
// market and global levels, these three maps are announced on their first arrival.
TEST_F(LevelChangeTest, AnnouncementKeyForms) {
  Account& a = Live();
  auto& t = T(a);
  t.TimeTradingPermission.Set({{34200, 0}}, true);
  t.OrderSizePermissions.Set({{500, 1}}, true);
  t.PriceTradingPermission.Set({{2.5, 7}}, true);
  t.MasterMarketStatusTradingPerm.Set({{U'J', 1}}, true);
  t.MasterMarketStatusTradingPerm.Set({{U'J', 1}}, true);
  a.config->FlushChanges();
  auto got = frame.lines;
  std::sort(got.begin(), got.end());
  // The master status map is bound quiet: its first arrival is not shown.
  EXPECT_EQ(got, (std::vector<std::string>{"Order Size (500 Shares: Only closing Orders)|16777231",
                                           "Price Level ($2.50: No New Positions)|16777231",
                                           "Time Level (9:30:0- No Orders Permitted)|16777231"}));
}

// Each case sets one level to 13 for an account with three working orders and no position. The buy
// on the case's symbol must be cancelled with the case's own reason, while the sell stays,
// although it would open a short of 100. The MSFT buy shows how far the walk reaches.
TEST_F(LevelChangeTest, CancelWalksWithTheirReasons) {
  struct Case {
    const char* name;
    std::function<void(QVConfigTrading&)> change;
    bool optionOrder;
    cancel_type reason;
  } cases[] = {
      {"global", [](QVConfigTrading& t) { t.TradingPermission.Set(13, true); }, false, trading_monitor_global_level},
      {"master global", [](QVConfigTrading& t) { t.MasterTradingPermission.Set(13, true); }, false,
       trading_monitor_master_global_level},
      {"symbol type", [](QVConfigTrading& t) { t.SymbolTypeTradingPermission.Set({{"EQUITY", 13}}, true); }, false,
       trading_monitor_symbol_type},
      {"symbol", [](QVConfigTrading& t) { t.SymbolTradingPermission.Set({{"IBM", 13}}, true); }, false,
       trading_monitor_symbol},
      {"master symbol", [](QVConfigTrading& t) { t.MasterSymbolTradingPermission.Set({{"IBM", 13}}, true); }, false,
       trading_monitor_master_symbol_level},
      {"underlier", [](QVConfigTrading& t) { t.UnderlyerTradingPermission.Set({{"IBM", 13}}, true); }, true,
       trading_monitor_underlier},
      {"master underlier", [](QVConfigTrading& t) { t.MasterUnderlyerTradingPermission.Set({{"IBM", 13}}, true); },
       false, trading_monitor_master_underlier_level},
      {"option", [](QVConfigTrading& t) { t.OptionTradingPermission.Set({{"IBM", 13}}, true); }, true,
       trading_mointor_option},
      {"master option", [](QVConfigTrading& t) { t.MasterOptionTradingPermission.Set({{"IBM", 13}}, true); }, true,
       trading_monitor_master_option_level},
  };
  for (const Case& c : cases) {
    // A new account for each case keeps the levels and cancels of one case out of the next.
    Account& a = Live();
    // The option order has its own symbol and IBM only as underlier, so cases that use it show
    // that the level is matched through the underlier. The master underlier case uses IBM stock
    // instead, so a stock order is matched by its own symbol there.
    auto data = c.optionOrder ? std::shared_ptr<const SymData>(OptionData("!IBM C", "IBM")) : EquityData("IBM");
    auto other = EquityData("MSFT");
    auto buy = Working(a, data, 'B', 100, 1, 100);
    auto sell = Working(a, data, 'S', 100, 1, -100);
    auto elsewhere = Working(a, other, 'B', 100, 1, 100);
    c.change(T(a));
    a.config->FlushChanges();
    EXPECT_TRUE(buy->cancelPending) << c.name;
    EXPECT_EQ(buy->cancelType, c.reason) << c.name;
    EXPECT_FALSE(sell->cancelPending) << c.name;
    // Only these three levels are not tied to one symbol: the global pair covers the whole
    // account, and the EQUITY type covers MSFT as well as IBM. With the other levels the MSFT
    // order must be left alone.
    const bool allOrders = c.reason == trading_monitor_global_level || c.reason == trading_monitor_master_global_level ||
                           c.reason == trading_monitor_symbol_type;
    EXPECT_EQ(elsewhere->cancelPending, allOrders) << c.name;
  }
  // An option level leaves the underlier's stock orders alone.
  Account& a = Live();
  auto stock = Working(a, EquityData("IBM"), 'B', 100, 1, 100);
  // Level 0 permits no orders, so the stock order can survive only because an option level does
  // not reach it.
  T(a).OptionTradingPermission.Set({{"IBM", 0}}, true);
  a.config->FlushChanges();
  EXPECT_FALSE(stock->cancelPending);
  // Without write access nothing is cancelled.
  Account& idle = Make();
  // Set by hand so that a missing initial state cannot be what keeps the order working.
  idle.initialized = true;
  auto kept = Working(idle, EquityData("IBM"), 'B', 100, 1, 100);
  T(idle).TradingPermission.Set(0, true);
  idle.config->FlushChanges();
  EXPECT_FALSE(kept->cancelPending);
}

// The writers return whether they changed the map, and they merge into it: symbols not named keep
// their entry. An absent entry stands for 15, so writing 15 removes an entry or, where there is
// none, changes nothing.
TEST_F(LevelChangeTest, WritersOfSymbolLevels) {
  Account& a = Live();
  TradingMonitor& m = *a.tradingMonitor;
  auto& levels = T(a).SymbolTradingPermission;
  EXPECT_TRUE(m.RestrictSymbolToClosing("IBM"));
  EXPECT_EQ(levels.value, (TradingMonitor::LevelMap{{"IBM", 1}}));
  // The symbol flag reads 0 after the restriction is written, and the flush below shows no line.
  EXPECT_EQ(m.AnnounceFlag(TradingMonitor::kSymbol), 0);
  // IBM already stands at 1, so a second restriction writes nothing and returns false.
  EXPECT_FALSE(m.RestrictSymbolToClosing("IBM"));
  a.config->FlushChanges();
  EXPECT_TRUE(frame.lines.empty());  // the guard's restriction is not announced

  EXPECT_FALSE(m.SetSymbolLevels({{"IBM", 1}, {"MSFT", 15}}));  // only repeats what stands
  EXPECT_TRUE(m.SetSymbolLevels({{"MSFT", 7}}));
  EXPECT_EQ(levels.value, (TradingMonitor::LevelMap{{"IBM", 1}, {"MSFT", 7}}));
  EXPECT_TRUE(m.SetSymbolLevels({{"IBM", 15}}));  // back to 15: the entry goes
  EXPECT_EQ(levels.value, (TradingMonitor::LevelMap{{"MSFT", 7}}));
  EXPECT_FALSE(m.SetSymbolLevels({{"AAPL", 15}}));  // nothing stands for it: nothing written
  EXPECT_TRUE(m.SetUnderlierLevels({{"IBM", 11}}));
  EXPECT_EQ(T(a).UnderlyerTradingPermission.value, (TradingMonitor::LevelMap{{"IBM", 11}}));
  EXPECT_TRUE(m.SetOptionLevels({{"IBM", 0}}));
  EXPECT_EQ(m.AnnounceFlag(TradingMonitor::kOption), 0);
}

TEST_F(LevelChangeTest, ValueRechecks) {
  Account& a = Live();
  auto ibm = EquityData("IBM");
  auto position = Hold(a, ibm, 100);
  // Hold sets only the share count, so the position's value is given here.
  position->positionValue.c[0] = 1000;
  auto adding = Working(a, ibm, 'B', 100, 50, 200);         // 1000 + 5000
  auto closing = Working(a, ibm, 'S', 50, 500, 50);         // purely closing: never
  auto crossingSmall = Working(a, ibm, 'S', 300, 10, -200);  // its own 3000
  // All 300 shares count, not just the 200 left after crossing zero: 300 at 20 is 6000, over the
  // limit of 5000, whereas 200 at 20 would be 4000 and pass.
  auto crossingLarge = Working(a, ibm, 'S', 300, 20, -200);  // its own 6000
  T(a).MaximumPositionValue.Set(5000, true);
  a.config->FlushChanges();
  // The adding buy reaches 6000 and goes. The closing sell stays although 50 at 500 is 25000,
  // because it only reduces the holding.
  EXPECT_EQ(Cancelled(a), (std::vector<int32_t>{adding->key, crossingLarge->key}));
  EXPECT_EQ(adding->cancelType, trading_monitor_position_value);
  EXPECT_FALSE(closing->cancelPending || crossingSmall->cancelPending);

  Account& b = Live();
  auto option = Working(b, OptionData("!IBM C", "IBM"), 'B', 2, 10, 2);  // 2000 with the multiplier
  auto stock = Working(b, ibm, 'B', 1000, 10, 1000);                     // 10000
  // This limit applies to option orders only: 2 contracts at 10 with a multiplier of 100 exceed
  // 1000, while the far larger stock order is left alone.
  T(b).MaxOrderValueforOptions.Set(1000, true);
  b.config->FlushChanges();
  EXPECT_EQ(Cancelled(b), std::vector<int32_t>{option->key});
  EXPECT_EQ(option->cancelType, trading_monitor_order_value);
  EXPECT_FALSE(stock->cancelPending);

  Account& c = Live();
  Hold(c, ibm, 100);
  auto buy = Working(c, ibm, 'B', 100, 30, 200);
  // The buy alone is worth 3000, over the limit of 2000. It carries a reason of its own, distinct
  // from the position value's, and a stock order counts under its own symbol as underlier.
  T(c).MaximumUnderlyerPositionValue.Set(2000, true);
  c.config->FlushChanges();
  EXPECT_EQ(buy->cancelType, trading_monitor_underlier_value_check);
}

// A symbol level makes a position only for a symbol whose data is found: a lookup refused by
// the quote service or timed out makes none (no position with an empty symbol).
TEST_F(LevelChangeTest, SymbolLevelsMakePositionsOnlyForSymbolsFound) {
  class Answers : public nbaccounts::SymDataQuotes {
   public:
    // Answers from inside the subscribe call, before an attachment has been returned, so the
    // lookup must cope with a reply that early. The cast is there because the observer is passed
    // in as const and the reply is delivered into it.
    nbrt::attachment Level1StaticSubscription(const std::string& symbol, const nbrt::Observer* o) override {
      auto* to = const_cast<nbrt::Observer*>(o);
      if (symbol == "TMLFOUND") {
        nbquotes::QuoteMessages::MsgRspL1 reply;
        reply.bid = 9.9;
        reply.ask = 10.1;
        reply.prevClose = 10;
        to->HandleMessage(&reply);
      } else if (symbol == "TMLREFUSED") {
        to->HandleMessage(std::make_unique<nbquotes::QuoteMessages::MsgRspError>().get());
      }
      return {};  // any other symbol is never answered
    }
    nbrt::attachment IndexStaticSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
    nbrt::attachment OptionInfoSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  };
  std::vector<std::function<void()>> timeouts;
  nbaccounts::SymDataQuotes::Set(std::make_shared<Answers>());
  // Collects the delayed callbacks instead of waiting for them, so the test decides when the
  // timeouts fire.
  nbaccounts::SymDataDelayedPoster() = [&](nbrt::Observer*, std::function<void()> fn, int64_t) {
    timeouts.push_back(std::move(fn));
  };
  Account& a = Live();
  T(a).SymbolTradingPermission.Set({{"TMLFOUND", 1}, {"TMLREFUSED", 1}, {"TMLSILENT", 7}}, true);
  a.config->FlushChanges();
  // The list is emptied before the callbacks run, so one that posts another delay adds to a fresh
  // list and not to the one being walked.
  for (auto& fn : std::exchange(timeouts, {})) fn();
  nbaccounts::SymDataQuotes::Set(nullptr);
  // The poster holds a reference to the local list of timeouts, so it must be removed before the
  // test returns.
  nbaccounts::SymDataDelayedPoster() = nullptr;
  std::vector<std::string> held;
  for (const auto& [symbol, position] : a.positions) held.push_back(symbol);
  // One key exactly: neither the refused nor the silent symbol has a position, and there is none
  // under an empty symbol.
  EXPECT_EQ(held, std::vector<std::string>{"TMLFOUND"});
}

}  // namespace
