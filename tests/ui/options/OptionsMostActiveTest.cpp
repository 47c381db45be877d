// The most active options window: its filter and id texts, the filter rule, its rows, and the
// window as the program opens it accepting only its own list's replies and switching modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/RandFMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionsMostActiveWnd.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "config/QVConfigSettings.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::CreateLayoutForType;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecListToText;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using plat::POINT;
namespace RandFMessages = nbquotes::RandFMessages;
using nbui::options::AllocatedIdFromText;
using nbui::options::AllocatedIdText;
using nbui::options::InstallOptionWindows;
using nbui::options::LayoutOptionsMostActive;
using nbui::options::ModeCaption;
using nbui::options::NBOptionsMostActive;
using nbui::options::OMAFilter;
using nbui::options::OlderModeColumnsKey;
using nbui::options::OptionsMostActiveRow;
using nbui::options::OptionsMostActiveState;

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Checks the most active options window from its parts up: filter and id texts, then the filter
// rule and row colours, then a window opened through the window manager and fed reply messages.
// The entries built here carry fixed figures, with only the underlier, price and close varying,
// since those decide the symbol shown and the row's colour. The window tests go through a fixture
// whose fake clock must be advanced before shown rows are read. Replies reach the window by direct
// calls, and it shows those that match its current mode.
RandFMessages::OptionActiveEntry OptionEntry(const std::string& underlier, double price, double close) {
  RandFMessages::OptionActiveEntry e;
  // For "AAPL" this gives "!AAPL/261218C100", the exact text the window test later expects among
  // the shown rows.
  e.symbol = "!" + underlier + "/261218C100";
  e.text2 = underlier;
  e.number = {10, 20, 30, 40, 50, 0};
  e.price = {price, close, 101.5, 0.3, 0.31};
  return e;
}

}  // namespace

TEST(OptionsMostActiveData, FilterAndIdTexts) {
  // The text read and the text written back are kept apart because the round trip normalises:
  // "0,1" comes back as "0,1,0".
  struct Case {
    const char* text;
    OMAFilter filter;
    const char* back;
  };
  // A missing field and an empty one differ. The empty text has no second field, which then counts
  // as on, while ",," has an empty second field, which counts as off. A field need not be "1" to
  // be on: "yes" is on and "00" is off.
  for (const Case& c : std::vector<Case>{{"1,1,0", {true, true, false}, "1,1,0"},
                                         {"0,1", {false, true, false}, "0,1,0"},
                                         {"", {false, true, false}, "0,1,0"},
                                         {"yes,00,1", {true, false, true}, "1,0,1"},
                                         {",,", {false, false, false}, "0,0,0"}}) {
    EXPECT_EQ(OMAFilter::FromText(c.text), c.filter) << c.text;
    EXPECT_EQ(OMAFilter::FromText(c.text).ToText(), c.back) << c.text;
  }
  // A default filter is not the same as one read from empty text: the first gives "1,1,0", the
  // second "0,1,0".
  EXPECT_EQ(OMAFilter().ToText(), "1,1,0");
  // Ids are written in base 36 with capital letters: 71 is 1 × 36 + 35, hence "1Z". A negative id
  // is written as its unsigned 32-bit value, so -1 becomes 4294967295, which is "1Z141Z3".
  for (const auto& [id, text] : std::vector<std::pair<int32_t, const char*>>{{71, "1Z"}, {0, "0"}, {-1, "1Z141Z3"}})
    EXPECT_EQ(AllocatedIdText(id), text) << id;
  // Reading skips a leading space, takes small letters and stops at the first character that is no
  // digit: "ZZ!" is 35 × 36 + 35 = 1295, and "#" has no digits and gives 0. "1Z141Z3" wraps back
  // to -1, so negative ids survive the round trip.
  for (const auto& [text, id] : std::vector<std::pair<const char*, int32_t>>{{" 1z", 71}, {"ZZ!", 1295}, {"#", 0},
                                                                            {"1Z141Z3", -1}})
    EXPECT_EQ(AllocatedIdFromText(text), id) << text;
  EXPECT_EQ(ModeCaption(104), "Most Unusual Volume Underliers");
  // An unknown mode has an empty caption rather than failing.
  EXPECT_EQ(ModeCaption(99), "");
}

