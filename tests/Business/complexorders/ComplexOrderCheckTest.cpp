// The check and send against the simulated executor over loopback: confirmation rows, the
// one-leg and multi-leg refusals, short sale management, buying power and option level, the
// confirmation rule, orders that go out and a replacement that cancels first.
#include <algorithm>

#include "Business/accounts/AccountMessages.h"
#include "Business/complexorders/OrderCheckHelpers.h"
#include "Business/secmaster/OptionSymbol.h"
#include "LauncherTestSupport.h"
#include "commands/CommandOptions.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::TradingCheckResult;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::general;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;
using nbcommands::CommandOptions;
using nbcommands::OptionOrderSpec;

using nbrt::FormatDuration;
using nbrt::kTifDay;
using nbrt::kTifSettingDay;

using nbsecmaster::OptionDescription;

namespace {

using namespace cotest;
using nbtest::PumpUntil;

class CheckTest : public LauncherFixture {
 protected:
  // The confirmation settings are switched off here so that SendOrder runs through to the
  // simulator unless a test turns one on. XYZ is made after the base set-up because the option
  // legs below name it as their underlier.
  void SetUp() override {
    LauncherFixture::SetUp();
    SymData::Make("XYZ", {}, nullptr, {}, 50, 50, 100, {});
    settings.optionsConfirm = false;
    settings.chainConfirm = false;
    settings.sellToOpenConfirm = false;
  }
  // Symbols that start with '!' become option legs with an option description of their own; any
  // other symbol, such as "XYZ", becomes a plain equity leg.
  ComplexOrderLeg Leg(const char* symbol, char side, int32_t ratio, double bid, double ask) {
    if (symbol[0] != '!') return ReadyLeg(symbol, side, ratio, bid, ask);
    std::string s = symbol;
    // The search for 'C' starts at the slash, so a 'C' in the part before it does not turn a put
    // into a call. Without a slash the search starts at npos, finds nothing and gives 'P'.
    const char type = s.find('C', s.find('/')) != std::string::npos ? 'C' : 'P';
    return ReadyLeg(symbol, side, ratio, bid, ask, MakeOption(symbol, "XYZ", type, 50));
  }
  // A launcher of the legs sent and its check run.
  std::shared_ptr<COL> SendOrder(Account& a, char side, int32_t quantity, double price,
                                                  std::vector<ComplexOrderLeg> legs,
                                                  std::shared_ptr<Order> replaced = nullptr, int32_t kind = 0) {
    // With a predecessor in replaced the launcher works as a replacement; the default null makes
    // it a new order.
    auto l = Launcher(a, "XYZ", kind, std::move(replaced));
    l->SetParentTerms(side, quantity, price, "ARCA", kTifDay, "", 0, false);
    for (auto& leg : legs) l->AddMarketData(leg);
    l->Send();
    // Part of the launcher's work is posted, so it is run here before the caller looks at the
    // state or the texts.
    RunPosted(0);
    return l;
  }
  // The account's working complex order made from the launcher's sequence number.
  std::shared_ptr<Order> Working(Account& a) {
    // If several orders match, the last one in the map's order wins, so tests that send more than
    // one cancel the earlier order first. On a time-out the expectation fails and null is
    // returned, which is why callers assert the result before using it.
    std::shared_ptr<Order> found;
    EXPECT_TRUE(PumpUntil([&] {
      for (auto& [key, o] : a.ordersByKey)
        if (!o->legs.empty() && o->activeShares > 0) found = o;
      return found != nullptr;
    })) << Lines();
    return found;
  }
  // The order records the simulator received, complex orders' legs with the others.
  std::vector<accttest::SimOrder> Sent() { return SimOrders(true); }
  // Counts all records since the test began, not those of the latest order. A two-leg order adds
  // three: the whole order and one for each leg.
  bool WaitForSent(size_t n) {
    return PumpUntil([&] { return Sent().size() >= n; });
  }
  // Returns the match numbered n, counting from 0, or null when there are fewer. The counter drops
  // only on a matching label because && skips the decrement otherwise. The pointer belongs to the
  // list and is valid only while the list lives; an empty list makes at(0) throw.
  static const OrderConfirmerDetail* Row(const ConfirmationList& list, const std::string& label, int n = 0) {
    for (const auto& row : list.at(0)->rows)
      if (row->label == label && n-- == 0) return row.get();
    return nullptr;
  }
};

// ---- confirmation rows ------------------------------------------------------------------------

TEST_F(CheckTest, ConfirmationRowsOfACreditSpreadAndAMarketOrder) {
  // Both cases use the same credit terms and differ only in the market flag. The limit order shows
  // its credit as a negative price and a total in parentheses: 2 spreads x 1.25 x 100 = 250.00.
  // The market order shows "Market" for the price and has no total row, since there is no price to
  // multiply.
  struct Case {
    const char* name;
    bool market;
    std::string price, total;
  } cases[] = {{"credit spread", false, "-1.25", "($250.00)"}, {"market order", true, "Market", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = Launcher(Make(1), "XYZ");
    l->SetParentTerms('S', 2, 1.25, "CBOE", 180, "", 0, c.market);
    l->legs = {Leg(kCall, 'S', 1, 1.5, 1.6), Leg(kCall55, 'B', 1, 0.3, 0.4)};
    // Set by hand because only the confirmation is built here and no check runs that would fill it
    // in.
    l->bpRequired = 1234.5;
    ConfirmationList list;
    // Both outputs start with the wrong values, so the expectations below prove that
    // BuildConfirmation resets them and does not merely leave them alone.
    bool limit = true;
    std::string limitText = "x";
    nbcomplexorders::BuildConfirmation(*l, settings, list, limit, limitText);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->title, "Confirm Complex Order");
    EXPECT_FALSE(limit);
    EXPECT_EQ(limitText, "");
    EXPECT_EQ(list[0]->rows[0]->label, "NCF");
    EXPECT_EQ(Row(list, "Side")->value, "Credit");
    EXPECT_EQ(Row(list, "Quantity")->value, "2");
    EXPECT_EQ(Row(list, "Price")->value, c.price);
    // Credit: natural sells at the bid and buys at the ask (-1.50 + 0.40), the other way -1.60 + 0.30.
    EXPECT_EQ(Row(list, "(Inside BidxAsk) Spread")->value, "(-1.10 -1.30) -0.20");
    EXPECT_EQ(Row(list, "Time In Force")->value, FormatDuration(180));
    EXPECT_EQ(Row(list, "BP Requirement")->value, "$1234.50");
    if (c.total.empty())
      EXPECT_EQ(Row(list, "Total"), nullptr);
    else
      EXPECT_EQ(Row(list, "Total")->value, c.total);
  }
}

TEST_F(CheckTest, ConfirmationOfTwoLegsReplacedByThree) {
  // The value column describes the new order and the extra column the one it replaces. The old
  // order is built directly from its arguments, without the simulator, because only its terms are
  // read.
  Account& a = Make(1);
  OrderArgs args;
  args.account = &a;
  args.side = 'B';
  args.price = 0.80;
  args.route = "ARCA";
  args.timeInForce = kTifDay;
  args.shares = 3;
  args.symData = SymbolDataTable::Find("XYZ");
  auto callData = SymbolDataTable::AddOrUpdate(MakeOption(kCall, "XYZ", 'C', 50), args.symData, 1);
  auto putData = SymbolDataTable::AddOrUpdate(MakeOption(kPut, "XYZ", 'P', 45), args.symData, 1);
  args.legs = {OrderLeg('B', 1, 1, 1, 1, callData, 0), OrderLeg('S', 2, 1, 1, 1, putData, 0)};
  // One fill entry for each of the two legs.
  args.legFills.resize(2);
  auto old = Order::InitNew(args);
  // The old quantity of 3 differs from the new one of 4, so a mix-up of the two columns would
  // show.
  old->activeShares = 3;
  auto l = Launcher(a, "XYZ", 0, old);
  l->SetParentTerms('B', 4, 0.90, "CBOE", kTifSettingDay, "", 0, false);
  l->legs = {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 2, 2, 2.3), Leg(kCall55, 'B', 1, 0.3, 0.4)};
  ConfirmationList list;
  bool limit = false;
  std::string limitText;
  nbcomplexorders::BuildConfirmation(*l, settings, list, limit, limitText);
  EXPECT_EQ(list[0]->title, "Confirm Complex Order Modification");
  EXPECT_EQ(list[0]->rows[1]->value, "Replace");
  EXPECT_EQ(list[0]->rows[1]->extra, "Cancel");
  EXPECT_EQ(Row(list, "Side")->extra, "Debit");
  EXPECT_EQ(Row(list, "Quantity")->extra, "3");
  EXPECT_EQ(Row(list, "Leg", 0)->extra, "Buy 1 " + OptionDescription(*callData->option, nullptr));
  EXPECT_EQ(Row(list, "Leg", 1)->extra, "Sell 2 " + OptionDescription(*putData->option, nullptr));
  // The third leg has no counterpart in the two-leg order: its row exists with an empty extra
  // column. There is no fourth row.
  ASSERT_NE(Row(list, "Leg", 2), nullptr);
  EXPECT_EQ(Row(list, "Leg", 2)->extra, "");
  EXPECT_EQ(Row(list, "Leg", 2)->value, l->legs[2].Text(false, nullptr));
  EXPECT_EQ(Row(list, "Leg", 3), nullptr);
  EXPECT_EQ(Row(list, "Price")->extra, "0.80");
  // The new order uses kTifSettingDay and the old one kTifDay; both have to read the same to the
  // user.
  EXPECT_EQ(Row(list, "Time In Force")->value, "Good For Day");
  EXPECT_EQ(Row(list, "Time In Force")->extra, "Good For Day");
}

