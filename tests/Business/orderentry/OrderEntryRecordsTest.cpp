/*
 * Checks the order entry value records: side colours and letters, copying, equality, and the text
 * forms in which settings are kept. The values become one text, which is field 0 of
 * OrderEntrySetFlags; the stored text joins that field with the modes and caps, and FromStoredText
 * reads it all back. Equality leaves some fields out, so a test that cares about one of those
 * reads it directly instead of comparing whole records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Business/orderentry/OrderEntryRecords.h"
#include "config/StyleText.h"
#include "runtime/TimeInForce.h"

using nbconfig::OEUIStyle;
using nbconfig::side_colors;

using nbrt::kTifDay;

using nborderentry::IsSellSideChar;
using nborderentry::MakeBracketTags;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OverrideParams;

namespace {

TEST(OrderEntryRecords, SideColoursSidesAndTags) {
  // The expected numbers fit a sixteenth of each channel, rounded to nearest: 0xFF is 255 / 16 =
  // 15.9, so 0x10, and 0x64 is 100 / 16 = 6.25, so 0x06.
  EXPECT_EQ(side_colors(0xFFFFFF).colors[0], 0x101010u);
  EXPECT_EQ(side_colors(0x64FF64).colors[0], 0x061006u);
  EXPECT_EQ(side_colors(0x000000).colors[0], 0u);
  EXPECT_EQ(side_colors(0x64E164).colors[4], 0x3232FFu);

  for (char c : {'B', 'C', 'F'}) EXPECT_FALSE(IsSellSideChar(c)) << c;
  // Letters are case sensitive, and a blank counts as a sell. A caller that may hold a blank side
  // has to test for it before asking.
  for (char c : {'S', 'T', 'G', ' ', 'b'}) EXPECT_TRUE(IsSellSideChar(c)) << c;

  const struct {
    const char* a;
    const char* b;
    const char* tags;
  } rows[] = {{"A", "B", "[A][B]"}, {"X", "X", "[X]"}, {"", "Q", "[][Q]"}};
  // Equal parts collapse into one tag, while an empty part still gets its brackets.
  for (const auto& r : rows) EXPECT_EQ(MakeBracketTags(r.a, r.b), r.tags) << r.a << r.b;
}

TEST(OrderEntryRecords, StyleCopiesKeepTheSourcesSize) {
  OEUIStyle s(0x64E164, 0x3232FF);
  s.labelSize = 11.5;
  const OEUIStyle copy(s);
  EXPECT_EQ(copy.labelSize, 11.5);
  // A temporary copy is moved from, so s itself stays intact for the comparison below.
  OEUIStyle moved(std::move(OEUIStyle(s)));
  EXPECT_FALSE(std::isnan(moved.labelSize));
  EXPECT_TRUE(OEUIStyle::Equals(moved, s));
}

TEST(OrderEntryRecords, DefaultsEqualityLeavesOutWhatTheMergeDoesNotCompare) {
  const OrderEntryDefaults d;
  EXPECT_EQ(d.side, 'B');
  EXPECT_EQ(d.size, 100);
  EXPECT_EQ(d.orderType, "Limit");
  EXPECT_EQ(d.route, "NSDQ");
  EXPECT_EQ(d.tifSeconds, 180);

  OrderEntryDefaults a;
  a.overrideParams = std::make_shared<OverrideParams>();
  OrderEntryDefaults b = a;
  EXPECT_EQ(b.overrideParams, a.overrideParams);  // shared, not cloned
  // From here b differs from a in four fields, yet the two compare equal. Code that has to notice
  // a change in one of them must compare that field itself.
  b.overrideParams.reset();
  b.listedMarket = "NYSE";
  b.quoteClass = "O";
  b.rememberedPrice = 3;
  EXPECT_EQ(a, b);

  const struct {
    const char* name;
    void (*change)(OrderEntryDefaults&);
  } differ[] = {
      {"symbol", [](OrderEntryDefaults& v) { v.symbol = "IBM"; }},
      {"side", [](OrderEntryDefaults& v) { v.side = 'S'; }},
      {"total value", [](OrderEntryDefaults& v) { v.totalValue = 1; }},
      {"second symbol", [](OrderEntryDefaults& v) { v.secondSymbol = "SPY"; }},
      {"comments", [](OrderEntryDefaults& v) { v.dvpComments = "c"; }},
      {"ask reference", [](OrderEntryDefaults& v) { v.askReference = 1; }},
  };
  for (const auto& r : differ) {
    // Each row starts from fresh defaults, so the one changed field alone must make the records
    // unequal.
    OrderEntryDefaults c;
    r.change(c);
    EXPECT_FALSE(c == OrderEntryDefaults()) << r.name;
  }
  OrderEntryDefaults n1, n2;
  // NaN is not equal to itself, so two records with a NaN price differ even when everything else
  // matches.
  n1.price = n2.price = std::nan("");
  EXPECT_FALSE(n1 == n2);
}

TEST(OrderEntrySetFlagsTest, FieldsByCode) {
  OrderEntrySetFlags f;
  EXPECT_EQ(f.GetFieldText(18), "2");
  EXPECT_EQ(f.GetFieldText(17), "1.00");
  EXPECT_EQ(f.GetFieldText(19), "10000.00");
  // A code without a field gives an empty optional, not an empty text, so callers can tell the two
  // apart.
  EXPECT_FALSE(f.GetFieldText(20).has_value());
  EXPECT_FALSE(f.GetFieldText(-1).has_value());

  const struct {
    int code;
    const char* text;
    // Whole numbers skip leading spaces, accept a sign and stop at the first other character, so "
    // -3x" reads -3. Text without digits reads 0, and a number that is too large is held at
    // 2147483647. An unreadable amount becomes 0.00; it does not keep the default of 10000.00.
    const char* readBack;
  } rows[] = {
      {7, "9", "9"},          {7, "", "0"},          {1, "  -3x", "-3"},      {15, "abc", "0"},
      {16, "99999999999", "2147483647"}, {17, "0.125", "0.125"}, {19, "nonsense", "0.00"}, {11, "+4", "4"},
  };
  // The rows share f, so their order counts: code 7 is set to 9 and then to 0 by the empty text,
  // which is the value the route mode check after the loop expects.
  for (const auto& r : rows) {
    f.SetField(r.code, r.text);
    EXPECT_EQ(f.GetFieldText(r.code), r.readBack) << r.code << " " << r.text;
  }
  EXPECT_EQ(f.modes[OrderEntrySetFlags::kRoute], 0);  // code 7 is the route mode

  const OrderEntrySetFlags before = f;
  f.SetField(20, "5");
  f.SetField(-1, "5");
  // Setting a code outside the range is ignored and leaves the other fields untouched.
  EXPECT_EQ(f, before);
}

TEST(OrderEntrySetFlagsTest, ValuesTextRoundTripAndEquality) {
  OrderEntrySetFlags f;
  f.values.symbol = "IBM'X";  // the separator inside a field survives
  f.values.side = 'S';
  f.values.price = 12.345;
  f.values.secondaryPrice = 0.1;
  f.values.size = 300;
  f.values.displaySize = 0;
  f.values.orderType = "Stop";
  f.values.route = "ARCA";
  f.values.tifSeconds = kTifDay;
  const std::string text = *f.GetFieldText(0);
  OrderEntrySetFlags g;
  g.SetField(0, text);
  EXPECT_EQ(g.values, f.values) << text;
  EXPECT_EQ(OrderEntrySetFlags::FromText(OrderEntrySetFlags::ToText(f.values)), f.values);

  f.modes[OrderEntrySetFlags::kPrice] = 3;
  f.closingCapKind = 1;
  EXPECT_EQ(OrderEntrySetFlags::FromStoredText(f.ToStoredText()), f);

  OrderEntrySetFlags a, b;
  b.closingCapAmount = 2;
  EXPECT_FALSE(a == b);
  b = a;
  b.values.rememberedPrice = 5;
  // The remembered price takes no part in this comparison, whereas the cap amount above does.
  EXPECT_TRUE(a == b);
  b.modes[21] = 1;  // a mode the merge does not read still counts
  EXPECT_FALSE(a == b);
}

}  // namespace

namespace {

// The stored text: field texts joined by "/", escapes inside a field, the earlier "'" form
// still read; prices keep the decimals they need.
TEST(OrderEntrySetFlagsTest, StoredTextUsesSlashesEscapesAndReadsTheEarlierForm) {
  // Nine fields are joined by eight separators; the text begins with one because the first field
  // is empty.
  EXPECT_EQ(OrderEntryDefaults{}.ToText(), "'B'0.00'0.00'100'100'Limit'NSDQ'180");
  struct Case {
    double price;
    const char* text;
  };
  // Prices show at least two decimals and more only when needed, up to eight: 1.5 gives "1.50" and
  // 0.123456789 is rounded to "0.12345679".
  const Case prices[] = {{1.2345, "1.2345"}, {1.5, "1.50"}, {0, "0.00"}, {0.123456789, "0.12345679"}};
  for (const Case& c : prices) {
    OrderEntryDefaults d;
    d.price = c.price;
    EXPECT_EQ(*OrderEntrySetFlags{.values = d}.GetFieldText(0), std::string("'B'") + c.text + "'0.00'100'100'Limit'NSDQ'180");
  }
  OrderEntryDefaults setTo;
  setTo.price = 1.2345;
  EXPECT_EQ(OrderEntryDefaults::FromText(setTo.ToText()).price, 1.2345) << "a Set To price comes back whole";

  OrderEntrySetFlags f;
  f.values.orderType = "Stop/Limit's \\ own";
  f.values.route = "A/B";
  f.modes[OrderEntrySetFlags::kRoute] = 9;
  f.modes[14] = 4;
  // This mode has no field code, so it can come back only through the spare modes at the end of
  // the stored text.
  f.modes[20] = 6;
  f.openingCapAmount = 2.5;
  const std::string text = f.ToStoredText();
  // Field codes 0 to 19 need 19 separators and seven spare modes add one each. An escaped slash
  // still contains a slash, so "Stop/Limit" and "A/B" add the last two.
  EXPECT_EQ(std::count(text.begin(), text.end(), '/'), 19 + 7 + 2) << text;  // the fields, the spare modes, two escaped
  EXPECT_NE(text.find("Stop\\/Limit"), std::string::npos) << text;
  const OrderEntrySetFlags back = OrderEntrySetFlags::FromStoredText(text);
  EXPECT_EQ(back.values.orderType, f.values.orderType);
  EXPECT_EQ(back.values.route, "A/B");
  EXPECT_EQ(back.modes[OrderEntrySetFlags::kRoute], 9);
  EXPECT_EQ(back.modes[14], 4);
  EXPECT_EQ(back, f);
  EXPECT_EQ(back.openingCapAmount, 2.5);

  // The earlier form: every mode and the caps after the values, by "'".
  const std::string earlier = "\\27B\\2710.00\\270.00\\27200\\27100\\27Limit\\27ARCA\\27180'1'2'3'0'0'0'9'0'0'0'0'0'0'0'0'0'0'0'0'0'0'0'1'1.00'2'10000.00";
  // In the earlier form the apostrophes inside the values text are written as \27, the hex code of
  // that character, so the bare ones separate only modes and caps. The modes begin 1, 2, 3, which
  // puts 3 in modes[2]; the seventh, 9, is the route mode.
  const OrderEntrySetFlags old = OrderEntrySetFlags::FromStoredText(earlier);
  EXPECT_EQ(old.values.price, 10.0);
  EXPECT_EQ(old.values.route, "ARCA");
  EXPECT_EQ(old.modes[OrderEntrySetFlags::kRoute], 9);
  EXPECT_EQ(old.modes[2], 3);
  EXPECT_EQ(old.closingCapKind, 1);
}

}  // namespace
