// The chart's Display, Trading, Style and Tools settings pages on the headless page host, the
// chart against the simulated chart server over loopback: every change is the chart's at
// once, open pages of one chart follow each other, Cancel puts back the state at opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfigStyle.h"
#include "tests/ui/chart/ChartPageFixture.h"
#include "ui/chart/AChartDisplayPage.h"
#include "ui/chart/AChartSharedPage.h"
#include "ui/chart/AChartStylePage.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"

using nbui::frame::SettingsPageList;

using nbconfig::AChartShared;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbui::chart::InstallChartToolFactory;
using nbui::chart::NBAChartWnd;
using nbui::chart::OrdersPlotParam;
using nbui::chart::PlotParam;
using nbui::chart::QVFormWindowsAChartDisplay;
using nbui::chart::QVFormWindowsAChartShared;
using nbui::chart::QVFormWindowsAChartStyle;
using nbui::chart::QVFormWindowsAChartTrading;
using nbui::chart::TrendlinePlotParam;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::QVFormWindowsHtml;

namespace chartstylepagestest {

using namespace charttest;

class ChartStylePagesTest : public ChartPageFixture {
 protected:
  // Tools made by the chart's maker, as the program installs it at start.
  void SetUp() override {
    ChartPageFixture::SetUp();
    InstallChartToolFactory();
  }
  void TearDown() override {
    display.reset();
    trading.reset();
    style.reset();
    tools.reset();
    ChartWindowFixture::TearDown();
  }
  QVFormWindowsAChartDisplay& OpenDisplay(NBAChartWnd& w) {
    return Load(display, std::make_unique<QVFormWindowsAChartDisplay>(w, &host_, w.Impl().chartStyle.ToText()));
  }
  QVFormWindowsAChartTrading& OpenTrading(NBAChartWnd& w) {
    return Load(trading, std::make_unique<QVFormWindowsAChartTrading>(w, &host_, w.Impl().chartStyle.ToText()));
  }
  QVFormWindowsAChartStyle& OpenStyle(NBAChartWnd& w) {
    return Load(style, std::make_unique<QVFormWindowsAChartStyle>(w, &host_, w.Impl().chartStyle.Get()));
  }
  QVFormWindowsAChartShared& OpenTools(NBAChartWnd& w) {
    return Load(tools, std::make_unique<QVFormWindowsAChartShared>(w, &host_, QVFormWindowsAChartShared::TakeAtOpen(w)));
  }
  static void Choose(QVFormWindowsHtml& page, const char* id, const std::string& value) {
    Doc(page).SelectValue<std::string>(id, value);
    page.control.Document()->Fire(El(page, id), "change");
  }
  static COLORREF Background(QVFormWindowsHtml& page, const char* id) {
    COLORREF c = 0;
    HTMLGetElementBackgroundColor(El(page, id).get(), c);
    return c;
  }
  static AChartStyle StyleOf(NBAChartWnd& w) { return w.Impl().chartStyle.Get(); }
  static OrdersPlotParam::Spec OrdersOf(const AChartStyle& s) {
    const PlotParam::Ptr p = PlotParam::FromString(s.ordersParam.value_or(AChartStyle::DefaultOrdersParam()));
    return dynamic_cast<const OrdersPlotParam&>(*p).Read();
  }

  std::unique_ptr<QVFormWindowsAChartDisplay> display;
  std::unique_ptr<QVFormWindowsAChartTrading> trading;
  std::unique_ptr<QVFormWindowsAChartStyle> style;
  std::unique_ptr<QVFormWindowsAChartShared> tools;
};

TEST_F(ChartStylePagesTest, TheChartsTabsComeInOrderBeforeTheWindowPages) {
  NBAChartWnd& w = Open();
  const SettingsPageList pages = w.CreateSettingsForm();
  std::vector<std::string> names;
  for (const auto& p : pages) names.push_back(p.first);
  const std::vector<std::string> chart = {"Chart Parameters", "Studies", "Display", "Style", "Tools", "Trading"};
  ASSERT_GE(names.size(), chart.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + chart.size()), chart);
  EXPECT_EQ(pages.size(), w.QVBaseWnd2::CreateSettingsForm().size() + chart.size()) << "then the window pages";
}

