#pragma once
// Single-thread schedulables: a function run on one strand when triggered, at most once
// per trigger however often it is triggered before it runs; the recurring kind re-arms
// itself with a fixed period. Triggered and destroyed only on their own strand.
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbrt {

// The trigger message.
class MsgOnce : public Message {
 public:
  static constexpr uint32_t kType = 600;
  MsgOnce() : Message(kType) {}
};

class STSchedulableImpl : public Observer {
 public:
  // An empty strand means the calling thread's.
  static STSchedulableImpl* Create(std::function<void()> fn, const StrandPtr& strand = StrandPtr());

  // False when a run is already pending.
  bool Schedule();
  // delay: 100-ns ticks from now.
  bool ScheduleAfter(int64_t delay);

  void HandleMessage(const Message* message) override;
  std::string GetName() const override { return "STSchedulableImpl"; }

 protected:
  STSchedulableImpl(std::function<void()> fn, std::shared_ptr<nbrt::ObserverQueue> queue);
  NimbrelTrader::N_Buffer* MakeTrigger();

  std::function<void()> fn_;
  bool pending_ = false;
};

class STRecurringImpl : public STSchedulableImpl {
 public:
  using Period = int64_t;  // 100-ns ticks

  // On the calling thread's strand; the first run is armed for now + period.
  STRecurringImpl(std::function<void()> fn, Period period);
  static STRecurringImpl* Create(std::function<void()> fn, Period period);
  std::string GetName() const override { return "STRecurringImpl"; }
};

// Owners: destroying one deletes its task at once (on the task's strand).
class Schedulable {
 public:
  explicit Schedulable(std::function<void()> fn, const StrandPtr& strand = StrandPtr())
      : impl_(STSchedulableImpl::Create(std::move(fn), strand)) {}
  ~Schedulable() { delete impl_; }
  Schedulable(const Schedulable&) = delete;
  Schedulable& operator=(const Schedulable&) = delete;
  bool Schedule() { return impl_->Schedule(); }
  bool ScheduleAfter(int64_t delay) { return impl_->ScheduleAfter(delay); }
  STSchedulableImpl* Impl() const { return impl_; }

 private:
  STSchedulableImpl* impl_;
};

class Recurring {
 public:
  Recurring(std::function<void()> fn, STRecurringImpl::Period period)
      : impl_(STRecurringImpl::Create(std::move(fn), period)) {}
  ~Recurring() { delete impl_; }
  Recurring(const Recurring&) = delete;
  Recurring& operator=(const Recurring&) = delete;
  STRecurringImpl* Impl() const { return impl_; }

 private:
  STRecurringImpl* impl_;
};

}  // namespace nbrt
