// The chart settings pages' own scripts in the live web view: the Chart Parameters page keeps
// the count's unit and its blocks in step with the period and the bars or days choice. A
// screenshot of the page is left in the build folder.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <string>

#include "ui/chart/AChartDisplayPage.h"
#include "ui/chart/AChartParamsPage.h"
#include "ui/chart/AChartSharedPage.h"
#include "ui/chart/AChartStudiesPage.h"
#include "ui/chart/AChartStylePage.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"

#include "tests/support/LivePageFixture.h"

using plat::CWnd;

using nbui::chart::QVFormWindowsAChartDisplay;
using nbui::chart::QVFormWindowsAChartParams;
using nbui::chart::QVFormWindowsAChartShared;
using nbui::chart::QVFormWindowsAChartStudies;
using nbui::chart::QVFormWindowsAChartStyle;
using nbui::chart::QVFormWindowsAChartTrading;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

// The page's document alone: its script needs no chart behind it.
struct ParamsDocument : QVFormWindowsHtml {
  explicit ParamsDocument(CWnd* parent)
      : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + QVFormWindowsAChartParams::kPage, {0, 2, 766, 254}) {}
};

using ChartPagesLive = nbtest::LivePageFixture;

TEST_F(ChartPagesLive, ThePeriodScriptSwitchesTheUnitAndTheBlocks) {
  if (Skipped()) return;
  Open<ParamsDocument>();
  const auto label = [&] { return Doc().GetElement("PointsLabel")->InnerHtml(); };
  const auto shown = [&](const char* id) { return Doc().GetElement(id)->GetStyle("display") != u"none"; };
  struct Case {
    const char* script;
    const char* label;
    bool intraday, bars, days;
  } cases[] = {
      {"el('period').value = '9'; PeriodChanged();", "Weeks", false, true, false},
      {"el('period').value = '10'; PeriodChanged();", "Months", false, true, false},
      {"el('period').value = '3'; PeriodChanged();", "Bars", true, true, false},
      {"el('iddaysback').checked = true; el('iddaysback').onclick();", "Days", true, false, true},
      {"el('idbarsback').checked = true; el('idbarsback').onclick();", "Bars", true, true, false},
      {"el('iddaysback').checked = true; el('period').value = '8'; PeriodChanged();", "Days", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(After(c.script, [&] { return label() == c.label; }));
    EXPECT_EQ(shown("intdayblock"), c.intraday);
    EXPECT_EQ(shown("barsdiv"), c.bars);
    EXPECT_EQ(shown("daysbackdiv"), c.days);
  }
  ASSERT_TRUE(After("el('period').value = '3'; PeriodChanged();", [&] { return shown("intdayblock"); }));
  Shot("achartparams.png");
}

}  // namespace

namespace {

// The page enabling "Add" as a name is typed, the way the Chart Parameters page does.
struct NameWatchingDocument : ParamsDocument {
  using ParamsDocument::ParamsDocument;
  void OnReady() override {
    ComPtr<HtmlElementCollection> all;
    if (GetAllElements(all)) AttachEventProperty(HtmlDoc(all).GetElement("ParamNameToAdd"), "onpropertychange", elementHandler);
    QVFormWindowsHtml::OnReady();
    ComPtr<HtmlElementCollection> again;
    if (GetAllElements(again)) HtmlDoc(again).SetDisabled("ButtonAddParamName", true);
  }
  void UpdateConfigFromHTML() override {
    ComPtr<HtmlElementCollection> all;
    if (!GetAllElements(all)) return;
    const HtmlDoc doc(all);
    std::string name;
    doc.GetValue<std::string>("ParamNameToAdd", name);
    doc.SetDisabled("ButtonAddParamName", name.empty());
  }
};

// What a change handler writes to other elements, while the page's own change comes in,
// reaches the page: typing a name enables the button.
TEST_F(ChartPagesLive, AChangeHandlersWritesReachThePage) {
  if (Skipped()) return;
  Open<NameWatchingDocument>();
  const auto state = [&](const char* mark) {
    return std::string("el('Bars').value = el('ButtonAddParamName').disabled ? 'disabled") + mark + "' : 'enabled" +
           mark + "';";
  };
  ASSERT_TRUE(After(state("1"), [&] { return Text("Bars").find('1') != std::string::npos; }));
  EXPECT_EQ(Text("Bars"), "disabled1");
  ASSERT_TRUE(After("var f = el('ParamNameToAdd'); f.value = 'Weekly'; f.dispatchEvent(new Event('input', {bubbles: true}));",
                    [&] { return Text("ParamNameToAdd") == "Weekly"; }));
  ASSERT_TRUE(After(state("2"), [&] { return Text("Bars").find('2') != std::string::npos; }));
  EXPECT_EQ(Text("Bars"), "enabled2");
}

}  // namespace

namespace {

// The Studies page's document alone.
struct StudiesDocument : QVFormWindowsHtml {
  explicit StudiesDocument(CWnd* parent)
      : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + QVFormWindowsAChartStudies::kPage,
                          {0, 2, 766, 254}) {}
};

// A key event as the page's key filters read it, sent through the element's own handler.
std::string KeyDown(const char* id, int key) {
  return std::string("var f = el('") + id + "'); f.onkeydown({type: 'keydown', keyCode: " + std::to_string(key) +
         ", target: f, preventDefault: function () {}});";
}

