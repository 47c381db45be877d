/*
 * Turns a tool's stored text into a button that can act, name itself, tell whether it is on and
 * supply its picture. MakeChartTool yields either a BasicTool, a code into the command table, or a
 * StudyTool, which wraps a parsed study. Apply sends the chart window a command, starts a drawing
 * tool or rewrites the chart's style; ToolIsOn reads that same style back for the pressed state.
 * Pictures are made once per distinct key and shared through a cache for the whole process, so the
 * key has to hold everything a picture depends on.
 */
#include "ui/chart/ChartToolbar.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "config/ConfigText.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/chart/ChartTools.h"
#include "ui/pictures/ChartToolPics.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::AChartStyle;
using nbconfig::ChartToolShape;
using nbconfig::SetChartToolFactory;
namespace cfgtext = nbconfig::cfgtext;

using nbui::draw::InterpolateColor;
namespace nbui::chart {

namespace {

struct CommandText {
  const char* text;
  const char* caption;
};
// Indexed by BasicTool's codes, so the rows must stay in the order of those codes; a row out of
// step gives a button another command's name and caption. The first string is also what
// MakeChartTool matches, so it has to stay unique and unchanged for stored texts to be recognised.
constexpr CommandText kCommands[BasicTool::kCodes] = {
    {"cancel_order", "Cancel Selected Order"},
    {"delete_selected_lines", "Delete Selected Lines"},
    {"delete_selected_studies", "Delete Selected Studies"},
    {"show_summaries", "Show Summaries"},
    {"show_volume", "Show Volume"},
    {"show_active_orders", "Show Active Orders"},
    {"show_executed_orders", "Show Executed Orders"},
    {"show_cancelled_orders", "Show Cancelled Orders"},
    {"show_executions", "Show Executions"},
    {"show_position", "Show Position"},
    {"configure", "Configure"},
    {"zoom", "Zoom"},
};

// The chart's style with one switch of its orders overlay inverted.
void ToggleOrdersSwitch(NBAChartWnd& window, int32_t code) {
  // Executions are a switch of the style itself; the other four live inside the orders overlay's
  // text, which has to be parsed, changed and written again.
  NBAChartWndImpl& m = window.Impl();
  AChartStyle style = m.chartStyle.Get();
  if (code == BasicTool::kShowExecutions) {
    style.SetShowExecutions(!style.ShowsExecutions());
  } else {
    // A style without an orders text, or with one that parses to another kind, starts from the
    // Spec's defaults, and the flag is inverted from there. ToolIsOn falls back the same way, so a
    // button's state and its toggle agree.
    OrdersPlotParam::Spec spec;
    if (style.ordersParam)
      if (auto orders = std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString(*style.ordersParam)))
        spec = orders->Read();
    // A reference into spec, so the inversion below lands in the text made from it. The last
    // branch takes every remaining code, so a new switch needs its own branch here or it would
    // flip the position's.
    bool& flag = code == BasicTool::kShowActiveOrders     ? spec.showActive
                 : code == BasicTool::kShowExecutedOrders ? spec.showExecuted
                 : code == BasicTool::kShowCancelledOrders ? spec.showCancelled
                                                           : spec.showPosition;
    flag = !flag;
    style.ordersParam = OrdersPlotParam::Make(spec)->Text();
  }
  // The changed style is stored first, so that whatever the refresh and the data request read from
  // it already has the change.
  m.chartStyle.Set(std::move(style), true);
  window.RefreshSequence();
  m.RequestChartData();
}

// The volume study the button adds: the price study's colours and width when the style has one.
void ToggleVolume(NBAChartWnd& window) {
  NBAChartWndImpl& m = window.Impl();
  AChartStyle style = m.chartStyle.Get();
  // Matches on the kind alone, so a volume study with any colours or width counts as the one to
  // remove.
  const auto volume = std::find_if(style.studies.begin(), style.studies.end(), [](const std::string& s) {
    return PlotParam::FromString(s)->GetKind() == &VolumePlotParam::kTag;
  });
  if (volume != style.studies.end()) {
    style.studies.erase(volume);
  } else {
    uint32_t up = 0x64E164, down = 0x3232FF, line = 0x64E164;
    int32_t width = 2;
    // Only the first price study in the list lends its colours and width; without one the defaults
    // above stay.
    for (const std::string& s : style.studies) {
      auto price = std::dynamic_pointer_cast<PricePlotParam>(PlotParam::FromString(s));
      if (!price) continue;
      up = price->UpColour(), down = price->DownColour(), line = price->LineColour(), width = price->LineWidth();
      break;
    }
    // The colours are written in decimal. With the defaults the text is
    // "vl_5_6611300_3289855_80_2_6611300".
    style.studies.push_back("vl_5_" + std::to_string(up) + "_" + std::to_string(down) + "_80_" + std::to_string(width) +
                            "_" + std::to_string(line));
  }
  m.chartStyle.Set(std::move(style), true);
  window.RefreshSequence();
  m.RequestChartData();
}

}  // namespace

