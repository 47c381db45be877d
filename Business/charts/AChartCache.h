#pragma once
// The chart data cache: the one place chart windows get bars from. Per symbol and period
// letter it keeps the history chart last received from the historical chart server (one
// request serves every chart that asks for the same key), and per symbol an intraday chart
// of one-minute bars that it keeps current itself from the quote server's chart snapshots and
// updates, trades and index values, passing the one-minute updates (3604) on to the charts
// that watch the symbol. Entries are trimmed by use count and age.
//
// Lifecycle: made when the services are made after the login, bound to them right after
// (Bind), destroyed at exit before the services. Everything runs on the thread that made it
// (the user-interface thread): requests, replies, callbacks and the trim. Callers receive the
// cache's own chart objects, which change on that thread: copy them inside the callback.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "runtime/MTSchedulable.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbcharts {

class ServiceHistChart;
class AChartCache;

using ChartCallback = std::function<void(std::shared_ptr<const HistChartMessages::MsgHistChart>)>;

// What the cache takes from the application: whether it is shutting down (no subscription
// changes then) and its log. The application fills it; unset: not shutting down, no log.
struct ChartDataEnvironment {
  std::function<bool()> shuttingDown;
  std::function<void(const std::string& category, const std::string& text)> log;
  static ChartDataEnvironment& Get();
};

class AChartCacheImpl {
 public:
  static constexpr int32_t kEntryLimit = 50;
  static constexpr int64_t kTrimPeriod = 670'000'000;  // 67 s

  struct HistoryKey {
    std::string symbol;
    char letter = 'D';
    int32_t first = 0, second = 0;  // always 0 here; they only take part in the order
    auto operator<=>(const HistoryKey&) const = default;
  };

  struct HistValue {
    int32_t pendingCount = 0;
    int32_t useCount = 0;
    int64_t lastUse = 0;
    std::vector<ChartCallback> callbacks;
    std::shared_ptr<HistChartMessages::MsgHistChart> chart;
    uint64_t maxCount = 0;
  };

  // One symbol's one-minute chart, kept current from the quote server; its observers are the
  // chart windows that asked for the symbol.
  class IntradayValue final : public nbrt::Observer, public nbrt::Observable {
   public:
    IntradayValue(AChartCacheImpl& cache, std::string symbol);
    ~IntradayValue() override;
    void HandleMessage(const nbrt::Message* message) override;
    std::string GetName() const override { return "IntradayChartCache"; }
    bool HasObservers() const;

    AChartCacheImpl& cache;
    bool waiting = true;
    int32_t useCount = 0;
    int64_t lastUse = 0;
    std::vector<ChartCallback> callbacks;
    std::shared_ptr<HistChartMessages::MsgHistChart> chart;
    std::string symbol;
    bool subscribed = false;

   private:
    void Subscribe();
    void Unsubscribe();
  };

  explicit AChartCacheImpl(AChartCache* owner);
  ~AChartCacheImpl();

  void RequestChart(const std::string& symbol, char letter, uint64_t count, ChartCallback onHist,
                    ChartCallback onIntraday, const nbrt::Observer* observer);
  void RemoveObserver(const std::string& symbol, const nbrt::Observer* observer);
  void HandleMessage(const nbrt::Message* message);
  void TrimHistories(size_t limit);
  void TrimIntradays(size_t limit);

  std::map<HistoryKey, std::shared_ptr<HistValue>> histories;
  std::map<int32_t, HistoryKey> pendingRequests;
  std::map<std::string, std::shared_ptr<IntradayValue>> intradays;
  int32_t entryLimit = kEntryLimit;
  AChartCache* owner;
  nbquotes::ServiceQuote* quoteService = nullptr;
  ServiceHistChart* histChartService = nullptr;
  std::unique_ptr<nbrt::MTRecurring> trimTask;

 private:
  void OnChart(const HistChartMessages::MsgHistChart& reply);
  void OnError(const nbrt::Message* message);
  void OnLogin();
  void SendRequest(const HistoryKey& key, int32_t requestId, uint64_t count);
};

class AChartCache final : public nbrt::Observer {
 public:
  AChartCache();
  ~AChartCache() override;

  // The login's binding: the services it asks and hears from. Before it, RequestChart must
  // not be called.
  void Bind(nbquotes::ServiceQuote* quoteService, ServiceHistChart* histChartService);

  // An empty symbol does nothing. onHist may run before this returns, later on this thread;
  // onIntraday and the observer are used only for the letter '1'.
  void RequestChart(const std::string& symbol, char letter, uint64_t count, ChartCallback onHist,
                    ChartCallback onIntraday, const nbrt::Observer* observer) {
    impl_->RequestChart(symbol, letter, count, std::move(onHist), std::move(onIntraday), observer);
  }
  void RemoveObserver(const std::string& symbol, const nbrt::Observer* observer) { impl_->RemoveObserver(symbol, observer); }

  void HandleMessage(const nbrt::Message* message) override { impl_->HandleMessage(message); }
  std::string GetName() const override { return "AChartCache"; }

  AChartCacheImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<AChartCacheImpl> impl_;
  nbrt::attachment quoteInternal_;
  bool bound_ = false;
};

}  // namespace nbcharts
