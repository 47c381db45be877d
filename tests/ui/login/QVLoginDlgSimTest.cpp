// The login dialog driven as a user against the simulated configuration server over
// loopback, offscreen: the status line, Login disabled during an attempt, Cancel, the
// time-out, the VPN choice, the positional form, and the password never kept or written.
#include "ui/login/QVLoginDlg.h"

#include "Business/AccountRequests.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "ui/controls/FormLayout.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/login/PasswordDialog.h"
#include "ui/login/QVFormPasswordChange2.h"

#include <gtest/gtest.h>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "sim/ConfigServer.h"
#include "ui/pictures/ClosePic.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/TestCertificateAuthority.h"

#include <fstream>
#include "tests/app/AppTestSupport.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::QVScreen;

using nbconfig::QVConfigTrading;
namespace configwire = nbconfig::configwire;
using plat::CEdit;
using plat::ES_PASSWORD;
using plat::POINT;
using plat::RECT;
using nbui::draw::DETextInRect;
using nbui::controls::QVResources;
using nbbusiness::AccountRequests;
using nbbusiness::Application;
using nbbusiness::LinkManager;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;

using nbui::login::MakePasswordDialogLayout;
using nbui::login::PasswordDialog;
using nbui::login::QVFormPasswordChange2;
using nbui::login::QVLoginDlg;
using nbui::settings::QVOptionsDlg;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::SetScreenDpiProvider;

namespace {

using namespace apptest;

// Open builds an application and a dialog for one attempt, Settled pumps messages until that
// attempt ends, and TearDown takes both down again. Time-outs are collected in timers_ instead of
// running, so a test decides when one fires.
class QVLoginDlgSimTest : public AppFixture {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    AppFixture::SetUp();
    // At 96 DPI a point is a pixel, so tests can compare plain numbers such as the 572 by 307
    // client area. Tests that need another scale set their own provider.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    res_.BuildBuiltInLayouts();
  }
  // The dialog was given references to the application and to res_, so it goes first. The
  // application is then shut down and its log drained before it is destroyed, and the resources
  // follow once nothing uses them.
  void TearDown() override {
    dlg_.reset();
    if (app_) {
      app_->Shutdown("test end", false);
      app_->GetLogSession().Drain();
    }
    app_.reset();
    // Removes the provider a test may have left behind, so its DPI does not leak into the next
    // test.
    SetScreenDpiProvider(nullptr);
    res_.Shutdown();
    AppFixture::TearDown();
  }
  // Can be called repeatedly within a test: the previous dialog and its application are destroyed
  // first, in that order. The returned reference is therefore good only until the next Open or
  // until dlg_ is reset.
  QVLoginDlg& Open(uint16_t port, const std::string& user, const std::string& password, bool autoStart = false,
                   bool secure = false) {
    dlg_.reset();
    app_.reset();
    // The application works in DataFolder(), the folder the tests later search for passwords.
    app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    if (beforeDialog_) beforeDialog_();
    dlg_ = std::make_unique<QVLoginDlg>(*app_, res_,
                                        std::vector<QVLoginDlg::Connection>{{"127.0.0.1", port, secure}});
    // Must be set before Create: with autoStart the attempt is already under way when Open
    // returns, and a hook set later would miss its sequence.
    dlg_->onSequenceMade = [this](LoginSequence& login) {
      // Keeps the callback and its delay instead of starting a clock, so no test waits for a real
      // time-out and none fires unasked.
      login.SetTimer([this](std::function<void()> fire, int64_t delay) { timers_.emplace_back(std::move(fire), delay); });
    };
    dlg_->Prefill(user, password, autoStart);
    EXPECT_TRUE(dlg_->Create(QVLoginDlg::kTemplate));
    return *dlg_;
  }
  // Waits for the end of the attempt, whether good or bad; callers check GetOutcome to tell which.
  bool Settled() { return PumpUntil([&] { return !dlg_->Attempting(); }); }

  plat::WindowLayerFakeBackend fake_;
  QVResources res_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<QVLoginDlg> dlg_;
  // One callback and its delay for each timer asked for. Entries stay until a test clears them,
  // which matters where one test makes several attempts.
  std::vector<std::pair<std::function<void()>, int64_t>> timers_;
  std::function<void()> beforeDialog_;  // after the application, before the dialog
};

