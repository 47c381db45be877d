// The Studies page's blocks: one block of elements per study kind, filled from a study and
// read back into a new one through two tables of 21 arms by study index (the last arm, for
// plots that are no study, does nothing or makes nothing).
#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "ui/chart/AChartStudiesPage.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/draw/ClickText.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlStyle.h"

using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
namespace cfgtext = nbconfig::cfgtext;

using nbui::draw::InterpolateColor;
using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;

namespace nbui::chart {

namespace studyblocks {

// How a block element shows one field of the study's text.
enum class Cell : uint8_t {
  kCount,   // text input, unsigned decimal; 0 when unreadable
  kSelect,  // select, the decimal text of the number
  kColour,  // colour cell; a missing cell or one without a style keeps the field
  kTenths,  // deviations: the text keeps tenths, the page the number
  kSymbol,  // text input, the text as it is
  kRadio,   // checked when the field is `value`; a checked one sets it
  kRadioOr  // checked when the field is `value`; read: `value` when checked, else `other`
};

// One row ties a page element to one part of the study's text. Several rows may share a field: the
// four stochastic radios sto… all use field 3, and each of them stands for another number there.
struct Row {
  std::string id;
  Cell cell;
  // Zero-based position after the key. In "rsi_14_3_16776960_1" field 0 is 14 and field 3 is the
  // last 1.
  uint8_t field;
  // Used by the radio cells only. A negative `other` marks a kRadioOr row that is filled but
  // skipped when the page is read.
  int32_t value = 0, other = 0;
};

struct Block {
  // Serves three purposes that must agree: the first part of the study's text, the id of the
  // element that ShowStudyBlock shows or hides, and the value it selects in "studytoadd".
  const char* key;
  // The kind's default study: the text its block starts from.
  const char* defaults;
  // Empty for "tl", "fl" and "lrc", whose arms name their elements themselves. Order matters on
  // reading when rows share a field, since a later row overwrites an earlier one.
  std::vector<Row> rows;
  bool movingAverage = false;
};

// Colours in the default texts: 65535 is 0x00FFFF, 16776960 0xFFFF00, 16715792 0xFF1010,
// 1052927 0x1010FF.

Block MovingAverage(const char* key, const char* defaults) {
  // The ids come from the key, with only the bar count's in capitals: "sma" gives "SMABars",
  // "smastyle", "smacolor" and "smalinewidth". Field 3 has no element, so the row list skips from
  // 2 to 4.
  const std::string k = key;
  std::string bars = k;
  std::transform(bars.begin(), bars.end(), bars.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  return Block{key,
               defaults,
               {{bars + "Bars", Cell::kCount, 0},
                {k + "style", Cell::kSelect, 1},
                {k + "color", Cell::kColour, 2},
                {k + "linewidth", Cell::kSelect, 4}},
               true};
}

// By study index; the trendline, Fibonacci and channel blocks have their own arms.
const std::array<Block, PlotParam::kStudyKinds>& Blocks() {
  // The position in this array is the study index, and the template arguments in the two arm
  // tables refer to it, so a block cannot be moved or inserted without changing those too. Index
  // 14 is "tl", 15 "fl" and 18 "lrc"; they keep a place here because their keys and default texts
  // are still needed.
  static const std::array<Block, PlotParam::kStudyKinds> blocks = {
      MovingAverage("sma", "sma_20_2_65535_50_1"),
      MovingAverage("ema", "ema_20_2_16776960_50_1"),
      MovingAverage("tsma", "tsma_20_2_16776960_50_1"),
      MovingAverage("tma", "tma_20_2_16776960_50_1"),
      MovingAverage("vwma", "vwma_20_2_16776960_50_1"),
      MovingAverage("vma", "vma_20_3_16776960_50_2"),
      Block{"bb",
            "bb_20_20_65535_65535_65535_1",
            {{"bbbars", Cell::kCount, 0},
             {"bbstddev", Cell::kTenths, 1},
             {"bblinewidth", Cell::kSelect, 5},
             {"bbcolor_u", Cell::kColour, 2},
             {"bbcolor_m", Cell::kColour, 3},
             {"bbcolor_l", Cell::kColour, 4}}},
      Block{"cc",
            "cc__2_65535_1_0",
            {{"ccsymbol", Cell::kSymbol, 0},
             {"ccstyle", Cell::kSelect, 1},
             {"cclinewidth", Cell::kSelect, 3},
             {"cccolor", Cell::kColour, 2},
             {"ccperformance", Cell::kRadioOr, 4, 0, 1},
             // Only shown: the performance radio alone decides.
             {"ccoverlay", Cell::kRadioOr, 4, 1, -1}}},
      Block{"macd",
            "macd_12_26_9_65535_65535_65535_1",
            {{"macdfastbars", Cell::kCount, 0},
             {"macdslowbars", Cell::kCount, 1},
             {"macdsignalbars", Cell::kCount, 2},
             {"macdlinewidth", Cell::kSelect, 6},
             {"macdcolor_m", Cell::kColour, 3},
             {"macdcolor_s", Cell::kColour, 4},
             {"macdcolor_h", Cell::kColour, 5}}},
      Block{"rsi",
            "rsi_14_3_16776960_1",
            {{"RSIBars", Cell::kCount, 0},
             {"rsistyle", Cell::kSelect, 1},
             {"rsilinewidth", Cell::kSelect, 3},
             {"rsicolor", Cell::kColour, 2}}},
      Block{"sto",
            "sto_14_1_3_0_16715792_1052927_1",
            {{"stokbars", Cell::kCount, 0},
             {"stokslowbars", Cell::kCount, 1},
             {"stodbars", Cell::kCount, 2},
             {"stolinewidth", Cell::kSelect, 6},
             {"stokcolor", Cell::kColour, 4},
             {"stodcolor", Cell::kColour, 5},
             {"stosma", Cell::kRadio, 3, 0},
             {"stoema", Cell::kRadio, 3, 1},
             {"stotsma", Cell::kRadio, 3, 2},
             {"stotma", Cell::kRadio, 3, 3}}},
      MovingAverage("lr", "lr_20_2_16776960_50_1"),
      MovingAverage("lrs", "lrs_20_2_16776960_50_1"),
      Block{"pc", "pc_16776960_1", {{"pclinewidth", Cell::kSelect, 1}, {"pccolor", Cell::kColour, 0}}},
      Block{"tl", "tl", {}},
      Block{"fl", "fl", {}},
      Block{"pl",
            "pl_1_16776960_16776960_16776960_16776960_16776960",
            {{"pllinewidth", Cell::kSelect, 0},
             {"plcolor_r2", Cell::kColour, 1},
             {"plcolor_r1", Cell::kColour, 2},
             {"plcolor_p", Cell::kColour, 3},
             {"plcolor_s1", Cell::kColour, 4},
             {"plcolor_s2", Cell::kColour, 5}}},
      Block{"cpp",
            "cpp_1_16776960_16776960_16776960_16776960_16776960_16776960_16776960_16776960_16776960",
            {{"cpplinewidth", Cell::kSelect, 0},
             {"cppcolor_r4", Cell::kColour, 1},
             {"cppcolor_r3", Cell::kColour, 2},
             {"cppcolor_r2", Cell::kColour, 3},
             {"cppcolor_r1", Cell::kColour, 4},
             {"cppcolor_p", Cell::kColour, 5},
             {"cppcolor_s1", Cell::kColour, 6},
             {"cppcolor_s2", Cell::kColour, 7},
             {"cppcolor_s3", Cell::kColour, 8},
             {"cppcolor_s4", Cell::kColour, 9}}},
      Block{"lrc", "lrc", {}},
      Block{"vwap",
            "vwap_2_65535_2",
            {{"vwapstyle", Cell::kSelect, 0}, {"vwaplinewidth", Cell::kSelect, 2}, {"vwapcolor", Cell::kColour, 1}}},
  };
  // Built on the first call and shared by all later ones, so references into it stay valid while
  // the program runs.
  return blocks;
}

// Leading blanks skipped, the digits up to the first other character; none gives 0.
int64_t DecimalOf(std::string_view text) {
  // A sign is not a digit, so "-5" gives 0, as does an empty text. "12px" gives 12.
  size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
  int64_t v = 0;
  // The cap is applied after each digit, so the product never outgrows 64 bits however long the
  // text is. "99999999999" ends at 2147483647.
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) v = std::min<int64_t>(v * 10 + (text[k] - '0'), INT32_MAX);
  return v;
}

// Splits off the key and returns what follows it. A text without any underscore, such as "tl", has
// no fields at all.
std::vector<std::string> FieldsOf(const std::string& text) {
  std::vector<std::string> fields;
  const size_t bar = text.find('_');
  if (bar == std::string::npos) return fields;
  const std::string_view rest = std::string_view(text).substr(bar + 1);
  // The reader works on a view into `text`, which must therefore outlive this loop; as the
  // caller's string it does.
  DelimitedReader reader(rest, U'_');
  std::string field;
  while (reader.NextField(field)) fields.push_back(field);
  // There is always one field more than there are separators. Any the reader did not deliver are
  // added as empty strings at the end, so that a field's position can be relied on:
  // "cc__2_65535_1_0" must give five, the first of them empty.
  const size_t separators = static_cast<size_t>(std::count(rest.begin(), rest.end(), '_'));
  while (fields.size() < separators + 1) fields.emplace_back();
  return fields;
}

// The reverse of FieldsOf: "rsi" with 14, 3, 16776960 and 1 becomes "rsi_14_3_16776960_1". An
// empty field still has to be appended, or the ones behind it would move forward by one.
std::string TextOf(std::string_view key, const std::vector<std::string>& fields) {
  std::string text;
  DelimitedWriter w(text, U'_');
  w.AppendText(key);
  for (const std::string& f : fields) w.AppendText(f);
  return text;
}

// Forwards to the page's own static method, so that the generic rows and the page's other code
// read a select in the same way.
bool SelectedNumber(const HtmlDoc& doc, std::string_view id, int64_t& out) {
  return QVFormWindowsAChartStudies::SelectedNumber(doc, id, out);
}

// Leaves `out` alone on failure, which is how callers keep the colour they had. The mask drops the
// high byte and leaves the 24 colour bits, with red in the lowest byte.
bool Colour(const HtmlDoc& doc, const std::string& id, uint32_t& out) {
  COLORREF c = 0;
  if (!HTMLGetElementBackgroundColor(doc.GetElement(id).get(), c)) return false;
  out = c & 0xFFFFFF;
  return true;
}

// Writes the study's fields into the block's elements and changes nothing but the page. The caller
// must hold a Suppress, as FillBlockFromStudy does.
void FillRows(const HtmlDoc& doc, const Block& block, const std::vector<std::string>& fields) {
  auto field = [&](uint8_t i) -> const std::string& {
    static const std::string kEmpty;
    // A text shorter than the block expects is not an error: the missing field counts as empty, so
    // numbers show as 0 and radios stay unchecked.
    return i < fields.size() ? fields[i] : kEmpty;
  };
  for (const Row& r : block.rows) {
    const std::string& f = field(r.field);
    switch (r.cell) {
      case Cell::kCount: doc.SetValue<unsigned int>(r.id, static_cast<unsigned int>(DecimalOf(f))); break;
      case Cell::kSelect: doc.SelectValue<std::string>(r.id, std::to_string(DecimalOf(f))); break;
      case Cell::kColour: HTMLSetElementBackgroundColorById(doc, r.id, static_cast<COLORREF>(DecimalOf(f))); break;
      // The text "20" is shown as 2, and "25" as 2.5.
      case Cell::kTenths: doc.SetValue<double>(r.id, static_cast<double>(DecimalOf(f)) / 10.0); break;
      case Cell::kSymbol: doc.SetValue<std::string>(r.id, f); break;
      case Cell::kRadio:
      // The test for an empty field is needed because DecimalOf gives 0 for it, which would
      // otherwise check the radio whose value is 0.
      case Cell::kRadioOr: doc.SetChecked(r.id, !f.empty() && DecimalOf(f) == r.value); break;
    }
  }
}

// Overwrites the given fields with what the page holds. The caller passes the default study's
// fields, so whatever a row leaves alone keeps its default.
void ReadRows(const HtmlDoc& doc, const Block& block, std::vector<std::string>& fields) {
  for (const Row& r : block.rows) {
    // Makes room before the reference below is taken; resizing after it could leave `f` dangling.
    if (r.field >= fields.size()) fields.resize(r.field + 1u);
    std::string& f = fields[r.field];
    switch (r.cell) {
      case Cell::kCount: {
        unsigned int v = 0;
        doc.GetValue<unsigned int>(r.id, v);
        f = std::to_string(v);
        break;
      }
      case Cell::kSelect: {
        int64_t v = 0;
        // A select without a readable selection leaves the field as it was, while a count above is
        // always replaced.
        if (SelectedNumber(doc, r.id, v)) f = std::to_string(v);
        break;
      }
      case Cell::kColour: {
        uint32_t c = 0;
        if (Colour(doc, r.id, c)) f = std::to_string(c);
        break;
      }
      case Cell::kTenths: {
        double v = 0;
        doc.GetValue<double>(r.id, v);
        // As the study writes its deviations: the hundredths cut, plus 5, in tenths.
        if (!(v > -9.0e15 && v < 9.0e15)) v = 0;
        // The range test comes first because converting NaN or a value beyond 64 bits to an
        // integer is undefined; NaN fails both comparisons and so becomes 0. Within the range, v *
        // 100 stays below 9.0e17 and fits.
        const int64_t hundredths = static_cast<int64_t>(v * 100);
        // Adding 5 before the division rounds to the nearest tenth and also repairs binary
        // fractions: 2.3 * 100 is slightly under 230 and is cut to 229, then (229 + 5) / 10 gives
        // 23. Likewise 2.25 gives 225 and then 23. Negative values are rounded away from zero in
        // the same way.
        f = std::to_string(v >= 0 ? (hundredths + 5) / 10 : (hundredths - 5) / 10);
        break;
      }
      case Cell::kSymbol: doc.GetValue<std::string>(r.id, f); break;
      case Cell::kRadio: {
        bool on = false;
        // An unchecked radio writes nothing, since another row of its group may already have set
        // the field. If none is checked, the field keeps its default.
        if (doc.GetChecked(r.id, on) && on) f = std::to_string(r.value);
        break;
      }
      case Cell::kRadioOr: {
        // "ccoverlay" comes after "ccperformance" and has the same field, so without this exit it
        // would overwrite the result that row just stored.
        if (r.other < 0) break;
        bool on = false;
        // One radio decides both ways: with "ccperformance" checked the field becomes 0, otherwise
        // 1.
        f = std::to_string(doc.GetChecked(r.id, on) && on ? r.value : r.other);
        break;
      }
    }
  }
  // Index 3 exists by now, because the line width row uses field 4 and has grown the list to at
  // least five entries.
  if (block.movingAverage) fields[3] = "80";  // a bar width of 0.8 whatever the study had
}

void WriteDateTime(const HtmlDoc& doc, const char* id, int64_t time) {
  doc.SetValue<std::string>(id, chartstudies::FormatDateTimeText(time));
}
// `keep` is returned only when the element yields no value. A text that is there goes to the
// parser whatever it says.
int64_t ReadDateTime(const HtmlDoc& doc, const char* id, int64_t keep) {
  std::string text;
  return doc.GetValue<std::string>(id, text) ? chartstudies::ParseDateTimeText(text) : keep;
}
void WriteColour(const HtmlDoc& doc, const char* id, uint32_t c) { HTMLSetElementBackgroundColorById(doc, id, c); }
void ReadColour(const HtmlDoc& doc, const char* id, uint32_t& c) { Colour(doc, id, c); }
void WriteNumber(const HtmlDoc& doc, const char* id, int64_t v) { doc.SelectValue<std::string>(id, std::to_string(v)); }
template <class T>
void ReadNumber(const HtmlDoc& doc, const char* id, T& v) {
  // `v` is touched only when something is selected, so the caller's Spec keeps its initial value
  // otherwise.
  int64_t n = 0;
  if (SelectedNumber(doc, id, n)) v = static_cast<T>(n);
}
void ReadSymbol(const HtmlDoc& doc, const char* id, std::string& symbol) { doc.GetValue<std::string>(id, symbol); }

// Level ids count from 0: "fl_cb_" with 0 gives "fl_cb_0".
std::string FibId(const char* prefix, size_t i) { return prefix + std::to_string(i); }

using Page = QVFormWindowsAChartStudies;
using FillArm = void (*)(Page& page, const HtmlDoc& doc, const PlotParam& study);
using MakeArm = PlotParam::Ptr (*)(const HtmlDoc& doc);

// The study index is a template argument so that each instance is a plain function whose address
// fits the arm table.
template <int K>
void FillGeneric(Page& page, const HtmlDoc& doc, const PlotParam& study) {
  FillRows(doc, Blocks()[K], FieldsOf(study.Text()));
  page.ShowStudyBlock(Blocks()[K].key);
}

// Starts from the default text, lays the page's values over it and parses the result. With 50
// typed as the bar count and the rest left at the defaults, "sma_20_2_65535_50_1" becomes
// "sma_50_2_65535_80_1".
template <int K>
PlotParam::Ptr MakeGeneric(const HtmlDoc& doc) {
  const Block& b = Blocks()[K];
  std::vector<std::string> fields = FieldsOf(b.defaults);
  ReadRows(doc, b, fields);
  return PlotParam::FromString(TextOf(b.key, fields));
}

// The cast is unchecked. It holds because FillBlockFromStudy picks the arm by the study's own
// kind, so this must not be called with a study of another kind.
void FillTrendline(Page& page, const HtmlDoc& doc, const PlotParam& study) {
  const auto s = static_cast<const TrendlinePlotParam&>(study).Read();
  WriteColour(doc, "tlcolor", s.colour);
  WriteNumber(doc, "tllinewidth", s.width);
  WriteNumber(doc, "tlstroke", s.stroke);
  WriteNumber(doc, "tlstyle", s.kind);
  WriteNumber(doc, "tlunit", s.pane);
  doc.SetValue<std::string>("tlsymbol", s.symbol);
  WriteDateTime(doc, "tlt1", s.firstTime);
  doc.SetValue<double>("tlp1", s.firstPrice);
  WriteDateTime(doc, "tlt2", s.secondTime);
  doc.SetValue<double>("tlp2", s.secondPrice);
  page.ShowStudyBlock("tl");
}

// The Spec's initial values stand in for a colour, select or time that cannot be read. The two
// prices have no such fallback, since ReadPrice returns a number in every case.
PlotParam::Ptr MakeTrendline(const HtmlDoc& doc) {
  TrendlinePlotParam::Spec s;
  ReadColour(doc, "tlcolor", s.colour);
  ReadNumber(doc, "tllinewidth", s.width);
  ReadNumber(doc, "tlstroke", s.stroke);
  ReadNumber(doc, "tlstyle", s.kind);
  ReadNumber(doc, "tlunit", s.pane);
  ReadSymbol(doc, "tlsymbol", s.symbol);
  s.firstTime = ReadDateTime(doc, "tlt1", s.firstTime);
  s.firstPrice = Page::ReadPrice(doc, "tlp1");
  s.secondTime = ReadDateTime(doc, "tlt2", s.secondTime);
  s.secondPrice = Page::ReadPrice(doc, "tlp2");
  return TrendlinePlotParam::Make(s);
}

void FillFibonacci(Page& page, const HtmlDoc& doc, const PlotParam& study) {
  const auto s = static_cast<const FibonacciLinesPlotParam&>(study).Read();
  doc.SetValue<double>("flp1", s.startPrice);
  doc.SetValue<double>("flp2", s.endPrice);
  WriteNumber(doc, "fllinewidth", s.width);
  WriteColour(doc, "flcolor", s.colour);
  doc.SetValue<std::string>("flsymbol", s.symbol);
  for (size_t i = 0; i < FibonacciLinesPlotParam::kLevels; ++i) {
    doc.SetChecked(FibId("fl_cb_", i), s.levels[i].shown);
    // A level that is not shown has its select set to 0 rather than to the stroke it holds.
    WriteNumber(doc, FibId("fl_st_", i).c_str(), s.levels[i].shown ? s.levels[i].stroke : 0);
  }
  page.ShowStudyBlock("fl");
}

PlotParam::Ptr MakeFibonacci(const HtmlDoc& doc) {
  FibonacciLinesPlotParam::Spec s;
  s.startPrice = Page::ReadPrice(doc, "flp1");
  s.endPrice = Page::ReadPrice(doc, "flp2");
  ReadNumber(doc, "fllinewidth", s.width);
  ReadColour(doc, "flcolor", s.colour);
  ReadSymbol(doc, "flsymbol", s.symbol);
  for (size_t i = 0; i < FibonacciLinesPlotParam::kLevels; ++i) {
    bool on = false;
    s.levels[i].shown = doc.GetChecked(FibId("fl_cb_", i), on) && on;
    // The stroke is read only for a checked level. For the others the select may just hold the 0
    // that FillFibonacci put there, so the Spec's own stroke is kept.
    if (s.levels[i].shown) ReadNumber(doc, FibId("fl_st_", i).c_str(), s.levels[i].stroke);
  }
  return FibonacciLinesPlotParam::Make(s);
}

void FillChannel(Page& page, const HtmlDoc& doc, const PlotParam& study) {
  const auto s = static_cast<const LRCPlotParam&>(study).Read();
  doc.SetValue<double>("lrcstddev", s.deviations);
  WriteColour(doc, "lrccolor", s.colour);
  WriteNumber(doc, "lrclinewidth", s.width);
  doc.SetValue<std::string>("lrcsymbol", s.symbol);
  WriteDateTime(doc, "lrct1", s.firstTime);
  WriteDateTime(doc, "lrct2", s.secondTime);
  page.ShowStudyBlock("lrc");
}

// The deviations are taken as typed, without the tenths rounding of the "bb" block and without the
// rounding that ReadPrice applies to prices.
PlotParam::Ptr MakeChannel(const HtmlDoc& doc) {
  LRCPlotParam::Spec s;
  doc.GetValue<double>("lrcstddev", s.deviations);
  ReadColour(doc, "lrccolor", s.colour);
  ReadNumber(doc, "lrclinewidth", s.width);
  ReadSymbol(doc, "lrcsymbol", s.symbol);
  s.firstTime = ReadDateTime(doc, "lrct1", s.firstTime);
  s.secondTime = ReadDateTime(doc, "lrct2", s.secondTime);
  return LRCPlotParam::Make(s);
}

// Fills the last place of the table, so FillBlockFromStudy can call its arm without testing for
// null.
void FillNothing(Page&, const HtmlDoc&, const PlotParam&) {}
PlotParam::Ptr MakeNothing(const HtmlDoc&) { return nullptr; }

// Ordered by study index like Blocks(), with three special arms at 14, 15 and 18. FillGeneric must
// carry its own position as its argument, or a study would be written into another kind's
// elements.
const std::array<FillArm, PlotParam::kStudyKinds + 1> kStudyBlockFillArms = {
    FillGeneric<0>,  FillGeneric<1>,  FillGeneric<2>,  FillGeneric<3>,  FillGeneric<4>, FillGeneric<5>,
    FillGeneric<6>,  FillGeneric<7>,  FillGeneric<8>,  FillGeneric<9>,  FillGeneric<10>, FillGeneric<11>,
    FillGeneric<12>, FillGeneric<13>, FillTrendline,   FillFibonacci,   FillGeneric<16>, FillGeneric<17>,
    FillChannel,     FillGeneric<19>, FillNothing};

// Must match the fill table position by position, since ArmOf serves both.
const std::array<MakeArm, PlotParam::kStudyKinds + 1> kStudyBlockMakeArms = {
    MakeGeneric<0>,  MakeGeneric<1>,  MakeGeneric<2>,  MakeGeneric<3>,  MakeGeneric<4>, MakeGeneric<5>,
    MakeGeneric<6>,  MakeGeneric<7>,  MakeGeneric<8>,  MakeGeneric<9>,  MakeGeneric<10>, MakeGeneric<11>,
    MakeGeneric<12>, MakeGeneric<13>, MakeTrendline,   MakeFibonacci,   MakeGeneric<16>, MakeGeneric<17>,
    MakeChannel,     MakeGeneric<19>, MakeNothing};

// The upper limit is kStudyKinds itself and not one less, because both tables have one arm more
// than there are kinds. An index at or above that limit ends at the arm that does nothing.
size_t ArmOf(PlotParam::Kind kind) {
  return static_cast<size_t>(std::clamp(PlotParam::StudyIndex(kind), 0, PlotParam::kStudyKinds));
}

}  // namespace studyblocks

using studyblocks::Blocks;

// Colours have red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue. OfferNewStudyColours
// walks through them in this order and starts over after the last.
const std::array<uint32_t, 26> QVFormWindowsAChartStudies::kNewStudyPalette = {
    0xAEAE00, 0x007900, 0x00FF00, 0x00FFFF, 0x00B3FE, 0x007FFF, 0x0046FF, 0x0000FF, 0xA400CC,
    0xFF00BA, 0xA50873, 0xFF0000, 0x8080FF, 0xFF00FF, 0x8000FF, 0x5500FF, 0x80FF80, 0x00FF80,
    0xFF8080, 0xFF0080, 0x00FF55, 0xFF0055, 0xFFFF00, 0x80FF00, 0x55FF00, 0xFF8000};

// Returns null for an index outside the table, so callers must test the result before using it.
PlotParam::Ptr QVFormWindowsAChartStudies::DefaultStudy(int32_t studyIndex) {
  if (studyIndex < 0 || studyIndex >= PlotParam::kStudyKinds) return nullptr;
  return PlotParam::FromString(Blocks()[static_cast<size_t>(studyIndex)].defaults);
}

// Lists element ids from the block table, either for every cell kind or for the colour cells
// alone.
std::vector<std::string> QVFormWindowsAChartStudies::BlockElements(bool colourCells) {
  std::vector<std::string> out;
  for (const studyblocks::Block& b : Blocks())
    for (const studyblocks::Row& r : b.rows)
      if (!colourCells || r.cell == studyblocks::Cell::kColour) out.push_back(r.id);
  if (colourCells) {
    // The trendline, Fibonacci and channel blocks have no rows, so the loop above cannot find
    // their elements and they are named here. A new colour cell in one of them has to be added to
    // both lists.
    out.insert(out.end(), {"tlcolor", "flcolor", "lrccolor"});
  } else {
    out.insert(out.end(), {"tlcolor", "tllinewidth", "tlstroke", "tlstyle", "tlsymbol", "tlt1", "tlp1", "tlt2", "tlp2",
                           "flp1", "flp2", "fllinewidth", "flcolor", "flsymbol", "lrcstddev", "lrccolor",
                           "lrclinewidth", "lrcsymbol", "lrct1", "lrct2"});
  }
  return out;
}

// Returns false and leaves `out` unchanged when nothing is selected. A selected value that does
// not start with a number still succeeds, with 0.
bool QVFormWindowsAChartStudies::SelectedNumber(const HtmlDoc& doc, std::string_view id, int64_t& out) {
  std::string value;
  if (!doc.GetSelectedValue<std::string>(id, value)) return false;
  out = studyblocks::DecimalOf(value);
  return true;
}

// Starts from 0, and rounds whatever was read, so that the tools drawn at a price get it in the
// same form.
double QVFormWindowsAChartStudies::ReadPrice(const HtmlDoc& doc, const char* id) {
  double v = 0;
  doc.GetValue<double>(id, v);
  return RoundToolPrice(v);
}

void QVFormWindowsAChartStudies::FillBlockFromStudy(const PlotParam& study) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  // Stays in force until the arm has returned. The arms end in ShowStudyBlock, which takes a
  // Suppress of its own inside this one, so the guard has to work when nested.
  Suppress quiet(*this);
  studyblocks::kStudyBlockFillArms[studyblocks::ArmOf(study.GetKind())](*this, doc, study);
}

