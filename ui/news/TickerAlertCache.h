#pragma once
// The one store of ticker alert lines behind the ticker alert windows: each new-high or
// new-low line becomes a TickerAlertRow, the newest 1,000 are kept and every new one is
// told to the windows, which filter it themselves. Lives while a window holds it and starts
// the ticker alert service while it lives. User-interface thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Business/news/TickerAlertMessages.h"
#include "runtime/Message.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

namespace nbbusiness { class Application; }

namespace nbui::news {

namespace tacols {
extern const nbui::grid::ColumnIDPtr COL_SYMBOL, COL_PRICE, COL_CHANGE, COL_TYPE, COL_RECTS, COL_VOLUME, COL_TIME, COL_MARKET,
    COL_UPCIND, COL_HIGHHIT, COL_LOWHIT;
}

class TickerAlertRow : public nbui::grid::RowData, public nbui::grid::SymbolRowMixin {
 public:
  explicit TickerAlertRow(const nbnews::TickerAlertMessages::MsgAlertQuoteLine& line);
  uint32_t GetTextColor() const override;
  void OnDoubleClick() override;
  // "High", "Low", "15m High", "15m Low"; empty for another kind.
  static std::string KindText(int32_t kind);

  nbnews::TickerAlertMessages::MsgAlertQuoteLine line;
};

// What the cache takes from its session; tests hand their own.
class TickerAlertFeed {
 public:
  virtual ~TickerAlertFeed() = default;
  // The ticker alert connection; null: the cache listens to nothing.
  virtual nbrt::Observable* Service() = 0;
  // The counted starter of the connection.
  virtual std::shared_ptr<void> Start() = 0;
  // Whether the trader holds a market-data entitlement ("NYSE", "AMEX", "NASDAQ", "OTCBB").
  virtual bool Entitled(const std::string& name) = 0;
};

class TickerAlertCache : public nbrt::Observer, public nbrt::Observable {
 public:
  static constexpr size_t kCapacity = 1000;
  enum : uint32_t { kRspNewLine = 715 };
  struct MsgRspNewLine : nbrt::Message {
    MsgRspNewLine() : nbrt::Message(kRspNewLine) {}
    std::shared_ptr<TickerAlertRow> row;
  };

  // The shared cache while one is alive, else one made over the feed, which outlives it.
  static std::shared_ptr<TickerAlertCache> Instance(TickerAlertFeed& feed);
  // The shared cache while one is alive, else one over the session's ticker alert connection
  // and its trader's entitlements (without a session it listens to nothing).
  static std::shared_ptr<TickerAlertCache> ForSession(nbbusiness::Application* session);
  ~TickerAlertCache() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "TickerAlertCache"; }
  // Oldest first.
  const std::deque<std::shared_ptr<TickerAlertRow>>& Rows() const { return rows_; }

 private:
  TickerAlertCache(std::unique_ptr<TickerAlertFeed> own, TickerAlertFeed* feed);
  static std::shared_ptr<TickerAlertCache> Made(std::unique_ptr<TickerAlertFeed> own, TickerAlertFeed* feed);
  void Add(const nbnews::TickerAlertMessages::MsgAlertQuoteLine& line);

  std::deque<std::shared_ptr<TickerAlertRow>> rows_;
  std::unique_ptr<TickerAlertFeed> ownFeed_;  // the session's, when made over one
  TickerAlertFeed* feed_;                     // null: none
  nbrt::attachment serviceAttachment_;
  std::shared_ptr<void> starter_;
};

}  // namespace nbui::news