TEST_F(CheckTest, PriceWarningOnlyWithAPositiveSettingAndALimitOnlyWithActionTwo) {
  // The buy is 0.20 over the inside in every case. A setting of -1 turns the comparison off even
  // with action 2; 0.05 is exceeded and warns; 0.50 is not reached. Action 1 only marks the row,
  // while action 2 also reports a limit.
  struct Case {
    double warn;
    int32_t action;
    bool warning, limit;
  } cases[] = {{-1, 2, false, false}, {0.05, 1, true, false}, {0.05, 2, true, true}, {0.50, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warn);
    settings.warnPriceOpt = c.warn;
    settings.actionPriceOpt = c.action;
    auto l = Launcher(Make(1), "XYZ");
    // Natural 1.20, other 1.00: a buy at 1.40 pays 0.20 above the inside.
    l->SetParentTerms('B', 1, 1.40, "CBOE", kTifDay, "", 0, false);
    l->legs = {Leg(kCall, 'B', 1, 1.0, 1.2)};
    ConfirmationList list;
    bool limit = false;
    std::string limitText;
    nbcomplexorders::BuildConfirmation(*l, settings, list, limit, limitText);
    // With a single leg the title and the side change their wording: "Option Order" and "Buy" in
    // place of "Complex Order" and "Debit".
    EXPECT_EQ(list[0]->title, "Confirm Option Order");
    EXPECT_EQ(Row(list, "Side")->value, "Buy");
    // A kind other than 0 is what marks the price row as a warning.
    EXPECT_EQ(Row(list, "Price")->kind != 0, c.warning);
    EXPECT_EQ(limit, c.limit);
    // The text starts with a space, in line with the refusal "Trade Limit: price" expected in a
    // later test.
    EXPECT_EQ(limitText, c.limit ? " price" : "");
  }
}

