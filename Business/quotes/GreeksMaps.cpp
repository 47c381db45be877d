/*
 * Sets up a table-driven keyed map for option greeks: one row names the reply codes it takes and
 * builds the subscribe, snapshot and cancel requests for a key.
 */
#include "Business/quotes/GreeksMaps.h"

#include "Business/quotes/QuoteRequests.h"

using nbnet::Service;
using nbrt::ObserverQueue;

namespace nbquotes {

using namespace QuoteMessages;

GreeksSubscriptionMap::GreeksSubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue)
    : TableKeyedMap(service, std::move(queue), "Greeks", [] {
        // The row is built by a lambda called on the spot, because the base constructor needs it
        // complete.
        Row r;
        r.filterCodes = {kRspGreeksUpdate, kRspGreeksSnapshot};
        r.accepts = {kRspError, kRspGreeksUpdate};
        r.snapshots = {kRspGreeksSnapshot};
        // The second argument is ignored: the request depends on the key alone.
        r.subscribe = [](const std::string& key, int32_t) { return MakeCountedRequest(kReqGreeksDynamic, key); };
        r.snapshot = [](const std::string& key, int32_t) { return MakeCountedRequest(kReqGreeksStatic, key); };
        r.cancel = [](const std::string& key) { return MakeCountedRequest(kReqGreeksCancel, key); };
        return r;
      }()) {}

}  // namespace nbquotes
