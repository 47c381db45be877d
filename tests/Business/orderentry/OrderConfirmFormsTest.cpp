// The drawn confirmations' layouts in layout units, with every character 7 units wide.
#include "Business/orderentry/OrderConfirmForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nbaccounts::CancelReplaceQuestion;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;

using nborderentry::BuildBPRequirementForm;
using nborderentry::BuildCancelReplaceForm;
using nborderentry::BuildOrderConfirmForm;
using nborderentry::ConfirmElement;
using nborderentry::ConfirmForm;
using nborderentry::LOEExtraHeight;
using nborderentry::LOEPriceText;
using nborderentry::kConfirmWarningColour;
using nborderentry::kLimitWarningText;

namespace {

// Text measure handed to the form builders. It ignores the size and style arguments, so widths can
// be worked out by hand: "Sell" is 28 units.
int32_t SevenEach(const std::string& text, int32_t, bool, bool) { return 7 * static_cast<int32_t>(text.size()); }

// Makes a list with one titled block. The tuple holds label, value, kind and extra: kind 1 marks a
// warning row in these tests, and extra is the text for the cancel column of the requirement form.
ConfirmationList One(const std::string& title,
                     std::vector<std::tuple<std::string, std::string, int32_t, std::string>> rows) {
  auto d = OrderConfirmerDetails::Make(title);
  for (auto& [label, value, kind, extra] : rows)
    d->rows.push_back(std::make_shared<OrderConfirmerDetail>(label, value, kind, extra));
  return {d};
}

// Returns the first text element that matches exactly, or null. The pointer leads into the form's
// own elements, so the form has to stay alive and unchanged while it is used.
const ConfirmElement* Find(const ConfirmForm& f, const std::string& text) {
  for (const auto& e : f.elements)
    if (e.kind == ConfirmElement::kText && e.text == text) return &e;
  return nullptr;
}
int Count(const ConfirmForm& f, ConfirmElement::Kind kind) {
  int n = 0;
  for (const auto& e : f.elements) n += e.kind == kind;
  return n;
}

// A first row labelled NCF switches the form to labels on the left and values at 210. That row is
// a marker and is not drawn itself.
TEST(OrderConfirmForm, LabelledLayoutFromAnNcfFirstRow) {
  const std::string account = "ACC2";
  const auto form = BuildOrderConfirmForm(
      One("Confirm Order", {{"NCF", "labels", 0, ""}, {"Side", "Buy", 0, ""}, {"Limit", "", 0, ""}, {"Qty", "100", 0, ""}}),
      &account, SevenEach);
  EXPECT_EQ(form.width, 430);
  EXPECT_EQ(Find(form, "NCF:"), nullptr);
  EXPECT_EQ(Find(form, "labels"), nullptr);
  const ConfirmElement* title = Find(form, "Confirm Order");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((std::vector<int32_t>{title->left, title->top, title->right, title->bottom}),
            (std::vector<int32_t>{124, 20, 410, 37}));
  ASSERT_NE(Find(form, "Account:"), nullptr);
  EXPECT_EQ(Find(form, "ACC2")->left, 210);
  EXPECT_FALSE(Find(form, "ACC2")->bold);
  // Account line at 54, then Side at 72, the empty Limit line at 90, Qty at 108.
  const ConfirmElement* side = Find(form, "Side:");
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->left, 48);
  EXPECT_EQ(side->top, 72);
  EXPECT_EQ(Find(form, "Limit:"), nullptr);
  // The Limit row has no value, so its label is dropped, yet it keeps its 18 units: 72 + 2 * 18 =
  // 108.
  EXPECT_EQ(Find(form, "Qty:")->top, 108);
  EXPECT_EQ(Find(form, "100")->left, 210);
  // 60 is the height with no content, 34 the title block, 18 the account line, and the three
  // remaining rows take 18 apiece.
  EXPECT_EQ(form.height, 60 + 34 + 18 + 3 * 18);
  EXPECT_FALSE(form.warning);
  EXPECT_EQ(Count(form, ConfirmElement::kQuestionPicture), 1);
  // Without an account to show, no account line.
  const auto none = BuildOrderConfirmForm(One("T", {{"NCF", "x", 0, ""}, {"Side", "Buy", 0, ""}}), nullptr, SevenEach);
  EXPECT_EQ(Find(none, "Account:"), nullptr);
  EXPECT_EQ(none.height, 60 + 34 + 18);
  // A block without rows shows neither title nor lines; the empty list is an empty table.
  const auto empty = BuildOrderConfirmForm(One("Confirm Order", {}), &account, SevenEach);
  EXPECT_EQ(Find(empty, "Confirm Order"), nullptr);
  EXPECT_EQ(empty.height, 60);
  // An empty list goes through the table layout, whose heading row adds 20 to the basic 60,
  // whereas one block without rows adds nothing.
  EXPECT_EQ(BuildOrderConfirmForm({}, &account, SevenEach).height, 80);
}

