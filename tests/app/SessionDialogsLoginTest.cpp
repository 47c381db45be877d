// The dialogs and confirmations a logged-in program opens: each, reached in a program logged
// in against the simulated configuration server, opens over the program's main frame or
// reads the program's session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "Business/accounts/Position.h"
#include "app/CQuivaraApp.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinThread.h"
#include "platform/gui/Wnd.h"
#include "sim/ConfigServer.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/PressKey.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEText.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/secmaster/MarketData.h"
#include "config/Watchlist.h"
#include "config/QVConfig.h"
#include "config/ConfigValue.h"
#include "config/QVConfigLayout.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/SettingsDialogHooks.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/orderentry/CloseoutConfirm.h"
#include "ui/orderentry/OrderConfirmDialog.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;
using nbconfig::QVConfig;
using nbui::frame::QVFrameWnd;

class SessionDialogsLogin : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();
    server_.AddUser("demo", "Pa55-word");
    ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
  }
  void TearDown() override {
    nbui::controls::SetFormShownHook(nullptr);
    AppFixture::TearDown();
  }
  nbsim::ConfigServer server_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// A message box of a caller with no window of its own opens over the program's main frame,
// also while another window of the program is the active one.
TEST_F(SessionDialogsLogin, AMessageBoxOpensOverTheMainFrame) {
  plat::CWnd* mainFrame = nullptr;
  plat::CWnd* owner = nullptr;
  bool shown = false;
  int answer = 0;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;
  app.onLoggedIn = [&](CQuivaraApp& running) {
    mainFrame = QVFrameWnd::Get();
    plat::CWnd other;
    if (other.CreateEx(0, "Other", "Other", WS_POPUP | WS_VISIBLE, plat::CRect(0, 0, 50, 50), nullptr, 0))
      other.SetActiveWindow();
    nbui::controls::SetFormShownHook([&](nbui::controls::QVForm& form) {
      shown = true;
      owner = form.GetOwner();
      nbtest::PressKey(form, VK_ESCAPE);
    });
    answer = nbui::controls::QVMessageBox("The page is saved.", 0);
    nbui::controls::SetFormShownHook(nullptr);
    other.DestroyWindow();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_NE(mainFrame, nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(owner, mainFrame);
  EXPECT_EQ(plat::AfxGetMainWnd(), nullptr);  // the frame has gone with the program
}

// A hot button bar the frame makes opens the program's settings dialog from its menu: on the
// Windows tab, on the bar's "Buttons" page and the chosen category, editing the trader's
// configuration with the session's accounts.
TEST_F(SessionDialogsLogin, AHotButtonBarsMenuOpensTheSettingsDialogOnItsButtonsPage) {
  nbui::hotbuttons::InstallHotButtonsWnd();  // as the program's start does
  nbui::settings::RegisterSettingsPages();
  QVConfig* login = nullptr;
  nbbusiness::Application* session = nullptr;
  plat::CWnd* barWindow = nullptr;
  bool opened = false;
  UINT tab = 0;
  nbui::settings::OpenPath path;
  QVConfig* edited = nullptr;
  nbbusiness::Application* reads = nullptr;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;
  app.onLoggedIn = [&](CQuivaraApp& running) {
    login = running.GetApplication()->CurrentConfig();
    session = running.GetApplication();
    QVFrameWnd* frame = QVFrameWnd::Get();
    std::shared_ptr<nbui::frame::Layout> layout = nbui::frame::CreateLayoutForType("HotButtons", login);
    std::unique_ptr<nbui::frame::QVBaseWnd> window(frame && layout ? frame->InstantiateWindow(layout, false) : nullptr);
    if (auto* bar = dynamic_cast<nbui::hotbuttons::QVHotButtonsWnd*>(window.get())) {
      barWindow = bar;
      // Run by the dialog's loop once it is up.
      plat::PostToMessageLoop([&] {
        nbui::settings::QVOptionsDlg* dialog = nbui::settings::QVOptionsDlg::OpenDialog();
        if (!dialog) return;
        opened = true;
        tab = dialog->initialTab;
        if (dialog->currentPage) path = dialog->currentPage->openPath;
        edited = dialog->Config();
        reads = dialog->HandedSession();
        dialog->EndDialog(plat::IDCANCEL);
      });
      bar->OnMenuCommand(nbui::hotbuttons::QVHotButtonsWnd::kCmdAddOrders);
    }
    window.reset();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_NE(barWindow, nullptr);
  ASSERT_TRUE(opened);
  EXPECT_EQ(tab, nbui::settings::QVOptionsDlg::kWindows);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0].window, barWindow);
  EXPECT_EQ(path[1].page, "Buttons");
  EXPECT_EQ(path[2].page, "ORDERS");
  EXPECT_EQ(edited, login);
  EXPECT_EQ(reads, session);
}

// A box of a caller with no window of its own, opened while the saved layout's windows are
// restored at the login, opens over the main frame too: the frame's window is the program's
// main window from its making on.
TEST_F(SessionDialogsLogin, ABoxOpenedWhileTheLayoutRestoresOpensOverTheMainFrame) {
  nbconfig::QVConfig seed("seed", true, nbtest::QuietSectionHosts());
  nbconfig::ConfigRows rows;
  nbconfig::DetachedWindowState state;
  state.left = 100;
  state.top = 200;
  state.right = 400;
  state.bottom = 400;
  state.window.identity = "Test-Base2";
  auto* set = seed.Layout()->GetDetachedState(0);
  set->value = {{0u, state}};
  set->CollectRows(set->FullKeyPath(), rows);
  server_.AddRows("demo", rows);
  // The page's window records the owner a box of its caller would take as it is made.
  static int restored;
  static plat::CWnd* ownerWhileRestoring;
  restored = 0;
  ownerWhileRestoring = nullptr;
  nbui::frame::SetLayoutTypeMaker("Test-Base2", [](nbconfig::QVConfig*) {
    auto l = std::make_shared<nbui::frame::LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->creator = [](nbui::frame::WindowContext& context) {
      ++restored;
      ownerWhileRestoring = plat::AfxGetMainWnd();
      return static_cast<nbui::frame::QVWnd*>(new nbui::frame::PlaceholderWnd(context));
    };
    l->rect = plat::RECT{0, 0, 192, 172};
    return std::static_pointer_cast<nbui::frame::Layout>(l);
  });
  struct Uninstall {
    ~Uninstall() { nbui::frame::SetLayoutTypeMaker("Test-Base2", nullptr); }
  } uninstall;
  plat::CWnd* mainFrame = nullptr;
  CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
  app.showMainFrame = true;
  app.onLoggedIn = [&](CQuivaraApp& running) {
    mainFrame = QVFrameWnd::Get();
    running.RequestExit(0, "Test exit");
  };
  EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  ASSERT_NE(mainFrame, nullptr);
  ASSERT_EQ(restored, 1);
  EXPECT_EQ(ownerWhileRestoring, mainFrame);
}

// The confirmations of a logged-in session's accounts read that session, also when another
// application is the process-wide one: the order confirmation names its account among the
// session's two, and a refused closeout of one of its positions is told on the session's default
// account.
class SessionConfirmLogin : public AppWithLogin {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();  // the forms' fonts
    server_.AddUser("trader7", "Confirm-Pw-3");
    port_ = server_.Start(0);
    ASSERT_NE(port_, 0);
    app_ = std::make_unique<nbbusiness::Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    ASSERT_TRUE(LogIn(port_, "trader7", "Confirm-Pw-3"));
    mock_ = app_->AddAccount("MOCK1", "Practice").get();
    nbui::controls::SetFormShownHook([this](nbui::controls::QVForm& form) {
      texts_.clear();
      for (const auto& e : form.Layout()->elements)
        if (auto t = std::dynamic_pointer_cast<nbui::draw::DEText>(e)) texts_.push_back(t->text);
      nbtest::PressKey(form, answer_);
    });
  }
  void TearDown() override {
    nbui::controls::SetFormShownHook(nullptr);
    other_.reset();
    login_.reset();
    if (app_) app_->GetLogSession().Drain();
    app_.reset();
    AppFixture::TearDown();
  }
  bool Shows(const std::string& text) const { return std::find(texts_.begin(), texts_.end(), text) != texts_.end(); }

  nbsim::ConfigServer server_;
  uint16_t port_ = 0;
  std::unique_ptr<nbbusiness::Application> other_;
  std::vector<std::string> texts_;
  UINT answer_ = 'Y';
  nbaccounts::Account* mock_ = nullptr;
};

