// The test windows' address setting and its page family ("Extension"), and the chat's
// "Testing" page, on the headless browser and page host: OK reloads, Cancel restores, the
// file picker, the focus 200 ms after the page is ready, and the pasted tokens.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "tests/ui/html/HtmlTestSupport.h"

#include "config/QVConfigTest.h"
#include "platform/gui/CommonDialogs.h"
#include "tests/ui/browser/BrowserTestSupport.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/ContentWindows.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/browser/InstallBrowserWindows.h"
#include "ui/browser/TestWindowPages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/html/HtmlDoc.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::LayoutAIChat;
using nbui::frame::LayoutBrowserTest;
using nbui::frame::LayoutEnvironment;
using nbui::frame::LayoutHTMLLoggedInWnd;
using nbui::frame::LayoutHtmlTest;
using nbui::frame::LayoutHtmlTestLoggedIn;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;

using nbui::browser::CloseTestBrowserWindows;
using nbui::browser::FormAIChatWnd;
using nbui::browser::FormAddressPage;
using nbui::browser::FormBrowserTestWnd;
using nbui::browser::FormHtmlTestLoggedInWnd;
using nbui::browser::FormHtmlTestWnd;
using nbui::browser::HeadlessBrowserPage;
using nbui::browser::HeadlessWebPages;
using nbui::browser::HtmlFormPage;
using nbui::browser::InstallBrowserWindows;
using nbui::browser::NBAIChatWnd;
using nbui::browser::NBBrowserTestWnd;
using nbui::browser::NBHtmlTestLoggedInWnd;
using nbui::browser::NBHtmlTestWnd;
using nbui::browser::OpenTestBrowserWindow;
using nbui::browser::TestBrowserWindowCount;
using nbui::browser::kDemonstrationPage;

using nbui::html::ComVariant;
using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
using nbui::html::QVFormWindowsHtml;

namespace {

using browsertest::WindowFixture;

struct TestWindowPagesTest : WindowFixture {
  std::vector<std::unique_ptr<QVBaseWnd2>> windows;
  std::vector<std::shared_ptr<SettingsPage>> pages;