// "SelectStudy" shows the chosen kind's block alone and takes the list's selection away;
// "bldisp" shows a plot's width rows by its style; the date-time and deviation filters.
TEST_F(ChartPagesLive, TheStudiesPageScriptsSwitchBlocksRowsAndNumbers) {
  if (Skipped()) return;
  Open<StudiesDocument>();
  const auto shown = [&](const char* id) { return Doc().GetElement(id)->GetStyle("display") != u"none"; };
  EXPECT_TRUE(shown("sma"));
  EXPECT_FALSE(shown("bb"));
  ASSERT_TRUE(After("var li = document.createElement('li'); li.className = 'sellistitem'; li.textContent = 'SMA 20';"
                    "li.setAttribute('selected', 'true'); el('studies').appendChild(li);"
                    "el('studytoadd').value = 'bb'; el('studytoadd').onchange();",
                    [&] { return shown("bb"); }));
  EXPECT_FALSE(shown("sma"));
  EXPECT_FALSE(shown("vwap"));
  EXPECT_FALSE(Doc().GetElement("studies")->Children()[0]->GetAttribute("selected").has_value());

  struct Rows {
    const char* script;
    const char* barRow;
    const char* lineRow;
    bool bar, line;
  } rows[] = {
      {"el('pricestyle').value = '2'; el('pricestyle').onchange();", "bw_pr", "lw_pr", false, true},
      {"el('pricestyle').value = '5'; el('pricestyle').onchange();", "bw_pr", "lw_pr", true, false},
      {"el('pricestyle').value = '6'; el('pricestyle').onchange();", "bw_pr", "lw_pr", true, true},
      {"el('volstyle').value = '3'; el('volstyle').onchange();", "bw_vl", "lw_vl", false, true},
      {"el('volstyle').value = '5'; el('volstyle').onchange();", "bw_vl", "lw_vl", true, false},
  };
  for (const Rows& r : rows) {
    SCOPED_TRACE(r.script);
    ASSERT_TRUE(After(r.script, [&] { return shown(r.barRow) == r.bar && shown(r.lineRow) == r.line; }));
  }

  // The trendline's times: an impossible date put right on leaving the field, the year under the
  // caret stepped.
  ASSERT_TRUE(After("el('tlt1').value = '2003-02-31 25:70'; ValidateDateTime('tlt1');",
                    [&] { return Text("tlt1") == "2003-02-28 23:59"; }));
  ASSERT_TRUE(After("el('tlt1').setSelectionRange(0, 0);" + KeyDown("tlt1", 38),
                    [&] { return Text("tlt1") == "2004-02-28 23:59"; }));
  // Deviations step by a tenth.
  ASSERT_TRUE(After("el('bbstddev').value = '2.0';" + KeyDown("bbstddev", 38), [&] { return Text("bbstddev") == "2.1"; }));
  ASSERT_TRUE(After(KeyDown("bbstddev", 40) + KeyDown("bbstddev", 40), [&] { return Text("bbstddev") == "1.9"; }));
  for (const char* kind : {"fl", "tl", "cpp", "sma"}) {
    ASSERT_TRUE(After(std::string("el('studytoadd').value = '") + kind + "'; el('studytoadd').onchange();",
                      [&] { return shown(kind); }));
    Shot(std::string("achartstudies_") + kind + ".png");
  }
}

}  // namespace

namespace {

template <const char* const& Page>
struct PageDocument : QVFormWindowsHtml {
  explicit PageDocument(CWnd* parent) : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + Page, {0, 2, 766, 254}) {}
};
constexpr const char* kToolsPage = QVFormWindowsAChartShared::kPage;
constexpr const char* kDisplayPage = QVFormWindowsAChartDisplay::kPage;
constexpr const char* kTradingPage = QVFormWindowsAChartTrading::kPage;
constexpr const char* kStylePage = QVFormWindowsAChartStyle::kPage;

// The Tools page shows the block of the tool chosen to add, or its note when none has one.
TEST_F(ChartPagesLive, TheToolsPageShowsTheChosenToolsBlock) {
  if (Skipped()) return;
  Open<PageDocument<kToolsPage>>();
  const auto shown = [&](const char* id) { return Doc().GetElement(id)->GetStyle("display") != u"none"; };
  ASSERT_TRUE(After("var s = el('tooltoadd'); ['html_add_ray_tool', 'html_add_sma_tool', 'show_volume'].forEach("
                    "function (v) { var o = document.createElement('option'); o.value = v; o.text = v; s.add(o); });",
                    [&] { return Doc().GetElement("tooltoadd")->InnerHtml().find("show_volume") != std::string::npos; }));
  struct Case {
    const char* value;
    bool line, sma, blurb;
  } cases[] = {{"html_add_sma_tool", false, true, false},
               {"show_volume", false, false, true},
               {"html_add_ray_tool", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string script = std::string("el('tooltoadd').value = '") + c.value + "'; SelectTool();";
    ASSERT_TRUE(After(script, [&] { return shown("smabuild") == c.sma && shown("add_blurb") == c.blurb; }));
    EXPECT_EQ(shown("tlbuild"), c.line);
  }
  Shot("achartshared.png");
}

// The other three pages load in the live view with their elements.
TEST_F(ChartPagesLive, TheDisplayTradingAndStylePagesLoad) {
  if (Skipped()) return;
  Open<PageDocument<kDisplayPage>>();
  EXPECT_TRUE(Doc().GetElement("extraspace"));
  Shot("achartdisplay.png");
  Open<PageDocument<kTradingPage>>();
  EXPECT_TRUE(Doc().GetElement("orshowexecutions"));
  Shot("acharttrading.png");
  Open<PageDocument<kStylePage>>();
  EXPECT_TRUE(Doc().GetElement("axislabeldiv"));
  Shot("achartlayout.png");
}

}  // namespace