// Extra space is shown rounded to whole points and read as a whole number; an equal number
// leaves the field as typed.
TEST_F(ChartStylePagesTest, DisplayShowsAndStoresTheExtraSpace) {
  NBAChartWnd& w = OpenWithBars();
  struct Shown {
    double extra;
    const char* field;
  } shown[] = {{0, ""}, {2.46, "2"}, {2.5, "3"}, {-2.5, "-3"}, {12, "12"}};
  for (const Shown& c : shown) {
    AChartStyle s = StyleOf(w);
    s.extraspace = c.extra;
    w.Impl().chartStyle.Set(s, true);
    OpenDisplay(w);
    EXPECT_EQ(Value(*display, "extraspace"), c.field) << c.extra;
  }
  struct Typed {
    const char* text;
    double stored;
  } typed[] = {{"7", 7}, {"7a", 7}, {"", 0}, {" -4", -4}};
  for (const Typed& c : typed) {
    Type(*display, "extraspace", c.text);
    EXPECT_EQ(StyleOf(w).extraspace, c.stored) << c.text;
    EXPECT_TRUE(Until([&] { return w.Impl().DrawParam()->style.extraspace == c.stored; })) << "drawn with " << c.text;
  }
  // "7a" stays as typed: its number is the stored one.
  Type(*display, "extraspace", "7a");
  display->LoadHtml();
  EXPECT_EQ(Value(*display, "extraspace"), "7a");

  // The y labels go without losing their side; the summaries' three choices.
  Click(*display, "showylabelsleft");
  Click(*display, "showylabels");
  EXPECT_FALSE(StyleOf(w).showylabels);
  EXPECT_FALSE(StyleOf(w).showylabelsright);
  Click(*display, "showylabels");
  EXPECT_TRUE(StyleOf(w).showylabels);
  EXPECT_FALSE(StyleOf(w).showylabelsright);
  const std::pair<const char*, int32_t> summaries[] = {
      {"showsummaries_price", 2}, {"showsummaries_none", 0}, {"showsummaries_all", 1}};
  for (const auto& [id, mode] : summaries) {
    Click(*display, id);
    EXPECT_EQ(StyleOf(w).showsummaries, mode) << id;
  }
}

// A change on one page shows on the chart's other open pages at once, a later change there
// keeps it, and Cancel puts back the style's text as it was at opening, executions included.
TEST_F(ChartStylePagesTest, PagesFollowEachOtherAndCancelPutsTheStyleBack) {
  NBAChartWnd& w = OpenWithBars();
  const std::string atOpen = w.Impl().chartStyle.ToText();
  OpenDisplay(w);
  OpenTrading(w);
  OpenStyle(w);
  EXPECT_EQ(w.pageListeners.Size(), 3u);

  Click(*display, "showlegend");
  EXPECT_TRUE(StyleOf(w).showlegend);
  const bool active = OrdersOf(StyleOf(w)).showActive;
  Click(*trading, "orshowactive");
  EXPECT_EQ(OrdersOf(StyleOf(w)).showActive, !active);
  EXPECT_TRUE(StyleOf(w).showlegend) << "the trading page started from the display page's change";
  EXPECT_TRUE(IsChecked(*display, "showlegend"));

  // A background picked on the style page: every cell on it; the display page's later
  // change keeps it.
  style->runColorDialog = [](COLORREF& c, const std::string&) { c = 0x203040; };
  Click(*style, "bgcolordiv");
  EXPECT_EQ(StyleOf(w).background, 0x203040u);
  for (const char* cell : {"b1", "b2", "b3", "b4", "c1", "c2", "c3", "bgcolordiv"})
    EXPECT_EQ(Background(*style, cell), 0x203040u) << cell;
  Click(*display, "framebars");
  EXPECT_EQ(StyleOf(w).background, 0x203040u);
  // Cancelling the colour dialog stores nothing new.
  const std::string before = w.Impl().chartStyle.ToText();
  style->runColorDialog = [](COLORREF& c, const std::string&) { c = 0xFF000000; };
  Click(*style, "fgcolordiv");
  EXPECT_EQ(w.Impl().chartStyle.ToText(), before);

  Click(*trading, "orshowexecutions");
  ASSERT_TRUE(StyleOf(w).ShowsExecutions());
  display->OKToCancel();
  trading->OKToCancel();
  style->OKToCancel();
  EXPECT_EQ(w.Impl().chartStyle.ToText(), atOpen);
  display.reset();
  EXPECT_EQ(w.pageListeners.Size(), 2u) << "a page leaves the listeners when it goes";
}