// Builds a line tool's name from up to three words: stroke, unit and style. With no unit word,
// kind 1 with stroke 2 gives "Dashed ray", and kind 3 gives "Date range" whatever its stroke.
// Channels show their deviations, and other studies use their own display name.
std::string GetToolName(const PlotParam& study) {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(&study)) {
    static constexpr const char* kStrokes[] = {"solid ", "dotted ", "dashed "};
    static constexpr const char* kStyles[] = {"segment", "ray", "extended", "date range", "value range",
                                              "horizontal", "ellipse", "rectangle"};
    const TrendlinePlotParam::Spec spec = t->Read();
    std::string name;
    // Only kinds 0 to 2 and 5 name their stroke. The range test on stroke also guards the array
    // index, as the value comes from a parsed text.
    if ((spec.kind <= 2 || spec.kind == 5) && spec.stroke >= 0 && spec.stroke <= 2) name += kStrokes[spec.stroke];
    if (const std::string_view unit = ToolUnitWord(spec.pane); !unit.empty()) name += std::string(unit) + " ";
    // Another style code has no word.
    if (spec.kind >= 0 && spec.kind <= 7) name += kStyles[spec.kind];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The name can be empty here, when neither stroke, unit nor style gave a word, so it is tested
    // before its first letter is touched.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
  }
  if (auto* c = dynamic_cast<const LRCPlotParam*>(&study)) {
    std::string d = cfgtext::FormatFixed(c->Read().deviations, 0, 4);
    return "LRC " + d;
  }
  if (study.GetKind() == &FibonacciLinesPlotParam::kTag) return "Fib Line";
  return study.DisplayName();
}

// A code outside the table gives a fixed text instead of reading past the array; that text matches
// no row, so MakeChartTool does not turn it back into a command.
std::string BasicTool::GetText() const {
  return code >= 0 && code < kCodes ? kCommands[code].text : "unknown_command";
}

std::string BasicTool::GetCaption() const {
  return code >= 0 && code < kCodes ? kCommands[code].caption : "unknown_command";
}

// Most commands go through the window's own WM_COMMAND handling, so a button does the same as any
// other sender of that command. SendMessage returns only after the window has handled it. The
// volume and orders switches change the style directly instead, and an unknown code does nothing.
void BasicTool::Apply(NBAChartWnd& window) const {
  auto command = [&](UINT id) { window.SendMessage(WM_COMMAND, id, 0); };
  switch (code) {
    case kCancelOrder: command(NBAChartWnd::kCancelSelectedOrders); break;
    case kDeleteSelectedLines: command(NBAChartWnd::kDeleteSelectedLines); break;
    case kDeleteSelectedStudies: command(NBAChartWnd::kDeleteSelectedStudies); break;
    case kShowSummaries:
      // The summary's state is read at the moment of the click to choose between the two opposite
      // commands.
      command(window.Impl().showSummary.Get() ? NBAChartWnd::kHideSummary : NBAChartWnd::kShowSummary);
      break;
    case kShowVolume: ToggleVolume(window); break;
    case kShowActiveOrders:
    case kShowExecutedOrders:
    case kShowCancelledOrders:
    case kShowExecutions:
    case kShowPosition: ToggleOrdersSwitch(window, code); break;
    case kConfigure: command(NBAChartWnd::kConfigure); break;
    case kZoom: command(NBAChartWnd::kZoom); break;
    default: break;
  }
}