// ---- refusals of the check --------------------------------------------------------------------

TEST_F(CheckTest, OneLegRefusalsAreLoggedAndNothingIsSent) {
  // Each case breaks one rule of single-leg orders, and the exact list of texts shows that no
  // second refusal is added to the first.
  Account& a = Ready();
  struct Case {
    const char* name;
    ComplexOrderLeg leg;
    char side;
    const char* text;
  } cases[] = {
      {"ratio 0", Leg(kCall, 'B', 0, 1, 1.2), 'B', "Invalid ratio"},
      {"an equity", Leg("XYZ", 'B', 100, 49.9, 50.1), 'B', "Single Leg Orders For Options Only"},
      {"sold against a buy", Leg(kCall, 'S', 1, 1, 1.2), 'B',
       "Single Leg Side Differs from Overall Order Side (Credit/Buy or Debit/Sell only)"},
  };
  // Taken once before the loop, so the comparison at the end covers all the refused orders
  // together: none of them may use up an order number.
  const int32_t before = a.nextOrderId;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are emptied for each case; otherwise the exact comparison of texts and the
    // count of one blocked line would include the earlier cases.
    rec->held.clear();
    lines.clear();
    auto l = SendOrder(a, c.side, 1, 1.10, {c.leg});
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(CountLines("ORDER BLOCKED"), 1) << Lines();
    EXPECT_EQ(l->state, COL::Done);
  }
  EXPECT_EQ(a.nextOrderId, before);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CheckTest, MultiLegRefusalsAreAllReportedAndTheNumberIsGivenBack) {
  // Unlike the single-leg refusals, problems here are collected: quantity 0 and a leg of ratio 0
  // give two texts from one run. The short sale cases compare the contracts asked for with the
  // position, such as 5 to buy against 3 short, or with the pending orders on the other side.
  Account& a = Ready();
  struct Case {
    const char* name;
    int32_t quantity;
    std::vector<ComplexOrderLeg> legs;
    bool ssm;
    int32_t shortCalls;  // the account's position in the 50 call
    std::vector<std::string> texts;
    // Defaulted so that the cases about the position alone can leave them out.
    int32_t pendingBuy = 0, pendingSell = 0;  // of the 50 call
  } cases[] = {
      {"quantity 0 and a leg of ratio 0",
       0,
       {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 0, 2, 2.3)},
       false,
       0,
       {"Zero Quantity Ordered", std::string("Zero Shares Ordered in ") + kPut}},
      {"buying 5 calls while short 3",
       5,
       {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)},
       true,
       -3,
       {std::string("SSM Insufficient Contracts to BTC ") + kCall}},
      {"selling more calls than held",
       5,
       {Leg(kCall, 'S', 1, 1, 1.2), Leg(kPut, 'B', 1, 2, 2.3)},
       true,
       3,
       {std::string("SSM Insufficient Contracts to STC ") + kCall}},
      {"buying calls while sells of them are pending",
       2,
       {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)},
       true,
       0,
       {std::string("SSM Sell Orders Pending: ") + kCall + " 0 position, 4 pending sell, 2 buy-shares requested"},
       0,
       4},
      {"selling calls while buys of them are pending",
       2,
       {Leg(kCall, 'S', 1, 1, 1.2), Leg(kPut, 'B', 1, 2, 2.3)},
       true,
       0,
       {std::string("SSM Buy Orders Pending: ") + kCall + " 0 position, 3 pending buy, 2 sell-shares requested"},
       3,
       0},
      {"the same sale without short sale management", 2, {Leg(kCall, 'S', 1, 1, 1.2), Leg(kPut, 'B', 1, 2, 2.3)},
       false, 0, {"Confirm Rejected"}, 3, 0},
  };
  answer = false;  // an order that passes is stopped at its confirmation
  settings.optionsConfirm = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case repeats the pending-buy sale with this switch off. It then gets as far as the
    // confirmation, so its "Confirm Rejected" proves that the refusal came from short sale
    // management and from nothing else.
    settings.shortSaleManagement = c.ssm;
    auto callData = SymbolDataTable::AddOrUpdate(MakeOption(kCall, "XYZ", 'C', 50), SymbolDataTable::Find("XYZ"), 1.1);
    auto callPosition = a.GetOrCreatePosition(callData);
    // The position is written directly, so a case needs no fills or working orders to reach its
    // starting point.
    callPosition->shares = c.shortCalls;
    callPosition->pendingBuyShares = c.pendingBuy;
    callPosition->pendingSellShares = c.pendingSell;
    rec->held.clear();
    const int32_t before = a.nextOrderId;
    auto l = SendOrder(a, 'B', c.quantity, 0.50, c.legs);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(l->state, COL::Done);
    EXPECT_EQ(a.nextOrderId, before);
    // Cleared after each case so that no invented holdings stay in the account.
    callPosition->shares = callPosition->pendingBuyShares = callPosition->pendingSellShares = 0;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CheckTest, ShortSaleTradeLimitAndMonitorRefusalsAreTold) {
  // The one-leg cases expect both a text and an error line in the account log. The two-leg cases
  // expect the text alone and leave logged null. In the stock cases 2 spreads of ratio 100 make
  // 200 shares, more than the 100 that are short or held.
  Account& a = Ready();
  const std::string call = kCall;
  auto callData = SymbolDataTable::AddOrUpdate(MakeOption(kCall, "XYZ", 'C', 50), SymbolDataTable::Find("XYZ"), 1.1);
  auto callPosition = a.GetOrCreatePosition(callData);
  auto stockPosition = a.GetOrCreatePosition(SymbolDataTable::Find("XYZ"));
  // A complex order queued on the call: the one-leg short sale texts are told only then.
  auto queued = std::make_shared<Order>(OrderArgs{});
  struct Case {
    const char* name;
    bool ssm;
    int32_t calls, pendingBuy, pendingSell, stock;  // the positions
    char side;
    int32_t quantity;
    double price;
    std::vector<ComplexOrderLeg> legs;
    std::string text;
    const char* logged = nullptr;  // the account log's refusal line
  } cases[] = {
      {"one leg, buying calls while short", true, -3, 0, 0, 0, 'B', 5, 1.10, {Leg(kCall, 'B', 1, 1, 1.2)},
       "SSM Insufficient Contracts to Buy: " + call + " -3 position, 0 pending buy, 5 shares requested",
       "OrderError::INSUFFICIENT_SHARES"},
      {"one leg, buying calls while sells are pending", true, 0, 0, 4, 0, 'B', 2, 1.10, {Leg(kCall, 'B', 1, 1, 1.2)},
       "SSM Sell Orders Pending: " + call + " 0 position, 4 pending sell, 2 buy-shares requested",
       "OrderError::INSUFFICIENT_SHARES"},
      {"one leg, selling calls while buys are pending", true, 0, 3, 0, 0, 'S', 2, 1.10, {Leg(kCall, 'S', 1, 1, 1.2)},
       "SSM Buy Orders Pending: " + call + " 0 position, 3 pending buy, 2 sell-shares requested",
       "OrderError::INSUFFICIENT_SHARES"},
      {"one leg, selling more calls than held", true, 3, 0, 0, 0, 'S', 5, 1.10, {Leg(kCall, 'S', 1, 1, 1.2)},
       "SSM Insufficient Contracts to Sell: " + call + " 3 position, 0 pending sell, 5 shares requested",
       "OrderError::INSUFFICIENT_SHARES"},
      {"buying shares while short", true, 0, 0, 0, -100, 'B', 2, 48.00,
       {Leg("XYZ", 'B', 100, 49.9, 50.1), Leg(kCall, 'S', 1, 1, 1.2)}, "SSM Insufficient Shares to BUY XYZ"},
      {"selling more shares than held", true, 0, 0, 0, 100, 'S', 2, 48.00,
       {Leg("XYZ", 'S', 100, 49.9, 50.1), Leg(kCall, 'B', 1, 1, 1.2)}, "SSM Insufficient Shares to SEL XYZ"},
      // Natural 1.20 - 0.30: a debit of 1.40 pays 0.50 over the inside, beyond the limit's 0.05.
      {"a price beyond the trade limit", false, 0, 0, 0, 0, 'B', 1, 1.40,
       {Leg(kCall, 'B', 1, 1, 1.2), Leg(kCall55, 'S', 1, 0.3, 0.4)}, "Trade Limit: price"},
      {"a leg the trading monitor refuses", false, 0, 0, 0, 0, 'B', 1, 0.90,
       {Leg(kCall, 'B', 1, 1, 1.2), Leg(kCall55, 'S', 1, 0.3, 0.4)}, "Refused by the levels (" + call + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.shortSaleManagement = c.ssm;
    // The price limit is active in all cases, so the prices of the others have to stay clear of
    // it. The monitor case bids 0.90, exactly the natural 1.20 - 0.30, and is therefore stopped by
    // the monitor and not by the price.
    settings.warnPriceOpt = 0.05;
    settings.actionPriceOpt = 2;
    // A result code of 0 lets the leg pass whatever the text says; only the monitor case returns
    // another code. It would refuse either leg, yet just one text naming the call is expected, so
    // the check ends at the first refused leg.
    a.tradingMonitor->orderCheck = [&](char, double, int32_t, const std::string&) {
      return TradingCheckResult{std::string(c.name).find("monitor") != std::string::npos ? 21 : 0,
                                "Refused by the levels"};
    };
    callPosition->shares = c.calls;
    callPosition->pendingBuyShares = c.pendingBuy;
    callPosition->pendingSellShares = c.pendingSell;
    // Set in every case, although only the one-leg texts depend on it.
    callPosition->activeComplexOrders = {queued};
    stockPosition->shares = c.stock;
    rec->held.clear();
    lines.clear();
    const int32_t before = a.nextOrderId;
    auto l = SendOrder(a, c.side, c.quantity, c.price, c.legs);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    if (c.logged) EXPECT_EQ(CountLines(c.logged), 1) << Lines();
    EXPECT_EQ(l->state, COL::Done);
    EXPECT_EQ(a.nextOrderId, before);
  }
  // The callback holds a reference to the loop's case, which no longer exists here, so it must be
  // removed before anything can call it again.
  a.tradingMonitor->orderCheck = nullptr;
  callPosition->shares = stockPosition->shares = 0;
  callPosition->pendingBuyShares = callPosition->pendingSellShares = 0;
  callPosition->activeComplexOrders.clear();
  EXPECT_TRUE(Sent().empty());
}

// The run reports "Invalid Symbol" after the first leg whose symbol is not valid and after
// every later one.
// The trading monitor sees every leg with its own side, the leg's share of the order and the
// order's type tags.
TEST_F(CheckTest, TheTradingMonitorChecksEachLegWithTheOrdersTypeTags) {
  Account& a = Ready();
  std::vector<std::string> checked;
  // Records the arguments and returns a default result, which lets both legs through.
  a.tradingMonitor->orderCheck = [&](char side, double, int32_t shares, const std::string& tags) {
    checked.push_back(std::string(1, side) + " " + std::to_string(shares) + " " + tags);
    return TradingCheckResult{};
  };
  SendOrder(a, 'B', 3, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 2, 2, 2.3)});
  // The callback refers to the local vector, so it is taken out before the test returns.
  a.tradingMonitor->orderCheck = nullptr;
  // Shares are the order quantity times the leg's ratio: 3 x 1 = 3 calls and 3 x 2 = 6 puts. Each
  // leg keeps its own side although the order as a whole is a buy.
  EXPECT_EQ(checked, (std::vector<std::string>{"B 3 [CO]", "S 6 [CO]"}));
}

