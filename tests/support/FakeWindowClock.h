#pragma once
// A window clock a test sets: both readings are the ticks it holds.
#include <cstdint>

#include "ui/frame/base/WindowClock.h"

namespace nbtest {

class FakeWindowClock : public nbui::frame::WindowClock {
 public:
  explicit FakeWindowClock(int64_t ticks = 0) : ticks(ticks) {}
  int64_t UtcNowTicks() const override { return ticks; }
  int64_t SteadyNowTicks() const override { return ticks; }
  int64_t ticks;
};

}  // namespace nbtest
