// The content windows on the headless page backend: address building and the checks of what
// the page sends (tables), the tab kept with the window's settings, the short request form's
// scripts and Messages lines, and the earnings watcher's clickable tickers.
#include <gtest/gtest.h>

#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "config/QVConfigSettings.h"

#include "config/QVConfigTest.h"
#include "tests/support/FreshGroupsEachTest.h"
#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/browser/ContentWindows.h"
#include "ui/frame/groups/Group.h"
#include "platform/gui/Shell.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/TestWindowContext.h"

using nbalerts::MessagesCache;
using nbalerts::SimpleMessageRow;
using nbui::frame::GroupManager;
using nbui::frame::LayoutCAEarningsWatcher;
using nbui::frame::LayoutCASentimentOdometer;
using nbui::frame::LayoutFundamentals;
using nbui::frame::LayoutRankings;
using nbui::frame::LayoutShortRequest;


using nbui::browser::ChangeSymbolScript;
using nbui::browser::ContentWindowHooks;
using nbui::browser::HTMLBaseWnd;
using nbui::browser::HeadlessWebPages;
using nbui::browser::JsonString;
using nbui::browser::NBCAEarningsWatcher;
using nbui::browser::NBFundamentalsWnd;
using nbui::browser::NBRankingsWnd;
using nbui::browser::NBShortRequestWnd;
using nbui::browser::NewNBCASentimentOdometer;
using nbui::browser::NoBrowserText;
using nbui::browser::PercentEncode;
using nbui::browser::SymbolPageAddress;
using nbui::browser::ValidLaunchUrl;
using nbui::browser::ValidTicker;
using nbui::browser::WidgetAddress;

using nbui::html::ComVariant;
using nbui::html::HtmlDocument;
using nbui::html::HtmlEvent;

