// The administration and forced-disconnect makers: built in the calling thread's memory
// group with their fields as set, and nothing while that group is closing.
#include "config/MessageMakers.h"

#include <gtest/gtest.h>

#include <functional>

#include "config/AdminMessages.h"
#include "config/ConfigMessages.h"
#include "net/InternalMessages.h"
#include "tests/runtime/GroupThread.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbconfig::MakeMsgReqForcedDisconnect;
using nbconfig::MakeMsgRspLogoff;

using nbnet::MessageOf;

using nbrt::MemGroup;

namespace {

using namespace nbconfig::AdminMessages;
using nbconfig::ConfigMessages::MsgReqForcedDisconnect;

// One maker call with what its message must show. The type, the size and the struct that the check
// casts to must belong together; the compiler does not compare them.
struct Case {
  const char* name;
  std::function<NBPtr::buffer_ptr()> make;
  uint32_t type;
  size_t size;
  std::function<void(const Message&)> check;
};

// Each call is wrapped in a lambda because a maker takes memory from the group of the thread that
// runs it, and no group exists yet when this table is built.
const Case kCases[] = {
    {"logoff by admin", [] { return MakeMsgRspLogoff(true); }, 1303, sizeof(MsgRspLogoff),
     [](const Message& m) {
       auto& x = static_cast<const MsgRspLogoff&>(m);
       EXPECT_TRUE(x.flag);
       EXPECT_EQ(x.text1, "");
       EXPECT_EQ(x.text2, "");
     }},
    {"logoff, session lost", [] { return MakeMsgRspLogoff(false); }, 1303, sizeof(MsgRspLogoff),
     [](const Message& m) { EXPECT_FALSE(static_cast<const MsgRspLogoff&>(m).flag); }},
    {"forced disconnect", [] { return MakeMsgReqForcedDisconnect("joe", "10.0.0.2", "10.0.0.2;box;", "W"); }, 841,
     sizeof(MsgReqForcedDisconnect),
     [](const Message& m) {
       auto& x = static_cast<const MsgReqForcedDisconnect&>(m);
       EXPECT_EQ(x.userId, "joe");
       EXPECT_EQ(x.address, "10.0.0.2");
       EXPECT_EQ(x.reason, "10.0.0.2;box;");
       EXPECT_EQ(x.kind, "W");
     }},
};

TEST(MessageMakersTest, BuildInTheCallingThreadsGroup) {
  auto group = MemGroup::Create("makers");
  ASSERT_TRUE(group);
  rt_test::OnGroupThread(group, [&] {
    for (const Case& c : kCases) {
      NBPtr::buffer_ptr p = c.make();
      // A failed ASSERT returns from the lambda only: the remaining rows are skipped, but the
      // thread helper still finishes normally.
      ASSERT_TRUE(p) << c.name;
      const Message* m = MessageOf(p);
      EXPECT_EQ(m->type, c.type) << c.name;
      // The type is readable both from the message and from the buffer that holds it, and the two
      // must agree.
      EXPECT_EQ(p.get()->GetType(), c.type) << c.name;
      EXPECT_EQ(m->text, "") << c.name;
      // The pool is looked up by the size class of the struct plus 8 bytes. Finding one in this
      // group ties the allocation to it.
      EXPECT_NE(group->PoolOfClass(MemGroup::ClassFor(c.size + 8)), nullptr) << c.name;
      c.check(*m);
    }
  });
}

TEST(MessageMakersTest, NothingWhileTheGroupIsClosing) {
  auto group = MemGroup::Create("makers closing");
  ASSERT_TRUE(group);
  // The group is closed before the thread enters it, so each maker meets a closing group and
  // returns an empty pointer, which callers have to test for.
  group->Close();
  rt_test::OnGroupThread(group, [&] {
    for (const Case& c : kCases) EXPECT_FALSE(c.make()) << c.name;
  });
}

}  // namespace
