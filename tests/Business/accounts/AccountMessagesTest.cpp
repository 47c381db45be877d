// Account messages and the executor records accounts build: ids, keys, texts, initial
// fields, extension views, and nothing when the memory group refuses the block.
#include <gtest/gtest.h>

#include <functional>

#include "Business/accounts/AccountMessages.h"
#include "Business/orders/ExecutorMessages.h"
#include "runtime/MemGroup.h"
#include "tests/runtime/GroupThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nborders::AccountKey;
using nborders::BPAmount;
using nborders::Order;
using nborders::OrderArgs;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::MemGroup;

using namespace AccountMessages;

namespace {

// Key and order id are separate arguments so that tests can give them different values and notice
// a mix-up. Shares are always 100.
std::shared_ptr<Order> MakeOrder(const std::string& symbol, int32_t key, int32_t orderId) {
  OrderArgs args;
  args.symbol = symbol;
  args.key = key;
  args.orderId = orderId;
  args.shares = 100;
  return std::make_shared<Order>(args);
}

TEST(AccountMessagesTest, EveryMakerBuildsInItsGroupAndNothingWhenRefused) {
  // One row per maker. In most rows the expected key equals the type; the mock executions are
  // keyed by account instead, and the rejection has key 0. The maker takes the group as an
  // argument so the same row runs against an open and a closed group.
  struct Case {
    const char* name;
    uint32_t type;
    uint64_t key;
    std::string text;
    std::function<NBPtr::buffer_ptr(MemGroup*)> make;
  } cases[] = {
      {"account change", 301, 301, "", [](MemGroup* g) { return MsgAccountChange::Make(nullptr, g); }},
      {"order change", 302, 302, "IBM",
       [](MemGroup* g) { return MsgOrderChange::Create(4, MakeOrder("IBM", 7, 9), nullptr, {}, g); }},
      {"order change without order", 302, 302, "",
       [](MemGroup* g) { return MsgOrderChange::Create(4, nullptr, nullptr, {}, g); }},
      {"bp change", 306, 306, "", [](MemGroup* g) { return MsgBPChange::Make(g); }},
      {"order requested", 317, 317, "MSFT",
       [](MemGroup* g) { return MsgOrderRequested::Make(3, 12, "MSFT", "unable to get data for symbol", g); }},
      {"mock exec", 325, AccountKey("MOCK01"), "AAPL",
       [](MemGroup* g) { return MsgMockExec::Make("MOCK01", "AAPL", 10.5, -200, 'S', g); }},
      {"long-named mock exec", 325, AccountKey("LONGACCOUNT"), "AAPL",
       [](MemGroup* g) { return MsgMockExec::Make("LONGACCOUNT", "AAPL", 1, 1, 'B', g); }},
      {"rejection", 207, 0, "", [](MemGroup* g) { return ExecutorMessages::MsgRspRejection::Make(g); }},
  };
  for (bool closing : {false, true}) {
    auto group = MemGroup::Create("accounts");
    if (closing) group->Close();
    // The thread belongs to a different, open group. A maker that ignored its argument and used
    // the thread's group would still get a block in the closing pass, and the EXPECT_FALSE below
    // would catch it.
    rt_test::OnGroupThread(MemGroup::Create("other"), [&] {
      for (const Case& c : cases) {
        NBPtr::buffer_ptr p = c.make(group.get());
        if (closing) {
          EXPECT_FALSE(p) << c.name;
          continue;
        }
        ASSERT_TRUE(p) << c.name;
        const Message* m = Message::FromItem(p.get());
        // The type is kept twice, in the message and in the buffer item that holds it, and the two
        // must agree.
        EXPECT_EQ(m->type, c.type) << c.name;
        EXPECT_EQ(p.get()->GetType(), c.type) << c.name;
        EXPECT_EQ(m->key, c.key) << c.name;
        EXPECT_EQ(m->text, c.text) << c.name;
      }
    });
  }
  // Characters after the eighth do not change the key here: the 11-character name and its first
  // eight characters give the same value. Code that looks up by key must therefore expect long
  // names to collide.
  EXPECT_EQ(AccountKey("LONGACCOUNT"), AccountKey("LONGACCO"));
}

TEST(AccountMessagesTest, OrderChangeCarriesTheOrderAndItsSnapshot) {
  auto order = MakeOrder("IBM", 7, 9);
  BPAmount base;
  base.Set(BPAmount::kEquity, 5000);
  NBPtr::buffer_ptr p = MsgOrderChange::Create(11, order, nullptr, base);
  const auto* m = MessageIn<MsgOrderChange>(p);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->kind, 11);
  // This is the order's key, held in a field of MsgOrderChange that hides the one in Message. Read
  // through a Message pointer, as in the table test above, key is 302 for an order with the same
  // key 7.
  EXPECT_EQ(m->key, 7);
  // The amount passed in lands in baseBP, while bpAmount2 starts at zero because the maker is
  // given nothing for it.
  EXPECT_DOUBLE_EQ(m->baseBP.Get(BPAmount::kEquity), 5000);
  EXPECT_DOUBLE_EQ(m->bpAmount2.Get(BPAmount::kAll), 0);
  EXPECT_TRUE(m->note.empty());
  EXPECT_FALSE(m->positionSnapshot);  // no position
  ASSERT_TRUE(m->orderSnapshot);
  // The snapshot is a message in a buffer of its own, so it is read with FromItem like any other.
  EXPECT_EQ(Message::FromItem(m->orderSnapshot.get())->type, Message::kRecordSnapshotType);

