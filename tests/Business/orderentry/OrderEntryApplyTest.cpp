/*
 * Checks how ApplyOrderEntrySettings carries the state of an order ticket over to its controls.
 * Fake controls keep the last value written, and the number, drop and side fakes also append to a
 * shared log, so a test can see both the result and whether a write happened at all. ApplyTicket
 * wires the fakes to a state machine; a test changes the sources or the current order, calls Fill
 * and reads the fakes. The order matters: the choices are filled first and the controls are
 * applied while the fill's handle is alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Business/orderentry/OrderEntryApply.h"
#include "config/StyleText.h"

using nbconfig::MixColor;

using nborderentry::ApplyOrderEntrySettings;
using nborderentry::OECheckControl;
using nborderentry::OEDropControl;
using nborderentry::OEDropItem;
using nborderentry::OESideButton;
using nborderentry::OESideCombo;
using nborderentry::OENumberCombo;
using nborderentry::OENumberSpin;
using nborderentry::OETextControl;
using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryControls;
using nborderentry::OrderEntryNumberSpec;
using nborderentry::OrderEntrySizeSpec;
using nborderentry::OrderEntryStateMachine;

namespace {

// Every fake appends its writes to one shared log.
struct Log {
  std::vector<std::string> lines;
};

// A spin or number combo: logs the field definitions it is handed (with the label's text).
template <class Base>
class NumberControl : public Base {
 public:
  NumberControl(Log& l, std::string n) : log(l), name(std::move(n)) {}
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    log.lines.push_back(name + " text " + t);
  }
  // Logs only a changed range, so a repeated call with the same limits leaves no trace. The two
  // step arguments are ignored.
  void SetLimits(double lo, double hi, double, double) override {
    if (lo != minimum || hi != maximum) log.lines.push_back(name + " limits");
    minimum = lo;
    maximum = hi;
  }
  // One template serves both the number and the size definition, since they share these field
  // names. The log line reads label/default text/kind, with the row label's text at the end if
  // there is one.
  template <class Field>
  void Take(const Field& f, OETextControl* label) {
    log.lines.push_back(name + " field " + f.label + "/" + f.defaultText + "/" + std::to_string(f.kind) +
                        (label ? " label " + label->GetText() : ""));
    SetLimits(f.minimum, f.maximum, f.step, f.increment);
  }
  Log& log;
  std::string name, text;
  // Starting at -1 makes a first range such as 0 to some maximum count as a change.
  double minimum = -1, maximum = -1;
};

class Spin : public NumberControl<OENumberSpin> {
 public:
  using NumberControl::NumberControl;
  void ResetEdit(const OrderEntryNumberSpec& f, OETextControl* label) override { Take(f, label); }
  void ResetEdit(const OrderEntrySizeSpec& f, OETextControl* label) override { Take(f, label); }
};

class NumberCombo : public NumberControl<OENumberCombo> {
 public:
  using NumberControl::NumberControl;
  // Combos get no row label, so their log lines end after the kind.
  void ApplyToCombo(const OrderEntryNumberSpec& f) override { Take(f, nullptr); }
  void ApplyToCombo(const OrderEntrySizeSpec& f) override { Take(f, nullptr); }
};

class Text : public OETextControl {
 public:
  explicit Text(std::string t) : text(std::move(t)) {}
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  std::string text;
};

class Drop : public OEDropControl {
 public:
  Drop(Log& l, std::string n) : log(l), name(std::move(n)) {}
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void Enable(bool) override {}
  void SetTypingAllowed(bool) override {}
  void SetItems(std::vector<OEDropItem> i) override {
    items = std::move(i);
    log.lines.push_back(name + " items");
  }
  void Select(const std::string& t) override {
    text = t;
    log.lines.push_back(name + " select " + t);
  }
  // Keeps the shown text, not the key; the key is visible in the log alone. Tests on text
  // therefore see the alias of a route.
  void SelectItem(const std::string& key, const std::string& t) override {
    text = t;
    log.lines.push_back(name + " select " + key + " as " + t);
  }
  Log& log;
  std::string name, text;
  std::vector<OEDropItem> items;
};

class SideCombo : public OESideCombo {
 public:
  explicit SideCombo(Log& l) : log(l) {}
  bool IsSelected(int32_t item) const override { return item == selected; }
  // Leaves selected untouched, so refilling the list does not by itself lose the selection.
  void ClearItems() override { items.clear(); }
  // Returns the zero-based index of the new item, the same index that Select and IsSelected work
  // with.
  int32_t AddItem(const std::string& t, int32_t, uint32_t) override {
    items.push_back(t);
    return static_cast<int32_t>(items.size()) - 1;
  }
  void Select(int32_t index) override {
    selected = index;
    log.lines.push_back("side select " + std::to_string(index));
  }
  Log& log;
  std::vector<std::string> items;
  int32_t selected = -1;
};

class Check : public OECheckControl {
 public:
  void Enable(bool e) override { enabled = e; }
  void SetChecked(bool c) override { checked = c; }
  // Both start as true, so a test that finds false knows the box was really written.
  bool enabled = true, checked = true;
};

class Button : public OESideButton {
 public:
  // Both style setters write the same string, so the last call wins and its prefix tells which one
  // it was.
  void SetButtonStyle(uint32_t, uint32_t face) override { style = "plain " + std::to_string(face); }
  void SetDefaultButtonStyle(uint32_t, uint32_t face) override { style = "default " + std::to_string(face); }
  void SetFocused(bool f) override { focused = f; }
  void SetFont(const std::string&, double p, bool, bool, bool u) override {
    points = p;
    underline = u;
  }
  void SetTextColour(uint32_t c) override { colour = c; }
  std::string style;
  bool focused = false, underline = false;
  double points = 0;
  uint32_t colour = 0;
};

// Members are built in the order declared, and that order is needed: the state takes sources, and
// the fakes hold a reference to log. Tests change sources after construction and the next fill
// sees it.
struct ApplyTicket {
  OrderEntryChoiceSources sources;
  OrderEntryStateMachine state{sources};
  Log log;
  Spin price{log, "price"}, size{log, "size"}, display{log, "display"};
  Drop type{log, "type"}, route{log, "route"}, tif{log, "tif"};
  SideCombo side{log};
  Check dvp;
  Button buy, sell, send;
  OrderEntryControls controls;
  ApplyTicket() {
    // The controls receive the addresses of this ticket's own members, so a copied ticket would
    // still write to the fakes of the first one.
    controls.priceSpin = &price;
    controls.sizeSpin = &size;
    controls.displaySizeSpin = &display;
    controls.orderTypeDrop = &type;
    controls.routeDrop = &route;
    controls.tifDrop = &tif;
    controls.sideCombo = &side;
    controls.dvpCheck = &dvp;
    controls.buyButton = &buy;
    controls.sellButton = &sell;
    controls.sendButton = &send;
    controls.marketAlias = [](const std::string& r) { return "alias " + r; };
    state.current.symbol = "MSFT";
  }
  // As the window does: the controls are applied while the fill's handle is held.
  void Fill() {
    // The handle has to be a named local: as a temporary it would be gone before the controls are
    // applied.
    auto handle = state.FillChoices({});
    ApplyOrderEntrySettings(state, controls);
  }
};

TEST(ApplyOrderEntrySettingsTest, FillsOnceThenWritesOnlyChanges) {
  ApplyTicket t;
  t.state.current.price = 12.345678;
  t.state.current.orderType = "Market";
  // The handle is dropped at once here, unlike in Fill. The full write that follows comes from
  // filledOnce still being false.
  t.state.FillChoices({});
  ApplyOrderEntrySettings(t.state, t.controls);  // before the first fill: everything
  EXPECT_EQ(t.price.text, "0.00");               // "Market" has no price
  EXPECT_EQ(t.size.text, "100");
  EXPECT_EQ(t.display.text, "100");
  EXPECT_EQ(t.route.text, "alias NSDQ");         // a plain type shows the alias
  EXPECT_EQ(t.side.items, (std::vector<std::string>{"Buy", "Sell", "Short"}));
  EXPECT_EQ(t.tif.text, "3 minutes");

  t.state.filledOnce = true;
  // With the log emptied and the state unchanged, a second apply must add no line.
  t.log.lines.clear();
  ApplyOrderEntrySettings(t.state, t.controls);
  EXPECT_TRUE(t.log.lines.empty()) << ::testing::PrintToString(t.log.lines);

  t.state.current.orderType = "Limit";
  t.state.current.price = 12.345678;
  t.state.keepValues = true;
  t.Fill();
  // 12.345678 is shown rounded to four decimals.
  EXPECT_EQ(t.price.text, "12.3457");
  t.state.current.orderType = "Stop";
  t.state.keepValues = true;
  t.Fill();
  EXPECT_EQ(t.route.text, "STOP");  // not a plain type: the route itself
}

TEST(ApplyOrderEntrySettingsTest, SideComboAndButtons) {
  ApplyTicket t;
  t.sources.shortSaleManagement = true;  // no Short button
  t.state.current.side = 'S';
  t.controls.solidButtons = t.controls.emphasis = true;
  t.Fill();
  EXPECT_EQ(t.side.items, (std::vector<std::string>{"Buy", "Sell"}));
  // The side 'S' selects index 1, its place in the shortened list of Buy and Sell.
  EXPECT_EQ(t.side.selected, 1);
  EXPECT_TRUE(t.sell.focused);
  EXPECT_TRUE(t.sell.underline);
  // Emphasis enlarges the selected side's font from 8 to 8.4 points.
  EXPECT_DOUBLE_EQ(t.sell.points, 8 * 1.05);
  EXPECT_FALSE(t.buy.focused);
  // The side not selected gets a blend of its own colour and the text colour.
  EXPECT_EQ(t.buy.colour, MixColor(0.3, t.controls.buyColour, t.controls.textColour));
  // The send button takes the selected side's colour. Emphasis decides between the default and the
  // plain style, as the second half shows.
  EXPECT_EQ(t.send.style, "default " + std::to_string(t.controls.sellColour));

  t.controls.emphasis = false;
  t.state.current.side = 'B';
  t.Fill();
  EXPECT_FALSE(t.sell.focused);
  EXPECT_EQ(t.send.style, "plain " + std::to_string(t.controls.buyColour));
}

TEST(ApplyOrderEntrySettingsTest, DeliveryVersusPaymentBoxFollowsItsFlag) {
  ApplyTicket t;
  t.sources.dvp = true;
  // The flag in the sources is not enough: with the ticket's initial side the box stays disabled
  // and unchecked.
  t.Fill();
  EXPECT_FALSE(t.dvp.enabled);
  EXPECT_FALSE(t.dvp.checked);
  t.state.current.side = 'T';
  t.state.current.dvpConfirm = 'Y';
  t.Fill();
  EXPECT_TRUE(t.dvp.enabled);
  EXPECT_TRUE(t.dvp.checked);
  t.state.current.side = 'B';
  // dvpConfirm was set to 'Y' above and is not changed by the test, yet leaving side 'T' both
  // disables and unchecks the box.
  t.Fill();
  EXPECT_FALSE(t.dvp.enabled);
  EXPECT_FALSE(t.dvp.checked);
}

// Each number field takes its own definition whole, the spins with their row's label, once
// and again only when the definition changed; the display size combo takes its own.
TEST(ApplyOrderEntrySettingsTest, NumberFieldsTakeTheirDefinitions) {
  ApplyTicket t;
  Text priceLabel("price row"), displayLabel("display row");
  // These combos are locals, and the controls keep their addresses, so they have to live through
  // each Fill below.
  NumberCombo priceCombo(t.log, "price combo"), sizeCombo(t.log, "size combo"), displayCombo(t.log, "display combo");
  t.controls.priceLabel = &priceLabel;
  t.controls.displaySizeLabel = &displayLabel;
  t.controls.priceCombo = &priceCombo;
  t.controls.sizeCombo = &sizeCombo;
  t.controls.displaySizeCombo = &displayCombo;
  t.state.current.orderType = "Market";
  t.Fill();
  // Requires exactly one matching line, so a definition delivered twice fails as well as one not
  // delivered.
  auto has = [&](const std::string& line) {
    return std::count(t.log.lines.begin(), t.log.lines.end(), line) == 1;
  };
  EXPECT_TRUE(has("price field Price/Market/1 label price row")) << ::testing::PrintToString(t.log.lines);
  EXPECT_TRUE(has("display field Visible/Hidden/2 label display row"));
  EXPECT_TRUE(has("price combo field Price/Market/1"));
  // The size has no default text, which leaves two slashes in a row.
  EXPECT_TRUE(has("size combo field Shares//2"));
  EXPECT_TRUE(has("display combo field Visible/Hidden/2"));

  t.log.lines.clear();
  t.state.current.orderType = "Limit";  // the price's limits change, the size's do not
  t.state.keepValues = true;
  t.Fill();
  EXPECT_TRUE(has("price field Price/Market/1 label price row")) << ::testing::PrintToString(t.log.lines);
  EXPECT_TRUE(has("price combo field Price/Market/1"));
  // The display combo's lines do not contain this text, so they cannot trip the check.
  for (const std::string& line : t.log.lines) EXPECT_EQ(line.find("size combo field"), std::string::npos) << line;
}

}  // namespace
