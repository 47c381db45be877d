// The account's model follows its own orders: a placed order is in the model once taken,
// and a refused one is not.
#include <gtest/gtest.h>

#include "Business/accounts/AccountImpl.h"
#include "OrderRoadSupport.h"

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

}  // namespace bpmodel_wiring_test
