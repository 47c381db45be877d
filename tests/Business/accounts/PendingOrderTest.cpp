// Pending orders before they are sent: the type captions, the confirmation warnings, the rows
// of the confirmation, the route rewrite of the factory, the log of the confirmed values and
// the callbacks; the venue price of the reserve routes.
#include <cmath>
#include <limits>

#include "AccountTestSupport.h"
#include "HandedUserConfig.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfigTrading.h"

using nbaccounts::Account;
using nbaccounts::AppendBracketTag;
using nbaccounts::ConfirmMoney;
using nbaccounts::FindBracketTag;
using nbaccounts::FormatOrderTypeCaption;
using nbaccounts::OrderRoadSettings;
using nbaccounts::PendingCallback;
using nbaccounts::PendingOrder;
using nborders::BPAmount;
using nborders::GetMarketAlias;
using nborders::IsBuySide;
using nborders::OptionInfo;
using nborders::Order;
using nborders::SymData;
namespace OrderError = nbaccounts::OrderError;
namespace OrderFactory = nbaccounts::OrderFactory;
namespace OrderWarnings = nbaccounts::OrderWarnings;

using nbconfig::NBReserve;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::MarketMidnight;

namespace {

using namespace accttest;
using namespace OrderFactory;

// The unbounded requirement's first two parts summed, grouped, 2 decimals.
const char kUnboundedShown[] = "$680,564,693,277,057,719,623,408,366,969,033,850,880.00";

// The tags outrank each other whatever their order in the string: "[X]" is looked at before "[M]",
// so "[X][M]" is a plain Stop, and "[I]" adds "Imbalance" on either side of its partner, as in
// "[M][I]" and "[I][O]". With "[M]" or "[O]", Market or Limit follows the isMarket flag, not the
// price: a NaN price with the flag off is still "Limit On Close".
TEST(OrderTypeCaption, FirstMatchingTagNamesTheType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double price;
    const char* tags;
    // For "[X]" a nonzero second price turns Stop into Stop Limit. Without an "[X]" tag it changes
    // nothing, as the "[LX]" row shows.
    double secondary;
    bool isMarket;
    const char* caption;
  } cases[] = {
      {10.10, "[X]", 10.05, false, "Stop Limit"},
      {10.10, "[X]", 0, false, "Stop"},
      {10.10, "[X][M]", 0, false, "Stop"},
      {0, "[M]", 0, true, "Market On Close"},
      {10, "[M]", 0, false, "Limit On Close"},
      {10, "[M][I]", 0, false, "Limit On Close Imbalance"},
      {nan, "[M]", 0, false, "Limit On Close"},
      {0, "[O]", 0, true, "Market On Open"},
      {10, "[I][O]", 0, false, "Limit On Open Imbalance"},
      {10, "[P]", 0, false, "Primary Peg"},
      {10, "[Q]", 0, false, "Midpoint Peg"},
      {10, "[A]", 0, false, "ARCA Peg"},
      {10, "[1]", 0, false, "Non-Routable"},
      {10, "[2]", 0, false, "Add Only"},
      {10, "[LX]", 10, false, "Limit Order"},  // "LX" is not "X"
      {0, "", 0, true, "Market Order"},
      {10, "[D]", 0, false, "Limit Order"},
  };
  // The price is printed with the tags because several rows share the same tags.
  for (const Case& c : cases)
    EXPECT_EQ(FormatOrderTypeCaption(c.price, c.tags, c.secondary, c.isMarket), c.caption) << c.tags << " " << c.price;
}

// A tag matches only with both its brackets. In "[LX][X]" the first four characters are "[LX]", so
// "[X]" is found at 4, the position of its opening bracket; a bare "X" is no tag. Appending is
// idempotent: the second "!" leaves the string as it was.
TEST(BracketTags, FindAndAppend) {
  EXPECT_EQ(FindBracketTag("[LX][X]", "X"), 4u);
  EXPECT_EQ(FindBracketTag("[LX]", "X"), std::string_view::npos);
  EXPECT_EQ(FindBracketTag("X", "X"), std::string_view::npos);
  std::string tags = "[D]";
  AppendBracketTag(tags, "!");
  AppendBracketTag(tags, "!");
  EXPECT_EQ(tags, "[D][!]");
}