TEST_F(QVLoginDlgSimTest, TheFormItsControlsAndAGoodLogin) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Dlg-Secret-5521");
  uint16_t port = server.Start(0);
  QVLoginDlg& dlg = Open(port, "demo7", "Dlg-Secret-5521");
  RECT client{};
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.right, 572);
  EXPECT_EQ(client.bottom, 307);
  EXPECT_EQ(dlg.UserText(), "demo7");
  EXPECT_NE(dlg.PasswordEdit()->GetStyle() & ES_PASSWORD, 0u);
  EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.UserEdit()), dlg.PasswordEdit());
  EXPECT_FALSE(dlg.VpnBox()->checked);  // off by default
  EXPECT_EQ(dlg.ConnectionDrop()->GetSelectedKey(), "127.0.0.1:" + std::to_string(port));
  // The close mark is the drawn cross in the text colour, no letter.
  ASSERT_NE(dlg.CloseMark(), nullptr);
  EXPECT_EQ(dlg.CloseMark()->Label(), "");
  const auto* cross = dynamic_cast<nbui::pictures::ClosePic*>(dlg.CloseMark()->image.get());
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->scale, 0.25);
  // The top byte of the colour is its alpha, so 0xFF means fully opaque whatever the text colour
  // is.
  EXPECT_EQ(cross->colour >> 24, 0xFFu);
  fake_.Paint(dlg);

  dlg.ClickLogin();
  // No messages have been pumped since the click, so the attempt cannot have finished yet and this
  // state can be checked without a race.
  EXPECT_FALSE(dlg.LoginEnabled());  // during the attempt
  EXPECT_EQ(dlg.PasswordText(), "");  // handed over, no longer in the edit
  ASSERT_TRUE(Settled());
  EXPECT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::LoggedIn);
  EXPECT_EQ(dlg.Status(), "Logged in as demo7");
  EXPECT_TRUE(app_->IsLoggedIn());
  EXPECT_EQ(server.Logins(), 1);
  // The last recorded step shows that the sequence ran through to its end, not merely that the
  // server accepted the password.
  EXPECT_EQ(dlg.Sequence()->Steps().back(), "CallSectionsAfterLoad");
  // Log lines still waiting must reach the disk before the search; otherwise a password in them
  // would go unnoticed and the check would pass for the wrong reason.
  app_->GetLogSession().Drain();
  EXPECT_TRUE(FilesContaining(DataFolder(), "Dlg-Secret-5521").empty());
}

TEST_F(QVLoginDlgSimTest, RowsOfEachAccountLinkWaitAndReachTheRouteValuesOnce) {
  // A trader on two links of his own account, and a linked account on a third.
  nbsim::ConfigServer server;
  // The same key, NBRoutes, is given to the user's tree, to both links of demo8, to the link of
  // demo8b and to a link that does not exist, each with a different value. The final value thus
  // tells which rows were applied and in what order.
  server.AddUser("demo8", "Links-Pw-6620");
  server.AddRows("demo8", {{"NBRoutes", "NSDQ"}});
  server.AddLink("demo8", "demo8", 11, "Desk", 0, "demo8");
  server.AddLink("demo8", "demo8", 12, "Floor", 0, "demo8");
  server.AddLink("demo8", "demo8b", 13, "Other", 0, "demo8b");
  // A row is its key followed by its values: this one ends up as the map entry {1, "ARCA"} in
  // OrderRoutes.
  server.AddLinkRow("demo8", "demo8", 11, {"OrderRoutes", "1", "ARCA"});
  server.AddLinkRow("demo8", "demo8", 11, {"NBRoutes", "ARCA"});
  server.AddLinkRow("demo8", "demo8", 11, {"LinkNote", "kept"});
  server.AddLinkRow("demo8", "demo8", 12, {"OrderRoutes", "2", "EDGX"});
  server.AddLinkRow("demo8", "demo8", 12, {"OrderRouteOptions", "EDGX", "Hidden"});
  server.AddLinkRow("demo8", "demo8", 12, {"NBRoutes", "EDGX"});
  server.AddLinkRow("demo8", "demo8b", 13, {"NBRoutes", "NOPE"});
  server.AddLinkRow("demo8", "demo8", 99, {"NBRoutes", "GHOST"});  // no such link: dropped
  uint16_t port = server.Start(0);
  QVLoginDlg& dlg = Open(port, "demo8", "Links-Pw-6620", true);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << dlg.Status();
  QVConfigTrading& trading = app_->CurrentConfig()->Trading();
  // Rows from several links are merged into one map: entry 1 comes from link 11 and entry 2 from
  // link 12.
  EXPECT_EQ(trading.OrderRoutes.value, (std::map<int32_t, std::string>{{1, "ARCA"}, {2, "EDGX"}}));
  EXPECT_EQ(trading.OrderRouteOptions.value, (std::map<std::string, std::string>{{"EDGX", "Hidden"}}));
  // NSDQ from the tree is replaced by ARCA from link 11, and that by EDGX from link 12. The NOPE
  // of demo8b and the GHOST of link 99 must not appear.
  EXPECT_EQ(trading.NBRoutes.value, "EDGX");  // the tree's row, then the links' in link order
  // Other keys and the other account's rows stay with their link; the tree's buffer has none.
  const LinkManager& links = app_->Links();
  ASSERT_EQ(links.LinksOf("demo8").size(), 2u);
  // Link 11 started with three rows. OrderRoutes and NBRoutes were taken out when they were
  // applied, which leaves the one key no setting claimed.
  EXPECT_EQ(links.LinksOf("demo8")[0].data->Keys(), std::vector<std::string>{"LinkNote"});
  // All three rows of link 12 were for trading settings, so nothing is left.
  EXPECT_EQ(links.LinksOf("demo8")[1].data->KeyCount(), 0u);
  EXPECT_EQ(links.LinksOf("demo8b")[0].data->Keys(), std::vector<std::string>{"NBRoutes"});
  EXPECT_FALSE(dlg.Sequence()->Buffered()->Has("NBRoutes"));
  // Handed over once: a second hand-over changes nothing.
  trading.NBRoutes.value = "X";
  // This link's buffer was emptied by the first hand-over, so applying it again has no row to
  // write and "X" survives.
  links.LinksOf("demo8")[1].data->ApplyTo(trading.NBRoutes);
  EXPECT_EQ(trading.NBRoutes.value, "X");
}