TEST_F(CheckTest, AnInvalidSymbolIsToldAfterEveryLegFromTheFirstInvalidOne) {
  Account& a = Ready();
  auto l = Launcher(a, "XYZ");
  l->SetParentTerms('B', 1, 0.50, "ARCA", kTifDay, "", 0, false);
  // Legs, ready symbols and state are filled in by hand so that CheckAndSend can be called
  // directly, without market data arriving first.
  l->legs = {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)};
  l->ready = {kCall, kPut};
  auto invalid = std::make_shared<SymData>("XYZ");  // never marked valid
  // Both legs have good option data; the underlier alone is invalid. That is enough to report the
  // text from the first leg on, hence twice for two legs.
  l->underlierData = invalid;
  l->state = COL::Checking;
  l->CheckAndSend();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Invalid Symbol", "Invalid Symbol"}));
  EXPECT_EQ(l->state, COL::Done);
  EXPECT_TRUE(Sent().empty());
}

// A replacement's own working order is taken out of the figures it is checked against: the
// buying power its predecessor holds and the sales its predecessor has pending.
TEST_F(CheckTest, AReplacementIsNotCountedAgainstItself) {
  // Each case sends a first order, then the same terms twice more: as an independent order, which
  // must be refused, and as a replacement, which must pass. The only difference between the two is
  // the predecessor handed to the launcher, so that is what the result depends on.
  Account& a = Ready();
  auto callData = SymbolDataTable::AddOrUpdate(MakeOption(kCall, "XYZ", 'C', 50), SymbolDataTable::Find("XYZ"), 1.1);
  struct Case {
    const char* name;
    bool ssm;
    int32_t calls;  // held before the first order
    char side;
    double price;
    int32_t again;  // the quantity of the second order, new or replacing the first
    std::vector<ComplexOrderLeg> legs;
    std::string newOrderText;
  } cases[] = {
      // A sale of the underlier with a call: the sale needs buying power.
      {"buying power", false, 0, 'S', 48.00, 3, {Leg("XYZ", 'S', 100, 49.9, 50.1), Leg(kCall, 'B', 1, 1, 1.2)},
       "Cannot exceed buying power, CRD {XYZ}"},
      // Two calls held, both offered by the first order.
      {"pending sales", true, 2, 'B', 0.90, 2, {Leg(kCall, 'S', 1, 1, 1.2), Leg(kPut, 'B', 1, 2, 2.3)},
       std::string("SSM Insufficient Contracts to STC ") + kCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.shortSaleManagement = c.ssm;
    // Ample buying power lets the first order through. The pending sales case keeps it, so only
    // the contract count can refuse there: 2 held, 2 already offered, 2 more asked for.
    a.baseBP[0] = a.baseBP[2] = 1e9;
    auto callPosition = a.GetOrCreatePosition(callData);
    callPosition->shares = c.calls;
    // Read before the first order, so that the difference taken later is what this order alone
    // holds.
    const double inUse = a.impl->bpModel->InUseFigure();
    SendOrder(a, c.side, 2, c.price, c.legs);
    auto old = Working(a);
    ASSERT_TRUE(old);
    // Room for the order once more at half its size again, not for a second one beside it.
    const double held = a.impl->bpModel->InUseFigure() - inUse;
    // Compared as a std::string, so the characters are compared and not two pointers.
    if (c.name == std::string("buying power")) {
      ASSERT_GT(held, 0);
      // Suppose the first order of 2 holds 100. The second, of 3, needs about 150 but finds 60
      // free and is refused. As a replacement it gets the 100 back, has 160 and fits.
      a.baseBP[0] = a.baseBP[2] = a.impl->bpModel->InUseFigure() + 0.6 * held;
    }
    rec->held.clear();
    SendOrder(a, c.side, c.again, c.price, c.legs);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.newOrderText});
    rec->held.clear();
    replaceConfirmations.clear();
    auto replacement = SendOrder(a, c.side, c.again, c.price, c.legs, old);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(replacement->state, COL::Checking) << "waits for the cancel of its predecessor";
    // The launcher goes on through posted work once the cancel is reported, so the posted work has
    // to be run on every turn of the wait.
    ASSERT_TRUE(PumpUntil([&] {
      RunPosted(0);
      return replacement->state == COL::Done;
    })) << Lines();
    auto order = Working(a);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->activeShares, c.again);
    EXPECT_NE(order, old);
    // The replacement is cancelled so that the next case starts with no working order, both for
    // its figures and for Working, which could otherwise pick up this one.
    a.CancelOrder(order, general, now);
    ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; }));
    callPosition->shares = 0;
  }
}

