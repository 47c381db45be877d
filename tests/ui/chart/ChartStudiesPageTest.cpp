// The chart window's "Studies" page on the headless page host, against the simulated chart
// server over loopback: the study blocks filled from studies and read back into new ones,
// the colours offered to new studies, and the page's list with Add, Remove, Clear, the live
// update of a selected study, "Add to Toolbar" and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/chart/ChartPageFixture.h"
#include "ui/chart/AChartParamsPage.h"
#include "ui/chart/AChartStudiesPage.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"

using nbconfig::AChartStyle;

using nbui::chart::FibonacciLinesPlotParam;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamCrossHairs;
using nbui::chart::PlotParam;
using nbui::chart::PricePlotParam;
using nbui::chart::QVFormWindowsAChartParams;
using nbui::chart::QVFormWindowsAChartStudies;
using nbui::chart::SMAPlotParam;
using nbui::chart::TrendlinePlotParam;
using nbui::chart::VolumePlotParam;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
namespace HtmlText = nbui::html::HtmlText;

namespace chartstudiespagetest {

using namespace charttest;

class ChartStudiesPageTest : public ChartPageFixture {
 protected:
  void TearDown() override {
    page.reset();
    ChartWindowFixture::TearDown();
  }
  QVFormWindowsAChartStudies& OpenPage(NBAChartWnd& w, const std::string& url = {}) {
    page.reset();
    auto made = std::make_unique<QVFormWindowsAChartStudies>(w, &host_, QVFormWindowsAChartStudies::TakeAtOpen(w));
    if (!url.empty()) made->url = url;
    return Load(page, std::move(made));
  }
  using ChartPageFixture::Click;
  using ChartPageFixture::Doc;
  using ChartPageFixture::Value;
  HtmlDoc Doc() { return Doc(*page); }
  HtmlElement::Ptr Element(const std::string& id) { return El(*page, id); }
  // What the user does: the element's value changes, which the page hears as a property change.
  void Type(const std::string& id, const std::string& text) { Element(id)->SetValue(HtmlText::Utf8OrAnsiToWide(text)); }
  void Pick(const std::string& id, const std::string& value) { Doc().SelectValue<std::string>(id, value); }
  void Check(const std::string& id, bool on) { Element(id)->SetChecked(on); }
  void Click(const std::string& id) { Click(*page, id); }
  std::string Value(const std::string& id) { return Value(*page, id); }
  std::string Selected(const std::string& id) {
    std::string v;
    Doc().GetSelectedValue<std::string>(id, v);
    return v;
  }
  bool Checked(const std::string& id) { return IsChecked(*page, id); }
  uint32_t Colour(const std::string& id) {
    COLORREF c = 0;
    EXPECT_TRUE(HTMLGetElementBackgroundColor(Element(id).get(), c)) << id;
    return c;
  }
  bool Disabled(const std::string& id) { return Element(id)->Disabled(); }
  bool Shown(const std::string& id) { return Element(id)->GetStyle("display") != u"none"; }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    Doc().GetChildTexts("studies", out);
    return out;
  }
  std::vector<bool> ListFlags() {
    std::vector<std::string> texts;
    std::vector<bool> flags;
    Doc().GetChildTextsAndFlags("studies", texts, "selected", flags);
    return flags;
  }
  // A click on the list with these items selected, as the page's list script leaves them.
  void SelectItems(std::initializer_list<size_t> chosen) {
    const auto items = Element("studies")->Children();
    for (size_t i = 0; i < items.size(); ++i) {
      const bool on = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
      if (on)
        items[i]->SetAttribute("selected", u"true");
      else
        items[i]->RemoveAttribute("selected");
    }
    Click("studies");
  }
  std::vector<std::string> Studies(NBAChartWnd& w) { return w.Impl().chartStyle.Get().studies; }
  // The chart's studies that are no price, volume or executions plot.
  std::vector<std::string> ListedStudies(NBAChartWnd& w) {
    std::vector<std::string> out;
    for (const std::string& s : Studies(w))
      if (s.rfind("pr_", 0) != 0 && s.rfind("vl_", 0) != 0 && s.rfind("ex", 0) != 0) out.push_back(s);
    return out;
  }
  void SetStudies(NBAChartWnd& w, std::vector<std::string> studies) {
    AChartStyle s = w.Impl().chartStyle.Get();
    s.studies = std::move(studies);
    w.Impl().chartStyle.Set(s, true);
  }

