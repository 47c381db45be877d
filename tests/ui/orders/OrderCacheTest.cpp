// The order cache under a running application: one row per object for every window, the
// cache's life, legs, selection, coalesced refreshes, supervisors, the entry points and an
// account that comes after the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/TraderAppFixture.h"
#include "ui/orders/OrderCache.h"

using nbrt::Message;
using nbrt::Observer;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::GridSelectionTarget;
using nbui::grid::GroupedSelectionManager;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SelectionEntry;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueDouble;
namespace AppMessages = nbconfig::AppMessages;
using nbui::orders::OrderCache;
using nbui::orders::OrderCacheWindow;
using nbui::orders::OrderLegRow;

namespace {

using apptest::PumpPending;

// What a window's row container hears.
class Rows : public RowContainer {
 public:
  std::string GetName() const override { return "rows"; }
  void AddRow(const std::shared_ptr<RowData>& row) override { added.push_back(row); }
  void RemoveRow(const std::shared_ptr<RowData>& row) override { removed.push_back(row); }
  void UpdateRow(const std::shared_ptr<RowData>& row) override { updated.push_back(row); }
  // Rows are kept as shared pointers in the order they arrive, so comparing two containers' lists
  // compares the row objects themselves, not their contents.
  std::vector<std::shared_ptr<RowData>> added, removed, updated;
};

// Acts as a cache window and as its own selection target: SelectionTarget returns this object, so
// a row the cache queues for selection lands in queued. The two public flags stand for what a user
// could change, and a test may flip them at any time because the overrides read them on each call.
class Window : public OrderCacheWindow, public GridSelectionTarget {
 public:
  bool IsShownToUser() override { return visible; }
  bool ShowsActiveOrders() override { return showsActive; }
  void QueueRowSelection(const std::shared_ptr<RowData>& row) override { queued.push_back(row); }
  GridSelectionTarget* SelectionTarget() override { return this; }
  void PostWindowCommand(uint32_t command) override { commands.push_back(command); }
  // Answers -1 whatever the row, because this window keeps no rows and so has no index to give.
  int SelectRow(const std::shared_ptr<RowData>&, bool) override { return -1; }
  bool visible = true, showsActive = true;
  std::vector<std::shared_ptr<RowData>> queued;
  std::vector<uint32_t> commands;
};

// A supervisor frozen at 0 of 100 shares executed on a buy at price 1. Its numbers never move, so
// whatever happens to its row comes from the notification calls alone.
class Supervisor : public OrderSupervisor {
 public:
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return 100; }
  int GetPendingShares() const override { return 100; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 1; }
  std::string GetTypeName() const override { return "Test"; }
  bool IsBuy() const override { return true; }
  void CancelWorkingOrders() override {}
};

class OrderCacheTest : public nbtest::TraderAppFixture {
 protected:
  // The returned pointer is an owning one: a test has to hold it for as long as it wants the
  // cache, since the cache ends with its last owner.
  std::shared_ptr<OrderCache> MakeCache() {
    return OrderCache::Make(nbui::orders::OrderRowSession{nbtest::TestSession()}, config.get());
  }
  // Places the order in the account's map directly and sends no message. The cache therefore
  // learns of it only through a full refresh, an explicit UpdateOrder, a change message or an
  // account notice. The key also serves as the order id, and a second order under the same key
  // would replace the first.
  std::shared_ptr<Order> AddOrder(Account& a, int32_t key, int legs = 0) {
    OrderArgs args;
    args.account = &a;
    args.key = key;
    args.orderId = key;
    args.symbol = "IBM";
    args.shares = 100;
    args.price = 10;
    auto order = std::make_shared<Order>(args);
    // Each leg is a plain buy with a null symbol data pointer; only the number of legs matters to
    // these tests.
    for (int i = 0; i < legs; ++i) order->legs.push_back(OrderLeg('B', 1, 0, 0, 0, nullptr, 0));
    a.ordersByKey[key] = order;
    return order;
  }
  // Builds the message on the stack and hands it straight to the cache, so the effect is complete
  // on return and no pumping is needed. The flags are passed on as given; shares is the quantity
  // this one change brought, to be set against the order's executed total.
  static void Change(OrderCache& cache, const std::shared_ptr<Order>& order, bool newOrder, bool historical = false,
                     int32_t shares = 0) {
    AccountMessages::MsgOrderChange m(2, order, nullptr);
    m.isNewOrder = newOrder;
    m.isHistorical = historical;
    m.changeShares = shares;
    cache.HandleMessage(&m);
  }
};

}  // namespace