TEST_F(CheckTest, OptionLevelComesBeforeBuyingPower) {
  // The callback's result decides the option level and the base figure decides the buying power,
  // so each refusal is produced on its own. The tag in the text follows the side of the order: DBT
  // for 'B' and CRD for 'S'.
  Account& a = Ready();
  struct Case {
    const char* name;
    bool exceeds;
    double buyingPower;
    char side;
    std::string text;
  } cases[] = {
      {"exceeds the level with ample buying power", true, 1e9, 'B', "Insufficient options trading level, DBT {XYZ}"},
      {"within the level, short of buying power", false, 1, 'B', "Cannot exceed buying power, DBT {XYZ}"},
      {"a credit short of buying power", false, 1, 'S', "Cannot exceed buying power, CRD {XYZ}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->held.clear();
    lines.clear();
    a.baseBP[0] = a.baseBP[2] = c.buyingPower;
    // Refers to the loop's case and is therefore removed after the loop.
    a.impl->bpModel->optionLevelCheck = [&](const BPModel::ContractFigures&) { return c.exceeds; };
    // A short sale of the underlier with a call: the sale needs buying power.
    auto l = SendOrder(a, c.side, 10, 48.00, {Leg("XYZ", 'S', 100, 49.9, 50.1), Leg(kCall, 'B', 1, 1, 1.2)});
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(CountLines("ORDER BLOCKED"), 1) << Lines();
    // The requirement is worked out even when the order is refused, also when the option level is
    // the reason.
    EXPECT_GT(l->bpRequired, 0);
  }
  a.impl->bpModel->optionLevelCheck = nullptr;
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CheckTest, TheConfirmationRuleBySettingsKindAndSellToOpen) {
  // Each setting is tried alone. The chain setting counts only for kind 2, while the order and
  // options settings show the confirmation without that kind. The sell to open setting depends on
  // the legs, and the first case shows that an opening sale is not asked about when that setting
  // is off.
  Account& a = Ready();
  struct Case {
    const char* name;
    bool orderConfirm, chainConfirm, optionsConfirm, sellToOpenConfirm;
    int32_t kind;
    bool sellToOpen;
    bool shown;
  } cases[] = {
      {"all off", false, false, false, false, 0, true, false},
      {"order confirm", true, false, false, false, 0, false, true},
      {"chain confirm from the chain", false, true, false, false, 2, false, true},
      {"chain confirm from elsewhere", false, true, false, false, 1, false, false},
      {"options confirm", false, false, true, false, 1, false, true},
      {"sell to open confirm, opening sale", false, false, false, true, 0, true, true},
      {"sell to open confirm, closing sale", false, false, false, true, 0, false, false},
  };
  answer = false;  // shown and refused: nothing goes out
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.orderConfirm = c.orderConfirm;
    settings.chainConfirm = c.chainConfirm;
    settings.optionsConfirm = c.optionsConfirm;
    settings.sellToOpenConfirm = c.sellToOpenConfirm;
    confirmations.clear();
    rec->held.clear();
    ComplexOrderLeg sale = Leg(kPut, 'S', 1, 2, 2.3);
    // A closing value of 0 makes the sale an opening one. The buy leg is fixed at 1, so the sale
    // is the only leg that varies.
    sale.closing = c.sellToOpen ? 0 : 1;
    ComplexOrderLeg buy = Leg(kCall, 'B', 1, 1, 1.2);
    buy.closing = 1;
    auto l = SendOrder(a, 'B', 1, 0.50, {buy, sale}, nullptr, c.kind);
    EXPECT_EQ(confirmations.size(), c.shown ? 1u : 0u);
    // The refused confirmation leaves a text, which tells "asked and declined" apart from "never
    // asked".
    if (c.shown) EXPECT_EQ(Texts(), std::vector<std::string>{"Confirm Rejected"});
    if (!c.shown) {
      // Not asked: the order went out; cancel it so the next case starts flat.
      auto order = Working(a);
      ASSERT_TRUE(order);
      a.CancelOrder(order, general, now);
      ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; }));
    }
  }
}

