// An order ticket and a montage in one group, their symbol's book streaming from the
// simulated quote server and shared with the simulated executor: a click on the montage's
// level 2 line fills the ticket, Send puts the order in the executor's ledger, and the
// executor's execution comes back to the account's order and position and to the montage's
// position line. A modification ticket cancels a working order at the executor and then sends
// its replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/SecurityMaster.h"
#include "commands/Command.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/WindowState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/ConfigServer.h"
#include "sim/ScenarioBook.h"
#include "app/ProgramOrderEntryOutlet.h"
#include "tests/support/FakeMessageLog.h"
#include "commands/CommandManager.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/PageHostWnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/OrderEntrySend.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderModification;
using nbui::frame::LayoutOrderModificationWndKind;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetQuoteWndCreator;

using nbaccounts::Account;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierCallback;
using nbaccounts::OrderModifierValues;
using nbaccounts::Position;
using nbaccounts::SymDataQuotes;
using nbaccounts::TradingMonitor;
using nborders::Order;
using nborders::equity_l2;
using nbconfig::DetachedWindowState;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::orderentry::InstallOrderEntryWndCreator;
using nbui::orderentry::QVFormWindowsOrderEntryRoutes;
using nbui::orderentry::QVOrderEntryWnd2;

using nbmarketdata::SetGroupNotifier;

using nbsecmaster::SecurityMaster;

using nborderentry::OrderEntryDefaults;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class TicketHostWnd : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

// The orders window's row of the order being modified: live while it has active shares; its
// cancel goes to the executor.
class WorkingOrderRow : public OrderModifierCallback {
 public:
  WorkingOrderRow(Account& a, std::shared_ptr<Order> o) : account(a), order(std::move(o)) {}
  bool IsOrderLive(OrderModifier&) override { return order->activeShares > 0; }
  bool IsOrderDone(OrderModifier&) override { return order->activeShares <= 0; }
  bool CancelForReplace(OrderModifier&) override { return account.CancelOrder(order, equity_l2, 0); }
  std::shared_ptr<Order> GetOrder(OrderModifier&) override { return order; }
  Account& account;
  std::shared_ptr<Order> order;
};