// Without an NCF row the form shows values without labels, starts from a width of 320 and has a
// title block of 30. One row of kind 1 is enough to bring the warning signs and the footer.
TEST(OrderConfirmForm, WarningRowsAndWideTexts) {
  const std::string longValue(60, 'x');  // 420 units
  const auto form = BuildOrderConfirmForm(
      One("Confirm Order", {{"Quantity", "50000", 1, ""}, {"Volume", "", 1, ""}, {"Note", longValue, 0, ""}}), nullptr,
      SevenEach);
  EXPECT_TRUE(form.warning);
  EXPECT_TRUE(form.emphasis);
  EXPECT_FALSE(form.caution);
  EXPECT_EQ(Count(form, ConfirmElement::kQuestionPicture), 0);
  // Large sign, two row signs (the empty value keeps its sign) and the footer's sign.
  EXPECT_EQ(Count(form, ConfirmElement::kExclamationPicture), 4);
  // The long value widens the form: 420 + 15 past the room of 195.
  const int32_t grow = 420 + 15 - 195;
  // The growth is 240, so the form becomes 560 wide and the right edges of the values and the
  // footer move from 295 to 535.
  EXPECT_EQ(form.width, 320 + grow);
  EXPECT_EQ(Find(form, "50000")->right, 295 + grow);
  EXPECT_TRUE(Find(form, "50000")->bold);
  EXPECT_EQ(form.height, 60 + 30 + 3 * 18 + 40);
  const ConfirmElement* footer = Find(form, kLimitWarningText);
  ASSERT_NE(footer, nullptr);
  // The footer starts right below the rows, at 20 + 30 + 54 = 104, and adds 40 to the height.
  EXPECT_EQ(footer->top, 20 + 30 + 3 * 18);
  EXPECT_EQ(footer->left, 35);
  EXPECT_EQ(footer->right, 295 + grow);
  EXPECT_EQ(footer->flags, 0);
  // The row sign follows the value column.
  const auto& sign = form.elements[form.elements.size() - 4];
  EXPECT_EQ(sign.kind, ConfirmElement::kExclamationPicture);
  EXPECT_EQ(sign.left, 83);
}

TEST(OrderConfirmForm, SeveralOrdersMakeATableOfTheUnionOfLabels) {
  // NCF is not the first row here and several orders are shown, so it appears as an ordinary
  // column.
  auto a = One("A", {{"Side", "Buy", 0, ""}, {"NCF", "n", 0, ""}})[0];
  auto b = One("B", {{"Qty", "900", 1, ""}, {"Side", "Sell", 0, ""}})[0];
  const auto form = BuildOrderConfirmForm({a, b}, nullptr, SevenEach);
  std::vector<std::string> headings;
  for (const auto& e : form.elements)
    if (e.kind == ConfirmElement::kText && e.top == 20) headings.push_back(e.text);
  // Columns follow the first appearance of their label: Side and NCF from the first order, then
  // Qty from the second, although Qty comes first there.
  EXPECT_EQ(headings, (std::vector<std::string>{"Side", "NCF", "Qty"}));
  EXPECT_EQ(Find(form, "A"), nullptr);  // no titles in the table
  EXPECT_EQ(Find(form, "Side")->left, 80);
  EXPECT_EQ(Find(form, "Side")->right, 80 + 28);  // "Sell" and "Side" are both 28
  // The heading row is at 20, the first order at 40 and the second 18 lower.
  EXPECT_EQ(Find(form, "Sell")->top, 58);
  // Columns are as wide as their widest text plus a gap of 5: 80 + 28 + 5 = 113.
  EXPECT_EQ(Find(form, "NCF")->left, 113);
  // The warning cell starts 20 units in and is red; its column counts 20 more.
  const ConfirmElement* qty = Find(form, "900");
  EXPECT_EQ(qty->colour, kConfirmWarningColour);
  EXPECT_EQ(qty->left, Find(form, "Qty")->left + 20);
  // "900" measures 21 and the warning indent adds 20, which makes 41.
  EXPECT_EQ(Find(form, "Qty")->right - Find(form, "Qty")->left, 41);
  // Heading row 20, two orders at 18 and the footer's 40 on top of the basic 60. The footer text
  // follows the orders at 20 + 20 + 36 = 76.
  EXPECT_EQ(form.height, 60 + 20 + 36 + 40);
  EXPECT_EQ(Find(form, kLimitWarningText)->top, 76);
  EXPECT_TRUE(form.warning);
}