TEST_F(OrderCacheTest, WindowsShareOneCacheAndItsRowsUntilTheLastLetsGo) {
  AddOrder(*account, 1);
  auto first = MakeCache();
  // While one owner is alive, a second Make has to return the same object; two caches would give
  // each window different rows.
  EXPECT_EQ(MakeCache(), first);
  PumpPending();  // the first full refresh
  Rows a, b;
  Window wa, wb;
  // Attaching brings the new container up to date: the row made by the first refresh is added to
  // it at once, though no order has changed since.
  first->AttachWindow(&wa, &a);
  first->AttachWindow(&wb, &b);
  ASSERT_EQ(a.added.size(), 1u);
  EXPECT_EQ(a.added, b.added) << "the same row object";
  // An executed order's row stays; a change for an unknown order makes its row.
  auto done = AddOrder(*account, 2);
  // With no active shares and all 100 executed the order is finished, yet its row has to be made
  // and kept. Hiding such rows is left to the window's filters.
  done->activeShares = 0;
  done->executedShares = 100;
  Change(*first, done, false);
  ASSERT_EQ(a.added.size(), 2u);
  EXPECT_EQ(first->orderRows.Size(), 2u);
  first->DetachWindow(&wa, &a);
  first->DetachWindow(&wb, &b);
  EXPECT_TRUE(b.removed.empty()) << "detaching removes nothing";
  // The weak pointer shows that the test held the last strong reference. If a detached window or
  // an observed account still owned the cache, expired would be false here.
  std::weak_ptr<OrderCache> weak = first;
  first.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(OrderCache::Find(), nullptr);

  // The next cache starts from a full refresh.
  auto next = MakeCache();
  PumpPending();
  // Orders 1 and 2 are both still in the account's map, so the refresh alone rebuilds both rows.
  // The run count belongs to the cache object, so the new one reads 1.
  EXPECT_EQ(next->orderRows.Size(), 2u);
  EXPECT_EQ(next->refreshRuns, 1);
}

TEST_F(OrderCacheTest, LegsAreMadeOnceUnderTheirOrderRow) {
  auto cache = MakeCache();
  PumpPending();
  // Added after the first refresh has run, so the cache has no row for it until UpdateOrder below.
  auto complex = AddOrder(*account, 5, 3);
  cache->UpdateOrder(complex, false, false);
  // The second update meets an order row that already has its legs. It has to reuse them; making
  // them again would give 6 leg rows instead of 3.
  cache->UpdateOrder(complex, false, true);
  auto row = cache->orderRows.Find(complex);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->LegRows().size(), 3u);
  EXPECT_EQ(cache->legRows.Size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The cast relies on everything under an order row being an OrderLegRow.
    auto& leg = static_cast<OrderLegRow&>(*row->LegRows()[static_cast<size_t>(i)]);
    // Leg numbers start at 1 while the vector starts at 0, so the row at index 0 carries leg
    // number 1.
    EXPECT_EQ(leg.key->legNumber, i + 1);
    EXPECT_EQ(leg.GetParent(), row);
  }
}

