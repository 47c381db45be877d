#pragma once
// The parameters of a chart's studies and drawing tools: a closed set of 25 kinds, each with
// its text key, written and read as the key followed by its fields, all separated by '_'.
// A text no kind understands is kept whole (NullPlotParam), so unknown studies survive
// loading and saving. Each kind here keeps its fields as read and names the few the chart
// reads itself (the price study's own symbol, the comparison's symbol, the orders overlay's
// show flags); the studies' calculations and drawing complete them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "ui/chart/studies/Plotable.h"

namespace nbconfig { struct AChartParam; }

namespace nbui::chart {

class NBAChartWndImpl;

// The identity of a kind: every object of a kind holds the address of its kind's tag.
struct PlotKindTag {
  int32_t index;
  const char* key;
};

class PlotParam {
 public:
  using Kind = const PlotKindTag*;
  using Ptr = std::shared_ptr<PlotParam>;
  using List = std::vector<Ptr>;
  static constexpr int32_t kKinds = 25;
  static constexpr int32_t kStudyKinds = 20;

  virtual ~PlotParam() = default;

  Kind GetKind() const { return kind_; }
  // A new object of the same kind, a copy of this one.
  virtual Ptr Clone() const = 0;
  // Bars before the first one shown that the study needs: its period (the largest of the
  // MACD's, the sum of the stochastics', twice the TMA's half window, a channel's bars).
  virtual int64_t LookBack(const nbconfig::AChartParam& params) const;
  // The history this study needs for the chart's parameters (BarsToRequest with its
  // look-back; the day-based studies their own: pivots two days of bars, VWAP and VMA one).
  virtual uint64_t HistoryBars(const nbconfig::AChartParam& params) const;
  // Appends the text form: the key, then the fields.
  virtual void WriteText(std::string& out) const;
  std::string Text() const;
  // The study's name: its kind and numbers ("SMA 20", "BolBand 20 2.0", "MACD 12 26 9").
  virtual std::string DisplayName() const;
  // The study's title in the chart's legend for the chart's bar period and its pane's value
  // span: the longer names of some averages, a comparison's mode, a drawn tool's kind with
  // its times and values; the display name for the others.
  std::string GetLegendText(int32_t periodCode, double valueRange) const;
  // Adds the study to the chart's style, or removes it when the style holds it already.
  virtual void ToggleInChart(NBAChartWndImpl& chart) const;
  // The numbers the study's series computes and draws with; false for kinds without a
  // series of their own (price, the drawing tools and overlays, unknown texts). The volume's
  // series gives its values; the chart draws its bars.
  bool SeriesOf(chartstudies::SeriesParams& out, int32_t periodCode) const;
  // A new series of the study; nullptr for the kinds without one.
  chartstudies::PlotablePtr MakePlotable(int32_t periodCode) const;
  // The copy a wheel turn over the selected study makes (delta: 120 a notch); nullptr while
  // Shift or Ctrl is held (the mouse message's key flags) and for the kinds the wheel leaves
  // alone. The averages, regressions, Bollinger bands and RSI change their period by the
  // whole notches, to no less than 1; a regression channel its width by a tenth of a
  // deviation a notch, to no less than 0.
  Ptr WheelClone(uint32_t keys, int16_t delta) const;

  static std::string_view KindKey(Kind kind);
  // The kind of a key; NullPlotParam's for a key no kind has (keys compare byte-wise).
  static Kind KindFromKey(std::string_view key);
  static Kind KindTagFromKey(std::string_view key) { return KindFromKey(key); }
  // 0 to 24, the row of the kind table; 25 for no kind.
  static int32_t KindIndex(Kind kind);
  // 0 to 19 for the studies and drawing tools; 20 for price, volume, executions, orders, none.
  static int32_t StudyIndex(Kind kind);
  // Never empty.
  static Ptr FromString(std::string_view text);
  // The history length for the chart's parameters and a study's look-back.
  static uint64_t BarsToRequest(const nbconfig::AChartParam& params, int64_t lookBack);
  // The toggle of every kind without its own.
  static void DefaultToggleInChart(const PlotParam& study, NBAChartWndImpl& chart);

 protected:
  PlotParam(Kind kind, std::string_view text);
  // A field after the key (empty past the last).
  const std::string& Field(size_t i) const;
  // A field as a number; the default when it is empty or does not read.
  int64_t NumberField(size_t i, int64_t def) const;
  double RealField(size_t i, double def) const;
  // The numbers of the text form: a field past the end keeps the default, one that does not
  // read is 0; unsigned fields take no sign (a "-" reads 0), signed ones one "+" or "-".
  uint32_t UnsignedField(size_t i, uint32_t def) const;
  int32_t SignedField(size_t i, int32_t def) const;

