#pragma once
// A window clock a test sets by hand: both times stand where the test puts them.
#include <cstdint>

#include "ui/frame/base/WindowClock.h"

namespace nbtest {

class FakeWindowClock : public nbui::frame::WindowClock {
 public:
  explicit FakeWindowClock(int64_t utc = 0, int64_t steady = 0) : utc(utc), steady(steady) {}
  int64_t UtcNowTicks() const override { return utc; }
  int64_t SteadyNowTicks() const override { return steady; }

  int64_t utc;
  int64_t steady;
};

}  // namespace nbtest
