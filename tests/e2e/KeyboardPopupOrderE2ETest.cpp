// A confirmable hot key to the simulated executor through the keyboard order dialog: F2 is
// bound to a custom command with its confirm flag on; pressed in a quote window it opens the
// dialog above the group's quote window instead of sending, and Enter in the dialog sends the
// order, which lands in the executor's ledger.
#include <gtest/gtest.h>

#include "Business/marketdata/Quote.h"
#include "commands/CommandManager.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::GroupMemberWindow;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::RECT;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbcommands::CommandManager;
using nbcommands::GetKeyCommandHooks;
using nbcommands::OEPopup;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbui::orderentry::InstallOEPopupMaker;
using nbui::orderentry::OrderEntryDlg2;

using nbmarketdata::Quote;

namespace {

using accttest::PumpUntil;
using e2etest::DeskWindow;
using e2etest::OpenKeyWindows;
using e2etest::PressIn;

class KeyboardPopupOrderE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override { RegisterCommandsLibrary(); }
  void BeforeTearDown() override {
    SetFormShownHook(nullptr);
    OEPopup::ReleaseInstance();
    OEPopup::Maker() = nullptr;
    quoteHolder.reset();
    QVWnd::Environment() = KeyPreTranslationEnvironment{};
    GetKeyCommandHooks() = {};
  }

  plat::WindowLayerFakeBackend fake;
  DeskWindow frame, keyWnd, host;
  std::unique_ptr<QVWnd> quoteHolder;
};

TEST_F(KeyboardPopupOrderE2E, ConfirmableHotKeyOpensTheDialogAndEnterSends) {
  EnsureApplication(fake);
  config->Init();
  config->ApplyQuoteSettingsText();
  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(section, nullptr);
  Account& a = Ready();
  group->SetSymbol("IBM", 0, "", nullptr);
  std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
  ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));

  // The group's quote window, which the dialog opens above.
  InstallQuoteWndCreator();
  ASSERT_TRUE(host.CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 800), nullptr, 0));
  auto layout = CreateQuoteLayout(true, config.get());
  layout->parentWindow = &host;
  layout->rect = RECT{100, 300, 500, 700};
  quoteHolder.reset(CreateWindowTree(layout, DeskContext()));
  auto* quoteWindow = dynamic_cast<QVQuoteWnd*>(quoteHolder.get());
  ASSERT_NE(quoteWindow, nullptr);
  groups->groupWindow = [quoteWindow](const std::shared_ptr<Group>&, bool) {
    return static_cast<GroupMemberWindow*>(quoteWindow);
  };
  InstallOEPopupMaker();

  // F2: a custom buy with its confirm flag on.
  auto custom =
      CommandManager::CreateCommand("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90,C:1");
  ASSERT_TRUE(custom);
  custom->SetAccount(&a);
  section->UserCommands.Set({{"BuyIBM", custom}}, true);
  section->CommandMap.Set({{QVKeyStroke::Of(VK_F2, 0), "BuyIBM"}}, true);
  section->RebuildKeyTables();

  ASSERT_TRUE(OpenKeyWindows(*config, group, frame, keyWnd));

  // While the dialog is open nothing has been sent; Enter in it sends.
  int ordersWhileOpen = -1;
  RECT dialogRect{};
  SetFormShownHook([&](QVForm& form) {
    auto& dialog = dynamic_cast<OrderEntryDlg2&>(form);
    dialog.ShowWindow(SW_SHOW);
    dialog.SetActiveWindow();
    dialog.SetFocus();
    ordersWhileOpen = static_cast<int>(SimOrders().size());
    dialog.GetWindowRect(&dialogRect);
    fake.KeyDown(VK_RETURN);
    fake.KeyUp(VK_RETURN);
  });
  EXPECT_TRUE(PressIn(frame, keyWnd, VK_F2));
  EXPECT_EQ(ordersWhileOpen, 0);
  CRect q;
  quoteWindow->GetWindowRect(&q);
  EXPECT_EQ(dialogRect.left, q.left);
  EXPECT_EQ(dialogRect.bottom, q.top);
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 200);
}

}  // namespace
