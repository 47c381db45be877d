// A confirmation's rows are made on every order send (the send log writes them): they share
// one block, whichever row pointer is kept last keeps it alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/ConfirmationDetails.h"
#include "tests/support/HeapAllocationCounter.h"

using nbaccounts::OrderConfirmerDetail;
using nbaccounts::SharedRows;

namespace {

TEST(ConfirmationRowsAlloc, RowsShareOneBlockThatAnyRowKeepsAlive) {
  std::vector<OrderConfirmerDetail> values;
  values.reserve(3);
  values.emplace_back("Side", "Buy");
  values.emplace_back("Quantity", "100", 1);
  values.emplace_back("Company Name", "International Business Machines Corp");
  const long before = nbtest::ThreadAllocations();
  auto rows = SharedRows(std::move(values));
  EXPECT_EQ(nbtest::ThreadAllocations() - before, 2);  // the block and the list of pointers
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->label + "=" + rows[0]->value, "Side=Buy");
  EXPECT_EQ(rows[1]->kind, 1);
  std::shared_ptr<OrderConfirmerDetail> kept = rows[2];
  rows.clear();
  EXPECT_EQ(kept->value, "International Business Machines Corp");
  kept->value = "IBM";  // rows stay writable, as when each had its own block
  EXPECT_EQ(kept->value, "IBM");
}

}  // namespace