// Each fill also shows its block, so the last study filled is the one left visible and selected.
// This overwrites the colour cells too, and so has to run before OfferNewStudyColours if the
// offered colours are to stay.
void QVFormWindowsAChartStudies::FillBlocksWithDefaults() {
  for (int32_t k = 0; k < PlotParam::kStudyKinds; ++k)
    if (PlotParam::Ptr study = DefaultStudy(k)) FillBlockFromStudy(*study);
}

// Null means that there is no document, that the key names no study, or that the arm could not
// make one. The block need not be the visible one, since its elements are read by id.
PlotParam::Ptr QVFormWindowsAChartStudies::MakeStudyFromBlock(const std::string& key) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return nullptr;
  return studyblocks::kStudyBlockMakeArms[studyblocks::ArmOf(PlotParam::KindTagFromKey(key))](HtmlDoc(all));
}

void QVFormWindowsAChartStudies::ShowStudyBlock(const std::string& key) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  doc.SelectValue<std::string>("studytoadd", key);
  // All blocks are hidden first and the wanted one is shown afterwards; the other way round it
  // would be hidden again by the loop. The empty display value removes the inline setting, so the
  // style sheet decides.
  for (const studyblocks::Block& b : Blocks()) doc.SetDisplay(b.key, "none");
  doc.SetDisplay(key, "");
}