namespace {

// Initialising a namespace constant runs the installation before main starts the tests. Nothing
// reads the value, hence maybe_unused.
[[maybe_unused]] const bool g_freshGroups = nbtest::InstallFreshGroupsEachTest();

using browsertest::WindowFixture;

TEST(ContentChecks, LaunchAddresses) {
  struct Case {
    const char* data;
    const char* opened;  // null: refused
  } cases[] = {
      {"https://www.example.com/a/b?c=1", "https://www.example.com/a/b?c=1"},
      {"   https://www.example.com/x  ", "https://www.example.com/x  "},
      {"https://www.example.com", nullptr},
      {"https://10.1.2.3/x", nullptr},
      {"https://10.1.2.3/x/", "https://10.1.2.3/x/"},
      {"http://www.example.com/a", "http://www.example.com/a"},
      {"HTTPS://www.example.com/a", nullptr},
      {"ftp://www.example.com/a", nullptr},
      {"javascript:alert(1)//x/", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto got = ValidLaunchUrl(c.data);
    if (c.opened) {
      // ASSERT rather than EXPECT, because the next line dereferences the optional.
      ASSERT_TRUE(got) << c.data;
      EXPECT_EQ(*got, c.opened);
    } else {
      EXPECT_FALSE(got) << c.data;
    }
  }
}

TEST(ContentChecks, TickersTabsAndAddresses) {
  // Blanks around a ticker are cut and an underscore is accepted, while a dot, an inner blank or
  // an empty text gives no ticker.
  EXPECT_EQ(ValidTicker(" IBM "), std::optional<std::string>("IBM"));
  EXPECT_EQ(ValidTicker("BRK_B"), std::optional<std::string>("BRK_B"));
  for (const char* bad : {"BRK.B", "TWO WORDS", "", "A&tab=1", "X'); alert(1); ('"}) EXPECT_FALSE(ValidTicker(bad)) << bad;

  // Both values are percent-encoded, so the "&" in "BRK B&x" becomes %26 and cannot begin a
  // parameter of its own. An empty tab still leaves "&tab=" in the address.
  EXPECT_EQ(SymbolPageAddress("https://h.test/f", "BRK B&x", "3"), "https://h.test/f?ticker=BRK%20B%26x&tab=3");
  EXPECT_EQ(SymbolPageAddress("https://h.test/f", "IBM", ""), "https://h.test/f?ticker=IBM&tab=");
  // Each {SYMBOL} is replaced, not just the first, and the symbol is encoded on the way in.
  EXPECT_EQ(WidgetAddress("https://w.test/x?subject={SYMBOL}&also={SYMBOL}", "A&B"),
            "https://w.test/x?subject=A%26B&also=A%26B");
  EXPECT_EQ(WidgetAddress("https://w.test/plain", "IBM"), "https://w.test/plain");
  // Encoding works on UTF-8 bytes: "é" is the two bytes C3 A9 and so becomes %C3%A9, while "~"
  // stays as it is.
  EXPECT_EQ(PercentEncode("a b/~é"), "a%20b%2F~%C3%A9");
  EXPECT_EQ(ChangeSymbolScript("a'b\"c\\</script>"), R"(changeSymbolName("a'b\"c\\\u003c/script\u003e");)");
}

// The addresses the platform was asked to open in the user's browser.
std::vector<std::string>& OpenedAddresses() {
  // A static list, because the opener lambda captures nothing and must still reach it. It lives on
  // between tests, so the fixture's constructor clears it.
  static std::vector<std::string> opened;
  return opened;
}

// Sets up a session in which a window can log in and load its page without a network: addresses in
// the configuration, canned pages for them, and lists that record what was logged, opened and
// posted.
struct ContentWindowTest : WindowFixture {
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string>& opened = OpenedAddresses();
  // The program's Messages lines, kept by the session's message cache.
  std::shared_ptr<MessagesCache> messages = MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
  nbalerts::CacheMessageLog messageLog;  // handed to every window opened: its lines reach the cache
  // The fixture owns the windows that tests open. They use messageLog and the hooks, so the
  // destructor closes them before it resets either.
  std::vector<std::unique_ptr<HTMLBaseWnd>> windows;

  ContentWindowTest() {
    auto& hooks = ContentWindowHooks::Instance();
    hooks.log = [this](const std::string& c, const std::string& t) { lines.emplace_back(c, t); };
    opened.clear();
    plat::SetAddressOpener([](const std::string& url) {
      OpenedAddresses().push_back(url);
      // True tells the caller that a browser took the address; a test further down installs an
      // opener that returns false.
      return true;
    });
    config->Windows()->WebLoginUrl.Set("https://login.example.test/go.php");
    config->Windows()->FundamentalsUrl.Set("https://api.example.test/fundamentals/res.php");
    config->Windows()->ShortRequestUrl.Set("https://secure.example.test/vel/res_exec.php");
    HeadlessWebPages::Set("https://login.example.test/go.php",
                          "<html><body><input id=siteappusername><input id=siteapppassword></body></html>");
    // Answers the login script at once by firing nblogin on the body, so that a window waiting for
    // the login goes on to its own page while Settle runs.
    HeadlessWebPages::SetScript("initiate_login",
                                [](HtmlDocument& doc, const std::vector<ComVariant>&) { doc.Fire(doc.Body(), "nblogin"); });
    HeadlessWebPages::Set("https://api.example.test/fundamentals/res.php", "<html><body>F</body></html>");
    HeadlessWebPages::Set("https://secure.example.test/vel/res_exec.php", "<html><body>S</body></html>");
  }
  // The order matters: windows are closed and pending calls run while the log hook, the opener and
  // the message cache are still in place.
  ~ContentWindowTest() override {
    for (auto& w : windows)
      if (w && w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    Settle();
    ContentWindowHooks::Reset();
    plat::SetAddressOpener(nullptr);
    messages.reset();
  }
  // The lines of a Messages category as (text, colour), oldest first.
  std::vector<std::pair<std::string, uint32_t>> Posted(int category) {
    std::vector<std::pair<std::string, uint32_t>> out;
    // A category without a row cache gives an empty list, and rows that are not SimpleMessageRow
    // are skipped, since they have no text and colour to read this way.
    if (nbalerts::msgrows::FIFORowCache* rows = messages->Category(category))
      for (const auto& row : rows->Rows())
        if (auto* line = dynamic_cast<const SimpleMessageRow*>(row.get())) out.emplace_back(line->Text(), line->ColorId());
    return out;
  }
  // The reference returned stays good while windows holds the object; growing the vector moves the
  // pointers, not the windows. Settle carries the login and the first page load through, so a test
  // can look at the loads straight away.
  template <class W, class L>
  W& Open(std::shared_ptr<L> kind, const nbui::frame::WindowContext& context = nbtest::TestContext()) {
    auto w = std::make_unique<W>(context.WithMessageLog(messageLog));
    W& ref = *w;
    EXPECT_TRUE(w->Create(kind));
    windows.push_back(std::move(w));
    Settle();
    return ref;
  }
  std::shared_ptr<LayoutFundamentals> FundamentalsKind() {
    auto kind = Kind<LayoutFundamentals>();
    // The address is copied from the setting at this moment, so a test that wants another one has
    // to set it before the call.
    kind->url = config->Windows()->FundamentalsUrl.value;
    kind->linkMode = 1;
    return kind;
  }
  // Plays the page's side of the bridge: type and data go into the event's detail as JSON, for
  // example {"type":"link_ticker","data":"A B"}. JsonString does the quoting, so any text can be
  // sent as data.
  void PageEvent(HTMLBaseWnd& w, const std::string& type, const std::string& data) {
    HtmlEvent e;
    e.detail = R"({"type":)" + JsonString(type) + R"(,"data":)" + JsonString(data) + "}";
    w.Document()->Fire(w.Document()->Body(), "nbevent", e);
    Settle();
  }
  // The backend records the loads of all pages, the login page among them, so tests pick out their
  // own by a part of the address.
  std::vector<std::string> PageLoads(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : HeadlessWebPages::Loads())
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
  bool Logged(const std::string& category) const {
    for (const auto& [c, t] : lines)
      if (c == category) return true;
    return false;
  }
  // The texts logged under a category, in order.
  std::vector<std::string> LoggedTexts(const std::string& category) const {
    std::vector<std::string> out;
    for (const auto& [c, t] : lines)
      if (c == category) out.push_back(t);
    return out;
  }
};

TEST_F(ContentWindowTest, FundamentalsLoadsAfterLoginAndKeepsItsTab) {
  auto& w = Open<NBFundamentalsWnd>(FundamentalsKind());
  // With no symbol and no tab yet, both parameters are present but empty.
  EXPECT_EQ(PageLoads("fundamentals"), (std::vector<std::string>{"https://api.example.test/fundamentals/res.php?ticker=&tab="}));

  // Any text is a tab; the next page address carries it encoded.
  PageEvent(w, "tab_select_ev", "news & more");
  EXPECT_EQ(w.Tab(), "news & more");
  // The window is linked, so a symbol set on group 0 reaches it without a direct call.
  nbtest::TestGroups().GetGroup(0)->SetSymbol("IBM", 0, "", nullptr);
  Settle();
  EXPECT_EQ(PageLoads("fundamentals").back(), "https://api.example.test/fundamentals/res.php?ticker=IBM&tab=news%20%26%20more");
  // Choosing a tab is remembered but loads nothing: the count below is still two, the empty page
  // and the IBM page.
  PageEvent(w, "tab_select_ev", "3");
  EXPECT_EQ(w.Tab(), "3");
  w.OnSymbolChanged();  // the symbol shown, linked: no reload
  EXPECT_EQ(PageLoads("fundamentals").size(), 2u);

  // The tab comes back with the saved settings.
  const int version = w.GetEmbedVersion();
  const std::string saved = w.GetEmbedString(version);
  auto& again = Open<NBFundamentalsWnd>(FundamentalsKind());
  // The settings are applied after the window has opened, and the tab must be taken over even
  // then.
  again.SetEmbedString(version, saved);
  EXPECT_EQ(again.Tab(), "3");
}

// An unlinked window too loads a symbol's page once: the symbol is compared with the one
// loaded, which the window's record holds with the tab.
TEST_F(ContentWindowTest, FundamentalsLoadsASymbolOnceLinkedOrNot) {
  auto kind = FundamentalsKind();
  kind->linkMode = 0;
  auto& w = Open<NBFundamentalsWnd>(kind);
  ASSERT_EQ(PageLoads("fundamentals").size(), 1u);
  // The symbol is empty, as it was at the first load, so the comparison finds no change and the
  // count stays at one.
  w.OnSymbolChanged();
  EXPECT_EQ(PageLoads("fundamentals").size(), 1u);
  PageEvent(w, "tab_select_ev", "2");
  EXPECT_EQ(w.Record().tab.value, "2");
  // Shared pointers are compared here, so the record must hold the very layout object the window
  // was created with, not an equal copy.
  EXPECT_EQ(w.Record().layout, kind);
  EXPECT_EQ(w.Record().loadedSymbol, "");
}

TEST_F(ContentWindowTest, FundamentalsPageEvents) {
  auto& w = Open<NBFundamentalsWnd>(FundamentalsKind());
  PageEvent(w, "link_url_launch", "https://news.example.test/story/1");
  PageEvent(w, "link_url_launch", "http://news.example.test/story/1");
  // The third scheme is refused: it is missing from the opened list below and leaves a validation
  // line in the log.
  PageEvent(w, "link_url_launch", "ftp://news.example.test/story/1");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://news.example.test/story/1", "http://news.example.test/story/1"}));
  EXPECT_TRUE(Logged("FundamentalsUrlValidationFail"));

  auto group0 = nbtest::TestGroups().GetGroup(0);
  PageEvent(w, "link_ticker", "BRK.B");
  EXPECT_TRUE(Logged("FundamentalsSymbolValidationFail"));
  EXPECT_NE(group0->GetSymbol(), "BRK.B");
  // The group receives the trimmed ticker, "MSFT", whereas the log line keeps the blanks.
  PageEvent(w, "link_ticker", " MSFT ");
  EXPECT_EQ(group0->GetSymbol(), "MSFT");
  EXPECT_EQ(LoggedTexts("Fundamentals Set Symbol:"), std::vector<std::string>{" MSFT "}) << "the data as sent";
}

// A launch that no browser can take says so on the message line of the window's main frame
// (not a later one) instead of doing nothing.
TEST_F(ContentWindowTest, ALaunchNoBrowserTakesSaysSoOnTheMessageLine) {
  config->Settings().NewIndexBarStyle.Set(1, false);  // the look with the message line
  nbui::frame::QVFrameWnd frame{nbtest::TestFrameEnvironment()};
  ASSERT_TRUE(frame.CreateMainWindow());
  ASSERT_NE(frame.MessageLine(), nullptr);
  // A second main frame is created after the first, so that a message sent to the newest frame
  // instead of the window's own would show up here.
  nbui::frame::QVFrameWnd later{nbtest::TestFrameEnvironment()};
  ASSERT_TRUE(later.CreateMainWindow());
  ASSERT_NE(later.MessageLine(), nullptr);
  // Static for the same reason as the list of opened addresses: the opener lambda has no captures.
  // It is cleared in case the test runs more than once in a process.
  static std::vector<std::string> tried;
  tried.clear();
  plat::SetAddressOpener([](const std::string& address) {
    tried.push_back(address);
    // False means that no browser took the address, which is what brings up the message.
    return false;
  });
  // The context names the first frame as the window's main frame; that choice decides which
  // message line gets the text.
  auto& w = Open<NBFundamentalsWnd>(FundamentalsKind(), nbtest::TestContext().WithWindows(frame));
  PageEvent(w, "link_url_launch", "https://n.example.test/r/");
  plat::SetAddressOpener(nullptr);
  EXPECT_EQ(tried, std::vector<std::string>{"https://n.example.test/r/"});
  EXPECT_NE(frame.MessageLine()->text.find(NoBrowserText("https://n.example.test/r/")), std::string::npos)
      << frame.MessageLine()->text;
  EXPECT_EQ(later.MessageLine()->text.find(NoBrowserText("https://n.example.test/r/")), std::string::npos)
      << later.MessageLine()->text;
  // The frames are locals and end with the test body, earlier than the fixture's destructor that
  // would otherwise close the window.
  windows.clear();  // before the frame it was made with
}

// In test mode every page event is logged as type, ", " and the data as sent; a long text is
// cut at 4 KiB in the log. Launch addresses are logged percent-encoded.
TEST_F(ContentWindowTest, PageEventsAreLoggedWithTheirDataInTestMode) {
  config->Test().TestMode.Set(true);
  auto& w = Open<NBFundamentalsWnd>(FundamentalsKind());
  PageEvent(w, "link_ticker", "A B");
  PageEvent(w, "link_url_launch", "https://n.example.test/a b");
  const std::string longText(10000, 'x');
  PageEvent(w, "tab_select_ev", longText);
  // The cut applies to the data alone: of the 10000 characters 4096 remain, and the type and ", "
  // come on top of them.
  EXPECT_EQ(LoggedTexts("docupdatehandler"),
            (std::vector<std::string>{"link_ticker, A B", "link_url_launch, https://n.example.test/a b",
                                      "tab_select_ev, " + longText.substr(0, 4096)}));
  // Unlike the test mode line, this one is encoded: ":" becomes %3A, "/" becomes %2F and the blank
  // %20. The refused ticker is logged in the same form.
  EXPECT_EQ(LoggedTexts("Fundamentals Launch Url:"), std::vector<std::string>{"https%3A%2F%2Fn.example.test%2Fa%20b"});
  EXPECT_EQ(LoggedTexts("FundamentalsSymbolValidationFail"), std::vector<std::string>{"A%20B"});
}

TEST_F(ContentWindowTest, RankingsUseTheirOwnEventNames) {
  auto kind = Kind<LayoutRankings>();
  // The address is the one the fundamentals window uses, so the different reaction to link_ticker
  // comes from the window and not from its page.
  kind->url = "https://api.example.test/fundamentals/res.php";
  auto& w = Open<NBRankingsWnd>(kind);
  auto group0 = nbtest::TestGroups().GetGroup(0);
  PageEvent(w, "link_ticker", "AAA");  // the fundamentals name: ignored
  EXPECT_NE(group0->GetSymbol(), "AAA");
  PageEvent(w, "hrated_link_ticker", "BBB");
  EXPECT_EQ(group0->GetSymbol(), "BBB");
  PageEvent(w, "daily_link_ticker", "CCC");
  EXPECT_EQ(group0->GetSymbol(), "CCC");
  PageEvent(w, "social_link_readwhy", "https://r.example.test/why/");
  PageEvent(w, "social_link_readwhy", "http://r.example.test/why/");
  // This address has no path after the host, so it is refused and logged; the opened list stays at
  // two.
  PageEvent(w, "social_link_readwhy", "http://r.example.test");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://r.example.test/why/", "http://r.example.test/why/"}));
  EXPECT_TRUE(Logged("RankingsUrlValidationFail"));
  PageEvent(w, "tab_select_ev", "highest rated");
  EXPECT_EQ(w.Tab(), "highest rated");
}

TEST_F(ContentWindowTest, ShortRequestScriptsAndMessages) {
  // Set before the window opens, because the limit is handed to the page as a script when it
  // loads: 250 gives "var request_limit = 250;".
  config->Windows()->ShortRequestInputLimit.Set(250);
  auto kind = Kind<LayoutShortRequest>();
  kind->url = config->Windows()->ShortRequestUrl.value;
  kind->linkMode = 1;
  auto& w = Open<NBShortRequestWnd>(kind);
  EXPECT_EQ(PageLoads("vel").size(), 1u);
  std::vector<std::string> evals;
  // Other script calls, such as the login, are recorded in the same list, so the eval calls are
  // picked out by name.
  for (const auto& c : HeadlessWebPages::ScriptCalls())
    if (c.name == "eval") evals.push_back(c.argsJson);
  EXPECT_EQ(evals, (std::vector<std::string>{R"(["var request_limit = 250;"])"}));

  // A symbol the page shows goes to it as a JSON-encoded argument.
  auto group = nbtest::TestGroups().GetGroup(0);
  w.SetGroup(group);
  group->SetSymbol("IBM", 0, "", nullptr);
  Settle();
  // back() on an empty vector is undefined, so the test stops here if no script ran.
  ASSERT_FALSE(HeadlessWebPages::ScriptCalls().empty());
  // The quotes round IBM are escaped because this is the argument list in JSON; the script itself
  // reads changeSymbolName("IBM");.
  EXPECT_EQ(HeadlessWebPages::ScriptCalls().back().argsJson, R"(["changeSymbolName(\"IBM\");"])");
  // The new symbol went to the loaded page as a script, so no second load was made, unlike in the
  // fundamentals window.
  EXPECT_EQ(PageLoads("vel").size(), 1u);
  w.SetGroup(nullptr);

  PageEvent(w, "vel_log_error", "no shares: IBM, 100");
  PageEvent(w, "vel_log_success", "ok");
  Settle();
  const auto posted = Posted(1);
  ASSERT_EQ(posted.size(), 2u);
  // The colon and the comma in the page's text are written as \3A and \2C, while the colon of the
  // window's own prefix "Short Request Error: " stays plain.
  EXPECT_EQ(posted[0].first, "Short Request Error: no shares\\3A IBM\\2C 100");
  EXPECT_EQ(posted[0].second, 0x100000Fu);
  EXPECT_EQ(posted[1].first, "Short Request: ok");
  EXPECT_EQ(LoggedTexts("ShortRequestError:"), std::vector<std::string>{"Short Request Error: no shares\\3A IBM\\2C 100"});
  EXPECT_EQ(LoggedTexts("ShortRequest:"), std::vector<std::string>{"Short Request: ok"});
  // Even a symbol with blanks around it is logged unchanged; this step checks the log line and not
  // the group.
  PageEvent(w, "vel_symbol_change", " MSFT ");
  EXPECT_EQ(LoggedTexts("Short Requester Set Symbol:"), std::vector<std::string>{" MSFT "}) << "the data as sent";
}

TEST_F(ContentWindowTest, WidgetsLoadTheirAddressesAndTheEarningsWatcherTickersClick) {
  config->Windows()->SMASentimentOdometerUrl.Set("https://w.example.test/odo?subject={SYMBOL}");
  config->Windows()->CAEarningsWatcherUrl.Set("https://w.example.test/earn");
  // Three kinds of ticker are on the page: a plain one, one with a dot, which ValidTicker refuses,
  // and one with a quote and a bracket. &quot; is HTML for a double quote, so the last one reads
  // X").
  HeadlessWebPages::Set("https://w.example.test/earn",
                        "<html><body><ul><li ticker=IBM id=i>IBM</li><li ticker='BRK.B' id=dot>BRK.B</li>"
                        "<li ticker='X&quot;)' id=odd>odd</li></ul></body></html>");
  auto odo = Kind<LayoutCASentimentOdometer>();
  odo->linkMode = 1;
  // The factory's result is cast to the base that the fixture can own; a failed cast would give
  // null, which the next check catches.
  std::unique_ptr<HTMLBaseWnd> o(dynamic_cast<HTMLBaseWnd*>(NewNBCASentimentOdometer(nbtest::TestContext())));
  ASSERT_TRUE(o && o->Create(odo));
  // This is the first window stored, so windows.front() finds it again further down.
  windows.push_back(std::move(o));
  Settle();
  // No symbol is set yet, so {SYMBOL} is replaced by nothing.
  EXPECT_EQ(PageLoads("odo"), (std::vector<std::string>{"https://w.example.test/odo?subject="}));

  auto& e = Open<NBCAEarningsWatcher>(Kind<LayoutCAEarningsWatcher>());
  auto group = nbtest::TestGroups().GetGroup(3);
  e.SetGroup(group);
  e.Document()->Click(e.Document()->FindByIdOrName(u"i"));
  EXPECT_EQ(group->GetSymbol(), "IBM");
  // The ticker as the page gives it, no pattern check.
  e.Document()->Click(e.Document()->FindByIdOrName(u"dot"));
  EXPECT_EQ(group->GetSymbol(), "BRK.B");
  // The symbol is the attribute's decoded value, X"), and is passed on as it is; the encoding
  // happens later, when a widget builds an address from it.
  e.Document()->Click(e.Document()->FindByIdOrName(u"odd"));
  EXPECT_EQ(group->GetSymbol(), "X\")");
  // A widget that follows the group carries it percent-encoded in its address.
  auto odoFollowing = dynamic_cast<HTMLBaseWnd*>(windows.front().get());
  ASSERT_NE(odoFollowing, nullptr);
  // Joining a group that already has a symbol is enough to load the page for it: X") turns into
  // X%22%29.
  odoFollowing->SetGroup(group);
  Settle();
  EXPECT_EQ(PageLoads("odo").back(), "https://w.example.test/odo?subject=X%22%29");
  // The odometer leaves the group here, so the click on the new item below does not concern it.
  odoFollowing->SetGroup(nullptr);
  // Items the page adds later become clickable after its nbevent.
  auto li = e.Document()->CreateElement("LI");
  li->SetAttribute("ticker", u"NEW");
  e.Document()->Body()->AppendChild(li);
  // The new item is in the document but was not there when the page loaded; this event, sent
  // without any detail, makes the window look at the items again before the click.
  e.Document()->Fire(e.Document()->Body(), "nbevent");
  Settle();
  e.Document()->Click(li);
  EXPECT_EQ(group->GetSymbol(), "NEW");
  // The window leaves the group before the fixture closes it, so the group does not keep a window
  // that is about to go.
  e.SetGroup(nullptr);
}

}  // namespace
