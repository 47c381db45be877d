/*
 * Keeps one shared set of grid rows for orders, their legs and order supervisors, which the
 * attached windows display together. Account, configuration and application messages arrive in
 * HandleMessage, which updates single orders or schedules the refresh task that runs RefreshAll
 * over everything. Each update finds or makes the row, recomputes its cells and passes it on to
 * the row sets when something changed or the caller forces it. The static functions reach the
 * current cache through a weak reference and do nothing when there is none. New rows can also be
 * selected, in a window that SelectRow picks.
 */
#include "ui/orders/OrderCache.h"

#include <algorithm>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/orders/Order.h"
#include "commands/CommandCancel.h"
#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTest.h"
#include "runtime/Message.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbaccounts::Account;
using nbaccounts::HasBracketTag;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;
using nborders::Order;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::GridSelectionTarget;
using nbui::grid::GroupedSelectionManager;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SelectionEntry;
using nbconfig::QVConfig;
namespace AppMessages = nbconfig::AppMessages;
using nbcommands::CommandCancel;
using nbbusiness::Application;
namespace nbui::orders {

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Weak, so this reference does not keep the cache alive: once the last outside holder lets go,
// Find returns null and Make builds a new one.
std::weak_ptr<OrderCache>& Global() {
  static std::weak_ptr<OrderCache> cache;
  return cache;
}

constexpr const char* kRateKeys[] = {"PLBaseRate", "PLRemoveRate", "PLAddRate",
                                     "PLBaseRateOpt", "PLRemoveRateOpt", "PLAddRateOpt"};

bool IsRateKey(const std::string& key) {
  return std::any_of(std::begin(kRateKeys), std::end(kRateKeys), [&](const char* k) { return key == k; });
}

}  // namespace

// The range includes both ends: 30035 and 30050 are forwarded, 30034 and 30051 are not.
bool OrderCache::IsForwardedCommand(uint32_t id) { return id == 30002 || id == 30003 || (id >= 30035 && id <= 30050); }

std::shared_ptr<OrderCache> OrderCache::Find() { return Global().lock(); }

// The caller must hold the returned pointer. A different session replaces the global reference; an
// older cache lives on for its holders, but the static functions no longer reach it.
std::shared_ptr<OrderCache> OrderCache::Make(const OrderRowSession& session, QVConfig* config) {
  std::shared_ptr<OrderCache> cache = Global().lock();
  if (!cache || cache->session_ != session.app) {
    cache = Observer::make_shared_d<OrderCache>(session, config);
    Global() = cache;
  }
  return cache;
}

// With add, a missing row is created and the row is selected; without it, a supervisor that has no
// row yet is ignored.
void OrderCache::NotifySupervisor(const std::shared_ptr<OrderSupervisor>& supervisor, bool add) {
  if (auto cache = Find()) cache->UpdateSupervisor(supervisor, add, false);
}

void OrderCache::RemoveSupervisor(const std::shared_ptr<OrderSupervisor>& supervisor) {
  if (auto cache = Find()) cache->supervisorRows.Remove(supervisor);
}

void OrderCache::ForwardCommand(int32_t command) {
  auto cache = Find();
  if (!cache || !cache->selection) return;
  if (std::shared_ptr<RowData> row = cache->selection->SelectedRow()) row->OnCommand(command, {});
}

void OrderCache::CancelSelectedRows() {
  auto cache = Find();
  if (!cache || !cache->selection) return;
  // Works on a copy of the selection, so a command that changes the selection does not disturb the
  // loop.
  const std::vector<SelectionEntry> rows = cache->selection->Selection();
  for (const SelectionEntry& entry : rows)
    if (entry.row) entry.row->OnCommand(CommandCancel::kCancelSelectionCommand, {});
}

void OrderCache::PostToOrderWindows(uint32_t command) {
  auto cache = Find();
  if (!cache) return;
  // The set is copied because a posted command may attach or detach a window, which would
  // invalidate an iterator into the original.
  const std::set<OrderCacheWindow*> windows = cache->windows;
  for (OrderCacheWindow* w : windows) w->PostWindowCommand(command);
}