// Reduces a drawing to a template: its look stays, while its times, prices and symbol are cleared.
// Two lines that differ only in where they were drawn thus become tools with the same text, and so
// share one cached picture. Studies of other kinds are kept as handed in.
StudyTool::StudyTool(PlotParam::Ptr s) : study(std::move(s)) {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(study.get())) {
    TrendlinePlotParam::Spec spec = t->Read();
    spec.firstTime = spec.secondTime = 0;
    spec.firstPrice = spec.secondPrice = 0;
    spec.symbol.clear();
    spec.pane = 0;
    // Replacing study may free the object t points to; spec is a copy, so it is still good, but t
    // must not be used after this.
    study = TrendlinePlotParam::Make(spec);
  } else if (auto* c = dynamic_cast<const LRCPlotParam*>(study.get())) {
    LRCPlotParam::Spec spec = c->Read();
    spec.firstTime = spec.secondTime = 0;
    spec.symbol.clear();
    study = LRCPlotParam::Make(spec);
  } else if (auto* f = dynamic_cast<const FibonacciLinesPlotParam*>(study.get())) {
    FibonacciLinesPlotParam::Spec spec = f->Read();
    spec.startPrice = spec.endPrice = 0;
    spec.symbol.clear();
    study = FibonacciLinesPlotParam::Make(spec);
  }
}

// The three drawing kinds start a tool in the window rather than change the style. Volume goes to
// the same toggle as the command button, so the study added takes the price study's colours, not
// those in this tool's text. Everything else switches itself on or off in the chart.
void StudyTool::Apply(NBAChartWnd& window) const {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(study.get()))
    window.StartTrendlineTool(*t);
  else if (auto* c = dynamic_cast<const LRCPlotParam*>(study.get()))
    window.StartRegressionChannelTool(*c);
  else if (auto* f = dynamic_cast<const FibonacciLinesPlotParam*>(study.get()))
    window.StartFibonacciTool(*f);
  else if (study->GetKind() == &VolumePlotParam::kTag)
    ToggleVolume(window);
  else
    study->ToggleInChart(window.Impl());
}

// Command names are tried first and must match exactly; only then is the text parsed as a study.
// An unparsable text, or one that parses to the null kind, gives a null pointer, which callers
// have to test for.
std::shared_ptr<ToolParam> ToolParam::MakeChartTool(std::string_view text) {
  for (int32_t code = 0; code < BasicTool::kCodes; ++code)
    if (text == kCommands[code].text) return std::make_shared<BasicTool>(code);
  PlotParam::Ptr study = PlotParam::FromString(text);
  if (!study || study->GetKind() == &NullPlotParam::kTag) return nullptr;
  return std::make_shared<StudyTool>(std::move(study));
}

void InstallChartToolFactory() {
  static std::once_flag once;
  // Calling this again, even from several threads at once, installs the factory only the first
  // time.
  std::call_once(once, [] {
    SetChartToolFactory([](std::string_view text) -> std::shared_ptr<ChartToolShape> {
      return ToolParam::MakeChartTool(text);
    });
  });
}

std::vector<std::shared_ptr<ToolParam>> DefaultChartTools(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
  auto line = [](int32_t kind, int32_t stroke, uint32_t colour) {
    TrendlinePlotParam::Spec spec;
    spec.kind = kind;
    spec.stroke = stroke;
    spec.colour = colour;
    return std::make_shared<StudyTool>(TrendlinePlotParam::Make(spec));
  };
  // By the words in GetToolName the three lines are a solid ray, a dashed segment and a dotted
  // extended line. They carry no times or prices, as the StudyTool constructor clears them.
  return {line(1, 0, c0),
          line(0, 2, c1),
          line(2, 1, c2),
          std::make_shared<BasicTool>(BasicTool::kDeleteSelectedLines),
          std::make_shared<StudyTool>(PlotParam::FromString("sma_30_2_" + std::to_string(c3) + "_50_1")),
          std::make_shared<BasicTool>(BasicTool::kShowVolume),
          std::make_shared<BasicTool>(BasicTool::kShowSummaries)};
}