// ---- orders that go out -----------------------------------------------------------------------

TEST_F(CheckTest, ATwoLegOrderIsConfirmedSentAndWorking) {
  // Follows one order from the confirmation to the account's positions.
  Account& a = Ready();
  settings.optionsConfirm = true;
  const int32_t before = a.nextOrderId;
  auto l = SendOrder(a, 'B', 2, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)});
  EXPECT_EQ(confirmations.size(), 1u);
  // Three records: the whole order at index 0 with the quantity of 2, then the legs in the order
  // they were given.
  ASSERT_TRUE(WaitForSent(3)) << Lines();
  auto sent = Sent();
  EXPECT_EQ(sent[0].shares, 2);
  EXPECT_EQ(sent[1].symbol, kCall);
  EXPECT_EQ(sent[1].side, 'B');
  EXPECT_EQ(sent[2].symbol, kPut);
  EXPECT_EQ(sent[2].side, 'S');
  // The whole order takes one number; its legs do not take numbers of their own.
  EXPECT_EQ(a.nextOrderId, before + 1);
  auto order = Working(a);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->legs.size(), 2u);
  // Pending shares are booked on each leg's position and on that leg's side: 2 x ratio 1 for both.
  EXPECT_EQ(a.FindPosition(kCall)->pendingBuyShares, 2);
  EXPECT_EQ(a.FindPosition(kPut)->pendingSellShares, 2);
  EXPECT_EQ(l->state, COL::Done);
  // Being done and leaving the registry are separate steps; the posted work is run before the
  // second is checked. The test's own pointer keeps the launcher alive, so its address can still
  // be looked up.
  RunPosted(0);
  EXPECT_FALSE(COL::IsRegistered(l.get()));
  EXPECT_EQ(rec->Count(AccountMessages::kOrderChange) >= 1, true);
}