TEST_F(ChartStylePagesTest, TradingShowsTheOverlayAndKeepsOneExecutionsStudy) {
  NBAChartWnd& w = OpenWithBars();
  OpenTrading(w);
  // A new chart: a medium solid order line, a thin dotted position line.
  const std::pair<const char*, const char*> lines[] = {
      {"orlinewidth", "2"}, {"orstroke", "0"}, {"poslinewidth", "1"}, {"posstroke", "1"}};
  for (const auto& [id, value] : lines) {
    std::string v;
    Doc(*trading).GetSelectedValue<std::string>(id, v);
    EXPECT_EQ(v, value) << id;
  }
  auto executions = [&] {
    const auto& s = StyleOf(w).studies;
    return std::count_if(s.begin(), s.end(), [](const std::string& t) { return t.rfind("ex", 0) == 0; });
  };
  Click(*trading, "orshowexecutions");
  EXPECT_EQ(executions(), 1);
  trading->SaveHtml();
  EXPECT_EQ(executions(), 1) << "checked again while one is there: none more";
  Click(*trading, "orshowexecutions");
  EXPECT_EQ(executions(), 0);

  Choose(*trading, "orlinewidth", "3");
  Choose(*trading, "posstroke", "2");
  EXPECT_EQ(OrdersOf(StyleOf(w)).orderLineWidth, 3);
  EXPECT_EQ(OrdersOf(StyleOf(w)).positionStroke, 2);
  // Reset takes the style's good and bad colours, as they are now.
  AChartStyle s = StyleOf(w);
  s.good = 0xFF0000;
  s.bad = 0x00A0FF;
  w.Impl().chartStyle.Set(s, true);
  Click(*trading, "resetcolors");
  const OrdersPlotParam::Spec spec = OrdersOf(StyleOf(w));
  EXPECT_EQ(spec.buyColour, 0xFF0000u);
  EXPECT_EQ(spec.partBuyColour, 0xFF0000u);
  EXPECT_EQ(spec.sellColour, 0x00A0FFu);
  EXPECT_EQ(spec.partSellColour, 0x00A0FFu);
  EXPECT_EQ(Background(*trading, "orbuycolor"), 0xFF0000u);
  EXPECT_EQ(spec.orderLineWidth, 3) << "the rest of the overlay stays";
}

