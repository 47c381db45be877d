// The HTML window bases on the headless page backend: numbered loads, the 5 s re-enable and
// pageshow (virtual time), keys, the page's nbevent, and the shared web login.
#include <gtest/gtest.h>

#include "config/KeyboardMapping.h"
#include "tests/ui/browser/BrowserTestSupport.h"
#include "platform/gui/MessagePump.h"
#include "ui/html/HtmlText.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::Layout2;
using nbui::frame::QVWnd;

using nbconfig::KeyboardMapping;
using plat::CWnd;
using plat::MSG;
using plat::RECT;
using nbui::browser::HTMLBaseWnd;
using nbui::browser::HTMLLoggedInWnd;
using nbui::browser::HeadlessWebPages;
using nbcommands::Command;

using nbui::html::ComVariant;
using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
namespace HtmlText = nbui::html::HtmlText;

namespace {

using browsertest::WindowFixture;

class TestHtmlWnd : public HTMLBaseWnd {
 public:

  using HTMLBaseWnd::HTMLBaseWnd;
  int readies = 0, windowChanges = 0;
  std::vector<std::pair<std::string, std::string>> events;
  void Listen() {
    ListenForDocUpdates([this](const std::string& t, const std::string& d) { events.emplace_back(t, d); });
  }

 protected:
  void OnReady() override { ++readies; }
  void OnWindowChanged(const HtmlElement::Ptr&, const HtmlElement::Ptr&) override { ++windowChanges; }
};

class TestLoggedInWnd : public HTMLLoggedInWnd {
 public:

  using HTMLLoggedInWnd::HTMLLoggedInWnd;
  int loggedIn = 0;
  std::string url = "https://pages.example.test/fund";

