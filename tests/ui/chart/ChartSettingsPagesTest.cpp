// The chart window's settings pages on the headless page host, against the simulated chart
// server over loopback: the tabs the window makes, and the "Chart Parameters" page with the
// chart's own parameters, the shared parameter buttons and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/chart/ChartPageFixture.h"
#include "ui/chart/AChartParamsPage.h"
#include "ui/html/HtmlText.h"

using nbui::frame::SettingsPageList;

using nbconfig::AChartParam;
using nbui::chart::AChartParamsSettingsPage;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::QVFormWindowsAChartParams;
using nbui::html::HtmlDoc;
using nbui::html::QVFormWindowsHtml;

namespace chartsettingspagestest {

using namespace charttest;

class ChartParamsPageTest : public ChartPageFixture {
 protected:
  void TearDown() override {
    page.reset();
    ChartWindowFixture::TearDown();
  }
  QVFormWindowsAChartParams& OpenPage(NBAChartWnd& w) {
    return Load(page, std::make_unique<QVFormWindowsAChartParams>(w, &host_, QVFormWindowsAChartParams::TakeAtOpen(w)));
  }
  using ChartPageFixture::Click;
  using ChartPageFixture::Doc;
  using ChartPageFixture::Type;
  using ChartPageFixture::Value;
  HtmlDoc Doc() { return Doc(*page); }
  std::string Value(const char* id) { return Value(*page, id); }
  void Type(const char* id, const std::string& text) { Type(*page, id, text); }
  void Click(const char* id) { Click(*page, id); }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    Doc().GetChildTexts("ParamNames", out);
    return out;
  }
  void SelectNames(std::initializer_list<const char*> chosen) {
    std::vector<std::string> items = Listed();
    std::vector<bool> flags;
    for (const std::string& i : items)
      flags.push_back(std::find_if(chosen.begin(), chosen.end(), [&](const char* c) { return i == c; }) != chosen.end());
    Doc().FillTextListSelected("ParamNames", items, flags, "sellistitem", "listsel", "li");
  }
  bool Disabled(const char* id) { return Doc().GetElement(id)->Disabled(); }
  std::string Inner(const char* id) { return Doc().GetElement(id)->InnerHtml(); }
  std::vector<std::string> Buttons() { return Settings().AChartShared.value.buttons; }

  std::unique_ptr<QVFormWindowsAChartParams> page;
};

TEST_F(ChartParamsPageTest, TheChartsPagesComeFirstAndOpenOnTheChartParameters) {
  NBAChartWnd& w = Open();
  const SettingsPageList pages = w.CreateSettingsForm();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front().first, "Chart Parameters");
  EXPECT_NE(dynamic_cast<AChartParamsSettingsPage*>(pages.front().second.get()), nullptr);
  EXPECT_EQ(w.GetMainSettingsPage(), "") << "no default page: the first is shown";
}

// The count's unit for each period, the record shown and read back.
TEST_F(ChartParamsPageTest, ARecordIsShownAndReadBack) {
  struct Case {
    int32_t period;
    bool days;
    const char* label;
  } labels[] = {{1, false, "Bars"}, {3, true, "Days"}, {7, false, "Bars"}, {8, true, "Days"},
                {9, false, "Weeks"}, {10, false, "Months"}, {12, false, "Bars"}};
  for (const Case& c : labels) EXPECT_EQ(QVFormWindowsAChartParams::PointsLabel(c.period, c.days), c.label) << c.period;

  NBAChartWnd& w = Open();
  OpenPage(w);
  AChartParam shown;
  shown.period = 3;
  shown.barCount = 5;
  shown.daysBack = true;
  shown.session = 2;
  {
    QVFormWindowsHtml::Suppress quiet(*page);
    QVFormWindowsAChartParams::ShowRecord(Doc(), shown);
  }
  EXPECT_EQ(Inner("PointsLabel"), "Days");
  EXPECT_EQ(Value("daysback"), "5");
  EXPECT_EQ(Doc().GetElement("intdayblock")->GetStyle("display"), u"");
  EXPECT_EQ(Doc().GetElement("barsdiv")->GetStyle("display"), u"none");
  AChartParam back;
  QVFormWindowsAChartParams::ReadRecord(Doc(), back);
  EXPECT_EQ(AChartParam::Compare(back, shown), 0);
}

