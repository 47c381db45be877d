#pragma once
// The risers-and-fallers server does not push its ranked lists: while a list kind has
// subscribers and the service is logged in, this map asks for every subscribed kind at
// once and then every refresh period, and hands each reply to the kinds it answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "Business/quotes/SubscriptionMap.h"

namespace nbquotes {

class ServiceRandF;

namespace RnFMostActives {
enum sub : int32_t {
  percent_risers_equities = 1,
  percent_fallers_equities = 2,
  dollar_risers_equities = 3,
  dollar_fallers_equities = 4,
  most_active_equities = 5,
  most_active_options = 100,
  most_unusual_volume_options = 101,
  most_active_underlier = 102,
  most_imbalanced_underlier = 103,
  most_unusual_volume_underlier = 104,
  most_trades_underlier = 105,
  most_volume_5mins_underlier = 106,
  most_trades_5mins_underlier = 107,
};
// The diagnostic name of a kind ("unrecognized" for any other value).
const char* Name(int32_t kind);
// Whether a reply answers a kind.
bool Answers(int32_t kind, const nbrt::Message* reply);

constexpr int64_t kDefaultPeriodMs = 10000;
// Polls unanswered in a row after which the link is taken for dead and closed.
constexpr int kUnansweredPollLimit = 3;
}  // namespace RnFMostActives

// The recurring poll; destroying it cancels its future calls.
class RnFPollTimer {
 public:
  virtual ~RnFPollTimer() = default;
};
// Makes a timer that calls fire on the calling thread's strand every period (100-ns ticks).
using RnFPollTimerFactory =
    std::function<std::unique_ptr<RnFPollTimer>(int64_t periodTicks, std::function<void()> fire)>;

class RnFMostActivesSubscriptionMapImpl;

class RnFMostActivesSubscriptionMap : public SubscriptionMap {
 public:
  explicit RnFMostActivesSubscriptionMap(ServiceRandF* service);
  ~RnFMostActivesSubscriptionMap() override;

  void HandleMessage(const nbrt::Message* message) override;
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "RnFMostActives"; }
  void CollectSubscriptions(SubscriptionEntries& out) override;
  bool IsEmpty() const override;

  // From any thread: posted to the map's strand; nothing once the services are stopping.
  using SubscriptionMap::Subscribe;
  using SubscriptionMap::Unsubscribe;
  bool Subscribe(int32_t kind, const nbrt::Observer* observer);
  bool Unsubscribe(int32_t kind, const nbrt::Observer* observer);
  // The same by the observer's handle, for a caller that may outlive the observer.
  bool Unsubscribe(int32_t kind, const nbrt::ObserverSlot& observer);
  // After the refresh period was changed: polling restarts with the new period.
  bool UpdateRefreshRate();

  // Tests and the application: how the period is read (milliseconds) and how the timer is
  // made. Set before the first subscription.
  void SetPeriodSource(std::function<int64_t()> periodMs) { periodMs_ = std::move(periodMs); }
  void SetTimerFactory(RnFPollTimerFactory factory) { timerFactory_ = std::move(factory); }

  bool TimerRunning() const;
  // The service is going: the map no longer reaches it.
  void ReleaseService() {
    service_ = nullptr;
    randf_ = nullptr;
  }

 private:
  friend class RnFMostActivesSubscriptionMapImpl;
  ServiceRandF* randf_;
  std::unique_ptr<RnFMostActivesSubscriptionMapImpl> impl_;
  std::function<int64_t()> periodMs_;
  RnFPollTimerFactory timerFactory_;
};

}  // namespace nbquotes
