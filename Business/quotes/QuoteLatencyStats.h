#pragma once
// How quickly the quote server answers, for the health record: the round trip of a
// connection's heartbeats, and the delay of the beacon quotes ("ZZZZZ" bids whose size is
// their send time) of each direct book against the least delay seen since the login. Both
// observe on the thread that makes them and are collected on the statistics strand; their
// records are guarded by their own mutex. Times are milliseconds of the trading day.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "runtime/CollectibleStat.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbquotes {

class ServiceQuote;

// Milliseconds since the last Eastern midnight.
int64_t QuoteDayMs();

class Stat_HeartBeats : public nbrt::Observer, public nbrt::CollectibleStatCategory {
 public:
  class Value : public nbrt::CollectibleStatValue {
   public:
    explicit Value(int32_t rtt) : rtt(rtt) {}
    std::string Text() const override { return "RTT = " + std::to_string(rtt) + "ms"; }
    uint64_t Number() const override { return rtt > 0 ? static_cast<uint64_t>(rtt) : 0; }
    int32_t rtt;
  };
  static constexpr size_t kKept = 60;

  // nowMs: unset, the trading day's clock.
  Stat_HeartBeats(std::weak_ptr<ServiceQuote> service, uint32_t report, uint64_t print,
                  std::function<int64_t()> nowMs = {});
  ~Stat_HeartBeats() override;

  std::string GetName() const override { return "HeartBeatStat"; }
  std::string Name() const override { return name_; }
  uint64_t ReportThreshold() const override { return report_; }
  uint64_t PrintThreshold() const override { return print_; }
  void HandleMessage(const nbrt::Message* message) override;
  // The larger of the last answered round trip and the age of an unanswered request.
  std::shared_ptr<nbrt::CollectibleStatValue> Collect() override;

 private:
  std::weak_ptr<ServiceQuote> service_;
  std::string name_;
  uint64_t report_, print_;
  std::function<int64_t()> nowMs_;
  nbrt::attachment internal_;
  std::mutex mutex_;
  std::deque<std::pair<int32_t, int32_t>> replies_;  // echoed send time, receive time
};

class Stat_Beacon : public nbrt::CollectibleStatCategory, public nbrt::Observer {
 public:
  static constexpr const char* kSymbol = "ZZZZZ";
  static constexpr size_t kKept = 60;

  class Value : public nbrt::CollectibleStatValue {
   public:
    // "CODE 30ms, ... (30ms, ...)": each book's delay over its least, then the least ones.
    std::string Text() const override;
    // The largest delay over the least one, 0 when none is positive.
    uint64_t Number() const override;
    std::map<std::string, int64_t> current, least;
  };

  Stat_Beacon(std::weak_ptr<ServiceQuote> service, uint32_t report, std::function<int64_t()> nowMs = {});
  ~Stat_Beacon() override;

  std::string GetName() const override { return "Beacon"; }
  std::string Name() const override { return "Beacon"; }
  uint64_t ReportThreshold() const override { return report_; }
  void HandleMessage(const nbrt::Message* message) override;
  std::shared_ptr<nbrt::CollectibleStatValue> Collect() override;
  // Forgets the books and their least delays and asks for the direct books anew.
  void Reset();
  std::set<std::string> Books() const;

 private:
  struct Sample {
    int64_t sent, received;
  };
  void TakeList(const std::set<std::string>& names);
  void Record(const std::string& code, int64_t sent);

  std::weak_ptr<ServiceQuote> service_;
  uint64_t report_;
  std::function<int64_t()> nowMs_;
  nbrt::attachment internal_;
  bool listAttached_ = false;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Sample>> samples_;
  std::map<std::string, int64_t> least_;
  std::set<std::string> books_;  // the last ECN list (user-interface thread; changed under the mutex)
  std::set<std::string> subscribed_;  // the books this object subscribed (user-interface thread)
};

}  // namespace nbquotes