// Logos drawn ahead before the window layer knows the screen serve the next dialog only
// at the DPI they were drawn for; at another one the dialog draws its own.
TEST_F(QVLoginDlgSimTest, LogosDrawnAheadServeTheNextDialogOnlyAtTheirDpi) {
  nbsim::ConfigServer server;
  const uint16_t port = server.Start(0);
  for (int dpi : {96, 144}) {
    // The logos are always drawn ahead at 96, so the first round matches the dialog's DPI and the
    // second, at 144, does not.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    // Open calls this once the application exists, which DrawLogosAhead needs, and before the
    // dialog is made. Switching the DPI in between is what makes the two differ. It captures by
    // reference, which is fine because it runs within the same round of the loop.
    beforeDialog_ = [&] {
      QVLoginDlg::DrawLogosAhead(*app_);
      // dpi is captured by value because the provider stays installed after this function has
      // returned.
      SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
    };
    QVLoginDlg& dlg = Open(port, "demo7", "");
    // Computed after Open, so it uses the DPI set by the hook and not the 96 the logos were drawn
    // for.
    const RECT place = DpiRect::ToPixels(24, 10, 548, 86);
    ASSERT_NE(dlg.BannerLogo(), nullptr);
    EXPECT_EQ(dlg.BannerLogo()->GetWidth(), place.right - place.left) << dpi;
    EXPECT_EQ(dlg.BannerLogo()->GetHeight(), place.bottom - place.top) << dpi;
  }
}

TEST_F(QVLoginDlgSimTest, OpensCentredOnTheMonitorUnderTheMouse) {
  plat::MonitorRecord left, right;
  left.monitor = left.work = RECT{0, 0, 1000, 800};
  left.primary = true;
  // The two monitors differ in height so that a wrong choice shows vertically too: centred on this
  // one the top is (707 - 307) / 2 = 200, on the left one it would be 246.
  right.monitor = right.work = RECT{1000, 0, 2000, 707};
  fake_.SetMonitors({left, right});
  // The shared screen object has to read the monitors again after they change, and before the
  // dialog is placed.
  QVScreen::Instance()->Impl().EnumerateMonitors();
  fake_.MoveMouse(POINT{1500, 300});
  // No login is made here, so a port that refuses connections is enough.
  QVLoginDlg& dlg = Open(nbsim::RefusingPort(), "demo7", "");
  RECT r{};
  dlg.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 572);
  EXPECT_EQ(r.bottom - r.top, 307);
  // The monitor's left edge plus half the free width: 1000 + 428 / 2 = 1214.
  EXPECT_EQ(r.left, 1000 + (1000 - 572) / 2);
  EXPECT_EQ(r.top, (707 - 307) / 2);
  dlg_.reset();
  // QVScreen is shared beyond this test, so the fake monitors are taken away and the list is read
  // again for the tests that follow.
  fake_.SetMonitors({});
  QVScreen::Instance()->Impl().EnumerateMonitors();
}