// A study is on when the style holds one with the very same parameters: a 30-bar average does not
// light up for a 20-bar one. Command buttons answer from the orders switches, the studies or the
// summary flag, and those that only perform an action are never on.
bool ToolIsOn(const ToolParam& tool, const AChartStyle& style, bool showSummary) {
  if (auto* study = dynamic_cast<const StudyTool*>(&tool)) {
    // Drawing tools start a new drawing at each use, so they have no pressed state.
    if (IsDrawingTool(*study->study)) return false;
    const std::string text = study->study->Text();
    // Each stored text is parsed and written out again, so both sides are compared in the form
    // Text() gives rather than as they were typed or saved.
    return std::any_of(style.studies.begin(), style.studies.end(),
                       [&](const std::string& s) { return PlotParam::FromString(s)->Text() == text; });
  }
  auto* basic = dynamic_cast<const BasicTool*>(&tool);
  if (!basic) return false;
  OrdersPlotParam::Spec spec;
  if (style.ordersParam)
    if (auto orders = std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString(*style.ordersParam)))
      spec = orders->Read();
  switch (basic->code) {
    case BasicTool::kShowSummaries: return showSummary;
    case BasicTool::kShowVolume:
      return std::any_of(style.studies.begin(), style.studies.end(), [](const std::string& s) {
        return PlotParam::FromString(s)->GetKind() == &VolumePlotParam::kTag;
      });
    case BasicTool::kShowActiveOrders: return spec.showActive;
    case BasicTool::kShowExecutedOrders: return spec.showExecuted;
    case BasicTool::kShowCancelledOrders: return spec.showCancelled;
    case BasicTool::kShowPosition: return spec.showPosition;
    case BasicTool::kShowExecutions: return style.ShowsExecutions();
    default: return false;
  }
}