  // Every block element's state, to see that a fill changed nothing.
  std::vector<std::string> BlockState() {
    std::vector<std::string> ids = QVFormWindowsAChartStudies::BlockElements(false);
    ids.push_back("tlunit");
    for (int i = 0; i < 13; ++i) {
      ids.push_back("fl_cb_" + std::to_string(i));
      ids.push_back("fl_st_" + std::to_string(i));
    }
    std::vector<std::string> out;
    for (const std::string& id : ids) {
      auto e = Element(id);
      out.push_back(id + "=" + HtmlText::WideToUtf8(e->Value().value_or(u"")) + (e->Checked() ? "+" : "-") +
                    HtmlText::WideToUtf8(e->GetStyle("backgroundColor")) + std::to_string(e->SelectedIndex()));
    }
    return out;
  }

  std::unique_ptr<QVFormWindowsAChartStudies> page;
};

// Plots that are no study reach no block and make nothing; a study kind always gives its kind.
TEST_F(ChartStudiesPageTest, PlotsOfNoStudyKindFillNothingAndMakeNothing) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  const std::vector<std::string> before = BlockState();
  for (const char* text : {"pr_IBM_1", "vl_5", "ex", "or_1", "something_else"}) {
    page->FillBlockFromStudy(*PlotParam::FromString(text));
    EXPECT_EQ(BlockState(), before) << text;
  }
  for (const char* key : {"pr", "vl", "ex", "none", "xyz", ""}) EXPECT_EQ(page->MakeStudyFromBlock(key), nullptr) << key;

  // Without the block's elements the kind is still made, its count read as 0.
  Element("sma")->Parent()->RemoveChild(Element("sma").get());
  const PlotParam::Ptr sma = page->MakeStudyFromBlock("sma");
  ASSERT_NE(dynamic_cast<SMAPlotParam*>(sma.get()), nullptr);
  EXPECT_EQ(sma->Text(), "sma_0_2_65535_80_1");
}

// One row per kind: a study filled into its block comes back equal (a moving average with a
// bar width of 0.8); the defaults as the blocks hold them.
TEST_F(ChartStudiesPageTest, EachKindsBlockGivesBackTheStudyItWasFilledFrom) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  struct Case {
    const char* study;
    const char* made;  // when it differs
  } cases[] = {
      {"sma_7_3_255_80_2", nullptr},
      {"ema_9_2_65280_50_3", "ema_9_2_65280_80_3"},
      {"tsma_11_3_1_80_1", nullptr},
      {"tma_12_2_2_80_2", nullptr},
      {"vwma_13_3_3_80_3", nullptr},
      {"vma_14_2_4_20_1", "vma_14_2_4_80_1"},
      {"bb_21_25_5_6_7_2", nullptr},
      {"cc_MSFT_3_8_2_1", nullptr},
      {"macd_5_35_7_9_10_11_3", nullptr},
      {"rsi_10_2_12_2", nullptr},
      {"sto_10_2_4_2_13_14_2", nullptr},
      {"lr_15_3_15_80_2", nullptr},
      {"lrs_16_2_16_80_3", nullptr},
      {"pc_17_2", nullptr},
      {"tl_1699999980_12.5_1700086380_13.25_0_18_2_IBM_2_1", nullptr},
      {"fl_10.5_20.25_19_2_IBM_0-12-0-1--2-0", nullptr},
      {"pl_3_20_21_22_23_24", nullptr},
      {"cpp_2_25_26_27_28_29_30_31_32_33", nullptr},
      {"lrc_15_1699999980_1700086380_34_3_IBM", nullptr},
      {"vwap_3_35_1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.study);
    const PlotParam::Ptr study = PlotParam::FromString(c.study);
    const int32_t index = PlotParam::StudyIndex(study->GetKind());
    ASSERT_LT(index, PlotParam::kStudyKinds);
    const std::string text = c.study;
    const std::string key = text.substr(0, text.find('_'));  // a block is named by its study's key
    page->FillBlockFromStudy(*study);
    EXPECT_EQ(Selected("studytoadd"), key);
    EXPECT_TRUE(Shown(key));
    const PlotParam::Ptr made = page->MakeStudyFromBlock(key);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetKind(), study->GetKind());
    EXPECT_EQ(made->Text(), c.made ? std::string(c.made) : study->Text());
  }
  // The defaults: an average's 20 bars, the stochastic's 14/1/3, the channel's 2 deviations.
  page->FillBlocksWithDefaults();
  EXPECT_TRUE(Shown("vwap")) << "the last block filled shows";
  EXPECT_FALSE(Shown("sma"));
  EXPECT_EQ(page->MakeStudyFromBlock("ema")->Text(), "ema_20_2_16776960_80_1");
  EXPECT_EQ(page->MakeStudyFromBlock("vma")->Text(), "vma_20_3_16776960_80_2");
  EXPECT_EQ(page->MakeStudyFromBlock("sto")->Text(), "sto_14_1_3_0_16715792_1052927_1");
  EXPECT_EQ(page->MakeStudyFromBlock("bb")->Text(), "bb_20_20_65535_65535_65535_1");
  EXPECT_EQ(Value("bbstddev"), "2");
  EXPECT_EQ(Value("lrcstddev"), "2");
}

