#pragma once
// Record types held by settings, with their equality and text forms.
#include <cmath>
#include <memory>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigValueAtomic.h"
#include "config/Watchlist.h"
#include "runtime/TimeInForce.h"

namespace nbconfig {

struct DatedValue {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  bool operator==(const DatedValue&) const = default;
  // Today's date in UTC from the (injectable) clock.
  static DatedValue Today();
};
// Today's UTC date.
inline DatedValue CurrentUtcDate() { return DatedValue::Today(); }

// A traded or phantom position. Only shares and price decide a change.
struct DatedPhantom {
  DatedValue date;
  int32_t shares = 0;
  double price = 0;
  // Mend: prices are kept to 6 decimals and equal when they agree there (the date takes no
  // part); compared whole, a price read back from its own text would count as changed. A
  // price that is no number equals nothing; one past the 6-decimal range is compared whole.
  bool operator==(const DatedPhantom& o) const {
    if (shares != o.shares || std::isnan(price) || std::isnan(o.price)) return false;
    if (!(std::fabs(price) < 9e12 && std::fabs(o.price) < 9e12)) return price == o.price;
    return std::llround(price * 1e6) == std::llround(o.price * 1e6);
  }
};

struct MockAccountEntry {
  std::string symbol;
  double price = 0;
  int32_t shares = 0;
};

struct MockAccount {
  std::string id;
  std::string name;
  std::vector<MockAccountEntry> entries;
  bool operator==(const MockAccount& o) const;
};

struct LOECommand {
  std::string name;
  std::string type = "Limit";
  std::string listedMarket = "NSDQ";
  std::string otcMarket = "NSDQ";
  int32_t tif = nbrt::kTifDay;
  int32_t side = 0;
  int32_t unit = 1;
  int32_t size = 100;
  int32_t unitWithClose = 1;
  int32_t sizeWithClose = 100;
  double factor = 1.0;
  int32_t priceBase = 1;
  double offset = 0.0;
  bool close = false;
  double thruAmount = 0.0;
  int32_t thruMode = 0;  // 0 "thru", 1 "rthru"

  bool operator==(const LOECommand& o) const;
  // A tab and the name, then one tab-indented line per field.
  std::string Describe() const;
  // The line of one symbol: side, size and price rule from the command and the position
  // (shares: long > 0, short < 0; hasPosition false without one); tierSize is the symbol's.
  void FillLine(const std::string& symbol, WatchlistItem& line, bool hasPosition, int32_t shares,
                int32_t tierSize) const;
};

struct LOEShared {
  int32_t number = 0;
  std::vector<std::string> names;
  bool operator==(const LOEShared&) const = default;
};

// A chart's parameters (an entry of "AChartParams" is one button of the chart's button strip):
// the bar period code, bars back (days back when daysBack is set, intraday periods only), bars
// scrolled back from the newest, a style to apply with the entry, and the intraday session
// (0 market hours, 1 8am to 6pm, 2 all hours).
struct AChartParam {
  std::string name;
  int32_t period = 8;
  uint64_t barCount = 90;
  uint64_t barOffset = 0;
  std::string styleName;
  int32_t session = 0;
  bool daysBack = false;
  // Field-by-field three-way comparison; 0 when equal.
  static int Compare(const AChartParam& a, const AChartParam& b);
  bool operator==(const AChartParam& o) const { return Compare(*this, o) == 0; }