 protected:
  void OnLoggedIn() override {
    ++loggedIn;
    DisabledLoadURLAndOnReady(url);
  }
};

void FireNbEvent(HtmlDocument& doc, const std::string& detail) {
  HtmlEvent e;
  e.detail = detail;
  doc.Fire(doc.Body(), "nbevent", e);
}

struct HtmlWindowTest : WindowFixture {
  std::vector<std::unique_ptr<HTMLBaseWnd>> windows;
  HtmlWindowTest() {
    HeadlessWebPages::Set("https://pages.example.test/a", "<html><body><p id=a>A</p></body></html>");
    HeadlessWebPages::Set("https://pages.example.test/b", "<html><body><p id=b>B</p></body></html>");
    HeadlessWebPages::Set("https://pages.example.test/fund", "<html><body><p id=f>F</p></body></html>");
  }
  ~HtmlWindowTest() override {
    for (auto& w : windows)
      if (w && w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    Settle();
  }
  template <class W>
  W& Open() {
    auto w = std::make_unique<W>(nbtest::TestContext());
    W& ref = *w;
    EXPECT_TRUE(w->Create(Kind<Layout2>()));
    windows.push_back(std::move(w));
    Settle();
    return ref;
  }
  void Close(HTMLBaseWnd& w) {
    for (auto& p : windows)
      if (p.get() == &w) {
        p->DestroyWindow();
        p.reset();
      }
    Settle();
  }
};

TEST_F(HtmlWindowTest, OnlyTheNewestLoadRunsOnReadyAndReenablesAfterFiveSeconds) {
  auto& w = Open<TestHtmlWnd>();
  w.DisabledLoadURLAndOnReady("https://pages.example.test/a");
  w.DisabledLoadURLAndOnReady("https://pages.example.test/b");
  EXPECT_FALSE(w.IsWindowEnabled());
  Settle();
  EXPECT_EQ(w.readies, 1);
  EXPECT_TRUE(w.Document()->FindByIdOrName(u"b"));
  EXPECT_EQ(w.DisabledLoad(), 2);
  Advance(HTMLBaseWnd::kReenableDelay - plat::kTicksPerSecond);
  EXPECT_FALSE(w.IsWindowEnabled());
  Advance(plat::kTicksPerSecond);
  EXPECT_TRUE(w.IsWindowEnabled());
  EXPECT_EQ(w.DisabledLoad(), 0);
}

TEST_F(HtmlWindowTest, PageShowEnablesAtOnceAndVoidsTheTimedCall) {
  auto& w = Open<TestHtmlWnd>();
  w.DisabledLoadURLAndOnReady("https://pages.example.test/a");
  Settle();
  EXPECT_FALSE(w.IsWindowEnabled());
  w.Document()->Fire(w.Document()->Body(), "pageshow");
  EXPECT_TRUE(w.IsWindowEnabled());
  EXPECT_EQ(w.DisabledLoad(), 0);
  // A new load disables again; the older timed call does not enable it.
  w.DisabledLoadURLAndOnReady("https://pages.example.test/b");
  Advance(HTMLBaseWnd::kReenableDelay);
  Settle();
  EXPECT_EQ(w.DisabledLoad(), 2);
  EXPECT_FALSE(w.IsWindowEnabled());
  Advance(HTMLBaseWnd::kReenableDelay);
  EXPECT_TRUE(w.IsWindowEnabled());
}

TEST_F(HtmlWindowTest, DocUpdateEventsCarryTypeAndData) {
  auto& w = Open<TestHtmlWnd>();
  w.Listen();
  w.DisabledLoadURLAndOnReady("https://pages.example.test/a");
  Settle();
  struct Case {
    std::string detail;
    std::pair<std::string, std::string> seen;
  } cases[] = {{R"({"type":"tab_select_ev","data":"2"})", {"tab_select_ev", "2"}},
               {"", {"", ""}},
               {"null", {"", ""}},
               {R"({"type":"link_ticker"})", {"link_ticker", ""}},
               {R"({"type":"x","data":7})", {"x", "7"}}};
  for (const auto& c : cases) {
    w.events.clear();
    FireNbEvent(*w.Document(), c.detail);
    ASSERT_EQ(w.events.size(), 1u) << c.detail;
    EXPECT_EQ(w.events[0], c.seen) << c.detail;
  }
  // After a new page the listener moves with the window object.
  w.DisabledLoadURLAndOnReady("https://pages.example.test/b");
  Settle();
  w.events.clear();
  FireNbEvent(*w.Document(), R"({"type":"t","data":"d"})");
  EXPECT_EQ(w.events.size(), 1u);
  EXPECT_EQ(w.windowChanges, 2);
}

TEST_F(HtmlWindowTest, MarkupShowsAsThePage) {
  auto& w = Open<TestHtmlWnd>();
  w.SetHTMLAnOnReady("<html><body><p id=story>Story</p></body></html>");
  Settle();
  ASSERT_TRUE(w.Document());
  EXPECT_TRUE(w.Document()->FindByIdOrName(u"story"));
  EXPECT_EQ(w.readies, 1);
}

// The login page: the two fields; initiate_login fires nblogin unless told to stay silent.
struct LoginTest : HtmlWindowTest {
  bool answer = true;
  std::vector<std::string> filled;
  LoginTest() {
    config->Windows()->WebLoginUrl.Set("https://login.example.test/go.php");
    HeadlessWebPages::Set("https://login.example.test/go.php",
                          "<html><body><input id=siteappusername><input id=siteapppassword type=password></body></html>");
    HeadlessWebPages::SetScript("initiate_login", [this](HtmlDocument& doc, const std::vector<ComVariant>&) {
      for (const char16_t* id : {u"siteappusername", u"siteapppassword"}) {
        auto e = doc.FindByIdOrName(id);
        filled.push_back(e ? HtmlText::WideToUtf8(e->GetAttribute("value").value_or(u"")) : "<none>");
      }
      if (answer) doc.Fire(doc.Body(), "nblogin");
    });
  }
  size_t LoginVisits() const {
    size_t n = 0;
    for (const auto& l : HeadlessWebPages::Loads()) n += l.find("login.example.test") != std::string::npos;
    return n;
  }
};

TEST_F(LoginTest, OneVisitServesManyWindowsAndAFreshLoginFollowsWhenAllClosed) {
  auto& a = Open<TestLoggedInWnd>();
  auto& b = Open<TestLoggedInWnd>();
  EXPECT_EQ(LoginVisits(), 1u);
  EXPECT_EQ(filled, (std::vector<std::string>{"trader7", "s3cret-pass"}));
  EXPECT_EQ(a.loggedIn, 1);
  EXPECT_EQ(b.loggedIn, 1);
  EXPECT_TRUE(a.Document() && a.Document()->FindByIdOrName(u"f"));
  EXPECT_EQ(HTMLLoggedInWnd::LoggedInCount(), 2u);
  Close(a);
  Close(b);
  auto& c = Open<TestLoggedInWnd>();
  EXPECT_EQ(LoginVisits(), 2u);
  EXPECT_EQ(c.loggedIn, 1);
  for (const auto& line : log) EXPECT_EQ(line.find("s3cret-pass"), std::string::npos) << line;
}

TEST_F(LoginTest, ALoginThatNeverAnswersFailsAfterThirtySeconds) {
  answer = false;
  auto& a = Open<TestLoggedInWnd>();
  auto& b = Open<TestLoggedInWnd>();
  EXPECT_EQ(a.loggedIn, 0);
  EXPECT_TRUE(HTMLLoggedInWnd::LoginInProgress());
  Advance(HTMLLoggedInWnd::kLoginTimeout - plat::kTicksPerSecond);
  EXPECT_FALSE(a.LoginFailed());
  Advance(plat::kTicksPerSecond);
  EXPECT_TRUE(a.LoginFailed());
  EXPECT_TRUE(b.LoginFailed());
  EXPECT_FALSE(HTMLLoggedInWnd::LoginInProgress());
  Settle();
  ASSERT_TRUE(a.Document());
  EXPECT_NE(a.Document()->Body()->InnerText().value_or(u"").find(u"web login failed"), std::u16string::npos);
  // The next window starts a new login, which now answers.
  answer = true;
  auto& c = Open<TestLoggedInWnd>();
  EXPECT_EQ(LoginVisits(), 2u);
  EXPECT_EQ(c.loggedIn, 1);
}

// A login page that does not load fails the windows waiting on it at once, saying so.
TEST_F(LoginTest, ALoginPageThatDoesNotLoadFailsAtOnce) {
  config->Windows()->WebLoginUrl.Set("https://gone.example.test/go.php");
  auto& a = Open<TestLoggedInWnd>();
  Settle();
  EXPECT_TRUE(a.LoginFailed());
  EXPECT_FALSE(HTMLLoggedInWnd::LoginInProgress());
  EXPECT_TRUE(filled.empty());
  ASSERT_TRUE(a.Document());
  EXPECT_NE(a.Document()->Body()->InnerText().value_or(u"").find(u"did not load"), std::u16string::npos);
  // The next window tries again, and a page that loads logs it in.
  config->Windows()->WebLoginUrl.Set("https://login.example.test/go.php");
  auto& b = Open<TestLoggedInWnd>();
  EXPECT_EQ(b.loggedIn, 1);
}

TEST_F(LoginTest, ALoginAddressThatIsNotHttpsGetsNoPassword) {
  for (const char* url : {"http://login.example.test/go.php", "", "https:///go.php", "res://x/login.htm"}) {
    config->Windows()->WebLoginUrl.Set(url);
    filled.clear();
    auto& w = Open<TestLoggedInWnd>();
    EXPECT_TRUE(w.LoginFailed()) << url;
    EXPECT_TRUE(filled.empty()) << url;
    EXPECT_EQ(LoginVisits(), 0u) << url;
    Close(w);
  }
  EXPECT_TRUE(LogHas("not an https address"));
}

}  // namespace

namespace {

// Keys in an HTML window: other keys reach the window's hot keys first; the arrows go to the
// page, past the window's hot keys, its frame and the thread's key handling.
struct KeyTakingParent : CWnd {
  std::vector<WPARAM> seen;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) seen.push_back(msg->wParam);
    return FALSE;
  }
};

