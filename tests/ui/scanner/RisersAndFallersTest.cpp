// The risers and fallers grid window: its filter's text form and test, the window against the
// simulated risers-and-fallers server over loopback (ranks, modes with their own columns, one
// list subscription at a time) and its "Filter" page on the headless page host.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/MostActives.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "net/NetEnvironment.h"
#include "platform/gui/MessagePump.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "sim/RandFServer.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/scanner/SimRandFService.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/GridSettingsPages.h"
#include "ui/scanner/NBRisersAndFallersWnd.h"
#include "ui/scanner/RnFFilterPage.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbconfig::MillisecondsSetting;
using nbconfig::QVConfig;
using plat::RECT;
using nbquotes::ServiceRandF;
using nbquotes::SetRandFPrimaryMarketCodes;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::html::HtmlDoc;
using nbui::scanner::InstallRisersAndFallersWnd;
using nbui::scanner::LayoutRisersAndFallersWnd;
using nbui::scanner::NBRisersAndFallersWnd;
using nbui::scanner::QVFormWindowsRnF;
using nbui::scanner::RisersAndFallersRow;
using nbui::scanner::RisersAndFallersWndData;
using nbui::scanner::RnFFilter;
using nbui::scanner::RnFModeName;
using nbui::scanner::RnFModeNames;
using nbrt::AppRuntime;
namespace rnf = nbui::scanner::rnf;

using nbrt::SetScreenDpiProvider;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using nbtest::PumpPending;
using nbtest::PumpUntil;

TEST(RnFModes, FiveNamedModesAndSharedColumnIdentities) {
  std::vector<std::pair<int, std::string>> modes(RnFModeNames().begin(), RnFModeNames().end());
  EXPECT_EQ(modes, (std::vector<std::pair<int, std::string>>{
                       {1, "% Risers"}, {2, "% Fallers"}, {3, "$ Risers"}, {4, "$ Fallers"}, {5, "Most Active"}}));
  // A number without a mode gives an empty name instead of failing.
  EXPECT_EQ(RnFModeName(9), "");
  // The constants must be the same identities that a lookup by name yields, because cells are
  // fetched through them, as in GetCell(rnf::COL_RANK) below.
  EXPECT_EQ(rnf::COL_SYMBOL, ColumnID::Get("COL_SYMBOL"));
  EXPECT_EQ(rnf::COL_VOLUME, ColumnID::Get("COL_VOLUME"));
}