// A change on the page is the chart's at once, asks the chart server again, and the selected
// button follows; typing a set's name turns Add into Update; Cancel puts everything back.
TEST_F(ChartParamsPageTest, EditsApplyAtOnceAndCancelPutsAllBack) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  m.SetSymbolFromWindow("IBM");
  Settle();
  const auto setsAtOpen = Settings().AChartParams.ToMap();
  const std::vector<std::string> buttonsAtOpen = Buttons();
  const std::string chartAtOpen = m.chartParam.ToText();
  OpenPage(w);
  EXPECT_EQ(Listed(), buttonsAtOpen);
  EXPECT_TRUE(Disabled("ButtonAddParamName")) << "no name typed";

  const size_t asked = Asks().size();
  Doc().SelectValue<std::string>("period", "9");
  page->control.Document()->Fire(Doc().GetElement("period").shared(), "change");
  EXPECT_EQ(m.chartParam.Get().period, 9);
  EXPECT_TRUE(Until([&] { return Asks().size() > asked; })) << "the chart asks for its new bars";

  Type("ParamNameToAdd", "90 Day");
  EXPECT_EQ(Inner("ButtonAddParamName"), "Update");
  EXPECT_FALSE(Disabled("ButtonRemoveParamName"));
  // The typed name is the selected button now: the next edit goes into its set.
  Type("Bars", "30");
  EXPECT_EQ(Settings().AChartParams.Find("90 Day")->value.barCount, 30u);
  EXPECT_EQ(Settings().AChartParams.Find("90 Day")->value.period, 9);

  // Add a new one, remove one by its typed name, Readd the defaults over an edited one.
  Type("ParamNameToAdd", "Weekly");
  EXPECT_EQ(Inner("ButtonAddParamName"), "Add");
  EXPECT_FALSE(Disabled("ButtonAddParamName"));
  Click("ButtonAddParamName");
  EXPECT_NE(Settings().AChartParams.Find("Weekly"), nullptr);
  EXPECT_EQ(Listed().back(), "Weekly");
  Type("ParamNameToAdd", "52 Week");
  SelectNames({});
  Click("ButtonRemoveParamName");
  EXPECT_EQ(Settings().AChartParams.Find("52 Week"), nullptr);
  const std::vector<std::string> left = Buttons();
  EXPECT_EQ(std::count(left.begin(), left.end(), "52 Week"), 0);
  Click("repairdefault");
  EXPECT_EQ(Settings().AChartParams.Find("90 Day")->value.barCount, 90u) << "the default values again";
  EXPECT_EQ(Buttons().back(), "52 Week") << "a missing default at the end";
  EXPECT_EQ(Listed(), Buttons());

  page->OKToCancel();
  EXPECT_EQ(Settings().AChartParams.ToMap(), setsAtOpen);
  EXPECT_EQ(Buttons(), buttonsAtOpen);
  EXPECT_EQ(m.chartParam.ToText(), chartAtOpen);
}

// Each selected name changes places with the one just before it as the list stands; the first
// name never moves up itself, the last never down.
TEST_F(ChartParamsPageTest, EachSelectedNameChangesPlacesWithItsNeighbour) {
  NBAChartWnd& w = Open();
  OpenPage(w);
  const std::vector<std::string> start = Listed();
  ASSERT_EQ(start, (std::vector<std::string>{"52 Week", "90 Day", "Intraday", "2 Hours"}));
  struct Case {
    std::initializer_list<const char*> selected;
    bool up;
    std::vector<std::string> after;
  } cases[] = {
      {{"52 Week", "90 Day"}, true, {"90 Day", "52 Week", "Intraday", "2 Hours"}},
      {{"52 Week"}, true, {"52 Week", "90 Day", "Intraday", "2 Hours"}},
      {{"90 Day", "Intraday"}, true, {"90 Day", "Intraday", "52 Week", "2 Hours"}},
      {{"90 Day", "Intraday"}, false, {"52 Week", "2 Hours", "90 Day", "Intraday"}},
      {{"Intraday", "2 Hours"}, false, {"52 Week", "90 Day", "2 Hours", "Intraday"}},
      {{"2 Hours"}, false, {"52 Week", "90 Day", "Intraday", "2 Hours"}},
  };
  for (const Case& c : cases) {
    Doc().FillTextList("ParamNames", start, "sellistitem", "li");
    SelectNames(c.selected);
    Click(c.up ? "moveupbutton" : "movedownbutton");
    EXPECT_EQ(Listed(), c.after);
    EXPECT_EQ(Buttons(), c.after);
  }
}

// Opening through a button's "Edit Button" shows that button's set with its name selected;
// OK with a typed name adds the button.
TEST_F(ChartParamsPageTest, OpeningOnAnEditedButtonAndOkWithATypedName) {
  NBAChartWnd& w = Open();
  w.Impl().buttonToEdit = "Intraday";
  OpenPage(w);
  w.Impl().buttonToEdit.clear();
  EXPECT_EQ(Value("ParamNameToAdd"), "Intraday");
  EXPECT_EQ(Value("daysback"), "1");
  EXPECT_EQ(Inner("PointsLabel"), "Days");
  // A click on a set in the list shows it and the chart takes it at once.
  OpenPage(w);
  SelectNames({"Intraday"});
  Click("ParamNames");
  EXPECT_EQ(Value("ParamNameToAdd"), "Intraday");
  EXPECT_EQ(Inner("PointsLabel"), "Days");
  EXPECT_EQ(Value("daysback"), "1");
  EXPECT_EQ(Doc().GetElement("intdayblock")->GetStyle("display"), u"");
  EXPECT_EQ(w.Impl().chartParam.Get().period, 3);
  EXPECT_TRUE(w.Impl().chartParam.Get().daysBack);
  Type("ParamNameToAdd", "Weekly");
  page->PassValues(&config_);
  EXPECT_NE(Settings().AChartParams.Find("Weekly"), nullptr);
  EXPECT_EQ(Buttons().back(), "Weekly");
}

}  // namespace chartsettingspagestest

namespace chartsettingspagestest {

// Two charts' pages: each edits its own chart's parameters; the buttons are every chart's.
TEST_F(ChartParamsPageTest, TwoChartsKeepTheirOwnParametersAndShareTheButtons) {
  NBAChartWnd& a = Open();
  NBAChartWnd& b = Open();
  const std::string bAtOpen = b.Impl().chartParam.ToText();
  OpenPage(a);
  Doc().SelectValue<std::string>("period", "10");
  page->control.Document()->Fire(Doc().GetElement("period").shared(), "change");
  EXPECT_EQ(a.Impl().chartParam.Get().period, 10);
  EXPECT_EQ(b.Impl().chartParam.ToText(), bAtOpen);
  Type("ParamNameToAdd", "Monthly");
  Click("ButtonAddParamName");
  page.reset();
  OpenPage(b);
  const std::vector<std::string> listed = Listed();
  EXPECT_EQ(listed.back(), "Monthly") << "the other chart's page lists it";
  EXPECT_EQ(Settings().AChartParams.Find("Monthly")->value.period, 10);
}

}  // namespace chartsettingspagestest
