// A hot button click to the simulated executor: the bar's button names a stored custom
// command; a click on it runs the command in the bar's group and the order lands in the
// executor's ledger. The bar's "Order Popups" alone decides whether a confirmable order goes
// through the order popup; the rights' "OrderEntryDialog" is never touched.
#include <gtest/gtest.h>

#include "Business/marketdata/Quote.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/orderentry/OEPopup.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using plat::CRect;
using plat::POINT;
using plat::RECT;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVHotButtonsWnd;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::OEPopup;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbmarketdata::Quote;

namespace {

using accttest::PumpUntil;
using e2etest::DeskWindow;

class HotButtonOrderE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override { RegisterCommandsLibrary(); }
  void BeforeTearDown() override {
    OEPopup::ReleaseInstance();
    OEPopup::Maker() = nullptr;
    bar.reset();
    SetLayoutTypeMaker("HotButtons", nullptr);
    SetLayoutTypeMaker("Shortcuts", nullptr);
  }

  // A desk with the IBM quote, a bar with one button bound to a stored custom buy.
  void OpenBar(const std::string& commandText) {
    EnsureApplication(fake);
    config->Init();
    config->ApplyQuoteSettingsText();
    auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
    ASSERT_NE(section, nullptr);
    Account& a = Ready();
    group->SetSymbol("IBM", 0, "", nullptr);
    std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
    ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));
    auto custom = CommandManager::CreateCommand(commandText);
    ASSERT_TRUE(custom);
    custom->SetAccount(&a);
    section->UserCommands.Set({{"BuyIBM", custom}}, true);

    ASSERT_TRUE(host.CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 800), nullptr, 0));
    InstallHotButtonsWnd();
    auto layout = CreateLayoutForType("HotButtons", config.get());
    ASSERT_NE(layout, nullptr);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 100};
    bar.reset(dynamic_cast<QVHotButtonsWnd*>(layout->creator(DeskContext())));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Create(layout));
    fake.Pump();
    bar->CN.Set({"BuyIBM"});
    bar->DN.Set({"Buy IBM"});
    bar->COLORS.Set({QVHotButtonsWnd::kNewButtonColour});
    bar->FONTCOLORS.Set({0});
    bar->UpdateWnd();
    ASSERT_EQ(bar->buttons.size(), 1u);
    // The bar's own group is the focus group, on the desk's symbol.
    std::shared_ptr<Group> barGroup = bar->GetGroup();
    ASSERT_NE(barGroup, nullptr);
    barGroup->SetSymbol("IBM", 0, "", nullptr);
    groups->focusGroup = [barGroup] { return barGroup; };
  }

  // A left click in the middle of the first button.
  void ClickFirstButton() {
    const RECT r = bar->grid.ButtonRect(0);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    bar->ClientToScreen(&p);
    fake.Click(p);
    fake.Pump();

  }

  plat::WindowLayerFakeBackend fake;
  DeskWindow host;
  std::unique_ptr<QVHotButtonsWnd> bar;
};

TEST_F(HotButtonOrderE2E, ClickSendsTheButtonsOrder) {
  OpenBar("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
  const bool rightsBefore = config->Rights().OrderEntryDialog.value;
  ClickFirstButton();
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 200);
  EXPECT_EQ(config->Rights().OrderEntryDialog.value, rightsBefore);
}

// A popup that records what it was shown with.
class RecordingPopup : public OEPopup {
 public:
  explicit RecordingPopup(std::function<void()> shown) : shown_(std::move(shown)) {}
  bool Show() override {
    shown_();
    return false;
  }
  void DismissPopup() override {}
  bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override { return true; }

 private:
  std::function<void()> shown_;
};

TEST_F(HotButtonOrderE2E, OrderPopupsFollowTheBarsChoiceForTheClickAndTheRightsValueComesBack) {
  OpenBar("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90,C:1");
  int shown = 0;
  std::vector<bool> rightsWhileShown;
  auto popup = std::make_shared<RecordingPopup>([&] {
    ++shown;
    rightsWhileShown.push_back(config->Rights().OrderEntryDialog.value);
  });
  OEPopup::Maker() = [popup](bool, const nbconfig::ConfigHandle&, nbui::frame::GroupMemberWindow*) -> std::shared_ptr<OEPopup> {
    return popup;
  };
  config->Rights().UserRightsOrderEntryWindow.Set(true);
  config->Rights().UserRightsKeyboardMapping.Set(true);

  struct Case {
    bool pop, rights;
    int shown;
  } cases[] = {{true, false, 1}, {false, true, 0}, {true, true, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    config->Rights().OrderEntryDialog.Set(c.rights);
    bar->POP.Set(c.pop);
    shown = 0;
    rightsWhileShown.clear();
    ClickFirstButton();
    EXPECT_EQ(shown, c.shown) << "POP " << c.pop << " rights " << c.rights;
    // "OrderEntryDialog" holds the bar's choice while the click runs and its own value after.
    for (bool during : rightsWhileShown) EXPECT_EQ(during, c.pop);
    EXPECT_EQ(config->Rights().OrderEntryDialog.value, c.rights);
  }
  // Nothing was sent: the popup (which sends on its own) was only shown.
  EXPECT_TRUE(SimOrders().empty());
}

}  // namespace