// The reading rules of the blocks' fields that a fill does not show.
TEST_F(ChartStudiesPageTest, BlockFieldsReadByTheirRules) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  struct PriceCase {
    const char* typed;
    double stored;
  } prices[] = {{"12.3456789", 12.345679}, {"-1.0000005", -1.000001}, {"", 0}, {"abc", 0}};
  for (const PriceCase& c : prices) {
    Type("tlp1", c.typed);
    EXPECT_DOUBLE_EQ(QVFormWindowsAChartStudies::ReadPrice(Doc(), "tlp1"), c.stored) << c.typed;
  }
  // A Fibonacci level: present with its stroke when checked, absent whatever its select says.
  Check("fl_cb_0", true);
  Pick("fl_st_0", "2");
  auto level0 = [&] {
    const auto made = page->MakeStudyFromBlock("fl");
    return static_cast<const FibonacciLinesPlotParam&>(*made).Read().levels[0];
  };
  EXPECT_TRUE(level0().shown);
  EXPECT_EQ(level0().stroke, 2);
  Check("fl_cb_0", false);
  EXPECT_FALSE(level0().shown);
  // A comparison with neither radio checked overlays; a stochastic of method 2 checks TSMA alone.
  Check("ccperformance", false);
  Check("ccoverlay", false);
  EXPECT_EQ(page->MakeStudyFromBlock("cc")->Text().back(), '1') << "scale 1";
  page->FillBlockFromStudy(*PlotParam::FromString("sto_14_1_3_2"));
  EXPECT_EQ((std::vector<bool>{Checked("stosma"), Checked("stoema"), Checked("stotsma"), Checked("stotma")}),
            (std::vector<bool>{false, false, true, false}));
  // Counts and deviations that do not read.
  Type("SMABars", "x1");
  Type("bbstddev", "");
  EXPECT_EQ(page->MakeStudyFromBlock("sma")->Text().rfind("sma_0_", 0), 0u);
  EXPECT_EQ(page->MakeStudyFromBlock("bb")->Text().rfind("bb_20_0_", 0), 0u);
  // Deviations as typed, written as the study writes them: the hundredths cut, plus 5, in tenths.
  const std::pair<const char*, const char*> deviations[] = {
      {"2.05", "bb_20_20_"}, {"2.55", "bb_20_25_"}, {"2.06", "bb_20_21_"}, {"2", "bb_20_20_"}};
  for (const auto& [typed, text] : deviations) {
    Type("bbstddev", typed);
    EXPECT_EQ(page->MakeStudyFromBlock("bb")->Text().rfind(text, 0), 0u) << typed << ": " << page->MakeStudyFromBlock("bb")->Text();
  }
}

