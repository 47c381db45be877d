// The cancel/replace questions of the order confirmer, answered by script: when they are
// asked, what they show, the warnings of a modification and the refusal on the account.
#include <gtest/gtest.h>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::CancelReplaceQuestion;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierValues;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::QVConfig;
using nbnet::MessageOf;

using nbrt::kTifDay;

namespace {

// Fixture that answers the confirmer's cancel/replace question by script. The hook set in SetUp
// stores the question in asked and returns answer, so a test can check what would have been shown
// and choose yes (the default) or no by setting answer before the call.
class CancelReplaceConfirm : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    config_ = std::make_unique<QVConfig>("TRADER", true, nbtest::QuietSectionHosts());
    // With this setting off the confirmer accepts without asking, and asked would stay empty, as
    // the end of the first test shows.
    config_->Trading().OrderReplaceConfirm.Set(true, false);
    // The confirmer is a shared instance that outlives the test, while the hook captures this
    // fixture by pointer. TearDown therefore has to clear it; left in place, a later question
    // would write into a destroyed object.
    OrderConfirmer::Instance().askCancelReplace = [this](const CancelReplaceQuestion& q) {
      asked.push_back(q);
      return answer;
    };
  }
  // Undoes SetUp in reverse: the hook goes first, then the config, then the base fixture.
  void TearDown() override {
    OrderConfirmer::Instance().askCancelReplace = nullptr;
    config_.reset();
    AccountFixture::TearDown();
  }
  // Returns the texts of the account messages the recorder holds, in the order held. Pending work
  // is pumped first so that queued notices are counted, and the type is tested before the
  // static_cast, which checks nothing itself.
  std::vector<std::string> Notices(accttest::Recorder& r) {
    accttest::PumpPending();
    std::vector<std::string> out;
    for (auto& p : r.held)
      if (MessageOf(p)->type == AccountMessages::kAccountMessage)
        out.push_back(static_cast<const AccountMessages::MsgAccountMessage*>(MessageOf(p))->text);
    return out;
  }
  // Builds one half of a modification: an IBM day order to ARCA. visibleSize keeps its default, so
  // a test that needs one sets it on the result.
  static std::shared_ptr<OrderModifierValues> Values(char side, const char* type, int32_t size, double price,
                                                     double stop = 0) {
    auto v = std::make_shared<OrderModifierValues>();
    v->symbol = "IBM";
    v->side = side;
    v->orderType = type;
    v->size = size;
    v->price = price;
    v->stopPrice = stop;
    v->route = "ARCA";
    v->timeInForce = kTifDay;
    return v;
  }

  std::unique_ptr<QVConfig> config_;
  std::vector<CancelReplaceQuestion> asked;
  bool answer = true;
};