struct RnFConfigFixture : testing::Test {
  // A member rather than a line in the constructor: members are built in order of declaration, so
  // the main thread is attached before config is constructed.
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  RnFConfigFixture() {
    EnsureGuiTestApp();
    // A fixed 96 dpi keeps sizes in points and pixels independent of the machine's screen.
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    // A filter made from these rights starts with markets, which the default filter and the page's
    // market boxes rely on.
    config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
  }
  // Both are static and would otherwise outlive the fixture, the first one as a pointer to the
  // destroyed config.
  ~RnFConfigFixture() override {
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
};

using RnFFilterText = RnFConfigFixture;

TEST_F(RnFFilterText, RoundTripsKeepTheMaximumPriceAndOldTextsStillRead) {
  const RnFFilter defaults(&config.Rights());
  ASSERT_FALSE(defaults.markets.empty());
  EXPECT_EQ(defaults.minPrice, 5.0);
  EXPECT_EQ(defaults.maxPrice, 9999.0);
  EXPECT_EQ(defaults.minVolume, 100);
  EXPECT_EQ(defaults.maxVolume, 0);
  EXPECT_TRUE(defaults.preferred);
  EXPECT_FALSE(defaults.useSymbolList);

  RnFFilter f(&config.Rights());
  // Every value set from here on differs from its default, so a field lost on the way through the
  // text shows up as a difference.
  f.minPrice = 2.5;
  f.maxPrice = 50;  // lost at every reload before the eighth field
  f.minVolume = 1000;
  f.maxVolume = 90000;
  f.preferred = false;
  // These names hold the characters the text form uses itself: the comma between fields, the
  // apostrophe between markets and the backslash that opens an escape.
  f.markets = {"NYSE", "A,B|C", "O'Hare\\1"};
  f.useSymbolList = true;
  EXPECT_EQ(RnFFilter::FromText(f.ToText()), f) << f.ToText();
  EXPECT_EQ(RnFFilter::FromText(defaults.ToText()), defaults);
  EXPECT_EQ(f.ToText().substr(0, 10), "2.50,2.50,");  // the second field stays the minimum price

  // The first row shows that the second field is the minimum price: "5.00,7.50" reads as 7.5.
  // Texts without an eighth field get the maximum of 9999, and the last row's "20.00" is such a
  // field. An empty market field and "--EMPTY" both read as no markets, not as the default ones.
  const struct {
    const char* text;
    double minPrice, maxPrice;
    bool preferred;
    bool defaultMarkets;
    std::set<std::string> markets;
  } old[] = {
      {"5.00,7.50,100,0,1,NYSE'NSDQ,0", 7.5, 9999, true, false, {"NYSE", "NSDQ"}},
      {"5.00,5.00,100,0,0", 5, 9999, false, false, {}},  // no market field: no markets
      // Each name escaped inside the field: a comma in a name, then the field's own escape.
      {"5.00,5.00,100,0,1,A\\5C2CB'NYSE,0", 5, 9999, true, false, {"A,B", "NYSE"}},
      {"5.00,5.00,100,0,1,,0", 5, 9999, true, false, {}},
      {"5.00,5.00,100,0,1,--EMPTY,0", 5, 9999, true, false, {}},
      {"1.00,1.00,100,0,1,NYSE,0,20.00", 1, 20, true, false, {"NYSE"}},
  };
  // The escaped name is undone in two passes: in A\5C2CB the \5C becomes a backslash, which leaves
  // A\2CB, and then \2C becomes the comma of "A,B".
  for (const auto& c : old) {
    const RnFFilter r = RnFFilter::FromText(c.text);
    EXPECT_EQ(r.minPrice, c.minPrice) << c.text;
    EXPECT_EQ(r.maxPrice, c.maxPrice) << c.text;
    EXPECT_EQ(r.preferred, c.preferred) << c.text;
    EXPECT_EQ(r.markets, c.defaultMarkets ? defaults.markets : c.markets) << c.text;
  }
  // The comparison follows the rule for doubles: a NaN equals nothing, itself included, so such a
  // filter counts as different even from itself.
  RnFFilter nan(&config.Rights());
  nan.minPrice = std::nan("");
  EXPECT_FALSE(nan == nan);
}

TEST(RnFFilterTest, TheEightStepsInTheirOrder) {
  // No window and no rights are needed: Passes works from the filter and the two symbol sets,
  // which are filled in by hand here.
  RisersAndFallersWndData d(nullptr);
  RnFFilter f(nullptr);
  f.markets = {"NSDQ", "NYSE"};
  d.filter.value = f;
  // INC stands in both sets to show which one wins. INC.W is needed further down, when preferred
  // symbols are switched off.
  d.included = {"INC", "INC.W"};
  d.excluded = {"EXC", "INC"};
  // The price bounds are the defaults, 5 and 9999, so 4.99 and 10000 fall just outside. INC would
  // fail on its price of 1 and on its market, but its place in the included set decides before
  // those are looked at. An empty market is treated like an unlisted one.
  const struct {
    const char* symbol;
    double last;
    int64_t volume;
    const char* market;
    bool shown;
  } cases[] = {
      {"AB.TEST", 10, 5000, "NSDQ", false},  // a test symbol, even included
      {"INC", 1, 5, "OTCB", true},           // included beats exclusion, prices and markets
      {"EXC", 10, 5000, "NSDQ", false},
      {"LOW", 4.99, 5000, "NSDQ", false},
      {"HIGH", 10000, 5000, "NSDQ", false},
      {"THIN", 10, 50, "NSDQ", true},  // no volume bounds while the maximum is 0
      {"ABC.W", 10, 5000, "NSDQ", true},
      {"OTC", 10, 5000, "OTCB", false},
      {"NONE", 10, 5000, "", false},
      {"IBM", 10, 5000, "NYSE", true},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Passes(c.symbol, c.last, c.volume, c.market), c.shown) << c.symbol;

  // A maximum other than 0 switches on both volume bounds: 50 now fails the minimum of 100 that it
  // passed under before, and 20000 fails the new maximum.
  d.filter.value.maxVolume = 10000;
  // Without preferred symbols ABC.W, ABCp and ABCr drop out, though ABC.W passed above. INC.W
  // stays because the included set is asked earlier.
  d.filter.value.preferred = false;
  const struct {
    const char* symbol;
    int64_t volume;
    bool shown;
  } more[] = {{"THIN", 50, false}, {"BIG", 20000, false}, {"MID", 5000, true}, {"ABC.W", 5000, false},
              {"ABCp", 5000, false}, {"ABCr", 5000, false}, {"INC.W", 5000, true}};
  for (const auto& c : more) EXPECT_EQ(d.Passes(c.symbol, 10, c.volume, "NSDQ"), c.shown) << c.symbol;
  // Now the included set alone admits a symbol: IBM meets each bound and is still refused.
  d.filter.value.useSymbolList = true;
  EXPECT_FALSE(d.Passes("IBM", 10, 5000, "NYSE"));
  EXPECT_TRUE(d.Passes("INC", 10, 5000, "NYSE"));
}

// ---- the window over loopback ----------------------------------------------------------------

using RnFHost = nbtest::HostFrameWnd;

struct RisersAndFallersWindow : RnFConfigFixture {
  // The session's service, logged in to the simulated server.
  randftest::SimRandFService rnf;
  // Both references point into rnf, so rnf has to be declared before them.
  nbsim::RandFServer& sim = rnf.sim;
  // A reference to the pointer, not a copy: it is null until Start has found the service, and the
  // tests then see the value set there.
  ServiceRandF*& service = rnf.service;
  RnFHost host;
  std::unique_ptr<NBRisersAndFallersWnd> wnd;

