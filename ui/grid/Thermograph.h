#pragma once
// Thermograph columns: per row a heat bar of recent market activity for the row's symbol.
// Buying pressure grows steps right of a centre line, selling pressure left of it; both
// fade one intensity step per second while they show. Cells, messages and the ticking task
// all live on the window's thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/Observer.h"
#include "ui/grid/CellData.h"
#include "ui/grid/ColumnImpl.h"

namespace nbrt {
class Schedulable;
}  // namespace nbrt
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbui::grid {

class QVColumnedWnd2;
class RowContainer;

struct ThermographActivity {
  int32_t pendingUp = 0, pendingDown = 0;
  int32_t upDecay = 0, downDecay = 0;
  bool changed = false;
  std::vector<int32_t> up, down;  // newest first
  int32_t upSum = 0, downSum = 0;
};

class ThermographCell : public CellData, public TickingCell {
 public:
  // Increments the side's pending count (and, with opposing decay, the other side's decay);
  // true when the cell just became changed and needs a repaint.
  bool Bump(bool up);
  // Folds the pending counts and decays into the histories; true when anything changed.
  bool Advance() const;

  // Orders by up sum minus down sum; another class of cell compares below.
  int Compare(const CellData& other) const override;
  // The tick clock: at most one tick per second of the day.
  bool Tick() override { return CheckSecond(); }
  bool OnSecond() override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;

  // The rectangles drawn, in cell coordinates: the frame, then the steps outward from the
  // centre (right side: up history; left side: down history).
  struct Layout {
    plat::RECT frame{};
    std::vector<plat::RECT> upSteps, downSteps;
  };
  Layout ComputeLayout(const plat::RECT& rect) const;
  // Quarter turns by a cyclic shift of (left, top, right, bottom), pairs then ordered.
  static plat::RECT Turn(const plat::RECT& r, int32_t code);

  int32_t newEntry = 15;
  int32_t maxHistory = 16;
  int32_t barsPerSide = 4;
  int32_t opposingDecay = 1;
  int32_t stepsPerBar = 4;
  double lastTrade = 0, lastBid = 0, lastAsk = 0;
  int32_t orientation = 2;
  mutable ThermographActivity activity;
};

class ThermographColumnImpl : public ColumnImpl, public nbrt::Observer {
 public:
  using Row = std::shared_ptr<RowData>;
  using KeyFunction = std::function<std::string(const Row&)>;
  static constexpr int64_t kTickPeriod = plat::kTicksPerSecond;

  ThermographColumnImpl(RowContainer* container, KeyFunction key);
  ~ThermographColumnImpl() override;

  void SetTickColumns(std::set<ColumnIDPtr> columns) { tickColumns_ = std::move(columns); }
  const std::set<ColumnIDPtr>& TickColumns() const { return tickColumns_; }
  void OnRowAdded(const Row& row) override;
  void OnRowRemoved(const Row& row) override;
  // Ticks every managed cell of every row and asks for the rows that changed; again in a second.
  void DoTicking();
  void TickRows();
  // Arms the ticking task one period ahead.
  void StartTicking();

  const std::map<std::string, std::set<Row>>& RowsByKey() const { return rowsByKey_; }

 protected:
  virtual void Subscribe(const std::string& key) {}
  virtual void Unsubscribe(const std::string& key) {}
  // Unsubscribes every key still held and forgets them; derived destructors call it.
  void ReleaseKeys();

  RowContainer* container_;
  KeyFunction key_;
  std::set<ColumnIDPtr> tickColumns_;
  std::map<std::string, std::set<Row>> rowsByKey_;
  std::unique_ptr<nbrt::Schedulable> ticking_;
};

// Where the symbol thermograph subscribes at its session's quote service (null: nothing is
// subscribed); tests install their own.
struct ThermographColumnFeeds {
  std::function<bool()> shuttingDown;
  // The trades subscription map's Subscribe / Unsubscribe (flag 1).
  std::function<void(const std::string& symbol, const nbrt::Observer* observer, bool subscribe,
                     nbquotes::ServiceQuote* service)>
      tradesMap;
  // The quote service's level 1 updates.
  std::function<void(const std::string& symbol, const nbrt::Observer* observer, bool subscribe,
                     nbquotes::ServiceQuote* service)>
      level1;
  static ThermographColumnFeeds& Instance();
  void Reset();
};

class SymbolActivityThermographColumnImpl : public ThermographColumnImpl {
 public:
  // True unless the row's symbol is held short.
  using DirectionFilter = std::function<bool(const Row&)>;

  // The feeds come from the quote service of the session's market data host (it outlives the
  // column; null: none).
  SymbolActivityThermographColumnImpl(RowContainer* container, KeyFunction key, DirectionFilter filter,
                                      nbmarketdata::MarketDataHost* marketData);
  ~SymbolActivityThermographColumnImpl() override;

  std::string GetName() const override;
  void HandleMessage(const nbrt::Message* message) override;
  // Level 1 update: tick character, bid and ask moves. Trade update: price moves when bit 0
  // of the flags is set. Both fall on the side the direction filter gives.
  void OnLevel1(const std::string& symbol, char tick, double bid, double ask);
  void OnTrade(const std::string& symbol, double price, int32_t flags);

 protected:
  void Subscribe(const std::string& key) override;
  void Unsubscribe(const std::string& key) override;

 private:
  // bump(cell, direction) over the symbol's rows up to the first without a thermograph cell
  // (direction: the row's filter, true without one); a row whose cell changed is repainted.
  void BumpRows(const std::string& symbol, const std::function<bool(ThermographCell&, bool)>& bump);

  DirectionFilter filter_;
  nbmarketdata::MarketDataHost* marketData_;
};

// The thermograph behaviour of a grid window: rows carrying a symbol (SymbolRowMixin),
// held short in the window's account turning the sides round.
std::shared_ptr<ColumnImpl> MakeSymbolThermograph(QVColumnedWnd2& window);

}  // namespace nbui::grid