TEST_F(CancelReplaceConfirm, PriceChangeTextsAndWhenItIsAsked) {
  Account& a = Make();
  OrderConfirmer& c = OrderConfirmer::Instance();
  // A zero price reads differently in the two columns: the working order's 0 becomes "Market
  // Price", the new order's 0 becomes "0.00".
  EXPECT_TRUE(c.ConfirmCancelReplace(&a, "ARCA", 0, 'B', 500, 100, "IBM", "Limit", kTifDay, 0, false));
  ASSERT_EQ(asked.size(), 1u);
  const CancelReplaceQuestion& q = asked[0];
  EXPECT_EQ(q.price[0], "Market Price");
  EXPECT_EQ(q.price[1], "0.00");
  EXPECT_EQ(q.size[0], "500 (100 Visible)");
  EXPECT_EQ(q.size[1], "500 (100 Visible)");
  EXPECT_EQ(q.side[1], "Buy");
  EXPECT_TRUE(q.stop[0].empty() && q.stop[1].empty());
  EXPECT_FALSE(q.warning);
  // An option symbol shows the route text as it is.
  c.ConfirmCancelReplace(&a, "ARCA", 12.5, 'S', 500, 500, "!IBM", "Limit", kTifDay, 12.34567, false);
  EXPECT_EQ(asked.back().route[0], "ARCA");
  EXPECT_EQ(asked.back().side[0], "Sell");
  // The visible size equals the full 500 here, so the visible part is left out; with 100 of 500 it
  // was spelled out above.
  EXPECT_EQ(asked.back().size[0], "500");
  EXPECT_EQ(asked.back().price[0], "12.50");
  // 12.5 is padded to two decimals and 12.34567 is rounded to four.
  EXPECT_EQ(asked.back().price[1], "12.3457");
  // Setting off: not asked unless the caller asks regardless.
  config_->Trading().OrderReplaceConfirm.Set(false, false);
  asked.clear();
  EXPECT_TRUE(c.ConfirmCancelReplace(&a, "ARCA", 10, 'B', 100, 0, "IBM", "Limit", kTifDay, 10.1, false));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(c.ConfirmCancelReplace(&a, "ARCA", 10, 'B', 100, 0, "IBM", "Limit", kTifDay, 10.1, true));
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(CancelReplaceConfirm, RefusalsArePublishedAndLoggedOnTheAccount) {
  Account& a = Make();
  a.name = "ACC1";
  accttest::Recorder rec;
  a.Attach(&rec, {ObserverSet::kAll});
  accttest::PumpPending();
  answer = false;
  OrderConfirmer& c = OrderConfirmer::Instance();
  EXPECT_FALSE(c.ConfirmCancelReplace(&a, "ARCA", 10.25, 'B', 300, 0, "IBM", "Limit", kTifDay, 10.3, false));
  OrderModifier m;
  m.current = Values('S', "Limit", 200, 11.5);
  m.replacement = Values('S', "Limit", 400, 11.4);
  EXPECT_FALSE(c.ConfirmCancelReplaceForOrder(&a, m));
  // The two entry points word their refusal differently: the direct call has no slash, the call
  // with an OrderModifier has one. The order of the texts is the order of the calls.
  EXPECT_EQ(Notices(rec), (std::vector<std::string>{"Cancel Replace Confirm Rejected", "Cancel/Replace Confirm Rejected"}));
  // The blocked-order lines carry the working order, first field its price text.
  ASSERT_EQ(CountLines("ORDER BLOCKED"), 2) << Lines();
  EXPECT_NE(Lines().find("10.25   IBM B 300"), std::string::npos) << Lines();
  // Price and size come from m.current, 11.5 and 200, and not from the replacement's 11.4 and 400.
  EXPECT_NE(Lines().find("11.50   IBM S 200"), std::string::npos) << Lines();
}

TEST_F(CancelReplaceConfirm, ModificationShowsStopPricesAndWarnsOfLargeSizes) {
  Account& a = Make();
  OrderConfirmer& c = OrderConfirmer::Instance();
  config_->Trading().WarnSize.Set(1000, false);
  config_->Trading().ActionSize.Set(1, false);
  OrderModifier m;
  m.current = Values('B', "Limit", 500, 10);
  // The replacement needs a stop price and has 0, which reads as "Market Price". The plain limit
  // order it replaces shows an empty stop text.
  m.replacement = Values('B', "Stop Limit", 500, 10, 0);
  m.replacement->visibleSize = 100;
  EXPECT_TRUE(c.ConfirmCancelReplaceForOrder(&a, m));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].stop[0].empty());
  EXPECT_EQ(asked[0].stop[1], "Market Price");
  EXPECT_EQ(asked[0].route[0], "ARCA-NB");  // a plain type shows the route's alias
  EXPECT_EQ(asked[0].route[1], "ARCA");
  EXPECT_EQ(asked[0].size[1], "500 (100 Visible)");
  EXPECT_FALSE(asked[0].warning);
  // 1500 shares exceed the WarnSize of 1000, so the same question now carries a warning; the 500
  // shares before did not.
  m.replacement = Values('B', "Limit", 1500, 10);
  c.ConfirmCancelReplaceForOrder(&a, m);
  EXPECT_TRUE(asked.back().warning);

  // Projected position: a side change tests the replacement's whole size against the
  // current position.
  config_->Trading().WarnSize.Set(-1, false);
  config_->Trading().WarnMaxPosSize.Set(1000, false);
  config_->Trading().ActionMaxPosSize.Set(1, false);
  auto pos = a.GetOrCreatePosition(accttest::EquityData("IBM"));
  // Starting from 600 shares with a limit of 1000, a same-side change counts just its growth: 800
  // - 300 = 500 gives 1100 and warns, 400 - 300 = 100 gives 700 and does not.
  pos->shares = 600;
  const struct {
    const char* name;
    char wasSide;
    int32_t wasSize;
    char nowSide;
    int32_t nowSize;
    bool warning;
  } rows[] = {
      {"buy grows by 500 to 1100", 'B', 300, 'B', 800, true},
      {"buy grows by 100 to 700", 'B', 300, 'B', 400, false},
      {"sell becomes buy of 500: 1100", 'S', 100, 'B', 500, true},
      {"buy becomes sell of 500: shrinks", 'B', 100, 'S', 500, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    m.current = Values(r.wasSide, "Limit", r.wasSize, 10);
    m.replacement = Values(r.nowSide, "Limit", r.nowSize, 10);
    c.ConfirmCancelReplaceForOrder(&a, m);
    // The warning setting is still on in this loop, so the last recorded question belongs to the
    // current row.
    EXPECT_EQ(asked.back().warning, r.warning);
  }
  // Setting off: warnings or not, nothing is asked.
  config_->Trading().OrderReplaceConfirm.Set(false, false);
  const size_t before = asked.size();
  EXPECT_TRUE(c.ConfirmCancelReplaceForOrder(&a, m));
  EXPECT_EQ(asked.size(), before);
}

}  // namespace
