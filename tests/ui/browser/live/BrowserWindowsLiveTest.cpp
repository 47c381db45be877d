// The browser and HTML windows on the live engine against an https page server with a
// certificate of a test authority of ours (trusted through SSL_CERT_FILE, as the program's
// own connections are): the user agent the server sees, chat tokens only to the chat page's
// origin, the context menu only with the right, an HTML window's login, pageshow and nbevent.
// Timed calls of the windows run only when a test fires them, so a window enabled before
// that was enabled by its page's pageshow.
#include <gtest/gtest.h>

#include "tests/support/LogRecordingMarketData.h"
#include "tests/support/TestGroups.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"


#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WebView.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "sim/peers/TestCertificateAuthority.h"
#include "sim/peers/WebPageServer.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/QueuePump.h"
#include "ui/browser/BrowserLive.h"
#include "ui/browser/BrowserRuntime.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/BrowserWndHandler.h"
#include "ui/browser/ContentWindows.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/draw/OffDraw.h"
#include "ui/html/HtmlText.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/options/VerolithWnd.h"

// After ours: Qt's "slots" keyword clashes with our names, Xlib's macros with Qt's.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include "tests/support/TestWindowContext.h"
#include "tests/support/TokenAnsweringLink.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::GroupManager;
using nbui::frame::LayoutAIChat;
using nbui::frame::LayoutBrowserTest;
using nbui::frame::LayoutFundamentals;
using nbui::frame::LayoutHTMLLoggedInWnd;
using nbui::frame::LayoutVerolith;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::RECT;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::browser::BrowserUserAgent;
using nbui::browser::BrowserWndHandler;
using nbui::browser::HTMLLoggedInWnd;
using nbui::browser::NBAIChatWnd;
using nbui::browser::NBBrowserTestWnd;
using nbui::browser::NBFundamentalsWnd;
using nbui::browser::UseLiveBrowser;
using nbui::html::ComVariant;
using nbui::html::SetHtmlBackendFactory;
using nbui::html::UseLiveHtmlBackend;
using nbui::news::LayoutNews2;
using nbui::news::LayoutNewsStory;
using nbui::news::NBNewsStoryWnd;
using nbui::news::QVNewsWnd2;
using nbui::options::NBVerolithWnd;
using nbbusiness::Application;
using nbrt::ObserverScheduler;
namespace verolith = nbui::options::verolith;

using nbnews::HeadlinesSnapShot;
using nbnews::NewsStoryOpen;

#undef KeyPress
#undef KeyRelease

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

namespace fs = std::filesystem;

using Host = nbtest::HostFrameWnd;