// Font samples: italic only from "italic"; bold from "bold" and from weights of 600 and more
// (the live view reports a computed bold as "700").
TEST_F(ChartStylePagesTest, StyleReadsFontSamplesAndFollowsAChosenSavedStyle) {
  struct Weight {
    const char* weight;
    bool bold;
  } weights[] = {{"bold", true}, {"700", true}, {"600", true}, {"500", false}, {"normal", false}, {"bolder", false}};
  for (const Weight& c : weights) EXPECT_EQ(QVFormWindowsAChartStyle::IsBoldWeight(c.weight), c.bold) << c.weight;

  NBAChartWnd& w = OpenWithBars();
  const std::map<std::string, StyleSpec> savedAtOpen = config_.Style()->GetAllStyleSpecs();
  const std::string atOpen = w.Impl().chartStyle.ToText();
  OpenStyle(w);
  OpenDisplay(w);
  EXPECT_EQ(Doc(*style).GetElement("symboldiv")->GetStyle("font-family"), u"Arial");
  HTMLSetElementFont(El(*style, "textfontdiv").get(), "Courier New", 11, "oblique", "700");
  HTMLSetElementFont(El(*style, "axislabeldiv").get(), "Arial", 10, "italic", "normal");
  style->SaveHtml();
  AChartStyle s = StyleOf(w);
  EXPECT_EQ(s.textFace, "Courier New");
  EXPECT_EQ(s.textSize, 11);
  EXPECT_TRUE(s.textBold);
  EXPECT_FALSE(s.textItalic);
  EXPECT_TRUE(s.axisItalic);
  EXPECT_FALSE(s.axisBold);

  // A saved style chosen: a change here and one on the display page reach it.
  Type(*style, "StyleNameToAdd", "Mine");
  Click(*style, "ButtonAddStyleName");
  ASSERT_TRUE(config_.Style()->HasStyle("Mine"));
  Doc(*style).FillTextListSelected("StyleNames", {"Mine"}, {true}, "sellistitem", "listsel", "li");
  Click(*style, "StyleNames");
  style->runColorDialog = [](COLORREF& c, const std::string&) { c = 0x00C000; };
  Click(*style, "goodglobaldiv");
  EXPECT_EQ(config_.Style()->GetStyleSpec("Mine").chart.good, 0x00C000u);
  Click(*display, "showlegend");
  EXPECT_EQ(config_.Style()->GetStyleSpec("Mine").chart.showlegend, StyleOf(w).showlegend);

  display->OKToCancel();
  style->OKToCancel();
  EXPECT_EQ(w.Impl().chartStyle.ToText(), atOpen);
  EXPECT_FALSE(config_.Style()->HasStyle("Mine"));
  EXPECT_EQ(config_.Style()->GetAllStyleSpecs().size(), savedAtOpen.size());
}

