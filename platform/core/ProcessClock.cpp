/*
 * Measures elapsed milliseconds from a tick count taken during static initialization, 10,000 ticks
 * to one.
 */
#include "platform/core/ProcessClock.h"

#include "platform/core/Clock.h"

namespace plat {

namespace {
const int64_t g_processStartTicks = SteadyNowTicks();
}  // namespace

int64_t ProcessClockMillis() { return (SteadyNowTicks() - g_processStartTicks) / 10'000; }

}  // namespace plat
