/*
 * Turns the underscore-separated text that describes one chart plot into an object and back, and
 * answers questions about it such as its name, its legend and how much history it needs.
 * FromString takes the key before the first '_', picks a maker from MakeByKind, and the base
 * constructor splits the rest into string fields. Those fields are decoded anew on each question,
 * by SeriesOf for the computed series and by a Read method for the drawing tools and orders, with
 * defaults for missing ones. WriteText goes the other way and writes the defaults out. Tag
 * numbers, switch cases and the maker table share one numbering and must change together.
 */
#include "ui/chart/PlotParam.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "Business/charts/ChartBars.h"
#include "config/ConfigRecords.h"
#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "platform/core/Clock.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/chart/NBAChartWndImpl.h"

using nbconfig::AChartParam;
using nbconfig::AChartStyle;
using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
using nbconfig::ReadTimePointText;
namespace cfgtext = nbconfig::cfgtext;

namespace nbui::chart {

using nbcharts::BarsPerDay;
namespace HistChartMessages = nbcharts::HistChartMessages;

// A kind is identified by the address of its tag, not by its contents. The number is the one used
// in the switch statements below and as the position in MakeByKind. The string is the text before
// the first '_', so a key containing '_' could not be found again.
const PlotKindTag PricePlotParam::kTag{0, "pr"};
const PlotKindTag VolumePlotParam::kTag{1, "vl"};
const PlotKindTag SMAPlotParam::kTag{2, "sma"};
const PlotKindTag EMAPlotParam::kTag{3, "ema"};
const PlotKindTag TSMAPlotParam::kTag{4, "tsma"};
const PlotKindTag TMAPlotParam::kTag{5, "tma"};
const PlotKindTag VWMAPlotParam::kTag{6, "vwma"};
const PlotKindTag VMAPlotParam::kTag{7, "vma"};
const PlotKindTag BolBandPlotParam::kTag{8, "bb"};
const PlotKindTag ComparisonPlotParam::kTag{9, "cc"};
const PlotKindTag MACDPlotParam::kTag{10, "macd"};
const PlotKindTag RSIPlotParam::kTag{11, "rsi"};
const PlotKindTag STOPlotParam::kTag{12, "sto"};
const PlotKindTag LRPlotParam::kTag{13, "lr"};
const PlotKindTag LRSPlotParam::kTag{14, "lrs"};
const PlotKindTag PrevClosePlotParam::kTag{15, "pc"};
const PlotKindTag TrendlinePlotParam::kTag{16, "tl"};
const PlotKindTag FibonacciLinesPlotParam::kTag{17, "fl"};
const PlotKindTag PivotLinesPlotParam::kTag{18, "pl"};
const PlotKindTag CPPPlotParam::kTag{19, "cpp"};
const PlotKindTag LRCPlotParam::kTag{20, "lrc"};
const PlotKindTag VWAPPlotParam::kTag{21, "vwap"};
const PlotKindTag ExecutionsPlotParam::kTag{22, "ex"};
const PlotKindTag OrdersPlotParam::kTag{23, "or"};
const PlotKindTag NullPlotParam::kTag{24, "none"};

namespace {

// The kinds in index order.
const std::array<PlotParam::Kind, PlotParam::kKinds>& Kinds() {
  // KindIndex takes its result from the tag, but StudyIndex counts along this list, so moving an
  // entry here renumbers the studies.
  static const std::array<PlotParam::Kind, PlotParam::kKinds> kinds = {
      &PricePlotParam::kTag,   &VolumePlotParam::kTag,     &SMAPlotParam::kTag,        &EMAPlotParam::kTag,
      &TSMAPlotParam::kTag,    &TMAPlotParam::kTag,        &VWMAPlotParam::kTag,       &VMAPlotParam::kTag,
      &BolBandPlotParam::kTag, &ComparisonPlotParam::kTag, &MACDPlotParam::kTag,       &RSIPlotParam::kTag,
      &STOPlotParam::kTag,     &LRPlotParam::kTag,         &LRSPlotParam::kTag,        &PrevClosePlotParam::kTag,
      &TrendlinePlotParam::kTag, &FibonacciLinesPlotParam::kTag, &PivotLinesPlotParam::kTag, &CPPPlotParam::kTag,
      &LRCPlotParam::kTag,     &VWAPPlotParam::kTag,       &ExecutionsPlotParam::kTag, &OrdersPlotParam::kTag,
      &NullPlotParam::kTag};
  return kinds;
}

using TagIndex = std::vector<std::pair<PlotParam::Kind, int32_t>>;

// (tag, index) pairs sorted by the tags' identity, for a binary search.
TagIndex SortedByTag(bool studiesOnly) {
  // With studiesOnly the index is a fresh count that skips the five kinds named below: "sma" gets
  // 0, "ema" 1, and "vwap", tag number 21, gets 19. Otherwise it is the tag's own number.
  TagIndex out;
  int32_t study = 0;
  for (PlotParam::Kind k : Kinds()) {
    const std::string_view key = k->key;
    const bool isStudy = key != "pr" && key != "vl" && key != "ex" && key != "or" && key != "none";
    if (studiesOnly && !isStudy) continue;
    // The study count advances only for kinds that passed the test above, so the study numbers
    // have no gaps.
    out.emplace_back(k, studiesOnly ? study++ : k->index);
  }
  // std::less gives a total order even for pointers to unrelated objects, which the plain <
  // operator does not promise. Lookup has to search with the same order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  return out;
}

// Returns the index stored for the tag, or the given missing value for a null or unlisted one.
int32_t Lookup(const TagIndex& table, PlotParam::Kind kind, int32_t missing) {
  auto it = std::lower_bound(table.begin(), table.end(), kind,
                             [](const auto& e, PlotParam::Kind k) { return std::less<>()(e.first, k); });
  // lower_bound stops at the first entry not below the tag, which may be a different tag, hence
  // the equality check.
  return it != table.end() && it->first == kind ? it->second : missing;
}

// (key, kind) pairs sorted by key, built at start.
const std::vector<std::pair<std::string_view, PlotParam::Kind>> kKeyTable = [] {
  // This runs during static initialisation and reads each tag's key, so the tag definitions have
  // to stay above it in this file. KindFromKey relies on the sort for its binary search.
  std::vector<std::pair<std::string_view, PlotParam::Kind>> out;
  for (PlotParam::Kind k : Kinds()) out.emplace_back(k->key, k);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}();

// Gives each plot class a plain function of the same signature, so that MakeByKind can hold them
// in one table.
template <class T>
PlotParam::Ptr Parse(std::string_view text) {
  return std::make_shared<T>(text);
}

}  // namespace

// A bare key such as "sma" leaves the field list empty, while "sma_" yields one empty field. The
// two differ later: a missing period takes its default of 20, but a present, empty one reads as 0.
PlotParam::PlotParam(Kind kind, std::string_view text) : kind_(kind) {
  const size_t bar = text.find('_');
  if (bar == std::string_view::npos) return;
  hasFields_ = true;
  // The fields after the key, unescaped; every "_" starts one (a trailing one an empty field).
  const std::string_view rest = text.substr(bar + 1);
  DelimitedReader reader(rest, U'_');
  std::string field;
  while (reader.NextField(field)) fields_.push_back(field);
  // Pads the list where the reader yields fewer fields than the separators call for. After the
  // key, "A_" has one separator and so needs two fields, "A" and an empty one.
  const size_t separators = static_cast<size_t>(std::count(rest.begin(), rest.end(), '_'));
  while (fields_.size() < separators + 1) fields_.emplace_back();
}

// An index past the end gives a shared empty string, so callers may ask for any field without
// checking the count. Callers that must tell missing from empty compare with fields_.size()
// themselves.
const std::string& PlotParam::Field(size_t i) const {
  static const std::string kEmpty;
  return i < fields_.size() ? fields_[i] : kEmpty;
}

// Strict reading: the whole field must be one integer that fits 64 bits. An empty field, "12a",
// "+5" or an overflowing number gives the default, unlike UnsignedField and SignedField, which
// read as far as the digits go.
int64_t PlotParam::NumberField(size_t i, int64_t def) const {
  const std::string& f = Field(i);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  return f.empty() || ec != std::errc() || end != f.data() + f.size() ? def : v;
}

double PlotParam::RealField(size_t i, double def) const {
  const std::string& f = Field(i);
  double v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  // from_chars also accepts "inf" and "nan", so the finiteness test is needed to keep them out of
  // prices.
  return f.empty() || ec != std::errc() || end != f.data() + f.size() || !std::isfinite(v) ? def : v;
}

// Lenient reading: the default applies only when the field is missing. Leading blanks are skipped
// and reading stops at the first non-digit, so "12a" gives 12, and an empty field or "-5" gives 0.
uint32_t PlotParam::UnsignedField(size_t i, uint32_t def) const {
  if (i >= fields_.size()) return def;
  const std::string& f = fields_[i];
  size_t k = 0;
  while (k < f.size() && (f[k] == ' ' || f[k] == '\t')) ++k;
  uint64_t v = 0;
  // Clamping after each digit keeps v at or below UINT32_MAX, so the next v * 10 + 9 stays far
  // inside 64 bits however long the digit string is.
  for (; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k) v = std::min<uint64_t>(v * 10 + (f[k] - '0'), UINT32_MAX);
  return static_cast<uint32_t>(v);
}

// As UnsignedField, with one optional sign after the blanks.
int32_t PlotParam::SignedField(size_t i, int32_t def) const {
  if (i >= fields_.size()) return def;
  const std::string& f = fields_[i];
  size_t k = 0;
  while (k < f.size() && (f[k] == ' ' || f[k] == '\t')) ++k;
  bool negative = false;
  // The sign is consumed whether it is '+' or '-', and only '-' sets the flag.
  if (k < f.size() && (f[k] == '+' || f[k] == '-')) negative = f[k++] == '-';
  int64_t v = 0;
  // The magnitude is clamped before the sign is applied, so "-3000000000" becomes -2147483647 and
  // INT32_MIN is not reachable.
  for (; k < f.size() && f[k] >= '0' && f[k] <= '9'; ++k) v = std::min<int64_t>(v * 10 + (f[k] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -v : v);
}

// Decodes the fields into series settings; the field numbers here define the text layout that
// WriteText has to reproduce. Returns false for kinds without such settings: price, trend line,
// Fibonacci lines, regression channel, executions, orders and the null plot. periodCode is only
// passed along, so callers interested in the text alone give 0.
bool PlotParam::SeriesOf(chartstudies::SeriesParams& out, int32_t periodCode) const {
  const int32_t kind = KindIndex(kind_);
  chartstudies::SeriesParams p;
  p.kind = kind;
  p.periodCode = periodCode;
  auto colour = [&](size_t i, uint32_t def) { return UnsignedField(i, def); };
  switch (kind) {
    case 1:
      // Volume: its bars are the chart's own; the series gives its values (the line colour).
      p.barKind = SignedField(0, 5);
      // The fill comes first because it sets every slot to the line colour; the next two lines
      // then replace slots 1 and 2 with the up and down colours.
      p.colours.fill(colour(5, 0x64E164));
      p.colours[1] = colour(1, 0x64E164);
      p.colours[2] = colour(2, 0x3232FF);
      // The text holds whole percents: 50 becomes 0.5.
      p.fraction = UnsignedField(3, 50) / 100.0;
      p.lineWidth = SignedField(4, 2);
      break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 13: case 14:
      // A short text without its period takes 20.
      p.period = UnsignedField(0, 20);
      // Kind 7 differs from the other averages only in this default.
      p.barKind = SignedField(1, kind == 7 ? 3 : 2);
      p.colours.fill(colour(2, 0x00FFFF));
      p.fraction = UnsignedField(3, 50) / 100.0;
      p.lineWidth = SignedField(4, 1);
      break;
    case 8:
      p.period = UnsignedField(0, 20);
      // The multiple is stored in tenths, so a field of 20 means 2.0.
      p.multiple = UnsignedField(1, 20) / 10.0;
      p.colours[0] = colour(2, 0x00FFFF);
      p.colours[1] = colour(3, 0x00FFFF);
      p.colours[2] = colour(4, 0x00FFFF);
      p.lineWidth = SignedField(5, 1);
      break;
    case 9:
      p.symbol = Field(0);
      p.barKind = SignedField(1, 2);
      p.colours.fill(colour(2, 0x00FFFF));
      p.lineWidth = SignedField(3, 1);
      // Zero is shown as a performance comparison in the legend, any other value as an overlay.
      p.mode = SignedField(4, 0);
      break;
    case 10:
      p.period = UnsignedField(0, 12);
      p.period2 = UnsignedField(1, 26);
      p.period3 = UnsignedField(2, 9);
      p.colours[0] = colour(3, 0x00FFFF);
      p.colours[1] = colour(4, 0x00FFFF);
      p.colours[2] = colour(5, 0x00FFFF);
      p.lineWidth = SignedField(6, 1);
      break;
    case 11:
      p.period = UnsignedField(0, 14);  // a short text without its period takes 14
      p.barKind = SignedField(1, 3);
      p.colours.fill(colour(2, 0x00FFFF));
      p.lineWidth = SignedField(3, 1);
      break;
    case 12:
      // Fields 0 to 2 are the three lengths, 14, 1 and 3 by default, and field 3 is the method, so
      // the colours start only at field 4.
      p.period = UnsignedField(0, 14);
      p.period2 = UnsignedField(1, 1);
      p.period3 = UnsignedField(2, 3);
      p.method = SignedField(3, 0);
      p.colours[0] = colour(4, 0xFF1010);
      p.colours[1] = colour(5, 0x1010FF);
      p.lineWidth = SignedField(6, 1);
      break;
    case 15:
      p.colours.fill(colour(0, 0x00FFFF));
      p.lineWidth = SignedField(1, 1);
      break;
    case 18:
      // For both pivot kinds the width comes first and the colours follow from field 1, so colour
      // k is field 1 + k.
      p.lineWidth = SignedField(0, 1);
      for (size_t k = 0; k < 5; ++k) p.colours[k] = colour(1 + k, 0xFFFF00);
      break;
    case 19:
      p.lineWidth = SignedField(0, 1);
      // The outermost two of the nine lines default to colour 0, the seven between them to
      // 0xFFFF00.
      for (size_t k = 0; k < 9; ++k) p.colours[k] = colour(1 + k, k == 0 || k == 8 ? 0 : 0xFFFF00);
      break;
    case 21:
      p.barKind = SignedField(0, 2);
      p.colours.fill(colour(1, 0x00FFFF));
      p.lineWidth = SignedField(2, 2);
      break;
    default: return false;
  }
  // The result is handed over only here, so a false return leaves the caller's object as it was.
  out = std::move(p);
  return true;
}

// Gives null for the kinds SeriesOf rejects, so callers have to expect plots without a computed
// series.
chartstudies::PlotablePtr PlotParam::MakePlotable(int32_t periodCode) const {
  chartstudies::SeriesParams p;
  return SeriesOf(p, periodCode) ? chartstudies::MakeSeries(p) : nullptr;
}

// Builds the changed plot for a turn of the wheel and leaves this one alone. Null means the wheel
// does nothing to this plot: shift or ctrl is held, or the kind has no single period to change, as
// with MACD and its three lengths.
PlotParam::Ptr PlotParam::WheelClone(uint32_t keys, int16_t delta) const {
  constexpr uint32_t kShift = 0x0004, kCtrl = 0x0008;
  if (keys & (kShift | kCtrl)) return nullptr;
  if (auto* channel = dynamic_cast<const LRCPlotParam*>(this)) {
    LRCPlotParam::Spec spec = channel->Read();
    // A delta of 120 changes the deviations by 0.1, the smallest step the text can hold. A delta
    // of 30 adds 0.025, which Make rounds away again. The result cannot drop below 0.
    spec.deviations = std::max(0.0, spec.deviations + delta / 1200.0);
    return LRCPlotParam::Make(spec);
  }
  switch (KindIndex(kind_)) {
    // All the kinds listed here keep their period in field 0, which the code below overwrites; a
    // kind with another layout must not be added.
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 11: case 13: case 14: {
      chartstudies::SeriesParams p;
      if (!SeriesOf(p, 0)) return nullptr;
      // The integer division drops deltas smaller than 120. The sum is made in 64 bits so that a
      // step down from period 1 gives 0, not a wrapped number, and is then raised to 1.
      const int64_t period = std::max<int64_t>(1, static_cast<int64_t>(p.period) + delta / 120);
      Ptr copy = Clone();
      // A plot made from a bare key has no field 0 yet. The fields after it stay missing and so
      // keep their defaults.
      if (copy->fields_.empty()) copy->fields_.emplace_back();
      copy->fields_[0] = std::to_string(period);
      copy->hasFields_ = true;
      return copy;
    }
    default: return nullptr;
  }
}

// Appends the full form of the text, with every default written out: "sma" gives
// "sma_20_2_65535_50_1". Two texts with the same meaning therefore become equal, which
// DefaultToggleInChart depends on.
void PlotParam::WriteText(std::string& out) const {
  std::string text;
  // The writer works on its own string rather than on out, which may already hold other text.
  DelimitedWriter w(text, U'_');
  w.AppendText(KindKey(kind_));
  // The added half undoes binary rounding: 0.29 * 100 comes out just below 29 and would be cut to
  // 28.
  auto fraction = [](double f) { return static_cast<uint32_t>(f * 100 + 0.5); };
  const int32_t kind = KindIndex(kind_);
  chartstudies::SeriesParams p;
  if (kind == 0) {
    // Price: label, bar kind, up, down, fraction, width, line colour.
    w.AppendText(Field(0));
    // SeriesOf knows nothing of the price plot, so its defaults are stated here.
    w.AppendNumber(SignedField(1, 1));
    w.AppendNumber(UnsignedField(2, 0x64E164));
    w.AppendNumber(UnsignedField(3, 0x3232FF));
    w.AppendNumber(UnsignedField(4, 50));
    w.AppendNumber(SignedField(5, 1));
    w.AppendNumber(UnsignedField(6, 0x64E164));
  } else if (kind == 1) {
    // Volume: bar kind, up, down, fraction, width, line colour.
    w.AppendNumber(SignedField(0, 5));
    w.AppendNumber(UnsignedField(1, 0x64E164));
    w.AppendNumber(UnsignedField(2, 0x3232FF));
    w.AppendNumber(UnsignedField(3, 50));
    w.AppendNumber(SignedField(4, 2));
    w.AppendNumber(UnsignedField(5, 0x64E164));
  } else if (SeriesOf(p, 0)) {
    // Each case must write its fields in the order in which SeriesOf reads them, since the text
    // goes back through it. Where SeriesOf filled all colours from one field, colours[0] stands
    // for them all.
    switch (kind) {
      case 8: {
        w.AppendNumber(p.period);
        // Tenths, rounded half away from zero.
        const int64_t hundredths = static_cast<int64_t>(p.multiple * 100);
        w.AppendNumber(static_cast<uint32_t>((hundredths + (hundredths < 0 ? -5 : 5)) / 10));
        for (size_t k = 0; k < 3; ++k) w.AppendNumber(p.colours[k]);
        w.AppendNumber(p.lineWidth);
        break;
      }
      case 9:
        w.AppendText(p.symbol).AppendNumber(p.barKind).AppendNumber(p.colours[0]).AppendNumber(p.lineWidth);
        w.AppendNumber(p.mode);
        break;
      case 10:
        w.AppendNumber(p.period).AppendNumber(p.period2).AppendNumber(p.period3);
        for (size_t k = 0; k < 3; ++k) w.AppendNumber(p.colours[k]);
        w.AppendNumber(p.lineWidth);
        break;
      case 11: w.AppendNumber(p.period).AppendNumber(p.barKind).AppendNumber(p.colours[0]).AppendNumber(p.lineWidth); break;
      case 12:
        w.AppendNumber(p.period).AppendNumber(p.period2).AppendNumber(p.period3).AppendNumber(p.method);
        w.AppendNumber(p.colours[0]).AppendNumber(p.colours[1]).AppendNumber(p.lineWidth);
        break;
      case 15: w.AppendNumber(p.colours[0]).AppendNumber(p.lineWidth); break;
      case 18:
      case 19:
        w.AppendNumber(p.lineWidth);
        for (size_t k = 0; k < (kind == 19 ? 9u : 5u); ++k) w.AppendNumber(p.colours[k]);
        break;
      case 21: w.AppendNumber(p.barKind).AppendNumber(p.colours[0]).AppendNumber(p.lineWidth); break;
      default:  // the moving-average layout
        w.AppendNumber(p.period).AppendNumber(p.barKind).AppendNumber(p.colours[0]).AppendNumber(fraction(p.fraction));
        w.AppendNumber(p.lineWidth);
        break;
    }
  } else if (hasFields_) {
    // Kinds without a known layout get their fields back as they were read. The tools that first
    // rebuild themselves through Make end up here too, with fields that are already normalised.
    for (const std::string& f : fields_) w.AppendText(f);
  }
  // Appended, not assigned: whatever the caller had in out stays in front.
  out += text;
}

// Gives the short name of the plot. The series cases use p without testing the flag, because
// SeriesOf succeeds for those kinds whatever their fields hold.
std::string PlotParam::DisplayName() const {
  const int32_t kind = KindIndex(kind_);
  chartstudies::SeriesParams p;
  const bool series = SeriesOf(p, 0);
  auto n = [](uint32_t v) { return std::to_string(v); };
  switch (kind) {
    case 0: return Field(0).empty() ? "Price" : "Price " + Field(0);
    case 1: return "Volume";
    case 8: return "BolBand " + n(p.period) + " " + cfgtext::FormatFixed(p.multiple, 1, 1);
    case 9: return "CC " + p.symbol;
    case 10: return "MACD " + n(p.period) + " " + n(p.period2) + " " + n(p.period3);
    case 12: return "STO " + n(p.period) + " " + n(p.period2) + " " + n(p.period3);
    case 15: return "Prev Close";
    case 18: return "Pivot Lines";
    case 19: return "Camarilla Pivots";
    case 21: return "VWAP";
    case 17:
      if (auto* lines = dynamic_cast<const FibonacciLinesPlotParam*>(this)) {
        const FibonacciLinesPlotParam::Spec s = lines->Read();
        return "FL " + s.symbol + " " + chartstudies::FormatPricePlain(s.startPrice) + " " +
               chartstudies::FormatPricePlain(s.endPrice);
      }
      break;
    case 20:
      if (auto* channel = dynamic_cast<const LRCPlotParam*>(this)) {
        const LRCPlotParam::Spec s = channel->Read();
        return "LRC " + cfgtext::FormatFixed(s.deviations, 1, 1) + " " + s.symbol + " " +
               chartstudies::TimeKeyText(s.firstTime) + " " + chartstudies::TimeKeyText(s.secondTime);
      }
      break;
    case 22: return "Executions";
    case 23: return "Orders";
    default: break;
  }
  // Indexed by kind number; a null entry means the kind was handled above or has no prefix.
  static constexpr const char* kPrefixes[] = {nullptr, nullptr, "SMA ", "EMA ", "TSMA ", "TMA ", "VWMA ", "VMA ",
                                              nullptr, nullptr, nullptr, "RSI ", nullptr, "LR ", "LRS "};
  // The bound of 15 is the table's length and has to grow with it. "sma_50" gives "SMA 50"; what
  // falls through shows its bare key.
  if (series && kind >= 0 && kind < 15 && kPrefixes[kind]) return kPrefixes[kind] + n(p.period);
  return std::string(KindKey(kind_));
}

// Uses longer wording for some kinds and falls back to DisplayName for the rest. valueRange goes
// to the value formatter, and periodCode decides how times are written.
std::string PlotParam::GetLegendText(int32_t periodCode, double valueRange) const {
  using chartstudies::FormatValue;
  using chartstudies::FullTimeLabel;
  const int32_t kind = KindIndex(kind_);
  chartstudies::SeriesParams p;
  const bool series = SeriesOf(p, periodCode);
  auto t = [&](int64_t time) { return FullTimeLabel(periodCode, time); };
  switch (kind) {
    case 4:
    case 5:
    case 7:
    case 13:
    case 14: {
      if (!series) break;
      // Only slots 4, 5, 7, 13 and 14 are filled, matching the case labels above; a new label
      // needs its own entry, or a null pointer would be added to a string.
      static constexpr const char* kNames[] = {nullptr, nullptr, nullptr, nullptr, "Time Series Mov Av ", "Tri Mov Av ",
                                               nullptr, "Vol Mov Av ", nullptr, nullptr, nullptr, nullptr, nullptr,
                                               "Lin Regr Av ", "Lin Regr Slope "};
      return kNames[kind] + std::to_string(p.period);
    }
    case 9:
      if (series) return p.symbol + (p.mode != 0 ? " Overlay Comp" : " Perf Comp");
      break;
    case 16:
      if (auto* line = dynamic_cast<const TrendlinePlotParam*>(this)) {
        const TrendlinePlotParam::Spec s = line->Read();
        auto v = [&](double x) {
          // Anchors in pane 3 are sizes, so they are formatted as volumes rather than as prices.
          return s.pane == 3 ? chartstudies::FormatVolume(x) : FormatValue(x, valueRange);
        };
        // Both anchors follow every tool's own words, so a date range shows its two times twice.
        const std::string anchors =
            " " + t(s.firstTime) + " " + v(s.firstPrice) + " " + t(s.secondTime) + " " + v(s.secondPrice);
        switch (s.kind) {
          case 3: return "Date Range " + t(s.firstTime) + " " + t(s.secondTime) + anchors;
          case 4: return "Value Range " + v(s.firstPrice) + " " + v(s.secondPrice) + anchors;
          // A horizontal line takes its level from the second anchor.
          case 5: return "Horizontal " + v(s.secondPrice) + anchors;
          case 6: return "Ellipse" + anchors;
          case 7: return "Rectangle" + anchors;
          // A kind code outside the known ones is kept by Read, so it must still get a name here.
          default: return "Trendline" + anchors;
        }
      }
      break;
    case 17:
      if (auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(this)) {
        const FibonacciLinesPlotParam::Spec s = fib->Read();
        return "Fibonacci " + FormatValue(s.startPrice, valueRange) + " " + FormatValue(s.endPrice, valueRange);
      }
      break;
    case 20:
      if (auto* channel = dynamic_cast<const LRCPlotParam*>(this)) {
        const LRCPlotParam::Spec s = channel->Read();
        return "LRC " + cfgtext::FormatFixed(s.deviations, 1, 1) + " " + t(s.firstTime) + " " + t(s.secondTime);
      }
      break;
    default: break;
  }
  return DisplayName();
}

std::string PlotParam::Text() const {
  std::string out;
  WriteText(out);
  return out;
}

void PlotParam::ToggleInChart(NBAChartWndImpl& chart) const { DefaultToggleInChart(*this, chart); }

// A null kind is given the key of the null plot.
std::string_view PlotParam::KindKey(Kind kind) { return kind ? kind->key : "none"; }

// An exact, case-sensitive match; an unknown key gives the null plot's tag, not a null pointer.
PlotParam::Kind PlotParam::KindFromKey(std::string_view key) {
  auto it = std::lower_bound(kKeyTable.begin(), kKeyTable.end(), key,
                             [](const auto& e, std::string_view k) { return e.first < k; });
  return it != kKeyTable.end() && it->first == key ? it->second : &NullPlotParam::kTag;
}

// The table is built on the first call and reused. A tag outside it gives kKinds, which is a valid
// position in MakeByKind: its extra last entry.
int32_t PlotParam::KindIndex(Kind kind) {
  static const TagIndex table = SortedByTag(false);
  return Lookup(table, kind, kKinds);
}

// For the kinds that are not studies, such as price or orders, the result is kStudyKinds, one
// value that callers can test for.
int32_t PlotParam::StudyIndex(Kind kind) {
  static const TagIndex table = SortedByTag(true);
  return Lookup(table, kind, kStudyKinds);
}

// Always returns an object. An empty text, one starting with '_', or one whose maker gives null
// ends as a NullPlotParam made from the whole text.
PlotParam::Ptr PlotParam::FromString(std::string_view text) {
  // The key: the text up to its first '_' (scanning bytes finds the same '_' as scanning code
  // points: no byte of a longer UTF-8 sequence is below 0x80).
  const size_t bar = text.find('_');
  // Without a '_' the position is npos and substr takes the whole text, so "sma" alone works as a
  // key.
  const std::string_view key = text.substr(0, bar);
  Ptr made;
  // The maker gets the full text, key included, because the base constructor looks for the first
  // '_' itself.
  if (!key.empty()) made = MakeByKind()[static_cast<size_t>(KindIndex(KindTagFromKey(key)))](text);
  return made ? made : std::make_shared<NullPlotParam>(text);
}

namespace {

// Bars in a whole day of an intraday period.
uint64_t BarsInADay(int32_t code) {
  // Counts a full 24 hours: code 1 is one-minute bars with 1440 a day, code 7 hourly bars with 24.
  // Any other code counts as one bar.
  static constexpr uint64_t kPerDay[] = {1440, 720, 288, 144, 96, 48, 24};
  return code >= 1 && code <= 7 ? kPerDay[code - 1] : 1;
}

int64_t PeriodSeconds(int32_t code) {
  // Months are taken as 30 days and years as 365. The fallback of 1 keeps LookBack from dividing
  // by zero.
  static constexpr int64_t kSeconds[] = {60, 120, 300, 600, 900, 1800, 3600, 86400, 604800, 2592000, 31536000};
  return code >= 1 && code <= 11 ? kSeconds[code - 1] : 1;
}

}  // namespace

// Works out how much history to ask for, where lookBack is the number of extra bars a study needs
// before the first one shown.
uint64_t PlotParam::BarsToRequest(const AChartParam& params, int64_t lookBack) {
  const uint64_t c1 = params.barCount, c2 = params.barOffset;
  // A negative look back would turn into a huge number once unsigned, so it counts as 0.
  const uint64_t look = lookBack > 0 ? static_cast<uint64_t>(lookBack) : 0;
  // In this mode the look back, plus 24 hours' worth of bars, is divided by the bars per day
  // before it is added, so it counts as days and not as bars.
  if (params.period < 8 && params.daysBack)
    return c1 + c2 + (look + BarsInADay(params.period)) / static_cast<uint64_t>(BarsPerDay(params.period));
  // The shown bars are rounded up to a whole hundred and the look back is added after that: 250
  // bars with a look back of 20 ask for 320, and exactly 300 bars stay 300.
  return (c1 + c2 + 99) / 100 * 100 + look;
}

// The number of bars before the first shown one that the plot's calculation reaches back to. Kinds
// 7 and 21 give 0 here because HistoryBars treats them by the day.
int64_t PlotParam::LookBack(const AChartParam& params) const {
  chartstudies::SeriesParams p;
  switch (KindIndex(kind_)) {
    case 2: case 3: case 4: case 6: case 8: case 11: case 13: case 14:
      return SeriesOf(p, params.period) ? p.period : 0;
    case 5:
      // Twice the length of the half window: periods 20 and 21 both give a half of 11 and so 22
      // bars.
      return SeriesOf(p, params.period) ? 2 * static_cast<int64_t>((p.period + 1) * 0.5 + 0.5001) : 0;
    case 10:
      // The longest of the three lengths decides; the defaults 12, 26 and 9 give 26.
      return SeriesOf(p, params.period) ? std::max({p.period, p.period2, p.period3}) : 0;
    case 12:
      // The three lengths add up, as each smoothing works on the output of the one before; the
      // defaults 14, 1 and 3 give 18.
      return SeriesOf(p, params.period) ? static_cast<int64_t>(p.period) + p.period2 + p.period3 : 0;
    case 20: {
      // The unchecked cast relies on kind 20 being used by LRCPlotParam objects alone.
      const auto* channel = static_cast<const LRCPlotParam*>(this);
      const LRCPlotParam::Spec spec = channel->Read();
      const int64_t span = spec.secondTime > spec.firstTime ? spec.secondTime - spec.firstTime : spec.firstTime - spec.secondTime;
      // The anchors may come in either order, hence the absolute span. It is elapsed time divided
      // by the bar length: anchors one hour apart on five-minute bars give 12, whether or not bars
      // exist for all of that time.
      return span / (PeriodSeconds(params.period) * plat::kTicksPerSecond);
    }
    default: return 0;
  }
}

// The history this plot needs by itself, in the unit that daysBack selects. Zero means it makes no
// demand of its own, as with comparisons, trend lines and orders.
uint64_t PlotParam::HistoryBars(const AChartParam& params) const {
  const bool intraday = params.period <= 7;
  switch (KindIndex(kind_)) {
    case 0: return BarsToRequest(params, 0);
    case 18:
    case 19: {
      const uint64_t base = BarsToRequest(params, 0);
      if (!intraday) return base;
      // Intraday pivots get at least two whole days of bars, 576 for five-minute bars, even when
      // the chart shows fewer.
      return params.daysBack ? std::max<uint64_t>(base, 1) : std::max(base, 2 * BarsInADay(params.period));
    }
    case 7:
    // These two need one day of intraday history whatever their fields say: 1 when counting days,
    // otherwise a day's worth of bars.
    case 21: return !intraday ? 0 : params.daysBack ? 1 : BarsInADay(params.period);
    case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13: case 14: case 20:
      return BarsToRequest(params, LookBack(params));
    default: return 0;
  }
}

// Removes the study from the chart's style if it is there and adds it if not.
void PlotParam::DefaultToggleInChart(const PlotParam& study, NBAChartWndImpl& chart) {
  const std::string text = study.Text();
  Ptr copy = FromString(text);
  if (!copy) return;
  AChartStyle style = chart.chartStyle.Get();
  // A saved text may be a shorter form of the same study, so one that differs literally is parsed
  // and written out again before comparing: "sma" then matches "sma_20_2_65535_50_1". Only the
  // first match is removed.
  auto it = std::find_if(style.studies.begin(), style.studies.end(),
                         [&](const std::string& s) { return s == text || FromString(s)->Text() == text; });
  if (it != style.studies.end())
    style.studies.erase(it);
  else
    style.studies.push_back(copy->Text());
  // The changed style has to be set before data is requested, so that the request follows the new
  // list of studies.
  chart.chartStyle.Set(std::move(style), true);
  chart.RequestChartData();
}

double RoundToolPrice(double price) {
  // Truncated to seven decimals, then the seventh rounds the sixth half away from zero.
  const double scaled = price * 10000000.0;
  // Casting a value beyond the 64-bit range is undefined, so such prices, and infinities and NaN,
  // are returned unrounded. The bound also leaves room for the 5 added next.
  if (!std::isfinite(scaled) || std::abs(scaled) >= 9.2e18) return price;
  int64_t v = static_cast<int64_t>(scaled);
  // Integer division cuts towards zero, so the 5 must carry the price's sign. 1.2345678 becomes
  // 1.234568, and its negative becomes -1.234568.
  v += price < 0 ? -5 : 5;
  return static_cast<double>(v / 10) / 1000000.0;
}

namespace {

// Prices in the tools' texts: two to four decimals.
void AppendPrice(DelimitedWriter& w, double v) { w.Append(v, 2, 4); }

// Trend line times: whole seconds.
void AppendWholeSeconds(DelimitedWriter& w, int64_t ticks) { w.Append(ticks / plat::kTicksPerSecond); }

// A time field of the tools (seconds, an optional fraction); the default when missing.
int64_t ReadSeconds(const std::string& f, bool present, int64_t def) {
  // Presence is passed separately because an empty string can mean either a missing field or an
  // empty one; only a missing one takes the default.
  return present ? ReadTimePointText(f) : def;
}

// A flag field: true when not empty and not starting with "0".
bool ReadFlag(const std::string& f, bool present, bool def) { return present ? !f.empty() && f[0] != '0' : def; }

}  // namespace

namespace {

// A time field of the earlier trend line text: a whole number of ticks, far beyond any time in
// whole seconds (10^14 seconds are three million years).
bool IsTickCount(const std::string& f) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  // The whole field must be an integer, so seconds with a fraction do not count as ticks. An
  // ordinary time such as 1700000000 seconds lies far below the bound.
  return !f.empty() && ec == std::errc() && end == f.data() + f.size() && (v >= 100'000'000'000'000LL || v <= -100'000'000'000'000LL);
}

}  // namespace

// The fields as stored, signed: a style, width or stroke code outside the known ones is kept
// (drawn as a segment, at least a pixel wide, solid).
TrendlinePlotParam::Spec TrendlinePlotParam::Read() const {
  // A new Spec supplies the defaults for the newer layout; the earlier one states its own.
  Spec s;
  const size_t n = fields_.size();
  // Either time is enough to recognise the earlier layout. It has to be told apart first, because
  // the fields from number 5 on mean different things in the two.
  if (IsTickCount(Field(0)) || IsTickCount(Field(2))) {
    // The earlier text: times in ticks, then kind, stroke (1 dashes, 2 dots), colour, width,
    // symbol and unit.
    s.firstTime = NumberField(0, 0);
    s.firstPrice = RealField(1, 0);
    s.secondTime = NumberField(2, 0);
    s.secondPrice = RealField(3, 0);
    s.kind = static_cast<int32_t>(NumberField(4, 0));
    const int64_t stroke = NumberField(5, 0);
    // The earlier codes for dashes and dots are swapped against the present ones; anything else is
    // solid.
    s.stroke = stroke == 1 ? 2 : stroke == 2 ? 1 : 0;
    s.colour = static_cast<uint32_t>(NumberField(6, 0xFFFFFF)) & 0xFFFFFF;
    s.width = static_cast<int32_t>(NumberField(7, 1));
    s.symbol = Field(8);
    s.pane = static_cast<int32_t>(NumberField(9, 1));
    return s;
  }
  s.firstTime = ReadSeconds(Field(0), n > 0, s.firstTime);
  s.firstPrice = RealField(1, s.firstPrice);
  s.secondTime = ReadSeconds(Field(2), n > 2, s.secondTime);
  s.secondPrice = RealField(3, s.secondPrice);
  s.kind = SignedField(4, s.kind);
  s.colour = UnsignedField(5, s.colour) & 0xFFFFFF;
  s.width = SignedField(6, s.width);
  s.symbol = Field(7);
  s.pane = SignedField(8, s.pane);
  s.stroke = SignedField(9, s.stroke);
  return s;
}

namespace {

// Writes the newer layout only, in the order Read expects, so a plot read from the earlier text is
// converted the first time it is written. Fractions of a second are dropped.
std::string TrendlineText(const TrendlinePlotParam::Spec& s) {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("tl");
  AppendWholeSeconds(w, s.firstTime);
  AppendPrice(w, s.firstPrice);
  AppendWholeSeconds(w, s.secondTime);
  AppendPrice(w, s.secondPrice);
  w.AppendNumber(s.kind).AppendNumber(s.colour).AppendNumber(s.width).AppendText(s.symbol);
  w.AppendNumber(s.pane).AppendNumber(s.stroke);
  return text;
}

}  // namespace

// The object is made by way of its text, so its fields are the same as if that text had been
// loaded from a saved style.
std::shared_ptr<TrendlinePlotParam> TrendlinePlotParam::Make(const Spec& spec) {
  Spec s = spec;
  s.firstPrice = RoundToolPrice(s.firstPrice);
  s.secondPrice = RoundToolPrice(s.secondPrice);
  return std::make_shared<TrendlinePlotParam>(TrendlineText(s));
}

// The fields as read (the prices not rounded).
void TrendlinePlotParam::WriteText(std::string& out) const { out += TrendlineText(Read()); }

// The order matters: position i here belongs to level i in kDefaultLevels and to character i of
// the levels field. Position 3 is the full move, 6 its half and 9 its zero line.
const std::array<double, FibonacciLinesPlotParam::kLevels> FibonacciLinesPlotParam::kRatios = {
    1.618033988749895, 1.381966011250105, 1.272019649514069,    1.0,  0.7861513777574234, 0.6180339887498949, 0.5,
    0.38196601125010515, 0.2360679774997897, 0.0, -0.272019649514069, -0.38196601125010515, -0.6180339887498949};

// Each entry holds the stroke and whether the level is shown. Written as a levels field, these
// defaults would read "-0-0102010-0-".
const std::array<FibonacciLinesPlotParam::Level, FibonacciLinesPlotParam::kLevels>
    FibonacciLinesPlotParam::kDefaultLevels = {{{0, false}, {0, true}, {0, false}, {0, true}, {1, true}, {0, true},
                                                {2, true}, {0, true}, {1, true}, {0, true}, {0, false}, {0, true},
                                                {0, false}}};

FibonacciLinesPlotParam::Spec FibonacciLinesPlotParam::Read() const {
  Spec s;
  s.startPrice = RoundToolPrice(RealField(0, 0));
  s.endPrice = RoundToolPrice(RealField(1, 0));
  s.colour = UnsignedField(2, s.colour) & 0xFFFFFF;
  // Widths outside 1 to 10 are pulled to the nearer end, unlike those of the trend line, which are
  // kept.
  s.width = std::clamp(SignedField(3, s.width), 1, 10);
  s.symbol = Field(4);
  if (fields_.size() > 5) {
    const std::string& f = Field(5);
    // A field shorter than the table leaves the remaining levels as a new Spec has them, and
    // characters beyond the table are ignored.
    for (size_t i = 0; i < kLevels && i < f.size(); ++i) {
      if (f[i] == '-') {
        s.levels[i].shown = false;
      } else {
        s.levels[i].shown = true;
        // A character that is neither '-' nor a digit still shows the level, with stroke 0.
        s.levels[i].stroke = f[i] >= '0' && f[i] <= '9' ? f[i] - '0' : 0;
      }
    }
  }
  return s;
}

std::shared_ptr<FibonacciLinesPlotParam> FibonacciLinesPlotParam::Make(const Spec& spec) {
  Spec s = spec;
  s.startPrice = RoundToolPrice(s.startPrice);
  s.endPrice = RoundToolPrice(s.endPrice);
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("fl");
  AppendPrice(w, s.startPrice);
  AppendPrice(w, s.endPrice);
  w.AppendNumber(s.colour).AppendNumber(s.width).AppendText(s.symbol);
  // The field is left out when nothing differs from the defaults, so reading the text back gives
  // the same levels only while a new Spec starts with kDefaultLevels. Changing those would also
  // change the look of saved texts without the field.
  if (s.levels != kDefaultLevels) {
    std::string levels;
    // The clamp keeps each level to exactly one character, on which the positions in Read depend.
    for (const Level& l : s.levels) levels += l.shown ? static_cast<char>('0' + std::clamp(l.stroke, 0, 9)) : '-';
    w.AppendText(levels);
  }
  return std::make_shared<FibonacciLinesPlotParam>(text);
}

// Rebuilding through Make normalises the prices, width and levels. The call names
// PlotParam::WriteText explicitly, since a plain virtual call on the new object would land here
// again without end.
void FibonacciLinesPlotParam::WriteText(std::string& out) const { Make(Read())->PlotParam::WriteText(out); }

LRCPlotParam::Spec LRCPlotParam::Read() const {
  Spec s;
  const size_t n = fields_.size();
  // The text holds tenths, so 20 means 2.0 deviations.
  s.deviations = n > 0 ? SignedField(0, 20) / 10.0 : s.deviations;
  s.firstTime = ReadSeconds(Field(1), n > 1, s.firstTime);
  s.secondTime = ReadSeconds(Field(2), n > 2, s.secondTime);
  s.colour = UnsignedField(3, s.colour) & 0xFFFFFF;
  s.width = std::clamp(SignedField(4, s.width), 1, 10);
  s.symbol = Field(5);
  return s;
}

std::shared_ptr<LRCPlotParam> LRCPlotParam::Make(const Spec& s) {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("lrc");
  // Rounding is needed because repeated steps of 0.1 drift: 0.7 + 0.1 lies just under 0.8, and a
  // plain cast would store 7 instead of 8.
  w.AppendNumber(static_cast<int32_t>(std::lround(s.deviations * 10)));
  w.AppendTimePoint(s.firstTime).AppendTimePoint(s.secondTime);
  w.AppendNumber(s.colour).AppendNumber(s.width).AppendText(s.symbol);
  return std::make_shared<LRCPlotParam>(text);
}

// Uses the explicit base call for the same reason as the Fibonacci lines above.
void LRCPlotParam::WriteText(std::string& out) const { Make(Read())->PlotParam::WriteText(out); }

// Finds the bars between the two anchors, whichever comes first, as a half-open range: start is
// the first index and the result is one past the last. It expects the bars in ascending time.
size_t LRCPlotParam::BarRange(const HistChartMessages::MsgHistChart& chart, size_t& start) const {
  const Spec s = Read();
  const int64_t lo = std::min(s.firstTime, s.secondTime), hi = std::max(s.firstTime, s.secondTime);
  const size_t n = chart.ElementCount();
  // If both anchors lie before the first bar, these values stand and the range is that bar alone.
  size_t first = 0, end = 1;
  for (size_t k = 0; k < n; ++k) {
    // The element at index bars.size() is the pending bar; the test of k > 0 below makes sure
    // there is a last finished bar to compare it with.
    const int64_t t = chart.Element(k).time;
    // A pending bar that has not started yet (no time of its own) belongs to no range.
    if (k == chart.bars.size() && k > 0 && t < chart.bars.back().time) break;
    // The range begins with the bar that contains the earlier anchor. With bars at 10:00, 10:05
    // and 10:10 and anchors at 10:07 and 10:12, first is 1 and end is 3.
    if (t <= lo) first = k;
    if (t <= hi) end = k + 1;
  }
  start = first;
  return end;
}

// Twelve fields, each with its own default in Spec, so a shorter text still gives a full set. The
// colours are not masked to 24 bits here, unlike those of the drawing tools.
OrdersPlotParam::Spec OrdersPlotParam::Read() const {
  Spec s;
  const size_t n = fields_.size();
  s.buyColour = UnsignedField(0, s.buyColour);
  s.sellColour = UnsignedField(1, s.sellColour);
  s.partBuyColour = UnsignedField(2, s.partBuyColour);
  s.partSellColour = UnsignedField(3, s.partSellColour);
  s.orderLineWidth = SignedField(4, s.orderLineWidth);
  s.showActive = ReadFlag(Field(5), n > 5, s.showActive);
  s.showExecuted = ReadFlag(Field(6), n > 6, s.showExecuted);
  s.showCancelled = ReadFlag(Field(7), n > 7, s.showCancelled);
  s.showPosition = ReadFlag(Field(8), n > 8, s.showPosition);
  s.positionLineWidth = SignedField(9, s.positionLineWidth);
  s.orderStroke = SignedField(10, s.orderStroke);
  s.positionStroke = SignedField(11, s.positionStroke);
  return s;
}

// The fields must be written in the order of the indices in Read; the four flags take places 5 to
// 8.
std::shared_ptr<OrdersPlotParam> OrdersPlotParam::Make(const Spec& s) {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText("or");
  w.AppendNumber(s.buyColour).AppendNumber(s.sellColour).AppendNumber(s.partBuyColour).AppendNumber(s.partSellColour);
  w.AppendNumber(s.orderLineWidth);
  for (bool f : {s.showActive, s.showExecuted, s.showCancelled, s.showPosition}) w.AppendText(f ? "1" : "0");
  w.AppendNumber(s.positionLineWidth).AppendNumber(s.orderStroke).AppendNumber(s.positionStroke);
  return std::make_shared<OrdersPlotParam>(text);
}

void OrdersPlotParam::WriteText(std::string& out) const { Make(Read())->PlotParam::WriteText(out); }

// The index follows the order of the flags in the text: active, executed, cancelled, position. Any
// other index counts as not shown. Each call decodes all the fields again.
bool OrdersPlotParam::Shows(int i) const {
  const Spec s = Read();
  switch (i) {
    case 0: return s.showActive;
    case 1: return s.showExecuted;
    case 2: return s.showCancelled;
    case 3: return s.showPosition;
    default: return false;
  }
}

std::string TrendlinePlotParam::DisplayName() const {
  using chartstudies::FormatPricePlain;
  using chartstudies::TimeKeyText;
  const Spec s = Read();
  std::string name = "TL " + s.symbol + " " + TimeKeyText(s.firstTime) + " " + FormatPricePlain(s.firstPrice) + " " +
                     TimeKeyText(s.secondTime) + " " + FormatPricePlain(s.secondPrice);
  // The unit is added only when the pane has a word for it, so no trailing space is left
  // otherwise.
  if (const std::string_view unit = ToolUnitWord(s.pane); !unit.empty()) name += " " + std::string(unit);
  return name;
}

// Pane 4 and unknown panes have no word and give an empty view.
std::string_view ToolUnitWord(int32_t pane) {
  switch (pane) {
    case 1: return "price";
    case 2: return "change";
    case 3: return "size";
    case 5: return "pure";
    default: return {};
  }
}

// The colours are kept twice, as members and as fields of the text handed to the base class. The
// latter is what the base WriteText writes: 0x00FF00 and 0x0000FF give "ex_65280_255".
ExecutionsPlotParam::ExecutionsPlotParam(uint32_t buyColour, uint32_t sellColour)
    : PlotParam(&kTag, "ex_" + std::to_string(buyColour) + "_" + std::to_string(sellColour)),
      buyColour(buyColour),
      sellColour(sellColour) {}

// The base class gets an empty text, so the unknown plot has no fields to misread; what was given
// is held in the member instead.
NullPlotParam::NullPlotParam(std::string_view text) : PlotParam(&kTag, {}), text(text) {}

// The position is the kind's index, and the extra last entry serves the index that KindIndex gives
// for an unlisted tag: its null result makes FromString fall back to the null plot. A forgotten
// entry would compile, shifting the later ones and leaving the last slot empty. Executions ignore
// their text and start with two fixed colours.
const std::array<PlotParamParser, PlotParam::kKinds + 1>& MakeByKind() {
  static const std::array<PlotParamParser, PlotParam::kKinds + 1> table = {
      Parse<PricePlotParam>,      Parse<VolumePlotParam>,    Parse<SMAPlotParam>,
      Parse<EMAPlotParam>,        Parse<TSMAPlotParam>,      Parse<TMAPlotParam>,
      Parse<VWMAPlotParam>,       Parse<VMAPlotParam>,       Parse<BolBandPlotParam>,
      Parse<ComparisonPlotParam>, Parse<MACDPlotParam>,      Parse<RSIPlotParam>,
      Parse<STOPlotParam>,        Parse<LRPlotParam>,        Parse<LRSPlotParam>,
      Parse<PrevClosePlotParam>,  Parse<TrendlinePlotParam>, Parse<FibonacciLinesPlotParam>,
      Parse<PivotLinesPlotParam>, Parse<CPPPlotParam>,       Parse<LRCPlotParam>,
      Parse<VWAPPlotParam>,
      [](std::string_view) -> PlotParam::Ptr { return std::make_shared<ExecutionsPlotParam>(0x00FF00, 0x0000FF); },
      Parse<OrdersPlotParam>,
      [](std::string_view text) -> PlotParam::Ptr { return std::make_shared<NullPlotParam>(text); },
      [](std::string_view) -> PlotParam::Ptr { return nullptr; }};
  return table;
}

}  // namespace nbui::chart
