#pragma once
// Option greeks per option symbol, a snapshot then updates: a plain keyed map. The key is
// the option symbol exactly as the subscriber gives it.
#include "Business/quotes/KeyedMaps.h"

namespace nbquotes {

class GreeksSubscriptionMap : public TableKeyedMap {
 public:
  GreeksSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};

}  // namespace nbquotes
