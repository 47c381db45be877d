#pragma once
// Run-time side of one configuration: the one-shot flush of changed values, the market
// status letters, the last administrator text and the queue of web-token requests.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace nbrt {
class Schedulable;
}  // namespace nbrt

namespace nbconfig {

class QVConfig;

// Status letter of a market status text; ' ' for any other text.
char MarketStatusToLetter(const std::string& text);

class QVConfigImpl {
 public:
  using TokenCallback = std::function<void(const std::string& access, const std::string& refresh,
                                           const std::string& third)>;

  explicit QVConfigImpl(QVConfig* root);
  ~QVConfigImpl();

  // Arms the flush (once until it runs). Without a strand on this thread nothing is armed and
  // the owner calls Flush itself.
  void ArmFlush();
  // Moves the changed set into a ValuesChanged notice, runs the handlers, broadcasts it.
  void Flush();

  // A leading '*' is dropped and makes the result false; market status texts store their
  // letter (history slot with a source, live slot without) and give false.
  bool SetStatusText(std::string text, std::optional<std::string> source);
  // Called for every status letter that should reach the quote service's observers.
  void SetMarketStatusSink(std::function<void(char)> sink) { statusSink_ = std::move(sink); }
  char LiveStatus() const { return liveStatus_; }
  char HistoryStatus() const { return historyStatus_; }
  void SetHistoryComplete() { historyComplete_ = true; }
  bool HistoryComplete() const { return historyComplete_; }
  bool LiveTextShown() const { return liveTextShown_; }
  void SetLiveTextShown(bool shown) { liveTextShown_ = shown; }
  std::string& LastAdminText() { return lastAdminText_; }

  void QueueTokenRequest(TokenCallback callback);
  void SendTokenRequest();
  void OnTokenReply(const std::string& access, const std::string& refresh, const std::string& third);
  size_t QueuedTokenRequests() const { return tokenQueue_.size(); }

  uint16_t restoreMask = 0;

  // The process-wide tier sizes by symbol and the default tier size, rebuilt from
  // "TS_StockMap" and "TS_DefaultSize" whenever a row of either arrives.
  static std::map<std::string, int32_t>& TierSizes();
  static int32_t DefaultTierSize();
  void RebuildTierSizes();
  // Told about every symbol whose tier size changed (the quote notifier's general operation 2
  // follows each rebuild).
  std::function<void(const std::string& symbol, int32_t size)> tierSizeChanged;

 private:
  QVConfig* root_;
  std::unique_ptr<nbrt::Schedulable> flush_;
  char liveStatus_ = ' ';
  char historyStatus_ = ' ';
  bool historyComplete_ = false;
  bool liveTextShown_ = false;
  std::string lastAdminText_;
  std::deque<TokenCallback> tokenQueue_;
  std::function<void(char)> statusSink_;
};

}  // namespace nbconfig