// Gives each test its own user configuration and an empty set of fixed quotes, then builds quotes
// and order terms from shared defaults, so a test states just what it changes. The quotes hang on
// the process-wide NoSessionMarketData, which is why they are cleared both before and after.
class PendingTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // The configuration is built on accountServices of the base fixture, so it comes after the
    // base SetUp and is released before the base TearDown.
    config_ = std::make_unique<HandedUserConfig>(accountServices);
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
  }
  void TearDown() override {
    config_.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    AccountFixture::TearDown();
  }
  QVConfigTrading& T() { return config_->Trading(); }

  // The symbol data is left without its valid mark, so a requirement worked out from this quote is
  // the unbounded one until a test sets valid. Quote holds the data as pointer to const, hence the
  // const_pointer_cast in those tests. The volume of 100000 stays clear of the 5000 used as
  // low-volume threshold.
  std::shared_ptr<Quote> MakeQuote(const std::string& symbol, double bid, double ask) {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    q->bid = bid;
    q->ask = ask;
    q->l1Text = symbol + " Corp";
    q->volume = 100000;
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    q->symData = d;
    return q;
  }
  // A day order to buy 100 at 10.10, which is above the ask of 10.02 in most tests here and
  // therefore marketable. The time in force is not set and keeps the default of PendingTerms.
  PendingTerms Terms(const std::shared_ptr<Quote>& q, Account* a) {
    PendingTerms t;
    t.quote = q;
    t.account = a;
    t.route = "ARCA";
    t.price = 10.10;
    t.shares = 100;
    t.side = 'B';
    return t;
  }
  static std::string Row(PendingOrder& p, const std::string& label) {
    for (const auto& d : p.GetConfirmation())
      for (const auto& r : d->rows)
        if (r->label == label) return r->value + (r->kind != 0 ? "!" : "");
    return "<none>";
  }

  std::unique_ptr<QVConfig> config_;
};

// Covers the warning predicates on both sides of their thresholds. The bounds differ: price away
// must exceed its threshold, quantity warns on reaching it, and volume warns only below it. Later
// checks depend on earlier settings, since the action switches are changed midway.
TEST_F(PendingTest, WarningsFollowTheirThresholdsAndActions) {
  T().WarnPrice.Set(0.50, false);
  T().WarnSpread.Set(0.10, false);
  T().WarnSize.Set(1000, false);
  T().WarnVolume.Set(5000, false);
  T().ActionVolume.Set(1, false);
  T().WarnSizeOpt.Set(10, false);
  T().ActionPrice.Set(0, false);  // the price-away test reads the threshold alone
  using namespace OrderWarnings;
  // Price away from the inside: the difference must exceed the threshold.
  EXPECT_TRUE(IsPriceAwayFromInside(config_.get(), false, true, 10.60, 9.90, 10.00, false, false));
  // 10.50 is exactly 0.50 over the ask of 10.00, and equality does not warn; 10.60 is 0.60 over
  // and does. A buy is measured from the ask: from the bid of 9.90 this order would be 0.60 away
  // and would warn.
  EXPECT_FALSE(IsPriceAwayFromInside(config_.get(), false, true, 10.50, 9.90, 10.00, false, false));
  // Either of the last two flags alone silences the warning for a price that otherwise warns.
  EXPECT_FALSE(IsPriceAwayFromInside(config_.get(), false, true, 10.60, 9.90, 10.00, true, false));
  EXPECT_FALSE(IsPriceAwayFromInside(config_.get(), false, true, 10.60, 9.90, 10.00, false, true));
  // A sale is measured downwards: 9.30 lies 0.60 under the bid of 9.90.
  EXPECT_TRUE(IsPriceAwayFromInside(config_.get(), false, false, 9.30, 9.90, 10.00, false, false));
  EXPECT_FALSE(IsPriceAwayFromInside(config_.get(), true, true, 10.60, 9.90, 10.00, false, false));  // option key unset
  // The action is reported separately: it is 0 here although the test above answered true, so a
  // caller has to combine the two.
  EXPECT_EQ(PriceAwayEnabled(config_.get(), false), 0);
  // Spread: only a marketable order warns.
  EXPECT_TRUE(IsWideSpread(config_.get(), false, true, 10.20, 10.00, 10.20));
  // The spread of 0.20 is over the threshold of 0.10, but a buy at 10.10 does not reach the ask of
  // 10.20. The sale on the next line is priced at the bid and so does warn.
  EXPECT_FALSE(IsWideSpread(config_.get(), false, true, 10.10, 10.00, 10.20));
  EXPECT_TRUE(IsWideSpread(config_.get(), false, false, 10.00, 10.00, 10.20));
  // Marketable at 10.20, but the spread is only 0.05.
  EXPECT_FALSE(IsWideSpread(config_.get(), false, true, 10.20, 10.00, 10.05));
  // Quantity: threshold reached, and the action must be on.
  EXPECT_TRUE(IsLargeQuantity(config_.get(), false, 1000));
  EXPECT_FALSE(IsLargeQuantity(config_.get(), false, 999));
  // Options are held against WarnSizeOpt: 10 is enough here, while 999 shares of an equity are
  // not.
  EXPECT_TRUE(IsLargeQuantity(config_.get(), true, 10));
  // The size action is on by default, as the checks above relied on; once it is 0, even 5000
  // shares against a threshold of 1000 stay silent.
  T().ActionSize.Set(0, false);
  EXPECT_FALSE(IsLargeQuantity(config_.get(), false, 5000));
  // Volume: below the threshold; off with its default action.
  EXPECT_TRUE(IsLowVolume(config_.get(), false, 4999));
  EXPECT_FALSE(IsLowVolume(config_.get(), false, 5000));
  T().ActionVolume.Set(0, false);
  EXPECT_FALSE(IsLowVolume(config_.get(), false, 10));
}

