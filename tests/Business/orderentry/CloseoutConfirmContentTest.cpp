/*
 * Checks the text and the vertical layout that BuildCloseoutConfirmContent produces from
 * positions, a fraction to close and a number of accounts. The fixture creates real positions on
 * test accounts and sets their share counts, then the returned lines, title and height are
 * compared with worked values. The first test covers rounding and the one-account layout, the
 * second covers sorting and headings with two accounts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orderentry/CloseoutConfirmContent.h"
#include "tests/Business/accounts/AccountTestSupport.h"

using nbaccounts::Account;
using nbaccounts::Position;

using nborderentry::BuildCloseoutConfirmContent;
using nborderentry::CloseoutConfirmContent;

namespace {

class CloseoutContent : public accttest::AccountFixture {
 protected:
  // Reuses the account's position if the symbol already has one, so the rows of a loop can set a
  // new share count on the same symbol.
  std::shared_ptr<Position> Pos(Account& a, const std::string& symbol, int32_t shares) {
    auto p = a.GetOrCreatePosition(accttest::EquityData(symbol));
    p->shares = shares;
    return p;
  }
};

TEST_F(CloseoutContent, ListsWhatTheCloseoutSends) {
  Account& a = Make();
  a.name = "ACC1";
  const struct {
    const char* name;
    int32_t shares;
    double fraction;
    const char* sizes;  // null: not listed
  } rows[] = {{"half of 250", 250, 0.5, "250 (100)"},
              {"half of 150: 75 shares cut to whole lots", 150, 0.5, nullptr},
              {"half of 50", 50, 0.5, nullptr},
              {"all of an odd lot", 155, 1.0, "155 (155)"},
              {"a third of 1000", 1000, 1.0 / 3, "1000 (300)"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The part to send is cut down to lots of 100 unless the whole position goes: 250 * 0.5 = 125
    // gives 100, 1000 / 3 gives 300, while 155 closed in full stays 155. A result of zero lots
    // drops the line.
    const CloseoutConfirmContent c = BuildCloseoutConfirmContent({Pos(a, "IBM", r.shares)}, r.fraction, 1);
    if (!r.sizes) {
      EXPECT_TRUE(c.lines.empty());
      continue;
    }
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].sizes, r.sizes);
    EXPECT_EQ(c.lines[0].symbol, "IBM");
    EXPECT_EQ(c.lines[0].top, 61);
    EXPECT_TRUE(c.lines[0].accountHeading.empty());
    EXPECT_EQ(c.height, 140 + 18 + 22);  // one account still reserves its heading row
  }
  EXPECT_EQ(BuildCloseoutConfirmContent({Pos(a, "IBM", 150)}, 0.5, 1).title,
            "Closeout 50% of the following Position?");
  EXPECT_EQ(BuildCloseoutConfirmContent({Pos(a, "IBM", 150), Pos(a, "MSFT", 50)}, 0.5, 1).title,
            "Closeout 50% of the following Positions?");  // plural though only one is listed
}

TEST_F(CloseoutContent, GroupsByAccountNameWithTwoAccounts) {
  // ZED is created and passed first, so the expected order can come only from sorting by account
  // name and then by symbol.
  Account& b = Make();
  b.name = "ZED";
  Account& a = Make();
  a.name = "ALPHA";
  const CloseoutConfirmContent c = BuildCloseoutConfirmContent(
      {Pos(b, "AAPL", 200), Pos(a, "MSFT", 300), Pos(a, "IBM", 400)}, 1.0, 2);
  ASSERT_EQ(c.lines.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ALPHA", "IBM"}, {"", "MSFT"}, {"ZED", "AAPL"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c.lines[i].accountHeading, expected[i].first) << i;
    EXPECT_EQ(c.lines[i].symbol, expected[i].second) << i;
  }
  // A heading takes 18 units before its first line (65 to 83), lines are 18 apart, and the next
  // heading starts 22 below the last line (101 to 123).
  EXPECT_EQ(c.lines[0].headingTop, 65);
  EXPECT_EQ(c.lines[0].top, 83);
  EXPECT_EQ(c.lines[1].top, 101);
  EXPECT_EQ(c.lines[2].headingTop, 123);
  EXPECT_EQ(c.height, 140 + 3 * 18 + 2 * 22);
}

}  // namespace
