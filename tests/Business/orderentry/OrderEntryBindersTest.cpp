/*
 * Runs the order entry binder functions against in-memory fake controls and checks what lands in
 * the controls or in the ticket values. The fakes keep their state in public fields, so a test
 * seeds a field, calls a binder and reads the field back. Data goes two ways: specs are applied to
 * controls, and edited text is turned into OrderEntryDefaults values. For spins a rule runs
 * through the tests: a value the control already shows is not written again, which the write log
 * of FakeSpin makes visible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Business/orderentry/OrderEntryBinders.h"

using nborderentry::ApplyControlStyle;
using nborderentry::ApplyNumberSpec;
using nborderentry::ApplySizeSpec;
using nborderentry::ApplyToCombo;
using nborderentry::ApplyToDrop;
using nborderentry::ClampNumberToField;
using nborderentry::EditChoiceFlags;
using nborderentry::OEComboControl;
using nborderentry::OEDropControl;
using nborderentry::OEDropItem;
using nborderentry::OENumberText;
using nborderentry::OESideControl;
using nborderentry::OESpinControl;
using nborderentry::OnDisplaySizeText;
using nborderentry::OnPriceText;
using nborderentry::OnSizeText;
using nborderentry::OnTotalValueText;
using nborderentry::OnUnitValueText;
using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntryListSpec;
using nborderentry::OrderEntryNumberSpec;
using nborderentry::OrderEntryParams;
using nborderentry::OrderEntrySizeSpec;
using nborderentry::SelectedSide;
using nborderentry::SetSpinNumberIfChanged;

namespace {

// Records every write.
class FakeSpin : public OESpinControl {
 public:
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    // The log keeps kind and value in call order, so a test can check that nothing was written and
    // also which of two writes came first.
    writes.push_back("text " + t);
  }
  int32_t GetStyleFlags() const override { return flags; }
  void SetStyleFlags(int32_t f) override {
    flags = f;
    writes.push_back("flags " + std::to_string(f));
  }
  // Limits are stored but not logged, so an empty write log says nothing about repeated limit
  // calls.
  void SetLimits(double lo, double hi, double, double) override {
    minimum = lo;
    maximum = hi;
  }
  std::string text;
  int32_t flags = 0;
  double minimum = 0, maximum = 0;
  std::vector<std::string> writes;
};

class FakeDrop : public OEDropControl {
 public:
  std::string GetText() const override { return ""; }
  void SetText(const std::string&) override {}
  void Enable(bool e) override { enabled = e; }
  void SetTypingAllowed(bool a) override { typing = a; }
  void SetItems(std::vector<OEDropItem> i) override { items = std::move(i); }
  // Both start true so that ApplyToDrop has to turn them off for the empty-list checks to pass.
  bool enabled = true, typing = true;
  std::vector<OEDropItem> items;
};

class FakeCombo : public OEComboControl {
 public:
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  int32_t GetStyleFlags() const override { return flags; }
  void SetStyleFlags(int32_t f) override { flags = f; }
  void Enable(bool e) override { enabled = e; }
  void ClearItems() override { items.clear(); }
  void AddItem(const std::string& t, bool) override { items.push_back(t); }
  void Repaint() override { ++repaints; }
  std::string text;
  int32_t flags = 12;
  bool enabled = false;
  int repaints = 0;
  std::vector<std::string> items;
};

class FakeSide : public OESideControl {
 public:
  // The bound is tested before the array is read, so an item of 8 or more counts as not selected.
  bool IsSelected(int32_t item) const override { return item < 8 && selected[item]; }
  bool selected[8] = {};
};

TEST(OrderEntryBinders, NumberAndSizeSpecsWriteOnlyChangedTexts) {
  OrderEntryNumberSpec price;
  price.maximum = 999999;
  price.step = 0.01;
  const struct {
    double value;
    // -3 is raised to 0.00 although the spec sets no minimum, 2000000 is cut to the maximum, and
    // 12.346 goes to the nearest step, 12.35.
    const char* text;
  } rows[] = {{12.346, "12.35"}, {-3, "0.00"}, {0.5, "0.50"}, {2000000, "999999.00"}, {10.004, "10.00"}};
  for (const auto& r : rows) {
    FakeSpin spin;
    ApplyNumberSpec(price, spin, r.value);
    EXPECT_EQ(spin.text, r.text) << r.value;
    EXPECT_EQ(spin.maximum, 999999);
    // The first call fills the empty text and its writes are dropped here. The second call has to
    // compare the clamped value with the text: for -3 that is 0.00 against "0.00", not -3.
    spin.writes.clear();
    ApplyNumberSpec(price, spin, r.value);
    EXPECT_TRUE(spin.writes.empty()) << r.value;  // the same value again writes nothing
  }
  OrderEntryNumberSpec fine;
  fine.step = 0.0001;
  // The finer step also brings more decimals: 0.12344 gives four of them, not two.
  EXPECT_EQ(OENumberText(ClampNumberToField(0.12344, fine)), "0.1234");
  OrderEntryNumberSpec wide;
  wide.minimum = -100;
  wide.maximum = 100;
  wide.step = 0.01;
  // Negative values go to the nearest step too: -10.006 is 1000.6 steps below zero, so it becomes
  // -10.01.
  EXPECT_EQ(ClampNumberToField(-10.006, wide), -10.01);

  FakeSpin size;
  size.text = "100";
  ApplySizeSpec(OrderEntrySizeSpec{}, size, 100);
  EXPECT_TRUE(size.writes.empty());
  // A difference of a billionth is too small to count as a change, so the user's text is left
  // alone.
  SetSpinNumberIfChanged(size, 100.000000001);
  EXPECT_TRUE(size.writes.empty());
  SetSpinNumberIfChanged(size, 100.5);
  EXPECT_EQ(size.text, "100.50");

  FakeSpin label;
  label.text = "Price";
  label.flags = 12;
  ApplyControlStyle("Price", 12, label);
  EXPECT_TRUE(label.writes.empty());
  ApplyControlStyle("Stop", 4, label);
  // The order matters in this check: the style flags are written before the text.
  EXPECT_EQ(label.writes, (std::vector<std::string>{"flags 4", "text Stop"}));
}

TEST(OrderEntryBinders, ListSpecsIntoDropsAndCombos) {
  OrderEntryListSpec a, b;
  b.flags = 4;
  EXPECT_FALSE(a != b);  // the flag word takes no part
  b.entries = {{"ARCA", "Arca"}};
  EXPECT_TRUE(a != b);

  FakeDrop drop;
  FakeSpin label;
  ApplyToDrop(a, drop, &label);
  EXPECT_FALSE(drop.enabled);
  EXPECT_FALSE(drop.typing);
  b.label = "Market";
  b.entries.push_back({"NSDQ", ""});
  ApplyToDrop(b, drop, &label);
  EXPECT_TRUE(drop.enabled);
  EXPECT_EQ(label.text, "Market");
  // Item numbers start at 1, and an entry without a text shows its key, as NSDQ does.
  EXPECT_EQ(drop.items, (std::vector<OEDropItem>{{1, "Arca", "ARCA"}, {2, "NSDQ", "NSDQ"}}));
  a.enabledWhenEmpty = true;
  ApplyToDrop(a, drop, nullptr);
  EXPECT_TRUE(drop.enabled);

  FakeCombo combo;
  b.freeText = true;
  ApplyToCombo(b, combo);
  EXPECT_EQ(combo.flags & OEComboControl::kEditable, OEComboControl::kEditable);
  EXPECT_EQ(combo.repaints, 1);
  // Unlike the drop, the combo gets the entry text as it is, so the second item stays empty.
  EXPECT_EQ(combo.items, (std::vector<std::string>{"Arca", ""}));
  ApplyToCombo(b, combo);
  // Applying an unchanged list again neither repaints nor appends the items a second time.
  EXPECT_EQ(combo.repaints, 1);
  EXPECT_EQ(combo.items.size(), 2u);
}

TEST(OrderEntryBinders, SideAndChoiceFlags) {
  OrderEntryParams p;
  p.buy.item = 0;
  p.sell.item = 1;
  p.shortSell.item = 2;
  p.close.item = 3;
  FakeSide side;
  EXPECT_EQ(SelectedSide(p, side), ' ');
  side.selected[2] = side.selected[3] = true;
  // Two sides are selected at once; the short sell is preferred to the close.
  EXPECT_EQ(SelectedSide(p, side), 'T');
  p.shortSell.item = -1;
  EXPECT_EQ(SelectedSide(p, side), 'C');

  FakeSpin c;
  c.text = "Stop";
  // The choice is found by the text of the control. A text that is not in the list gives -1, the
  // same answer as a null control.
  EXPECT_EQ(EditChoiceFlags({{"Limit", 3}}, &c), -1);
  EXPECT_EQ(EditChoiceFlags({{"Stop", 5}}, &c), 5);
  EXPECT_EQ(EditChoiceFlags({{"Stop", 5}}, nullptr), -1);
}

TEST(OrderEntryBinders, EditsChangeTheTicketValues) {
  OrderEntryDefaults v;
  v.orderType = "Done Trade";
  v.size = 200;
  OnUnitValueText(v, "2.5");
  // 200 units at 2.5 make 500; the edit below goes the other way, 1000 / 200 = 5.
  EXPECT_EQ(v.totalValue, 500);
  OnTotalValueText(v, "1000");
  EXPECT_EQ(v.unitValue, 5);
  OnSizeText(v, "");  // an empty size reads 0
  EXPECT_EQ(v.size, 0);
  EXPECT_EQ(v.totalValue, 0);
  OnTotalValueText(v, "300");  // no size: the unit value stays, never inf or NaN
  EXPECT_EQ(v.unitValue, 5);
  EXPECT_TRUE(std::isfinite(v.unitValue));

  OrderEntryDefaults s;
  s.orderType = "Stop Limit";
  s.price = 10;
  s.secondaryPrice = 10.5;
  OnPriceText(s, "11");
  // The secondary price moves along with the price and keeps its distance of 0.5: 10 to 11 takes
  // 10.5 to 11.5.
  EXPECT_EQ(s.secondaryPrice, 11.5);
  // The returned text is what to show, while the stored display size remains the number 0.
  EXPECT_EQ(OnDisplaySizeText(s, "0"), "Hidden");
  EXPECT_EQ(s.displaySize, 0);
  EXPECT_EQ(OnDisplaySizeText(s, "300"), "300");
}

}  // namespace