TEST_F(ChartStylePagesTest, ToolsEditTheSharedToolbarAndOptions) {
  NBAChartWnd& w = OpenWithBars();
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& [position, tool] : Settings().AChartTools.ToMap()) out.push_back(tool.tool->Text());
    return out;
  };
  auto positions = [&] {
    std::vector<int32_t> out;
    for (const auto& [position, tool] : Settings().AChartTools.ToMap()) out.push_back(position);
    return out;
  };
  const std::map<int32_t, AChartTool> toolsAtOpen = Settings().AChartTools.ToMap();
  const AChartShared sharedAtOpen = Settings().AChartShared.value;
  OpenTools(w);
  // Swatches as light as the foreground (#c8ffc8): a grey and a blue of hue 220.
  const COLORREF grey = Background(*tools, "tlcolor"), blue = Background(*tools, "smacolor");
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
  EXPECT_GT(grey & 0xFF, 0xC0u);
  EXPECT_GT((blue >> 16) & 0xFF, blue & 0xFF) << "more blue than red";

  // A command on the toolbar is not offered; removed, it is offered again.
  auto offered = [&](const std::string& value) {
    const auto choices = QVFormWindowsAChartShared::ToolChoices(texts());
    return std::any_of(choices.begin(), choices.end(), [&](const auto& c) { return c.second == value; });
  };
  const std::vector<std::string> onToolbar = texts();
  ASSERT_EQ(std::count(onToolbar.begin(), onToolbar.end(), "show_volume"), 1);
  EXPECT_FALSE(offered("show_volume"));
  std::vector<std::string> values;
  Doc(*tools).GetChildAttributes("Tools", "value", values);
  EXPECT_EQ(values, texts());
  std::vector<bool> flags;
  for (const std::string& v : values) flags.push_back(v == "show_volume");
  std::vector<std::string> labels;
  Doc(*tools).GetChildTexts("Tools", labels);
  Doc(*tools).FillTextListSelectedWithAttribute("Tools", labels, "value", values, flags, "sellistitem", "listsel", "li");
  Click(*tools, "Tools");
  EXPECT_FALSE(Doc(*tools).GetElement("ButtonRemoveTool")->Disabled());
  const size_t before = texts().size();
  Click(*tools, "ButtonRemoveTool");
  EXPECT_EQ(texts().size(), before - 1);
  EXPECT_TRUE(offered("show_volume"));
  EXPECT_EQ(positions().back(), static_cast<int32_t>(before) - 2) << "renumbered from 0";

  // Two segments: the same look once, another colour twice; a hidden toolbar is shown.
  w.Impl().showToolbar.Set(false, true);
  Choose(*tools, "tooltoadd", "html_add_segment_tool");
  Click(*tools, "ButtonAddTool");
  EXPECT_EQ(texts().size(), before);
  EXPECT_TRUE(w.Impl().showToolbar.Get());
  Click(*tools, "ButtonAddTool");
  EXPECT_EQ(texts().size(), before);
  HTMLSetElementBackgroundColorById(Doc(*tools), "tlcolor", 0x0000FF);
  Click(*tools, "ButtonAddTool");
  EXPECT_EQ(texts().size(), before + 1);
  const auto segment = TrendlinePlotParam::FromString(texts().back());
  EXPECT_EQ(dynamic_cast<const TrendlinePlotParam&>(*segment).Read().kind, 0);
  EXPECT_EQ(dynamic_cast<const TrendlinePlotParam&>(*segment).Read().colour, 0x0000FFu);
  // An average of the page's bars.
  Choose(*tools, "tooltoadd", "html_add_sma_tool");
  Type(*tools, "SMABars", "15");
  Click(*tools, "ButtonAddTool");
  EXPECT_EQ(texts().back().rfind("sma_15_2_", 0), 0u) << texts().back();

  // Moves: each selected tool changes places with the one before it; the first tool does not
  // move up itself, the last not down.
  const std::vector<std::string> start = texts();
  auto select = [&](std::initializer_list<size_t> chosen) {
    std::vector<std::string> v = texts(), l;
    Doc(*tools).GetChildTexts("Tools", l);
    std::vector<bool> f(v.size(), false);
    for (size_t i : chosen) f[i] = true;
    Doc(*tools).FillTextListSelectedWithAttribute("Tools", l, "value", v, f, "sellistitem", "listsel", "li");
    Click(*tools, "Tools");
  };
  select({0, 1});
  Click(*tools, "moveupbutton");
  std::vector<std::string> swapped = {start[1], start[0]};
  swapped.insert(swapped.end(), start.begin() + 2, start.end());
  EXPECT_EQ(texts(), swapped) << "the second tool takes the first place";
  select({1, 2});
  Click(*tools, "moveupbutton");
  std::vector<std::string> up = {start[0], start[2], start[1]};
  up.insert(up.end(), start.begin() + 3, start.end());
  EXPECT_EQ(texts(), up);
  select({texts().size() - 1});
  Click(*tools, "movedownbutton");
  EXPECT_EQ(texts(), up) << "the last one stays";

  // An option is stored at once; Cancel puts the toolbar and the options back.
  Click(*tools, "chdc");
  EXPECT_FALSE(Settings().AChartShared.value.doubleClickCrosshairs);
  Type(*tools, "stddev", "2.5");
  EXPECT_EQ(Settings().AChartShared.value.spikeStdDev, 2.5);
  tools->OKToCancel();
  EXPECT_EQ(Settings().AChartShared.value, sharedAtOpen);
  EXPECT_EQ(Settings().AChartTools.ToMap(), toolsAtOpen);
}

}  // namespace chartstylepagestest