constexpr char kChatPage[] = R"(<!doctype html><html><body><p id=who>waiting</p><script>
window.addEventListener('nb-trader-finchat-auth', function (e) {
  document.getElementById('who').textContent = e.detail.LoggedInAccount;
  fetch('/got?host=' + location.hostname + '&account=' + e.detail.LoggedInAccount + '&n=' + e.detail.access_token.length);
});
</script></body></html>)";
// On another origin: asks for tokens, then tells the server it is done asking.
constexpr char kOtherOriginPage[] = R"(<!doctype html><html><body><script>
var tries = 0;
(function ask() {
  if (typeof nb_from_host === 'function' || tries > 20) {
    window.dispatchEvent(new Event('nb-request-token'));
    setTimeout(function () { fetch('/asked?host=' + location.hostname); }, 300);
  } else { ++tries; setTimeout(ask, 100); }
})();
</script></body></html>)";
// The strategy page: it waits for the host's script, asks for its tokens again (the script
// runs a second time), then says it is ready once and reports the host's events it hears.
constexpr char kStrategyPage[] = R"(<!doctype html><html><body><script>
window.addEventListener('nb-trader-verolith-auth', function (e) {
  fetch('/auth-seen?host=' + location.hostname + '&account=' + e.detail.TradingAccount);
});
window.addEventListener('nb-trader-ui-data', function () { fetch('/ui-data-seen?host=' + location.hostname); });
(function wait() {
  if (typeof nb_from_host !== 'function') { setTimeout(wait, 50); return; }
  window.dispatchEvent(new Event('nb-request-token'));
  setTimeout(function () {
    window.dispatchEvent(new CustomEvent('nb-trader-verolith-symbol-ready', { detail: { symbol: 'IBM' } }));
    setTimeout(function () { fetch('/strategy-done?host=' + location.hostname); }, 300);
  }, 300);
})();
</script></body></html>)";
// A page of another site probes what the program's bridge offers it, forges the requests the
// program's pages make, then says what it found.
constexpr char kProbePage[] = R"(<!doctype html><html><body><script>
var found = [typeof nb_to_host, typeof qt, typeof QWebChannel, typeof nbDeliver].join(',');
window.dispatchEvent(new CustomEvent('nb-to-host', { detail: JSON.stringify(['event', 'nb-request-token', {}]) }));
window.dispatchEvent(new Event('nb-request-token'));
try { nb_to_host('event', 'nb-request-token', {}); } catch (e) {}
try {
  new QWebChannel(qt.webChannelTransport, function (c) {
    c.objects.nbhost.post(JSON.stringify(['event', 'nb-request-token', {}]));
  });
} catch (e) {}
setTimeout(function () { fetch('/probe-saw?host=' + location.hostname + '&found=' + found); }, 500);
</script></body></html>)";
constexpr char kMenuPage[] = R"(<!doctype html><html><body style="height: 300px"><script>
document.addEventListener('contextmenu', function () { fetch('/context-menu'); });
</script></body></html>)";

struct BrowserWindowsLive : ::testing::Test {
  static bool EnsureApplication() {
    if (!nbtest::XvfbServer::Available() && !(std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) return false;
    if (!nbtest::XvfbServer::EnsureProcessDisplay()) return false;
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);  // the tests run as root in CI
    plat::GuiApplication::EnsureCreated();
    return true;
  }