TEST_F(QVLoginDlgSimTest, AServerThatDropsTheLoginLeavesTheDialogReadyToTryAgain) {
  struct Case {
    const char* name;
    std::string reply;  // after the login request
    bool reset;         // then the connection is dropped
    std::string text;
  } cases[] = {
      {"forced disconnect", configwire::Encode(configwire::kLoginReply, {"A", ""}) +
                                configwire::Encode(configwire::kRow, {"DefaultSymbol", "IBM"}) +
                                configwire::Encode(configwire::kForcedDisconnect, {"", "D"}),
       false, "Disconnected by the server: Another Device Logging In"},
      {"dropped", configwire::Encode(configwire::kLoginReply, {"A", ""}), true,
       "The configuration server closed the connection during login"},
  };
  for (const Case& c : cases) {
    // A bare peer that sends exactly the bytes it is given, which allows a reply that breaks off
    // in the middle of a login.
    nbsim::LoopbackServer peer;
    // The case's name is part of the password, so a match in the files belongs to this case and
    // not to an earlier one.
    QVLoginDlg& dlg = Open(peer.Port(), "demo7", "Drop-Pw-" + std::string(c.name));
    dlg.ClickLogin();
    // The reply has to follow the request, so the test waits for the login line to arrive before
    // it sends anything.
    ASSERT_TRUE(PumpUntil([&] { return peer.Received().find("LI|demo7|") != std::string::npos; })) << c.name;
    ASSERT_TRUE(peer.Send(c.reply)) << c.name;
    if (c.reset) peer.Reset();
    ASSERT_TRUE(Settled()) << c.name;
    EXPECT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::Open) << c.name;
    // rfind with position 0 matches at the very start only, so this checks that the status begins
    // with the text and allows more after it.
    EXPECT_EQ(dlg.Status().rfind(c.text, 0), 0u) << c.name << ": " << dlg.Status();
    EXPECT_TRUE(dlg.LoginEnabled()) << c.name;
    EXPECT_EQ(dlg.PasswordText(), "") << c.name;
    // The peer had already accepted the login in its first message; a connection lost before
    // loading ends must not count as logged in.
    EXPECT_FALSE(app_->IsLoggedIn()) << c.name;
    app_->GetLogSession().Drain();
    EXPECT_TRUE(FilesContaining(DataFolder(), "Drop-Pw-" + std::string(c.name)).empty()) << c.name;
  }
}

