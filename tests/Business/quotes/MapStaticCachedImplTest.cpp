/*
 * Tests a cache that keeps one reply per key and hands it out again by reference. The cases cover
 * which reply stays when a key is stored twice, which released keys are evicted once a limit is
 * passed, and what happens when a reply's memory block is absent or refuses a reference. Two
 * helpers make this visible: a block whose AddRef can be switched off, and a cache that notes the
 * keys it evicts.
 */
#include "Business/quotes/MapStaticCachedImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/InFlightCounter.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::MapStaticCachedImpl;

using nbrt::InFlightCounter;

using namespace QuoteMessages;

namespace {

// A block whose retention the test switches off, to stand for one that is already dying.
class SwitchableBlock final : public NimbrelTrader::N_Buffer {
 public:
  uint32_t GetType() override { return 0; }
  void* GetData() override { return nullptr; }
  void* GetBegin() override { return nullptr; }
  void* GetEnd() override { return nullptr; }
  // A refusal leaves the count as it was, so `refs` shows only references really taken.
  bool AddRef() override {
    if (!alive) return false;
    ++refs;
    return true;
  }
  // Only counts and never frees, so the block can live on the test's stack and be inspected after
  // the cache is gone.
  void Release() override { --refs; }
  void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}
  bool alive = true;
  int refs = 0;
};

template <class Reply>
class RecordingCache final : public MapStaticCachedImpl<Reply> {
 public:
  using MapStaticCachedImpl<Reply>::MapStaticCachedImpl;
  std::vector<std::string> evicted;

 protected:
  // Notes keys in the order of eviction.
  void OnEvict(const std::string& key) override { evicted.push_back(key); }
};

template <class Reply>
NBPtr::buffer_ptr NewReply(const std::string& text) {
  NBPtr::buffer_ptr p = Reply::New(nullptr);
  const_cast<Reply*>(MessageIn<Reply>(p))->text = text;
  return p;
}

// The pointer is borrowed from the buffer and valid only while something still holds that buffer.
template <class Reply>
Reply* Mutable(const NBPtr::buffer_ptr& p) {
  return const_cast<Reply*>(MessageIn<Reply>(p));
}

TEST(MapStaticCachedImplTest, KeepsTheFirstReplyAndTakesItOutOfFlight) {
  MapStaticCachedImpl<MsgRspOrderImbalance> cache;
  InFlightCounter* live = InFlightCounter::Create();
  NBPtr::buffer_ptr first = NewReply<MsgRspOrderImbalance>("first");
  NBPtr::buffer_ptr second = NewReply<MsgRspOrderImbalance>("second");
  // Counts the first reply as in flight. Storing it must bring the counter back to 0 and clear the
  // reply's pointer to it.
  live->Add();
  Mutable<MsgRspOrderImbalance>(first)->outstanding = live;

  cache.Store("IBM", Mutable<MsgRspOrderImbalance>(first));
  // Neither a second reply for the same key nor a null one may replace the first.
  cache.Store("IBM", Mutable<MsgRspOrderImbalance>(second));
  cache.Store("IBM", nullptr);

  EXPECT_EQ(live->Load(), 0);
  EXPECT_EQ(MessageIn<MsgRspOrderImbalance>(first)->outstanding, nullptr);
  NBPtr::buffer_ptr found = cache.Find("IBM");
  EXPECT_EQ(found.get(), first.get());  // held by reference, not copied
  EXPECT_EQ(cache.ReplyIn(found)->text, "first");
  EXPECT_FALSE(cache.Find("ibm"));  // keys are case-sensitive
  EXPECT_EQ(cache.size(), 1u);

  // Erase lets the next store replace the reply.
  cache.Erase("IBM");
  cache.Store("IBM", Mutable<MsgRspOrderImbalance>(second));
  EXPECT_EQ(cache.ReplyIn(cache.Find("IBM"))->text, "second");
  live->ReleaseOwner();
}

