// The frame's message line and history as tables: fitting at the message line's width,
// the history's duplicates, limit and day filter, wrapping, and the account texts.
#include "ui/frame/main/FrameMessages.h"

#include <gtest/gtest.h>

using namespace nbui::frame::FrameMessages;

namespace {

// Ten pixels per byte.
int32_t TenPerByte(const std::string& s) { return static_cast<int32_t>(s.size()) * 10; }

const Stamp kMorning{2026, 3, 9, 9, 5, 7};

}  // namespace

TEST(FrameMessagesTest, LineAndHistoryTextsCarryTheStampAndDoubledAmpersands) {
  EXPECT_EQ(LineText(kMorning, "Halt"), " [09:05:07]  Halt");
  EXPECT_EQ(DateText(kMorning), "03/09/26");
  const std::string entry = HistoryEntry(kMorning, "P&L reset");
  EXPECT_EQ(entry, " [09:05:07 03/09/26] P&&L reset");
  EXPECT_EQ(entry.substr(kStampLength), "P&&L reset");
}

TEST(FrameMessagesTest, FittingCutsWholeCharactersAndBothSearchesAgree) {
  struct Case {
    std::string text;
    int32_t available;
    std::string expected;
  } cases[] = {
      {"short", 50, "short"},            // fits as it is
      {"abcdefghij", 90, "abcdef..."},   // 6 + 3 bytes
      {"abcdefghij", 20, "..."},         // nothing fits beside the dots
      {"", 0, ""},                       // empty fits
      {"ab\xC3\xA9" "cd", 55, "ab..."},  // the two-byte character is not split
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitText(c.text, c.available, TenPerByte), c.expected) << c.text;
    EXPECT_EQ(FitTextByDropping(c.text, c.available, TenPerByte), c.expected) << c.text;
  }
  // 300 characters at the message line's width: both searches end on the same cut.
  const std::string longText = LineText(kMorning, std::string(300, 'w'));
  for (int32_t avail : {0, 7, 600, 980, 3000, 5000})
    EXPECT_EQ(FitText(longText, avail, TenPerByte), FitTextByDropping(longText, avail, TenPerByte)) << avail;
}

TEST(FrameMessagesTest, HistoryKeepsOneEntryPerTextAndDropsTheOldestPastTheLimit) {
  std::vector<std::string> h;
  const Stamp later{2026, 3, 9, 10, 0, 0};
  h = AddToHistory(h, HistoryEntry(kMorning, "A"), 10);
  h = AddToHistory(h, HistoryEntry(kMorning, "B"), 10);
  h = AddToHistory(h, HistoryEntry(later, "A"), 10);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0], HistoryEntry(kMorning, "B"));
  EXPECT_EQ(h[1], HistoryEntry(later, "A"));

  std::vector<std::string> full;
  for (int i = 0; i < 11; ++i) full = AddToHistory(full, HistoryEntry(kMorning, "m" + std::to_string(i)), 10);
  ASSERT_EQ(full.size(), 10u);
  EXPECT_EQ(full.front(), HistoryEntry(kMorning, "m1"));
  EXPECT_EQ(full.back(), HistoryEntry(kMorning, "m10"));
}

TEST(FrameMessagesTest, ThePopupShowsTodaysEntriesNewestFirstAndDropsEarlierDays) {
  const Stamp yesterday{2026, 3, 8, 15, 0, 0};
  const std::vector<std::string> h = {HistoryEntry(yesterday, "old"), HistoryEntry(kMorning, "first"), "short",
                                      HistoryEntry(kMorning, "second")};
  TodaysHistory t = HistoryOfDay(h, "03/09/26");
  EXPECT_EQ(t.items, (std::vector<std::string>{"[09:05:07] second", "[09:05:07] first"}));
  EXPECT_EQ(t.kept, (std::vector<std::string>{h[1], h[3]}));

  // Only earlier days: no items and an empty history; the empty text only for an empty list.
  t = HistoryOfDay({HistoryEntry(yesterday, "old")}, "03/09/26");
  EXPECT_TRUE(t.items.empty());
  EXPECT_TRUE(t.kept.empty());
  EXPECT_EQ(HistoryOfDay({}, "03/09/26").items, std::vector<std::string>{kEmptyHistory});
}

TEST(FrameMessagesTest, WrappingBreaksAtTheLastBlankBeforeEveryMarkAndIndentsContinuations) {
  EXPECT_EQ(WrapHistoryLine(std::string(300, 'x')), std::string(300, 'x'));
  EXPECT_EQ(WrapHistoryLine("short line"), "short line");

  // Words of 9 letters and a blank: the breaks fall on the last blank at or before 115.
  std::string words;
  for (int i = 0; i < 30; ++i) words += (i ? " " : "") + std::string(9, 'a' + i % 26);
  const std::string wrapped = WrapHistoryLine(words);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = wrapped.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(wrapped.substr(start, nl - start));
  lines.push_back(wrapped.substr(start));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 109u);  // blank at 109 (11 words) is the last one <= 115
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 17), std::string(17, ' '));
    EXPECT_NE(lines[i][17], ' ');
  }
  // No blank before the mark: the first blank after it breaks the line.
  const std::string oneLong = std::string(130, 'y') + " tail";
  EXPECT_EQ(WrapHistoryLine(oneLong), std::string(130, 'y') + "\n" + std::string(17, ' ') + "tail");
}

TEST(FrameMessagesTest, AccountTextsAndTheMenuOrder) {
  EXPECT_EQ(AccountText("TR1", ""), "TR1");
  EXPECT_EQ(AccountText("TR1", "Main"), "TR1 - Main");
  EXPECT_EQ(AccountNameOf("TR1 - Main"), "TR1");
  EXPECT_EQ(AccountNameOf("TR1"), "TR1");
  EXPECT_EQ(AccountMenuItems({{"A", ""}, {"B", "zeta"}, {"C", ""}, {"D", "Alpha"}, {"E", "beta"}}),
            (std::vector<std::string>{"D - Alpha", "E - beta", "B - zeta", "A", "C"}));
}
