#include "runtime/ExtensionObserver.h"

#include "runtime/NimbrelTrader.h"
#include "runtime/Observer.h"

namespace nbrt {

Observer* HostObserverOf(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return nullptr;
  // The host observers derive from both: a cross-cast finds the runtime part.
  return dynamic_cast<Observer*>(observer->impl);
}

std::vector<int64_t> ExtensionFilterCodes(const int64_t* codes, int32_t count) {
  if (!codes || count <= 0) return {-1};
  return std::vector<int64_t>(codes, codes + count);
}

}  // namespace nbrt
