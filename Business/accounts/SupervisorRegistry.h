#pragma once
// The working order supervisors: all of them, and those with a time in force of 1 to 28799
// seconds, whose ages a one-second timer checks. Registration starts a supervisor and adds
// its orders-window row; unregistration cancels what it still works and removes the row.
// The main frame owns the one registry; the window layer reaches in through a display
// interface (null until those windows exist). User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace nbrt {
class Recurring;
}  // namespace nbrt

namespace nbaccounts {

class OrderSupervisor;

// What the registry and the supervisors tell the windows: the message line, the messages
// window, the orders window's supervisor rows and its commands, the pending figures.
class SupervisorDisplay {
 public:
  virtual ~SupervisorDisplay() = default;
  // The main frame's message line.
  virtual void PostMessageLine(const std::string& text, uint32_t messageClass) {}
  // One line in the messages window.
  virtual void PostText(int32_t category, uint32_t messageClass, const std::string& text) {}
  // Adds (add set) or refreshes the supervisor's orders-window row.
  virtual void NotifySupervisor(const std::shared_ptr<OrderSupervisor>& supervisor, bool add) {}
  virtual void RemoveSupervisor(const std::shared_ptr<OrderSupervisor>& supervisor) {}
  // A window command posted to every open orders window.
  virtual void PostToOrderWindows(uint32_t command) {}
  // The pending figures are to be recomputed.
  virtual void PendingChanged() {}
};

class SupervisorRegistry {
 public:
  static constexpr uint32_t kAnnounceClass = 0x1000018;
  static constexpr uint32_t kMessageClass = 0x100000F;
  static constexpr uint32_t kRefreshTrailingCommand = 31636;

  SupervisorRegistry();
  ~SupervisorRegistry();
  SupervisorRegistry(const SupervisorRegistry&) = delete;
  SupervisorRegistry& operator=(const SupervisorRegistry&) = delete;

  // The main frame's registry (made on first use).
  static SupervisorRegistry& Instance();
  // Every working supervisor (the account's filtered cancels walk it).
  static std::set<std::shared_ptr<OrderSupervisor>>& Working();

  // Starts and registers a launched supervisor, or announces that it closed at once.
  void OnNewOrder(const std::shared_ptr<OrderSupervisor>& supervisor);
  // Unregisters (keep: stays while child orders work): cancels what it still works, sets
  // closing, lets an empty position go and removes or refreshes the row.
  void OnOrderUpdate(const std::shared_ptr<OrderSupervisor>& supervisor, bool keep);
  // The timed supervisors whose time in force has run out are closed.
  void CheckSupervisorTimeouts();
  void AnnounceOn(const OrderSupervisor& supervisor);
  void AnnounceClosed(const OrderSupervisor& supervisor);
  void PendingChangedUpdateAll();
  // Empties both sets, cancelling and detaching every supervisor.
  void Shutdown();

  const std::set<std::shared_ptr<OrderSupervisor>>& Timed() const { return timed_; }
  bool TimerRunning() const { return timerFlag_; }

  // Now in 100-ns ticks (the platform clock unless a test sets one).
  int64_t Now() const;
  std::function<int64_t()> clock;
  // The windows' side; null: nothing is shown.
  SupervisorDisplay* display = nullptr;
  // Whether the one-second timer is a runtime timer (tests drive CheckSupervisorTimeouts).
  bool useTimer = true;
  // Main frame: set, it runs the one-second timer itself (on while timed supervisors remain)
  // and calls CheckSupervisorTimeouts; the runtime timer is then not used.
  std::function<void(bool on)> timerHook;

 private:
  void StartTimer();
  void StopTimer();

  std::set<std::shared_ptr<OrderSupervisor>> timed_;
  std::unique_ptr<nbrt::Recurring> timer_;
  bool timerFlag_ = false;
};

}  // namespace nbaccounts
