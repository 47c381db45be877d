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