  void SetUp() override {
    NB_NEED(EnsureApplication(), "no display and no Xvfb");
    rt_test::AttachMain();
    schedStrand = Strand::Create(schedPort.Port());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(schedStrand.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
    // The server's certificate verifies against our authority only.
    const nbsim::IssuedCert cert = ca.Issue({});
    caFile = fs::temp_directory_path() / ("nb-live-ca-" + std::to_string(::getpid()) + ".pem");
    std::ofstream(caFile) << ca.CertPem();
    setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    server = std::make_unique<nbsim::WebPageServer>(nbsim::LoopbackTls{cert.CertPem(), cert.KeyPem(), "", false});
    server->AddFolder(NB_SIM_WEB_PAGES);
    server->SetPage("/chat", kChatPage);
    server->SetPage("/elsewhere", kOtherOriginPage);
    server->SetPage("/menu", kMenuPage);
    server->SetPage("/strategy", kStrategyPage);
    config = std::make_unique<QVConfig>("trader7", true, nbtest::QuietSectionHosts());
    config->SetPassword("s3cret-pass");
    QVConfig::current = config.get();
    const std::string site = server->Origin();
    config->Windows()->AIChatUrl.Set(site + "/chat");
    config->Windows()->WebLoginUrl.Set(site + "/tipranks/go.php");
    config->Windows()->FundamentalsUrl.Set(site + "/fundamentals/res.php");
    UseLiveHtmlBackend();
    UseLiveBrowser();
    ASSERT_TRUE(host.CWnd::CreateEx(0, nullptr, "live host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
  }

  void TearDown() override {
    for (auto& w : windows)
      if (w && w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    HTMLLoggedInWnd::ResetLogin();
    NBAIChatWnd::SetTokenRequester(nullptr);
    if (host.GetSafeHwnd()) host.DestroyWindow();
    Settle();
    plat::ShutdownWebEngine();
    SetHtmlBackendFactory(nullptr);
    QVConfig::current = nullptr;
    config.reset();
    server.reset();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    schedStrand.reset();
    schedPort.Drain();
    unsetenv("SSL_CERT_FILE");
    std::error_code ec;
    fs::remove(caFile, ec);
  }

  void Settle() {
    for (int i = 0; i < 20; ++i) {
      nbtest::PumpPending();
      if (schedPort.Drain() == 0) break;
    }
  }
  bool Until(const std::function<bool()>& done) {
    return nbtest::PumpUntil([&] {
      schedPort.Drain();
      return done();
    });
  }
  std::optional<nbsim::WebPageServer::Request> Asked(const std::string& path, const std::string& query = "") {
    std::optional<nbsim::WebPageServer::Request> found;
    Until([&] {
      for (const auto& r : server->Requests())
        if (r.path == path && r.target.find(query) != std::string::npos) {
          found = r;
          return true;
        }
      return false;
    });
    return found;
  }
  std::string Dump() {
    std::string out = "requests:";
    for (const auto& r : server->Requests()) out += " " + r.target;
    return out;
  }
  size_t Count(const std::string& path) {
    size_t n = 0;
    for (const auto& r : server->Requests()) n += r.path == path;
    return n;
  }
  template <class W, class L>
  W& Open(std::string url = {}) {
    auto kind = std::make_shared<L>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 800, 500};
    if constexpr (std::is_base_of_v<LayoutHTMLLoggedInWnd, L>) kind->url = url;
    auto w = std::make_unique<W>(nbtest::TestContext());
    W& ref = *w;
    EXPECT_TRUE(w->Create(kind));
    windows.push_back(std::move(w));
    Settle();
    return ref;
  }
  QWebEngineView* ViewIn(CWnd& w) { return plat::QtWindowBackend::WidgetOf(w)->findChild<QWebEngineView*>(); }

  nbsim::TestCertificateAuthority ca;
  fs::path caFile;
  std::unique_ptr<nbsim::WebPageServer> server;
  rt_test::ManualPort schedPort;
  StrandPtr schedStrand;
  nbtest::ManualSchedulerTimer* timer = nullptr;
  std::unique_ptr<QVConfig> config;
  Host host;
  std::vector<std::unique_ptr<QVBaseWnd2>> windows;
  // The host the strategy window logs through, and its application log lines.
  nbtest::LogRecordingMarketData marketData;
  std::vector<std::pair<std::string, std::string>>& lines = marketData.logLines;
};

// The chat page on its own origin gets the tokens; the server sees the program's user agent.
// A chat window whose page went to another origin hands nothing over and is not heard.
TEST_F(BrowserWindowsLive, ChatTokensGoOnlyToTheChatOriginAndTheServerSeesOurUserAgent) {
  int requests = 0;
  NBAIChatWnd::SetTokenRequester([&](auto callback) {
    ++requests;
    callback("live-access", "live-refresh", "Bearer");
  });
  Open<NBAIChatWnd, LayoutAIChat>();
  auto got = Asked("/got", "host=127.0.0.1");
  ASSERT_TRUE(got) << "the chat page got no tokens";
  EXPECT_NE(got->target.find("account=trader7&n=11"), std::string::npos) << got->target;
  auto page = Asked("/chat");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Header("user-agent"), BrowserUserAgent(Application::GetVersionText(), plat::WebEngineVersion()));
  EXPECT_EQ(page->Header("user-agent").find(' '), std::string::npos);

  // The same window type, its page sent to another origin (localhost is not 127.0.0.1).
  config->Windows()->AIChatUrl.Set(server->Origin() + "/chat-moved");
  server->SetPage("/chat-moved", "<script>location.href = '" + server->Origin("localhost") + "/elsewhere';</script>");
  const int before = requests;
  Open<NBAIChatWnd, LayoutAIChat>();
  ASSERT_TRUE(Asked("/asked", "host=localhost")) << "the other origin's page did not run";
  Settle();
  EXPECT_EQ(requests, before + 1);  // the first page's ready asked; the other origin's request was refused
  for (const auto& r : server->Requests()) EXPECT_EQ(r.target.find("/got?host=localhost"), std::string::npos);
}

// What a page of any other site reaches of the program through a browser window's bridge:
// nothing. The chat window's page that leads elsewhere, and the developer's browser on an
// address the trader chose: the page finds no nb_to_host and no channel, and what it forges
// does not even reach the host to be refused.
TEST_F(BrowserWindowsLive, APageOfAnotherSiteReachesNothingThroughTheBridge) {
  // Messages that reached the host from a page off the window's origin, refused there.
  std::vector<std::string> refusals;
  BrowserWndHandler::SetLog([&](const std::string& text) {
    if (text.find("page message") != std::string::npos) refusals.push_back(text);
  });
  int requests = 0;
  NBAIChatWnd::SetTokenRequester([&](auto callback) {
    ++requests;
    callback("probe-access", "probe-refresh", "Bearer");
  });
  server->SetPage("/probe", kProbePage);
  server->SetPage("/chat-leaves", "<script>location.href = '" + server->Origin("localhost") + "/probe';</script>");
  config->Windows()->AIChatUrl.Set(server->Origin() + "/chat-leaves");
  Open<NBAIChatWnd, LayoutAIChat>();
  auto saw = Asked("/probe-saw", "host=localhost");
  ASSERT_TRUE(saw) << Dump();
  EXPECT_NE(saw->target.find("found=undefined,undefined,undefined,undefined"), std::string::npos) << saw->target;
  Settle();
  EXPECT_EQ(requests, 1) << "only the window's own ready asked for the tokens";
  EXPECT_TRUE(refusals.empty()) << refusals.front();

  auto& browser = Open<NBBrowserTestWnd, LayoutBrowserTest>();
  browser.Browse(server->Origin() + "/probe");
  saw = Asked("/probe-saw", "host=127.0.0.1");
  ASSERT_TRUE(saw) << Dump();
  EXPECT_NE(saw->target.find("found=undefined,undefined,undefined,undefined"), std::string::npos) << saw->target;
  Settle();
  EXPECT_TRUE(refusals.empty()) << refusals.front();
  BrowserWndHandler::SetLog(nullptr);
}

// A menu of the window layer's own (made without a parent); the engine's view parents its own
// menu, which may show with the right while the test looks.
QMenu* ShownMenu() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible() && !menu->parentWidget()) return menu;
  return nullptr;
}

