#pragma once
// The process's time zone as a zone record: from TZ (a zone name or a POSIX rule), else
// /etc/localtime. A zone file gives every transition it lists, and its POSIX footer as the
// rule after the last one.
#include <string_view>

#include "runtime/TimeZoneInfo.h"

namespace nbcommon {

// Filled once on first use; read-only afterwards. Without a readable zone it stays UTC.
const nbrt::TimeZoneInfo& LocalTimeZone();
// A POSIX TZ rule ("EST5EDT,M3.2.0,M11.1.0", "<+0330>-3:30") as a zone record; false when
// the text is not one (the record is then left as it was).
bool TimeZoneFromPosix(std::string_view rule, nbrt::TimeZoneInfo& zone);
// The zone of a TZ value (null or empty: /etc/localtime).
bool LoadTimeZone(const char* tz, nbrt::TimeZoneInfo& zone);

}  // namespace nbcommon
