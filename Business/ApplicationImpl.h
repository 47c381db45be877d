#pragma once
// The application core's inner state: the market status letter and the periodic
// reconnection check. Timing goes through an injectable scheduler (a delayed post by
// default) and random source, so the check can be driven step by step.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace nbrt {
class Observer;
}  // namespace nbrt
namespace nbconfig { class QVConfig; }
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbbusiness {

class Application;

class ApplicationImpl {
 public:
  // Runs fn after delay 100-ns ticks on the given service's strand (null: the general strand).
  using Scheduler = std::function<void(nbnet::Service* service, std::function<void()> fn, int64_t delay)>;
  // A random count of ticks in [0, bound).
  using Random = std::function<int64_t(int64_t bound)>;

  static constexpr int64_t kFirstCheckDelay = 5'000'000;   // half a second
  static constexpr int64_t kCheckPeriod = 50'000'000;      // 5 s, plus up to as much again
  static constexpr int64_t kReconnectStepDelay = 10'000'000;  // 1 s

  explicit ApplicationImpl(Application& app);
  ~ApplicationImpl();

  void SetScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }
  void SetRandom(Random random) { random_ = std::move(random); }

  // After login: the first check half a second plus a random delay later, then periodic.
  void ArmReconnectionCheck();
  void StopReconnectionCheck();
  // One pass: every service whose connection is down gets a step one second later that
  // reconnects it if it is still down.
  void CheckReconnections();
  int64_t LastCheckDelay() const { return lastDelay_.load(); }
  // One reconnection pass after delay (the connection check after a configuration loss).
  void ScheduleConnectionCheck(int64_t delay);

  // The midnight reset: renews the current day number and arms itself for the next
  // midnight in the market time zone.
  void ResetMidnight();
  void ArmMidnight();

  // Market status letter ('I' is kept as 'F') and the session flags it sets: outside
  // regular hours for D, H, J and M, the extended session for G. Written on the
  // user-interface thread, read anywhere.
  void SetMarketStatus(char letter) {
    marketStatus_.store(letter == 'I' ? 'F' : letter, std::memory_order_relaxed);
    outsideRegularHours_.store(letter == 'D' || letter == 'H' || letter == 'J' || letter == 'M',
                               std::memory_order_relaxed);
    extendedSession_.store(letter == 'G', std::memory_order_relaxed);
  }
  char MarketStatus() const { return marketStatus_.load(std::memory_order_relaxed); }
  bool OutsideRegularHours() const { return outsideRegularHours_.load(std::memory_order_relaxed); }
  bool ExtendedSession() const { return extendedSession_.load(std::memory_order_relaxed); }

  // The core's observer of the quote service: each market status (3301) is stored and
  // handed to the current configuration; each login reply sets the service's imbalance
  // markets from the "IMBALANCE:N", ":Q" and ":P" entitlements. Null stops observing.
  void ObserveQuoteService(nbquotes::ServiceQuote* service);

  // The last connection failure of the executor (0) and the quote (1) connection, as a
  // Messages window shows it when it opens; emptied when that connection is made. Kept on
  // the user-interface thread; a null service stops observing it.
  static constexpr int kExecutorFailure = 0;
  static constexpr int kQuoteFailure = 1;
  void ObserveConnectionFailures(int which, nbnet::Service* service, std::string kind);
  const std::string& ConnectionFailure(int which) const { return failures_[which]; }

  // A user configuration's key maps and command catalogue, then the application's hook.
  void SetUpUserConfig(nbconfig::QVConfig& config);
  // While set, new user configurations wait in pendingConfigs for SetUpPendingConfigs (a
  // login sets them up after sending its request, before the tree's rows are taken).
  bool deferConfigSetUp = false;
  std::vector<std::weak_ptr<nbconfig::QVConfig>> pendingConfigs;
  void SetUpPendingConfigs();

 private:
  // Hands run to the scheduler for after delay; it runs only while the checks are armed and
  // the application is not shutting down.
  void PostWhileArmed(std::function<void()> run, int64_t delay);
  void ScheduleCheck(int64_t delay);

  Application& app_;
  Scheduler scheduler_;
  Random random_;
  std::mutex randomMutex_;  // the checks run on the general strand, arming on the UI thread
  std::mt19937_64 engine_{std::random_device{}()};
  // Read by the checks on the general strand, switched on the user-interface thread.
  std::shared_ptr<std::atomic<bool>> armed_ = std::make_shared<std::atomic<bool>>(false);
  std::atomic<int64_t> lastDelay_{0};
  std::atomic<char> marketStatus_{'D'};
  std::atomic<bool> outsideRegularHours_{false};
  std::atomic<bool> extendedSession_{false};
  std::shared_ptr<nbrt::Observer> quoteObserver_;
  std::function<void()> quoteDetach_;
  std::string failures_[2];
  std::shared_ptr<nbrt::Observer> failureObservers_[2];
  std::function<void()> failureDetach_[2];
};

}  // namespace nbbusiness
