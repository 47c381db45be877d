// The assistant chat window on the headless browser: the token flow through the bridge,
// tokens only to the chat address's origin, message checks and masked logs; the browser test
// window's address setting.
#include <gtest/gtest.h>

#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/ContentWindows.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::LayoutAIChat;
using nbui::frame::LayoutBrowserTest;

using nbui::browser::ContentWindowHooks;
using nbui::browser::HeadlessBrowserPage;
using nbui::browser::NBAIChatWnd;
using nbui::browser::NBBrowserTestWnd;

namespace {

using browsertest::WindowFixture;

// Token requests are not answered by themselves: the requester stores each callback in requests,
// and a test decides with Answer when the tokens arrive and which they are.
struct ChatWindowTest : WindowFixture {
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::function<void(const std::string&, const std::string&, const std::string&)>> requests;
  std::unique_ptr<NBAIChatWnd> wnd;
  HeadlessBrowserPage* page = nullptr;

  ChatWindowTest() {
    ContentWindowHooks::Instance().log = [this](const std::string& c, const std::string& t) { lines.emplace_back(c, t); };
    NBAIChatWnd::SetTokenRequester([this](auto callback) { requests.push_back(std::move(callback)); });
    // The address must be set before the window is created, since the load has already been asked
    // for when Create and Settle are done.
    config->Windows()->AIChatUrl.Set("https://portal.example.test/finchat");
    wnd = std::make_unique<NBAIChatWnd>(nbtest::TestContext());
    EXPECT_TRUE(wnd->Create(Kind<LayoutAIChat>()));
    Settle();
    page = HeadlessBrowserPage::Newest();
  }
  // The window goes first and pending calls are run, because the requester and the log hook
  // capture this fixture and must not be called after it.
  ~ChatWindowTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Settle();
    NBAIChatWnd::SetTokenRequester(nullptr);
    ContentWindowHooks::Reset();
  }
  void Answer(const std::string& access, const std::string& refresh) {
    ASSERT_FALSE(requests.empty());
    // The callback is copied out: a call that led to a new request would grow the vector and could
    // move the element being run. Answered requests stay in the list, so its size counts all
    // requests so far.
    auto r = requests.back();
    r(access, refresh, "unused");
    Settle();
  }
  // Tests compare the whole text, so the order of the keys matters too. The account is the login
  // name given to the fixture's configuration.
  std::string AuthMessage(const std::string& access, const std::string& refresh) {
    return R"(["event","nb-trader-finchat-auth",{"access_token":")" + access + R"(","refresh_token":")" + refresh +
           R"(","LoggedInAccount":"trader7"}])";
  }
};