class OrderTicketE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override {
    book = std::make_shared<nbsim::ScenarioBook>();
    book->Add("MSFT", 'B', "GSCO", 41.10, 300);
    book->Add("MSFT", 'B', "NSDQ", 41.05, 200);
    book->Add("MSFT", 'S', "ARCA", 41.20, 400);
    book->Add("MSFT", 'S', "BARC", 41.30, 600);
    quotes.ShowBook(book);
    sim_.ShareBook(book);
  }
  void BeforeTearDown() override {
    outlet.reset();
    program.reset();
    SetGroupNotifier(nullptr);
    SymDataQuotes::Set(nullptr);
    TradingMonitor::ConfigConnected() = nullptr;
    if (groups) groups->Output().Reset();
    windows.clear();
    PumpPending();
    SetQuoteWndCreator(nullptr);
    nbtest::TestGroups().Reset();
  }

  template <class W>
  W* Make(std::shared_ptr<Layout> layout, RECT rect) {
    if (!layout) return nullptr;
    layout->parentWindow = &host;
    layout->rect = rect;
    // The windows send through the fake outlet, and it through the program's.
    nbui::frame::WindowContext context = DeskContext();
    if (outlet) context = context.WithOrderEntry(*outlet);
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, context));
    auto* w = dynamic_cast<W*>(made.get());
    if (w) windows.push_back(std::move(made));
    return w;
  }

  // Desk: the montage and the ticket in the group, the account selected, the symbol's book in.
  void OpenDesk() {
    EnsureApplication(fake);
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    InstallQuoteWndCreator();
    InstallOrderEntryWndCreator();
    SetGroupNotifier(&Group::NotifyMembers);  // as the program wires it
    TradingMonitor::ConfigConnected() = [] { return true; };  // opening orders allowed
    // The accounts' symbol data look-ups on the quote service, as the program wires them once
    // its quote service exists: an execution waits for its symbol's data before it is booked.
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
    groups->Output().log = [this](const std::string& c, const std::string& t) { commandLog.push_back(c + "|" + t); };
    groups->Output().post = [this](const std::string& t, int, uint32_t) { commandLog.push_back(t); };
    program.emplace(groups->Manager(), messages);
    outlet.emplace(&*program);
    outlet->postText = [this](const std::string& text, int, uint32_t) { posted.push_back(text); };
    outlet->messageBox = [this](const std::string& text, int) {
      boxes.push_back(text);
      return 1;
    };
    config->MMBoxes()->MMB_ShowPositions.Set(true, false);
    account = &Ready();
    // The desk's group is the manager's group 4, the one the ticket's layout names.
    group = groupManager->GetGroup(4);
    montage = Make<QVQuoteWnd>(CreateLayoutForType("Quote2", config.get()), RECT{0, 0, 420, 520});
    std::shared_ptr<Layout> ticketLayout = CreateLayoutForType("Order Entry 4", config.get());
    if (ticketLayout) ticketLayout->groupNumber = 4;
    ticket = Make<QVOrderEntryWnd2>(ticketLayout, RECT{430, 0, 847, 150});
    ASSERT_NE(montage, nullptr);
    ASSERT_NE(ticket, nullptr);
    montage->SetGroup(group);
    ticket->SetGroup(group);
    ticket->showMessageBoxes = false;
    ASSERT_TRUE(PumpUntil([&] { return montage->Geometry().linesPerSide >= 4; }));
    group->SetSymbol("MSFT", 0, "", nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      return montage->GetQuote() && montage->GetQuote()->IsValid() && montage->GetQuote()->visibleAsk > 0 &&
             ticket->impl->currentSymbol == "MSFT";
    }));
    ASSERT_TRUE(PumpUntil([&] { return AskLine("ARCA") >= 0; }));
    // No application here: the windows take the account as its selection message gives it.
    ApplicationMessages::MsgSelectedAccount selected(account);
    montage->HandleMessage(&selected);
    ticket->account = account;
  }

  std::string SimLedgerText() {
    std::string out;
    for (const auto& e : sim_.Ledger("ACCT1")) out += (e.fromClient ? "> " : "< ") + e.line + "\n";
    return out;
  }

  int AskLine(const std::string& mm) const {
    for (size_t i = 0; i < montage->AskLines().size(); ++i)
      if (montage->AskLines()[i].size > 0 && montage->AskLines()[i].marketMaker == mm) return static_cast<int>(i);
    return -1;
  }

  // A click in the middle of the ask side's line.
  void ClickAskLine(int line) {
    const POINT at{(montage->Geometry().askSideRect.left + montage->Geometry().askSideRect.right) / 2,
                   montage->Geometry().lineOrigin + line * montage->Geometry().lineHeight + montage->Geometry().lineHeight / 2};
    montage->OnClick(0, at, false);
  }

  std::shared_ptr<nbsim::ScenarioBook> book;
  plat::WindowLayerFakeBackend fake;
  TicketHostWnd host;
  std::vector<std::unique_ptr<QVWnd>> windows;
  Account* account = nullptr;
  QVQuoteWnd* montage = nullptr;
  QVOrderEntryWnd2* ticket = nullptr;
  std::vector<std::string> posted, boxes, commandLog;
  nbtest::FakeMessageLog messages;
  std::optional<nbapp::ProgramOrderEntryOutlet> program;
  std::optional<nbtest::FakeOrderEntryOutlet> outlet;
};

TEST_F(OrderTicketE2E, ALevelTwoClickFillsTheTicketAndSendPutsTheOrderAtTheExecutor) {
  OpenDesk();
  if (HasFatalFailure()) return;
  ClickAskLine(AskLine("ARCA"));
  // The selection goes through the group to the ticket: a buy at the offer, on its venue.
  ASSERT_TRUE(PumpUntil([&] { return ticket->Ticket().price > 41.19; }));
  const OrderEntryDefaults& t = ticket->Ticket();
  EXPECT_EQ(t.symbol, "MSFT");
  EXPECT_EQ(t.side, 'B');
  EXPECT_DOUBLE_EQ(t.price, 41.20);
  EXPECT_EQ(t.route, "ARCA");
  EXPECT_EQ(t.size, 100);

  ticket->OnSendCommand();
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines() << ::testing::PrintToString(AccountMessages())
                                   << ::testing::PrintToString(posted) << ::testing::PrintToString(commandLog);
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "MSFT");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_DOUBLE_EQ(orders[0].price, 41.20);
  // The executor fills it against the offer and reports the execution.
  EXPECT_TRUE(PumpUntil([&] {
    for (const auto& e : sim_.Ledger("ACCT1"))
      if (!e.fromClient && e.line.find("EXECUTED") != std::string::npos) return true;
    return false;
  })) << SimLedgerText();

  // The fill comes back: the account's order is executed, the position holds it and the
  // montage's position line shows it.
  std::shared_ptr<Position> position;
  ASSERT_TRUE(PumpUntil([&] {
    position = account->FindPosition("MSFT");
    return position && position->shares == 100;
  })) << SimLedgerText() << Lines() << ::testing::PrintToString(AccountMessages());
  std::shared_ptr<Order> filled;
  for (const auto& [key, o] : account->ordersByKey)
    if (o && o->symbol == "MSFT") filled = o;
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->executedShares, 100);
  EXPECT_EQ(filled->activeShares, 0);
  EXPECT_EQ(account->activeOrders.count(filled->key), 0u);
  EXPECT_DOUBLE_EQ(position->GetPositionPrice(), 41.20);
  EXPECT_EQ(position->pendingBuyShares, 0);
  ASSERT_TRUE(PumpUntil([&] { return montage->GetPosition() == position; }));
  EXPECT_EQ(montage->PositionText(), "100 / 41.20");
}