TEST_F(SessionConfirmLogin, TheConfirmationsReadTheirAccountsSession) {
  ASSERT_GE(app_->Accounts().size(), 2u);
  nbaccounts::Account& account = *mock_;
  // Another application, of one account, made after the login.
  other_ = std::make_unique<nbbusiness::Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
  ASSERT_EQ(nbbusiness::Application::Get(), other_.get());
  ASSERT_LT(other_->Accounts().size(), 2u);

  auto order = nbaccounts::OrderConfirmerDetails::Make("Confirm Order");
  order->rows.push_back(nbaccounts::OrderConfirmerDetail::Make("NCF", "x"));
  order->rows.push_back(nbaccounts::OrderConfirmerDetail::Make("Side", "Buy"));
  EXPECT_TRUE(nbui::orderentry::ShowDrawnOrderConfirm({order}, &account));
  EXPECT_TRUE(Shows("Account:"));
  EXPECT_TRUE(Shows(account.name));

  accttest::Recorder rec;
  app_->DefaultAccount().Attach(&rec, {nbrt::ObserverSet::kAll});
  PumpPending();
  auto position = account.GetOrCreatePosition(accttest::EquityData("IBM"));
  position->shares = 300;
  answer_ = VK_ESCAPE;
  EXPECT_FALSE(nbui::orderentry::ShowCloseoutConfirmation({position}, 0.5));
  EXPECT_TRUE(Shows("300 (100)"));
  PumpPending();
  const auto* notice = rec.Nth<nbaccounts::AccountMessages::MsgAccountMessage>(nbaccounts::AccountMessages::kAccountMessage);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text, "Closeout Confirm Rejected");
}