TEST_F(ChatWindowTest, TokensReachThePageAtStartAndOnRequest) {
  ASSERT_TRUE(page);
  EXPECT_EQ(page->loads, (std::vector<std::string>{"https://portal.example.test/finchat"}));
  page->FinishLoad();
  Settle();
  // The list is compared as a whole, so the bridge script is the one script run after the load.
  EXPECT_EQ(page->scripts, (std::vector<std::string>{NBAIChatWnd::kBridgeScript}));
  Answer("acc-1", "ref-1");
  EXPECT_EQ(page->sent, (std::vector<std::string>{AuthMessage("acc-1", "ref-1")}));

  page->CallToHost(R"(["event","nb-request-token",{}])");
  Settle();
  // One request came from the start of the page and the second from its nb-request-token event.
  EXPECT_EQ(requests.size(), 2u);
  Answer("acc-2", "ref-2");
  EXPECT_EQ(page->sent.back(), AuthMessage("acc-2", "ref-2"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().first, "AIChatHandleEvent");
}

TEST_F(ChatWindowTest, APageOnAnotherOriginGetsNoTokensAndIsNotHeard) {
  // The load succeeds but ends on another origin, as after a redirect. The tokens are still
  // requested and stored, but not sent.
  page->FinishLoad(true, "https://elsewhere.example.test/phish");
  Settle();
  Answer("acc-1", "ref-1");
  EXPECT_TRUE(page->sent.empty());
  EXPECT_EQ(wnd->AccessToken(), "acc-1");  // kept for a later page of the chat address
  page->CallToHost(R"(["event","nb-request-token",{}])");
  Settle();
  // The count is still the one from the start, so the page's request was dropped before it reached
  // the requester.
  EXPECT_EQ(requests.size(), 1u);
  // Back on the chat address, the next ready sends them.
  page->FinishLoad(true, "https://portal.example.test/finchat?again");
  Settle();
  Answer("acc-3", "ref-3");
  // One message in all, with the newest pair; nothing from the time on the other origin was queued
  // and sent later.
  EXPECT_EQ(page->sent, (std::vector<std::string>{AuthMessage("acc-3", "ref-3")}));
}

TEST_F(ChatWindowTest, MessagesOfTheWrongShapeAreLoggedAndTokensNeverAre) {
  config->Rights().UserRightsHtmlTestWnd.Set(true);
  page->FinishLoad();
  Settle();
  Answer("secret-access", "secret-refresh");
  // Each text breaks one rule: an empty list, a list that is too short, a first item other than
  // "event", a third item that is no dictionary, and an event name that is a number.
  for (const char* bad : {R"([])", R"(["event"])", R"(["call","x",{}])", R"(["event","x","not a dictionary"])",
                          R"(["event",1,{"access_token":"secret-access"}])"}) {
    // Cleared in each round, so the line count belongs to one message. The lines of the last round
    // stay, and as that message carries a token, the final loop checks its log line as well.
    lines.clear();
    page->CallToHost(bad);
    Settle();
    ASSERT_EQ(lines.size(), 1u) << bad;
    EXPECT_EQ(lines[0].first, "AIChat");
    EXPECT_EQ(lines[0].second.rfind("Invalid event - ", 0), 0u);
  }
  page->CallToHost(R"(["event","nb-request-token",{"refresh_token":"secret-refresh"}])");
  Settle();
  Answer("secret-access", "secret-refresh");
  // At least one AIChatScriptEvent line must turn up; without this the search for tokens could
  // pass merely because nothing was logged.
  bool scriptEvent = false;
  for (const auto& [category, text] : lines) {
    scriptEvent |= category == "AIChatScriptEvent";
    // Both test tokens begin with "secret-", so one search finds either of them, in any category.
    EXPECT_EQ(text.find("secret-"), std::string::npos) << category << ": " << text;
  }
  EXPECT_TRUE(scriptEvent);
}

TEST_F(WindowFixture, BrowserTestWindowLoadsItsAddressSetting) {
  auto w = std::make_unique<NBBrowserTestWnd>(nbtest::TestContext());
  ASSERT_TRUE(w->Create(Kind<LayoutBrowserTest>()));
  Settle();
  // The test counts from here, so it does not depend on whether the new window already has a
  // browser of its own.
  const size_t before = HeadlessBrowserPage::Live().size();
  w->Browse("https://www.example.test/");
  ASSERT_EQ(HeadlessBrowserPage::Live().size(), before + 1);
  HeadlessBrowserPage::Newest()->FinishLoad();
  Settle();
  EXPECT_TRUE(w->IsWindowEnabled());
  const std::string saved = w->GetEmbedString(w->GetEmbedVersion());
  auto again = std::make_unique<NBBrowserTestWnd>(nbtest::TestContext());
  ASSERT_TRUE(again->Create(Kind<LayoutBrowserTest>()));
  // The second window gets the saved text without a Browse call, so its address can come from the
  // settings alone.
  again->SetEmbedString(again->GetEmbedVersion(), saved);
  EXPECT_EQ(again->Address().value, "https://www.example.test/");
  w->DestroyWindow();
  again->DestroyWindow();
  Settle();
}

}  // namespace
