// Browser pages in the live engine (a private Xvfb when the session has no display): the
// bridge's round trip page -> host -> page, and a picture of a browser window's page.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WebView.h"
#include "platform/gui/Wnd.h"

using plat::CRect;
using plat::CWnd;
using plat::RECT;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct LiveBrowser : ::testing::Test {
  CWnd parent;
  std::vector<std::pair<std::string, std::string>> messages;
  int loads = 0;
  std::unique_ptr<plat::BrowserView> view;

  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);  // the tests run as root in CI
    plat::GuiApplication::EnsureCreated();
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 320), nullptr, 0));
    plat::BrowserView::Callbacks callbacks;
    callbacks.loaded = [this](bool, const std::string&) { ++loads; };
    callbacks.message = [this](const std::string& json, const std::string& url) { messages.emplace_back(json, url); };
    view = std::make_unique<plat::BrowserView>(parent, RECT{0, 0, 480, 320}, plat::BrowserView::Options{}, callbacks);
  }
  void TearDown() override {
    view.reset();
    if (parent.GetSafeHwnd()) parent.DestroyWindow();
    // The engine's view goes with a deferred delete: done before the process ends, or the
    // engine's compositor thread outlives the page it draws.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool WaitFor(const std::function<bool()>& done) { return view->WaitFor(done, 60000); }
};

constexpr char kPage[] = R"(<!doctype html><html><head><style>
body { font: 20px sans-serif; background: #102030; color: #e0f0ff; margin: 24px; }
</style></head><body><h1>Bridge page</h1><p id=state>waiting</p><script>
window.nb_from_host = function (command, arg, det) {
  document.getElementById('state').textContent = 'host said ' + arg + ' ' + det.n;
  nb_to_host('event', 'got-' + arg, det);
};
nb_to_host('event', 'hello', { a: 1 });
</script></body></html>)";

TEST_F(LiveBrowser, BridgeRoundTripAndPicture) {
  view->SetHtml(kPage, "https://bridge.example.test/");
  ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }));
  EXPECT_EQ(messages[0].first, R"(["event","hello",{"a":1}])");
  view->SendToPage(R"(["event","pong",{"n":7}])");
  ASSERT_TRUE(WaitFor([&] { return messages.size() >= 2; }));
  EXPECT_EQ(messages[1].first, R"(["event","got-pong",{"n":7}])");
  std::printf("page address seen by the host: %s\n", messages[1].second.c_str());
  const char* dir = std::getenv("NB_SHOT_DIR");
  const std::filesystem::path shot = std::filesystem::path(dir ? dir : ".") / "browser_bridge_page.png";
  EXPECT_TRUE(view->Grab(shot.string()));
  std::printf("picture: %s\n", shot.c_str());
}

TEST_F(LiveBrowser, OnlyHttpsLoads) {
  view->Load("http://plain.example.test/");
  view->SetHtml("<script>nb_to_host('event', 'here', {});</script>", "https://bridge.example.test/second");
  ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }));
  EXPECT_EQ(messages[0].second, "https://bridge.example.test/second");
  EXPECT_EQ(view->Url(), "https://bridge.example.test/second");
}

// The page's process ends: markup the program wrote is written again at its address, and the
// page runs again, in a new view; a second view on the same site runs its page too.
TEST_F(LiveBrowser, MarkupWhoseProcessEndsIsShownAgain) {
  view->SetHtml(kPage, "https://bridge.example.test/again");
  ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }));
  const auto shown = [&] { return plat::QtWindowBackend::WidgetOf(parent)->findChildren<QWebEngineView*>(); };
  ASSERT_EQ(shown().size(), 1);
  const qint64 pid = shown()[0]->page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_TRUE(WaitFor([&] { return messages.size() >= 2; }));
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_EQ(messages[1].second, "https://bridge.example.test/again");
  EXPECT_EQ(view->Url(), "https://bridge.example.test/again");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(shown().size(), 1);  // the ended view went
  EXPECT_NE(shown()[0]->page()->renderProcessPid(), pid);
  std::vector<std::string> heard;
  plat::BrowserView::Callbacks callbacks;
  callbacks.message = [&](const std::string& json, const std::string&) { heard.push_back(json); };
  plat::BrowserView second(parent, RECT{0, 0, 480, 320}, plat::BrowserView::Options{}, callbacks);
  second.SetHtml(kPage, "https://bridge.example.test/second");
  EXPECT_TRUE(second.WaitFor([&] { return !heard.empty(); }, 60000));
}

// The program's end: a browser window still open when the frame closes its windows is gone,
// with its view, before the engine stops.
TEST_F(LiveBrowser, AViewLetGoAtTheEndIsDeletedBeforeTheEngineStops) {
  view->SetHtml("<p>last page</p>", "https://end.example.test/");
  ASSERT_TRUE(WaitFor([&] { return loads >= 1; }));
  EXPECT_GE(plat::WebEngineViewsAlive(), 1u);
  view.reset();  // as the window's close lets it go: deleted a loop turn later
  EXPECT_GE(plat::WebEngineViewsAlive(), 1u);
  plat::ShutdownWebEngine();
  EXPECT_EQ(plat::WebEngineViewsAlive(), 0u);
}

}  // namespace
