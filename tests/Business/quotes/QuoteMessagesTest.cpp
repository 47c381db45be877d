// Quote message records: short keys, filter keys, pooled building, copies, builders and
// the extension views.
#include <gtest/gtest.h>

#include <atomic>

#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ShortTextKey.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace SubscriptionMessages = nbquotes::SubscriptionMessages;
using nbquotes::PackString8;

using namespace QuoteMessages;

namespace {

TEST(PackString8Test, FirstEightBytesLittleEndian) {
  struct Case {
    std::string_view text;
    uint64_t key;
  } cases[] = {
      {"ABC", 0x434241},
      {"ABCDEFGH", 0x4847464544434241},
      {"ABCDEFGHIJ", 0x4847464544434241},
      {"", 0},
      {std::string_view("A\0B", 3), 0x420041},
  };
  for (const Case& c : cases) EXPECT_EQ(PackString8(c.text), c.key) << c.text;
}

TEST(QuoteMessagesTest, EcnCodeBuildsTheFilterKeyOfBookMessagesOnly) {
  struct Case {
    std::string code;
    uint64_t low;
  } cases[] = {
      {"AB", 0x4241},
      {"NSDQ", 0x5144534E},
      {"NSDQX", 0x5144534E},
      {"", 0},
  };
  for (const Case& c : cases) {
    MsgRspECNUpdate m;
    m.SetMmid(c.code);
    EXPECT_EQ(m.key, (uint64_t{3214} << 32) | c.low) << c.code;
    MsgRspECN book;
    book.SetMmid(c.code);
    EXPECT_EQ(book.key, (uint64_t{3213} << 32) | c.low) << c.code;
    // Level 2 updates and position events go to the maps of their plain id.
    MsgRspL2Update l2;
    l2.SetMmid(c.code);
    EXPECT_EQ(l2.key, 3235u) << c.code;
    MsgRspPosMan pos;
    pos.SetMmid(c.code);
    EXPECT_EQ(pos.key, 3261u) << c.code;
  }
  EXPECT_EQ(MsgRspTRADE().key, 3243u);  // others keep their id
}

// A block that is already dead: it takes no reference.
class DeadBlock final : public NimbrelTrader::N_Buffer {
 public:
  uint32_t GetType() override { return 0; }
  void* GetData() override { return storage; }
  void* GetBegin() override { return storage; }
  void* GetEnd() override { return storage; }
  bool AddRef() override { return false; }
  void Release() override {}
  void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}
  alignas(8) char storage[512];
};

struct Counted : Message {
  static inline int alive = 0;
  static constexpr size_t kBlock = 128;
  Counted() : Message(1) { ++alive; }
  ~Counted() { --alive; }
};

TEST(QuoteMessagesTest, DeadBlockMakesNoMessage) {
  DeadBlock block;
  EXPECT_FALSE(quote_detail::Place<Counted>(&block));
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FALSE(quote_detail::Place<Counted>(nullptr));
  {
    NBPtr::buffer_ptr p = NewQuoteMessage<Counted>(nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(Message::FromItem(p.get())->type, 1u);
  }
  EXPECT_EQ(Counted::alive, 0);  // the last reference destroys the message
}

TEST(QuoteMessagesTest, CopiesOutliveTheirSource) {
  NBPtr::buffer_ptr copy, infoCopy, listCopy, chainCopy, indication;
  {
    NBPtr::buffer_ptr src = MsgRspOrderImbalance::New(nullptr);
    auto* s = const_cast<MsgRspOrderImbalance*>(MessageIn<MsgRspOrderImbalance>(src));
    s->text = "XYZ";
    s->sellShares = 2;
    s->closingOnlyClearingPrice = 6;
    s->market = 'S';
    copy = MsgRspOrderImbalance::Copy(nullptr, *s);

    MsgRspSymbolList list;
    list.listName = "NYSE";
    list.symbols = {"A", "B"};
    listCopy = MsgRspSymbolList::CopyHere(list);
    MsgRspOptionChain chain;
    chain.options = {"!X/1", "!X/2"};
    chainCopy = MsgRspOptionChain::Copy(chain);
    MsgRspIndicationUpdate ind;
    ind.price1 = 7;
    indication = MsgRspIndicationUpdate::Copy(ind);
  }
  auto* c = MessageIn<MsgRspOrderImbalance>(copy);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->text, "XYZ");
  EXPECT_EQ(c->sellShares, 2);
  EXPECT_EQ(c->market, 'S');
  EXPECT_EQ(static_cast<const NimbrelTrader::N_MsgOrderImbalance*>(c)->GetClosingOnlyClearingPrice(), 6);
  EXPECT_EQ(MessageIn<MsgRspSymbolList>(listCopy)->symbols.size(), 2u);
  EXPECT_EQ(MessageIn<MsgRspSymbolList>(listCopy)->listName, "NYSE");
  EXPECT_EQ(MessageIn<MsgRspOptionChain>(chainCopy)->options[1], "!X/2");
  EXPECT_EQ(MessageIn<MsgRspIndicationUpdate>(indication)->price1, 7);
}