// The colours offered to the next new study follow the number of listed studies and the
// chart's style.
TEST_F(ChartStudiesPageTest, NewStudiesAreOfferedThePalettesNextColours) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  EXPECT_EQ(Colour("smacolor"), 0xAEAE00u);
  EXPECT_EQ(Colour("bbcolor_u"), 0x007900u);
  EXPECT_EQ(Colour("bbcolor_m"), 0xAEAE00u);
  EXPECT_EQ(Colour("bbcolor_l"), 0x007900u);
  EXPECT_EQ(Colour("macdcolor_h"), 0x00FF00u);
  // The default style: background 0, foreground 0xC8FFC8, good 0x64E164, bad 0x3232FF.
  const std::pair<const char*, uint32_t> mixed[] = {{"plcolor_r1", 0x3232FF}, {"plcolor_r2", 0x2828CC},
                                                    {"plcolor_s2", 0x50B450}, {"cppcolor_r4", 0x191980},
                                                    {"plcolor_p", 0xC8FFC8},  {"cppcolor_s1", 0x64E164}};
  for (const auto& [id, colour] : mixed) EXPECT_EQ(Colour(id), colour) << id;
  Click("ButtonAddStudy");
  EXPECT_EQ(Colour("smacolor"), 0x007900u) << "after one Add";
  EXPECT_EQ(Colour("macdcolor_h"), 0x00FFFFu);

  std::vector<std::string> many = {Studies(w).front()};
  for (int i = 0; i < 26; ++i) many.push_back("sma_" + std::to_string(10 + i));
  SetStudies(w, many);
  OpenPage(w);
  EXPECT_EQ(Listed().size(), 26u);
  EXPECT_EQ(Colour("smacolor"), 0xAEAE00u) << "26 studies: round again";
}

}  // namespace chartstudiespagetest

namespace chartstudiespagetest {

// Opening from a study on the chart selects it and shows its block; otherwise the average's
// block with its defaults and nothing selected.
TEST_F(ChartStudiesPageTest, OpensOnTheStudyTheChartAskedToEdit) {
  NBAChartWnd& w = Open();
  SetStudies(w, {Studies(w)[0], Studies(w)[1], "ema_9_2_65280_50_3", "rsi_10"});
  OpenPage(w);
  EXPECT_EQ(Selected("studytoadd"), "sma");
  EXPECT_TRUE(Shown("sma"));
  EXPECT_EQ(Value("SMABars"), "20");
  EXPECT_EQ(ListFlags(), (std::vector<bool>{false, false}));

  w.Impl().studyToEdit = "rsi_10";  // as the style keeps it
  OpenPage(w);
  w.Impl().studyToEdit.clear();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"EMA 9", "RSI 10"}));
  EXPECT_EQ(ListFlags(), (std::vector<bool>{false, true}));
  EXPECT_EQ(Selected("studytoadd"), "rsi");
  EXPECT_TRUE(Shown("rsi"));
  EXPECT_FALSE(Shown("sma"));
  EXPECT_EQ(Value("RSIBars"), "10");
  EXPECT_FALSE(Disabled("ButtonRemoveStudy"));
}

// Add puts the block's study on the chart, which asks the chart server and draws it. Two equal
// studies share their text form: selecting either selects both, Remove removes both, and a
// block change updates only the first of them.
TEST_F(ChartStudiesPageTest, EqualStudiesAreSelectedTogetherAndABlockChangeUpdatesTheFirst) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  OpenPage(w);
  EXPECT_TRUE(Disabled("ButtonRemoveStudy"));
  EXPECT_TRUE(Disabled("ButtonRemoveAllStudies"));
  Click("ButtonAddStudy");
  EXPECT_EQ(Listed(), std::vector<std::string>{"SMA 20"});
  EXPECT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }))
      << "the chart draws the average";
  // The offer moved on; the same colour again makes the same study.
  EXPECT_NE(Colour("smacolor"), 0xAEAE00u);
  HTMLSetElementBackgroundColorById(Doc(), "smacolor", 0xAEAE00);
  Click("ButtonAddStudy");
  ASSERT_EQ(Listed(), (std::vector<std::string>{"SMA 20", "SMA 20"}));
  ASSERT_EQ(ListedStudies(w)[0], ListedStudies(w)[1]);

  SelectItems({1});
  Type("SMABars", "30");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"SMA 30", "SMA 20"})) << "the first of the two changed";
  Type("SMABars", "20");
  ASSERT_EQ(Listed(), (std::vector<std::string>{"SMA 20", "SMA 20"}));
  EXPECT_EQ(ListFlags(), (std::vector<bool>{true, true})) << "equal again: both selected";
  SelectItems({1});
  Click("ButtonRemoveStudy");
  EXPECT_TRUE(Listed().empty()) << "both removed";

  // Two different studies selected: an edit changes the first only.
  Click("ButtonAddStudy");
  Click("ButtonAddStudy");
  ASSERT_NE(ListedStudies(w)[0], ListedStudies(w)[1]);
  SelectItems({0, 1});
  Type("SMABars", "40");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"SMA 40", "SMA 20"}));
}

