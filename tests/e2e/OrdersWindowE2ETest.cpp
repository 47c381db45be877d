// The orders window over the order road against the simulated executor: resting orders get
// their rows, a partial fill moves quantity, state and colour, a price step replaces an order a
// cent higher, the row's cancel button and "Cancel All" send exactly the cancels expected.
// A modification ticket opened from a row and closed by its close box leaves the modification:
// the order's later changes reach the row alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/Order.h"
#include "commands/CommandCancel.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/draw/ClickText.h"
#include "ui/orders/OrderColumns.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/OrderWindowsDisplay.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/orders/OrderWindows.h"
#include "ui/orders/QVOrderWnd.h"
#include "tests/support/TestWindowContext.h"

using nbaccounts::Account;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using nborders::Order;

using nbui::grid::ColumnIDPtr;
using nbui::grid::RowData;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::orders::LayoutOrder;
using nbui::orders::OrderCache;
using nbui::orders::OrderRow;
using nbui::orders::QVOrderWnd;
namespace ordercols = nbui::orders::ordercols;

using nbrt::order_color;
using nbaccounts::OrderModifier;
using nbui::frame::IWindowManager;
using nbui::frame::LayoutOrderModification;
using nbui::frame::QVDetachedFrame;
using nbui::orderentry::QVOrderEntryWnd2;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;
using e2etest::HostWindow;
using namespace ordercols;

class OrdersWindowE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeTearDown() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    cache.reset();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    SymDataQuotes::Set(nullptr);
    PumpPending();
  }
  void Open() {
    EnsureApplication(fake);
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    // An execution waits for its symbol's data, looked up on the quote service as the program does.
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
    account = &Ready();
    config->Trading().showCancelButtonsOrderWnd.Set(true, false);
    auto kind = std::make_shared<LayoutOrder>(false, 1);
    kind->windowTypeName = "Orders2";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 232};
    wnd = std::make_unique<QVOrderWnd>(DeskContext());
    cache = wnd->state->cache;
    // No application here: the cache is told of the account as the program's would be.
    cache->ObserveAccount(std::shared_ptr<Account>(account, [](Account*) {}));
    ASSERT_TRUE(wnd->Create(kind));
    Settle();
    wnd->state->OC.Set(order_color{});
  }
  void Settle() {
    fake.Advance(30);
    for (int i = 0; i < 20 && fake.Pump() + 1 > 1; ++i) PumpPending();
    PumpPending();
  }
  bool Wait(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      fake.Advance(30);
      fake.Pump();
      return pred();
    });
  }
  std::shared_ptr<Order> Send(double price) {
    SendResults sent = account->SendOrder(Request(*account, "MSFT", 'B', 100, price));
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? nullptr : sent[0].second;
  }
  std::shared_ptr<RowData> RowOf(const std::shared_ptr<Order>& o) {
    for (const auto& [line, row] : wnd->GetShownRows())
      if (nb_adt::is<OrderRow>(*row) && static_cast<OrderRow&>(*row).key == o) return row;
    return nullptr;
  }
  std::string Text(const std::shared_ptr<Order>& o, const ColumnIDPtr& column) {
    auto row = RowOf(o);
    return row && row->GetCell(column) ? row->GetCell(column)->GetText() : "<no row>";
  }

  plat::WindowLayerFakeBackend fake;
  HostWindow host;
  Account* account = nullptr;
  std::unique_ptr<QVOrderWnd> wnd;
  std::shared_ptr<OrderCache> cache;
};