  TestWindowPagesTest() {
    config->Windows()->WebLoginUrl.Set("https://login.example.test/go.php");
    config->Windows()->FundamentalsUrl.Set("https://api.example.test/fundamentals/res.php");
    HeadlessWebPages::Set("https://login.example.test/go.php",
                          "<html><body><input id=siteappusername><input id=siteapppassword></body></html>");
    HeadlessWebPages::SetScript("initiate_login",
                                [](HtmlDocument& doc, const std::vector<ComVariant>&) { doc.Fire(doc.Body(), "nblogin"); });
    for (const char* url : {"https://example.com/", "https://a.example.test/", "https://b.example.test/",
                            "https://api.example.test/fundamentals/res.php"})
      HeadlessWebPages::Set(url, "<html><body>page</body></html>");
  }
  ~TestWindowPagesTest() override {
    for (auto& p : pages)
      if (p->GetSafeHwnd()) p->DestroyWindow();
    pages.clear();
    for (auto& w : windows)
      if (w && w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    plat::SetFileDialogHandler(nullptr);
    Settle();
  }
  template <class W, class L>
  W& Open() {
    auto w = std::make_unique<W>(nbtest::TestContext());
    W& ref = *w;
    EXPECT_TRUE(w->Create(Kind<L>()));
    windows.push_back(std::move(w));
    Settle();
    return ref;
  }
  // The named page of a window's settings, made as the settings dialog makes it.
  template <class Form>
  HtmlFormPage<Form>* Page(QVBaseWnd2& w, const std::string& name) {
    for (auto& [n, page] : w.CreateSettingsForm()) {
      if (n != name) continue;
      auto* hosted = dynamic_cast<HtmlFormPage<Form>*>(page.get());
      if (!hosted || !hosted->Create(hosted->templateId, &host)) return nullptr;
      pages.push_back(page);
      for (int i = 0; i < 50 && !(hosted->form && hosted->form->loaded); ++i) Settle();
      return hosted->form && hosted->form->loaded ? hosted : nullptr;
    }
    return nullptr;
  }
  static HtmlElement::Ptr Input(QVFormWindowsHtml& form, const char16_t* id) { return htmltest::Input(form, id); }
  static std::string Value(QVFormWindowsHtml& form, const char16_t* id) { return htmltest::Value(form, id); }
  static void Type(QVFormWindowsHtml& form, const char16_t* id, const std::string& text) {
    htmltest::Type(form, id, text);
  }
  std::vector<std::string> Loads(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& l : HeadlessWebPages::Loads())
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
};

// The browser test window: the demonstration page first; OK reloads the typed address, which
// survives the saved settings; Cancel after an earlier OK puts back the address of the
// moment the page was opened; the picker's path lands in the input; the input has the focus
// 200 ms after the page is ready.
TEST_F(TestWindowPagesTest, BrowserTestAddressPage) {
  auto& w = Open<NBBrowserTestWnd, LayoutBrowserTest>();
  ASSERT_TRUE(HeadlessBrowserPage::Newest());
  EXPECT_EQ(HeadlessBrowserPage::Newest()->loads, (std::vector<std::string>{kDemonstrationPage}));

  auto* page = Page<FormBrowserTestWnd>(w, "Extension");
  ASSERT_TRUE(page);
  FormBrowserTestWnd& form = *page->form;
  EXPECT_EQ(Value(form, u"url"), kDemonstrationPage);
  EXPECT_NE(form.control.Document()->ActiveElement(), Input(form, u"url"));
  Advance(FormAddressPage::kFocusDelay);
  EXPECT_EQ(form.control.Document()->ActiveElement(), Input(form, u"url"));

  Type(form, u"url", "https://a.example.test/");
  page->SavePage();
  Settle();
  EXPECT_EQ(w.Address().value, "https://a.example.test/");
  EXPECT_EQ(HeadlessBrowserPage::Newest()->loads, (std::vector<std::string>{"https://a.example.test/"}));
  const std::string saved = w.GetEmbedString(w.GetEmbedVersion());
  EXPECT_NE(saved.find("U:"), std::string::npos) << saved;
  auto& again = Open<NBBrowserTestWnd, LayoutBrowserTest>();
  again.SetEmbedString(again.GetEmbedVersion(), saved);
  EXPECT_EQ(again.Address().value, "https://a.example.test/");

  // A second opening: edited, then cancelled.
  auto* second = Page<FormBrowserTestWnd>(w, "Extension");
  ASSERT_TRUE(second);
  Type(*second->form, u"url", "https://b.example.test/");
  EXPECT_EQ(w.Address().value, "https://b.example.test/");
  EXPECT_TRUE(second->OKToCancel());
  EXPECT_EQ(w.Address().value, "https://a.example.test/");

  // The picker starts at the input's path and its choice goes into the input.
  plat::FileDialogRequest seen;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    seen = r;
    r.chosen = {"/pages/a.htm"};
  });
  Type(*second->form, u"url", "/home/dev/pages/old.htm");
  second->form->control.Document()->Click(Input(*second->form, u"browse_html"));
  EXPECT_EQ(Value(*second->form, u"url"), "/pages/a.htm");
  EXPECT_EQ(seen.fileName, "old.htm");
  EXPECT_EQ(seen.initialDir, "/home/dev/pages");
  ASSERT_FALSE(seen.filters.empty());
  EXPECT_EQ(seen.filters[0].second, "*.htm");
  // A cancelled picker changes nothing.
  plat::SetFileDialogHandler([](plat::FileDialogRequest& r) { r.chosen.clear(); });
  second->form->control.Document()->Click(Input(*second->form, u"browse_html"));
  EXPECT_EQ(Value(*second->form, u"url"), "/pages/a.htm");
}