// The strategy page on the engine: the injected script run twice adds its listeners once, the
// page's events reach the window, the host's reach the page; a page on another origin gets
// nothing and is not heard.
TEST_F(BrowserWindowsLive, TheStrategyPageBridgeOnTheEngine) {
  nbtest::TokenAnsweringLink tokens{*config};
  tokens.atOnce = nbtest::TokenAnsweringLink::Tokens{"strategy-access", "strategy-refresh", "Bearer"};
  const int& requests = tokens.requests;
  auto group = nbtest::TestGroups().GetGroup(9);
  group->SetSymbol("IBM", 0, "", nullptr);
  auto open = [&](const std::string& url) {
    config->Windows()->VerolithUrl.Set(url);
    auto kind = std::make_shared<LayoutVerolith>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 800, 500};
    kind->linkMode = 0;
    auto w = std::make_unique<NBVerolithWnd>(nbtest::TestWindowContext(QVConfig::current, marketData));
    w->SetGroup(group);
    EXPECT_TRUE(w->Create(kind));
    windows.push_back(std::move(w));
    Settle();
  };
  open(server->Origin() + "/strategy?symbol={symbol}");
  ASSERT_TRUE(Asked("/strategy-done", "host=127.0.0.1")) << Dump();
  ASSERT_TRUE(Asked("/auth-seen", "host=127.0.0.1")) << Dump();
  EXPECT_TRUE(Asked("/ui-data-seen", "host=127.0.0.1"));
  EXPECT_EQ(requests, 2);  // the page's ready, then its own request
  size_t ready = 0;
  for (const auto& [c, t] : lines) ready += c == "VerolithHandleEvent" && t.rfind("nb-trader-verolith-symbol-ready", 0) == 0;
  EXPECT_EQ(ready, 1u);  // one listener, though the script ran twice
  for (const auto& [c, t] : lines) EXPECT_EQ(t.find("strategy-access"), std::string::npos) << c;

  // Another origin: moved there by its own address, it hears nothing and is not heard.
  lines.clear();
  server->SetPage("/strategy-moved", "<script>location.href = '" + server->Origin("localhost") +
                                          "/strategy'; setTimeout(function () { fetch('/still-here'); }, 300);</script>");
  open(server->Origin() + "/strategy-moved");
  // Its page stays where it is (it goes on to say so): the window refused the move.
  ASSERT_TRUE(Asked("/still-here")) << Dump();
  for (const auto& r : server->Requests())
    EXPECT_EQ(r.Header("host").rfind("localhost", 0), std::string::npos) << "left its origin: " << r.target;
  group->SetSymbol("", 0, "", nullptr);
}

