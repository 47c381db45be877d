#pragma once
// What one symbol row holds: the symbol's market data, its level 2 quote while a
// market-maker column is shown and its index quote while an index column is shown, with
// the subscriptions that follow the window's columns. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "runtime/ObserverSlot.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbrt {
class ObserverQueue;
class Observer;
}  // namespace nbrt

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbui::grid {

// Where index rows subscribe their feed: the index map of the quote service of their market
// data's host (null: none) unless replaced.
struct SymbolRowFeeds {
  std::function<bool()> shuttingDown;
  std::function<void(const std::string& symbol, const nbrt::Observer* observer, nbquotes::ServiceQuote* service)>
      subscribeIndex;
  std::function<void(const std::string& symbol, const nbrt::Observer* observer, nbquotes::ServiceQuote* service)>
      unsubscribeIndex;

  static SymbolRowFeeds& Instance();
  // Back to the application's.
  void Reset();
};

class SymbolRowData {
 public:
  explicit SymbolRowData(SymbolRowLayoutDetails::DataPtr data);
  ~SymbolRowData();
  SymbolRowData(const SymbolRowData&) = delete;
  SymbolRowData& operator=(const SymbolRowData&) = delete;

  // Brings the subscriptions in line with the columns: the market-data mask (the window's
  // own plus every column's), the level 2 quote and the index feed.
  void UpdateAll(nbrt::Observer* observer, const SymbolRowLayoutDetails::ColumnSet& columns,
                 nbsecmaster::MarketData::FieldMask subscription);
  // The market-maker and position, index and market-data passes; true when a cell changed.
  bool UpdateCells(const SymbolRowLayoutDetails::ColumnSet& columns, unsigned long colourArgument, RowData& row,
                   const SymbolRowLayoutDetails::PositionPtr& position);
  // Ends what UpdateAll started.
  void Detach(nbrt::Observer* observer);

  const std::string& GetSymbol() const;

  SymbolRowLayoutDetails::IndexQuotePtr indexQuote;
  SymbolRowLayoutDetails::QuotePtr levelTwoQuote;
  SymbolRowLayoutDetails::DataPtr marketData;

 private:
  // Takes the observer's one slot off the level 2 quote and lets the quote go.
  void ReleaseLevelTwo();

  nbrt::ObserverSlot levelTwoSlot_;
  std::shared_ptr<nbrt::ObserverQueue> levelTwoQueue_;
};

}  // namespace nbui::grid