TEST_F(QVLoginDlgSimTest, FailedAttemptsLeaveTheDialogOpenWithTheirTextAndNoPassword) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Right-Pw-3390");
  uint16_t good = server.Start(0);
  // Zero marks a case, it is not a port to connect to: the loop replaces it with the port of that
  // round's silent peer.
  constexpr uint16_t kSilent = 0;  // a server of its own that takes the login and never answers
  struct Case {
    const char* name;
    uint16_t port;
    bool vpn;
    bool timeOut;    // the server stays silent: the time-out fires
    bool cancel;     // Cancel during the attempt
    std::string textStart;
  } cases[] = {
      {"wrong password", good, false, false, false, "Login refused: Invalid login name or password"},
      {"server down", nbsim::RefusingPort(), false, false, false, "Cannot reach the configuration server"},
      {"no answer", kSilent, false, true, false, "Login timed out after 30 s waiting for the login reply"},
      {"cancel", kSilent, false, false, true, LoginSequence::kCanceledText},
      {"vpn", good, true, false, false, "VPN Connection Error: "},
  };
  for (const Case& c : cases) {
    // Drops the timers of earlier cases, so that the count of one checked below belongs to this
    // attempt.
    timers_.clear();
    nbsim::LoopbackServer silent;
    QVLoginDlg& dlg = Open(c.port == kSilent ? silent.Port() : c.port, "demo7", "Wrong-Pw-" + std::string(c.name));
    // Set after Open and before the click, since the attempt is started by ClickLogin.
    dlg.VpnBox()->checked = c.vpn;
    dlg.ClickLogin();
    if (c.timeOut || c.cancel) {
      ASSERT_TRUE(PumpUntil([&] { return silent.Received().find("LI|demo7|") != std::string::npos; })) << c.name;
      // Handles whatever is already queued, so the next check shows that the attempt really goes
      // on while the server stays silent.
      PumpPending();
      EXPECT_TRUE(dlg.Attempting()) << c.name;
      if (c.timeOut) {
        ASSERT_EQ(timers_.size(), 1u) << c.name;
        // Fires the time-out by hand; the status then speaks of 30 s although the test did not
        // wait for them.
        timers_[0].first();
      } else {
        dlg.ClickCancel();  // stops the attempt, not the program
      }
      // Ending the attempt must also close the connection from the dialog's side; the peer itself
      // never closes it.
      EXPECT_TRUE(silent.WaitForClientClose()) << c.name;
    }
    ASSERT_TRUE(Settled()) << c.name;
    EXPECT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::Open) << c.name;
    // A check of the beginning only, because some texts continue with details, as the VPN one does
    // after its colon.
    EXPECT_EQ(dlg.Status().rfind(c.textStart, 0), 0u) << c.name << ": " << dlg.Status();
    EXPECT_TRUE(dlg.LoginEnabled()) << c.name;
    EXPECT_EQ(dlg.PasswordText(), "") << c.name;
    EXPECT_EQ(dlg.UserText(), "demo7") << c.name;
    app_->GetLogSession().Drain();
    EXPECT_TRUE(FilesContaining(DataFolder(), "Wrong-Pw-" + std::string(c.name)).empty()) << c.name;
  }
  // With no attempt under way, Cancel ends the program.
  dlg_->ClickCancel();
  // In the "cancel" case the same button left the outcome at Open, because an attempt was running.
  // Here the dialog of the last case is idle, so the outcome changes.
  EXPECT_EQ(dlg_->GetOutcome(), QVLoginDlg::Outcome::Canceled);
}

TEST_F(QVLoginDlgSimTest, ATlsConnectionOfTheList) {
  nbsim::TestCertificateAuthority ca;
  TempFolder certs;
  // The temporary stream is closed at the end of this statement, so the certificate is complete on
  // disk before SSL_CERT_FILE names it.
  std::ofstream(certs.Path() / "ca.pem") << ca.CertPem();
  ::setenv("SSL_CERT_FILE", (certs.Path() / "ca.pem").c_str(), 1);
  nbsim::IssuedCert cert = ca.Issue({});
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Tls-Pw-4471");
  ASSERT_NE(server.Start(0), 0);
  uint16_t tlsPort = server.StartTls(0, cert.CertPem(), cert.KeyPem());
  ASSERT_NE(tlsPort, 0);
  QVLoginDlg& dlg = Open(tlsPort, "demo7", "Tls-Pw-4471", false, true);
  // A secure entry carries " (SSL)" in its key, which keeps it apart from a plain entry with the
  // same address and port.
  EXPECT_EQ(dlg.ConnectionDrop()->GetSelectedKey(), "127.0.0.1:" + std::to_string(tlsPort) + " (SSL)");
  dlg.ClickLogin();
  // SSL_CERT_FILE has to stay set until the attempt is over, so the test waits here before
  // removing it.
  ASSERT_TRUE(Settled());
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << dlg.Status();
  EXPECT_EQ(server.Logins(), 1);
}

TEST_F(QVLoginDlgSimTest, ThePositionalFormFillsTheDialogAndLogsInAtOnce) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Pos-Pw-8812");
  uint16_t port = server.Start(0);
  QVLoginDlg& dlg = Open(port, "demo7", "Pos-Pw-8812", true);
  // Nothing was clicked: passing autoStart to Prefill is enough, and the attempt is running as
  // soon as the dialog is created.
  EXPECT_TRUE(dlg.Attempting());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(dlg.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << dlg.Status();
  EXPECT_EQ(server.Logins(), 1);
}