TEST(OptionsMostActiveData, TheFilterRuleAndTheRowsColours) {
  OptionsMostActiveState state(nullptr);
  state.include = {"KEEP"};
  // KEEP is in both lists on purpose, so that the cases can show which list wins.
  state.exclude = {"DROP", "KEEP"};
  struct Case {
    const char* filter;
    const char* symbol;
    bool passes;
  };
  // The first switch lets AAPL through and the second .SPX, as the "0,1,0" and "1,0,0" rows show.
  // The third narrows the result to the include list, so AAPL fails under "1,1,1" although its own
  // switch is on. The option symbol passes even with all three off.
  for (const Case& c : std::vector<Case>{{"1,1,0", "AAPL", true},
                                         {"1,1,0", "DROP", false},
                                         {"1,1,0", "KEEP", true},   // include wins over exclude
                                         {"1,1,1", "AAPL", false},  // only the include list
                                         {"1,1,1", "KEEP", true},
                                         {"0,1,0", "AAPL", false},
                                         {"0,1,0", ".SPX", true},
                                         {"1,0,0", ".SPX", false},
                                         {"1,0,0", "AAPL", true},
                                         {"0,0,0", "!X/1C1", true}}) {
    // The filter is changed through its stored text alone; the rule has to follow it with no
    // further call.
    state.filterText.value = c.filter;
    EXPECT_EQ(state.PassesFilter(c.symbol), c.passes) << c.filter << " " << c.symbol;
  }
  // The first colour is for a price above the close (1.2 against 1.0), the next for one below it
  // (0.9 against 1.0). With the flag off, the same rise gets the default colour.
  EXPECT_EQ(OptionsMostActiveRow(OptionEntry("AAPL", 1.2, 1.0), true).GetBackgroundColor(), 0x1000009u);
  EXPECT_EQ(OptionsMostActiveRow(OptionEntry("AAPL", 0.9, 1.0), true).GetBackgroundColor(), 0x100000Cu);
  EXPECT_EQ(OptionsMostActiveRow(OptionEntry("AAPL", 1.2, 1.0), false).GetBackgroundColor(), GridColor::kDefault);
  RandFMessages::UnderlierActiveEntry u;
  u.symbol = "MSFT";
  // The figures are told apart by position: the second, 5, is the call volume and the third, 9,
  // the put volume, which is why the row takes the colour of a fall.
  u.number = {100, 5, 9, 1, 2, 3, 4, 7};
  EXPECT_EQ(OptionsMostActiveRow(u, true).GetBackgroundColor(), 0x100000Cu);  // fewer calls than puts
  // Without the eighth number the trade count cell holds 0.
  const OptionsMostActiveRow row(u, true);
  ASSERT_NE(row.GetCell(ColumnID::Get("COL_TRADECOUNT")), nullptr);
  EXPECT_EQ(row.GetCell(ColumnID::Get("COL_TRADECOUNT"))->GetText(), "");  // a size of 0 shows empty
  EXPECT_EQ(row.GetCell(ColumnID::Get("COL_PUT_VOLUME"))->GetText(), "9");
}