// The warning kinds worked out from the terms are those of the rows the confirmation makes,
// each warning alone and none; asking for them makes no rows and no what-if.
TEST_F(PendingTest, ConfirmationKindsAreThoseOfTheRows) {
  Account& a = Make();
  bool created = false;
  // With 900 held, buying 100 projects to 1000, the threshold of the "projected" case. In the
  // other cases the position settings are back at their defaults and this holding does not warn.
  a.GetOrCreatePosition(EquityData("IBM"), &created)->second->shares = 900;
  struct Case {
    const char* what;
    std::function<void()> set;
    double bid, ask, price;
    int32_t shares;
    int64_t volume;
    bool warns;
  } cases[] = {
      {"none", [] {}, 10.00, 10.02, 10.01, 100, 100000, false},
      {"quantity", [&] { T().WarnSize.Set(100, false); }, 10.00, 10.02, 10.01, 100, 100000, true},
      {"projected", [&] { T().WarnMaxPosSize.Set(1000, false), T().ActionMaxPosSize.Set(1, false); }, 10.00, 10.02,
       10.01, 100, 100000, true},
      {"spread", [&] { T().WarnSpread.Set(0.10, false); }, 10.00, 10.20, 10.20, 100, 100000, true},
      {"volume", [&] { T().WarnVolume.Set(5000, false), T().ActionVolume.Set(1, false); }, 10.00, 10.02, 10.01, 100,
       4999, true},
      {"price", [&] { T().WarnPrice.Set(0.50, false); }, 9.90, 10.00, 10.60, 100, 100000, true},
  };
  // The defaults are kept before the first case runs and put back ahead of each one. Otherwise the
  // settings of one case, such as the size threshold of 100, would still warn in the next and no
  // warning would stand alone.
  QVConfigTrading& t = T();
  const auto size = t.WarnSize.value;
  const auto position = t.WarnMaxPosSize.value;
  const auto positionAction = t.ActionMaxPosSize.value;
  const auto volume = t.WarnVolume.value;
  const auto volumeAction = t.ActionVolume.value;
  const auto spread = t.WarnSpread.value;
  const auto price = t.WarnPrice.value;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.WarnSize.Set(size, false);
    t.WarnMaxPosSize.Set(position, false);
    t.ActionMaxPosSize.Set(positionAction, false);
    t.WarnVolume.Set(volume, false);
    t.ActionVolume.Set(volumeAction, false);
    t.WarnSpread.Set(spread, false);
    t.WarnPrice.Set(price, false);
    c.set();
    // Builds a new quote and a new order on each call. A confirmation is built once and then kept,
    // so asking the first order for its kinds would not show that they can be had without rows.
    auto make = [&] {
      auto q = MakeQuote("IBM", c.bid, c.ask);
      q->volume = c.volume;
      auto t = Terms(q, &a);
      t.price = c.price;
      t.shares = c.shares;
      return MakePendingOrder(t);
    };
    // The kinds are bits joined over all rows, which is the form ConfirmationKinds returns; 0
    // means no warning.
    int32_t rows = 0;
    auto shown = make();
    for (const auto& d : shown->GetConfirmation())
      for (const auto& r : d->rows) rows |= r->kind;
    EXPECT_EQ(rows != 0, c.warns);
    // Empties the captured log so that the count below covers the second order alone.
    lines.clear();
    auto asked = make();
    EXPECT_EQ(asked->ConfirmationKinds(), std::optional<int32_t>(rows));
    // A what-if would leave a "CanPlaceOrders" line in the log; none may appear when only the
    // kinds are asked for.
    EXPECT_EQ(CountLines("CanPlaceOrders"), 0) << Lines();
  }
}

// Starts from 900 shares and a threshold of 1000: buying 100 reaches it, buying 99 stops at 999,
// and selling 100 leads away from it to 800.
TEST_F(PendingTest, ProjectedPositionWarnsOnlyWhenGrowingToTheThreshold) {
  Account& a = Make();
  bool created = false;
  auto position = a.GetOrCreatePosition(EquityData("IBM"), &created)->second;
  position->shares = 900;
  T().WarnMaxPosSize.Set(1000, false);
  using namespace OrderWarnings;
  EXPECT_FALSE(IsLargeProjectedPosition(config_.get(), false, position, true, 100));  // action 0 by default
  T().ActionMaxPosSize.Set(1, false);
  EXPECT_EQ(ProjectedPosition(position, true, 100), 1000);
  EXPECT_TRUE(IsLargeProjectedPosition(config_.get(), false, position, true, 100));
  EXPECT_FALSE(IsLargeProjectedPosition(config_.get(), false, position, false, 100));
  EXPECT_FALSE(IsLargeProjectedPosition(config_.get(), false, position, true, 99));
  // Pending sales count towards a further sale: 900 - 300 - 100 = 500.
  position->pendingSellShares = 300;
  EXPECT_EQ(ProjectedPosition(position, false, 100), 500);
  // A null position counts as flat, so 1000 bought project to 1000, and the sale of 100 on the
  // next line projects to -100.
  EXPECT_TRUE(IsLargeProjectedPosition(config_.get(), false, nullptr, true, 1000));
  EXPECT_EQ(ProjectedPosition(nullptr, false, 100), -100);

  // The 300 pending sale shares are still set, yet the row reads 1000 and not 700: a buy is not
  // offset by pending sales.
  auto pending = MakePendingOrder(Terms(MakeQuote("IBM", 10, 10.05), &a));
  EXPECT_EQ(Row(*pending, "Projected Position"), "1000!");
  // The row belongs to the warning. When the sale does not warn, the row is missing altogether
  // instead of being shown without its mark.
  auto selling = Terms(MakeQuote("IBM", 10, 10.05), &a);
  selling.side = 'S';
  EXPECT_EQ(Row(*MakePendingOrder(selling), "Projected Position"), "<none>");
}

