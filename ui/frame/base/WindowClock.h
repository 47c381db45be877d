#pragma once
// The clock the windows read: the system's unless the window's context was handed another
// (tests hand a settable one).
#include <cstdint>

namespace nbui::frame {

class WindowClock {
 public:
  virtual ~WindowClock() = default;
  // 100-ns ticks since 1970 UTC (plat::UtcNowTicks).
  virtual int64_t UtcNowTicks() const;
  // Monotonic 100-ns ticks from an arbitrary start (plat::SteadyNowTicks).
  virtual int64_t SteadyNowTicks() const;
  // The system's clock.
  static const WindowClock& System();
};

}  // namespace nbui::frame