// The account's observers hear every request of a sent complex order, the whole order's first
// and then its legs in order, before the new order's change notice.
TEST_F(CheckTest, TheAccountsObserversHearTheRequestsParentFirstThenTheNewOrder) {
  Account& a = Ready();
  // Emptied before sending so that the list compared below holds only what this order caused.
  rec->held.clear();
  auto l = SendOrder(a, 'B', 2, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)});
  ASSERT_TRUE(WaitForSent(3)) << Lines();
  std::vector<std::string> heard;
  for (const auto& p : rec->held) {
    const Message* m = MessageOf(p);
    if (m->type == ExecutorMessages::kCreateOrder) {
      const auto* r = static_cast<const ExecutorMessages::MsgReqCreateOrder*>(m);
      // The launcher is converted to its OrderSource base before the addresses are compared,
      // because a base part of an object can lie at another address than the object itself.
      EXPECT_EQ(r->requester.get(), static_cast<const void*>(static_cast<nbcomplexorders::AccountEngine::OrderSource*>(l.get())));
      heard.push_back(std::to_string(r->legNumber) + ":" + r->symbol);
    } else if (m->type == AccountMessages::kOrderChange) {
      heard.push_back("change");
    }
  }
  // Leg number 0 with an empty symbol is the request for the whole order. The exact comparison
  // also fixes the count: one change notice, after all three requests.
  EXPECT_EQ(heard, (std::vector<std::string>{"0:", std::string("1:") + kCall, std::string("2:") + kPut, "change"}));
}

// Only the buying-power check that logs writes its "BP Check" line: once for a new complex
// order (the check after the trading monitor); a one-leg order's check does not log, the
// account's own placement of it writes the one line.
TEST_F(CheckTest, OnlyTheLoggedBuyingPowerCheckWritesItsLine) {
  Account& a = Ready();
  lines.clear();
  SendOrder(a, 'B', 2, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)});
  ASSERT_TRUE(WaitForSent(3)) << Lines();
  EXPECT_EQ(CountLines("BP Check"), 1) << Lines();
  // Cleared so that the second count covers the one-leg order alone.
  lines.clear();
  SendOrder(a, 'B', 1, 1.10, {Leg(kCall, 'B', 1, 1, 1.2)});
  // The count goes on from the first order: its three records and one more for the single leg.
  ASSERT_TRUE(WaitForSent(4)) << Lines();
  EXPECT_EQ(CountLines("BP Check"), 1) << Lines();
}

TEST_F(CheckTest, AnEquitySaleFromFlatGoesOutShortOnlyUnderShortSaleManagement) {
  Account& a = Ready();
  // The account holds no XYZ shares, so selling 100 opens a short position. The order itself is
  // the same in both passes; only the side sent for the stock leg changes, 'S' without short sale
  // management and 'T' with it.
  for (bool ssm : {false, true}) {
    SCOPED_TRACE(ssm);
    settings.shortSaleManagement = ssm;
    // The simulator keeps the records of the first pass, so positions in the list are counted from
    // here: before is the whole order and before + 1 the stock leg.
    const size_t before = Sent().size();
    SendOrder(a, 'S', 1, 48.00, {Leg("XYZ", 'S', 100, 49.9, 50.1), Leg(kCall, 'B', 1, 1, 1.2)});
    ASSERT_TRUE(WaitForSent(before + 3)) << Lines() << ::testing::PrintToString(Texts());
    EXPECT_EQ(Sent()[before + 1].side, ssm ? 'T' : 'S');
    auto order = Working(a);
    ASSERT_TRUE(order);
    // Without the cancel the second pass would meet the first pass's pending sale, and Working
    // could return the wrong order.
    a.CancelOrder(order, general, now);
    ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; }));
  }
}

