#include "runtime/MessageLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"

using nbrt::MessageLine;

namespace {

class MessageLineTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetUtcClock(&clock_); }
  void TearDown() override { plat::SetUtcClock(nullptr); }
  plat::ManualUtcClock clock_{15000000};  // 1.5 s after 1970
  const std::vector<uint32_t> colours_ = {0x00FFFF, 0xFF00FF};
};

TEST_F(MessageLineTest, NewLineTakesRecordsTimeColourAndNextId) {
  MessageLine::Subject subject{"ABC", 12.5, -300, 2};
  const uint32_t next = MessageLine::PeekNextId();
  MessageLine a(subject, {1, "Price alert"}, "ABC crossed 12.50", colours_);
  MessageLine b(subject, {7, "Other"}, "beyond the colours", colours_);
  EXPECT_EQ(a.id, next);
  EXPECT_EQ(b.id, next + 1);
  EXPECT_EQ(a.colour, 0xFF00FFu);
  EXPECT_EQ(b.colour, 0xFFFFFFu);
  EXPECT_EQ(a.receiveTime, 15000000);

  EXPECT_EQ(a.subject, "ABC");
  EXPECT_DOUBLE_EQ(a.price, 12.5);
  EXPECT_EQ(a.quantity, -300);
  EXPECT_EQ(a.flag, 2);
  EXPECT_EQ(a.text, "ABC crossed 12.50");
  EXPECT_EQ(a.category, "Price alert");
}

TEST_F(MessageLineTest, LoadedFields) {
  MessageLine b;
  const char* fields[] = {"17", "XYZ", "0.125", "1000000000000", "255", "text, with | marks", "-1.234567",
                          "16711935", "Cat"};
  for (int i = 0; i < MessageLine::kFieldCount; ++i) b.SetField(i, fields[i]);
  b.SetField(12, "ignored");
  EXPECT_EQ(b.id, 17u);
  EXPECT_EQ(b.subject, "XYZ");
  EXPECT_DOUBLE_EQ(b.price, 0.125);
  EXPECT_EQ(b.quantity, 1000000000000);
  EXPECT_EQ(b.flag, 255);
  EXPECT_EQ(b.text, "text, with | marks");
  EXPECT_EQ(b.receiveTime, -12345670);
  EXPECT_EQ(b.colour, 0xFF00FFu);
  EXPECT_EQ(b.category, "Cat");
}

TEST_F(MessageLineTest, ReceiveTimeText) {
  struct Case {
    int64_t ticks;
    const char* text;
  } cases[] = {{0, "0"}, {15000000, "1.5"}, {10000000, "1"}, {-15000000, "-1.5"}, {12345670, "1.234567"},
               {1700000000LL * 10000000 + 10, "1700000000.000001"}};
  for (const auto& c : cases) {
    MessageLine l;
    l.SetField(6, c.text);
    EXPECT_EQ(l.receiveTime, c.ticks) << c.text;
  }
  MessageLine l;
  l.SetField(6, "2.12345678");  // digits past the sixth are ignored
  EXPECT_EQ(l.receiveTime, 21234560);
  l.SetField(6, "7");
  EXPECT_EQ(l.receiveTime, 70000000);
}

TEST_F(MessageLineTest, ReadingAnIdRaisesTheCounter) {
  MessageLine loaded;
  loaded.SetField(0, "41");
  EXPECT_GE(MessageLine::PeekNextId(), 42u);
  MessageLine fresh({"A", 1, 1, 0}, {0, ""}, "", colours_);
  EXPECT_GE(fresh.id, 42u);
  // A lower id read later never lowers it.
  const uint32_t next = MessageLine::PeekNextId();
  loaded.SetField(0, "3");
  EXPECT_EQ(MessageLine::PeekNextId(), next);
}

}  // namespace