// A kind picked while a study is selected leaves that study alone, even when its property change
// arrives before the page's script has taken the selection away; once the selection is gone,
// block edits change nothing and Add adds the new kind.
TEST_F(ChartStudiesPageTest, AnotherKindLeavesTheSelectedStudyAlone) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  Click("ButtonAddStudy");
  SelectItems({0});
  const std::vector<std::string> before = ListedStudies(w);
  Pick("studytoadd", "ema");
  EXPECT_EQ(ListedStudies(w), before) << "still the average";
  Type("EMABars", "12");
  EXPECT_EQ(ListedStudies(w), before);
  SelectItems({});
  Type("EMABars", "13");
  EXPECT_EQ(ListedStudies(w), before);
  Click("ButtonAddStudy");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"SMA 20", "EMA 13"}));
}

// Clear keeps the price and volume plots; the volume follows "Show Volume" and the price
// colours; bar widths in percent.
TEST_F(ChartStudiesPageTest, ClearVolumeAndPricePlots) {
  NBAChartWnd& w = Open();
  AChartStyle s = w.Impl().chartStyle.Get();
  s.studies.push_back("sma_20");
  s.SetShowExecutions(true);
  w.Impl().chartStyle.Set(s, true);
  OpenPage(w);
  Click("ButtonRemoveAllStudies");
  const std::vector<std::string> left = Studies(w);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind("pr_", 0), 0u);
  EXPECT_EQ(left[1].rfind("vl_", 0), 0u);
  EXPECT_TRUE(Disabled("ButtonRemoveAllStudies"));
  EXPECT_TRUE(Disabled("ButtonRemoveStudy"));
  Click("ButtonRemoveStudy");
  EXPECT_EQ(Studies(w), left) << "nothing selected: nothing stored";

  Check("showvolume", false);
  ASSERT_EQ(Studies(w).size(), 1u);
  HTMLSetElementBackgroundColorById(Doc(), "pricecolor_g", 0x102030);
  Check("showvolume", true);
  ASSERT_EQ(Studies(w).size(), 2u);
  const PlotParam::Ptr volumeParam = PlotParam::FromString(Studies(w)[1]);
  const auto* volume = dynamic_cast<VolumePlotParam*>(volumeParam.get());
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->UpColour(), 0x102030u) << "the price's up colour";
  Pick("volstyle", "2");
  EXPECT_EQ(static_cast<VolumePlotParam&>(*PlotParam::FromString(Studies(w)[1])).Style(), 2);
  page->LoadHtml();
  EXPECT_FALSE(Shown("bw_vl"));
  EXPECT_TRUE(Shown("lw_vl"));

  Pick("pricebarwidth", "40");
  EXPECT_DOUBLE_EQ(static_cast<PricePlotParam&>(*PlotParam::FromString(Studies(w)[0])).Fraction(), 0.4);
  // A stored 0.55 matches no option: the select keeps its own.
  std::vector<std::string> studies = Studies(w);
  studies[0] = "pr__1_6611300_3289855_55_1_6611300";
  SetStudies(w, studies);
  page->LoadHtml();
  EXPECT_EQ(Selected("pricebarwidth"), "40");
  Pick("pricestyle", "2");
  page->LoadHtml();
  EXPECT_FALSE(Shown("bw_pr"));
  EXPECT_TRUE(Shown("lw_pr"));
}

// The trendline's unit and the Fibonacci levels store nothing by themselves; Add reads them.
TEST_F(ChartStudiesPageTest, UnwatchedElementsWaitForTheNextSave) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  Pick("studytoadd", "tl");
  Click("ButtonAddStudy");
  SelectItems({0});
  const std::vector<std::string> before = ListedStudies(w);
  Pick("tlunit", "3");
  EXPECT_EQ(ListedStudies(w), before);
  Pick("tlstroke", "2");
  const auto line = static_cast<const TrendlinePlotParam&>(*PlotParam::FromString(ListedStudies(w)[0])).Read();
  EXPECT_EQ(line.pane, 3) << "the next watched change takes it";
  EXPECT_EQ(line.stroke, 2);
}