// A right click in the page opens no menu without the right; with it the engine's view offers
// its menu. (On Xvfb the engine makes no menu request for a synthetic click, so the menu
// itself is not waited for.)
TEST_F(BrowserWindowsLive, TheContextMenuNeedsTheRight) {
  // A right click through the display, as a user makes it, inside the window's page.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  auto rightClick = [&](CWnd& w) {
    RECT r{};
    w.GetWindowRect(&r);
    XTestFakeMotionEvent(display, -1, r.left + 100, r.top + 100, 0);
    XTestFakeButtonEvent(display, 3, True, 0);
    XTestFakeButtonEvent(display, 3, False, 0);
    XFlush(display);
  };
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "with the right" : "without the right");
    config->Rights().UserRightsHtmlTestWnd.Set(right);
    auto& w = Open<NBBrowserTestWnd, LayoutBrowserTest>();
    w.Browse(server->Origin() + "/menu");
    ASSERT_TRUE(Until([&] { return w.ShownBrowser() && w.IsWindowEnabled() && ViewIn(w); }));
    const size_t menus = Count("/context-menu");
    // The page hears the click once its first frame is up; the click is made again until then.
    ASSERT_TRUE(Until([&] {
      if (Count("/context-menu") > menus) return true;
      rightClick(w);
      Settle();
      return Count("/context-menu") > menus;
    })) << Dump();
    Settle();
    EXPECT_EQ(ShownMenu(), nullptr);  // no menu of the layer's own
    // With the right the engine's view offers its own menu (with "Inspect"); without it none.
    EXPECT_EQ(ViewIn(w)->contextMenuPolicy(), right ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    w.DestroyWindow();  // the next one takes the clicks
    Settle();
  }
  XCloseDisplay(display);
}