TEST_F(OrdersWindowE2E, RowsFollowTheExecutorAndTheCommandsSendWhatTheySay) {
  Open();
  if (HasFatalFailure()) return;
  auto first = Send(40.00);
  auto second = Send(39.90);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(Wait([&] { return Text(first, COL_STATE) == "A" && Text(second, COL_STATE) == "A"; }))
      << Text(first, COL_STATE);
  // Grey until the executor takes it, then the pending colour.
  ASSERT_TRUE(Wait([&] {
    return first->isAcknowledged && second->isAcknowledged && sim_.RestingOrders("MSFT") == 2 &&
           wnd->RowTextColor(RowOf(first)) == 0xFFFFFFu;
  })) << first->isAcknowledged << second->isAcknowledged << " resting " << sim_.RestingOrders("MSFT") << " colour " << std::hex << wnd->RowTextColor(RowOf(first)) << " " << Text(first, COL_STATE);
  EXPECT_EQ(Text(first, COL_QUANTITY), "0/100");

  // A partial fill at the simulator: quantity and colour follow.
  ASSERT_EQ(sim_.MarketTrade("MSFT", false, 40.00, 40), 40);
  ASSERT_TRUE(Wait([&] { return Text(first, COL_QUANTITY) == "40/100"; })) << Text(first, COL_QUANTITY);
  EXPECT_EQ(Text(first, COL_STATE), "A");
  EXPECT_EQ(wnd->RowTextColor(RowOf(first)), 0x00FFFFu) << "partial buy";

  // A price step on the second: cancelled for replacement, replaced a cent higher.
  const size_t ordersBefore = SimOrders().size();
  ASSERT_TRUE(RowOf(second));
  RowOf(second)->OnCommand(30050, {});  // "IncrementOrderOneTick"
  ASSERT_TRUE(WaitForSimOrders(ordersBefore + 1));
  EXPECT_EQ(SimReceived("CANCEL"), 1);
  EXPECT_DOUBLE_EQ(SimOrders().back().price, 39.91);
  ASSERT_TRUE(Wait([&] { return Text(second, COL_STATE) == "C"; }));

  // The replacement's row button cancels it alone.
  std::shared_ptr<Order> replacement;
  ASSERT_TRUE(Wait([&] {
    for (const auto& [key, o] : account->ordersByKey)
      if (o && o->price > 39.905 && o->price < 39.915 && o->activeShares > 0) replacement = o;
    return replacement && RowOf(replacement);
  }));
  auto button = std::dynamic_pointer_cast<ClickText>(wnd->GetNewRightMarginElement(RowOf(replacement)));
  ASSERT_TRUE(button);
  EXPECT_EQ(wnd->GetNewRightMarginElement(RowOf(second)), nullptr) << "no button on a cancelled order";
  button->onClick(button.get());
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 2; }));
  ASSERT_TRUE(Wait([&] { return Text(replacement, COL_STATE) == "C"; }));

  // "Cancel All": the one order still working, exactly once.
  wnd->SendMessage(WM_COMMAND, QVOrderWnd::kCmdCancelAll, 0);
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") >= 3; }));
  ASSERT_TRUE(Wait([&] { return Text(first, COL_STATE) == "E"; })) << "partly executed, the rest cancelled";
  Settle();
  EXPECT_EQ(SimReceived("CANCEL"), 3);
  EXPECT_EQ(wnd->RowTextColor(RowOf(first)), 6618980u) << "done with something executed";
}

// The cancel command's "cancel the selection", as the main frame hands it to the orders
// windows: the selected row's order alone is cancelled, once.
TEST_F(OrdersWindowE2E, TheCancelCommandsSelectionModeCancelsTheSelectedRowOnly) {
  Open();
  if (HasFatalFailure()) return;
  nbui::orders::InstallOrderWindows();
  auto chosen = Send(40.00);
  auto other = Send(39.90);
  ASSERT_TRUE(chosen && other);
  ASSERT_TRUE(Wait([&] {
    return chosen->isAcknowledged && other->isAcknowledged && Text(chosen, COL_STATE) == "A" &&
           Text(other, COL_STATE) == "A";
  }));
  ASSERT_GE(wnd->SelectRow(RowOf(chosen), false), 0);
  const auto& post = nbui::frame::OrderWindowsDisplay::Instance().postToOrderWindows;
  ASSERT_TRUE(post);
  post(nbcommands::CommandCancel::kCancelSelectionCommand);
  ASSERT_TRUE(Wait([&] { return Text(chosen, COL_STATE) == "C"; })) << Text(chosen, COL_STATE);
  Settle();
  EXPECT_EQ(SimReceived("CANCEL"), 1);
  EXPECT_EQ(Text(other, COL_STATE), "A");
}

// Two orders windows share one selection. A row a display change hides is no longer selected,
// nor are the rows selected in a window that is then closed: the cancel of the selection cancels nothing while the window left
// open shows nothing selected, and the rows that window selects next are the ones cancelled.
TEST_F(OrdersWindowE2E, TheCancelOfTheSelectionForgetsTheRowsOfAClosedWindow) {
  Open();
  if (HasFatalFailure()) return;
  nbui::orders::InstallOrderWindows();
  auto kind = std::make_shared<LayoutOrder>(false, 1);
  kind->windowTypeName = "Orders2";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 240, 786, 472};
  auto second = std::make_unique<QVOrderWnd>(DeskContext());
  ASSERT_EQ(second->state->cache, cache) << "the windows share one cache";
  ASSERT_TRUE(second->Create(kind));
  Settle();
  auto closed = Send(40.00);
  auto kept = Send(39.90);
  ASSERT_TRUE(closed && kept);
  ASSERT_TRUE(Wait([&] {
    return closed->isAcknowledged && kept->isAcknowledged && Text(closed, COL_STATE) == "A" &&
           Text(kept, COL_STATE) == "A";
  }));
  // A display change that takes the selected row out of the list takes it out of the selection.
  ASSERT_GE(wnd->SelectRow(RowOf(closed), false), 0);
  ASSERT_EQ(cache->selection->Selection().size(), 1u);
  wnd->state->SA.Set(false, true);  // active orders hidden
  wnd->UpdateWnd();
  ASSERT_TRUE(Wait([&] { return !RowOf(closed); }));
  EXPECT_TRUE(cache->selection->Selection().empty());
  wnd->state->SA.Set(true, true);
  wnd->UpdateWnd();
  ASSERT_TRUE(Wait([&] { return RowOf(closed) != nullptr; }));

  ASSERT_GE(wnd->SelectRow(RowOf(closed), false), 0);
  ASSERT_FALSE(cache->selection->Selection().empty());
  wnd->DestroyWindow();
  wnd.reset();
  Settle();
  EXPECT_TRUE(second->SelectedRows().empty());
  const auto& post = nbui::frame::OrderWindowsDisplay::Instance().postToOrderWindows;
  ASSERT_TRUE(post);
  post(nbcommands::CommandCancel::kCancelSelectionCommand);
  Settle();
  EXPECT_EQ(SimReceived("CANCEL"), 0) << "the closed window's selection was cancelled";
  EXPECT_EQ(closed->activeShares, 100);

  // The open window's own selection is what the command cancels.
  std::shared_ptr<RowData> keptRow;
  for (const auto& [line, row] : second->GetShownRows())
    if (nb_adt::is<OrderRow>(*row) && static_cast<OrderRow&>(*row).key == kept) keptRow = row;
  ASSERT_TRUE(keptRow);
  ASSERT_GE(second->SelectRow(keptRow, false), 0);
  post(nbcommands::CommandCancel::kCancelSelectionCommand);
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
  Settle();
  EXPECT_EQ(SimReceived("CANCEL"), 1);
  EXPECT_EQ(closed->activeShares, 100);
  second->DestroyWindow();
}