TEST(BPRequirementForm, CancelAndReplaceColumnsWithTheAccountBeforeTheRequirement) {
  const std::string account = "ACC2";
  const auto rows = One("Replace Order", {{"NCF", "x", 0, ""},
                                          {"Heading", "Replace", 0, "Cancel"},
                                          {"Side", "Buy", 0, "Sell"},
                                          {"Limit", "", 0, "10.00"},
                                          {"BP Requirement", "$5,000.00", 0, ""}});
  const auto form = BuildBPRequirementForm(rows, &account, SevenEach);
  EXPECT_TRUE(form.parentIsMainWindow);
  EXPECT_EQ(Find(form, "Cancel")->left, 48);
  EXPECT_TRUE(Find(form, "Cancel")->bold);
  EXPECT_EQ(Find(form, "Replace")->left, 230);
  EXPECT_TRUE(Find(form, "Replace")->bold);
  EXPECT_EQ(Find(form, "Sell")->left, 48);
  EXPECT_FALSE(Find(form, "Sell")->bold);
  // When a row has an extra text, that text takes the label's place on the left. The requirement
  // row has none and so keeps its label, with a colon.
  EXPECT_EQ(Find(form, "Side"), nullptr);
  EXPECT_EQ(Find(form, "10.00"), nullptr);  // an empty value shows nothing
  // The account line is inserted one line above the requirement and not at the top, as in the
  // order form.
  EXPECT_EQ(Find(form, "Account:")->top, Find(form, "BP Requirement:")->top - 18);
  EXPECT_EQ(Find(form, "ACC2")->left, 230);
  const auto plain = BuildBPRequirementForm(rows, nullptr, SevenEach);
  EXPECT_EQ(Find(plain, "Account:"), nullptr);
  // Without "NCF": the values only, one per line under the title; several blocks show the first.
  const auto values = BuildBPRequirementForm(
      {One("First", {{"Side", "Buy", 0, "Sell"}})[0], One("Second", {{"Side", "Sell", 0, ""}})[0]}, &account,
      SevenEach);
  EXPECT_EQ(Find(values, "Sell"), nullptr);
  EXPECT_EQ(Find(values, "Second"), nullptr);
  EXPECT_EQ(Find(values, "Buy")->left, 120);
  // An account is passed here, but the values-only layout has no account line.
  EXPECT_EQ(Find(values, "Account:"), nullptr);
}

TEST(CancelReplaceForm, LinesStopPricesAndTheWarningFooter) {
  CancelReplaceQuestion q;
  q.side[0] = "Buy";
  q.side[1] = "Sell";
  q.price[0] = "10.00";
  q.price[1] = "10.05";
  // Index 0 is the order being cancelled, index 1 its replacement, drawn in the column at 295.
  q.timeInForce[0] = q.timeInForce[1] = "DAY";
  auto form = BuildCancelReplaceForm(q);
  EXPECT_EQ(form.width, 440);
  EXPECT_EQ(form.height, 220);
  EXPECT_EQ(form.elements.front().kind, ConfirmElement::kQuestionPicture);
  EXPECT_EQ(Find(form, "Sell")->left, 295);
  EXPECT_EQ(Find(form, "Cancel")->top, 110);
  EXPECT_EQ(Find(form, "DAY")->top, 146);
  EXPECT_TRUE(form.caution);
  // One stop price is enough to add the stop line, which pushes the time in force down by 18, from
  // 146 to 164.
  q.stop[1] = "9.50";
  q.warning = true;
  form = BuildCancelReplaceForm(q);
  // The stop line and the warning footer together add 45 units to the 220 of the plain form.
  EXPECT_EQ(form.height, 265);
  EXPECT_TRUE(form.warning);
  EXPECT_TRUE(form.caution);  // the frame without the warning border, also with a warning
  EXPECT_EQ(Find(form, "9.50")->left, 295);
  EXPECT_EQ(Find(form, "DAY")->top, 164);
  EXPECT_EQ(Find(form, kLimitWarningText)->top, 182 + 3);
  ASSERT_EQ(Count(form, ConfirmElement::kFooterBorder), 1);
  for (const auto& e : form.elements)
    if (e.kind == ConfirmElement::kFooterBorder) EXPECT_EQ(e.bottom, 225);
}

TEST(ListOrderConfirm, GrowthAndPriceTexts) {
  const struct {
    size_t lines;
    int32_t extra;
  } heights[] = {{0, -8}, {1, 8}, {12, 184}, {13, 184}, {40, 184}};
  // The growth is 16 units a line less 8, and stops at 12 lines: 16 * 12 - 8 = 184, also for 40
  // lines.
  for (const auto& h : heights) EXPECT_EQ(LOEExtraHeight(h.lines), h.extra) << h.lines;
  const struct {
    double price;
    const char* text;
  } prices[] = {{0.5, "0.50"}, {0.1234, "0.1234"}, {12.3456, "12.35"}, {1.005, "1.005"}, {1.0149, "1.01"}};
  // Low prices keep up to four decimals, with at least two shown, while higher ones are rounded to
  // two. The samples place the switch just above 1, between 1.005 and 1.0149.
  for (const auto& p : prices) EXPECT_EQ(LOEPriceText(p.price), p.text) << p.price;
}

}  // namespace
