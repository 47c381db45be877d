#pragma once
// PositionCache: the one source of position rows for every positions window. It observes
// every account (and its configuration), keeps one PositionRow per position that qualifies
// (shares, phantom shares or shares traded today, or any position of a mock account), and
// collects changes in pending sets that one flush applies 100 ms after the first change of a
// burst. As a master row container it tells each row change once to every window. The
// windows hold it; a global weak pointer finds it, and the last window to close destroys it
// with its rows. User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"
#include "ui/grid/KeyedRowSet.h"
#include "ui/grid/MasterRowContainer.h"
#include "ui/positions/PositionRows.h"

namespace nbaccounts { class Account; }
namespace nbbusiness { class Application; }
namespace nbquotes { class SubscriptionMap; }
namespace nbconfig { class QVConfig; }
namespace nbui::grid { class SymbolActivityThermographColumnImpl; }

namespace nbui::positions {

class PositionCache : public nbrt::Observer, public nbui::grid::MasterRowContainer {
 public:
  static constexpr int64_t kFlushDelay = 1'000'000;  // 100 ms in 100-ns ticks

  // The live cache of the session, else a new one for it (null: no session, no accounts).
  static std::shared_ptr<PositionCache> Get(nbbusiness::Application* session);
  // The live cache or null.
  static std::shared_ptr<PositionCache> Find();
  static bool Qualifies(const nbaccounts::Position& position);

  // The session whose accounts' positions it holds (it outlives the cache; null: none).
  explicit PositionCache(nbbusiness::Application* session);
  ~PositionCache() override;

  // Observer and RowContainer
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Position Cache"; }
  // After forwarding: a new position row's position is offered, a leaving one's market data let go.
  void AddRow(const std::shared_ptr<nbui::grid::RowData>& row) override;
  void RemoveRow(const std::shared_ptr<nbui::grid::RowData>& row) override;
  void UpdateRow(const std::shared_ptr<nbui::grid::RowData>& row) override { ForwardToChildren3(row); }

  void AddPosition(const positions::PositionPtr& position);
  void PositionChanged(const positions::PositionPtr& position);
  void PositionRemoved(const positions::PositionPtr& position);
  // Every position of every real account changed.
  void RefreshAll();
  // Every position of every account offered.
  void Rescan();
  // The accounts of the trader's "MockAccounts" not yet observed.
  void AttachMockAccounts();
  // The session's trader configuration the cache follows (null: none).
  nbconfig::QVConfig* TraderConfig() const;
  void Flush();

  // The thermograph feeder the positions windows share.
  std::shared_ptr<nbui::grid::SymbolActivityThermographColumnImpl> GetThermographColumn();
  // True when the column came into use (or went out of it).
  bool AddColumnUse(const nbui::grid::ColumnIDPtr& column);
  bool RemoveColumnUse(const nbui::grid::ColumnIDPtr& column);

  // A window: its container gets every row there is and, from then on, every change.
  void AttachWindow(nbui::grid::RowContainer* container);
  void DetachWindow(nbui::grid::RowContainer* container);
  // Observes the account and its configuration once; true when it was new.
  bool ObserveAccount(const std::shared_ptr<nbaccounts::Account>& account);

  nbui::grid::KeyedRowSet<nbaccounts::Position, positions::PositionRow> rows;
  std::set<positions::PositionPtr> pendingUpdates, pendingAdds, pendingRemovals, deletedPositions;
  nbrt::Schedulable flushTask;
  nbrt::Schedulable rescanTask;
  std::weak_ptr<nbui::grid::SymbolActivityThermographColumnImpl> thermographColumn;
  std::map<nbui::grid::ColumnIDPtr, int32_t> columnUse;
  std::set<nbui::grid::ColumnIDPtr> columnsInUse;
  std::unordered_set<std::string> attachedAccounts;
  // How often the flush was armed and ran (tests and the benchmark read them).
  int32_t flushArms = 0, flushRuns = 0;
  // Whether an armed flush waits for its run; tests and the benchmark that run it themselves
  // turn the timed run off.
  bool flushArmed = false;
  static bool& TimedFlush();
  bool quoteMapsJoined = false;

 private:
  void ArmFlush();
  void OfferAll(bool includeMock, bool changedOnly);

  nbbusiness::Application* session_;
  // The session's quote maps the cache joined.
  std::vector<std::shared_ptr<nbquotes::SubscriptionMap>> joinedMaps_;
  std::vector<nbrt::attachment> attachments_;
  // The accounts observed, in the order they came (quote updates look through them).
  std::vector<std::weak_ptr<nbaccounts::Account>> accounts_;
  std::set<const void*> observed_;
  nbrt::attachment appAttachment_;
};

}  // namespace nbui::positions
