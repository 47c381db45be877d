// The warning of a lost executor connection, shown as the program shows it (app/CQuivaraApp),
// against the simulated configuration server and executor over loopback: while the modal
// box waits for the trader's OK, the interface thread's strand goes on in its loop: the
// executor logs the account on again and a fill that comes meanwhile is booked.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFrameEnvironment.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "app/CQuivaraApp.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::QVFrameWnd;

using nbaccounts::Account;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using plat::IDOK;
using plat::MB_OK;
using plat::MB_TYPEMASK;
using nbapp::ShowConnectionWarning;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;

namespace {

using namespace apptest;

// The fixture keeps two loopback servers alive around one program. SetUp starts both, LogIn builds
// the Application and runs the login against them, and the tests then cut the executor's
// connections and pump the strand until the program has followed. The executor's received lines
// show what reached the server, while the account, the frame and err_ show what the trader would
// see.
class ConnectionWarningSimTest : public AppFixture {
 protected:
  // The two ports travel differently: the executor's goes into the store, where LogIn loads its
  // settings, and the configuration server's is kept in cport_ and handed to the login directly.
  // Start(0) takes any free port and the checks treat 0 as failure.
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(executor_.LoadScenarioText("account trader pw bp 100000\nliquidity RDV S 10.00 100\n"));
    const uint16_t eport = executor_.Start(0);
    ASSERT_NE(eport, 0);
    ASSERT_TRUE(config_.LoadSeedText("Config Snapshot 1\n@user|trader|" + nbsim::ConfigServer::PasswordHash("pw") +
                                     "\n@link|trader|1|Desk|0|trader\n"));
    // The configuration server answers for an account's day history with the executor's own
    // record, so the two servers cannot disagree.
    config_.SetHistorySource(
        [this](const std::string& account, int32_t from) { return executor_.DayHistory(account, account, from); });
    cport_ = config_.Start(0);
    ASSERT_NE(cport_, 0);
    store_->SetDword(StartupSettings::kKey, "Executor Port", eport);
  }
  // Order matters. The frame holds a plain pointer to the application and the login a reference to
  // it, so both go before app_. The message box handler captures locals of a test body that has
  // already ended, so it is cleared before the shutdown. app_ is null when a test stopped before
  // LogIn.
  void TearDown() override {
    frame_.reset();
    PumpPending();
    plat::SetMessageBoxHandler(nullptr);
    if (app_) {
      app_->Shutdown("test", false);
      app_->GetLogSession().Drain();
    }
    login_.reset();
    app_.reset();
    SymDataQuotes::Set(nullptr);
    AppFixture::TearDown();
  }

  bool LogIn() {
    StartupSettings settings;
    settings.Load(*store_);
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    app_->CreateUserConfig("trader");
    // The program's own warning.
    app_->warningSink = [this](const std::string& text, std::function<void()> closed) {
      // The frame is looked up through a callback because it may not exist yet when the sink is
      // set: MakeFrame comes after LogIn, and the first test has no frame at all.
      ShowConnectionWarning(err_, text, std::move(closed), [this] { return frame_.get(); });
    };
    bool ended = false, ok = false;
    login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
      ended = true;
      ok = good;
    });
    login_->Start("127.0.0.1", cport_, false, "trader", "pw");
    // False covers both a login that never ended within the pump's time and one that ended with a
    // refusal.
    if (!PumpUntil([&] { return ended; }) || !ok) return false;
    // The quotes are shared by the whole process, hence the reset to null in TearDown.
    SymDataQuotes::Set(std::make_shared<accttest::InsideQuotes>(9.99, 10.00, 10.00));
    return true;
  }

  // Counts over everything received since the server started, so the number never tells by itself
  // that a link came back; callers compare it with a count taken before the cut.
  int Logons() {
    int n = 0;
    for (const std::string& line : executor_.Received()) n += line.find("LOGON") != std::string::npos;
    return n;
  }

  // Draining first brings queued lines into the files. The tests stream this text into assertions,
  // which evaluate it only on failure.
  std::string LogText() {
    app_->GetLogSession().Drain();
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(DataFolder()))
      if (e.path().extension() == ".log") all += ReadFile(e.path());
    return all;
  }

  // The main frame over the logged-in application (its message line).
  QVFrameWnd& MakeFrame() {
    auto env = nbtest::TestFrameEnvironment();
    env.app = app_.get();
    env.endProgram = [](int32_t) {};
    env.dataFolder = DataFolder();
    frame_ = std::make_unique<QVFrameWnd>(std::move(env));
    frame_->InitializeNB();
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(frame_->CreateMainWindow());
    return *frame_;
  }

  // The backend and servers are declared before the program's objects and so are destroyed after
  // them.
  plat::WindowLayerFakeBackend fake_;
  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer config_;
  uint16_t cport_ = 0;
  std::ostringstream err_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
  std::unique_ptr<QVFrameWnd> frame_;
};

