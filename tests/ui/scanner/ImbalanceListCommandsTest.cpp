// The order imbalance window's list commands against an account logged on to the simulated
// executor over loopback, and "Open LOE Window" pasting into the window its frame was made with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "OrderRoadSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "ui/orderentry/LOEOrderConfirm.h"
#include "ui/scanner/QVImbalanceWnd.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/BareSession.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::IWindowManager;
using nbui::frame::Layout;

using nbaccounts::Account;
using nborders::SymData;
using nbconfig::LOECommand;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::IDOK;
using plat::MF_BYCOMMAND;
using plat::MF_GRAYED;
using plat::POINT;
using plat::RECT;
using nbui::orderentry::LOEOrderConfirm;
using nbui::scanner::ImbalanceInfo;
using nbui::scanner::LayoutImbalanceWnd;
using nbui::scanner::QVImbalanceWnd;
namespace imbalance = nbui::scanner::imbalance;

using nbmarketdata::Quote;

namespace {

// Joins a simulated order executor to an imbalance window that has no quote server behind it.
// Known puts the quotes in place, Line builds the reports a test passes straight to OnImbalance,
// and the outlet and manager stand in for the confirmation and the detached frame.
class ImbalanceListCommands : public accttest::OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    config.Rights().UserRightsListOrderEntry.value = true;
    outlet.confirmListOrders = [](LOEOrderConfirm&) { return IDOK; };
    config.Rights().MarketPerm.value.insert({"IMBALANCE:N", "IMBALANCE:Q", "IMBALANCE:P"});
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 400), nullptr, 0);
    parent.w = &host;
  }
  void TearDown() override {
    // The window goes first, while the configuration, the outlet and the quotes it may use still
    // exist. Pending events are run next, before the quotes are let go.
    if (wnd) {
      wnd->DestroyWindow();
      wnd.reset();
    }
    nbtest::PumpPending();
    quotes.clear();
    QVConfig::current = nullptr;
    OrderRoadFixture::TearDown();
  }
  // Fills the shared quote by hand, as no server will. The last price is the middle of bid and
  // ask, so 10.00 and 10.10 give 10.05. The quotes member holds on to the quote until TearDown.
  void Known(const std::string& symbol, double bid, double ask, const std::string& primary) {
    auto q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
    auto data = std::make_shared<SymData>();
    data->symbol = symbol;
    data->valid = true;
    data->primaryMarket = primary;
    q->symData = data;
    q->l1Valid = true;
    q->bid = bid;
    q->ask = ask;
    q->last = (bid + ask) / 2;
    q->primaryMarket = primary;
    quotes.push_back(q);
  }
  QVImbalanceWnd& Open() {
    auto layout = std::make_shared<LayoutImbalanceWnd>();
    layout->windowTypeName = "Order Imbalances";
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 748, 270};
    wnd = std::make_unique<QVImbalanceWnd>(nbtest::TestContext().WithWindows(manager).WithOrderEntry(outlet));
    EXPECT_TRUE(wnd->Create(layout));
    nbtest::PumpPending();
    return *wnd;
  }
  // Fills the figures directly instead of deriving them from a message. With nothing on the sell
  // side, buy, net and net buy are the same number, for example 500 for all three.
  ImbalanceInfo Line(const std::string& symbol, int32_t buy, char market) {
    ImbalanceInfo i;
    i.symbol = symbol;
    i.buy = i.net = i.netBuy = buy;
    i.side = "Buy";
    i.rowColor = imbalance::kRisingColor;
    i.market = market;
    return i;
  }

  // The list order entry window a detached frame was made with: it records the commands it
  // is sent.
  struct Pasted : CWnd {
    std::vector<UINT> commands;
    // The low word of wParam is the command id. Returning TRUE marks the command as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
      commands.push_back(LOWORD(wParam));
      return TRUE;
    }
  };
  nbtest::ParentWindowHost::Parent parent;
  CWnd host;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // The order entry outlet the window is handed: it confirms every batch.
  nbtest::FakeOrderEntryOutlet outlet;
  std::vector<std::shared_ptr<Quote>> quotes;
  // The window manager the window opens its detached frames through: it keeps the type of
  // each and answers with the frame the test gives.
  struct DetachedManager : nbui::frame::StandInWindowManager {
    DetachedManager() : StandInWindowManager(nbtest::StandInHosts()) {}
    Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT) override {
      // The type name is recorded even when the answer is empty; a null layout is recorded as an
      // empty name.
      opened.push_back(layout ? layout->windowTypeName : "");
      return answer;
    }
    std::vector<std::string> opened;
    Opened answer;
  } manager;
  // Declared last, so it is destroyed before the manager, outlet and configuration above it, even
  // without TearDown.
  std::unique_ptr<QVImbalanceWnd> wnd;
};

