#pragma once
// Plain listings of subscription maps, for the log dump and the subscriptions dialog: a
// line with the map's name and key count, then one line per key (sorted) with its
// subscriber and message counts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/SubscriptionMap.h"

namespace nbquotes {

std::vector<std::string> SubscriptionLines(const std::string& mapName, const SubscriptionEntries& entries);

// Lists each map on the map's own thread (its keys belong to that thread) and hands the
// lines to done there, one call per map; maps gone by then are skipped.
void CollectSubscriptionLines(const std::vector<std::shared_ptr<SubscriptionMap>>& maps,
                              const std::function<void(std::vector<std::string> lines)>& done);

}  // namespace nbquotes