TEST_F(ConnectionWarningSimTest, TheUnansweredBoxHoldsUpNeitherTheLogonAgainNorTheFills) {
  ASSERT_TRUE(LogIn());
  Account* account = app_->FindAccount("trader");
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return account->CurrentLink() && account->CurrentLink()->loggedOn; })) << LogText();
  // Being logged on is not enough for the order below: the buying power must have arrived too.
  ASSERT_TRUE(PumpUntil([&] { return account->GetBuyingPower()[0] > 0; })) << LogText();
  const int logonsBefore = Logons();

  // The trader leaves the box standing; the account goes on meanwhile.
  std::vector<std::string> boxes;
  bool loggedOnAgain = false, booked = false;
  SendResults sent;
  // Stands in for the modal box: until it returns, the box counts as unanswered, and the nested
  // pumps play the box's own message loop.
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT type) {
    boxes.push_back(text);
    EXPECT_EQ(type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    // Both conditions are needed, as loggedOn could still be the state from before the cut; a
    // higher count proves a new logon.
    loggedOnAgain = PumpUntil([&] { return Logons() > logonsBefore && account->CurrentLink()->loggedOn; });
    // A buy that fills at once against the executor's offer.
    if (loggedOnAgain) sent = account->SendOrder(accttest::LimitBuy(*account, "RDV", 100, 10.00));
    // The size check guards sent[0], which stays empty without a new logon. The scenario offers
    // 100 RDV at 10.00, so a limit buy of 100 at 10.00 fills whole and the position must reach 100
    // shares.
    booked = sent.size() == 1 && sent[0].first == 0 && PumpUntil([&] {
      auto p = account->FindPosition("RDV");
      return p && p->shares == 100;
    });
    return IDOK;
  });
  executor_.DisconnectAll();
  // The handler runs inside this pump, so its results are set by the time the wait ends.
  ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); })) << LogText();
  EXPECT_EQ(boxes, std::vector<std::string>{"Warning: Connection to executor server has been lost"});
  EXPECT_TRUE(loggedOnAgain) << LogText();
  EXPECT_TRUE(booked) << LogText();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second->executedShares, 100);
  EXPECT_NE(err_.str().find("Warning: Connection to executor server has been lost"), std::string::npos);
}

}  // namespace

namespace {

// The message line says the executor is not connected while the link is down, and says it no
// more once the link is back; a text shown meanwhile stays.
TEST_F(ConnectionWarningSimTest, TheMessageLineDropsTheLostLinkTextWhenTheLinkIsBack) {
  ASSERT_TRUE(LogIn());
  Account* account = app_->FindAccount("trader");
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return account->CurrentLink() && account->CurrentLink()->loggedOn; })) << LogText();
  QVFrameWnd& frame = MakeFrame();
  plat::SetMessageBoxHandler([](const std::string&, const std::string&, UINT) { return IDOK; });
  auto lineShows = [&](const std::string& text) { return frame.StandingMessage().find(text) != std::string::npos; };
  for (bool otherTextMeanwhile : {false, true}) {
    // Taken anew in each round, because the second round's count already includes the first
    // round's logon.
    const int logons = Logons();
    executor_.DisconnectAll();
    ASSERT_TRUE(PumpUntil([&] { return lineShows("Executor not connected trader"); })) << frame.StandingMessage();
    if (otherTextMeanwhile) frame.ShowMessage("Server restarts at 18:00");
    ASSERT_TRUE(PumpUntil([&] { return Logons() > logons && account->CurrentLink()->loggedOn; })) << LogText();
    if (otherTextMeanwhile) {
      // Runs whatever the returning link has posted, so that a wrongly cleared line would show
      // before the check.
      PumpPending();
      EXPECT_TRUE(lineShows("Server restarts at 18:00")) << frame.StandingMessage();
    } else {
      EXPECT_TRUE(PumpUntil([&] { return frame.StandingMessage().empty(); })) << frame.StandingMessage();
    }
  }
}

}  // namespace