  // ExtensionView() returns a general view type, and the cast is right only because the message is
  // known to be a MsgOrderChange. GetMessageType() confirms the match.
  const auto* view = static_cast<const NimbrelTrader::N_MsgOrderChange*>(m->ExtensionView());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetMessageType(), 302u);
  EXPECT_STREQ(view->GetSymbol(), "IBM");
  EXPECT_EQ(view->GetOrderId(), 9);
  EXPECT_EQ(view->GetOrderKey(), 7);
  EXPECT_EQ(view->GetKind(), 11);
  EXPECT_EQ(view->GetExtra(), nullptr);

  NBPtr::buffer_ptr held = MsgOrderChange::Create(1, nullptr, nullptr);  // keeps the message alive
  const auto* none = MessageIn<MsgOrderChange>(held);
  // With no order behind it the view still answers, giving 0 as the order id.
  EXPECT_EQ(static_cast<const NimbrelTrader::N_MsgOrderChange*>(none->ExtensionView())->GetOrderId(), 0);
}

TEST(AccountMessagesTest, OrderRequestedViewAnswersZeroForOrdersNotPlaced) {
  // The result code depends on whether any order was placed: 3 when both are null, 0 as soon as
  // one is present. Ids 21 and 22 and keys 1 and 2 differ so that swapped close and open orders
  // would show.
  struct Case {
    const char* name;
    bool close, open;
    int32_t result, closeId, openId, closeKey, openKey;
  } cases[] = {
      {"none", false, false, 3, 0, 0, 0, 0},
      {"close only", true, false, 0, 21, 0, 1, 0},
      {"open only", false, true, 0, 0, 22, 0, 2},
      {"both", true, true, 0, 21, 22, 1, 2},
  };
  for (const Case& c : cases) {
    NBPtr::buffer_ptr p = MsgOrderRequested::MakePlaced(5, "IBM", c.close ? MakeOrder("IBM", 1, 21) : nullptr,
                                                        c.open ? MakeOrder("IBM", 2, 22) : nullptr);
    const auto* m = MessageIn<MsgOrderRequested>(p);
    ASSERT_TRUE(m) << c.name;
    const auto* v = static_cast<const NimbrelTrader::N_MsgOrderRequested*>(m->ExtensionView());
    EXPECT_EQ(v->GetRequestId(), 5) << c.name;
    EXPECT_EQ(v->GetResultCode(), c.result) << c.name;
    // Placed shares and the plain order id stay 0 even in the "both" row, where each order has 100
    // shares. The placed orders are reported only through the close and open ids.
    EXPECT_EQ(v->GetPlacedShares(), 0) << c.name;
    EXPECT_EQ(v->GetCloseOrderId(), c.closeId) << c.name;
    EXPECT_EQ(v->GetOpenOrderId(), c.openId) << c.name;
    EXPECT_EQ(v->GetOrderId(), 0) << c.name;
    EXPECT_EQ(m->closeOrderKey, c.closeKey) << c.name;
    EXPECT_EQ(m->openOrderKey, c.openKey) << c.name;
    // Slot 0 belongs to the close order and slot 1 to the open order. A missing order leaves its
    // own slot empty, so an open order alone is still found in slot 1.
    EXPECT_EQ(bool(m->orderSnapshots[0]), c.close) << c.name;
    EXPECT_EQ(bool(m->orderSnapshots[1]), c.open) << c.name;
  }
  // The failure text goes to errorText; the message's text field holds the symbol, as the table
  // test shows.
  NBPtr::buffer_ptr answer = MsgOrderRequested::Make(3, 8, "IBM", "no such symbol");
  EXPECT_EQ(MessageIn<MsgOrderRequested>(answer)->errorText, "no such symbol");
}

