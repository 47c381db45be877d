/*
 * Takes the current UTC day's start from the present tick count and scales the difference.
 */
#include "ui/grid/GridSmallHelpers.h"

#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::CurrentUtcDay;

namespace nbui::grid {

int64_t MillisecondsSinceUtcMidnight() { return (plat::UtcNowTicks() - CurrentUtcDay()) / plat::kTicksPerMs; }

}  // namespace nbui::grid
