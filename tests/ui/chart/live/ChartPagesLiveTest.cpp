// The chart settings pages' own scripts in the live web view: the Chart Parameters page keeps
// the count's unit and its blocks in step with the period and the bars or days choice. A
// screenshot of the page is left in the build folder.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <string>

#include "ui/chart/AChartParamsPage.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"

#include "tests/support/LivePageFixture.h"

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