  RisersAndFallersWindow() {
    // The codes translate to the same market names that the tests put into the filter, "NYSE" and
    // "NSDQ".
    SetRandFPrimaryMarketCodes({{'N', "NYSE"}, {'Q', "NSDQ"}});
    rnf.Start();
    InstallRisersAndFallersWnd();
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
  }
  // Runs before the base destructor, so the window is gone while its configuration is still
  // current. The pump handles what the closing left in the queue, and the static layout maker is
  // removed for later tests.
  ~RisersAndFallersWindow() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    PumpPending();
    SetLayoutTypeMaker("RisersAndFallers", nullptr);
  }
  // The new window replaces the one in wnd, so a test that opens a second one destroys the first
  // and pumps the queue beforehand.
  NBRisersAndFallersWnd& Open() {
    std::shared_ptr<Layout> kind = CreateLayoutForType("RisersAndFallers", &config);
    EXPECT_TRUE(kind && nb_adt::is<LayoutRisersAndFallersWnd>(*kind));
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 525, 300};
    wnd = std::make_unique<NBRisersAndFallersWnd>(nbtest::TestContext());
    EXPECT_TRUE(wnd->Create(kind));
    PumpPending();
    return *wnd;
  }
  // Symbol and rank of every line.
  std::vector<std::pair<std::string, std::string>> Lines() {
    std::vector<std::pair<std::string, std::string>> out;
    // Rows of another type are skipped, so the size of the result counts stock lines only.
    for (const auto& [line, row] : wnd->GetShownRows())
      if (auto* r = dynamic_cast<RisersAndFallersRow*>(row.get()))
        out.emplace_back(r->symbol, row->GetCell(rnf::COL_RANK)->GetText());
    return out;
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const ColumnSpec& c : wnd->GetColumnSpecs()) out.push_back(c.caption);
    return out;
  }
};

