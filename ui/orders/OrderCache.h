#pragma once
// OrderCache: the rows of every orders window, one per order, leg and supervised order, kept
// current from the accounts' order changes and shared by every window that holds the cache.
// A global weak pointer finds it; the last window to let go destroys it with its rows (the
// next window starts from a full refresh). It also holds the one selection the orders windows
// share, and the entry points through which the main frame, the supervisors, the application's
// commands and the cancel command reach the windows (each does nothing while no cache lives).
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"
#include "ui/grid/GroupedSelectionManager.h"
#include "ui/grid/KeyedRowSet.h"
#include "ui/grid/RowContainer.h"
#include "ui/orders/OrderRows.h"

namespace nbbusiness { class Application; }
namespace nbaccounts { class Account; }
namespace nborders { class Order; }
namespace nbaccounts { class OrderSupervisor; }
namespace nbconfig { class QVConfig; }

namespace nbui::orders {

// What the cache asks of an orders window.
class OrderCacheWindow {
 public:
  virtual ~OrderCacheWindow() = default;
  virtual bool IsShownToUser() = 0;
  // The window's "SA" (show active orders).
  virtual bool ShowsActiveOrders() = 0;
  // Selects the row 50 ms later, the last one queued winning.
  virtual void QueueRowSelection(const std::shared_ptr<nbui::grid::RowData>& row) = 0;
  // The window as the shared selection knows it.
  virtual nbui::grid::GridSelectionTarget* SelectionTarget() = 0;
  // A window command, posted.
  virtual void PostWindowCommand(uint32_t command) = 0;
  // The screen rectangle of the window's frame (where its modification windows open).
  virtual plat::RECT FrameRect() { return plat::RECT{}; }
};

class OrderCache : public nbrt::Observer, public nbui::grid::RowContainer {
 public:
  // The application commands forwarded to the current row (price steps, inside reprices).
  static bool IsForwardedCommand(uint32_t command);

  // The live cache or null.
  static std::shared_ptr<OrderCache> Find();
  // The live cache of the session, else a new one for it that reads the configuration (it
  // outlives the cache; null: none).
  static std::shared_ptr<OrderCache> Make(const OrderRowSession& session, nbconfig::QVConfig* config);
  static void NotifySupervisor(const std::shared_ptr<nbaccounts::OrderSupervisor>& supervisor, bool add);
  static void RemoveSupervisor(const std::shared_ptr<nbaccounts::OrderSupervisor>& supervisor);
  // Runs the command on the row the shared selection names.
  static void ForwardCommand(int32_t command);
  // "Cancel Selected Order" on each selected row, over a copy of the selection (the cancel
  // command's mode 6).
  static void CancelSelectedRows();
  // Posts the window command to every orders window.
  static void PostToOrderWindows(uint32_t command);

  // The session whose accounts' orders it holds, handed to its rows, and the configuration it
  // follows (they outlive the cache; null: none).
  OrderCache(const OrderRowSession& session, nbconfig::QVConfig* config);
  ~OrderCache() override;

  // Observer
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Order Cache"; }

  void UpdateOrder(const std::shared_ptr<nborders::Order>& order, bool select, bool force);
  void UpdateLeg(const std::shared_ptr<ComplexLeg>& leg, const std::shared_ptr<OrderRow>& parent, bool select,
                 bool force);
  void UpdateSupervisor(const std::shared_ptr<nbaccounts::OrderSupervisor>& supervisor, bool add, bool force);
  void RefreshAll();
  void SelectRow(const std::shared_ptr<nbui::grid::RowData>& row);

  // The windows' side.
  void AttachWindow(OrderCacheWindow* window, nbui::grid::RowContainer* rows);
  void DetachWindow(OrderCacheWindow* window, nbui::grid::RowContainer* rows);
  // Starts observing an account (once); its orders are offered at once.
  void ObserveAccount(const std::shared_ptr<nbaccounts::Account>& account);
  // The window holding the shared selection, else the first one shown; null without one.
  OrderCacheWindow* CurrentWindow();

  nbconfig::QVConfig* config = nullptr;
  std::set<OrderCacheWindow*> windows;
  nbui::grid::KeyedRowSet<nborders::Order, OrderRow> orderRows;
  nbui::grid::KeyedRowSet<ComplexLeg, OrderLegRow> legRows;
  nbui::grid::KeyedRowSet<nbaccounts::OrderSupervisor, OrderSupervisorRow> supervisorRows;
  nbrt::Schedulable refreshTask;
  std::shared_ptr<nbui::grid::GroupedSelectionManager> selection;
  int32_t refreshRuns = 0;

 private:
  nbbusiness::Application* session_;
  nbrt::attachment configAttachment_, appAttachment_;
  std::vector<std::pair<std::weak_ptr<nbaccounts::Account>, nbrt::attachment>> accounts_;
};

}  // namespace nbui::orders