// A page whose process ends (the kernel kills it under memory pressure) loads again at its
// address, in a new view; the log says so and the window stays as it was.
TEST_F(BrowserWindowsLive, APageWhoseProcessEndsLoadsAgainAtItsAddress) {
  std::vector<std::string> log;
  nbui::draw::OffDraw::SetDebugLog([&](const std::string&, const std::string& line) { log.push_back(line); });
  server->SetPage("/shown", "<!doctype html><html><body><p>shown</p><script>fetch('/shown-ran');</script></body></html>");
  auto& w = Open<NBBrowserTestWnd, LayoutBrowserTest>();
  const std::string address = server->Origin() + "/shown";
  w.Browse(address);
  // The window's view that shows the page.
  const auto showing = [&]() -> QWebEngineView* {
    for (auto* v : plat::QtWindowBackend::WidgetOf(w)->findChildren<QWebEngineView*>())
      if (v->page() && v->page()->url().toString().toStdString() == address) return v;
    return nullptr;
  };
  ASSERT_TRUE(Until([&] { return Count("/shown-ran") == 1 && w.ShownBrowser() && w.IsWindowEnabled() && showing(); }))
      << Dump();
  const QPointer<QWebEngineView> view = showing();
  RECT before{};
  w.GetWindowRect(&before);
  const qint64 pid = view->page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(Until([&] { return Count("/shown-ran") == 2; })) << Dump() << ::testing::PrintToString(log);
  EXPECT_EQ(Count("/shown"), 2u);
  EXPECT_EQ(w.ShownBrowser()->Url(), address);
  ASSERT_TRUE(Until([&] { return showing() && showing() != view; }));
  EXPECT_NE(showing()->page()->renderProcessPid(), pid);
  RECT after{};
  w.GetWindowRect(&after);
  EXPECT_TRUE(before.left == after.left && before.top == after.top && before.right == after.right &&
              before.bottom == after.bottom);
  EXPECT_TRUE(w.IsWindowEnabled());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
    return l.find("\"" + address + "\" ended") != std::string::npos && l.find("loading the page again") != std::string::npos;
  })) << ::testing::PrintToString(log);
  nbui::draw::OffDraw::SetDebugLog(nullptr);
}

// A logged-in window on https pages: the hidden login page takes the user's name and password
// and logs in; the window's page loads, its pageshow enables the window before the 5 s call
// (never fired here), and its nbevent reaches the window (a peer's ticker sets the group's
// symbol).
TEST_F(BrowserWindowsLive, FundamentalsLogsInLoadsAndHearsItsPage) {
  auto& w = Open<NBFundamentalsWnd, LayoutFundamentals>(config->Windows()->FundamentalsUrl.value);
  ASSERT_TRUE(Asked("/tipranks/signed-in", "user=trader7"));
  ASSERT_TRUE(Asked("/fundamentals/res.php")) << Dump();
  ASSERT_TRUE(Until([&] { return w.LoadCount() > 0 && w.Document() && w.IsWindowEnabled(); }));
  EXPECT_EQ(w.DisabledLoad(), 0);  // pageshow came
  auto group = nbtest::TestGroups().GetGroup(6);
  w.SetGroup(group);
  w.InvokeScript("eval", {ComVariant::FromString("document.querySelector('.peer').click();")});
  EXPECT_TRUE(Until([&] { return group->GetSymbol() == "MSFT"; }));
  w.SetGroup(nullptr);
  for (const auto& r : server->Requests()) EXPECT_EQ(r.target.find("s3cret"), std::string::npos) << r.target;
}

// The engine trusts the configured authority itself, as the program's own connections do: a
// page of a server whose certificate it issued loads without a failed handshake first (the
// engine logs every one on stderr, here caught in a file).
TEST_F(BrowserWindowsLive, TheEnginesOwnCheckTrustsTheConfiguredAuthority) {
  const fs::path errors = fs::temp_directory_path() / ("nb-live-stderr-" + std::to_string(::getpid()) + ".txt");
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(saved, 0);
  ASSERT_GE(fd, 0);
  ::dup2(fd, 2);
  ::close(fd);
  auto& w = Open<NBFundamentalsWnd, LayoutFundamentals>(config->Windows()->FundamentalsUrl.value);
  const bool loaded = Asked("/fundamentals/res.php").has_value() &&
                      Until([&] { return w.LoadCount() > 0 && w.Document() && w.IsWindowEnabled(); });
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(errors);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::remove(errors, ec);
  ASSERT_TRUE(loaded) << Dump();
  EXPECT_EQ(text.find("handshake failed"), std::string::npos) << text;
  EXPECT_EQ(text.find("No matching issuer"), std::string::npos) << text;
}