TEST_F(ImbalanceListCommands, AListCommandSendsTheSelectedSymbolsAndOpenLOEWindowPastesThemIntoItsWindow) {
  Account& a = Ready();
  // The session's selected account takes the orders.
  nbtest::BareSession session;
  session.App().SelectAccount(&a);
  Known("NQ", 10.00, 10.10, "NSDQ");
  Known("NY", 20.00, 20.10, "NYSE");
  LOECommand buy;
  buy.type = "Limit";
  buy.side = 0;
  buy.size = 200;
  // The key "Buy 200" is also the text of the menu item, which the test reads back further down.
  config.Settings().LOECommands.Put("Buy 200", buy);
  QVImbalanceWnd& w = Open();
  w.OnImbalance(Line("NQ", 500, 'Q'));
  w.OnImbalance(Line("NY", 700, 'N'));
  // Select All needs both lines in the grid, so the test waits for them to be shown before it
  // sends the command.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return w.GetShownRows().size() == 2; }));
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdSelectAll, 0);
  CMenu menu;
  menu.CreatePopupMenu();
  w.BuildContextMenu(menu);
  std::string text;
  menu.GetMenuString(QVImbalanceWnd::kCmdFirstListCommand, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Buy 200");
  // The state is a set of flags; a zero after masking with MF_GRAYED means the item is enabled.
  EXPECT_EQ(menu.GetMenuState(QVImbalanceWnd::kCmdOpenListOrderEntry, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Handed the configuration, the window builds the same items with no logged-in trader's.
  {
    CMenu handed;
    handed.CreatePopupMenu();
    {
      // The inner block limits the absence of a current configuration to this one build. If the
      // window read QVConfig::current instead of the configuration it was handed, the "Buy 200"
      // item would be missing below.
      nbtest::NoCurrentConfig none;
      w.BuildContextMenu(handed);
    }
    std::string item;
    handed.GetMenuString(QVImbalanceWnd::kCmdFirstListCommand, item, MF_BYCOMMAND);
    EXPECT_EQ(item, "Buy 200");
    EXPECT_EQ(handed.GetMenuState(QVImbalanceWnd::kCmdOpenListOrderEntry, MF_BYCOMMAND) & MF_GRAYED, 0u);
  }

  // One command gives one order for each selected symbol: two lines, two orders of 200 shares.
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdFirstListCommand, 0);
  ASSERT_TRUE(WaitForSimOrders(2));
  std::vector<std::string> symbols;
  for (const auto& o : SimOrders()) {
    symbols.push_back(o.symbol);
    EXPECT_EQ(o.shares, 200);
  }
  // The order in which the two reach the executor is not part of the test, so the symbols are
  // sorted before they are compared.
  std::sort(symbols.begin(), symbols.end());
  EXPECT_EQ(symbols, (std::vector<std::string>{"NQ", "NY"}));

  // The frame's own window takes the paste, whatever other children the frame has.
  Pasted loe;
  loe.CreateEx(0, "L", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  nbtest::ParentWindowHost::Parent made;
  made.w = &loe;
  // The answer names a parent whose window is loe, and that is how the paste command finds its
  // target. It must be set before the command below is sent.
  manager.answer = IWindowManager::Opened{nullptr, &made};
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdOpenListOrderEntry, 0);
  EXPECT_EQ(manager.opened, std::vector<std::string>{"List Order Entry"});
  // The symbols travel by clipboard, one to a line and each ended by CR LF, in list order. The
  // opened window is then only told to paste.
  EXPECT_EQ(plat::GetClipboardText(), "NQ\r\nNY\r\n");
  // The paste command may come later through the message loop, so the test pumps for it instead of
  // checking at once.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !loe.commands.empty(); }));
  EXPECT_EQ(loe.commands, std::vector<UINT>{QVImbalanceWnd::kCmdPaste});
  loe.DestroyWindow();
}

}  // namespace
