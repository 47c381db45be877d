/*
 * Checks how byte ranges are cut into messages: a cut reports its kind, the length of the text
 * without its terminator, and the bytes used with it. Advancing by the used count leads to the
 * next message, and an incomplete one uses nothing. The last test covers the readable form of
 * binary messages.
 */
#include "net/MessageFraming.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/peers/StreamBuilders.h"

namespace {

using nbnet::FrameCut;

TEST(MessageFramingTest, DelimitedCutsAtTheTerminator) {
  std::string s = "ab|cd@ef";
  auto c = nbnet::CutDelimited(s.data(), s.data() + s.size(), '@');
  EXPECT_EQ(c.kind, FrameCut::Text);
  // Five text bytes plus the '@' make 6, so the next cut starts at "ef", which has no terminator
  // yet.
  EXPECT_EQ(c.used, 6u);
  EXPECT_EQ(c.length, 5u);
  auto rest = nbnet::CutDelimited(s.data() + 6, s.data() + s.size(), '@');
  EXPECT_EQ(rest.kind, FrameCut::Incomplete);
  EXPECT_EQ(rest.used, 0u);
  std::string at = "@";
  auto one = nbnet::CutDelimited(at.data(), at.data() + 1, '@');
  EXPECT_EQ(one.used, 1u);
  EXPECT_EQ(one.length, 0u);
  std::string lf = "ALERT|X\nnext";
  EXPECT_EQ(nbnet::CutDelimited(lf.data(), lf.data() + lf.size(), '\n').used, 8u);
}

TEST(MessageFramingTest, CRLFRunEndsAnExecutorRecord) {
  struct Case {
    std::string text;
    FrameCut::Kind kind;
    size_t length, used;
  } cases[] = {{"REC 1\r\nREC 2", FrameCut::Text, 5, 7},
               {"REC 1\r\n\r\n\nX", FrameCut::Text, 5, 10},
               {"REC 1\n", FrameCut::Text, 5, 6},
               {"REC 1", FrameCut::Incomplete, 0, 0}};
  // A whole run of line ends belongs to one record: in the second case 5 text bytes and 5 line-end
  // bytes make 10, and X is left over.
  for (auto& c : cases) {
    auto cut = nbnet::CutCRLF(c.text.data(), c.text.data() + c.text.size());
    EXPECT_EQ(cut.kind, c.kind) << c.text;
    EXPECT_EQ(cut.length, c.length) << c.text;
    EXPECT_EQ(cut.used, c.used) << c.text;
  }
}

TEST(MessageFramingTest, QuoteStreamMixesBinaryAndText) {
  std::string bin = nbsim::BinaryMessage("12@456");  // 10 bytes, '@' inside the body
  std::string s = bin + "T|X@";
  // From 7 bytes on, the prefix already holds the '@' of the body; a cut by terminator would
  // wrongly end the message there.
  for (size_t avail = 0; avail < bin.size(); ++avail)
    EXPECT_EQ(nbnet::CutQuote(s.data(), s.data() + avail).kind, FrameCut::Incomplete) << avail;
  auto c = nbnet::CutQuote(s.data(), s.data() + s.size());
  EXPECT_EQ(c.kind, FrameCut::Binary);
  EXPECT_EQ(c.used, 10u);
  auto t = nbnet::CutQuote(s.data() + 10, s.data() + s.size());
  EXPECT_EQ(t.kind, FrameCut::Text);
  EXPECT_EQ(t.used, 4u);
}

// A header announcing fewer than its own 4 bytes was never consumed and stalled the stream.
TEST(MessageFramingTest, BinaryLengthBelowHeaderIsMalformed) {
  for (uint16_t total : {0, 1, 3}) {
    std::string s = nbsim::BinaryMessageClaiming(total, "xyz@");
    auto c = nbnet::CutQuote(s.data(), s.data() + s.size());
    EXPECT_EQ(c.kind, FrameCut::Malformed) << total;
    EXPECT_NE(c.reason, nullptr);
  }
  // A length of 4 is the header alone with an empty body, the smallest valid message.
  std::string four = nbsim::BinaryMessageClaiming(4, "");
  EXPECT_EQ(nbnet::CutQuote(four.data(), four.data() + 4).kind, FrameCut::Binary);
}

TEST(MessageFramingTest, BinaryMessageToText) {
  std::string five = std::string("&B") + '\x05' + '\0' + 'A';
  // After "&B" and the total length, the remaining bytes follow in groups of up to four, as hex
  // and then as text with dots for unprintable bytes. Here 05 00 is the length, low byte first,
  // and 41 is the A.
  EXPECT_EQ(nbnet::BinaryMessageToText(five), "&B 5 050041 ..A");
  std::string nine = nbsim::BinaryMessage("ABCDE");
  EXPECT_EQ(nbnet::BinaryMessageToText(nine), "&B 9 09004142 ..AB 434445 CDE");
  // Text without the binary header comes back unchanged.
  EXPECT_EQ(nbnet::BinaryMessageToText("Q|AAPL"), "Q|AAPL");
}

}  // namespace