// Fixes the complete list of rows and their order for an order that uses the optional parts: a
// visible quantity, a second price and a timed life. The market is 0.02 wide against a threshold
// of 0.01 and the buy at 10.10 is over the ask, so the spread row is the one marked.
TEST_F(PendingTest, StopLimitConfirmationRowsInOrder) {
  Account& a = Make();
  T().WarnSpread.Set(0.01, false);
  auto t = Terms(MakeQuote("IBM", 10.00, 10.02), &a);
  t.orderType = "[X]";
  // For "[X]" with a second price, the price is the limit and the second price the stop.
  t.price = 10.10;
  t.secondaryPrice = 10.05;
  t.shares = 500;
  t.visibleShares = 100;
  // Seconds, shown as hours, minutes and seconds: 90 becomes 00:01:30.
  t.timeInForce = 90;
  auto pending = MakePendingOrder(t);
  const auto& list = pending->GetConfirmation();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->title, "Confirm Order");
  std::vector<std::string> rows;
  for (const auto& r : list[0]->rows) rows.push_back(r->label + "=" + r->value + (r->kind != 0 ? "!" : ""));
  BPAmount need = pending->GetBPRequirement();
  const std::vector<std::string> expected = {
      "NCF=labels",
      "Side=Buy",
      "Market=ARCA",
      "Quantity=500 (100 Visible)",
      "Symbol=IBM",
      "Company Name=IBM Corp",
      "Type=Stop Limit",
      "Limit=10.10",
      "(Inside BidxAsk) Spread=(10.00 x 10.02) 0.02!",
      "Stop=10.05",
      "Time In Force=00:01:30",
      std::string("BP Requirement=") + kUnboundedShown,  // no valid symbol data: the unbounded requirement
  };
  // The requirement is not valid, yet its row is still shown with the unbounded figure.
  EXPECT_FALSE(need.IsValid());
  EXPECT_EQ(rows, expected);
  // Built once: the same list afterwards.
  EXPECT_EQ(&pending->GetConfirmation(), &list);
  // The entries must be the same objects as well, not equal copies rebuilt into the same list.
  EXPECT_EQ(pending->GetConfirmation()[0].get(), list[0].get());
}

// Each case edits fresh default terms and reads one row. Seconds become a clock time: 28799 = 7 *
// 3600 + 59 * 60 + 59. A visible quantity equal to the whole adds no "Visible" note. Prices keep
// two decimals when that is enough and otherwise round to six, so 1.2345678 reads 1.234568. With
// "[X]" and no second price, the price itself is the stop and there is no Limit row; "[LX]" shows
// both.
TEST_F(PendingTest, RowValuesByTerms) {
  Account& a = Make();
  struct Case {
    const char* label;
    std::function<void(PendingTerms&)> edit;
    const char* value;
  } cases[] = {
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = 0; }, "Immediate or Cancel"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = 28799; }, "07:59:59"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = kTifGoodTillCanceled; }, "Good till Cancel"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = kTifFillOrKill; }, "Fill or Kill"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = kTifGoodTillClose; }, "Good till Market Close"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = kTifDay; }, "Good for Day"},
      {"Time In Force", [](PendingTerms& t) { t.timeInForce = kTifSettingDay; }, "Good for Day"},
      {"Quantity", [](PendingTerms& t) { t.shares = 500; }, "500"},
      {"Quantity", [](PendingTerms& t) { t.shares = 500, t.visibleShares = 500; }, "500"},
      {"Side", [](PendingTerms& t) { t.side = 'C'; }, "Buy To Close"},
      {"Side", [](PendingTerms& t) { t.side = 'T'; }, "Sell Short"},
      {"Side", [](PendingTerms& t) { t.side = 'X'; }, ""},
      {"Price", [](PendingTerms& t) { t.price = 0; }, "Market"},
      {"Price", [](PendingTerms& t) { t.price = 1.2345678; }, "1.234568"},
      {"Type", [](PendingTerms& t) { t.price = 0; }, "Market Order"},
      {"Stop", [](PendingTerms& t) { t.orderType = "[LX]", t.secondaryPrice = 9.5; }, "9.50"},
      {"Limit", [](PendingTerms& t) { t.orderType = "[LX]", t.secondaryPrice = 9.5; }, "10.10"},
      {"Limit", [](PendingTerms& t) { t.orderType = "[X]"; }, "<none>"},
      {"Stop", [](PendingTerms& t) { t.orderType = "[X]"; }, "10.10"},
      {"Market", [](PendingTerms& t) { t.route = "NSDQ", t.orderType = "[M]"; }, "NSDQ"},
      {"Terms", [](PendingTerms&) {}, "<none>"},
      {"Volume", [](PendingTerms&) {}, "<none>"},
  };
  for (const Case& c : cases) {
    auto t = Terms(MakeQuote("IBM", 10.00, 10.02), &a);
    c.edit(t);
    EXPECT_EQ(Row(*MakePendingOrder(t), c.label), c.value) << c.label << " " << c.value;
  }
}

