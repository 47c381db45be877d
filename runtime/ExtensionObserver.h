#pragma once
// The runtime observer behind an extension observer: the program objects an extension attaches
// to (summaries, quotes, the account, sorts) keep the host observer made for it.
#include <cstdint>
#include <vector>

namespace nbrt::NimbrelTrader { class N_Observer; }

namespace nbrt {

class Observer;

// The host observer of an extension observer, or null (none given, none made yet, or a host
// observer that is not a runtime observer).
Observer* HostObserverOf(NimbrelTrader::N_Observer* observer);

// The filter codes an extension passes: none means every message.
std::vector<int64_t> ExtensionFilterCodes(const int64_t* codes, int32_t count);

}  // namespace nbrt