TEST_F(QVLoginDlgSimTest, PasswordDialogLabelsEndTenPointsLeftOfTheEditsInSharedBands) {
  SetScreenDpiProvider([] { return std::pair<int, int>{144, 144}; });  // points are not pixels here
  struct Case {
    std::vector<std::string> rules;
    std::string text;
  } cases[] = {{{}, ""}, {{"Six or more", "A digit"}, "Six or more\nA digit\n"}};
  // Each rule adds its text and a line break, so two rules give two ended lines and no rules give
  // an empty text.
  for (const Case& c : cases) {
    auto layout = MakePasswordDialogLayout(c.rules);
    ASSERT_GE(layout->elements.size(), 5u);  // the background's frame, then the texts
    // Counted from the end, because the elements of the background come first and their number is
    // not fixed here. The last five are the title, the rules and the three labels.
    const size_t first = layout->elements.size() - 5;
    EXPECT_EQ(static_cast<DETextInRect&>(*layout->elements[first]).text, "Change Password");
    EXPECT_EQ(static_cast<DETextInRect&>(*layout->elements[first + 1]).text, c.text);
    EXPECT_EQ(layout->background->width, DpiPoints::ToPixels(400));
    EXPECT_EQ(layout->background->height, DpiPoints::ToPixels(350));
  }
  // A new layout is given to the dialog and kept here, so the labels compared below are the ones
  // that dialog uses.
  auto layout = MakePasswordDialogLayout({});
  // The labels' rectangles against the edits' (placed by the dialog).
  app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  AccountRequests requests(*app_);
  PasswordDialog dlg(requests, nullptr, layout);
  // Called without creating the window: the rectangles can be worked out from the layout alone.
  dlg.Impl().PlaceControls();
  const RECT edits[] = {dlg.Impl().oldRect, dlg.Impl().newRect, dlg.Impl().confirmRect};
  const char* labels[] = {"Old Password:", "New Password:", "Confirm New Password:"};
  for (int i = 0; i < 3; ++i) {
    auto& label = static_cast<DETextInRect&>(*layout->elements[layout->elements.size() - 3 + i]);
    EXPECT_EQ(label.text, labels[i]);
    RECT l = label.Rect();
    // At 144 DPI the labels end at 255 pixels and the edits start at 270, so the gap is 15 pixels,
    // not 10.
    EXPECT_EQ(edits[i].left - l.right, DpiPoints::ToPixels(180) - DpiPoints::ToPixels(170)) << labels[i];
    EXPECT_EQ(l.right, DpiPoints::ToPixels(170)) << labels[i];
    EXPECT_EQ(l.top, edits[i].top) << labels[i];
    EXPECT_EQ(l.bottom, edits[i].bottom) << labels[i];
    // The rows start at 150, 190 and 230 points, which is 225, 285 and 345 pixels here.
    EXPECT_EQ(edits[i].top, DpiPoints::ToPixels(150 + 40 * i)) << labels[i];
  }
  EXPECT_EQ(dlg.Impl().changeRect.left, DpiPoints::ToPixels(200));
  EXPECT_EQ(dlg.Impl().cancelRect.right, DpiPoints::ToPixels(380));
}

// Placing the buttons again gives each the hover state of the dialog's last mouse position.
TEST_F(QVLoginDlgSimTest, PasswordDialogPlacesItsButtonsWithTheLastMousePosition) {
  app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  AccountRequests requests(*app_);
  PasswordDialog dlg(requests);
  ASSERT_TRUE(dlg.Create(PasswordDialog::kTemplate));
  auto& change = *dlg.Impl().changeButton;
  const RECT r = dlg.Impl().changeRect;
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Hands a mouse move straight to the dialog's service, so the position is exact and no real
  // mouse or queue is involved.
  auto moveTo = [&](POINT p) {
    plat::MSG m{};
    m.hwnd = dlg.GetSafeHwnd();
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(p.x, p.y);
    dlg.Service().HandleMessage(m);
  };
  moveTo(centre);
  // The message is in client coordinates, the elements in the window's.
  const POINT seen = dlg.Service().LastPoint();
  // Corrects for the offset between the two coordinate systems. If the centre is (100, 50) and was
  // seen as (104, 80), sending (96, 20) makes the service see (100, 50).
  moveTo(POINT{2 * centre.x - seen.x, 2 * centre.y - seen.y});
  ASSERT_TRUE(change.HitTest(dlg.Service().LastPoint()));
  // Clears the hover state the move itself caused, so that only PlaceControls can bring it back.
  change.ResetState();
  ASSERT_FALSE(change.hover);
  dlg.Impl().PlaceControls();
  EXPECT_TRUE(change.hover);
  EXPECT_FALSE(dlg.Impl().cancelButton->hover);
  dlg.DestroyWindow();
}

