// What the quote service delivers and what it keeps, against the simulated quote server
// over loopback: every message of a stream reaches an observer on another thread, and the
// service's memory blocks come back once every subscription is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ContextPort.h"
#include "runtime/MemGroup.h"
#include "runtime/SizedMessageMem.h"
#include "runtime/ThreadBlockCache.h"
#include "sim/QuoteMarket.h"
#include "ServiceQuoteFixture.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbrt::AppRuntime;

namespace InternalMessages = nbnet::InternalMessages;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::ContextPort;

using nbrt::MemGroup;
using nbrt::SizedMsgAllocatorBase;
using nbrt::ThreadBlockCache;

namespace {

using namespace quotetest;
using ServiceQuoteDeliveryTest = ServiceQuoteFixture;

// Counts the stream's messages: quote data, not the session's heartbeats.
class Counter : public Observer {
 public:
  using Observer::Observer;
  void HandleMessage(const Message* m) override {
    if (m->type >= 3000 && m->type < 4000 && m->type != kReqHeartbeat && m->type != kRspHeartbeat &&
        m->type != kRspLogin)
      seen.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> seen{0};
};

// A strand on a context port with a worker thread of its own.
const StrandPtr& OtherThread() {
  static StrandPtr strand = Strand::Create(ContextPort::Create(AppRuntime::AppGroup(), 1));
  return strand;
}

std::string Stream(const std::vector<std::string>& symbols, int messages, bool binary) {
  q::QuoteMarket market(5, symbols);
  market.updatesOnly = true;
  q::Encoder enc;
  enc.update = !binary;
  std::string out;
  for (int i = 0; i < messages; ++i) out += q::QuoteMarket::Encode(enc, market.Next(), binary);
  return out;
}

// Messages are posted across threads one by one; none may be dropped on the way, whatever
// the segmentation of the stream.
TEST_F(ServiceQuoteDeliveryTest, EveryMessageReachesAnObserverOnAnotherThread) {
  std::vector<std::string> symbols;
  for (int i = 0; i < 200; ++i) symbols.push_back("S" + std::to_string(i));
  server_.SetKnownSymbols({symbols.begin(), symbols.end()});
  server_.SetSegmentation(nbsim::QuoteServer::Segmentation::Random, 3);
  settings_.binary = true;
  auto s = Connect("Quote", server_);
  Counter counter(OtherThread()->Queue());
  attachment held = s->AttachReturningAttachment(&counter, {ObserverSet::kAll});
  constexpr int kMessages = 20'000;
  int64_t want = 0;
  for (bool binary : {false, true}) {
    ASSERT_TRUE(server_.Send(Stream(symbols, kMessages, binary)));
    want += kMessages;
    ASSERT_TRUE(nettest::PumpUntil([&] { return counter.seen.load() >= want; })) << counter.seen.load();
  }
  ASSERT_TRUE(Barrier(1));
  EXPECT_EQ(counter.seen.load(), want);
  EXPECT_EQ(LogCount("ERROR"), 0);
}

// Blocks of the service's memory group handed out and not yet back in its pools; the test
// thread's block cache gives its blocks back first.
uint64_t BlocksOut(MemGroup& group) {
  if (ThreadBlockCache* cache = ThreadBlockCache::Current()) cache->GiveAllBack();
  uint64_t n = 0;
  for (int k = 0; k < 64; ++k)
    if (SizedMsgAllocatorBase* a = group.PoolOfClass(k)) n += a->pool->InUse();
  return n;
}

// Subscriptions of a thousand keys across the maps with their replies and updates: once
// every subscriber has left (and the option caches, which keep released replies on
// purpose, have gone with the connection), the service holds no more blocks than before.
TEST_F(ServiceQuoteDeliveryTest, MemoryBlocksComeBackOnceEverySubscriptionIsGone) {
  server_.AnswerSubscriptionsWithSnapshots(true);
  std::vector<std::string> symbols;
  for (int i = 0; i < 250; ++i) symbols.push_back("S" + std::to_string(i));
  server_.SetKnownSymbols({symbols.begin(), symbols.end()});
  auto s = Connect("Quote", server_);
  nettest::Recorder watcher(strand_->Queue());
  ASSERT_TRUE(Barrier(1));
  const uint64_t baseline = BlocksOut(*s->Group());

  const char* maps[] = {"l1", "l2Q", "trades", "greeks"};
  auto each = [&](const std::function<void(const std::string&, const std::string&)>& fn) {
    for (const char* map : maps)
      for (const std::string& k : symbols) fn(map, k);
  };
  each([&](const std::string& map, const std::string& k) { s->Map(map)->Subscribe(k, &watcher); });
  for (int i = 0; i < 20; ++i)
    s->Map("optionInfoStatic")->Subscribe("!SPX/261218C" + std::to_string(4900 + 5 * i) + ".0000", &watcher);
  ASSERT_TRUE(nettest::PumpUntil([&] { return watcher.seen.size() >= 1000 + 20; }));
  ASSERT_TRUE(server_.Send(Stream(symbols, 5'000, false)));
  ASSERT_TRUE(Barrier(2));
  EXPECT_GT(BlocksOut(*s->Group()), baseline);

  each([&](const std::string& map, const std::string& k) { s->Map(map)->Unsubscribe(k, &watcher, 0); });
  for (int i = 0; i < 20; ++i)
    s->Map("optionInfoStatic")->Unsubscribe("!SPX/261218C" + std::to_string(4900 + 5 * i) + ".0000", &watcher, 0);
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("MJ") == 250; }));
  ASSERT_TRUE(Barrier(3));
  EXPECT_LE(BlocksOut(*s->Group()), baseline + 20);  // the option information replies, kept
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  nettest::PumpPending();
  EXPECT_LE(BlocksOut(*s->Group()), baseline);
}

}  // namespace
