// The legend's lines: titles by the chart's bar period and the pane's value span, which
// studies and tools are listed with the legend on and off and by selection, their order,
// the lines a short pane leaves out, and the edit button of a selected study.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/chart/ChartLayers.h"
#include "ui/chart/PlotParam.h"

using plat::RECT;

using nbui::chart::ChartLayout;
using nbui::chart::LegendEntry;
using nbui::chart::LegendLayer;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::PlotParam;
namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartlegendtest {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

constexpr int64_t kOpen = 17'724'618'000'000'000;  // 2026-03-02 09:30 in New York
constexpr int64_t kDay = 864'000'000'000;

TEST(ChartLegend, TitlesFollowTheBarPeriodAndTheValueSpan) {
  const std::string tl = "tl_" + std::to_string(kOpen / 10'000'000) + "_12.5_" +
                         std::to_string((kOpen + 3 * kDay) / 10'000'000) + "_13.25_";
  struct Case {
    std::string text;
    int32_t period;
    double span;
    std::string want;
  } cases[] = {
      {"sma_20", 8, 10, "SMA 20"},  // the display name
      {"tsma_14", 8, 10, "Time Series Mov Av 14"},
      {"tma_9", 8, 10, "Tri Mov Av 9"},
      {"vma_10", 8, 10, "Vol Mov Av 10"},
      {"lr_14", 8, 10, "Lin Regr Av 14"},
      {"lrs_14", 8, 10, "Lin Regr Slope 14"},
      {"cc_.SPX_2_255_1_0", 8, 10, ".SPX Perf Comp"},
      {"cc_.SPX_2_255_1_1", 8, 10, ".SPX Overlay Comp"},
      {tl + "1_255_1__1_0", 8, 10, "Trendline 2026/03/02 12.50 2026/03/05 13.25"},
      {tl + "1_255_1__1_0", 3, 10, "Trendline Mon 09:30 12.50 Thu 09:30 13.25"},
      {tl + "5_255_1__1_0", 8, 10, "Horizontal 13.25 2026/03/02 12.50 2026/03/05 13.25"},
      {tl + "7_255_1__1_0", 8, 0.05, "Rectangle 2026/03/02 12.50 2026/03/05 13.25"},
      {tl + "3_255_1__3_0", 8, 10, "Date Range 2026/03/02 2026/03/05 2026/03/02 13 2026/03/05 13"},
      {"fl_12.5_13.125_255_1_", 8, 0.05, "Fibonacci 12.50 13.125"},
      {"pl", 8, 10, "Pivot Lines"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlotParam::FromString(c.text)->GetLegendText(c.period, c.span), c.want) << c.text;
}

class LegendLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    chart_ = std::make_shared<MsgHistChart>("IBM");
    for (int i = 0; i < 59; ++i) chart_->bars.push_back(ChartPoint(kOpen + i * kDay, 100, 10, 11, 9, 10 + (i % 5) * 0.1));
    chart_->currentBar = ChartPoint(kOpen + 59 * kDay, 100, 10, 11, 9, 10.2);
    OffDrawParamPaneRange price;
    price.rect = RECT{0, 0, 400, 200};
    price.top = 11;
    price.bottom = 9;
    price.kind = 1;
    price.count = 60;
    price.plotWidth = 380;
    price.series = chart_;
    OffDrawParamPaneRange lower = price;
    lower.rect = RECT{0, 200, 400, 240};  // room for one line
    lower.kind = 5;
    lower.top = 100;
    lower.bottom = 0;
    layout_.panes = {price, lower};
    layout_.client = RECT{0, 0, 400, 240};
    for (const char* text : {"sma_20", "ema_10", "rsi_14", "sto_14_3_3"}) {
      PlotParam::Ptr p = PlotParam::FromString(text);
      chartstudies::PlotablePtr s = p->MakePlotable(8);
      s->Compute(*chart_, 0, 60);
      params_.push_back(p);
      series_.push_back(s);
    }
    tools_ = {PlotParam::FromString("tl_1_10_2_10.5_1_255_1__1_0"), PlotParam::FromString("fl_10_10.8_255_1_"),
              PlotParam::FromString("lrc_20_1_2_255_1_")};
  }
  std::vector<std::string> Shown(const LegendLayer& legend) {
    std::vector<std::string> out;
    for (const LegendEntry& item : legend.Items())
      if (item.title.Rect().right > item.title.Rect().left) out.push_back(item.param->Text());
    return out;
  }
  std::unique_ptr<LegendLayer> Make(bool everyOne, PlotParam::List selected = {}) {
    return std::make_unique<LegendLayer>(layout_, series_, params_, selected, nbui::draw::TextFont{"", 12}, false,
                                         everyOne, tools_, 8);
  }
  std::shared_ptr<MsgHistChart> chart_;
  ChartLayout layout_;
  std::vector<PlotParam::Ptr> params_;
  std::vector<chartstudies::PlotablePtr> series_;
  PlotParam::List tools_;
};

TEST_F(LegendLayout, StudiesInOrderThenToolsAndChannelsAndTrendLinesOnlyWhileSelected) {
  // Items: the studies in order, the Fibonacci lines, then the channel and the trend line last first.
  const auto allLayer = Make(true);
  const LegendLayer& all = *allLayer;
  std::vector<std::string> order;
  for (const LegendEntry& item : all.Items()) order.push_back(item.param->Text());
  const std::vector<std::string> want = {params_[0]->Text(), params_[1]->Text(), params_[2]->Text(),
                                         params_[3]->Text(), tools_[1]->Text(),  tools_[2]->Text(),
                                         tools_[0]->Text()};
  EXPECT_EQ(order, want);
  // Legend on: every study and the Fibonacci lines; the lower pane has room for the RSI only.
  EXPECT_EQ(Shown(all), (std::vector<std::string>{params_[0]->Text(), params_[1]->Text(), params_[2]->Text(),
                                                  tools_[1]->Text()}));
  EXPECT_TRUE(all.EditButtons().empty());
  // Selected trend line and channel join; legend off: only the selected ones.
  const auto offLayer = Make(false, {params_[1], tools_[0], tools_[2]});
  const LegendLayer& off = *offLayer;
  EXPECT_EQ(Shown(off), (std::vector<std::string>{params_[1]->Text(), tools_[2]->Text(), tools_[0]->Text()}));
  // The first line 15 pixels below the pane's top, the next a line and a half further.
  const LegendEntry& first = off.Items()[1];
  EXPECT_EQ(first.title.Rect().top, 15);
  EXPECT_EQ(off.Bounds().top, 15);
  EXPECT_EQ(off.Items()[5].title.Rect().top, 15 + 13 + 6);
  // The selected study's line ends in its button; the tools have none.
  ASSERT_EQ(off.EditButtons().size(), 1u);
  EXPECT_EQ(off.EditButtons()[0].study, params_[1]->Text());
  const RECT b = off.EditButtons()[0].rect;
  EXPECT_GE(b.left, first.values.back().Rect().right);
  EXPECT_EQ(b.right - b.left, 12);
  // Values follow the title, each in its line's colour.
  ASSERT_FALSE(first.values.empty());
  EXPECT_GT(first.values[0].Rect().left, first.title.Rect().right);
  EXPECT_EQ(first.values[0].colour, series_[1]->LineColor(0));
}

}  // namespace chartlegendtest
