#include "runtime/Message.h"

#include <gtest/gtest.h>

#include "RuntimeTestSupport.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::BuildMessage;

namespace {

// Counts its live instances.
struct Counted : Message {
  explicit Counted(int* alive) : Message(77u), alive(alive) { ++*alive; }
  ~Counted() { --*alive; }
  int* alive;
};

// A block that refuses every further reference, as one already dying does.
class RefusingBlock final : public NimbrelTrader::N_Buffer {
 public:
  uint32_t GetType() override { return tag; }
  void* GetData() override { return data; }
  void* GetBegin() override { return data + begin; }
  void* GetEnd() override { return data + end; }
  bool AddRef() override { return false; }
  void Release() override { ++released; }
  void Init(uint32_t t, uint32_t b, uint32_t e, DestroyHook h) override {
    tag = t;
    begin = b;
    end = e;
    hook = h;
  }

  alignas(8) char data[256];
  uint32_t tag = 0, begin = 0, end = 0;
  DestroyHook hook = nullptr;
  int released = 0;
};

TEST(MessageBuildTest, ABlockThatRefusesTheCallersReferenceIsGivenBackWithItsObjectDestroyed) {
  int alive = 0;
  RefusingBlock block;
  EXPECT_EQ(message_detail::PlaceIn<Counted>(&block, &alive), nullptr);
  EXPECT_EQ(alive, 0) << "the object built in the block is left alive";
  EXPECT_EQ(block.released, 1) << "the block is not given back";
  EXPECT_EQ(block.hook, nullptr) << "the block would destroy the object a second time";
}

TEST(MessageBuildTest, ABuiltMessageLivesUntilItsLastReference) {
  rt_test::AttachMain();
  int alive = 0;
  NimbrelTrader::N_Buffer* b = BuildMessage<Counted>(&alive);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(b->GetType(), 77u);
  b->Release();
  EXPECT_EQ(alive, 0);
}

}  // namespace