// The row is put together from the option's expiry, strike and type, the underlier's symbol and
// the underlying mark. The option's own symbol and its quoted prices play no part in it.
TEST_F(PendingTest, OptionTermsRow) {
  Account& a = Make();
  auto q = MakeQuote("!IBM240119P150", 1.10, 1.20);
  auto option = std::make_shared<OptionInfo>();
  option->strike = 150;
  option->type = 'P';
  option->expiry = MarketMidnight(2024, 1, 19);
  auto d = std::make_shared<SymData>();
  d->symbol = q->symbol;
  d->option = option;
  auto u = std::make_shared<SymData>();
  u->symbol = "IBM";
  d->underlier = u;
  d->underlyingMark = 151.25;
  q->symData = d;
  auto t = Terms(q, &a);
  const std::string rest = "IBM " + FormatExpiryDate(option->expiry) + " 150.00 PUT UPRICE: 151.25";
  EXPECT_EQ(Row(*MakePendingOrder(t), "Terms"), "OPEN " + rest);
  t.closing = 1;  // the factory opens every order
  EXPECT_EQ(Row(*MakePendingOrder(t), "Terms"), "OPEN " + rest);
  // Built directly, the order keeps the closing flag that MakePendingOrder drops, and the row
  // changes from OPEN to CLOSE.
  PendingNormalOrder closing(t);
  EXPECT_EQ(Row(closing, "Terms"), "CLOSE " + rest);
}

// The route becomes INCA only when everything holds: it is NSDQ or ISLD, display is 'Y', the short
// confirmation is not 'Y', and the visible part is above 0 and below the 500 shares. So 100
// visible moves the order, while 0 and 500 leave it on its route.
TEST_F(PendingTest, FactoryMovesShownReserveOrdersToInca) {
  struct Case {
    const char* route;
    int32_t visible;
    char display, shortConfirmation;
    const char* result;
  } cases[] = {
      {"NSDQ", 100, 'Y', ' ', "INCA"}, {"ISLD", 100, 'Y', ' ', "INCA"}, {"ARCA", 100, 'Y', ' ', "ARCA"},
      {"NSDQ", 0, 'Y', ' ', "NSDQ"},   {"NSDQ", 500, 'Y', ' ', "NSDQ"}, {"NSDQ", 100, 'N', ' ', "NSDQ"},
      {"NSDQ", 100, 'Y', 'Y', "NSDQ"},
  };
  for (const Case& c : cases) {
    // Quote and account may both be null here: the rewrite rests on the terms alone.
    auto p = MakePendingOrder(nullptr, nullptr, c.route, 10, 500, 'B', kTifDay, c.display, c.visible, "", 0,
                              c.shortConfirmation, "", 0, "Unset", "Unset");
    EXPECT_EQ(p->Terms().route, c.result) << c.route << " " << c.visible << c.display << c.shortConfirmation;
    EXPECT_EQ(p->Terms().closing, 0);
  }
}

// LogSending is called without asking for the confirmation first, so it has to produce the rows
// itself. It writes two lines, the rows as they would be confirmed and the terms as they stand.
TEST_F(PendingTest, LogSendingWritesTheConfirmedRowsAndDetails) {
  Account& a = Make();
  // A threshold equal to the order's 100 shares puts the "!" after the quantity, which shows that
  // warning marks reach the log.
  T().WarnSize.Set(100, false);
  auto t = Terms(MakeQuote("IBM", 10.00, 10.02), &a);
  t.text1 = "note";
  auto pending = MakePendingOrder(t);
  pending->LogSending();
  ASSERT_EQ(lines.size(), 2u) << Lines();
  // Compared as a prefix, because the requirement's amount follows and comes from the model. The
  // market is logged here under its alias, while the details line carries the plain route.
  EXPECT_EQ(lines[0].rfind("Order Sending (Confirmed values)|Confirm Order NCF:labels Side:Buy Market:" +
                               GetMarketAlias("ARCA") +
                               " Quantity:100! Symbol:IBM Company Name:IBM Corp Type:Limit Order (Inside BidxAsk) "
                               "Spread:(10.00 x 10.02) 0.02 Price:10.10 Time In Force:Good for Day BP Requirement:$",
                           0),
            0u)
      << lines[0];
  // Compared in full: the details line carries neither text1 nor the requirement. The day order,
  // "Good for Day" in the rows, appears here as its number.
  EXPECT_EQ(lines[1],
            "Order Sending (details)| Symbol:IBM Market:ARCA Price:10.10 Shares:100 BST:B Timeout:99999 Display:Y "
            "VisSh:0 Type: 2ndPrice:0.00");
}