// Each row factory captures its own copy of the session. Accounts already present are observed
// here and later ones through kAccountAdded; the scheduled refresh then fills in the rows of
// existing orders.
OrderCache::OrderCache(const OrderRowSession& session, QVConfig* config)
    : config(config),
      orderRows([session](const std::shared_ptr<Order>& o) { return std::make_shared<OrderRow>(o, session); }),
      legRows([session](const std::shared_ptr<ComplexLeg>& l) { return std::make_shared<OrderLegRow>(l, session); }),
      supervisorRows([session](const std::shared_ptr<OrderSupervisor>& s) {
        return std::make_shared<OrderSupervisorRow>(s, session);
      }),
      refreshTask([this] { RefreshAll(); }),
      selection(std::make_shared<GroupedSelectionManager>()),
      session_(session.app) {
  if (config) configAttachment_ = config->AttachReturningAttachment(this, {ObserverSet::kAll});
  if (Application* app = session_) {
    appAttachment_ = app->Subscribe(this);
    for (const auto& [id, account] : app->Accounts()) ObserveAccount(account);
  }
  refreshTask.Schedule();
}

// Releases the attachments in the body, while the row sets and the refresh task still exist,
// because members are destroyed after it.
OrderCache::~OrderCache() {
  accounts_.clear();
  appAttachment_ = attachment();
  configAttachment_ = attachment();
}

// An account already in the list is skipped, so it does not get a second attachment and deliver
// its messages twice.
void OrderCache::ObserveAccount(const std::shared_ptr<Account>& account) {
  if (!account) return;
  for (const auto& [weak, held] : accounts_)
    if (weak.lock() == account) return;
  accounts_.emplace_back(account, account->AttachReturningAttachment(this, {ObserverSet::kAll}));
}

void OrderCache::AttachWindow(OrderCacheWindow* window, RowContainer* rows) {
  if (rows) {
    orderRows.Attach(rows);
    legRows.Attach(rows);
    supervisorRows.Attach(rows);
  }
  if (window) windows.insert(window);
}

void OrderCache::DetachWindow(OrderCacheWindow* window, RowContainer* rows) {
  if (rows) {
    orderRows.Detach(rows);
    legRows.Detach(rows);
    supervisorRows.Detach(rows);
  }
  windows.erase(window);
}

void OrderCache::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case AccountMessages::kOrderChange: {
      const auto& m = static_cast<const AccountMessages::MsgOrderChange&>(*message);
      if (!m.order) return;
      // The executor's acknowledgement of a new order selects it (not a historical one); a
      // triggered order ("[T]") also when this change brought all of its executions, outside
      // test mode.
      bool select = m.isNewOrder && !m.isHistorical;
      // Without a configuration this counts as not being in test mode. For a "[T]" order with 300
      // executed shares, a change of 300 selects it, while a change of 100 does not.
      const bool testMode = config && config->Test().TestMode.value;
      if (!testMode && HasBracketTag(m.order->orderType, "T") && m.changeShares == m.order->executedShares)
        select = true;
      UpdateOrder(m.order, select, false);
      return;
    }
    case AccountMessages::kAccountHistoryReceived:
      refreshTask.Schedule();
      return;
    case AppMessages::kMsgConfigChange: {
      const auto& m = static_cast<const AppMessages::MsgConfigChange&>(*message);
      // Drops the translation without redrawing rows; a changed rate key below schedules the full
      // refresh instead.
      if (m.value && m.value->Key() == "SmartMarketTranslation") ordertext::InvalidateRouteTranslation();
      if (m.value && IsRateKey(m.value->Key())) refreshTask.Schedule();
      return;
    }
    case ApplicationMessages::kAccountAdded: {
      // Mend: an account that logs in after the cache was made is observed too, and its orders
      // offered now; unobserved, its orders would stay out of every orders window until the
      // last one closed.
      const auto& m = static_cast<const ApplicationMessages::MsgAccountAdded&>(*message);
      if (!m.account) return;
      ObserveAccount(m.account);
      for (const auto& [key, order] : m.account->ordersByKey)
        if (order) UpdateOrder(order, false, true);
      return;
    }
    default:
      return;
  }
}

