/*
 * Records which windows claim each symbol and how many windows show each list name. A claim
 * creates or joins the symbol's entry, and a new entry beyond the limit is also queued as waiting.
 * When the last claim on a permitted symbol goes, the longest-waiting symbol may take its place
 * and is returned to the caller. List names are counted independently of the symbols.
 */
#include "ui/watchlist/WatchlistSymbolTable.h"

#include <algorithm>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"

namespace nbui::watchlist {

using nbconfig::QVConfig;
WatchlistSymbolTable& WatchlistSymbolTable::Instance() {
  // Allocated once and not deleted, so no destructor runs at exit and the table stays usable
  // during static teardown.
  static WatchlistSymbolTable* table = new WatchlistSymbolTable();
  return *table;
}

WatchlistSymbolTable::WatchlistSymbolTable() { Reset(); }

void WatchlistSymbolTable::Reset() {
  entries_.clear();
  waiting_.clear();
  listCounts_.clear();
  appliedNames_.clear();
  limitMessageArmed = false;
  limit = nullptr;
  applyMaxLimits = nullptr;
}

namespace {
bool AppliesMaxLimits(QVConfig* config, const std::function<bool()>& given) {
  if (given) return given();
  return config && config->Rights().ApplyMaxLimits.value;
}
}  // namespace

uint32_t WatchlistSymbolTable::Limit(QVConfig* config) const {
  // The replacement function is asked first and works without a configuration. applyMaxLimits
  // alone does not, because a null config already means no limit.
  if (limit) return limit();
  if (!config || !AppliesMaxLimits(config, applyMaxLimits)) return 0;
  return config->Settings().MaxLimitWathlistRows.value;
}

void WatchlistSymbolTable::RearmLimitMessage(QVConfig* config) {
  limitMessageArmed = AppliesMaxLimits(config, applyMaxLimits);
}

std::string WatchlistSymbolTable::ClaimSymbolEntry(QVWatchlistWndCommon* window, const std::string& symbol,
                                                   QVConfig* config) {
  const uint32_t max = Limit(config);
  auto it = entries_.find(symbol);
  bool permitted;
  if (it == entries_.end()) {
    // Refused symbols count in the size too. With a limit of 2, A and B are permitted; C finds two
    // entries and is refused.
    permitted = max == 0 || entries_.size() < max;
    entries_.emplace(symbol, Entry{{window}, permitted});
    if (!permitted) waiting_.push_back(symbol);
  } else {
    auto& windows = it->second.windows;
    // A window claiming again is not listed twice. Joining a refused symbol returns empty without
    // queuing it again, since only a new entry is queued.
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
    permitted = it->second.permitted;
  }
  return permitted ? symbol : std::string();
}

std::string WatchlistSymbolTable::ReleaseSymbolEntry(QVWatchlistWndCommon* window, const std::string& symbol,
                                                     QVConfig* config) {
  auto it = entries_.find(symbol);
  if (it == entries_.end()) return {};
  auto& windows = it->second.windows;
  if (windows.size() >= 2) {
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    return {};
  }
  const bool wasPermitted = it->second.permitted;
  const size_t before = entries_.size();
  entries_.erase(it);
  // Mend: a waiting symbol whose entry has gone leaves the queue with it, and a stale head is
  // passed over; returned, it would take the freed place for a symbol no window shows.
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), symbol), waiting_.end());
  const uint32_t max = Limit(config);
  // The count before the erase shows whether the table was over the limit. With a limit of 2 and
  // A, B permitted and C waiting, releasing A gives before = 3, so C is let in. Releasing a
  // refused symbol frees no place.
  if (max == 0 || max >= before || !wasPermitted) return {};
  while (!waiting_.empty()) {
    const std::string next = waiting_.front();
    waiting_.pop_front();
    auto waiting = entries_.find(next);
    if (waiting == entries_.end()) continue;
    // Marked before returning, so later claims on the symbol succeed at once; WindowsOf gives the
    // windows that were waiting for it.
    waiting->second.permitted = true;
    return next;
  }
  return {};
}

std::vector<QVWatchlistWndCommon*> WatchlistSymbolTable::WindowsOf(const std::string& symbol) const {
  auto it = entries_.find(symbol);
  return it == entries_.end() ? std::vector<QVWatchlistWndCommon*>() : it->second.windows;
}

const WatchlistSymbolTable::Entry* WatchlistSymbolTable::Find(const std::string& symbol) const {
  auto it = entries_.find(symbol);
  return it == entries_.end() ? nullptr : &it->second;
}

void WatchlistSymbolTable::CountListName(const std::string& name) {
  // A new name starts at 0, so only its first window adds it to appliedNames_. ReleaseListName
  // removes it from both containers at 0, which keeps them in step.
  if (++listCounts_[name] == 1) appliedNames_.insert(name);
}

bool WatchlistSymbolTable::ReleaseListName(const std::string& name) {
  auto it = listCounts_.find(name);
  if (it == listCounts_.end()) return false;
  if (--it->second > 0) return false;
  listCounts_.erase(it);
  appliedNames_.erase(name);
  return true;
}

int32_t WatchlistSymbolTable::ListNameCount(const std::string& name) const {
  auto it = listCounts_.find(name);
  return it == listCounts_.end() ? 0 : it->second;
}

}  // namespace nbui::watchlist