TEST_F(OrderTicketE2E, AModificationCancelsTheWorkingOrderThenSendsTheReplacement) {
  OpenDesk();
  if (HasFatalFailure()) return;
  // A bid below the offers rests at the executor.
  ClickAskLine(AskLine("ARCA"));
  ASSERT_TRUE(PumpUntil([&] { return ticket->Ticket().price > 41.19; }));
  ticket->OnPriceText("40.5");
  ticket->OnSendCommand();
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  std::shared_ptr<Order> working;
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& [key, o] : account->activeOrders)
      if (o && o->symbol == "MSFT" && o->activeShares > 0) working = o;
    return working != nullptr;
  })) << Lines();

  // The modification ticket for it, its row first as the orders window would add it.
  auto modifier = std::make_shared<OrderModifier>();
  modifier->order = working;
  modifier->current = std::make_shared<OrderModifierValues>();
  OrderModifierValues& v = *modifier->current;
  v.symbol = "MSFT";
  v.side = 'B';
  v.price = 40.5;
  v.size = v.visibleSize = 100;
  v.orderType = "Limit";
  v.route = "ARCA";
  v.timeInForce = working->timeInForce;
  WorkingOrderRow row(*account, working);
  modifier->AddCallback(&row);
  std::shared_ptr<Layout> made = CreateLayoutForType("Order Modification", config.get());
  ASSERT_TRUE(made && made->windowKind == LayoutOrderModificationWndKind());
  auto layout = std::static_pointer_cast<LayoutOrderModification>(made);
  layout->modifier = modifier;
  QVOrderEntryWnd2* modify = Make<QVOrderEntryWnd2>(layout, RECT{430, 200, 847, 350});
  ASSERT_NE(modify, nullptr);
  modify->showMessageBoxes = false;
  modify->FillAfterCreate();
  EXPECT_EQ(modify->Ticket().symbol, "MSFT");
  EXPECT_DOUBLE_EQ(modify->Ticket().price, 40.5);
  if (!modify->GetGroup()) modify->GroupMember::SetGroup(modify->group);
  PumpPending();

  // A new price: Send cancels the working order first.
  modify->OnPriceText("40.8");
  modify->OnSendCommand();
  EXPECT_TRUE(modify->impl->modifyPending);
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") >= 1; })) << Lines();
  EXPECT_EQ(SimOrders().size(), 1u);  // nothing more before the cancel is through
  ASSERT_TRUE(PumpUntil([&] { return working->activeShares <= 0; })) << Lines();
  // The orders window's change notice: the order is gone, the replacement goes out.
  modify->OnOrderChanged(*modifier);
  ASSERT_TRUE(WaitForSimOrders(2)) << Lines();
  const auto orders = SimOrders();
  EXPECT_EQ(orders[1].symbol, "MSFT");
  EXPECT_EQ(orders[1].side, 'B');
  EXPECT_EQ(orders[1].shares, 100);
  EXPECT_DOUBLE_EQ(orders[1].price, 40.8);
  EXPECT_NE(std::find(posted.begin(), posted.end(), "Order Modification Complete."), posted.end());
  modifier->RemoveCallback(&row);
  modifier->RemoveCallback(modify);
}

