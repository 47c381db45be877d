#pragma once
// The scanner's sort columns: one small immutable object per column that orders two
// summaries, writes one summary's value, names the column that breaks its ties and lists the
// quote messages after which its value can change. The market-data columns read a summary
// directly; the time-frame columns read one of its minute windows or the day.
//
// Mend: a NaN sorts like a missing value, after every number in both directions; left
// unordered it broke the strict weak order the sort needs (undefined behaviour).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Business/secmaster/Summary.h"

namespace nbaccounts { class Account; }

namespace nbsorter {

enum class PartialOrder : int8_t { kLess = -1, kEquivalent = 0, kGreater = 1, kUnordered = 2 };

class IVexscanSorterComparator {
 public:
  virtual ~IVexscanSorterComparator() = default;
  // Less: a is listed before b.
  virtual PartialOrder Compare(const nbsecmaster::SummaryData& a, const nbsecmaster::SummaryData& b) const = 0;
  virtual std::string Text(const nbsecmaster::SummaryData& s) const = 0;
  virtual int32_t TieBreakCode() const { return 1; }
  virtual std::vector<int64_t> UpdateMessageTypes() const { return {}; }
  // A number that orders like Compare wherever two keys differ (equal keys say nothing);
  // false for a column without one.
  virtual bool SortKey(const nbsecmaster::SummaryData& s, double& key) const { return false; }
};
using SorterComparatorPtr = std::shared_ptr<const IVexscanSorterComparator>;

namespace SorterText {
// 2 to 4 decimals, half away from zero; "nan", "inf", "-inf".
std::string Price(double v);
// 2 to 11 decimals.
std::string Fixed(double v);
std::string Integer(int64_t v);
// A UTC time in 100-ns ticks as Eastern "2024/03/15 09:31:05.123".
std::string DateTime(int64_t utcTicks);
// year | month << 16 | day << 24 as "2024/03/15".
std::string Date(uint32_t packed);
}  // namespace SorterText

namespace SorterCompare {
inline PartialOrder Sign(int64_t d) {
  return d < 0 ? PartialOrder::kLess : d > 0 ? PartialOrder::kGreater : PartialOrder::kEquivalent;
}
// A NaN goes after every number whichever the direction.
inline PartialOrder Real(double a, double b, bool ascending) {
  const bool na = a != a, nb = b != b;
  if (na || nb) return na && nb ? PartialOrder::kEquivalent : na ? PartialOrder::kGreater : PartialOrder::kLess;
  if (a == b) return PartialOrder::kEquivalent;
  return (a < b) == ascending ? PartialOrder::kLess : PartialOrder::kGreater;
}
inline PartialOrder Int(int64_t a, int64_t b, bool ascending) { return Sign(ascending ? (a > b) - (a < b) : (b > a) - (b < a)); }
inline PartialOrder Text(std::string_view a, std::string_view b, bool ascending) {
  int c = a.compare(b);
  return Sign(ascending ? c : -c);
}
inline PartialOrder Of(double a, double b, bool asc) { return Real(a, b, asc); }
inline PartialOrder Of(int64_t a, int64_t b, bool asc) { return Int(a, b, asc); }
inline PartialOrder Of(std::string_view a, std::string_view b, bool asc) { return Text(a, b, asc); }
// The key of a number: the value, negated for descending; a NaN after every number.
template <class T>
inline bool Key(T v, bool ascending, double& key) {
  if constexpr (std::is_arithmetic_v<T>) {
    const double d = static_cast<double>(v);
    key = d != d ? std::numeric_limits<double>::infinity() : ascending ? d : -d;
    return true;
  } else {
    return false;
  }
}
}  // namespace SorterCompare

// The quote message types a column's value follows.
namespace SorterUpdates {
constexpr int64_t kL1 = 3223, kL1Update = 3224, kL1Change = 3228, kImbalance = 3304, kIndication = 3327,
                  kChartSnapshot = 3602, kChartUpdate = 3604;
}

// A market-data column: Col gives Value (double, int64_t or text) and Text of a summary and
// its update group. Direction 1 ascending, 0 descending.
template <int Ascending, class Col>
class SC_Column : public IVexscanSorterComparator {
 public:
  PartialOrder Compare(const nbsecmaster::SummaryData& a, const nbsecmaster::SummaryData& b) const override {
    return SorterCompare::Of(Col::Value(a), Col::Value(b), Ascending != 0);
  }
  std::string Text(const nbsecmaster::SummaryData& s) const override { return Col::Text(s); }
  std::vector<int64_t> UpdateMessageTypes() const override { return Col::Updates(); }
  bool SortKey(const nbsecmaster::SummaryData& s, double& key) const override {
    return SorterCompare::Key(Col::Value(s), Ascending != 0, key);
  }
};

// The minutes of a time-frame column: 1 to 60, else the day (-1).
class TimeFrameComparator : public IVexscanSorterComparator {
 public:
  explicit TimeFrameComparator(std::string argument = std::string());
  int32_t TimeFrame() const { return timeFrame_; }
  std::vector<int64_t> UpdateMessageTypes() const override;
  // "" and "Day" give -1; otherwise a decimal integer (leading blanks, one sign), 0 without digits.
  static int32_t ReadTimeFrame(std::string_view argument);