TEST_F(OrderCacheTest, SelectionGoesToTheRightWindow) {
  auto cache = MakeCache();
  PumpPending();
  // The first two windows each miss one condition: one shows active orders but is not visible, the
  // other is visible but does not show them. The selection has to fall to the visible one.
  Window hiddenActive, shown, other;
  hiddenActive.visible = false;
  shown.showsActive = false;
  // A window may be attached without a row container; it then takes part only in choosing where a
  // selection goes.
  cache->AttachWindow(&hiddenActive, nullptr);
  cache->AttachWindow(&shown, nullptr);
  auto order = AddOrder(*account, 1);

  struct Case {
    const char* what;
    bool newOrder, historical;
    size_t queued;
  } cases[] = {{"the acknowledgement of a new order", true, false, 1},
               {"a historical one", true, true, 0},
               {"a plain change", false, false, 0}};
  // All cases use the same order, so the later ones also show that an existing row is queued or
  // left alone by the flags of the change, not by whether the row is new. The queue is cleared
  // each time to make the count belong to one case.
  for (const Case& c : cases) {
    shown.queued.clear();
    Change(*cache, order, c.newOrder, c.historical);
    EXPECT_EQ(shown.queued.size(), c.queued) << c.what;
    EXPECT_TRUE(hiddenActive.queued.empty()) << c.what;
  }

  // A visible window showing active orders wins; the window holding the selection wins over it.
  cache->AttachWindow(&other, nullptr);
  shown.queued.clear();
  // Gives the losing role to the window at the lower address. A choice made merely by pointer
  // order would then pick the wrong window, and the test does not depend on how the compiler lays
  // out the two locals.
  Window* first = std::min(&shown, &other) == &shown ? &shown : &other;
  first->showsActive = false;
  Window* active = first == &shown ? &other : &shown;
  active->showsActive = true;
  Change(*cache, order, true);
  EXPECT_EQ(active->queued.size(), 1u);
  // Selecting a null row still records this window as the holder of the selection, which is all
  // the next change needs. It wins although its showsActive is false.
  cache->selection->Select(first, std::shared_ptr<RowData>());
  Change(*cache, order, true);
  EXPECT_EQ(first->queued.size(), 1u);

  // "[T]": outside test mode a change that brought all of its executions selects.
  first->queued.clear();
  order->orderType = "[T]";
  order->executedShares = 40;
  // Neither new nor historical: what selects the row is that the 40 shares of this change equal
  // the order's 40 executed shares, so the change brought all of its executions.
  Change(*cache, order, false, false, 40);
  EXPECT_EQ(first->queued.size(), 1u);
  // The same message is sent again with only test mode changed, so the unchanged count of 1 can be
  // due to nothing else.
  config->Test().TestMode.Set(true, false);
  Change(*cache, order, false, false, 40);
  EXPECT_EQ(first->queued.size(), 1u) << "in test mode only when the change asks for it";

  // No window shown and none holding the selection: nothing.
  cache->selection->Unregister(first);
  // Unregistering the holder is not enough, since a visible window would still be chosen. Hiding
  // both leaves no candidate, and the change must then queue nothing anywhere.
  for (Window* w : {&shown, &other}) w->visible = false;
  shown.queued.clear();
  other.queued.clear();
  Change(*cache, order, true);
  EXPECT_TRUE(shown.queued.empty() && other.queued.empty());
}

TEST_F(OrderCacheTest, RefreshesCoalesceAndOnlyTheRateKeysAskForOne) {
  auto cache = MakeCache();
  PumpPending();
  // Later counts are measured from this baseline, because the cache's first refresh has already
  // been counted.
  const int before = cache->refreshRuns;
  Message history(AccountMessages::kAccountHistoryReceived);
  // Three history messages and the rate change below make four requests before the queue is
  // pumped. They have to end in a single run, so the count rises by 1, not 4.
  for (int i = 0; i < 3; ++i) cache->HandleMessage(&history);
  AppMessages::MsgConfigChange rate(&config->Trading().PLAddRate);
  cache->HandleMessage(&rate);
  PumpPending();
  EXPECT_EQ(cache->refreshRuns, before + 1);

  // Two near misses for the key match: one name merely begins like a rate key, the other differs
  // from PLAddRate only in letter case. Neither may start a refresh.
  ConfigValueDouble longer{nullptr, 0x04, "PLAddRateOptX", 0.0, true, true, true};
  ConfigValueDouble lower{nullptr, 0x04, "pladdrate", 0.0, true, true, true};
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&longer, &lower, &config->Trading().PLBaseRateOpt}) {
    AppMessages::MsgConfigChange m(v);
    cache->HandleMessage(&m);
    // Pumping inside the loop keeps the requests apart. If it came after the loop, a wrongly
    // accepted key would merge with the right one and the count would still look correct.
    PumpPending();
  }
  EXPECT_EQ(cache->refreshRuns, before + 2) << "only PLBaseRateOpt";
}

