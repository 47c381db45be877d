/*
 * Decides which summaries a scanner leaves out and turns those settings into one line of text and
 * back. Exclusions are sets of closed intervals, either one set for a figure or one per time
 * frame, and Accepts rejects a summary as soon as one test fails. WriteFilterText and
 * ReadFilterText share a fixed field order with no field names, so a field added or moved in one
 * must be matched in the other. Market permissions come from the rights object, both for the
 * defaults and for what a stored text may select.
 */
#include "Business/sorter/VexscanFilter.h"

#include <algorithm>

#include "Business/sorter/SortColumns.h"
#include "config/IdNameMap.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/ValueText.h"
#include "runtime/NumberText.h"
#include "runtime/Utf8.h"

using nbconfig::IdNameMap;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
namespace valuetext = nbconfig::valuetext;

using nbrt::AppendUtf8;
using nbrt::DecodeUtf8;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;

namespace IntradayMinuteStats = nbsecmaster::IntradayMinuteStats;
using nbsecmaster::SummaryData;

namespace nbsorter {

// ---- Interval sets.

namespace {
// An absent lower bound is the smallest, an absent upper bound the largest.
double LowerOf(const IntervalSet::Bound& b) { return b ? *b : -HUGE_VAL; }
double UpperOf(const IntervalSet::Bound& b) { return b ? *b : HUGE_VAL; }
// Two absent bounds are equal, and an absent one differs from any number. The first test also
// keeps the dereference below from reading an empty bound.
bool SameBound(const IntervalSet::Bound& a, const IntervalSet::Bound& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}
}  // namespace

// Absorbs each stored interval that overlaps or touches the new one, then stores the union. With 1
// to 3 stored, inserting 3 to 5 touches at 3, widens the lower bound to 1 and leaves the single
// interval 1 to 5. An absent bound already reaches furthest, so it is not replaced.
void IntervalSet::Insert(Bound lower, Bound upper) {
  for (auto it = intervals_.begin(); it != intervals_.end();) {
    const bool touches = LowerOf(it->first) <= UpperOf(upper) && LowerOf(lower) <= UpperOf(it->second);
    if (!touches) {
      ++it;
      continue;
    }
    if (lower && (!it->first || *it->first < *lower)) lower = it->first;
    if (upper && (!it->second || *it->second > *upper)) upper = it->second;
    it = intervals_.erase(it);
  }
  intervals_[lower] = upper;
}

// Both ends count as inside. Just one interval is examined, the last that starts below x, so this
// relies on intervals that do not overlap. With 1 to 3 and 5 upwards, 4 is checked against 1 to 3
// and is outside, while 7 is checked against 5 upwards and is inside.
bool IntervalSet::Contains(double x) const {
  if (intervals_.empty()) return false;
  auto it = intervals_.lower_bound(Bound(x));
  // An interval starting exactly at x is found here and not by the step back, which would land on
  // the one before it.
  if (it != intervals_.end() && it->first && *it->first == x) return true;
  if (it == intervals_.begin()) return false;
  const auto& [lower, upper] = *std::prev(it);
  if (!upper) return !lower || *lower <= x;
  if (!lower) return x <= *upper;
  return *lower <= x && x <= *upper;
}

bool IntervalSet::operator==(const IntervalSet& o) const {
  // The sizes must match first: std::equal is given no end for the second range and would run past
  // it.
  if (intervals_.size() != o.intervals_.size()) return false;
  return std::equal(intervals_.begin(), intervals_.end(), o.intervals_.begin(), [](const auto& a, const auto& b) {
    return SameBound(a.first, b.first) && SameBound(a.second, b.second);
  });
}

// ---- Markets.

const QVConfigRights* ScannerRightsOf(QVConfig* config) { return config ? &config->Rights() : nullptr; }

// Goes from code to market key to permission name to entitlement. Null rights, or a key without a
// permission name, refuse the market.
bool IsMarketCodePermitted(const QVConfigRights* rights, int32_t code) {
  if (!rights) return false;
  const auto& codeToKey = rights->PrimaryMarketExchanges.value;
  auto key = codeToKey.find(static_cast<char32_t>(code));
  // A code the table does not list is judged by the permission of market key A, not refused
  // outright.
  char32_t marketKey = key == codeToKey.end() ? U'A' : key->second;
  const auto& keyToName = rights->ExchangeToMarketPerm.value;
  auto name = keyToName.find(marketKey);
  return name != keyToName.end() && rights->HasEntitlement(name->second);
}

std::set<int32_t> DefaultScannerMarkets(const QVConfigRights* rights) {
  std::set<int32_t> markets;
  if (!rights) return markets;
  // The code u is kept out of the defaults even when permitted; a stored market list can still
  // select it.
  for (const auto& [code, name] : rights->PrimaryMarketCodes.value)
    if (code != U'u' && IsMarketCodePermitted(rights, static_cast<int32_t>(code)))
      markets.insert(static_cast<int32_t>(code));
  return markets;
}

std::string ScannerMarketName(const QVConfigRights* rights, int32_t code) {
  return (rights ? rights->MarketNames() : IdNameMap()).NameFor(static_cast<uint32_t>(code));
}

// ---- The record.

VexscanFilter::VexscanFilter(const QVConfigRights* rights) : markets(DefaultScannerMarkets(rights)) {
  // An interval from 0 to 0 holds just the value zero, so a new filter drops summaries whose last,
  // or whose volume or volume rate for frame -1, is exactly zero.
  excludedLast.Insert(0.0, 0.0);
  excludedVolumeRate[-1].Insert(0.0, 0.0);
  excludedVolume[-1].Insert(0.0, 0.0);
}

// IsExcluded searches by halves and needs this order, so new lists should come through here.
// Sorting also makes equality independent of the order in which symbols were given.
void VexscanFilter::SetExcludedSymbols(std::vector<std::string> symbols) {
  std::sort(symbols.begin(), symbols.end());
  excludedSymbols = std::move(symbols);
}

bool VexscanFilter::IsExcluded(std::string_view symbol) const {
  return std::binary_search(excludedSymbols.begin(), excludedSymbols.end(), symbol,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

bool VexscanFilter::operator==(const VexscanFilter& o) const {
  return highLowMode == o.highLowMode && indicationMode == o.indicationMode && timeFrame == o.timeFrame &&
         newHighsLowsOnly == o.newHighsLowsOnly && markets == o.markets && showBuyHeavy == o.showBuyHeavy &&
         showSellHeavy == o.showSellHeavy && showBalanced == o.showBalanced && showRegBuy == o.showRegBuy &&
         showRegSell == o.showRegSell && excludedLast == o.excludedLast && excludedVolumeRate == o.excludedVolumeRate &&
         excludedVolume == o.excludedVolume && excludedRange == o.excludedRange && excludedChange == o.excludedChange &&
         excludedPercentChange == o.excludedPercentChange && excludedSymbols == o.excludedSymbols &&
         scrollBest == o.scrollBest;
}

namespace {
using namespace TimeFrameFigures;
int32_t StateOf(const SummaryData& s, int32_t n) { return static_cast<int32_t>(State(s, n)); }
double HighOf(const SummaryData& s, int32_t n) { return High(s, n); }
double LowOf(const SummaryData& s, int32_t n) { return Low(s, n); }
double FirstOf(const SummaryData& s, int32_t n) { return First(s, n); }
int64_t VolumeOf(const SummaryData& s, int32_t n) { return Volume(s, n); }

// Calls value once for each frame that has an entry, until one hits. An empty map excludes
// nothing.
template <class F>
bool AnyContains(const TimeFrameIntervals& map, F value) {
  for (const auto& [frame, set] : map)
    if (set.Contains(value(frame))) return true;
  return false;
}
}  // namespace

// Neither markets nor excludedSymbols is consulted here; VexscanSortObject::WantsSymbol screens
// symbols before they become elements. The time now matters just for the per-minute volume rate.
bool VexscanFilter::Accepts(const SummaryData& s, int64_t now) const {
  if (highLowMode >= 1 && highLowMode <= 3) {
    const int32_t state = StateOf(s, timeFrame);
    // The edge is the state that no longer counts. With newHighsLowsOnly a state of 1 or -1 fails
    // and 2 or -2 passes; without it, any state but 0 is high or low.
    const int32_t edge = newHighsLowsOnly ? 1 : 0;
    const bool high = state > edge, low = state < -edge;
    // Mode 1 needs a high, mode 2 a low, and mode 3 takes either. Other modes skip the test
    // altogether.
    if (highLowMode == 1 ? !high : highLowMode == 2 ? !low : !(high || low)) return false;
  }
  // Mode 1 wants both prices set and mode 2 wants neither, so a summary with just one of them
  // fails in both modes.
  if (indicationMode == 1 && !(s.indicationPrice2 != 0 && s.indicationPrice1 != 0)) return false;
  if (indicationMode == 2 && !(s.indicationPrice2 == 0 && s.indicationPrice1 == 0)) return false;
  if (!(showBuyHeavy && showSellHeavy && showBalanced)) {
    const int64_t buy = s.imbalanceFigure1, sell = s.imbalanceFigure2;
    // Equal figures, including two zeros, count as balanced.
    if (!(buy > sell ? showBuyHeavy : buy < sell ? showSellHeavy : showBalanced)) return false;
  }
  if (!(showRegBuy && showRegSell)) {
    const int64_t buy = s.imbalancePairA, sell = s.imbalancePairB;
    // Unlike the test above, a tie passes here whatever the two flags say.
    if (buy > sell ? !showRegBuy : buy < sell && !showRegSell) return false;
  }
  if (excludedLast.Contains(s.last)) return false;
  // Volume bounds are in thousands: a volume of 4200 is looked up as 4.2, so an interval from 0 to
  // 5 excludes it. The rate below is scaled the same way.
  if (AnyContains(excludedVolume, [&](int32_t n) { return static_cast<double>(VolumeOf(s, n)) / 1000; })) return false;
  if (AnyContains(excludedVolumeRate, [&](int32_t n) { return IntradayMinuteStats::AveragePerMinute(s, n, now) / 1000; }))
    return false;
  if (AnyContains(excludedRange, [&](int32_t n) { return HighOf(s, n) - LowOf(s, n); })) return false;
  // Without a first price the change counts as 0, so an interval that contains 0 excludes such
  // summaries too. The percentage follows the same rule, which also avoids a division by zero;
  // from 50 to 51 it gives 2.
  auto change = [&](int32_t n) { return FirstOf(s, n) == 0 ? 0.0 : s.last - FirstOf(s, n); };
  if (AnyContains(excludedChange, change)) return false;
  if (AnyContains(excludedPercentChange,
                  [&](int32_t n) { return FirstOf(s, n) == 0 ? 0.0 : (s.last - FirstOf(s, n)) * 100 / FirstOf(s, n); }))
    return false;
  return true;
}

// ---- The stored text.

namespace {

// An absent bound becomes empty text, which ReadBound turns back into an absent one. At most
// eleven decimals are kept, so a finer bound may come back slightly changed.
std::string BoundText(const IntervalSet::Bound& b) {
  if (!b) return std::string();
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = 1;
  style.maxDecimals = 11;
  style.grouping = false;
  return std::string(FormatNumberText(buffer, *b, style));
}

// Inside a time-frame entry the interval's ':' and '*' carry a backslash.
std::string IntervalsText(const IntervalSet& set, bool escaped) {
  const char* colon = escaped ? "\\:" : ":";
  const char* star = escaped ? "\\*" : "*";
  std::string out;
  for (const auto& [lower, upper] : set.Intervals()) {
    if (!out.empty()) out += star;
    out += BoundText(lower) + colon + BoundText(upper);
  }
  return out;
}

std::string MapText(const TimeFrameIntervals& map) {
  std::string out;
  for (const auto& [frame, set] : map) {
    if (!out.empty()) out += '*';
    out += std::to_string(frame) + ":" + IntervalsText(set, true);
  }
  return out;
}

// Empty pieces are kept: "5:" gives "5" and "", which is how an open upper bound is recognized.
// Empty text gives one empty piece. The views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char c) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == c) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

IntervalSet::Bound ReadBound(std::string_view t) {
  if (t.empty()) return std::nullopt;
  return valuetext::ReadDouble(t);
}

// An upper bound of 0 after a positive lower bound in the last interval means none.
void OpenLastInterval(IntervalSet& set) {
  auto& map = set.Mutable();
  if (map.empty()) return;
  auto& [lower, upper] = *std::prev(map.end());
  // So "5:0" reads as 5 and above, while "0:0" stays the single value zero because its lower bound
  // is not positive.
  if (lower && *lower > 0 && upper && *upper == 0) upper.reset();
}

void AddInterval(IntervalSet& set, std::string_view lower, std::string_view upper) {
  set.Emplace(ReadBound(lower), ReadBound(upper));
}

// Empty text and EMPTY both give a set that excludes nothing. A piece without exactly two parts is
// skipped and the rest still count.
IntervalSet ReadIntervals(std::string_view text) {
  IntervalSet set;
  if (text.empty() || text == "EMPTY") return set;
  for (std::string_view piece : Split(text, '*')) {
    std::vector<std::string_view> parts = Split(piece, ':');
    if (parts.size() == 2) AddInterval(set, parts[0], parts[1]);
  }
  // Has to wait until all pieces are in, because the last interval is the one with the highest
  // lower bound, not the last in the text.
  OpenLastInterval(set);
  return set;
}

// Unescaped, an entry's first interval has three ':' parts (frame, lower, upper) and each
// further interval of the same entry two.
TimeFrameIntervals ReadMap(std::string_view text) {
  // From "-1:0:5*7:9*2:1:4" frame -1 gets 0 to 5 and 7 to 9, and frame 2 gets 1 to 4. Two-part
  // pieces before the first frame have no entry to join and are skipped.
  TimeFrameIntervals map;
  if (text.empty() || text == "EMPTY") return map;
  IntervalSet* current = nullptr;
  std::set<int32_t> seen;
  for (std::string_view piece : Split(text, '*')) {
    std::vector<std::string_view> parts = Split(piece, ':');
    if (parts.size() == 3) {
      int32_t frame = static_cast<int32_t>(valuetext::ReadSigned(parts[0]));
      // The first entry for a frame wins. A repeated frame clears current, so the two-part pieces
      // that follow it are skipped as well.
      current = seen.insert(frame).second ? &map[frame] : nullptr;
      if (current) AddInterval(*current, parts[1], parts[2]);
    } else if (parts.size() == 2 && current) {
      AddInterval(*current, parts[0], parts[1]);
    }
  }
  for (auto& [frame, set] : map) OpenLastInterval(set);
  return map;
}

const char* Flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// Writes 24 fields, with the selected markets last. Six markets also have flags of their own among
// the earlier fields. There is no field for excludedSymbols.
std::string WriteFilterText(const VexscanFilter& f) {
  auto has = [&](char c) { return Flag(f.markets.count(c) != 0); };
  std::string markets;
  for (int32_t code : f.markets) {
    if (!markets.empty()) markets += '/';
    AppendUtf8(markets, static_cast<char32_t>(code));
  }
  const std::string fields[] = {std::to_string(f.timeFrame),
                                std::to_string(f.highLowMode),
                                has('Q'),
                                "",
                                has('N'),
                                has('A'),
                                IntervalsText(f.excludedLast, false),
                                MapText(f.excludedVolumeRate),
                                has('P'),
                                Flag(f.newHighsLowsOnly),
                                MapText(f.excludedVolume),
                                Flag(f.showBuyHeavy),
                                Flag(f.showSellHeavy),
                                Flag(f.showBalanced),
                                MapText(f.excludedRange),
                                MapText(f.excludedChange),
                                std::to_string(f.indicationMode),
                                Flag(f.showRegBuy),
                                Flag(f.showRegSell),
                                MapText(f.excludedPercentChange),
                                has('Z'),
                                has('V'),
                                std::to_string(f.scrollBest),
                                markets};
  std::string out;
  for (const std::string& field : fields) {
    // Comparing addresses puts the separator before every field but the first, empty ones
    // included, so the positions hold.
    if (&field != fields) out += '\'';
    out += field;
  }
  return out;
}

// Starts from the defaults for these rights and overwrites them field by field. A text that ends
// early leaves the remaining settings at their defaults, whereas an interval field that is present
// but empty clears the default exclusions.
VexscanFilter ReadFilterText(std::string_view text, const QVConfigRights* rights) {
  VexscanFilter f(rights);
  // Fields end at an apostrophe without a backslash before it; a backslash stands for the
  // character after it.
  size_t pos = 0;
  bool ended = text.empty();
  auto next = [&]() -> std::optional<std::string> {
    if (ended) return std::nullopt;
    std::string field;
    for (; pos < text.size() && text[pos] != '\''; ++pos) {
      // Drops the backslash and keeps the next character, even an apostrophe, so ReadMap sees
      // plain colons and stars. A lone backslash at the very end of the text is kept.
      if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
      field += text[pos];
    }
    // Reaching the end marks this field as the last. A text ending in an apostrophe still yields
    // one more, empty field.
    if (pos >= text.size()) ended = true;
    ++pos;
    return field;
  };
  // Anything that does not begin with 0 counts as set, and empty text as not set.
  auto flag = [](const std::string& t) { return !t.empty() && t[0] != '0'; };
  auto integer = [](const std::string& t) { return static_cast<int32_t>(valuetext::ReadSigned(t)); };
  // Markets named by their single flags are collected apart, because the list at the end overrides
  // them when it is filled.
  std::set<int32_t> flagged;
  auto market = [&](char code) {
    if (auto t = next(); t && flag(*t)) flagged.insert(code);
  };
  auto map = [&](TimeFrameIntervals& m) {
    if (auto t = next()) m = ReadMap(*t);
  };
  if (auto t = next()) f.timeFrame = integer(*t);
  if (auto t = next()) f.highLowMode = integer(*t);
  market('Q');
  // The fourth field is written empty and has no setting; it is read to keep the following fields
  // in step.
  next();
  market('N');
  market('A');
  if (auto t = next()) f.excludedLast = ReadIntervals(*t);
  map(f.excludedVolumeRate);
  market('P');
  if (auto t = next()) f.newHighsLowsOnly = flag(*t);
  map(f.excludedVolume);
  if (auto t = next()) f.showBuyHeavy = flag(*t);
  if (auto t = next()) f.showSellHeavy = flag(*t);
  if (auto t = next()) f.showBalanced = flag(*t);
  map(f.excludedRange);
  map(f.excludedChange);
  if (auto t = next()) f.indicationMode = integer(*t);
  if (auto t = next()) f.showRegBuy = flag(*t);
  if (auto t = next()) f.showRegSell = flag(*t);
  map(f.excludedPercentChange);
  market('Z');
  market('V');
  if (auto t = next()) f.scrollBest = integer(*t);
  // A filled list replaces the defaults and --EMPTY selects no market. A missing or empty list
  // keeps the defaults and adds the flagged markets.
  std::optional<std::string> list = next();
  if (list && *list == "--EMPTY") {
    f.markets.clear();
  } else if (list && !list->empty()) {
    f.markets.clear();
    for (std::string_view piece : Split(*list, '/'))
      if (!piece.empty()) {
        char32_t cp = 0;
        // Just the first character of each piece is used as the code.
        DecodeUtf8(piece, 0, cp);
        f.markets.insert(static_cast<int32_t>(cp));
      }
  } else {
    f.markets.insert(flagged.begin(), flagged.end());
  }
  // Comes last so that it covers defaults, flags and list alike: a stored text cannot select a
  // market the rights do not permit. With null rights no market remains.
  std::erase_if(f.markets, [&](int32_t code) { return !IsMarketCodePermitted(rights, code); });
  return f;
}

}  // namespace nbsorter
