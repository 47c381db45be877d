// A hot key from the window layer to the simulated executor: the trader's stored key table binds
// F2 to a custom command; F2 pressed in a quote window of the main frame runs it through the
// key map, the command manager and the executor link, and the order lands in the executor's
// ledger; Escape's default binding cancels it.
#include <gtest/gtest.h>

#include "Business/marketdata/Quote.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/frame/base/QVWnd.h"

using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbconfig::QVKeyStroke;
using nbmarketdata::Quote;
using nbcommands::CommandCancel;
using nbcommands::CommandManager;
using nbcommands::GetKeyCommandHooks;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

namespace {

using accttest::PumpUntil;
using e2etest::DeskWindow;
using e2etest::OpenKeyWindows;
using e2etest::PressIn;

class HotKeyOrderE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override { RegisterCommandsLibrary(); }
  void BeforeTearDown() override {
    QVWnd::Environment() = KeyPreTranslationEnvironment{};
    GetKeyCommandHooks() = {};
  }

  // The stored table bound, F2 pressed; the order is in the executor's ledger.
  void PressF2() {
    config->Init();
    auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
    if (!section) return ADD_FAILURE() << "no commands section";
    account = &Ready();
    Account& a = *account;
    group->SetSymbol("IBM", 0, "", nullptr);
    std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
    EXPECT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));

    // The stored key table as the configuration server sends it: a user command and F2.
    auto custom = CommandManager::CreateCommand("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
    EXPECT_TRUE(custom);
    custom->SetAccount(&a);
    section->UserCommands.Set({{"BuyIBM", custom}}, true);
    section->CommandMap.Set({{QVKeyStroke::Of(VK_F2, 0), "BuyIBM"}}, true);
    section->RebuildKeyTables();

    EXPECT_TRUE(OpenKeyWindows(*config, group, frame, quoteWnd));

    EXPECT_TRUE(PressIn(frame, quoteWnd, VK_F2));
    EXPECT_TRUE(WaitForSimOrders(1)) << Lines();
    const auto orders = SimOrders();
    if (orders.size() != 1u) return;
    EXPECT_EQ(orders[0].symbol, "IBM");
    EXPECT_EQ(orders[0].side, 'B');
    EXPECT_EQ(orders[0].shares, 200);
  }

  plat::WindowLayerFakeBackend fake;
  DeskWindow frame, quoteWnd;
  Account* account = nullptr;
};

TEST_F(HotKeyOrderE2E, F2SendsTheStoredCustomOrder) {
  PressF2();
  EXPECT_EQ(SimOrders().size(), 1u);
}

TEST_F(HotKeyOrderE2E, EscapeCancelsThePressedOrder) {
  PressF2();
  ASSERT_EQ(SimOrders().size(), 1u);
  Account& a = *account;
  // Escape: "CancelAll-Esc" with "EscTildaCancelAll" on by default.
  auto escape = config->GetKeyMap(1)->Lookup(QVKeyStroke::Of(VK_ESCAPE, 0), nullptr, nullptr);
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->Name(), "CancelAll-Esc");
  ASSERT_TRUE(std::dynamic_pointer_cast<CommandCancel>(escape));
  escape->SetAccount(&a);  // no application here to select the account, as for F2's command
  ASSERT_TRUE(PumpUntil([&] { return !a.activeOrders.empty(); })) << Lines();
  ASSERT_TRUE(PressIn(frame, quoteWnd, VK_ESCAPE));
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") >= 1; })) << Lines();
}

}  // namespace