TEST(AccountMessagesTest, ExecutorRecordsAccountsBuild) {
  // These records are built directly on the stack, with no memory group involved. Neighbouring
  // integer arguments get different values, 3 for the link id and 4 for auxNumber, so an exchange
  // of the two would fail.
  ExecutorMessages::MsgReqCancelOrder cancel(77, "TRADER1", "LINK01", 3, 4);
  EXPECT_EQ(cancel.type, 201u);
  EXPECT_EQ(cancel.key, AccountKey("TRADER1"));
  // Joining the three strings checks them at once, since the result is empty only if each of them
  // is.
  EXPECT_EQ(cancel.text1 + cancel.text2 + cancel.text, "");
  EXPECT_EQ(cancel.account, "TRADER1");
  EXPECT_EQ(cancel.linkAccount, "LINK01");
  EXPECT_EQ(cancel.linkId, 3);
  EXPECT_EQ(cancel.auxNumber, 4);
  EXPECT_EQ(cancel.orderKey, 77);
  EXPECT_EQ(cancel.number, 0);

  // The type comes from the caller here, so one record class can stand for more than one message
  // type. The key and the shares start at 0.
  ExecutorMessages::MsgRspOrderReceived received(ExecutorMessages::kOrderPending);
  EXPECT_EQ(received.type, ExecutorMessages::kOrderPending);
  EXPECT_EQ(received.key, 0u);
  EXPECT_EQ(received.shares, 0);

  // The integers 5, 6 and 7 go to linkNumber, orderKey and number in that order. The compiler
  // cannot notice a swap among them, so the distinct values have to.
  ExecutorMessages::MsgRspOrderExecuted fill("manual fill", "CONTRA", "NSDQ", "X1", "TRADER1", 123, 10.25, 5, 6, 7,
                                             300, 1, 'S');
  EXPECT_EQ(fill.type, 210u);
  EXPECT_EQ(fill.key, AccountKey("TRADER1"));
  EXPECT_EQ(fill.text, "manual fill");
  EXPECT_EQ(fill.contra + "|" + fill.market + "|" + fill.executionId + "|" + fill.account, "CONTRA|NSDQ|X1|TRADER1");
  EXPECT_EQ(fill.receiveTime, 123);
  EXPECT_DOUBLE_EQ(fill.price, 10.25);
  EXPECT_EQ(fill.linkNumber, 5);
  EXPECT_EQ(fill.orderKey, 6);
  EXPECT_EQ(fill.number, 7);
  EXPECT_EQ(fill.shares, 300);
  EXPECT_EQ(fill.legNumber, 1);
  EXPECT_EQ(fill.side, 'S');
  // Neither value is passed to the constructor: a new fill starts as not historical and with
  // origin 'E'.
  EXPECT_FALSE(fill.historical);
  EXPECT_EQ(fill.origin, 'E');
}

TEST(AccountMessagesTest, MockExecAndPositionRecordsStartEmpty) {
  NBPtr::buffer_ptr held = MsgMockExec::Make("MOCK01", "AAPL", 10.5, -200, 'S');  // keeps the message alive
  const auto* mock = MessageIn<MsgMockExec>(held);
  ASSERT_TRUE(mock);
  EXPECT_EQ(mock->account, "MOCK01");
  EXPECT_DOUBLE_EQ(mock->price, 10.5);
  // The quantity keeps its sign, and the side flag is stored next to it without altering it.
  EXPECT_EQ(mock->quantity, -200);
  EXPECT_EQ(mock->flag, 'S');

  // A null position is accepted by both position records. The change then has empty text and a
  // zero mark price, and its view can still be asked for the message type.
  MsgPositionChange change(nullptr);
  EXPECT_EQ(change.type, 303u);
  EXPECT_EQ(change.text, "");
  EXPECT_DOUBLE_EQ(change.markPrice, 0);
  EXPECT_EQ(change.ExtensionView()->GetMessageType(), 303u);
  MsgPositionDeleted deleted(nullptr);
  EXPECT_EQ(deleted.key, 315u);
}

}  // namespace