TEST_F(OrderCacheTest, SupervisorRowsComeAndGo) {
  auto supervisor = Observer::make_shared_d<Supervisor>();
  // Without a cache nothing happens and nothing is made.
  OrderCache::NotifySupervisor(supervisor, true);
  // The static entry points look for a living cache and do not make one. Each has to return
  // quietly when there is none, as the null Find afterwards confirms.
  OrderCache::RemoveSupervisor(supervisor);
  OrderCache::ForwardCommand(30050);
  OrderCache::CancelSelectedRows();
  EXPECT_EQ(OrderCache::Find(), nullptr);

  auto cache = MakeCache();
  PumpPending();
  Rows rows;
  Window window;
  cache->AttachWindow(&window, &rows);
  // With false the call may only refresh a row that already exists. With true, below, it makes the
  // row and also queues it for selection in the visible window.
  OrderCache::NotifySupervisor(supervisor, false);
  EXPECT_EQ(cache->supervisorRows.Size(), 0u) << "a refresh makes no row";
  OrderCache::NotifySupervisor(supervisor, true);
  ASSERT_EQ(cache->supervisorRows.Size(), 1u);
  EXPECT_EQ(window.queued.size(), 1u) << "a started supervisor is selected";
  // Removal takes effect before the call returns: the cache's table is empty and the attached
  // container has been told once, with no pumping between.
  OrderCache::RemoveSupervisor(supervisor);
  EXPECT_EQ(cache->supervisorRows.Size(), 0u);
  EXPECT_EQ(rows.removed.size(), 1u);
  cache->DetachWindow(&window, &rows);
}

namespace {
// A row whose cancel drops every selected row from the shared selection.
class CancellingRow : public RowData {
 public:
  // The manager and the log are held by reference, so both have to outlive the row.
  CancellingRow(GroupedSelectionManager& m, GridSelectionTarget* w, std::vector<int>& log, int id)
      : RowData(0, true), manager(m), window(w), log(log), id(id) {}
  void OnCommand(int32_t command, const std::string&) override {
    // Packs row and command into one number so that a single vector records who got what and in
    // which order: row 1 with command 30161 logs 130161.
    log.push_back(id * 100000 + command);
    // Empties the shared selection while the caller may still be going through it, which is the
    // situation the test below is about.
    manager.Select(window, std::vector<SelectionEntry>{});
  }
  GroupedSelectionManager& manager;
  GridSelectionTarget* window;
  std::vector<int>& log;
  int id;
};
}  // namespace

TEST_F(OrderCacheTest, CancelSelectedRowsWalksACopyAndForwardCommandTheCurrentRow) {
  auto cache = MakeCache();
  Window window;
  std::vector<int> log;
  auto a = std::make_shared<CancellingRow>(*cache->selection, &window, log, 1);
  auto b = std::make_shared<CancellingRow>(*cache->selection, &window, log, 2);
  // The rows go straight into the selection manager and are never rows of the cache; the commands
  // under test work from the selection alone.
  cache->selection->Select(&window, std::vector<SelectionEntry>{{a, 0}, {b, 1}});
  OrderCache::CancelSelectedRows();
  // Row 1 clears the selection on its cancel, and row 2 still gets its own. A walk over the live
  // selection would stop after 130161 or use entries that are gone.
  EXPECT_EQ(log, (std::vector<int>{130161, 230161}));
  log.clear();
  // After this only b is current, so the forwarded command reaches it alone: 2 * 100000 + 30044 =
  // 230044.
  cache->selection->Select(&window, b);
  OrderCache::ForwardCommand(30044);
  EXPECT_EQ(log, std::vector<int>{230044});
}

TEST_F(OrderCacheTest, AnAccountAddedLaterIsObservedAndItsOrdersOfferedAtOnce) {
  auto cache = MakeCache();
  PumpPending();
  Rows rows;
  // The reverse of a window without a container: here only the container is attached, so rows are
  // delivered but there is no window to select in.
  cache->AttachWindow(nullptr, &rows);
  const std::shared_ptr<Account> late = app->AddAccount("LATE01", "Late");
  // Its order changes reach the cache through the account.
  auto next = AddOrder(*late, 10);
  late->NotifyObservers(AccountMessages::MsgOrderChange::Create(2, next, nullptr));
  // The change travels through the account's observers, so the test pumps until the row appears
  // instead of expecting it on return.
  EXPECT_TRUE(apptest::PumpUntil([&] { return cache->orderRows.Find(next) != nullptr; }));
  // The notice offers the orders the account holds by then.
  auto held = AddOrder(*late, 11);
  ApplicationMessages::MsgAccountAdded added(late);
  // Order 11 was put into the account without any change message, so only this notice can bring it
  // in. The row must be there on return, without pumping.
  cache->HandleMessage(&added);
  EXPECT_TRUE(cache->orderRows.Find(held));
  cache->DetachWindow(nullptr, &rows);
}