// The HTML test window reloads through its own base; a page without the input saves the
// fallback address.
TEST_F(TestWindowPagesTest, HtmlTestAddressPageAndItsFallback) {
  auto& w = Open<NBHtmlTestWnd, LayoutHtmlTest>();
  EXPECT_EQ(Loads("example.com"), (std::vector<std::string>{"https://example.com/"}));
  auto* page = Page<FormHtmlTestWnd>(w, "Extension");
  ASSERT_TRUE(page);
  Type(*page->form, u"url", "https://b.example.test/");
  page->SavePage();
  Settle();
  EXPECT_EQ(Loads("b.example.test"), (std::vector<std::string>{"https://b.example.test/"}));

  auto input = Input(*page->form, u"url");
  input->Parent()->RemoveChild(input.get());
  page->form->SaveHtml();
  EXPECT_EQ(w.Address().value, kDemonstrationPage);
}

// The logged-in test window: nothing before the web login; then its address once; a symbol
// already shown changes nothing, a new one reloads the same address; its page's fallback is
// the fundamentals address with "?ticker=T".
TEST_F(TestWindowPagesTest, HtmlTestLoggedInFollowsTheLoginAndNewSymbols) {
  const std::string address = "https://api.example.test/fundamentals/res.php?ticker=T";
  auto& w = Open<NBHtmlTestLoggedInWnd, LayoutHtmlTestLoggedIn>();
  EXPECT_EQ(w.FallbackAddress(), address);
  EXPECT_TRUE(w.LoggedIn());
  EXPECT_EQ(Loads("fundamentals"), (std::vector<std::string>{address}));
  auto group = nbtest::TestGroups().GetGroup(4);
  w.SetGroup(group);
  group->SetSymbol("IBM", 0, "", nullptr);
  Settle();
  EXPECT_EQ(Loads("fundamentals").size(), 2u);
  group->SetSymbol("IBM", 0, "", nullptr);
  w.OnSymbolChanged();
  Settle();
  EXPECT_EQ(Loads("fundamentals").size(), 2u);
  group->SetSymbol("MSFT", 0, "", nullptr);
  Settle();
  EXPECT_EQ(Loads("fundamentals"), (std::vector<std::string>{address, address, address}));
  w.SetGroup(nullptr);

  auto* page = Page<FormHtmlTestLoggedInWnd>(w, "Extension");
  ASSERT_TRUE(page);
  auto input = Input(*page->form, u"url");
  input->Parent()->RemoveChild(input.get());
  w.Address().Set("https://b.example.test/");
  page->form->SaveHtml();
  EXPECT_EQ(w.Address().value, address);
}

// Linked to a group without a symbol, the window still loads its page once logged in.
TEST_F(TestWindowPagesTest, HtmlTestLoggedInLinkedToAGroupWithoutASymbolLoadsAtTheLogin) {
  auto made = std::make_unique<NBHtmlTestLoggedInWnd>(nbtest::TestContext());
  NBHtmlTestLoggedInWnd& w = *made;
  auto kind = Kind<LayoutHtmlTestLoggedIn>();
  kind->linkMode = 1;
  EXPECT_TRUE(w.Create(kind));
  windows.push_back(std::move(made));
  Settle();
  ASSERT_EQ(w.GetSymbol(), "");
  EXPECT_TRUE(w.LoggedIn());
  EXPECT_EQ(Loads("fundamentals").size(), 1u) << "loaded at the login";
}