namespace {

// Chooses the picture class and its colours, but leaves the rendering to ToolPicture, which calls
// Make with the size. Null means the tool has no picture: an unknown command code, or a study that
// gives no series. The drawing kinds and volume are dealt with before the series kinds are looked
// at.
std::shared_ptr<nbui::draw::BitmapBits> MakeToolPicture(const ToolParam& tool, bool on, uint32_t check,
                                                             const ToolColours& c) {
  using nbui::pictures::ConfigPic;
  using nbui::pictures::DeleteToolPic;
  using nbui::pictures::FibonacciLineToolPic;
  using nbui::pictures::LRCToolPic;
  using nbui::pictures::PivotLinesToolPic;
  using nbui::pictures::PrevCloseToolPic;
  using nbui::pictures::ShowSummariesToolPic;
  using nbui::pictures::StudyToolPic;
  using nbui::pictures::TradingToolPic;
  using nbui::pictures::TrendlineToolPic;
  using nbui::pictures::VolumeToolPic;
  using nbui::pictures::ZoomToolPic;
  if (auto* basic = dynamic_cast<const BasicTool*>(&tool)) {
    // Half the text over the background: what a delete button shows while nothing it takes is
    // selected.
    const uint32_t dim = InterpolateColor(0.5, c.text, c.background);
    switch (basic->code) {
      case BasicTool::kCancelOrder:
        return std::make_shared<DeleteToolPic>(0, c.buy, c.ordersSelected ? c.down : InterpolateColor(0.2, c.down, dim));
      case BasicTool::kDeleteSelectedLines:
        return std::make_shared<DeleteToolPic>(1, c.foreground, c.linesSelected ? c.text : dim);
      case BasicTool::kDeleteSelectedStudies:
        return std::make_shared<DeleteToolPic>(2, c.foreground, c.studiesSelected ? c.text : dim);
      case BasicTool::kShowSummaries:
        // A choice, no summary colours being given: rows of the dim text, the newest line in
        // the text colour.
        return std::make_shared<ShowSummariesToolPic>(dim, c.text, check, on);
      case BasicTool::kShowVolume: return std::make_shared<VolumeToolPic>(c.volumeUp, c.volumeDown, check, on);
      case BasicTool::kShowActiveOrders:
        return std::make_shared<TradingToolPic>(0, c.buy, c.sell, c.orderStroke, check, on);
      case BasicTool::kShowExecutedOrders:
        return std::make_shared<TradingToolPic>(2, c.partBuy, c.partSell, c.orderStroke, check, on);
      case BasicTool::kShowCancelledOrders:
        return std::make_shared<TradingToolPic>(1, c.buy, c.sell, c.orderStroke, check, on);
      case BasicTool::kShowExecutions:
        return std::make_shared<TradingToolPic>(3, c.up, c.down, c.orderStroke, check, on);
      case BasicTool::kShowPosition:
        // The picture kit has no position kind: its plain line kind in the position line's
        // stroke.
        return std::make_shared<TradingToolPic>(1, c.buy, c.sell, c.positionStroke, check, on);
      case BasicTool::kConfigure: return std::make_shared<ConfigPic>(GraphicsUnits::ToArgb(c.text));
      case BasicTool::kZoom: return std::make_shared<ZoomToolPic>(c.foreground);
      default: return nullptr;
    }
  }
  auto* studyTool = dynamic_cast<const StudyTool*>(&tool);
  if (!studyTool || !studyTool->study) return nullptr;
  const PlotParam& study = *studyTool->study;
  if (auto* line = dynamic_cast<const TrendlinePlotParam*>(&study)) {
    const TrendlinePlotParam::Spec spec = line->Read();
    return std::make_shared<TrendlineToolPic>(spec.stroke, spec.kind, spec.colour);
  }
  if (auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(&study))
    return std::make_shared<FibonacciLineToolPic>(fib->Read().colour);
  if (auto* channel = dynamic_cast<const LRCPlotParam*>(&study)) return std::make_shared<LRCToolPic>(channel->Read().colour);
  // The tag identifies the class, which is what allows the static_cast below without a further
  // test.
  if (study.GetKind() == &VolumePlotParam::kTag) {
    auto* volume = static_cast<const VolumePlotParam*>(&study);
    return std::make_shared<VolumeToolPic>(volume->UpColour(), volume->DownColour(), check, on);
  }
  chartstudies::SeriesParams p;
  if (!study.SeriesOf(p, 8)) return nullptr;
  if (p.kind == 15) return std::make_shared<PrevCloseToolPic>(p.colours[0], check, on);
  // Pivot lines show three of their levels; the Camarilla pivots (R4 to S4) their inner five.
  if (p.kind == 18)
    return std::make_shared<PivotLinesToolPic>(p.colours[0], p.colours[1], p.colours[2], p.colours[3], p.colours[4], false,
                                               check, on);
  if (p.kind == 19)
    return std::make_shared<PivotLinesToolPic>(p.colours[2], p.colours[3], p.colours[4], p.colours[5], p.colours[6], true,
                                               check, on);
  // Filled: the RSI always, the lines drawn as a mountain (bar kind 3); the Bollinger bands,
  // the MACD and the stochastics never. The Bollinger bands draw in their average's colour,
  // the MACD in its histogram's.
  const bool filled = p.kind == 11 || (p.kind != 8 && p.kind != 10 && p.kind != 12 && p.barKind == 3);
  const uint32_t colour = p.kind == 8 ? p.colours[1] : p.kind == 10 ? p.colours[2] : p.colours[0];
  return std::make_shared<StudyToolPic>(colour, filled, check, on);
}

}  // namespace