TEST_F(RisersAndFallersWindow, ShowsTheModesListRankedOverWhatPassesAndEachModeKeepsItsColumns) {
  // Four entries less the excluded AAPL make the three lines awaited below.
  sim.SetListSize(4);
  sim.SetExtraFields(1);  // most active entries with their market
  NBRisersAndFallersWnd& w = Open();
  w.data->filter.value.markets = {"NSDQ", "NYSE"};
  // The first riser is excluded: the next one is ranked first.
  config.Layout()->ExcludeSymbols.Put(w.AllocatedId(), {"AAPL"});
  // Passes reads the window's own sets, so an exclusion written to the stored layout takes effect
  // only once those sets are loaded again.
  w.ReloadSymbolSets();
  ASSERT_TRUE(PumpUntil([&] { return Lines().size() == 3; })) << Lines().size();
  // Ranks count the lines that pass, not the places in the server's list: with the first entry
  // excluded, the second one gets 1.
  EXPECT_EQ(Lines()[0].second, "1");
  EXPECT_NE(Lines()[0].first, "AAPL");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Symbol", "Last Price", "% Change", "Volume"}));
  // A percent mode must not ask for the most active list. The same count has to rise once mode 5
  // is chosen.
  EXPECT_EQ(sim.CountRequests("BEEQTY"), 0u);

  // "Most Active": its own columns and request; the percent list no longer reaches the window.
  w.OnModeChosen(5);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Symbol", "Volume", "Last Price", "Net Change", "Prev Volume",
                                                  "30 Day Av", "Trade Count"}));
  ASSERT_TRUE(PumpUntil([&] { return sim.CountRequests("BEEQTY") >= 1; }));
  // Waiting for rows alone could be satisfied by the old risers. A trade count cell belongs to the
  // columns of mode 5, so its presence shows that the new rows have arrived.
  ASSERT_TRUE(PumpUntil([&] {
    const auto rows = wnd->GetShownRows();
    return !rows.empty() && rows.front().second->GetCell(rnf::COL_TRADECOUNT) != nullptr;
  }));
  EXPECT_EQ(Lines().front(), (std::pair<std::string, std::string>{"MSFT", "1"}));

  // A changed column list is kept for its mode; the default again leaves no entry.
  std::vector<ColumnSpec> fewer = w.GetColumnSpecs();
  // Drops "Trade Count", which leaves six of the seven columns.
  fewer.pop_back();
  w.SetColumnSpecs(fewer);
  w.UpdateWnd();
  auto* stored = config.Layout()->RnFCols.Find(w.AllocatedId());
  // The stored columns are looked up twice, by the window's id and then by mode, so a change made
  // in mode 5 leaves the other modes alone.
  ASSERT_NE(stored, nullptr);
  ASSERT_NE(stored->Find(5), nullptr);
  // Going to mode 1 and back proves both halves: the risers keep their four default columns, and
  // the six chosen ones return with mode 5.
  w.OnModeChosen(1);
  w.UpdateWnd();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Symbol", "Last Price", "% Change", "Volume"}));
  w.OnModeChosen(5);
  EXPECT_EQ(Captions().size(), 6u);
  // Columns equal to the mode's defaults are not stored. Mode 5 was the only entry of this window,
  // so the window's whole entry disappears with it.
  w.SetColumnSpecs(w.layout->DefaultColumns(5));
  w.UpdateWnd();
  EXPECT_EQ(config.Layout()->RnFCols.Find(w.AllocatedId()), nullptr);

  // The saved settings bring the mode back.
  const std::string saved = w.GetEmbedString(1);
  wnd->DestroyWindow();
  wnd.reset();
  PumpPending();
  NBRisersAndFallersWnd& restored = Open();
  restored.SetEmbedString(1, saved);
  EXPECT_EQ(restored.data->mode.value, 5);
  EXPECT_EQ(Captions().size(), 7u);

  // The "Filter" page writes the filter and the lists; a save or a Cancel leaves the
  // service's polling period as the design page last set it.
  const int64_t period = service->RefreshPeriodMs();
  // The setting is moved 4000 ms away from the period the service is using, so a save or a Cancel
  // that applied the setting would show at once.
  config.Quotes()->RnFMostActivesPeriod.value = MillisecondsSetting(period + 4000);
  QVFormWindowsRnF page(restored, &host);
  page.config = &config;
  page.Activate(0);
  // The page finishes loading through queued messages. The limit of 50 rounds lets a page that
  // never loads fail the test instead of hanging it.
  for (int i = 0; i < 50 && !page.loaded; ++i) plat::DrainThreadQueue(100);
  ASSERT_TRUE(page.loaded);
  page.UpdateConfigFromHTML();
  EXPECT_EQ(service->RefreshPeriodMs(), period);
  EXPECT_TRUE(page.OKToCancel());
  EXPECT_EQ(service->RefreshPeriodMs(), period);
}

