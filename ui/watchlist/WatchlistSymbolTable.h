#pragma once
// The tables every watchlist window of the process shares: the symbol entry table, which
// limits how many distinct symbols all watchlist windows together stream (refused symbols
// wait in arrival order for a free place), and the open-watchlist count, the windows that
// show each list name. User-interface thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace nbconfig { class QVConfig; }

namespace nbui::watchlist {

class QVWatchlistWndCommon;

class WatchlistSymbolTable {
 public:
  struct Entry {
    std::vector<QVWatchlistWndCommon*> windows;
    bool permitted = false;
  };

  static WatchlistSymbolTable& Instance();

  // The window claims the symbol under the limit of the window's configuration; the symbol
  // when it may stream, else empty (it then waits).
  std::string ClaimSymbolEntry(QVWatchlistWndCommon* window, const std::string& symbol,
                               nbconfig::QVConfig* config);
  // The window's claim goes; the waiting symbol this release let in, else empty.
  std::string ReleaseSymbolEntry(QVWatchlistWndCommon* window, const std::string& symbol,
                                 nbconfig::QVConfig* config);
  // The windows that claim the symbol (none when it has no entry).
  std::vector<QVWatchlistWndCommon*> WindowsOf(const std::string& symbol) const;
  const Entry* Find(const std::string& symbol) const;
  size_t Size() const { return entries_.size(); }
  const std::deque<std::string>& Waiting() const { return waiting_; }

  // The list names of open windows.
  void CountListName(const std::string& name);
  // True when the last window showing the name released it.
  bool ReleaseListName(const std::string& name);
  int32_t ListNameCount(const std::string& name) const;
  bool IsListNameApplied(const std::string& name) const { return appliedNames_.count(name) != 0; }

  // The one-shot flag of the limit message, re-armed from the configuration's ApplyMaxLimits
  // when a list changes.
  bool limitMessageArmed = false;
  void RearmLimitMessage(nbconfig::QVConfig* config);

  // The limit in force under the configuration (0: none, as without one): MaxLimitWathlistRows
  // while the right ApplyMaxLimits is on. Read at every claim and release.
  uint32_t Limit(nbconfig::QVConfig* config) const;
  // Set, these stand for the configuration's limit and right (tests).
  std::function<uint32_t()> limit;
  std::function<bool()> applyMaxLimits;
  // Back to the configuration's and empty tables (tests).
  void Reset();

 private:
  WatchlistSymbolTable();
  std::unordered_map<std::string, Entry> entries_;
  std::deque<std::string> waiting_;
  std::map<std::string, int32_t> listCounts_;
  std::set<std::string> appliedNames_;
};

}  // namespace nbui::watchlist