// Keys K0, K1, ... are stored; then the script runs: "R k" releases k, "S k" stores k again.
TEST(MapStaticCachedImplTest, LimitKeepsTheMostRecentlyReleasedKeys) {
  // The limit applies to released keys, not to stored ones. In the third case K0 and K1 are
  // released, storing K0 again takes it out, then K2 and K3 make three released keys against a
  // limit of 2, so the oldest, K1, goes. "E k" in a script erases k, and a limit of -1 means no
  // limit.
  struct Case {
    const char* name;
    int64_t limit;
    int stored;
    int releaseInTurn;  // K0 .. K(n-1) released in that order before the script
    std::vector<std::string> script;
    std::vector<std::string> evicted;
  } cases[] = {
      {"501 released with room for 500", 500, 501, 501, {}, {"K0"}},
      {"500 released with room for 500", 500, 500, 500, {}, {}},
      {"stored again leaves the released keys", 2, 4, 0,
       {"R K0", "R K1", "S K0", "R K2", "R K3"}, {"K1"}},
      {"stored again and released again is newest", 2, 4, 0,
       {"R K0", "R K1", "S K0", "R K0", "R K2"}, {"K1"}},
      {"released twice counts once", 1, 3, 0, {"R K0", "R K0", "R K1"}, {"K0"}},
      {"a key never stored is not released", 1, 2, 0, {"R X", "R Y", "R K0"}, {}},
      {"erased key is still released and evicted", 1, 2, 0, {"E K0", "R K0", "R K1"}, {"K0"}},
      {"unlimited never evicts", -1, 50, 50, {"R K0", "R X"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCache<MsgRspOptionInfo> cache(c.limit);
    // Keeps every reply alive so that a script can store the same one again.
    std::vector<NBPtr::buffer_ptr> replies;
    for (int i = 0; i < c.stored; ++i) {
      std::string key = "K" + std::to_string(i);
      replies.push_back(NewReply<MsgRspOptionInfo>(key));
      cache.Store(key, Mutable<MsgRspOptionInfo>(replies.back()));
    }
    for (int i = 0; i < c.releaseInTurn; ++i) cache.Release("K" + std::to_string(i));
    for (const std::string& op : c.script) {
      std::string key = op.substr(2);
      if (op[0] == 'R') cache.Release(key);
      if (op[0] == 'E') cache.Erase(key);
      // The digits of the key are the reply's index: K0 takes replies[0].
      if (op[0] == 'S') cache.Store(key, Mutable<MsgRspOptionInfo>(replies[std::stoi(key.substr(1))]));
    }
    // Compares the order of eviction too, not only the set of keys.
    EXPECT_EQ(cache.evicted, c.evicted);
    for (int i = 0; i < c.stored; ++i) {
      std::string key = "K" + std::to_string(i);
      // A key may be missing only if it was evicted or erased by the script; every other stored
      // key must still be found.
      bool gone = std::find(c.evicted.begin(), c.evicted.end(), key) != c.evicted.end() ||
                  std::find(c.script.begin(), c.script.end(), "E " + key) != c.script.end();
      EXPECT_EQ(!cache.Find(key), gone) << key;
    }
  }
}

// The reply on the stack dies with the inner scope, so the text read after it can only come from a
// copy that `found` keeps alive. That copy must also name `found` as its own block.
template <class Reply>
void ExpectCopiedWhenBlockless(const char* name) {
  SCOPED_TRACE(name);
  MapStaticCachedImpl<Reply> cache;
  NBPtr::buffer_ptr found;
  {
    Reply onStack;  // no pooled block to retain
    onStack.text = "ABC";
    cache.Store("ABC", &onStack);
    found = cache.Find("ABC");
    ASSERT_TRUE(found);
    EXPECT_NE(cache.ReplyIn(found), &onStack);
  }
  EXPECT_EQ(cache.ReplyIn(found)->text, "ABC");
  EXPECT_EQ(cache.ReplyIn(found)->buffer_from_this(), found.get());
}

TEST(MapStaticCachedImplTest, CopiesAReplyWhoseBlockCannotBeRetained) {
  ExpectCopiedWhenBlockless<MsgRspOptionInfo>("option info");
  ExpectCopiedWhenBlockless<MsgRspOptionChain>("option chain");
  ExpectCopiedWhenBlockless<MsgRspOrderImbalance>("imbalance");
  ExpectCopiedWhenBlockless<MsgRspIndicationUpdate>("indication");
  ExpectCopiedWhenBlockless<MsgRspSymbolList>("symbol list");

  // A dying block is copied as well.
  SwitchableBlock dying;
  // From here AddRef refuses, so the cache cannot keep this block and has to copy the reply,
  // number included.
  dying.alive = false;
  MapStaticCachedImpl<MsgRspIndicationUpdate> cache;
  MsgRspIndicationUpdate reply;
  reply.text = "XYZ";
  reply.number = 7;
  reply.set_buffer(&dying);
  cache.Store("XYZ", &reply);
  ASSERT_TRUE(cache.Find("XYZ"));
  EXPECT_NE(cache.Find("XYZ").get(), &dying);
  EXPECT_EQ(cache.ReplyIn(cache.Find("XYZ"))->number, 7);
}

TEST(MapStaticCachedImplTest, FindReturnsNullWhenTheCachedBlockCannotBeRetained) {
  // Declared outside the inner scope so that it outlives the cache and its count can be read
  // afterwards.
  SwitchableBlock block;
  {
    MapStaticCachedImpl<MsgRspOptionChain> cache(500);
    MsgRspOptionChain reply;
    reply.set_buffer(&block);
    cache.Store("SPY", &reply);
    // The cache holds exactly one reference of its own.
    EXPECT_EQ(block.refs, 1);
    // The reference taken by this Find is given back at the end of the statement.
    EXPECT_TRUE(cache.Find("SPY"));
    // The entry is still in the cache, but no new reference can be taken, so Find has to return
    // null.
    block.alive = false;
    EXPECT_FALSE(cache.Find("SPY"));
  }
  EXPECT_EQ(block.refs, 0);  // the cache let its reference go
}

}  // namespace
