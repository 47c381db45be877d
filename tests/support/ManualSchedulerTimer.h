#pragma once
// A scheduler timer that fires only when the test says so.
#include <cstdint>
#include <functional>

#include "runtime/ObserverScheduler.h"

namespace nbtest {

class ManualSchedulerTimer final : public nbrt::ObserverScheduler::Timer {
 public:
  // self: where the scheduler's timer can be reached once the scheduler owns it.
  explicit ManualSchedulerTimer(ManualSchedulerTimer** self) { *self = this; }
  void Arm(int64_t, int64_t waitNs, std::function<void(bool)> done) override {
    if (done_) ++replaced;
    lastWaitNs = waitNs;
    done_ = std::move(done);
  }
  void Cancel() override { done_ = nullptr; }
  void Fire() {
    auto d = std::move(done_);
    done_ = nullptr;
    if (d) d(true);
  }
  int64_t lastWaitNs = -1;
  int replaced = 0;

 private:
  std::function<void(bool)> done_;
};

}  // namespace nbtest
