#include "ui/grid/ColumnImpl.h"

#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::CurrentUtcDay;

namespace nbui::grid {

namespace {
uint32_t sharedSecond = 0;
}  // namespace

const ColumnIDPtr& ThermographColumnId() {
  static const ColumnIDPtr id = ColumnID::Get("COL_THERMOGRAPH");
  return id;
}

uint32_t TickingCell::NowSecond() {
  const int64_t ticks = plat::UtcNowTicks() - CurrentUtcDay();
  sharedSecond = static_cast<uint32_t>(ticks / plat::kTicksPerSecond);
  return sharedSecond;
}

TickingCell::TickingCell() : lastChecked(sharedSecond) {}

bool TickingCell::CheckSecond() {
  const uint32_t now = NowSecond();
  if (now != lastChecked) {
    // Mend: the count restarts at midnight (a smaller second starts a new day); stepping only
    // on a greater second would stop every cell until the previous day's last second.
    if (now < lastChecked) lastChanged = 0;
    if (OnSecond()) lastChanged = now;
    lastChecked = now;
  }
  return lastChanged >= now;
}

}  // namespace nbui::grid