 private:
  int32_t timeFrame_ = -1;
};

template <int Ascending, class Col>
class SC_TFColumn : public TimeFrameComparator {
 public:
  explicit SC_TFColumn(std::string argument = std::string()) : TimeFrameComparator(std::move(argument)) {}
  PartialOrder Compare(const nbsecmaster::SummaryData& a, const nbsecmaster::SummaryData& b) const override {
    return SorterCompare::Of(Col::Value(a, TimeFrame()), Col::Value(b, TimeFrame()), Ascending != 0);
  }
  std::string Text(const nbsecmaster::SummaryData& s) const override { return Col::Text(s, TimeFrame()); }
  int32_t TieBreakCode() const override { return Col::kTieBreak; }
  bool SortKey(const nbsecmaster::SummaryData& s, double& key) const override {
    return SorterCompare::Key(Col::Value(s, TimeFrame()), Ascending != 0, key);
  }
};

// The level 1 last time, ties between equal non-zero times broken by the level 1 time.
template <int Ascending>
class SC_L1LastTime : public IVexscanSorterComparator {
 public:
  PartialOrder Compare(const nbsecmaster::SummaryData& a, const nbsecmaster::SummaryData& b) const override {
    if (a.lastTradeTime == b.lastTradeTime)
      return a.lastTradeTime == 0 ? PartialOrder::kEquivalent : SorterCompare::Int(a.updateTime, b.updateTime, Ascending != 0);
    return SorterCompare::Int(a.lastTradeTime, b.lastTradeTime, Ascending != 0);
  }
  std::string Text(const nbsecmaster::SummaryData& s) const override { return SorterText::Integer(s.lastTradeTime); }
  std::vector<int64_t> UpdateMessageTypes() const override { return {SorterUpdates::kL1Update}; }
};

// A summary's figures for a time frame: window n (1 to 60) or, for any other n, the day.
namespace TimeFrameFigures {
double High(const nbsecmaster::SummaryData& s, int32_t n);
double Low(const nbsecmaster::SummaryData& s, int32_t n);
double First(const nbsecmaster::SummaryData& s, int32_t n);  // the previous close for the day
int64_t Volume(const nbsecmaster::SummaryData& s, int32_t n);
int64_t Marker(const nbsecmaster::SummaryData& s, int32_t n);
int64_t State(const nbsecmaster::SummaryData& s, int32_t n);
}  // namespace TimeFrameFigures

// The account position columns follow: the session's selected account, else its default one.
class FollowedAccount {
 public:
  virtual ~FollowedAccount() = default;
  virtual nbaccounts::Account* Current() const = 0;
};

// The sort object of a column code (1 to 128; null for 0, 21, above 128). Time-frame codes
// read the argument; the others ignore it. Position columns show the followed account's
// position (none without one).
IVexscanSorterComparator* MakeSortComparator(int32_t code, bool ascending, std::string argument,
                                             const FollowedAccount* followed);
// The strategy name of a position's glyph code.
const char* StrategyName(int glyph);

}  // namespace nbsorter