// Without valid symbol data the result is marked invalid and also carries amounts too large to
// pass for an affordable order, in parts 0 and 2, while part 3 stays 0. The upper bound of 1e9 at
// the end merely tells a computed figure from that marker.
TEST_F(PendingTest, RequirementWithoutValidSymbolDataIsUnbounded) {
  Account& a = Make();
  auto q = MakeQuote("IBM", 10.00, 10.02);
  BPAmount need = MakePendingOrder(Terms(q, &a))->GetBPRequirement();
  EXPECT_FALSE(need.IsValid());
  EXPECT_EQ(need[0], kUnboundedRequirement);
  EXPECT_EQ(need[2], kUnboundedRequirement);
  EXPECT_EQ(need[3], 0);
  // Changes the very object the quote holds, so the next order made from the same quote sees valid
  // data.
  std::const_pointer_cast<SymData>(q->symData)->valid = true;
  need = MakePendingOrder(Terms(q, &a))->GetBPRequirement();
  EXPECT_TRUE(need.IsValid());
  EXPECT_LT(need[0], 1e9);
}

// The confirmation shows the first two parts of the requirement summed: without valid symbol
// data that is the unbounded requirement, never $0.00; a sum that is no number shows as 0.
TEST_F(PendingTest, ConfirmationShowsTheRequirementsFirstTwoPartsSummed) {
  Account& a = Make();
  auto invalid = MakeQuote("IBM", 10.00, 10.02);
  auto valid = MakeQuote("IBM", 10.00, 10.02);
  std::const_pointer_cast<SymData>(valid->symData)->valid = true;
  auto bare = MakeQuote("IBM", 10.00, 10.02);
  // Missing symbol data must end in the same figure as data that is present but not valid.
  bare->symData.reset();
  struct Case {
    const char* name;
    std::shared_ptr<Quote> quote;
    Account* account;
    const char* shown;  // null: the model's own figure
  } cases[] = {
      {"no account", valid, nullptr, "$0.00"},
      {"no valid symbol data", invalid, &a, kUnboundedShown},
      {"no symbol data", bare, &a, kUnboundedShown},
      {"account and symbol data", valid, &a, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pending = MakePendingOrder(Terms(c.quote, c.account));
    BPAmount need = pending->GetBPRequirement();
    const std::string row = Row(*pending, "BP Requirement");
    // The model's figure is not fixed in this test: it has to be positive, and the row has to
    // agree with the first two parts of the requirement.
    if (!c.shown) {
      EXPECT_TRUE(need.IsValid());
      EXPECT_GT(need[0], 0);
      EXPECT_EQ(row, ConfirmMoney(need[0] + need[1]));
    } else {
      EXPECT_EQ(row, c.shown);
    }
  }
  // Without an account the result is invalid too, but its amount is 0. An invalid requirement can
  // therefore be either zero or unbounded, and the amount does not tell whether it is valid.
  EXPECT_FALSE(GetBPRequirementFor(nullptr, valid->symData, true, 100, 10.10, false).IsValid());
  EXPECT_EQ(GetBPRequirementFor(nullptr, valid->symData, true, 100, 10.10, false)[0], 0);
  BPAmount broken;
  // Marked valid so that the NaN alone is what brings the shown sum to 0.
  broken.valid = 1;
  broken[0] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ShownRequirement(broken), 0);
  broken[0] = broken[1] = kUnboundedRequirement;
  EXPECT_EQ(ShownRequirement(broken), 2 * kUnboundedRequirement);  // the unbounded marker, summed
  broken[0] = 1000;
  broken[1] = 250.5;
  EXPECT_EQ(ShownRequirement(broken), 1250.5);
}