  Kind kind_;
  std::vector<std::string> fields_;
  bool hasFields_ = false;  // the text went on after its key
};

#define NB_PLOT_PARAM_KIND(Class)                                                         \
  class Class : public PlotParam {                                                        \
   public:                                                                                \
    static const PlotKindTag kTag;                                                        \
    explicit Class(std::string_view text = {}) : PlotParam(&kTag, text) {}                \
    Ptr Clone() const override { return std::make_shared<Class>(*this); }                 \
    NB_PLOT_PARAM_MEMBERS_##Class                                                         \
  };

#define NB_PLOT_PARAM_MEMBERS_PricePlotParam \
  /* The symbol the price study shows; empty: the chart's symbol. */ \
  const std::string& OwnSymbol() const { return Field(0); } \
  /* 0 OHLC bars, 1 candles, 2 a line, 3 a mountain, 5 blocks, 6 hollow candles. */ \
  int64_t Style() const { return NumberField(1, 1); } \
  uint32_t UpColour() const { return UnsignedField(2, 0x64E164); } \
  uint32_t DownColour() const { return UnsignedField(3, 0x3232FF); } \
  double Fraction() const { return UnsignedField(4, 50) / 100.0; } \
  int32_t LineWidth() const { return SignedField(5, 1); } \
  uint32_t LineColour() const { return UnsignedField(6, 0x64E164); }
#define NB_PLOT_PARAM_MEMBERS_VolumePlotParam \
  /* 5 blocks, 2 a line, 3 a mountain. */ \
  int32_t Style() const { return SignedField(0, 5); } \
  uint32_t UpColour() const { return UnsignedField(1, 0x64E164); } \
  uint32_t DownColour() const { return UnsignedField(2, 0x3232FF); } \
  double Fraction() const { return UnsignedField(3, 50) / 100.0; } \
  int32_t LineWidth() const { return SignedField(4, 2); } \
  uint32_t LineColour() const { return UnsignedField(5, 0x64E164); }
#define NB_PLOT_PARAM_MEMBERS_SMAPlotParam \
  int64_t BarCount() const { return NumberField(0, 20); } \
  uint32_t Colour() const { return static_cast<uint32_t>(NumberField(2, 0x00FFFF)); }
#define NB_PLOT_PARAM_MEMBERS_EMAPlotParam
#define NB_PLOT_PARAM_MEMBERS_TSMAPlotParam
#define NB_PLOT_PARAM_MEMBERS_TMAPlotParam
#define NB_PLOT_PARAM_MEMBERS_VWMAPlotParam
#define NB_PLOT_PARAM_MEMBERS_VMAPlotParam
#define NB_PLOT_PARAM_MEMBERS_BolBandPlotParam
#define NB_PLOT_PARAM_MEMBERS_ComparisonPlotParam \
  const std::string& Symbol() const { return Field(0); }
#define NB_PLOT_PARAM_MEMBERS_MACDPlotParam
#define NB_PLOT_PARAM_MEMBERS_RSIPlotParam
#define NB_PLOT_PARAM_MEMBERS_STOPlotParam
#define NB_PLOT_PARAM_MEMBERS_LRPlotParam
#define NB_PLOT_PARAM_MEMBERS_LRSPlotParam
#define NB_PLOT_PARAM_MEMBERS_PrevClosePlotParam \
  std::string DisplayName() const override { return "Prev Close"; }
#define NB_PLOT_PARAM_MEMBERS_TrendlinePlotParam \
  /* Its fields; kind 0 segment, 1 ray, 2 extended, 3 date range, 4 value range, */ \
  /* 5 horizontal, 6 ellipse, 7 rectangle; stroke 0 solid, 1 dotted, 2 dashed; */ \
  /* pane (the unit of the prices) 1 price, 2 own, 3 volume, 5 bounded; 0 the price pane. */ \
  struct Spec { \
    int64_t firstTime = 864000000000; \
    double firstPrice = 0; \
    int64_t secondTime = 1728000000000; \
    double secondPrice = 0; \
    int32_t kind = 1, stroke = 0; \
    uint32_t colour = 0xFFFF00; \
    int32_t width = 1; \
    std::string symbol; \
    int32_t pane = 1; \
  }; \
  Spec Read() const; \
  /* The prices rounded to six decimals. */ \
  static std::shared_ptr<TrendlinePlotParam> Make(const Spec& spec); \
  void WriteText(std::string& out) const override; \
  std::string DisplayName() const override;
#define NB_PLOT_PARAM_MEMBERS_FibonacciLinesPlotParam \
  struct Level { \
    int32_t stroke = 0; \
    bool shown = false; \
    bool operator==(const Level&) const = default; \
  }; \
  static constexpr size_t kLevels = 13; \
  /* The ratio of each level: its price is end + (start - end) x ratio. */ \
  static const std::array<double, kLevels> kRatios; \
  static const std::array<Level, kLevels> kDefaultLevels; \
  struct Spec { \
    double startPrice = 0, endPrice = 0; \
    uint32_t colour = 0xFFFF00; \
    int32_t width = 1; \
    std::string symbol; \
    std::array<Level, kLevels> levels = kDefaultLevels; \
  }; \
  /* The prices as kept: rounded to six decimals. */ \
  Spec Read() const; \
  static std::shared_ptr<FibonacciLinesPlotParam> Make(const Spec& spec); \
  void WriteText(std::string& out) const override;
#define NB_PLOT_PARAM_MEMBERS_PivotLinesPlotParam
#define NB_PLOT_PARAM_MEMBERS_CPPPlotParam
#define NB_PLOT_PARAM_MEMBERS_LRCPlotParam \
  struct Spec { \
    double deviations = 2.0; /* the half width in standard deviations */ \
    int64_t firstTime = 864000000000, secondTime = 1728000000000; /* in either order */ \
    uint32_t colour = 0xFFFF00; \
    int32_t width = 1; \
    std::string symbol; \
  }; \
  Spec Read() const; \
  static std::shared_ptr<LRCPlotParam> Make(const Spec& spec); \
  void WriteText(std::string& out) const override; \
  /* The channel's bars [start, end) of the chart (its finished bars and the pending one): */ \
  /* start the last bar starting at or before the earlier time (0 before the first bar), */ \
  /* end one past the last starting at or before the later one (1 before the first bar); */ \
  /* a pending bar without its own time yet is in no range. */ \
  size_t BarRange(const nbcharts::HistChartMessages::MsgHistChart& chart, size_t& start) const;
#define NB_PLOT_PARAM_MEMBERS_VWAPPlotParam
#define NB_PLOT_PARAM_MEMBERS_OrdersPlotParam \
  struct Spec { \
    uint32_t buyColour = 0x64E164, sellColour = 0x3232FF, partBuyColour = 0x64E164, partSellColour = 0x3232FF; \
    int32_t orderLineWidth = 2; \
    bool showActive = false, showExecuted = false, showCancelled = false, showPosition = false; \
    int32_t positionLineWidth = 1, orderStroke = 0, positionStroke = 1; \
  }; \
  Spec Read() const; \
  static std::shared_ptr<OrdersPlotParam> Make(const Spec& spec); \
  void WriteText(std::string& out) const override; \
  /* The show switches: 0 active, 1 executed, 2 cancelled orders, 3 the position. */ \
  bool Shows(int i) const; \
  bool ShowsAny() const { return Shows(0) || Shows(1) || Shows(2) || Shows(3); }

NB_PLOT_PARAM_KIND(PricePlotParam)
NB_PLOT_PARAM_KIND(VolumePlotParam)
NB_PLOT_PARAM_KIND(SMAPlotParam)
NB_PLOT_PARAM_KIND(EMAPlotParam)
NB_PLOT_PARAM_KIND(TSMAPlotParam)
NB_PLOT_PARAM_KIND(TMAPlotParam)
NB_PLOT_PARAM_KIND(VWMAPlotParam)
NB_PLOT_PARAM_KIND(VMAPlotParam)
NB_PLOT_PARAM_KIND(BolBandPlotParam)
NB_PLOT_PARAM_KIND(ComparisonPlotParam)
NB_PLOT_PARAM_KIND(MACDPlotParam)
NB_PLOT_PARAM_KIND(RSIPlotParam)
NB_PLOT_PARAM_KIND(STOPlotParam)
NB_PLOT_PARAM_KIND(LRPlotParam)
NB_PLOT_PARAM_KIND(LRSPlotParam)
NB_PLOT_PARAM_KIND(PrevClosePlotParam)
NB_PLOT_PARAM_KIND(TrendlinePlotParam)
NB_PLOT_PARAM_KIND(FibonacciLinesPlotParam)
NB_PLOT_PARAM_KIND(PivotLinesPlotParam)
NB_PLOT_PARAM_KIND(CPPPlotParam)
NB_PLOT_PARAM_KIND(LRCPlotParam)
NB_PLOT_PARAM_KIND(VWAPPlotParam)
NB_PLOT_PARAM_KIND(OrdersPlotParam)

// The word of a drawn tool's unit (its pane kind): "price", "change", "size", "pure"; empty
// for other panes.
std::string_view ToolUnitWord(int32_t pane);

// A drawing tool's price as the tools keep it: six decimals, half away from zero (in 64 bits,
// so prices far above 214.75 keep their digits).
double RoundToolPrice(double price);

// The executions overlay: its text is not read; it always draws in its two colours.
class ExecutionsPlotParam : public PlotParam {
 public:
  static const PlotKindTag kTag;
  ExecutionsPlotParam(uint32_t buyColour = 0x00FF00, uint32_t sellColour = 0x0000FF);
  Ptr Clone() const override { return std::make_shared<ExecutionsPlotParam>(*this); }
  uint32_t buyColour, sellColour;
};

// A study text no kind understands, kept whole and written back unchanged.
class NullPlotParam : public PlotParam {
 public:
  static const PlotKindTag kTag;
  explicit NullPlotParam(std::string_view text = {});
  Ptr Clone() const override { return std::make_shared<NullPlotParam>(*this); }
  void WriteText(std::string& out) const override { out += text; }
  std::string DisplayName() const override { return "Unsupported (" + text + ")"; }
  std::string text;
};

// The per-kind table of the studies settings, by kind index, with a last arm for no kind
// that makes nothing: makers from a whole study text ("ex" ignores it, "none" keeps it).
using PlotParamParser = PlotParam::Ptr (*)(std::string_view text);
const std::array<PlotParamParser, PlotParam::kKinds + 1>& MakeByKind();

}  // namespace nbui::chart
