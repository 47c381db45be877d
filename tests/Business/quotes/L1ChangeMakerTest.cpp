// The level 1 change maker: empty maps and texts, char 1 '0', the rest 0, in the calling
// thread's memory group or a given one, and nothing while that group is closing.
#include <gtest/gtest.h>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/MemGroup.h"
#include "tests/runtime/GroupThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::MemGroup;

using namespace QuoteMessages;

namespace {

TEST(L1ChangeMakerTest, BuildsEmptyChangeUnlessTheGroupIsClosing) {
  struct Case {
    const char* name;
    bool closing;
    bool givenGroup;  // passed explicitly rather than taken from the calling thread
  } cases[] = {
      {"thread's group", false, false},
      {"given group", false, true},
      {"thread's group closing", true, false},
      {"given group closing", true, true},
  };
  for (const Case& c : cases) {
    auto group = MemGroup::Create(c.name);
    ASSERT_TRUE(group);
    if (c.closing) group->Close();
    rt_test::OnGroupThread(c.givenGroup ? MemGroup::Create("other") : group, [&] {
      NBPtr::buffer_ptr p = MakeMsgRspL1Change(c.givenGroup ? group.get() : nullptr);
      if (c.closing) {
        EXPECT_FALSE(p) << c.name;
        return;
      }
      ASSERT_TRUE(p) << c.name;
      const MsgRspL1Change* m = MessageIn<MsgRspL1Change>(p);
      ASSERT_TRUE(m) << c.name;
      EXPECT_EQ(m->type, 3228u);
      EXPECT_EQ(p.get()->GetType(), 3228u);
      EXPECT_EQ(m->ExtensionView(), static_cast<const NimbrelTrader::N_MsgL1Change*>(m));
      EXPECT_EQ(m->text, "");
      EXPECT_EQ(m->levelText, "");
      EXPECT_EQ(m->securityType, "");
      EXPECT_TRUE(m->margins.empty());
      EXPECT_TRUE(m->borrow.empty());
      EXPECT_EQ(m->char1, '0');
      EXPECT_EQ(m->char2, 0);
      EXPECT_FALSE(m->marginFlag);
      for (double v : {m->prevClose, m->open, m->low, m->high, m->close, m->price1, m->price2}) EXPECT_EQ(v, 0);
      EXPECT_EQ(m->volume, 0);
      EXPECT_NE(group->PoolOfClass(MemGroup::ClassFor(MsgRspL1Change::kBlock)), nullptr) << c.name;
    });
  }
}

}  // namespace