// A window restored in "Most Active" whose settings brought no columns shows that mode's
// columns, not the risers' ones it was made with.
TEST_F(RisersAndFallersWindow, AModeRestoredWithoutItsColumnsShowsTheModesColumns) {
  NBRisersAndFallersWnd& w = Open();
  ASSERT_EQ(Captions(), (std::vector<std::string>{"Symbol", "Last Price", "% Change", "Volume"}));
  // The mode is written directly, without OnModeChosen, so the risers' columns are still in place
  // when LoadColumns has to choose.
  w.data->mode.value = 5;
  w.LoadColumns();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Symbol", "Volume", "Last Price", "Net Change", "Prev Volume",
                                                  "30 Day Av", "Trade Count"}));
}

// ---- the page --------------------------------------------------------------------------------

struct RnFPage : RnFConfigFixture {
  // Declared before the window and the page, so it is destroyed after both. This fixture starts no
  // simulated server.
  RnFHost host;
  std::unique_ptr<NBRisersAndFallersWnd> wnd;
  std::unique_ptr<QVFormWindowsRnF> page;

  RnFPage() {
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
    // The layout is built directly instead of through the registered maker, so the type name has
    // to be filled in here.
    auto kind = std::make_shared<LayoutRisersAndFallersWnd>();
    kind->windowTypeName = "RisersAndFallers";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 525, 300};
    wnd = std::make_unique<NBRisersAndFallersWnd>(nbtest::TestContext());
    wnd->Create(kind);
    PumpPending();
  }
  ~RnFPage() override {
    // The page was made with a reference to the window and therefore goes first.
    page.reset();
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    PumpPending();
  }
  QVFormWindowsRnF& Open() {
    page = std::make_unique<QVFormWindowsRnF>(*wnd, &host);
    page->config = &config;
    nbtest::ShowPage(*page, page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::vector<std::string> Items(const char* id) { return nbtest::PageChildTexts(*page, id); }
};

// The settings book: the window's own "Filter" page first, then the grid's "Columns" and
// "Style" and the base pages; the dialog opens on "Filter".
TEST_F(RnFPage, TheFilterPageComesBeforeTheBasePages) {
  // Registers the makers for "Columns" and "Style", without which only the window's own page and
  // the base pages could appear.
  nbui::grid::InstallGridSettingsPages();
  std::vector<std::string> names;
  for (const auto& [name, p] : wnd->CreateSettingsForm()) names.push_back(name);
  // The makers are static. They are emptied before the first ASSERT, so that an early return
  // cannot leave them to other tests.
  nbui::grid::GridSettingsPageMakers::Instance() = {};
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"Filter", "Columns", "Style"}));
  // The base form must not add a second page under the same name.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Filter"), 1);
  EXPECT_EQ(wnd->GetMainSettingsPage(), "Filter");
}

