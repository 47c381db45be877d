// The ticker alert window's "Filter" page on the headless page host over its resource: the
// filter and "SCV" into the page, markets by entitlement, the scrolling choices saved with
// their direction and "SCV", pasted symbols split at the dot too ("BRK.A" gives "BRK" and "A"), and nothing
// written when nothing changed.
#include <gtest/gtest.h>

#include <memory>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/QueuePump.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"
#include "ui/news/TickerAlertFilterPage.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::ValueLong;

using plat::RECT;

using nbui::html::HtmlDoc;
using nbcommands::RegisterCommandsLibrary;

using nbui::news::LayoutTickerAlert2;
using nbui::news::QVFormWindowsTickerAlert2Filter;
using nbui::news::QVTickerAlertWnd2;

using nbrt::SetScreenDpiProvider;

using nbnews::TAFilter;

namespace filterpage {
namespace {

using Host = nbtest::HostFrameWnd;

// Takes a ticker alert window's filter through its settings page and back. The fixture creates the
// window with a known filter, and Open() shows a fresh page on it. A test then changes the page's
// document, calls SaveHtml() to collect the choices and PassValues() to write them to the window,
// in that order. Because each Open() reads the window again, a test can also see how stored values
// come back.
struct FilterPage : testing::Test {
  nbtest::TestCommandManager commands_;
  // Wraps the call in a member so that it runs at this point of construction, ahead of the config
  // and the windows below.
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  bool commandsReady = (RegisterCommandsLibrary(), true);
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // Read before the constructor body replaces the current config, so the destructor can put the
  // earlier one back.
  QVConfig* saved = QVConfig::current;
  Host host;
  std::unique_ptr<QVTickerAlertWnd2> wnd;
  std::unique_ptr<QVFormWindowsTickerAlert2Filter> page;
  int filterChanges = 0;