// The rows' account figures are the ones of the account the session follows: a trader who
// selects another account sees its requirement factor and margin group, also when another
// application is the process-wide one.
TEST_F(SessionConfirmLogin, TheRowsFiguresFollowTheSessionsSelectedAccount) {
  nbui::grid::SymbolRowLayoutDetails::Init();
  mock_->leverage = 3.0;
  mock_->marginGroup = "MCKG";
  app_->DefaultAccount().leverage = 4.0;
  app_->SelectAccount(mock_);
  other_ = std::make_unique<nbbusiness::Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
  ASSERT_EQ(nbbusiness::Application::Get(), other_.get());

  std::shared_ptr<nbmarketdata::Quote> option = app_->MarketData().Quotes().Get("!IBM C150", true);
  ASSERT_NE(option, nullptr);
  option->symbol = "!IBM C150";
  nbconfig::WatchlistItem buy("IBM", 1);
  buy.size = 100;
  buy.side = 0;
  buy.price = 10.0;
  EXPECT_DOUBLE_EQ(nbui::grid::SymbolRowLayoutDetails::OrderFigure(*nbui::grid::COL_ORDER_BP_UPDATING, &buy, *option, nullptr),
                   3000.0);
  auto record = std::make_shared<nbsecmaster::MarketData::Data>(app_->MarketData(), "IBM");
  EXPECT_EQ(nbui::grid::SymbolRowLayoutDetails::RowMarginGroup(*record, nullptr), "MCKG");
  // Back on the default account, its figures.
  app_->SelectAccount(nullptr);
  EXPECT_DOUBLE_EQ(nbui::grid::SymbolRowLayoutDetails::OrderFigure(*nbui::grid::COL_ORDER_BP_UPDATING, &buy, *option, nullptr),
                   4000.0);
  EXPECT_EQ(nbui::grid::SymbolRowLayoutDetails::RowMarginGroup(*record, nullptr), app_->DefaultAccount().MarginGroup());
}

}  // namespace