TEST_F(HtmlWindowTest, ArrowKeysGoToThePageOtherKeysToTheHotKeysFirst) {
  KeyTakingParent frame;
  ASSERT_TRUE(frame.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 500, 400}, nullptr, 0));
  auto kind = Kind<Layout2>();
  kind->parentWindow = nullptr;
  auto w = std::make_unique<TestHtmlWnd>(nbtest::TestContext());
  ASSERT_TRUE(w->CreateEx(0, nullptr, "html", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &frame, 1));
  w->DisabledLoadURLAndOnReady("https://pages.example.test/a");
  Settle();
  static char mapping = 0;
  static char command = 0;
  w->keyMapping = reinterpret_cast<KeyboardMapping*>(&mapping);
  std::vector<std::string> executed;
  std::vector<WPARAM> threadSaw;
  auto& env = QVWnd::Environment();
  env.commandFor = [](QVWnd*, const KeyboardMapping&, const MSG& msg) -> std::shared_ptr<Command> {
    if (msg.wParam != VK_F5 && msg.wParam != VK_LEFT && msg.wParam != VK_DOWN) return nullptr;
    return std::shared_ptr<Command>(std::shared_ptr<void>(), reinterpret_cast<Command*>(&command));  // a token, never read
  };
  env.execute = [&](QVWnd&, const std::string& keys, const std::shared_ptr<Command>&, Group*,
                    GroupMember*) {
    executed.push_back(keys);
  };
  plat::SetAppPreTranslate([&](MSG* msg) {
    if (msg->message == WM_KEYDOWN) threadSaw.push_back(msg->wParam);
    return false;
  });
  const struct {
    WPARAM vk;
    bool consumed;
    size_t executed, parentAndThread;
  } cases[] = {
      {VK_F5, true, 1, 0},    // a hot key: run, and the key goes no further
      {VK_LEFT, false, 1, 0}, // an arrow: to the page, unseen by hot keys, frame and thread
      {VK_DOWN, false, 1, 0},
      {'A', false, 1, 1},     // no command: on to the frame and the thread, then the page
  };
  for (const auto& c : cases) {
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = c.vk;
    EXPECT_EQ(plat::PreTranslateInput(msg), c.consumed) << c.vk;
    EXPECT_EQ(executed.size(), c.executed) << c.vk;
    EXPECT_EQ(frame.seen.size(), c.parentAndThread) << c.vk;
    EXPECT_EQ(threadSaw.size(), c.parentAndThread) << c.vk;
  }
  plat::SetAppPreTranslate(nullptr);
  env.commandFor = nullptr;
  env.execute = nullptr;
  w->DestroyWindow();
  frame.DestroyWindow();
  Settle();
}

}  // namespace