  FilterPage() {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
    auto kind = std::make_shared<LayoutTickerAlert2>();
    kind->windowTypeName = "Ticker Alert";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 320, 232};
    wnd = std::make_unique<QVTickerAlertWnd2>(nbtest::TestContext());
    TAFilter f;
    f.markets = {"N", "Q"};
    f.highs.lowPrice = 2;
    f.highs.highPrice = 40;
    f.lows.lowPrice = 7;  // the page takes the highs band's bounds for both
    f.includedSymbols = {"IBM"};
    f.direction = 1;
    // The filter is in place before the window is created, so the window starts with it.
    wnd->FILTER.Set(f, false);
    wnd->Create(kind);
    // Handles queued work until the window has its top symbol command, giving up after 50 rounds
    // so that a test cannot hang.
    for (int i = 0; i < 50 && !wnd->TopSymbolCommand(); ++i) plat::DrainThreadQueue(100);
    Scv().Set(1, false);
  }
  // The page goes first because it was built on a reference to the window. The config is restored
  // only after the last queued messages have been handled.
  ~FilterPage() override {
    page.reset();
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    nbtest::PumpPending();
    QVConfig::current = saved;
    SetScreenDpiProvider(nullptr);
  }
  // Finds the value by name and relies on it being a ValueLong.
  ValueLong& Scv() { return *dynamic_cast<ValueLong*>(wnd->FindValue("SCV")); }
  // Replaces the page of an earlier call. The entitlement check and the config are set before the
  // page is shown; without a check of its own, a test gets every market.
  QVFormWindowsTickerAlert2Filter& Open(std::function<bool(const std::string&)> entitled = {}) {
    page = std::make_unique<QVFormWindowsTickerAlert2Filter>(*wnd, &host);
    page->entitled = entitled ? std::move(entitled) : [](const std::string&) { return true; };
    page->config = &config;
    nbtest::ShowPage(*page, page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  bool Checked(const char* id) {
    bool on = false;
    EXPECT_TRUE(Doc().GetChecked(id, on)) << id;
    return on;
  }
  std::vector<std::string> Items(const char* id) { return nbtest::PageChildTexts(*page, id); }
};

TEST_F(FilterPage, TheFilterGoesIntoThePageAndMarketsFollowTheEntitlements) {
  Open([](const std::string& name) { return name != "NASDAQ"; });
  EXPECT_TRUE(Checked("marketnyse"));
  // The box stays checked although its row is hidden below: a missing entitlement changes what is
  // shown, not what the filter holds.
  EXPECT_TRUE(Checked("marketnasdaq"));
  EXPECT_FALSE(Checked("marketamex"));
  EXPECT_FALSE(Checked("marketsmallcap"));
  double min = 0, max = 0;
  EXPECT_TRUE(Doc().GetValue("minprice", min));
  EXPECT_TRUE(Doc().GetValue("maxprice", max));
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 40);
  EXPECT_EQ(Items("IncludedSymbols"), std::vector<std::string>{"IBM"});
  EXPECT_TRUE(Checked("scrollingfrombottom"));
  EXPECT_FALSE(Checked("scrollingwrap"));
  // Without "NASDAQ" neither the NASDAQ nor the Small Cap choice shows.
  EXPECT_EQ(Doc().GetElement("nasdaq_display")->GetStyle("display"), u"none");
  EXPECT_EQ(Doc().GetElement("smallcap_display")->GetStyle("display"), u"none");
  EXPECT_NE(Doc().GetElement("nyse_display")->GetStyle("display"), u"none");
}

TEST_F(FilterPage, ScrollingChoicesStoreTheirDirectionAndScrollMode) {
  // Two choices share direction 1, so only "SCV" tells wrapping (3) from scrolling from the bottom
  // (1). Wrapping comes first, so the next case also has to bring the 3 back to 1.
  const struct {
    const char* radio;
    int32_t direction, scv;
  } cases[] = {{"scrollingwrap", 1, 3}, {"scrollingfromtop", -1, 1}, {"scrollingfrombottom", 1, 1}};
  for (const auto& c : cases) {
    auto& p = Open();
    // Sets all three choices explicitly, since each page opens with whatever the previous case
    // stored.
    for (const char* id : {"scrollingwrap", "scrollingfromtop", "scrollingfrombottom"}) Doc().SetChecked(id, id == std::string(c.radio));
    p.SaveHtml();
    p.PassValues(&config);
    EXPECT_EQ(wnd->FILTER.value.direction, c.direction) << c.radio;
    EXPECT_EQ(Scv().value, c.scv) << c.radio;
    EXPECT_EQ(wnd->FILTER.value.lows.lowPrice, 2) << "both bands take the highs band's bounds";
  }
}

TEST_F(FilterPage, PastedSymbolsKeepTheirShareClassAndAnUnchangedPageWritesNothing) {
  Open().PassValues(&config);  // the page's own form of the filter
  // The baseline is taken after one pass through the page, because the page may write the filter
  // differently from how the fixture set it, as with the lows band. Only the second pass has to
  // leave it unchanged.
  const std::string stored = wnd->FILTER.ToText();
  auto& p = Open();
  p.PassValues(&config);
  EXPECT_EQ(wnd->FILTER.ToText(), stored);
  EXPECT_EQ(Scv().value, 1);
  // Mixes comma, space, semicolon, dot, line break and tab. The text splits into MSFT, AAPL, BRK,
  // A and IBM, and since IBM is already listed, the result is five symbols and not six.
  p.clipboardText = [] { return std::string("MSFT, AAPL;BRK.A\r\nIBM\t"); };
  p.PasteIncludes(nullptr, nullptr);
  EXPECT_EQ(Items("IncludedSymbols"), (std::vector<std::string>{"A", "AAPL", "BRK", "IBM", "MSFT"}));
  // Pasting changes only the page's list; these two calls carry it into the window's filter.
  p.SaveHtml();
  p.PassValues(&config);
  EXPECT_EQ(wnd->FILTER.value.includedSymbols, (std::set<std::string>{"A", "AAPL", "BRK", "IBM", "MSFT"}));
}

}  // namespace
}  // namespace filterpage
