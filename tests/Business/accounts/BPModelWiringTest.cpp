// The account's model follows its own orders: a placed order is in the model once taken,
// and a refused one is not.
#include <gtest/gtest.h>

#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountReplies.h"
#include "OrderRoadSupport.h"

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::ModelOrderLeg;
using nbaccounts::OrderRequest;
using nborders::Order;
namespace account_replies = nbaccounts::account_replies;

namespace bpmodel_wiring_test {
using namespace accttest;

class BPModelWiringTest : public OrderRoadFixture {};

TEST_F(BPModelWiringTest, APlacedOrderIsCommittedIntoTheAccountsModel) {
  Account& a = Ready();
  const double before = a.impl->bpModel->TotalRequirement();
  std::shared_ptr<Order> placed;
  OrderRequest first = Request(a, "IBM", 'B', 100, 10.00);
  ASSERT_EQ(a.PlaceOrder(first, placed), 0);
  ASSERT_TRUE(placed);
  EXPECT_GT(a.impl->bpModel->OrderRequirement(placed->orderId), 0);
  EXPECT_GT(a.impl->bpModel->TotalRequirement(), before);
  EXPECT_EQ(a.impl->bpModel->Parent(), nullptr);
  // The acknowledgement puts the order in again under its number: it still counts once.
  const double committed = a.impl->bpModel->TotalRequirement();
  const double ofOrder = a.impl->bpModel->OrderRequirement(placed->orderId);
  ASSERT_TRUE(PumpUntil([&] { return placed->key != 0; }));
  EXPECT_NEAR(a.impl->bpModel->TotalRequirement(), committed, 1e-9);
  EXPECT_NEAR(a.impl->bpModel->OrderRequirement(placed->orderId), ofOrder, 1e-9);
  // A refused order leaves the model as it was.
  const double after = a.impl->bpModel->TotalRequirement();
  a.baseBP[0] = a.baseBP[2] = 1;
  std::shared_ptr<Order> refused;
  OrderRequest second = Request(a, "IBM", 'B', 100, 10.00);
  EXPECT_NE(a.PlaceOrder(second, refused), 0);
  EXPECT_DOUBLE_EQ(a.impl->bpModel->TotalRequirement(), after);
  DropAccounts();
}

// A multi-leg order is tried on a fork committed when taken; one that replaces a working order
// is tried on a clone without that order, so the replaced order does not count beside it.
TEST_F(BPModelWiringTest, MultiLegOrderCheckOnAForkOrOnACloneWithoutTheReplacedOrder) {
  Account& a = Ready();
  std::shared_ptr<Order> placed;
  OrderRequest first = Request(a, "IBM", 'B', 100, 10.00);
  ASSERT_EQ(a.PlaceOrder(first, placed), 0);
  auto legs = [&](double price) {
    ModelOrderLeg leg;
    leg.symData = placed->symData;
    leg.price = leg.firstReference = leg.secondReference = leg.modelPrice = price;
    leg.ratio = 1;
    leg.side = 'B';
    return std::vector<ModelOrderLeg>{leg};
  };
  const std::shared_ptr<BPModel>& model = a.impl->bpModel;
  const double start = model->InUseFigure();

  auto opened = account_replies::CheckOrderLegs(a, 100, legs(20), 901, nullptr);
  ASSERT_TRUE(opened.fork);
  EXPECT_TRUE(opened.sufficient);
  const double unit = opened.required;  // 100 shares at 20
  EXPECT_GT(unit, 0);
  EXPECT_EQ(opened.text.rfind("Sufficient, Required = ", 0), 0u) << opened.text;
  EXPECT_NE(opened.text.find("Net Long/ShortCall/ShortPut Contracts = (L: 0, P: 0, C: 0)"), std::string::npos);
  EXPECT_DOUBLE_EQ(model->InUseFigure(), start) << "untouched until committed";
  opened.fork->Commit();
  EXPECT_NEAR(model->InUseFigure(), start + unit, 1e-6);

  struct Case {
    double quantity;
    double required;  // in units of 100 shares at 20
  } cases[] = {{100, 0}, {300, 2}, {50, 0}};
  for (const Case& c : cases) {
    auto replaced = account_replies::CheckOrderLegs(a, c.quantity, legs(20), 902, nullptr, 901);
    EXPECT_FALSE(replaced.fork) << "a clone is never committed";
    EXPECT_NEAR(replaced.required, c.required * unit, 1e-6) << c.quantity;
    EXPECT_TRUE(replaced.sufficient) << c.quantity;
    EXPECT_NEAR(model->InUseFigure(), start + unit, 1e-6) << c.quantity;
    EXPECT_GT(model->OrderRequirement(901), 0) << "the replaced order still works in the account";
  }

  a.baseBP[0] = a.baseBP[2] = 1;
  auto refused = account_replies::CheckOrderLegs(a, 100, legs(20), 903, nullptr);
  EXPECT_FALSE(refused.sufficient);
  EXPECT_EQ(refused.text.rfind("Insufficient, ", 0), 0u) << refused.text;
  DropAccounts();
}

}  // namespace bpmodel_wiring_test
