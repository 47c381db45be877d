/*
 * Turns a map's entries into text lines, and gathers such lines from several maps by posting a job
 * to each. The caller returns before the jobs need to have run, so done must stay callable from
 * the maps' threads.
 */
#include "Business/quotes/SubscriptionDump.h"

#include <algorithm>

namespace nbquotes {

std::vector<std::string> SubscriptionLines(const std::string& mapName, const SubscriptionEntries& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size() + 1);
  lines.push_back(mapName + ": " + std::to_string(entries.size()) + (entries.size() == 1 ? " key" : " keys"));
  // Sorts pointers instead of copying the entries; they stay valid because the container is not
  // changed here.
  std::vector<const SubscriptionEntries::value_type*> sorted;
  sorted.reserve(entries.size());
  for (const auto& e : entries) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* e : sorted) {
    const size_t subscribers = e->second.observers ? e->second.observers->SlotCount() : 0;
    // Key "ABC" with 2 subscribers and 5 messages gives "  ABC  subscribers=2 messages=5".
    lines.push_back("  " + (e->first.empty() ? std::string("(all)") : e->first) +
                    "  subscribers=" + std::to_string(subscribers) +
                    " messages=" + std::to_string(e->second.messageCount));
  }
  return lines;
}

void CollectSubscriptionLines(const std::vector<std::shared_ptr<SubscriptionMap>>& maps,
                              const std::function<void(std::vector<std::string> lines)>& done) {
  for (const auto& map : maps) {
    if (!map) continue;
    // A weak pointer keeps the queued job from prolonging the map's life.
    std::weak_ptr<SubscriptionMap> weak = map;
    map->Post([weak, done] {
      std::shared_ptr<SubscriptionMap> m = weak.lock();
      if (!m) return;
      SubscriptionEntries entries;
      m->CollectSubscriptions(entries);
      done(SubscriptionLines(m->GetMapName(), entries));
    });
  }
}

}  // namespace nbquotes