// The chat's "Testing" page only in test mode; a pasted answer's tokens reach the page on OK.
TEST_F(TestWindowPagesTest, ChatTestingPageSendsPastedTokens) {
  std::vector<std::function<void(const std::string&, const std::string&, const std::string&)>> requests;
  NBAIChatWnd::SetTokenRequester([&](auto callback) { requests.push_back(std::move(callback)); });
  config->Windows()->AIChatUrl.Set("https://portal.example.test/finchat");
  auto& w = Open<NBAIChatWnd, LayoutAIChat>();
  HeadlessBrowserPage* browser = HeadlessBrowserPage::Newest();
  ASSERT_TRUE(browser);
  browser->FinishLoad();
  Settle();
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& [n, p] : w.CreateSettingsForm()) out.push_back(n);
    return out;
  };
  config->Test().TestMode.Set(false);
  for (const auto& n : names()) EXPECT_NE(n, "Testing");
  config->Test().TestMode.Set(true);
  auto* page = Page<FormAIChatWnd>(w, "Testing");
  ASSERT_TRUE(page);
  EXPECT_EQ(Value(*page->form, u"auth_json"), "");
  Type(*page->form, u"auth_json", R"({"access_token":"pasted-a","refresh_token":"pasted-r"})");
  page->SavePage();
  Settle();
  ASSERT_FALSE(browser->sent.empty());
  EXPECT_EQ(browser->sent.back(),
            R"(["event","nb-trader-finchat-auth",{"access_token":"pasted-a","refresh_token":"pasted-r","LoggedInAccount":"trader7"}])");
  EXPECT_EQ(w.AccessToken(), "pasted-a");
  NBAIChatWnd::SetTokenRequester(nullptr);
}

TEST(ChatTestingTokens, ReadingStopsAtTheFirstError) {
  const struct {
    const char* text;
    const char* access;
    const char* refresh;
  } cases[] = {
      {R"({"access_token":"a","refresh_token":"r"})", "a", "r"},
      {R"({"access_token":"a","refresh_token":5})", "a", "old-r"},
      {R"({"access_token":"a"})", "a", "old-r"},
      {R"({"refresh_token":"r"})", "old-a", "old-r"},
      {R"({"access_token":1,"refresh_token":"r"})", "old-a", "old-r"},
      {R"(["a","r"])", "old-a", "old-r"},
      {"not json", "old-a", "old-r"},
  };
  for (const auto& c : cases) {
    std::string access = "old-a", refresh = "old-r";
    FormAIChatWnd::ReadTokens(c.text, access, refresh);
    EXPECT_EQ(access, c.access) << c.text;
    EXPECT_EQ(refresh, c.refresh) << c.text;
  }
}

}  // namespace

namespace {

// The developer's "Browser" window: a top-level window on the demonstration page, gone with
// the program's end.
TEST_F(TestWindowPagesTest, DeveloperBrowserWindowOpensOnTheDemonstrationPage) {
  OpenTestBrowserWindow();
  ASSERT_EQ(TestBrowserWindowCount(), 1u);
  HeadlessBrowserPage* page = HeadlessBrowserPage::Newest();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->loads, (std::vector<std::string>{kDemonstrationPage}));
  EXPECT_FALSE(page->options.engineCommands);
  EXPECT_EQ(page->host.GetWindowTextString(), "Browser");
  EXPECT_EQ(page->host.GetParent(), nullptr);
  CloseTestBrowserWindows();
  EXPECT_EQ(TestBrowserWindowCount(), 0u);
}

}  // namespace

namespace {

// Installed as the program installs them, the content windows' Layouts take their page
// addresses from the Windows settings.
TEST_F(TestWindowPagesTest, ContentLayoutsTakeTheirAddressesFromTheWindowsSettings) {
  InstallBrowserWindows();
  config->Rights().UserRightsShortRequest.Set(true);
  config->Windows()->RankingsDailyUrl.Set("https://r.example.test/daily");
  config->Windows()->ShortRequestUrl.Set("https://s.example.test/short");
  const std::pair<const char*, std::string> cases[] = {
      {"Fundamentals", "https://api.example.test/fundamentals/res.php"},
      {"TipRanks Daily Ratings", "https://r.example.test/daily"},
      {"Short Request", "https://s.example.test/short"},
      {"HtmlTestLoggedIn", "https://api.example.test/fundamentals/res.php?ticker=T"},
  };
  for (const auto& [name, url] : cases) {
    auto l = std::static_pointer_cast<LayoutHTMLLoggedInWnd>(CreateLayoutForType(name, config.get()));
    ASSERT_TRUE(l) << name;
    EXPECT_EQ(l->url, url) << name;
  }
  LayoutEnvironment::Instance().windowsUrl = nullptr;
}

}  // namespace
