#pragma once
// Multi-thread schedulables: triggered from any thread, with an atomic pending flag and a
// trigger message built once and re-posted by reference; released through a routine that
// detaches the trigger slot at once and deletes the task on its own strand.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbrt {

class MemGroup;

class MTSchedulableImpl : public Observer {
 public:
  // Null when no block could be had.
  static MTSchedulableImpl* Create(std::function<void()> fn, const StrandPtr& strand);

  bool Schedule();
  bool ScheduleAfter(int64_t delay);
  const nbrt::ObserverSlot& TriggerSlot() const { return triggerSlot_; }

  void HandleMessage(const Message* message) override;
  std::string GetName() const override { return "MTSchedulableImpl"; }
  void Delete() override;

  // Detaches the trigger slot, then deletes on the owner strand.
  static void Release(MTSchedulableImpl* impl);

 protected:
  MTSchedulableImpl(std::shared_ptr<nbrt::ObserverQueue> queue, std::shared_ptr<MemGroup> group,
                    std::function<void()> fn);
  ~MTSchedulableImpl() override;
  bool PostTrigger(int64_t time);  // 0: at once
  template <class T, class... Args>
  static T* Place(const StrandPtr& strand, Args&&... args);

  std::shared_ptr<MemGroup> group_;
  nbrt::ObserverSlot triggerSlot_;
  NimbrelTrader::N_Buffer* trigger_ = nullptr;
  std::function<void()> fn_;
  std::atomic<int32_t> pending_{0};
};

class MTRecurringImpl final : public MTSchedulableImpl {
 public:
  // First run at now + period (100-ns ticks).
  static MTRecurringImpl* Create(std::function<void()> fn, int64_t period, const StrandPtr& strand);
  void HandleMessage(const Message* message) override;
  std::string GetName() const override { return "MTRecurringImpl"; }
  // Any thread: the next scheduling uses it; the run already scheduled keeps its time.
  void SetPeriod(int64_t period) { period_.store(period); }

 private:
  friend class MTSchedulableImpl;
  MTRecurringImpl(std::shared_ptr<nbrt::ObserverQueue> queue, std::shared_ptr<MemGroup> group,
                  std::function<void()> fn, int64_t period)
      : MTSchedulableImpl(std::move(queue), std::move(group), std::move(fn)), period_(period) {}
  std::atomic<int64_t> period_;
};

class MTSchedulable {
 public:
  // An empty strand means the calling thread's.
  explicit MTSchedulable(std::function<void()> fn, const StrandPtr& strand = StrandPtr())
      : impl_(MTSchedulableImpl::Create(std::move(fn), strand)) {}
  ~MTSchedulable() {
    if (impl_) release_(impl_);
  }
  MTSchedulable(const MTSchedulable&) = delete;
  MTSchedulable& operator=(const MTSchedulable&) = delete;
  bool Schedule() { return impl_ && impl_->Schedule(); }
  bool ScheduleAfter(int64_t delay) { return impl_ && impl_->ScheduleAfter(delay); }
  MTSchedulableImpl* Impl() const { return impl_; }

 private:
  void (*release_)(MTSchedulableImpl*) = &MTSchedulableImpl::Release;
  MTSchedulableImpl* impl_;
};

class MTRecurring {
 public:
  MTRecurring(std::function<void()> fn, int64_t period, const StrandPtr& strand = StrandPtr())
      : impl_(MTRecurringImpl::Create(std::move(fn), period, strand)) {}
  ~MTRecurring() {
    if (impl_) release_(impl_);
  }
  MTRecurring(const MTRecurring&) = delete;
  MTRecurring& operator=(const MTRecurring&) = delete;
  MTRecurringImpl* Impl() const { return impl_; }

 private:
  void (*release_)(MTSchedulableImpl*) = &MTSchedulableImpl::Release;
  MTRecurringImpl* impl_;
};

}  // namespace nbrt
