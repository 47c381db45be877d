#pragma once
// The scanner's filter: which summaries the ranking shows. A plain value; the window keeps
// it as its "NBF" setting, copies it before a change and hands immutable copies to the
// sorter's strand.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Business/secmaster/Summary.h"
#include "config/ValueAtomic.h"

namespace nbconfig { class QVConfig; class QVConfigRights; }

namespace nbsorter {

// Closed intervals keyed by their lower bound (absent: minus infinity, first); an absent
// upper bound is plus infinity. Kept disjoint.
class IntervalSet {
 public:
  using Bound = std::optional<double>;
  struct KeyLess {
    bool operator()(const Bound& a, const Bound& b) const { return !a ? static_cast<bool>(b) : b && *a < *b; }
  };
  using Map = std::map<Bound, Bound, KeyLess>;

  // Adds [lower, upper], merged with every interval it overlaps or touches.
  void Insert(Bound lower, Bound upper);
  bool Contains(double x) const;
  bool Empty() const { return intervals_.empty(); }
  const Map& Intervals() const { return intervals_; }
  // Reading the stored text: the first interval read under a lower bound stays.
  bool Emplace(Bound lower, Bound upper) { return intervals_.emplace(lower, upper).second; }
  Map& Mutable() { return intervals_; }
  bool operator==(const IntervalSet& o) const;

 private:
  Map intervals_;
};

using TimeFrameIntervals = std::map<int32_t, IntervalSet>;

class VexscanFilter {
 public:
  // The defaults; the markets are every market the rights permit but 'u' (none without rights).
  explicit VexscanFilter(const nbconfig::QVConfigRights* rights);

  int32_t highLowMode = 0;     // 0 none, 1 highs, 2 lows, 3 both
  int32_t indicationMode = 0;  // 0 none, 1 with an indication, 2 without
  int32_t timeFrame = -1;      // minutes 1 to 60, else the day
  bool newHighsLowsOnly = true;
  std::set<int32_t> markets;   // empty: no restriction
  bool showBuyHeavy = true, showSellHeavy = true, showBalanced = true;
  bool showRegBuy = true, showRegSell = true;
  IntervalSet excludedLast;
  TimeFrameIntervals excludedVolumeRate;  // thousands of shares per minute
  TimeFrameIntervals excludedVolume;      // thousands of shares
  TimeFrameIntervals excludedRange;
  TimeFrameIntervals excludedChange;
  TimeFrameIntervals excludedPercentChange;
  std::vector<std::string> excludedSymbols;  // sorted
  // 0 the ranking, 1 Scroll Best with the newest on top, 2 the newest at the bottom.
  int32_t scrollBest = 0;

  void SetExcludedSymbols(std::vector<std::string> symbols);
  bool IsExcluded(std::string_view symbol) const;
  // The market and excluded-symbol test the sort object makes when it takes a summary.
  bool WantsMarket(int32_t marketCode) const { return markets.empty() || markets.count(marketCode) != 0; }
  // nowTicks: the clock for per-minute rates of the day (0: the system clock).
  bool Accepts(const nbsecmaster::SummaryData& s, int64_t nowTicks = 0) const;

  bool operator==(const VexscanFilter& o) const;
};

// The market rules read from a configuration's rights; without rights nothing is permitted
// and the market table is empty. The rights of a configuration (none without one):
const nbconfig::QVConfigRights* ScannerRightsOf(nbconfig::QVConfig* config);
// Whether the user's entitlements allow a market code (absent codes map to the key 'A').
bool IsMarketCodePermitted(const nbconfig::QVConfigRights* rights, int32_t code);
// The market codes of the market table, ascending, but 'u', that are permitted.
std::set<int32_t> DefaultScannerMarkets(const nbconfig::QVConfigRights* rights);
// The market table's name of a code; the code's character and "XXX" without one.
std::string ScannerMarketName(const nbconfig::QVConfigRights* rights, int32_t code);

// The stored text: 24 fields separated by "'". An empty market set is written as an empty
// field 24, which reads back as the default markets; "--EMPTY" there reads as no markets.
// Reading keeps only the markets the rights permit.
std::string WriteFilterText(const VexscanFilter& f);
VexscanFilter ReadFilterText(std::string_view text, const nbconfig::QVConfigRights* rights);

}  // namespace nbsorter

namespace nbconfig {

template <>
struct ValueText<nbsorter::VexscanFilter> {
  static std::string Write(const nbsorter::VexscanFilter& f) { return nbsorter::WriteFilterText(f); }
  // A text read without rights keeps no market; a window's filter setting reads with its
  // configuration's rights (its value overrides the reading).
  static nbsorter::VexscanFilter Read(std::string_view t) { return nbsorter::ReadFilterText(t, nullptr); }
  static bool Differs(const nbsorter::VexscanFilter& a, const nbsorter::VexscanFilter& b) { return !(a == b); }
};

}  // namespace nbconfig
