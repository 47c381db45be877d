// The buying-power maker: every field 0, false or empty, in the calling thread's memory
// group, and nothing while that group is closing.
#include <gtest/gtest.h>

#include "Business/orders/ExecutorMessages.h"
#include "net/InternalMessages.h"
#include "tests/runtime/GroupThread.h"

namespace NBPtr = nbrt::NBPtr;

namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;

using nbrt::MemGroup;

using namespace ExecutorMessages;

namespace {

// The same body runs for an open and a closed group. The only difference between the two rounds is
// the Close call before the maker runs, so the missing message can only come from that.
TEST(BuyingPowerMakerTest, BuildsEmptyAnswerUnlessTheGroupIsClosing) {
  for (bool closing : {false, true}) {
    auto group = MemGroup::Create("buying power");
    ASSERT_TRUE(group);
    if (closing) group->Close();
    rt_test::OnGroupThread(group, [&] {
      NBPtr::buffer_ptr p = MakeMsgRspBuyingPower();
      if (closing) {
        EXPECT_FALSE(p);
        // Leaves only the lambda, so the loop goes on to its next round.
        return;
      }
      ASSERT_TRUE(p);
      auto* m = static_cast<const MsgRspBuyingPower*>(MessageOf(p));
      EXPECT_EQ(m->type, 215u);
      EXPECT_EQ(p.get()->GetType(), 215u);
      EXPECT_EQ(m->key, 0u);
      EXPECT_EQ(m->text, "");
      EXPECT_EQ(m->account, "");
      EXPECT_EQ(m->amount1, 0);
      EXPECT_EQ(m->amount2, 0);
      EXPECT_EQ(m->amount3, 0);
      EXPECT_EQ(m->value, 0);
      EXPECT_FALSE(m->flag);
      // The size class is worked out for the message plus 8 bytes. A pool of that class in this
      // group shows that the memory came from the group the thread belongs to.
      EXPECT_NE(group->PoolOfClass(MemGroup::ClassFor(sizeof(MsgRspBuyingPower) + 8)), nullptr);
    });
  }
}

}  // namespace