TEST_F(CheckTest, AReplacementCancelsThenSendsOnceWithoutASecondConfirmation) {
  Account& a = Ready();
  settings.optionsConfirm = true;
  SendOrder(a, 'B', 2, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)});
  auto old = Working(a);
  ASSERT_TRUE(old);
  // The first order was confirmed in the ordinary way; forgetting that lets the check at the end
  // prove that the replacement did not ask there as well.
  confirmations.clear();
  auto l = SendOrder(a, 'B', 3, 0.55, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)}, old);
  EXPECT_EQ(replaceConfirmations.size(), 1u);
  // The replacement has been confirmed but waits: nothing new goes out while the old order may
  // still be working.
  EXPECT_EQ(l->state, COL::Checking);
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; })) << Lines();
  // The cancellation comes back; the launcher runs again and sends the new order.
  ASSERT_TRUE(PumpUntil([&] {
    RunPosted(0);
    return Sent().size() >= 6;
  })) << Lines() << ::testing::PrintToString(Texts());
  // Records 0 to 2 belong to the old order, so index 3 is the new whole order with its quantity of
  // 3, and six records mean that it was sent once.
  EXPECT_EQ(Sent()[3].shares, 3);
  // Still one after the second run of the launcher: the answer given before the cancel is not
  // asked for again.
  EXPECT_EQ(replaceConfirmations.size(), 1u);
  EXPECT_TRUE(confirmations.empty());
  EXPECT_EQ(l->state, COL::Done);
  EXPECT_EQ(old->activeShares, 0);
}

TEST_F(CheckTest, AReplacementWhoseOrderEndsDuringTheCancelIsAbandonedAndSaysSo) {
  Account& a = Ready();
  SendOrder(a, 'B', 2, 0.50, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)});
  auto old = Working(a);
  ASSERT_TRUE(old);
  auto l = SendOrder(a, 'B', 3, 0.55, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kPut, 'S', 1, 2, 2.3)}, old);
  // The launcher must be waiting for the cancel at this point, or the notice below would not test
  // that wait.
  ASSERT_EQ(l->state, COL::Checking);
  rec->held.clear();
  // The order filled before the cancel reached it.
  old->activeShares = 0;
  // The notice is handed straight to the launcher, so the outcome does not depend on how quickly
  // the simulator answers the cancel.
  AccountMessages::MsgOrderChange filled(3, old, nullptr);
  l->HandleMessage(&filled);
  EXPECT_EQ(l->state, COL::Done);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Order can not be replaced"});
}

TEST_F(CheckTest, OptionCommandsSendThroughTheInstalledLauncher) {
  Account& a = Ready();
  // Installs the launcher that LaunchOrder goes through, so a typed option order ends up in the
  // same class as the other tests.
  nbcomplexorders::InstallComplexOrderLauncher();
  auto option = SymbolDataTable::AddOrUpdate(MakeOption(kCall, "XYZ", 'C', 50), SymbolDataTable::Find("XYZ"), 1.1);
  OptionOrderSpec s;
  s.valid = true;
  s.buy = true;
  s.quantity = 2;
  s.price = 1.10;
  s.route = "ARCA";
  s.timeInForce = kTifDay;
  // Registry sizes are compared with this starting value, so the test does not rely on an empty
  // registry.
  const size_t before = COL::RegistrySize();
  CommandOptions::LaunchOrder(s, option, &a);
  // The leg's data is on its way: the launcher waits in the registry with its time-out.
  EXPECT_EQ(COL::RegistrySize(), before + 1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].delay, COL::kTimeoutTicks);
  // Runs the posted time-out although no market data came; the launcher gives up its place in the
  // registry and does not wait for ever.
  RunPosted(COL::kTimeoutTicks);
  EXPECT_EQ(COL::RegistrySize(), before);
  // Create returns a reference to a slot that outlives the test, so it is emptied again for
  // whatever runs next.
  nbcommands::ComplexOrderLauncher::Create() = nullptr;
}

}  // namespace

namespace {

using namespace cotest;

// The warning compares the account's model as it stands (not the what-if one) with the
// buying power: at 0.8999999 of it no text, at 0.9 the text with the order.
TEST_F(CheckTest, NinetyPercentOfBuyingPowerIsToldWithTheLoggedCheck) {
  Account& a = Ready();
  auto big = SymData::Make("BIGCO", {}, nullptr, {}, 100, 100, 100, {});
  // Loads the model through another symbol, so the figure in use is large while the XYZ positions
  // of the order under test stay untouched.
  a.impl->bpModel->AddOrder(true, 10000, 3'000'000, big, 99.99, 100.01, 100.0);
  const double current = a.impl->bpModel->InUseFigure();
  // Keeps the divisions below meaningful. With more than 10000 in use, a share of 0.9 still leaves
  // over 1111 free (10000 / 9), well above the 110 of premium for one spread at 1.10, so the order
  // is warned about but not refused.
  ASSERT_GT(current, 10000);
  struct Case {
    double share;
    int texts;
  } cases[] = {{0.8999999, 0}, {0.9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    rec->held.clear();
    // Dividing by the share sets the buying power so that the current figure is exactly that part
    // of it: 9000 in use with 0.9 would give 10000. The pair of cases shows that the limit itself
    // already counts as reached.
    a.baseBP[0] = a.baseBP[2] = current / c.share;
    SendOrder(a, 'B', 1, 1.10, {Leg(kCall, 'B', 1, 1, 1.2), Leg(kCall55, 'S', 1, 0.3, 0.4)});
    const auto texts = Texts();
    // Counts this one text instead of comparing the whole list, so other texts do not disturb the
    // test.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "90% of buying power reached"), c.texts);
    auto order = Working(a);
    ASSERT_TRUE(order);
    // The first order is removed so that the second case is measured against the same figure,
    // which was read once before the loop.
    a.CancelOrder(order, general, now);
    ASSERT_TRUE(PumpUntil([&] { return order->activeShares == 0; }));
  }
}

}  // namespace