// The requirement and the order description choose their prices separately. A sale at 10.50 with a
// bid of 10.00 needs buying power at 10.50 but is described at 10.00; an "[LX]" sale at 9.00 is
// the reverse, 10.00 and 9.00. With a zero option ask the requirement uses 1.10, equal to the bid,
// while the description takes the first fallback of 2.50.
TEST_F(PendingTest, RequirementAndDescriptionPrices) {
  Account& a = Make();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* symbol;
    char side;
    double price;
    const char* tags;
    double bid, ask;
    double requirementPrice, descPrice;
  } cases[] = {
      {"IBM", 'B', 10.10, "", 10.00, 10.02, 10.10, 10.10},
      {"IBM", 'B', 0, "", 10.00, 10.02, 10.02, 10.02},          // market: the ask
      {"IBM", 'S', 9.50, "", 10.00, 10.02, 10.00, 10.00},       // a sale: the bid
      {"IBM", 'S', 10.50, "", 10.00, 10.02, 10.50, 10.00},      // the price when higher
      {"IBM", 'B', 10.50, "[X]", 10.00, 10.02, 10.50, 10.50},   // a stop: its price
      {"IBM", 'S', 9.00, "[LX]", 10.00, 10.02, 10.00, 9.00},
      {"IBM", 'B', 0, "[X]", 10.00, 10.02, 10.02, 10.02},       // no stop price: the ask
      {"!IBMX", 'B', 0, "", 1.10, 1.20, 1.20, 1.20},
      {"!IBMX", 'S', 0, "", 1.10, 1.20, 1.10, 1.10},
      {"!IBMX", 'B', 0, "", 1.10, nan, 2.50, 2.50},             // no ask: the first fallback
      {"!IBMX", 'B', 0, "", 1.10, 0, 1.10, 2.50},               // a zero ask falls back in the description only
  };
  for (const Case& c : cases) {
    auto q = MakeQuote(c.symbol, c.bid, c.ask);
    // Two different values, so that a result of 2.50 shows the first one was taken.
    q->fallbackPrices = {2.50, 3.00};
    std::const_pointer_cast<SymData>(q->symData)->valid = true;
    auto t = Terms(q, &a);
    t.side = c.side;
    t.price = c.price;
    t.orderType = c.tags;
    auto pending = MakePendingOrder(t);
    // Looks for the letter and not for the whole tag, so "[LX]" counts as a stop here as well as
    // "[X]".
    const bool stop = std::string(c.tags).find('X') != std::string::npos;
    // The expected price is checked through the requirement it leads to, using the 100 shares of
    // the default terms.
    BPAmount expected = GetBPRequirementFor(&a, q->symData, IsBuySide(c.side), 100, c.requirementPrice, stop);
    BPAmount got = pending->GetBPRequirement();
    EXPECT_EQ(got.c, expected.c) << c.symbol << c.side << c.price << c.tags;
    // Two requirements of zero would also be equal; this keeps the comparison above from passing
    // on nothing.
    EXPECT_GT(got[0] + got[1], 0) << c.symbol << c.side << c.price << c.tags;
    auto desc = pending->MakeOrderDesc();
    EXPECT_DOUBLE_EQ(desc->price, c.descPrice) << c.symbol << c.side << c.price << c.tags;
    EXPECT_EQ(desc->flag, stop ? 'X' : 0);
  }
}