TEST_F(QVLoginDlgSimTest, PasswordDialogChangesThePasswordOnlyWhenTheServerAccepts) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "First-Pw-1184");
  uint16_t port = server.Start(0);
  QVLoginDlg& login = Open(port, "demo7", "First-Pw-1184", true);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(login.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << login.Status();
  AccountRequests requests(*app_);
  PasswordDialog dlg(requests);
  ASSERT_TRUE(dlg.Create(PasswordDialog::kTemplate));
  // The passwords used below have at most 13 characters, so they fit within this limit.
  EXPECT_EQ(dlg.Impl().oldEdit->GetLimitText(), 14u);
  EXPECT_NE(dlg.Impl().newEdit->GetStyle() & ES_PASSWORD, 0u);
  struct Case {
    const char* name;
    const char* old;
    const char* next;
    const char* confirm;
    bool accepted;
    std::string messageStart;
  } cases[] = {
      {"mismatch", "First-Pw-1184", "Second-Pw-77", "Second-Pw-78", false, AccountRequests::kMismatchText},
      {"refused", "First-Pw-1184", "nodigits", "nodigits", false, "The new password does not follow the rules"},
      {"accepted", "First-Pw-1184", "Second-Pw-77", "Second-Pw-77", true, "Password changed"},
  };
  // The order matters: the accepted case comes last because it changes the password on the server,
  // and every case gives the first one as the old password.
  for (const Case& c : cases) {
    dlg.Impl().oldEdit->SetWindowText(c.old);
    dlg.Impl().newEdit->SetWindowText(c.next);
    dlg.Impl().confirmEdit->SetWindowText(c.confirm);
    dlg.ClickChange();
    // Checked before any messages are pumped: the edits are emptied by the click itself, whatever
    // the answer turns out to be.
    for (CEdit* e : {dlg.Impl().oldEdit.get(), dlg.Impl().newEdit.get(), dlg.Impl().confirmEdit.get()})
      EXPECT_EQ(e->GetWindowTextString(), "") << c.name;
    ASSERT_TRUE(PumpUntil([&] { return !dlg.Waiting(); })) << c.name;
    EXPECT_EQ(dlg.Accepted(), c.accepted) << c.name;
    EXPECT_EQ(dlg.Message().rfind(c.messageStart, 0), 0u) << c.name << ": " << dlg.Message();
  }
  // Three attempts, one change: neither the mismatch nor the refused password may count.
  EXPECT_EQ(server.PasswordChanges(), 1);
  // The configuration must follow the change, or a restart would use the old password.
  EXPECT_EQ(app_->CurrentConfig()->PasswordForRestart(), "Second-Pw-77");
  app_->GetLogSession().Drain();
  // The passwords that were refused or mistyped are searched for as well as the two that were
  // valid.
  for (const char* secret : {"First-Pw-1184", "Second-Pw-77", "Second-Pw-78", "nodigits"})
    EXPECT_TRUE(FilesContaining(DataFolder(), secret).empty()) << secret;
}

TEST_F(QVLoginDlgSimTest, TheSettingsDialogsAccountsTabOpensTheAccountsPage) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Tab-Pw-5108");
  uint16_t port = server.Start(0);
  QVLoginDlg& login = Open(port, "demo7", "Tab-Pw-5108", true);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(login.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << login.Status();
  // The tab is tied to its page by this registration, so it comes before the tab is asked for.
  QVFormPasswordChange2::Register();
  EXPECT_TRUE(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kAccounts, app_->CurrentConfig()));
  {
    QVOptionsDlg dialog(QVOptionsDlg::kAccounts, &login, app_->CurrentConfig(), app_.get());
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &login));
    ASSERT_NE(dialog.currentButton, nullptr);
    EXPECT_EQ(static_cast<UINT>(dialog.currentButton->GetDlgCtrlID()), QVOptionsDlg::kAccounts);
    // The cast gives null for a page of another type, so the next check also proves that the right
    // page was opened.
    auto* page = dynamic_cast<QVFormPasswordChange2*>(dialog.currentPage);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetSafeHwnd(), nullptr);
    ASSERT_NE(page->TraderEdit(), nullptr);
    EXPECT_NE(page->PasswordEdit()->GetStyle() & ES_PASSWORD, 0u);
    dialog.DestroyWindow();
  }
  // The registration is shared by all dialogs of this type and outlives the one above, so it is
  // undone for the tests that follow.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kAccounts, nullptr);
}