  // "1 Minute" ... "60 Minute", "Week", "Month"; any other code "Day".
  static std::string PeriodName(int32_t code);
  // The chart's title: "Chart AAPL 90 Days", "Chart AAPL Today 5 Minute 8am to 6pm (20)".
  static std::string TitleText(const AChartParam& params, const std::string& symbol);
};

// A tier size of a symbol with the market date it was set; text "year_month_day_size".
struct DatedSize {
  DatedValue date;
  int32_t size = -1;  // -1: none was read
  bool present = false;
  // Only the size decides a change; the date and the present flag take no part.
  bool operator==(const DatedSize& o) const { return size == o.size; }
  // Today's market date: the "Eastern Standard Time" zone with its daylight rule.
  static DatedValue Today();
};

// A chart drawing tool: its kind and its text form (the chart windows supply the tools).
class ChartToolShape {
 public:
  virtual ~ChartToolShape() = default;
  virtual int32_t Kind() const = 0;
  virtual std::string Text() const = 0;
};

// The drawing tools a chart has stored: a shared tool, or none.
struct AChartTool {
  std::shared_ptr<ChartToolShape> tool;
  // Equal when both are empty, or both hold tools of the same kind with the same text.
  bool operator==(const AChartTool& o) const;
  // A new tool made from the source tool's text; nothing for an empty source or itself.
  static void DeepCopy(AChartTool& target, const AChartTool& source);
};

// A tool setting's copy makes its value, default and saved copy anew from their texts, so it
// shares no tool with the original.
template <>
ConfigValueAtomic<AChartTool>::ConfigValueAtomic(const ConfigValueAtomic& other);

// Makes a tool from its text; the chart windows install theirs. Without one (or for a text
// it does not know) the tool keeps its text as it is, so stored rows survive unchanged.
using ChartToolFactory = std::function<std::shared_ptr<ChartToolShape>(std::string_view text)>;
void SetChartToolFactory(ChartToolFactory factory);
std::shared_ptr<ChartToolShape> MakeChartTool(std::string_view text);

// The settings every chart shares; `buttons` is the order of the button strip's entries.
struct AChartShared {
  bool snapToTime = true;
  bool doubleClickCrosshairs = true;
  std::vector<std::string> buttons;
  int32_t version = 0;
  bool commandTracksMouse = false;
  bool spikeCorrection = true;
  double spikeStdDev = 4.0;
  bool snapToPrice = true;
  bool summariesInInfoBox = false;
  bool operator==(const AChartShared& o) const;  // by text form
};

namespace recordtext {
std::string Write(const DatedValue& v);
DatedValue ReadDated(std::string_view t);
std::string Write(const DatedPhantom& v);
DatedPhantom ReadPhantom(std::string_view t);
std::string Write(const MockAccount& v);
MockAccount ReadMockAccount(std::string_view t);
std::string Write(const LOECommand& v);
LOECommand ReadLOECommand(std::string_view t);
std::string Write(const LOEShared& v);
LOEShared ReadLOEShared(std::string_view t);
std::string Write(const AChartParam& v);
AChartParam ReadAChartParam(std::string_view t);
std::string Write(const AChartShared& v);
AChartShared ReadAChartShared(std::string_view t);
std::string Write(const DatedSize& v);
DatedSize ReadDatedSize(std::string_view t);
std::string Write(const AChartTool& v);
AChartTool ReadAChartTool(std::string_view t);
}  // namespace recordtext

#define NB_RECORD_TEXT(T, Reader)                                          \
  template <>                                                              \
  struct ValueText<T> : ValueTextEq<T> {                                   \
    static std::string Write(const T& v) { return recordtext::Write(v); } \
    static T Read(std::string_view t) { return recordtext::Reader(t); }    \
  };
NB_RECORD_TEXT(DatedValue, ReadDated)
NB_RECORD_TEXT(DatedPhantom, ReadPhantom)
NB_RECORD_TEXT(MockAccount, ReadMockAccount)
NB_RECORD_TEXT(LOECommand, ReadLOECommand)
NB_RECORD_TEXT(LOEShared, ReadLOEShared)
NB_RECORD_TEXT(AChartParam, ReadAChartParam)
NB_RECORD_TEXT(AChartShared, ReadAChartShared)
NB_RECORD_TEXT(DatedSize, ReadDatedSize)
NB_RECORD_TEXT(AChartTool, ReadAChartTool)
#undef NB_RECORD_TEXT

class ConfigValueDated : public ConfigValueAtomic<DatedValue> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

// An entry of the tier-size map: dropped while its flag is clear.
class ConfigValueDatedSize : public ConfigValueAtomic<DatedSize> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
  bool IsValid() const override { return value.present; }
};

// An entry of the traded and phantom position maps: dropped while it holds no shares.
class ConfigValueDatedPhantom : public ConfigValueAtomic<DatedPhantom> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
  bool IsValid() const override { return value.shares != 0; }
};

}  // namespace nbconfig