void QVFormWindowsAChartStudies::SetPlotRowsVisibility(uint32_t style, const char* barRow, const char* lineRow,
                                                       const char* colourRow, const char* upDownRow) {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  // Bar width, line width, colour, up and down colours.
  std::array<bool, 4> shown{};
  // Style 5, for example, shows the bar width and colour rows and hides the other two. A style not
  // listed here leaves all four false and hides every row.
  switch (style) {
    case 0: case 1: case 6: shown = {true, true, false, true}; break;
    case 2: case 3: shown = {false, true, true, false}; break;
    case 5: shown = {true, false, true, false}; break;
    default: break;
  }
  // Must keep the order of `shown`. A null or empty id stands for a row the caller does not have
  // and is skipped.
  const std::array<const char*, 4> rows = {barRow, lineRow, colourRow, upDownRow};
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] && *rows[i]) doc.SetDisplay(rows[i], shown[i] ? "" : "none");
}

// Colours the cells for the next study to be added. Only the page changes here; a colour reaches a
// study when MakeStudyFromBlock reads the cell.
void QVFormWindowsAChartStudies::OfferNewStudyColours() {
  ComPtr<HtmlElementCollection> all;
  if (!Doc(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  const size_t n = listItems.size();
  // The number of studies already listed moves the starting point, so the next one gets a
  // different colour. With 25 in the list, P(0) is entry 25, and P(1) and P(2) wrap round to
  // entries 0 and 1.
  auto P = [&](size_t k) { return kNewStudyPalette[(n + k) % kNewStudyPalette.size()]; };
  const uint32_t bg = workingStyle.background, fg = workingStyle.foreground, good = workingStyle.good,
                 bad = workingStyle.bad;
  // Blends a colour with the chart's background. The "cpp" levels use 0.9, 0.7 and 0.5 from the
  // second to the fourth, while the first takes the plain good or bad colour.
  auto mix = [&](double x, uint32_t a) { return static_cast<uint32_t>(InterpolateColor(x, a, bg)); };
  // Vectors, not initializer lists: a list bound through a pair's constructor keeps its
  // elements only until the end of the declaration.
  const std::pair<std::vector<const char*>, uint32_t> offers[] = {
      {{"smacolor", "emacolor", "tsmacolor", "tmacolor", "vwmacolor", "vmacolor", "bbcolor_m", "cccolor",
        "macdcolor_m", "rsicolor", "stokcolor", "lrcolor", "lrscolor", "vwapcolor"},
       P(0)},
      {{"bbcolor_u", "bbcolor_l", "macdcolor_s", "stodcolor"}, P(1)},
      {{"macdcolor_h"}, P(2)},
      {{"plcolor_r2"}, mix(0.8, bad)},
      {{"plcolor_r1", "cppcolor_r1"}, bad},
      {{"plcolor_p", "cppcolor_p", "tlcolor", "flcolor", "lrccolor", "pccolor"}, fg},
      {{"plcolor_s1", "cppcolor_s1"}, good},
      {{"plcolor_s2"}, mix(0.8, good)},
      {{"cppcolor_r4"}, mix(0.5, bad)},
      {{"cppcolor_r3"}, mix(0.7, bad)},
      {{"cppcolor_r2"}, mix(0.9, bad)},
      {{"cppcolor_s2"}, mix(0.9, good)},
      {{"cppcolor_s3"}, mix(0.7, good)},
      {{"cppcolor_s4"}, mix(0.5, good)},
  };
  for (const auto& [ids, colour] : offers)
    for (const char* id : ids) HTMLSetElementBackgroundColorById(doc, id, colour);
}

}  // namespace nbui::chart