TEST(QuoteMessagesTest, BuildersFillTheirRecords) {
  NBPtr::buffer_ptr keyedBlock = SubscriptionMessages::MsgSubscribeChange::NewKeyed(1, nullptr, 'x', "AAPL", 3);
  auto* keyed = MessageIn<SubscriptionMessages::MsgSubscribeChange>(keyedBlock);
  NBPtr::buffer_ptr plainBlock = SubscriptionMessages::MsgSubscribeChange::New(0, nullptr);
  auto* plain = MessageIn<SubscriptionMessages::MsgSubscribeChange>(plainBlock);
  ASSERT_TRUE(plain && keyed);
  EXPECT_EQ(plain->type, 7100u);
  EXPECT_EQ(plain->Message::key, 7100u);
  EXPECT_TRUE(plain->text.empty());
  EXPECT_TRUE(plain->key.empty());
  EXPECT_EQ(plain->flag, 1);
  EXPECT_EQ(plain->subscribe, 0);
  EXPECT_FALSE(plain->observer);
  EXPECT_EQ(keyed->text, "AAPL");
  EXPECT_EQ(keyed->flag, 'x');
  EXPECT_EQ(keyed->scope, 3);

  struct Case {
    NBPtr::buffer_ptr p;
    uint32_t id;
    char market;
  } markets[] = {
      {MsgReqImbalances::New('P'), 3323, 'P'},
      {MsgReqImbalancesCancel::New('N'), 3324, 'N'},
      {MsgReqIndication::New(), 3325, 0},
      {MsgReqIndicationCancel::New(), 3326, 0},
  };
  for (const Case& c : markets) {
    auto* m = MessageIn<MsgReqMarket>(c.p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, c.id);
    EXPECT_EQ(m->market, c.market);
    EXPECT_TRUE(m->text.empty());
  }
  NBPtr::buffer_ptr tradesBlock = MsgReqTRADEStatic::New("IBM", 50);
  auto* trades = MessageIn<MsgReqKeyed>(tradesBlock);
  EXPECT_EQ(trades->type, 3240u);
  EXPECT_EQ(trades->text, "IBM");
  EXPECT_EQ(trades->count, 50);
  NBPtr::buffer_ptr ipBlock = nbquotes::ConfigMessages::MsgReqUpdateServiceIp::New(nullptr, "trader", "10.0.0.1", 'Q');
  auto* ip = MessageIn<nbquotes::ConfigMessages::MsgReqUpdateServiceIp>(ipBlock);
  EXPECT_EQ(ip->name, "trader");
  EXPECT_EQ(ip->address, "10.0.0.1");
  EXPECT_EQ(ip->number, 'Q');
}

TEST(QuoteMessagesTest, ViewsAnswerInSecondsAndNullForEmptyLists) {
  MsgRspTRADE trade;
  const NimbrelTrader::N_MsgTrade& tv = trade;
  EXPECT_EQ(tv.GetFirstTick(), nullptr);
  EXPECT_EQ(tv.GetLastTick(), nullptr);
  EXPECT_EQ(tv.GetTickStride(), 104);
  trade.ticks.resize(2);
  trade.ticks[1].time = 17'000'000'059'999'999;
  trade.ticks[1].condition = "  F";
  EXPECT_EQ(tv.GetLastTick()->GetTimeSeconds(), 1'700'000'005);
  EXPECT_EQ(tv.GetLastTick()->GetCondition(), 'F');
  EXPECT_EQ(tv.GetFirstTick()->GetCondition(), ' ');
  auto* first = reinterpret_cast<const char*>(tv.GetFirstTick());
  EXPECT_EQ(reinterpret_cast<const char*>(tv.GetLastTick()) - first, tv.GetTickStride());

  MsgRspL2Refresh book;
  const NimbrelTrader::N_MsgL2Refresh& bv = book;
  EXPECT_EQ(bv.GetFirstBid(), nullptr);
  EXPECT_EQ(bv.GetLastAsk(), nullptr);
  EXPECT_TRUE(bv.IsRefresh());
  EXPECT_EQ(bv.GetEntryStride(), 64);
  EXPECT_FALSE(static_cast<const NimbrelTrader::N_MsgL2Refresh&>(MsgRspL2()).IsRefresh());

  MsgRspECN ecn;
  EXPECT_EQ(static_cast<const NimbrelTrader::N_MsgECN&>(ecn).GetLevelStride(), 24);
  EXPECT_EQ(static_cast<const NimbrelTrader::N_MsgECN&>(ecn).GetFirstBid(), nullptr);

  MsgRspStockHalted halt;
  halt.time = 25'000'000;
  EXPECT_EQ(halt.ExtensionView()->GetMessageType(), 3302u);
  EXPECT_EQ(static_cast<const NimbrelTrader::N_MsgStockHalted&>(halt).GetTimeSeconds(), 2);

  MsgRspECNList list;
  list.names = {"ARCA", "ISLD"};
  const NimbrelTrader::N_MsgECNList& lv = list;
  auto* it = lv.GetBegin();
  auto* end = lv.GetEnd();
  std::string names;
  for (; !it->Equals(end); it->Next()) names += it->GetName();
  it->Previous();
  EXPECT_STREQ(it->GetName(), "ISLD");
  it->Destroy();
  end->Destroy();
  EXPECT_EQ(names, "ARCAISLD");
}

}  // namespace