// An HTML window's first page is the empty one its viewer loads before the site: the bridge is
// on it as on the site's page, so the window mirrors it and no page script error says the
// bridge is missing ("nb is not defined" on stderr, then an empty mirror).
std::vector<std::string>* g_pageMessages = nullptr;
void KeepPageMessages(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (g_pageMessages) g_pageMessages->push_back(text.toStdString());
}

TEST_F(BrowserWindowsLive, AnHtmlWindowsFirstEmptyPageHasTheBridge) {
  std::vector<std::string> messages, debug;
  g_pageMessages = &messages;
  const QtMessageHandler before = qInstallMessageHandler(&KeepPageMessages);
  nbui::draw::OffDraw::SetDebugLog([&](const std::string&, const std::string& line) { debug.push_back(line); });
  auto& w = Open<NBFundamentalsWnd, LayoutFundamentals>(config->Windows()->FundamentalsUrl.value);
  const bool loaded = Asked("/fundamentals/res.php").has_value() &&
                      Until([&] { return w.LoadCount() > 0 && w.Document() && w.IsWindowEnabled(); });
  qInstallMessageHandler(before);
  g_pageMessages = nullptr;
  nbui::draw::OffDraw::SetDebugLog(nullptr);
  ASSERT_TRUE(loaded) << Dump();
  for (const std::string& m : messages) EXPECT_EQ(m.find("is not defined"), std::string::npos) << m;
  for (const std::string& line : debug) EXPECT_EQ(line.find("gave no snapshot"), std::string::npos) << line;
}

// A story page on the engine, in a program whose HTML windows show web pages: a script and a
// picture on an https server that a story carries in (here put in by the bridge's world,
// past the page's cleaning) never run and are never fetched.
TEST_F(BrowserWindowsLive, AStoryPageRunsNoStoryScriptAndLoadsNothingRemote) {
  config->Rights().UserRightsNews.Set(true, false);
  auto& news = Open<QVNewsWnd2, LayoutNews2>();
  auto& story = Open<NBNewsStoryWnd, LayoutNewsStory>();
  auto headline = std::make_shared<HeadlinesSnapShot>();
  headline->symbols = {"", "MSFT"};
  headline->headline = "Shares rise";
  NewsStoryOpen open;
  open.window = news.Handle();
  open.headline = headline;
  open.story = "<p id=body>Body</p>";
  story.ShowStory(open);
  ASSERT_TRUE(Until([&] { return story.Document() != nullptr; }));
  QWebEngineView* view = ViewIn(story);
  ASSERT_NE(view, nullptr);
  const auto run = [&](const std::string& code) {
    std::optional<std::string> answer;
    view->page()->runJavaScript(QString::fromStdString(code), QWebEngineScript::ApplicationWorld,
                                [&](const QVariant& v) { answer = v.toString().toStdString(); });
    EXPECT_TRUE(Until([&] { return answer.has_value(); }));
    return answer.value_or("");
  };
  EXPECT_EQ(run("(function(){var s=document.createElement('script');"
                "s.textContent=\"document.body.setAttribute('data-ran','1')\";document.body.appendChild(s);"
                "document.body.setAttribute('data-probe','1');window.picture=new Image();"
                "window.picture.src='" + server->Origin() + "/pixel.png';document.body.appendChild(window.picture);"
                "return (document.body.getAttribute('data-probe')||'')+'/'+(document.body.getAttribute('data-ran')||'');})()"),
            "1/")
      << "the bridge's world ran, the page's script did not";
  ASSERT_TRUE(Until([&] { return run("String(window.picture.complete)") == "true"; }));
  EXPECT_EQ(Count("/pixel.png"), 0u) << Dump();
}

}  // namespace
