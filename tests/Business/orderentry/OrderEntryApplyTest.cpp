#include <gtest/gtest.h>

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
using nborderentry::OESpinControl;
using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryControls;
using nborderentry::OrderEntryStateMachine;

namespace {

// Every fake appends its writes to one shared log.
struct Log {
  std::vector<std::string> lines;
};

class Spin : public OESpinControl {
 public:
  Spin(Log& l, std::string n) : log(l), name(std::move(n)) {}
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override {
    text = t;
    log.lines.push_back(name + " text " + t);
  }
  void SetLimits(double lo, double hi, double, double) override {
    if (lo != minimum || hi != maximum) log.lines.push_back(name + " limits");
    minimum = lo;
    maximum = hi;
  }
  Log& log;
  std::string name, text;
  double minimum = -1, maximum = -1;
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
  void ClearItems() override { items.clear(); }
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
  bool enabled = true, checked = true;
};

class Button : public OESideButton {
 public:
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
    auto handle = state.FillChoices({});
    ApplyOrderEntrySettings(state, controls);
  }
};

TEST(ApplyOrderEntrySettingsTest, FillsOnceThenWritesOnlyChanges) {
  ApplyTicket t;
  t.state.current.price = 12.345678;
  t.state.current.orderType = "Market";
  t.state.FillChoices({});
  ApplyOrderEntrySettings(t.state, t.controls);  // before the first fill: everything
  EXPECT_EQ(t.price.text, "0.00");               // "Market" has no price
  EXPECT_EQ(t.size.text, "100");
  EXPECT_EQ(t.display.text, "100");
  EXPECT_EQ(t.route.text, "alias NSDQ");         // a plain type shows the alias
  EXPECT_EQ(t.side.items, (std::vector<std::string>{"Buy", "Sell", "Short"}));
  EXPECT_EQ(t.tif.text, "3 minutes");

  t.state.filledOnce = true;
  t.log.lines.clear();
  ApplyOrderEntrySettings(t.state, t.controls);
  EXPECT_TRUE(t.log.lines.empty()) << ::testing::PrintToString(t.log.lines);

  t.state.current.orderType = "Limit";
  t.state.current.price = 12.345678;
  t.state.keepValues = true;
  t.Fill();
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
  EXPECT_EQ(t.side.selected, 1);
  EXPECT_TRUE(t.sell.focused);
  EXPECT_TRUE(t.sell.underline);
  EXPECT_DOUBLE_EQ(t.sell.points, 8 * 1.05);
  EXPECT_FALSE(t.buy.focused);
  EXPECT_EQ(t.buy.colour, MixColor(0.3, t.controls.buyColour, t.controls.textColour));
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
  t.Fill();
  EXPECT_FALSE(t.dvp.enabled);
  EXPECT_FALSE(t.dvp.checked);
  t.state.current.side = 'T';
  t.state.current.dvpConfirm = 'Y';
  t.Fill();
  EXPECT_TRUE(t.dvp.enabled);
  EXPECT_TRUE(t.dvp.checked);
  t.state.current.side = 'B';
  t.Fill();
  EXPECT_FALSE(t.dvp.enabled);
  EXPECT_FALSE(t.dvp.checked);
}

}  // namespace