// The ticket opened by the row's "Modify", closed by its frame's close box instead of Modify or
// Cancel Order: it leaves the modification's list as it goes, and the order's next fill and
// cancel refresh the row without calling the ticket that is gone.
TEST_F(OrdersWindowE2E, AModificationTicketClosedByItsCloseBoxIsNotCalledAgain) {
  Open();
  if (HasFatalFailure()) return;
  nbui::orders::InstallOrderWindows();
  nbui::orderentry::InstallOrderEntryWndCreator();
  auto working = Send(40.00);
  ASSERT_TRUE(working);
  ASSERT_TRUE(Wait([&] { return working->isAcknowledged && Text(working, COL_STATE) == "A"; }));
  auto* row = dynamic_cast<OrderRow*>(RowOf(working).get());
  ASSERT_NE(row, nullptr);
  row->Modify("");
  Settle();
  QVOrderEntryWnd2* ticket = QVOrderEntryWnd2::CurrentModification();
  ASSERT_NE(ticket, nullptr) << "Modify opened no modification ticket";
  ticket->showMessageBoxes = false;
  ASSERT_TRUE(ticket->layout && ticket->layout->windowKind == nbui::frame::LayoutOrderModificationWndKind());
  auto layout = std::static_pointer_cast<LayoutOrderModification>(ticket->layout);
  ASSERT_TRUE(layout->modifier);
  const std::shared_ptr<OrderModifier> modifier = layout->modifier;
  const void* gone = static_cast<nbaccounts::OrderModifierCallback*>(ticket);
  const auto listed = [&](const void* who) {
    for (auto* c : modifier->Callbacks())
      if (static_cast<const void*>(c) == who) return true;
    return false;
  };
  ASSERT_TRUE(listed(gone)) << "the ticket takes part in the modification";
  ASSERT_TRUE(listed(static_cast<nbaccounts::OrderModifierCallback*>(row)));

  // The ticket's detached frame, and the point of its caption where the close box answers.
  QVDetachedFrame* frame = nullptr;
  for (QVDetachedFrame* f : nbtest::TestWindowManager().Frames())
    if (f && f->Hosted() == static_cast<nbui::frame::QVBaseWnd*>(ticket)) frame = f;
  ASSERT_NE(frame, nullptr);
  plat::CRect r;
  frame->GetWindowRect(&r);
  POINT box{};
  bool found = false;
  for (int y = r.top; y < r.top + 40 && !found; ++y)
    for (int x = r.right - 1; x > r.right - 80 && !found; --x)
      if (frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) box = POINT{x, y}, found = true;
  ASSERT_TRUE(found) << "no close box on the ticket's frame";
  fake.Click(box);
  Settle();
  EXPECT_EQ(QVOrderEntryWnd2::CurrentModification(), nullptr);
  ASSERT_FALSE(QVOrderEntryWnd2::All().count(ticket)) << "the close box left the ticket open";
  // The registry the row calls: the row alone is left in it. Not fatal: the order's changes
  // below then call the destroyed ticket, which the memory-checked run of this test reports.
  EXPECT_FALSE(listed(gone)) << "the destroyed ticket is still called by the order's row";
  EXPECT_TRUE(listed(static_cast<nbaccounts::OrderModifierCallback*>(row)));

  // The order changes: a partial fill and then a cancel reach the row, which tells the rest.
  ASSERT_EQ(sim_.MarketTrade("MSFT", false, 40.00, 30), 30);
  ASSERT_TRUE(Wait([&] { return Text(working, COL_QUANTITY) == "30/100"; })) << Text(working, COL_QUANTITY);
  ASSERT_TRUE(account->CancelOrder(working, nborders::equity_l2, 0));
  ASSERT_TRUE(Wait([&] { return Text(working, COL_STATE) == "E"; })) << Text(working, COL_STATE);
}

}  // namespace