namespace {

// Opens the real window class over the fake layer. The manager is declared after the configuration
// and the backend, so it is destroyed before them.
struct OptionsMostActiveWndTest : testing::Test {
  // The application before the fake layer: made later, it would install its own backend over the
  // fake, which the fake's destructor then replaces with none.
  bool guiReady = (rt_test::AttachMain(), plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  optiontest::OpenedWindows manager;

  OptionsMostActiveWndTest() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    nbtest::UseWindowManager(&manager);
    manager.context = manager.context.WithConfig(&config);  // the windows it makes read the test's
  }
  ~OptionsMostActiveWndTest() override {
    // Windows are closed first, while the manager is still installed and the configuration still
    // current. The layout makers are registered by type name outside this fixture, so they are
    // taken out by hand or they would outlast the test.
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
    SetLayoutTypeMaker("Option Time && Sales", nullptr);
    SetLayoutTypeMaker("Options Most Active", nullptr);
    QVConfig::current = nullptr;
  }
  // Returns the symbols in the order the window shows them. The fake clock moves only when told
  // to, so three rounds of advancing and pumping let timed and queued work finish before the rows
  // are read; rows of another class are skipped.
  std::vector<std::string> Symbols(NBOptionsMostActive& w) {
    for (int i = 0; i < 3; ++i) {
      fake.Advance(30);
      fake.Pump();
    }
    std::vector<std::string> out;
    for (const auto& [line, row] : w.GetShownRows())
      if (auto* r = dynamic_cast<OptionsMostActiveRow*>(row.get())) out.push_back(r->symbol);
    return out;
  }
};

TEST_F(OptionsMostActiveWndTest, OnlyTheWindowsListIsShownAndAModeBringsItsColumns) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Options Most Active", &config);
  ASSERT_TRUE(layout && nb_adt::is<LayoutOptionsMostActive>(*layout));
  EXPECT_EQ(layout->menuCommandId, 3112);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionsMostActive*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->state->mode.value, 100);
  EXPECT_GE(w->AllocatedId(), 0);
  ASSERT_EQ(w->GetColumnSpecs().size(), 12u);

  // The list type in a reply is not the window's mode number. In mode 100 an option reply of list
  // type 100 is ignored, while the one of list type 0 below is shown.
  RandFMessages::MsgRspMostActiveOption unusual;
  unusual.listType = 100;
  unusual.entries = {OptionEntry("IBM", 1, 1)};
  w->HandleMessage(&unusual);
  EXPECT_TRUE(Symbols(*w).empty());
  RandFMessages::MsgRspMostActiveOption active;
  active.listType = 0;
  active.entries = {OptionEntry("AAPL", 1, 1), OptionEntry("ZVZZT", 1, 1), OptionEntry("MSFT", 1, 1)};
  w->HandleMessage(&active);
  EXPECT_EQ(Symbols(*w), (std::vector<std::string>{"!AAPL/261218C100", "!MSFT/261218C100"}));  // no test symbols

  // Underliers list 1 is mode 103; the window shows it once the mode is chosen.
  RandFMessages::MsgRspMostActiveUnderlier imbalanced;
  imbalanced.listType = 1;
  RandFMessages::UnderlierActiveEntry u;
  u.symbol = "GE";
  imbalanced.entries = {u};
  w->HandleMessage(&imbalanced);
  // The underliers reply belongs to another mode, so the two option rows stay as they were.
  EXPECT_EQ(Symbols(*w).size(), 2u);
  w->OnModeChosen(103);
  EXPECT_EQ(w->state->mode.value, 103);
  // Choosing the mode replaces the column set at once, before a reply arrives: twelve columns
  // become nine.
  ASSERT_EQ(w->GetColumnSpecs().size(), 9u);
  EXPECT_EQ(w->GetColumnSpecs()[2].caption, "Call Volume");
  // The option list shown a moment ago is now the foreign one. It is sent first, so GE alone in
  // the result proves both that it was refused and that the old rows are gone.
  w->HandleMessage(&active);
  w->HandleMessage(&imbalanced);
  EXPECT_EQ(Symbols(*w), std::vector<std::string>{"GE"});
}


TEST_F(OptionsMostActiveWndTest, AModeWithoutStoredColumnsReadsTheOlderStoreUnderTheWindowsName) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Options Most Active", &config);
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  // Calling back() on an empty vector is undefined, so an open that failed becomes a null the next
  // check reports.
  auto* w = manager.windows.empty() ? nullptr : dynamic_cast<NBOptionsMostActive*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  ASSERT_GE(w->AllocatedId(), 0);
  // The window's id is taken: no later window is given it.
  EXPECT_NE(ConfigEmbed::AllocateId(), w->AllocatedId());

  // Two columns, unlike the nine of the default list, so the count alone tells which source was
  // used.
  const std::vector<ColumnSpec> older = {ColumnSpec(ColumnID::Get("COL_SYMBOL"), "Underlier", 120),
                                         ColumnSpec(ColumnID::Get("COL_VOLUME"), "Volume", 74)};
  // The key joins the window's member name with the mode, so an entry stored for mode 103 is not
  // found for mode 104.
  const auto key = static_cast<int32_t>(OlderModeColumnsKey(w->GetMemberName(), 103));
  // The entry must be stored before the mode is chosen, because the switch is when the columns are
  // looked up.
  config.Settings().MAOPerWindowModeColLayouts.Put(key, ColumnSpecListToText(older));
  w->OnModeChosen(103);
  ASSERT_EQ(w->GetColumnSpecs().size(), 2u);
  EXPECT_EQ(w->GetColumnSpecs()[0].caption, "Underlier");
  // Another mode has nothing there: its default list.
  w->OnModeChosen(104);
  EXPECT_EQ(w->GetColumnSpecs().size(), 9u);
}

}  // namespace