// Command buttons take the chart's foreground for their check, study buttons the style's good
// colour.
uint32_t ToolCheckColour(const ToolParam& tool, const AChartStyle& style) {
  return dynamic_cast<const BasicTool*>(&tool) ? style.foreground : style.good;
}

// Collects what command pictures need from the style and the three selection flags. Colours the
// style does not supply, such as the orders' when it has no overlay text, keep the defaults of
// ToolColours.
ToolColours ToolColours::Of(const AChartStyle& style, bool orders, bool lines, bool studies) {
  ToolColours c;
  c.text = style.text;
  c.background = style.background;
  c.foreground = style.foreground;
  c.up = style.good;
  c.down = style.bad;
  if (style.ordersParam)
    if (auto overlay = std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString(*style.ordersParam))) {
      const OrdersPlotParam::Spec spec = overlay->Read();
      c.buy = spec.buyColour;
      c.sell = spec.sellColour;
      c.partBuy = spec.partBuyColour;
      c.partSell = spec.partSellColour;
      c.orderStroke = spec.orderStroke;
      c.positionStroke = spec.positionStroke;
    }
  // The volume's colours: its own study's, else the price study's, else the defaults.
  bool volume = false;
  // The whole list is searched for a volume study before any price study is considered, so with a
  // price study listed first and a volume study after it, the volume study's colours still win.
  for (const std::string& s : style.studies) {
    const PlotParam::Ptr p = PlotParam::FromString(s);
    if (auto* v = dynamic_cast<const VolumePlotParam*>(p.get())) {
      c.volumeUp = v->UpColour(), c.volumeDown = v->DownColour(), volume = true;
      break;
    }
  }
  if (!volume)
    for (const std::string& s : style.studies)
      if (auto price = std::dynamic_pointer_cast<PricePlotParam>(PlotParam::FromString(s))) {
        c.volumeUp = price->UpColour(), c.volumeDown = price->DownColour();
        break;
      }
  c.ordersSelected = orders;
  c.linesSelected = lines;
  c.studiesSelected = studies;
  return c;
}

// Has to name every field MakeToolPicture reads for a command; one left out would let a button
// keep its old picture after that field changed. With strokes 1 and 2 and only lines selected, the
// key ends in "1,2-l-".
std::string ToolColours::Key() const {
  std::string key;
  for (uint32_t v : {text, background, foreground, up, down, buy, sell, partBuy, partSell, volumeUp, volumeDown})
    key += std::to_string(v) + ",";
  return key + std::to_string(orderStroke) + "," + std::to_string(positionStroke) + (ordersSelected ? "o" : "-") +
         (linesSelected ? "l" : "-") + (studiesSelected ? "s" : "-");
}

std::shared_ptr<nbui::draw::BitmapBits> ToolPicture(const ToolParam& tool, bool on, uint32_t checkColour,
                                                               int32_t side, const ToolColours& colours) {
  static std::mutex mutex;
  // Lives for the process.
  static auto* cache = new std::map<std::string, std::shared_ptr<nbui::draw::BitmapBits>>;
  // A command button's picture follows its chart's colours and selection; a study's its own.
  const std::string chart = dynamic_cast<const BasicTool*>(&tool) ? "|" + colours.Key() : std::string();
  // A study's text already carries its own colours, so the chart's are added for commands only.
  // The check colour and the side are in every key, so each size has its own picture.
  const std::string key =
      tool.GetText() + (on ? "|1|" : "|0|") + std::to_string(checkColour) + "|" + std::to_string(side) + chart;
  // Held while the picture is made as well, so two threads asking for the same key cannot both
  // make it or see it half done.
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = cache->try_emplace(key);
  // A tool without a picture leaves its empty entry in the cache, so later calls return null at
  // once without trying again.
  if (added)
    if (std::shared_ptr<nbui::draw::BitmapBits> made = MakeToolPicture(tool, on, checkColour, colours)) {
      // Rendered before it is stored. Callers with the same key get the same object, so drawing
      // into it would change every button that shows it.
      made->Make(side, side);
      it->second = std::move(made);
    }
  return it->second;
}

}  // namespace nbui::chart