TEST_F(QVLoginDlgSimTest, AccountsPageCopiesSettingsAndItsCancelClearsThePassword) {
  nbsim::ConfigServer server;
  server.AddUser("demo7", "Mine-Pw-2207");
  server.AddUser("desk9", "Desk-Pw-6650");
  // A setting of this login: the copy takes the settings the login holds.
  server.AddRows("demo7", {{"SoesAutoCancel", "77"}});
  uint16_t port = server.Start(0);
  QVLoginDlg& login = Open(port, "demo7", "Mine-Pw-2207", true);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(login.GetOutcome(), QVLoginDlg::Outcome::LoggedIn) << login.Status();
  AccountRequests requests(*app_);
  QVFormPasswordChange2 page(requests, res_, &login);
  int dialogs = 0;
  // Takes the place of the real password dialog: it counts the calls and checks that the page
  // passes on the same request object it was built with.
  page.runPasswordDialog = [&](AccountRequests& r) {
    EXPECT_EQ(&r, &requests);
    ++dialogs;
  };
  page.Activate(0);
  ASSERT_NE(page.GetSafeHwnd(), nullptr);
  // Placed one after another from (422, 54, 540, 78); that order is the tab order.
  RECT r{};
  // The rectangle comes in screen coordinates and is converted to the page's own before it is
  // compared with the scaled points.
  page.TraderEdit()->GetWindowRect(&r);
  page.ScreenToClient(&r);
  EXPECT_EQ(r.left, DpiPoints::ToPixels(422));
  EXPECT_EQ(r.top, DpiPoints::ToPixels(54));
  EXPECT_EQ(r.right, DpiPoints::ToPixels(540));
  page.PasswordEdit()->GetWindowRect(&r);
  page.ScreenToClient(&r);
  EXPECT_EQ(r.left, DpiPoints::ToPixels(422));
  EXPECT_GT(r.top, DpiPoints::ToPixels(78));
  // Each edit is placed after the one before it: the trader id first among the page's
  // windows, the password right after it.
  ASSERT_NE(page.GetWindow(GW_CHILD), nullptr);
  EXPECT_EQ(page.GetWindow(GW_CHILD)->m_hWnd, page.TraderEdit()->m_hWnd);
  ASSERT_NE(page.TraderEdit()->GetWindow(GW_HWNDNEXT), nullptr);
  EXPECT_EQ(page.TraderEdit()->GetWindow(GW_HWNDNEXT)->m_hWnd, page.PasswordEdit()->m_hWnd);
  // r still holds the password edit's rectangle from above, so this puts the copy button below
  // that edit.
  EXPECT_LT(r.bottom, page.CopyButton()->Rect().top);
  EXPECT_EQ(page.GetNextDlgTabItem(page.TraderEdit()), page.PasswordEdit());
  EXPECT_NE(page.PasswordEdit()->GetStyle() & ES_PASSWORD, 0u);

  page.ClickChangePassword();
  EXPECT_EQ(dialogs, 1);

  page.TraderEdit()->SetWindowText("desk9");
  page.PasswordEdit()->SetWindowText("Desk-Pw-6650");
  page.ClickCopy();
  // The password leaves the edit on the click, before the server has had a chance to answer.
  EXPECT_EQ(page.PasswordEdit()->GetWindowTextString(), "");
  ASSERT_TRUE(PumpUntil([&] { return !page.Waiting(); }));
  EXPECT_EQ(page.Message(), "Settings copied to desk9");
  // The value 77 was a row of demo7, was loaded by the login and is now stored for desk9, which
  // had no such row before.
  EXPECT_EQ(server.Value("desk9", {"SoesAutoCancel"}), "77");

  page.PasswordEdit()->SetWindowText("Typed-Pw-3391");
  // This password was typed but never sent; Cancel must clear it all the same, and the search
  // below covers it too.
  page.OnCancel();
  EXPECT_EQ(page.PasswordEdit()->GetWindowTextString(), "");
  app_->GetLogSession().Drain();
  for (const char* secret : {"Mine-Pw-2207", "Desk-Pw-6650", "Typed-Pw-3391"})
    EXPECT_TRUE(FilesContaining(DataFolder(), secret).empty()) << secret;
}

}  // namespace
