// The browser client handler and the browser window base on the headless browser: page
// messages, messages to the page, origins, rights and the newest load.
#include <gtest/gtest.h>

#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/browser/BrowserBaseWnd.h"
#include "ui/browser/HeadlessBrowser.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::Layout2;

using plat::CWnd;
using plat::RECT;
using nbui::browser::BrowserBaseWnd;
using nbui::browser::BrowserWndHandler;
using nbui::browser::CreateBrowserWindow;
using nbui::browser::EngineDictionaryOf;
using nbui::browser::EngineListToJson;
using nbui::browser::EngineString;
using nbui::browser::HeadlessBrowserPage;
using nbui::browser::OriginOf;
using nbui::browser::kBridgeToHostMessage;

using nbcommon::EngineList;
using nbcommon::EngineListPtr;

namespace {

using browsertest::WindowFixture;

// The log hook is static on BrowserWndHandler and its lambda captures this fixture, so the
// destructor takes it away before refused is gone.
struct BrowserHandlerTest : WindowFixture {
  std::vector<std::string> refused;
  BrowserHandlerTest() {
    BrowserWndHandler::SetLog([this](const std::string& l) { refused.push_back(l); });
  }
  ~BrowserHandlerTest() override { BrowserWndHandler::SetLog(nullptr); }
  // Newest() is read straight after the creation, so it is the page of the handler returned here.
  // Its load is finished at once, which leaves the page on the given address before a test sends
  // anything.
  std::shared_ptr<BrowserWndHandler> Make(const std::string& url) {
    auto h = CreateBrowserWindow(host, RECT{0, 0, 100, 100}, url, nullptr);
    HeadlessBrowserPage::Newest()->FinishLoad();
    return h;
  }
};

TEST_F(BrowserHandlerTest, PageMessagesReachEveryHandlerInOrder) {
  auto h = Make("https://chat.example.test/app?x=1");
  std::vector<std::string> seen;
  h->AddPageMessageHandler([&](const EngineListPtr& l) { seen.push_back("1:" + EngineListToJson(l)); });
  // The second handler records the length of the list it got: the message has three items,
  // "event", "x" and the empty dictionary, hence "2:3".
  h->AddPageMessageHandler([&](const EngineListPtr& l) { seen.push_back("2:" + std::to_string(l->size())); });
  auto* page = HeadlessBrowserPage::Newest();
  page->CallToHost(R"(["event","x",{}])");
  EXPECT_EQ(seen, (std::vector<std::string>{R"(1:["event","x",{}])", "2:3"}));

  // Messages that are not lists, and lists from another origin, reach nobody.
  seen.clear();
  page->CallToHost(R"({"event":1})");
  // The message below is the one that was delivered above, so the changed origin is the one reason
  // left to refuse it.
  page->SetUrl("https://other.example.test/");
  page->CallToHost(R"(["event","x",{}])");
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(refused.empty());
  // Here the list and the origin are both acceptable and the message name alone is wrong.
  EXPECT_FALSE(h->OnProcessMessageReceived("another_name", "[]", "https://chat.example.test/"));
}

TEST_F(BrowserHandlerTest, NoHandlerDropsMessages) {
  auto h = Make("https://chat.example.test/");
  // Name, list and origin are all right, so false can come from nothing but the lack of a handler.
  EXPECT_FALSE(h->OnProcessMessageReceived(kBridgeToHostMessage, R"(["event","x",{}])", "https://chat.example.test/"));
}

TEST_F(BrowserHandlerTest, SendToPageOnlyOnTheAllowedOrigin) {
  auto h = Make("https://chat.example.test/app");
  auto* page = HeadlessBrowserPage::Newest();
  // An empty list is still sent, as "[]"; it is the first of the two expected texts.
  h->SendToPage(std::make_shared<EngineList>());
  auto args = std::make_shared<EngineList>();
  args->push_back(EngineString("event"));
  args->push_back(EngineString("nb-trader-finchat-auth"));
  // The token holds a double quote, so the expected text shows it escaped: t"1 becomes "t\"1"
  // inside the JSON.
  args->push_back(EngineDictionaryOf({{"token", EngineString("t\"1")}}));
  h->SendToPage(args);
  EXPECT_EQ(page->sent, (std::vector<std::string>{"[]", R"(["event","nb-trader-finchat-auth",{"token":"t\"1"}])"}));
  // Leaving the allowed origin drops the next send without an error: the count stays at two.
  page->SetUrl("https://evil.example.test/");
  h->SendToPage(args);
  EXPECT_EQ(page->sent.size(), 2u);
}

TEST_F(BrowserHandlerTest, EngineCommandsFollowTheTestWindowRight) {
  for (bool right : {false, true}) {
    // The right is set before Make because the test reads the options the browser was created
    // with. The bridge stays on for both values.
    config->Rights().UserRightsHtmlTestWnd.Set(right);
    auto h = Make("https://a.example.test/");
    EXPECT_EQ(HeadlessBrowserPage::Newest()->options.engineCommands, right);
    EXPECT_TRUE(HeadlessBrowserPage::Newest()->options.bridge);
  }
}

// The origin keeps scheme, host and port, puts the host in lower case and drops user name,
// password, path, query and fragment. Addresses without a host give an empty origin.
TEST(BrowserOrigin, OriginOfAddresses) {
  struct Case {
    const char* url;
    const char* origin;
  } cases[] = {{"https://Host.Example/a?b#c", "https://host.example"},
               {"https://user:pw@host:8443/x", "https://host:8443"},
               {"http://host", "http://host"},
               {"about:blank", ""},
               {"https:///nohost", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(OriginOf(c.url), c.origin) << c.url;
}

class TestBrowserWnd : public BrowserBaseWnd {
 public:

  using BrowserBaseWnd::BrowserBaseWnd;
  int readies = 0;

 protected:
  void OnReady() override { ++readies; }
};

struct BrowserBaseWndTest : WindowFixture {
  // Held by pointer so that a test can end the window early; the destructor therefore checks both
  // the pointer and the window handle.
  std::unique_ptr<TestBrowserWnd> wnd = std::make_unique<TestBrowserWnd>(nbtest::TestContext());
  BrowserBaseWndTest() {
    EXPECT_TRUE(wnd->Create(Kind<Layout2>()));
    Settle();
  }
  ~BrowserBaseWndTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Settle();
  }
};

TEST_F(BrowserBaseWndTest, OnlyTheNewestLoadEnablesAndTheReplacedBrowserCloses) {
  // Two loads are left open at once, and the pages are then finished in the order they were asked
  // for, so the outdated one reports first.
  wnd->DisabledLoadURLAndOnReady("https://a.example.test/1");
  auto* first = HeadlessBrowserPage::Newest();
  wnd->DisabledLoadURLAndOnReady("https://a.example.test/2");
  auto* second = HeadlessBrowserPage::Newest();
  EXPECT_FALSE(wnd->IsWindowEnabled());
  first->FinishLoad();
  Settle();
  // The first page's end changes nothing: the window stays disabled, OnReady is not called and no
  // browser is shown.
  EXPECT_FALSE(wnd->IsWindowEnabled());
  EXPECT_EQ(wnd->readies, 0);
  EXPECT_EQ(wnd->ShownBrowser(), nullptr);
  wnd->ExecuteScript("x()");  // nothing shown yet: nothing runs

  second->FinishLoad();
  Settle();
  EXPECT_TRUE(wnd->IsWindowEnabled());
  EXPECT_EQ(wnd->readies, 1);
  EXPECT_EQ(wnd->ShownBrowser(), second);
  EXPECT_EQ(HeadlessBrowserPage::Live().size(), 1u);  // the first browser is closed
  wnd->ExecuteScript("x()");
  EXPECT_EQ(second->scripts, (std::vector<std::string>{"x()"}));

  // Resizing fits the browser to the client area.
  const int fits = second->fits;
  wnd->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 320, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  // Compared as greater, not by an exact count, so one resize may fit the browser more than once.
  EXPECT_GT(second->fits, fits);
  EXPECT_EQ(second->geometry.right - second->geometry.left, 320);
}

TEST_F(BrowserBaseWndTest, AReadyAfterTheWindowWentDoesNothing) {
  wnd->DisabledLoadURLAndOnReady("https://a.example.test/1");
  auto* page = HeadlessBrowserPage::Newest();
  auto handler = wnd->GetHandler();  // the engine's reference outlives the window
  // The load is still open when the window goes. The handler keeps its page, so finishing the load
  // afterwards sends a ready to a window that no longer exists; getting to the end without a crash
  // is the result.
  wnd->DestroyWindow();
  wnd.reset();
  EXPECT_TRUE(page == handler->GetFirstBrowser());
  page->FinishLoad();
  Settle();
  SUCCEED();
}

}  // namespace