// A route added on the Routes page is offered by the open ticket at once, as an order type
// that goes to its one market; the order on it reaches the executor with that market and the
// route's type as its contra.
TEST_F(OrderTicketE2E, ARouteAddedOnTheRoutesPageSendsWithItsMarketAndRouteType) {
  OpenDesk();
  if (HasFatalFailure()) return;
  config->Trading().OEWRoute.Set({"EDGX,ABC"}, false);
  // The page edits the configuration its holder hands it, as the settings dialog hands its own.
  nbtest::PageHostWnd pages(config.get());
  ASSERT_TRUE(pages.CWnd::Create(nullptr, "pages", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
  auto page = std::make_unique<QVFormWindowsOrderEntryRoutes>(nullptr, &pages);
  page->Activate(1);
  ASSERT_TRUE(PumpUntil([&] { return page->loaded && page->control.Document() != nullptr; }));
  auto list = page->control.Document()->FindByIdOrName(u"CustomRoutes");
  ASSERT_NE(list, nullptr);
  auto item = page->control.Document()->CreateElement("li");
  item->SetAttribute("class", u"sellistitem-oh sellistitem");
  item->SetAttribute("market", u"ARCA");
  item->SetAttribute("contra", u"XYZ");
  list->AppendChild(item);
  page->PassValues(config.get());  // the settings' OK
  EXPECT_EQ(config->Trading().OEWRouteOrder.value, (std::vector<std::string>{"ABC", "XYZ"}));
  fake.Advance(100);  // the ticket's settings apply on its next timer
  ASSERT_TRUE(PumpUntil([&] { return ticket->Impl().routeState.machine.params.orderType.HasKey("XYZ"); }));

  ClickAskLine(AskLine("ARCA"));
  ASSERT_TRUE(PumpUntil([&] { return ticket->Ticket().price > 41.19; }));
  ticket->OnOrderTypeChosen("XYZ");
  EXPECT_EQ(ticket->Ticket().orderType, "XYZ");
  EXPECT_EQ(ticket->Ticket().route, "ARCA");
  ticket->OnSendCommand();
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines() << ::testing::PrintToString(AccountMessages())
                                   << ::testing::PrintToString(posted) << ::testing::PrintToString(commandLog);
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "MSFT");
  EXPECT_EQ(orders[0].side, 'B');
  EXPECT_EQ(orders[0].shares, 100);
  EXPECT_EQ(orders[0].market, "ARCA");
  EXPECT_EQ(orders[0].contra, "XYZ");
  page.reset();
}

// The demo user's tree, as nimbrel-sim serves it: its first page's montage and ticket come
// back in one group with the saved symbol, and its rights let the symbol's level 1 through.
TEST_F(OrderTicketE2E, TheDemoTreesMontageAndTicketRestoreIntoOneGroup) {
  nbsim::ConfigServer demo;
  ASSERT_TRUE(demo.LoadSeedFile(NB_SIM_DATA_DIR "/config-demo.txt"));
  const std::optional<std::string> rights = demo.Value("demo", {"MarketPerm"});
  ASSERT_TRUE(rights);
  const std::vector<std::string> field{*rights};
  config->FindValueForRow("MarketPerm")->ParseRow(field);
  EXPECT_TRUE(SecurityMaster::IsMarketPermitted(config.get(), "NSDQ"));  // the simulator's listing market

  EnsureApplication(fake);
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
  InstallQuoteWndCreator();
  InstallOrderEntryWndCreator();
  SetGroupNotifier(&Group::NotifyMembers);
  account = &Ready();
  std::vector<QVBaseWnd*> restored;
  for (const char* index : {"0", "1"}) {
    const std::optional<std::string> text = demo.Value("demo", {"Detached0", index});
    ASSERT_TRUE(text) << index;
    const DetachedWindowState state = DetachedWindowState::FromText(*text);
    // As the detached frame does: the window from its type, then its saved state.
    QVBaseWnd* w = Make<QVBaseWnd>(CreateLayoutForType(state.window.identity, config.get()), RECT{0, 0, 420, 300});
    ASSERT_NE(w, nullptr) << state.window.identity;
    EXPECT_TRUE(w->RestoreState(state.window)) << state.window.identity;
    restored.push_back(w);
  }
  montage = dynamic_cast<QVQuoteWnd*>(restored[0]);
  ticket = dynamic_cast<QVOrderEntryWnd2*>(restored[1]);
  ASSERT_TRUE(montage && ticket);
  ASSERT_TRUE(PumpUntil([&] {
    return montage->GetQuote() && montage->GetQuote()->symbol == "AAPL" && ticket->impl->currentSymbol == "AAPL";
  }));
  ASSERT_NE(montage->GetGroup(), nullptr);
  EXPECT_EQ(montage->GetGroup()->GetNumber(), 1);
  EXPECT_EQ(ticket->GetGroup(), montage->GetGroup());
}

}  // namespace