// Writes each callback it hears to a log shared by several instances, so their relative order can
// be checked. The log is a plain pointer and has to outlive the pending order, since OnDestroyed
// writes to it during the order's destruction.
struct Events : PendingCallback {
  explicit Events(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void OnSend() override { log->push_back(name + " send"); }
  void OnDestroyed() override { log->push_back(name + " destroyed"); }
  void OnOrderSent(const std::shared_ptr<Order>&) override { log->push_back(name + " order"); }
  std::vector<std::string>* log;
  std::string name;
};

// Sending reaches both callbacks before either hears of the destruction, and both rounds follow
// the order in which they were added. The inner block ends the order's life, so the "destroyed"
// entries are there when the log is compared.
TEST_F(PendingTest, CallbacksHearSendAndDestructionInListOrder) {
  std::vector<std::string> log;
  {
    auto pending = MakePendingOrder(nullptr, nullptr, "ARCA", 10, 100, 'B', kTifDay, 'Y', 0, "", 0, ' ', "", 0,
                                    "Unset", "Unset");
    pending->AddCallback(std::make_shared<Events>(&log, "a"));
    pending->AddCallback(std::make_shared<Events>(&log, "b"));
    pending->Send();  // no account: nothing placed, no order callbacks
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a send", "b send", "a destroyed", "b destroyed"}));

  // A refusal comes back as a code without an order: no order callback.
  log.clear();
  Account& a = Make();
  auto q = MakeQuote("IBM", 10.00, 10.02);
  std::const_pointer_cast<SymData>(q->symData)->valid = true;
  auto refused = MakePendingOrder(Terms(q, &a));
  refused->AddCallback(std::make_shared<Events>(&log, "a"));
  // A refused send still notifies OnSend, and the outcome is kept in Results as an error code
  // paired with a null order.
  refused->Send();
  ASSERT_EQ(refused->Results().size(), 1u);
  EXPECT_NE(refused->Results()[0].first, OrderError::NONE);
  EXPECT_EQ(refused->Results()[0].second, nullptr);
  // The order is still alive, so there is no "destroyed" entry yet. It was declared after the log
  // and so is destroyed before it, which lets that last write land.
  EXPECT_EQ(log, std::vector<std::string>{"a send"});
}

// Replaces the book look-up with one that records its questions, to show which routes get as far
// as the book and which side they ask for. A buy asks for the ask side and a sale for the bid
// side.
TEST_F(PendingTest, VenuePriceOfReserveRoutes) {
  auto reserves = T().MapReserve.value;
  reserves["ARCA"] = NBReserve{100, true, false};
  reserves["NSDQ"] = NBReserve{100, true, false};
  // Has an entry like the others, but with the first of its two flags off, which is enough to give
  // 0.
  reserves["BATS"] = NBReserve{100, false, false};
  T().MapReserve.Set(reserves, false);
  std::vector<std::string> asked;
  double entry = 10.02;
  OrderRoadSettings::Instance().venueLevel = [&](const Quote&, const std::string& venue, bool askSide) {
    asked.push_back(venue + (askSide ? " ask" : " bid"));
    return std::optional<double>(entry);
  };
  auto q = MakeQuote("IBM", 10.00, 10.02);
  EXPECT_EQ(VenuePrice(config_.get(), *q, "ARCA", 'B'), 10.02);
  EXPECT_EQ(VenuePrice(config_.get(), *q, "ISLD", 'S'), 10.02);  // looked up as "NSDQ"
  EXPECT_EQ(VenuePrice(config_.get(), *q, "BATS", 'B'), 0);      // its flag is off
  EXPECT_EQ(VenuePrice(config_.get(), *q, "EDGX", 'B'), 0);      // no entry
  EXPECT_EQ(VenuePrice(config_.get(), *q, "", 'B'), 0);
  // Five prices were asked for and only two reached the book: the switched-off, unlisted and empty
  // routes return 0 before any look-up.
  EXPECT_EQ(asked, (std::vector<std::string>{"ARCA ask", "ISLD bid"}));
  // A level of 9999 counts as no price and gives 0, the same as an empty answer from the look-up
  // further down.
  entry = 9999;
  EXPECT_EQ(VenuePrice(config_.get(), *q, "ARCA", 'B'), 0);
  OrderRoadSettings::Instance().venueLevel = [](const Quote&, const std::string&, bool) {
    return std::optional<double>();
  };
  EXPECT_EQ(VenuePrice(config_.get(), *q, "ARCA", 'B'), 0);
  // The settings are one shared instance, so the replaced look-up would otherwise stay in force
  // after this test.
  OrderRoadSettings::Instance().Reset();
}

// A listed direct book shows in the book under its alias: the route is looked up by that name.
TEST_F(PendingTest, VenuePriceFindsTheRouteUnderItsBookName) {
  auto reserves = T().MapReserve.value;
  // There is no entry for "ISLD": that route must find its reserve setting, like its book level,
  // under "NSDQ".
  for (const char* venue : {"ARCA", "NSDQ", "EDGX"}) reserves[venue] = NBReserve{100, true, false};
  T().MapReserve.Set(reserves, false);
  auto global = std::make_shared<GlobalQuoteData>();
  GlobalQuoteData::BuildAliasMaps({"ISLD", "ARCA", "PAFC", "EDGX"}, {"ISLD", "ARCA", "PAFC", "EDGX"},
                                  global->aliasByListedName, global->listedNameByAlias);
  // Installed in the shared market data, so the last line of the test takes it out again.
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(global);
  // Without a replaced look-up the prices come from the asks and bids filled in below.
  OrderRoadSettings::Instance().Reset();  // the quote's own book look-up
  auto q = MakeQuote("IBM", 10.00, 10.02);
  auto entry = [&](const char* id, double price, int32_t size, bool isBid) {
    return MMQuote(q.get(), id, price, size, isBid, false, false, false, MMQuote::kNoTime, false, price, 'Q', 'R');
  };
  // PAFC has its own level at 10.04, so an ARCA route mistaken for it would give 10.04 and not
  // 10.03.
  q->asks = {entry("NSDQ", 10.02, 300, false), entry("ARCA", 10.03, 100, false), entry("PAFC", 10.04, 100, false)};
  q->bids = {entry("NSDQ", 10.00, 200, true), entry("EDGX", 9.99, 100, true)};
  struct Row {
    const char* route;
    char side;
    double expected;
  } rows[] = {
      {"ISLD", 'B', 10.02},  // listed as "ISLD", shown as "NSDQ"
      {"ISLD", 'S', 10.00},
      {"NSDQ", 'B', 10.02},  // the book name itself
      {"ARCA", 'B', 10.03},  // both listed: each is its own name
      {"EDGX", 'S', 9.99},   // no alias pair
  };
  // The price is the venue's own level, not the best of the book: a sale to EDGX gives 9.99
  // although NSDQ bids 10.00.
  for (const Row& row : rows) EXPECT_EQ(VenuePrice(config_.get(), *q, row.route, row.side), row.expected) << row.route;
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
}

}  // namespace