TEST_F(RnFPage, ANewWindowsPageAppliesAtOnceAndCancelPutsBackWhatTheWindowHad) {
  QVFormWindowsRnF& p = Open();
  const RnFFilter before = wnd->data->filter.value;
  std::string text;
  ASSERT_TRUE(Doc().GetValue("minPrice", text));
  // Compared as a number, so the test does not depend on how many decimals the page writes.
  EXPECT_EQ(std::atof(text.c_str()), 5.0);
  ASSERT_TRUE(Doc().GetValue("maxVolume", text));
  EXPECT_EQ(text, "0");
  ASSERT_FALSE(p.marketNames.empty());
  for (const std::string& name : p.marketNames) {
    bool on = false;
    EXPECT_TRUE(Doc().GetChecked("market_" + name, on)) << name;
    EXPECT_TRUE(on) << name;
  }
  bool flag = false;
  Doc().GetChecked("preferred", flag);
  EXPECT_TRUE(flag);
  Doc().GetChecked("usesymbollist", flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(wnd->data->filter.value, before);  // filling wrote nothing

  // One market off and a maximum price: the window's filter follows without OK.
  const std::string dropped = p.marketNames.front();
  Doc().SetChecked("market_" + dropped, false);
  Doc().SetValue<std::string>("maxPrice", "40");
  p.UpdateConfigFromHTML();
  EXPECT_EQ(wnd->data->filter.value.markets.count(dropped), 0u);
  EXPECT_EQ(wnd->data->filter.value.maxPrice, 40);

  // Pasting: separators split, a dotted symbol stays whole.
  p.clipboardText = [] { return std::string("IBM, MSFT;BRK.A"); };
  p.OnPasteIncludes(nullptr, nullptr);
  EXPECT_EQ(Items("IncludedSymbols"), (std::vector<std::string>{"IBM", "MSFT", "BRK.A"}));
  // One paste has to reach three places: the page's list, the window's symbol list in the pasted
  // order, and the set that Passes consults.
  EXPECT_EQ(wnd->SymbolList(0), (std::vector<std::string>{"IBM", "MSFT", "BRK.A"}));
  EXPECT_EQ(wnd->data->included.count("BRK.A"), 1u);

  EXPECT_TRUE(p.OKToCancel());
  // Cancel has to undo what was already applied: the filter, the stored list and the set derived
  // from it.
  EXPECT_EQ(wnd->data->filter.value, before);
  EXPECT_TRUE(wnd->SymbolList(0).empty());
  EXPECT_TRUE(wnd->data->included.empty());
}

// The page watches its inputs: an edit of a bound, a flag or a market box reaches the window's
// filter by itself, and what the page fills in while loading does not.
TEST_F(RnFPage, EditsOfThePageReachTheWindowWithoutBeingAsked) {
  QVFormWindowsRnF& p = Open();
  const RnFFilter before = wnd->data->filter.value;
  ASSERT_FALSE(p.marketNames.empty());
  const std::string dropped = p.marketNames.front();
  // The edits pile up, since nothing is reset between the rounds. That is why the maximum price of
  // 40 from the first one can still be checked after the loop.
  struct Case {
    const char* what;
    std::function<void(HtmlDoc&)> edit;
    std::function<bool(const RnFFilter&)> took;
  } cases[] = {
      {"maximum price", [](HtmlDoc& d) { d.SetValue<std::string>("maxPrice", "40"); },
       [](const RnFFilter& f) { return f.maxPrice == 40; }},
      {"maximum volume", [](HtmlDoc& d) { d.SetValue<std::string>("maxVolume", "900000"); },
       [](const RnFFilter& f) { return f.maxVolume == 900000; }},
      {"symbol list flag", [](HtmlDoc& d) { d.SetChecked("usesymbollist", true); },
       [](const RnFFilter& f) { return f.useSymbolList; }},
      {"market box", [&](HtmlDoc& d) { d.SetChecked("market_" + dropped, false); },
       [&](const RnFFilter& f) { return f.markets.count(dropped) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HtmlDoc doc = Doc();
    c.edit(doc);
    // UpdateConfigFromHTML is not called here. The page has to notice the edit itself, and pumping
    // lets its queued work run before the check.
    PumpPending();
    EXPECT_TRUE(c.took(wnd->data->filter.value));
  }
  // Filling the page again also changes its inputs. If those changes counted as edits, a
  // half-filled page could overwrite the window's filter.
  p.LoadHtml();
  EXPECT_EQ(wnd->data->filter.value.maxPrice, 40) << "filling saved nothing of its own";
  EXPECT_TRUE(p.OKToCancel());
  // Cancel returns to the state from when the page was opened, although it has been filled a
  // second time since.
  EXPECT_EQ(wnd->data->filter.value, before);
}

TEST(RnFPageMarkup, MarketNamesAreEscapedInTheBoxes) {
  // The name goes into both the id attribute and the label. A raw quote would end the attribute
  // early and a raw < would open a tag.
  const std::string markup = QVFormWindowsRnF::MarketBoxes({"NYSE", "A<B\"C"});
  EXPECT_NE(markup.find("id=\"market_NYSE\">NYSE</label>"), std::string::npos) << markup;
  EXPECT_EQ(markup.find("A<B"), std::string::npos) << markup;
  EXPECT_NE(markup.find("A&lt;B&quot;C"), std::string::npos) << markup;
}

}  // namespace
