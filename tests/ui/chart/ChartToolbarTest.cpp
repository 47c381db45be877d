// The toolbar's tools from their texts: the twelve commands, study and drawing-tool templates
// (which lose their place), unknown texts, their captions, and the stored settings reading
// them once the chart installed its maker.
#include "ui/chart/ChartToolbar.h"

#include <gtest/gtest.h>

#include <array>
#include <typeinfo>

#include "config/StyleText.h"
#include "ui/pictures/ChartToolPics.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::AChartStyle;
using nbconfig::MakeChartTool;

using nbui::draw::InterpolateColor;
using nbui::chart::BasicTool;
using nbui::chart::InstallChartToolFactory;
using nbui::chart::OrdersPlotParam;
using nbui::chart::StudyTool;
using nbui::chart::ToolCheckColour;
using nbui::chart::ToolColours;
using nbui::chart::ToolIsOn;
using nbui::chart::ToolParam;
using nbui::chart::ToolPicture;

namespace charttoolbartest {

TEST(ChartToolbar, ToolsFromTheirTexts) {
  struct Case {
    const char* text;
    int32_t kind;  // 0 none, 1 command, 2 study
    const char* caption;
    const char* written;  // nullptr: as given
  } cases[] = {
      {"zoom", 1, "Zoom", nullptr},
      {"cancel_order", 1, "Cancel Selected Order", nullptr},
      {"show_position", 1, "Show Position", nullptr},
      {"Zoom", 0, nullptr, nullptr},  // a caption is no command text
      {"zoom_", 0, nullptr, nullptr},
      {"", 0, nullptr, nullptr},
      {"sma_30", 2, "SMA 30", "sma_30_2_65535_50_1"},
      {"bb_20_25", 2, "BolBand 20 2.5", "bb_20_25_65535_65535_65535_1"},
      {"macd", 2, "MACD 12 26 9", "macd_12_26_9_65535_65535_65535_1"},
      // Drawing tools keep their look only: no times, prices, symbol or unit.
      {"tl_100_12.5_200_13.5_0_255_2_IBM_1_2", 2, "Dashed segment", "tl_0_0.00_0_0.00_0_255_2__0_2"},
      {"tl", 2, "Solid ray", "tl_0_0.00_0_0.00_1_16776960_1__0_0"},
      {"tl_1_1_2_2_6_255_1_X_3_1", 2, "Ellipse", "tl_0_0.00_0_0.00_6_255_1__0_1"},
      {"lrc_25_100_200_255_1_IBM", 2, "LRC 2.5", "lrc_25_0_0_255_1_"},
      {"lrc_20", 2, "LRC 2", "lrc_20_0_0_16776960_1_"},
      {"fl_10_20_255_1_IBM", 2, "Fib Line", "fl_0.00_0.00_255_1_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::shared_ptr<ToolParam> tool = ToolParam::MakeChartTool(c.text);
    if (c.kind == 0) {
      EXPECT_FALSE(tool);
      continue;
    }
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->Kind(), c.kind);
    EXPECT_EQ(tool->GetCaption(), c.caption);
    const std::string written = c.written ? c.written : c.text;
    EXPECT_EQ(tool->GetText(), written);
    // Made again from its text, the same button.
    EXPECT_EQ(ToolParam::MakeChartTool(tool->GetText())->GetText(), written);
  }
  EXPECT_EQ(BasicTool(12).GetText(), "unknown_command");
  EXPECT_EQ(BasicTool(-1).GetCaption(), "unknown_command");
}

TEST(ChartToolbar, StoredToolsReadThroughTheChartsMaker) {
  InstallChartToolFactory();
  EXPECT_EQ(MakeChartTool("zoom")->Kind(), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<StudyTool>(MakeChartTool("sma_20")));
  // A text no tool has stays as it was stored.
  const auto kept = MakeChartTool("Zoom");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(std::dynamic_pointer_cast<ToolParam>(kept));
  EXPECT_EQ(kept->Text(), "Zoom");
}

TEST(ChartToolbar, EachToolShowsItsPictureCheckedWhileItIsOn) {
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
  struct Case {
    const char* text;
    const std::type_info* picture;  // nullptr: none
  } cases[] = {
      {"zoom", &typeid(ZoomToolPic)},
      {"cancel_order", &typeid(DeleteToolPic)},
      {"delete_selected_lines", &typeid(DeleteToolPic)},
      {"show_volume", &typeid(VolumeToolPic)},
      {"show_summaries", &typeid(ShowSummariesToolPic)},
      {"show_position", &typeid(TradingToolPic)},
      {"configure", &typeid(nbui::pictures::ConfigPic)},
      {"tl_0_0_0_0_1_255_2__0_1", &typeid(TrendlineToolPic)},
      {"fl", &typeid(FibonacciLineToolPic)},
      {"lrc_20", &typeid(LRCToolPic)},
      {"pl", &typeid(PivotLinesToolPic)},
      {"pc", &typeid(PrevCloseToolPic)},
      {"sma_30", &typeid(StudyToolPic)},
      {"rsi", &typeid(StudyToolPic)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::shared_ptr<ToolParam> tool = ToolParam::MakeChartTool(c.text);
    ASSERT_TRUE(tool);
    const auto picture = ToolPicture(*tool, false, 0xFFFFFF, 16);
    if (!c.picture) {
      EXPECT_FALSE(picture);
      continue;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(typeid(*picture), *c.picture);
    EXPECT_EQ(picture->GetWidth(), 16);
    // Made once and shared; the checked one is another picture.
    EXPECT_EQ(ToolPicture(*tool, false, 0xFFFFFF, 16), picture);
    EXPECT_NE(ToolPicture(*tool, true, 0xFFFFFF, 16), picture);
  }
  // On: a study in the style, the volume, the overlay switches, the summaries box.
  AChartStyle style;
  style.studies = {"sma_30", "vl"};
  style.ordersParam = "or_1_2_3_4_2_0_0_0_1";
  EXPECT_TRUE(ToolIsOn(*ToolParam::MakeChartTool("sma_30"), style, false));
  EXPECT_FALSE(ToolIsOn(*ToolParam::MakeChartTool("sma_20"), style, false));
  EXPECT_TRUE(ToolIsOn(*ToolParam::MakeChartTool("show_volume"), style, false));
  EXPECT_TRUE(ToolIsOn(*ToolParam::MakeChartTool("show_position"), style, false));
  EXPECT_FALSE(ToolIsOn(*ToolParam::MakeChartTool("show_active_orders"), style, false));
  EXPECT_TRUE(ToolIsOn(*ToolParam::MakeChartTool("show_summaries"), style, true));
  EXPECT_FALSE(ToolIsOn(*ToolParam::MakeChartTool("tl"), style, false));  // drawing tools are never on
}

TEST(ChartToolbar, CommandPicturesTakeTheChartsColoursAndDimTheDeleteButtonsWithoutASelection) {
  using nbui::pictures::ConfigPic;
  using nbui::pictures::DeleteToolPic;
  using nbui::pictures::StudyToolPic;
  using nbui::pictures::TradingToolPic;
  using nbui::pictures::VolumeToolPic;
  using nbui::pictures::ZoomToolPic;
  AChartStyle style;
  style.text = 0xF0F0F0;
  style.background = 0x101010;
  style.foreground = 0x00C0C0;
  style.bad = 0x2020E0;
  style.studies = {"pr__1_1_2_3", "vl_5_4_5_80_2_6"};
  OrdersPlotParam::Spec overlay;
  overlay.buyColour = 11, overlay.sellColour = 12, overlay.partBuyColour = 13, overlay.partSellColour = 14;
  overlay.orderStroke = 1, overlay.positionStroke = 2;
  style.ordersParam = OrdersPlotParam::Make(overlay)->Text();
  const uint32_t dim = InterpolateColor(0.5, style.text, style.background);
  auto picture = [&](const char* text, const ToolColours& c) {
    return ToolPicture(*ToolParam::MakeChartTool(text), false, 0xFFFFFF, 16, c);
  };
  const ToolColours none = ToolColours::Of(style, false, false, false);
  const ToolColours lines = ToolColours::Of(style, false, true, false);
  // Delete Selected Lines: the foreground, its cross in the text colour only while lines are selected.
  const auto& idle = dynamic_cast<const DeleteToolPic&>(*picture("delete_selected_lines", none));
  EXPECT_EQ(idle.colour, style.foreground);
  EXPECT_EQ(idle.crossColour, dim);
  const auto& ready = dynamic_cast<const DeleteToolPic&>(*picture("delete_selected_lines", lines));
  EXPECT_EQ(ready.crossColour, style.text);
  EXPECT_EQ(dynamic_cast<const DeleteToolPic&>(*picture("delete_selected_studies", lines)).crossColour, dim);
  // Cancel Selected Order: the buy colour, the cross a fifth of the down colour over the dim.
  const auto& cancel = dynamic_cast<const DeleteToolPic&>(*picture("cancel_order", none));
  EXPECT_EQ(cancel.colour, 11u);
  EXPECT_EQ(cancel.crossColour, InterpolateColor(0.2, style.bad, dim));
  EXPECT_EQ(dynamic_cast<const DeleteToolPic&>(*picture("cancel_order", ToolColours::Of(style, true, false, false)))
                .crossColour,
            style.bad);
  // The overlay switches in the overlay's colours and strokes, the volume in its study's.
  const auto& active = dynamic_cast<const TradingToolPic&>(*picture("show_active_orders", none));
  EXPECT_EQ(active.a, 11u);
  EXPECT_EQ(active.b, 12u);
  EXPECT_EQ(active.lineStyle, 1);
  const auto& executed = dynamic_cast<const TradingToolPic&>(*picture("show_executed_orders", none));
  EXPECT_EQ(executed.a, 13u);
  EXPECT_EQ(executed.b, 14u);
  EXPECT_EQ(dynamic_cast<const TradingToolPic&>(*picture("show_executions", none)).b, style.bad);
  EXPECT_EQ(dynamic_cast<const TradingToolPic&>(*picture("show_position", none)).lineStyle, 2);
  const auto& volume = dynamic_cast<const VolumeToolPic&>(*picture("show_volume", none));
  EXPECT_EQ(volume.secondBar, 4u);  // up
  EXPECT_EQ(volume.firstBar, 5u);
  // Show Summaries in the summaries' own colours: rows of dim text, the last in the text colour.
  const auto& summaries = dynamic_cast<const nbui::pictures::ShowSummariesToolPic&>(*picture("show_summaries", none));
  EXPECT_EQ(summaries.rowColour, dim);
  EXPECT_EQ(summaries.lastRowColour, style.text);
  // Configure in the text colour, zoom in the foreground.
  EXPECT_EQ(dynamic_cast<const ConfigPic&>(*picture("configure", none)).colour, GraphicsUnits::ToArgb(style.text));
  EXPECT_EQ(dynamic_cast<const ZoomToolPic&>(*picture("zoom", none)).colour, style.foreground);
  // The studies: the Bollinger bands in their average's colour, the MACD in its histogram's.
  EXPECT_EQ(dynamic_cast<const StudyToolPic&>(*picture("bb_20_20_1_2_3_1", none)).colour, 2u);
  EXPECT_EQ(dynamic_cast<const StudyToolPic&>(*picture("macd_12_26_9_1_2_3_1", none)).colour, 3u);
  EXPECT_EQ(dynamic_cast<const StudyToolPic&>(*picture("sto_14_1_3_0_4_5_1", none)).colour, 4u);
  // Checked in the foreground for a command, in the good colour for a study.
  EXPECT_EQ(ToolCheckColour(*ToolParam::MakeChartTool("show_volume"), style), style.foreground);
  EXPECT_EQ(ToolCheckColour(*ToolParam::MakeChartTool("sma_30"), style), style.good);
}

// A study's picture is filled for the RSI and for a line drawn as a mountain (bar kind 3),
// never for the Bollinger bands, the MACD or the stochastics, whatever their bar kind.
TEST(ChartToolbar, StudyPicturesAreFilledForTheRsiAndForLinesDrawnAsAMountain) {
  using nbui::pictures::StudyToolPic;
  struct Case {
    const char* text;
    bool filled;
  } cases[] = {
      {"sma_20_3_65535_50_1", true},  {"sma_20_2_65535_50_1", false}, {"ema_20_3", true},
      {"vma_10", true},               {"lr_14", false},               {"lrs_14_3", true},
      {"cc_.SPX_3_16744703_1_0", true}, {"cc_.SPX_2_16744703_1_0", false}, {"vwap_3", true},
      {"vwap", false},                {"rsi_14", true},               {"rsi_14_2", true},
      {"sto_14_3_3_0_16744448_4227327_1", false}, {"macd", false},   {"bb_20_20_1_2_3_1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::shared_ptr<ToolParam> tool = ToolParam::MakeChartTool(c.text);
    ASSERT_TRUE(tool);
    const auto picture = std::dynamic_pointer_cast<StudyToolPic>(ToolPicture(*tool, false, 0xFFFFFF, 16));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->guides, c.filled);  // the picture's one switch carries the record's filled
  }
}

// The pivot lines' picture shows three levels (R1, the pivot and S1 of its five colours), the
// Camarilla pivots' five: their R2, R1, pivot, S1 and S2.
TEST(ChartToolbar, PivotPicturesShowThreeLevelsAndCamarillaPivotsTheirInnerFive) {
  using nbui::pictures::PivotLinesToolPic;
  struct Case {
    const char* text;
    bool fiveLevels;
    std::array<uint32_t, 5> colours;
  } cases[] = {
      {"pl_1_1_2_3_4_5", false, {1, 2, 3, 4, 5}},
      {"cpp_1_1_2_3_4_5_6_7_8_9", true, {3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::shared_ptr<ToolParam> tool = ToolParam::MakeChartTool(c.text);
    ASSERT_TRUE(tool);
    const auto picture = std::dynamic_pointer_cast<PivotLinesToolPic>(ToolPicture(*tool, false, 0xFFFFFF, 16));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->fiveLevels, c.fiveLevels);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(picture->colours[i], c.colours[i]) << i;
  }
}

}  // namespace charttoolbartest
