#pragma once
// WindowClock: the clock a window reads its times from, handed with its context. The system's
// clock unless the maker hands another (a test's fixed clock).
#include <cstdint>

#include "platform/core/Clock.h"

namespace nbui::frame {

class WindowClock {
 public:
  virtual ~WindowClock() = default;
  // 100-ns ticks since 1 January 1970 UTC.
  virtual int64_t UtcNowTicks() const { return plat::UtcNowTicks(); }
  // Monotonic 100-ns ticks from an arbitrary start.
  virtual int64_t SteadyNowTicks() const { return plat::SteadyNowTicks(); }

  // The system's clock, for the whole run.
  static const WindowClock& System() {
    static const WindowClock system;
    return system;
  }
};

}  // namespace nbui::frame
