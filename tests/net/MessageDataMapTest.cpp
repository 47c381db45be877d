/*
 * Feeds single messages through MessageDataMap::Collect and checks how parts gather per key:
 * nothing comes back until an end message finds parts under its key, and then the first part is
 * returned with the later ones attached.
 */
#include "net/MessageDataMap.h"

#include <gtest/gtest.h>

#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::MakeMessage;
using nbnet::MessageCorrelated;
using nbnet::MessageDataMap;
using nbnet::MessagePartCount;

namespace {

struct Part : MessageCorrelated {
  explicit Part(std::string t) : MessageCorrelated(3010) { text = std::move(t); }
};
struct Begin : Message, MessagePartCount {
  explicit Begin(int32_t n) : Message(MessageDataMap::kRspBegin), n(n) {}
  int32_t AnnouncedParts() const override { return n; }
  int32_t n;
};
struct End : Message {
  End() : Message(MessageDataMap::kRspEnd) {}
};

TEST(MessageDataMapTest, PartsGatherUnderTheFirstUntilTheEnd) {
  MessageDataMap map;
  EXPECT_FALSE(map.Collect(MakeMessage<End>(), "AAPL"));  // nothing known yet
  EXPECT_FALSE(map.Collect(MakeMessage<Part>("p1"), "AAPL"));
  // Arriving after p1, the begin does not discard it. The announced 3 is only recorded: the end
  // below hands over two parts.
  EXPECT_FALSE(map.Collect(MakeMessage<Begin>(3), "AAPL"));
  EXPECT_EQ(map.Find("AAPL", false)->announcedCount, 3);
  EXPECT_FALSE(map.Collect(MakeMessage<Part>("p2"), "AAPL"));
  // Another key, so this part must not show up under AAPL.
  EXPECT_FALSE(map.Collect(MakeMessage<Part>("other"), "MSFT"));
  NBPtr::buffer_ptr head = map.Collect(MakeMessage<End>(), "AAPL");
  ASSERT_TRUE(head);
  auto* h = static_cast<const MessageCorrelated*>(Message::FromItem(head.get()));
  EXPECT_EQ(h->text, "p1");
  ASSERT_EQ(h->parts.size(), 1u);
  EXPECT_EQ(Message::FromItem(h->parts[0].get())->text, "p2");
  ASSERT_NE(map.Find("AAPL", false), nullptr);  // the record stays for the next reply
  // The first end took the parts with it, so a second one returns nothing.
  EXPECT_FALSE(map.Collect(MakeMessage<End>(), "AAPL"));
}

}  // namespace