// "Add to Toolbar" puts the block's study last on the toolbar, shows the toolbar, and stays
// off while the toolbar holds it.
TEST_F(ChartStudiesPageTest, AddToToolbar) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(false, true);
  OpenPage(w);
  auto& tools = Settings().AChartTools;
  const size_t count = tools.Size();
  Type("SMABars", "17");
  EXPECT_FALSE(Disabled("ButtonAddAsTool"));
  Click("ButtonAddAsTool");
  ASSERT_EQ(tools.Size(), count + 1);
  EXPECT_EQ(tools.Find(static_cast<int32_t>(count))->value.tool->Text(), page->MakeStudyFromBlock("sma")->Text());
  EXPECT_TRUE(m.showToolbar.Get());
  EXPECT_TRUE(Disabled("ButtonAddAsTool"));
  Type("SMABars", "18");
  EXPECT_FALSE(Disabled("ButtonAddAsTool"));
  page->OKToCancel();
  EXPECT_EQ(tools.Size(), count + 1) << "Cancel here leaves the toolbar";

  // Stored rows with a gap: the new tool goes past the last one, replacing none.
  ASSERT_GE(tools.Size(), 3u);
  const int32_t last = tools.entries.rbegin()->first;
  const std::string lastText = tools.Find(last)->value.tool->Text();
  tools.Remove(0);
  Click("ButtonAddAsTool");
  EXPECT_EQ(tools.Find(last)->value.tool->Text(), lastText);
  ASSERT_NE(tools.Find(last + 1), nullptr);
  EXPECT_EQ(tools.Find(last + 1)->value.tool->Text(), page->MakeStudyFromBlock("sma")->Text());
}

// Cancel after Add, a block edit, Remove and Clear puts the style back as it was at opening.
TEST_F(ChartStudiesPageTest, CancelPutsTheStyleBack) {
  NBAChartWnd& w = OpenWithBars();
  SetStudies(w, {Studies(w)[0], Studies(w)[1], "ema_9", "ex"});
  const std::string atOpen = w.Impl().chartStyle.ToText();
  OpenPage(w);
  Click("ButtonAddStudy");
  SelectItems({1});
  Type("SMABars", "33");
  Pick("pricestyle", "0");
  SelectItems({0});
  Click("ButtonRemoveStudy");
  Click("ButtonRemoveAllStudies");
  Check("showvolume", false);
  ASSERT_NE(w.Impl().chartStyle.ToText(), atOpen);
  page->OKToCancel();
  EXPECT_EQ(w.Impl().chartStyle.ToText(), atOpen);
}

// The session: an intraday chart of one day back; on the Studies page one study is
// removed and the SMA set from 10 to 30 bars; OK saves the chart's pages and applies the
// window's settings. The chart keeps its parameters and its range: the day before and today.
TEST_F(ChartStudiesPageTest, OkAfterStudyEditsKeepsAnIntradayChartsDays) {
  NBAChartWnd& w = OpenWithBars(3, 1, true);
  NBAChartWndImpl& m = w.Impl();
  SetStudies(w, {Studies(w)[0], Studies(w)[1], "sma_10_2_255_50_1", "ema_9"});
  m.RequestChartData();
  auto shown = [&] {
    const OffDrawParamCrossHairs cross = m.drawHost->GetCrossHairs();
    return cross.layout ? cross.layout->Pane(1)->count : -1;
  };
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 2 && m.RawData("IBM") && m.RawData("IBM")->history; }));
  Settle();
  const int32_t before = shown();
  const int64_t total = static_cast<int64_t>(m.RawData("IBM")->combined->ElementCount());
  ASSERT_GT(before, 78);
  ASSERT_LT(before, total);
  const std::string params = m.chartParam.ToText();
  // The book opens with the chart's first page too.
  std::unique_ptr<QVFormWindowsAChartParams> first;
  Load(first, std::make_unique<QVFormWindowsAChartParams>(w, &host_, QVFormWindowsAChartParams::TakeAtOpen(w)));
  OpenPage(w);
  SelectItems({1});
  Click("ButtonRemoveStudy");
  SelectItems({0});
  Type("SMABars", "30");
  first->PassValues(&config_);
  page->PassValues(&config_);
  w.OnEmbedApply();
  ASSERT_TRUE(Until([&] {
    return StudySeries(m).size() == 1 && StudySeries(m)[0]->Label() == "SMA30" && shown() > 0;
  }));
  Settle();
  ASSERT_EQ(ListedStudies(w).size(), 1u);
  EXPECT_EQ(ListedStudies(w)[0].rfind("sma_30_", 0), 0u) << ListedStudies(w)[0];
  EXPECT_EQ(m.chartParam.ToText(), params);
  EXPECT_EQ(m.title, "Chart IBM 1 Day 5 Minute");
  EXPECT_EQ(shown(), before);
}

}  // namespace chartstudiespagetest