// The order must not be null. Legs are handled before the order's own row, so selection is
// requested for the legs first and for the order last.
void OrderCache::UpdateOrder(const std::shared_ptr<Order>& order, bool select, bool force) {
  std::shared_ptr<OrderRow> row = orderRows.FindOrCreate(order);
  if (!row) return;
  auto& legs = row->LegRows();
  // Leg numbers start at 1 and the slots in LegRows at 0, so leg 2 is looked up in slot 1. An
  // existing row's key is reused so that UpdateLeg finds that row again.
  for (size_t i = 1; i <= order->legs.size(); ++i) {
    std::shared_ptr<ComplexLeg> leg;
    if (i - 1 < legs.size() && legs[i - 1] && nb_adt::is<OrderLegRow>(*legs[i - 1]))
      leg = static_cast<OrderLegRow&>(*legs[i - 1]).key;
    else
      leg = std::make_shared<ComplexLeg>(order, static_cast<int32_t>(i));
    UpdateLeg(leg, row, select, force);
  }
  // The refresh runs before force is tested; joined into one condition with force first, a forced
  // update would skip recomputing the cells.
  const bool changed = row->RefreshCells();
  if (changed || force) orderRows.Update(row);
  if (select) SelectRow(row);
}

// The row is added to the parent only when it is first created, so repeated updates do not list a
// leg twice. UpdateOrder's ascending loop puts leg 1 in slot 0, leg 2 in slot 1.
void OrderCache::UpdateLeg(const std::shared_ptr<ComplexLeg>& leg, const std::shared_ptr<OrderRow>& parent,
                           bool select, bool force) {
  std::shared_ptr<OrderLegRow> row = legRows.Find(leg);
  if (!row) {
    row = legRows.FindOrCreate(leg);
    if (!row) return;
    if (parent) {
      parent->LegRows().push_back(row);
      row->parent = parent;
    }
  }
  const bool changed = row->RefreshCells();
  if (changed || force) legRows.Update(row);
  if (select) SelectRow(row);
}

void OrderCache::UpdateSupervisor(const std::shared_ptr<OrderSupervisor>& supervisor, bool add, bool force) {
  if (!supervisor) return;
  std::shared_ptr<OrderSupervisorRow> row = add ? supervisorRows.FindOrCreate(supervisor) : supervisorRows.Find(supervisor);
  if (!row) return;
  const bool changed = row->RefreshCells();
  if (changed || force) supervisorRows.Update(row);
  if (add) SelectRow(row);
}

// Forces every row out even if its cells are unchanged, and selects nothing. The route translation
// is dropped first so that the cells are computed after that.
void OrderCache::RefreshAll() {
  ++refreshRuns;
  ordertext::InvalidateRouteTranslation();
  if (Application* app = session_)
    for (const auto& [id, account] : app->Accounts()) {
      if (!account) continue;
      // A copy: a refresh may reach code that changes the account's orders.
      const auto orders = account->ordersByKey;
      for (const auto& [key, order] : orders)
        if (order) UpdateOrder(order, false, true);
    }
  // Passing add as false refreshes supervisors that already have a row and creates none.
  for (const auto& supervisor : SupervisorRegistry::Working()) UpdateSupervisor(supervisor, false, true);
}

// The window owning the selection gets the row, unless that row is already selected. With no
// owner, or none of the windows matching it, a shown window with active orders is preferred, then
// any shown one; if none is shown, the request is dropped.
void OrderCache::SelectRow(const std::shared_ptr<RowData>& row) {
  if (!row) return;
  GridSelectionTarget* owner = selection ? selection->Owner() : nullptr;
  if (owner) {
    if (selection->SelectedRow() == row) return;
    for (OrderCacheWindow* w : windows)
      if (w->SelectionTarget() == owner) {
        w->QueueRowSelection(row);
        return;
      }
  }
  OrderCacheWindow* target = nullptr;
  // The set is ordered by pointer, so among several suitable windows the choice does not follow
  // the order in which they were opened.
  for (OrderCacheWindow* w : windows)
    if (w->IsShownToUser() && w->ShowsActiveOrders()) {
      target = w;
      break;
    }
  if (!target)
    for (OrderCacheWindow* w : windows)
      if (w->IsShownToUser()) {
        target = w;
        break;
      }
  if (target) target->QueueRowSelection(row);
}

// The selection owner's window is returned even when it is not shown; the fallback requires a
// shown window, and the result can be null.
OrderCacheWindow* OrderCache::CurrentWindow() {
  GridSelectionTarget* owner = selection ? selection->Owner() : nullptr;
  for (OrderCacheWindow* w : windows)
    if (owner && w->SelectionTarget() == owner) return w;
  for (OrderCacheWindow* w : windows)
    if (w->IsShownToUser()) return w;
  return nullptr;
}

}  // namespace nbui::orders
