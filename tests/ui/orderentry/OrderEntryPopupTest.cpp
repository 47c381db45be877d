// The order popups on the fake window backend at 96 DPI: the process-wide popup and its kind,
// placement over the quote window, the keyboard dialog's fields, colours and quote following,
// and its keystrokes through the thread hooks while it runs modally.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/OrderSettings.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandManager.h"
#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowInput.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/Message.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/PageHostWnd.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/OffDraw.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/PinPic.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OE4DesignPage.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/orderentry/QVFormPopup.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/IncrementSettings.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

using nbui::frame::ConfigEmbed;
using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberWindow;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using nbaccounts::Position;
using nborders::OrderSettings;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using nbconfig::Value;
using plat::CRect;
using plat::CWnd;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::OEPopup;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbui::orderentry::InstallOEPopupMaker;
using nbui::orderentry::InstallOEPopupPageHook;
using nbui::orderentry::InstallOrderEntryWndCreator;
using nbui::orderentry::MouseStylePopup;
using nbui::orderentry::OEPopupDefaultWindowState;
using nbui::orderentry::OEPopupPlacement;
using nbui::orderentry::OrderEntryDlg2;
using nbui::orderentry::QVFormPopup;
using nbui::orderentry::QVFormWindowsOE4Design;
using nbui::orderentry::QVOrderEntryWnd2;
using nbui::settings::QVTabForm;
using nbui::settings::QVWindowsTabForm;

using nbrt::SetScreenDpiProvider;

using nbmarketdata::Quote;

namespace {

// What the script commands were asked, shared by a command and its copies.
struct ScriptLog {
  std::vector<std::string> calls;
  std::vector<double> priceSteps;
  int prepared = 0;
  std::vector<nbcommands::CommandManager*> ranBy;  // the manager of each run
};

// A confirmable command that fills the popup from a script and records the adjustments.
class ScriptCommand : public CommandConfirmable {
 public:
  ScriptCommand(std::string name, int side, std::shared_ptr<ScriptLog> log)
      : CommandConfirmable(name), side(side), log(std::move(log)) {}
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Script"; }
  bool PreparePopup(OEPopup* popup, CommandEnvironment&, bool) override {
    ++log->prepared;
    if (setsSide) popup->SetSide(side);
    popup->SetTitle(0, title);
    popup->SetPrice(0, "10.00");
    popup->AddKeyHandler('N', [log = log](CommandEnvironment&, CommandConfirmable&) {
      log->calls.push_back("N");
      return false;
    });
    return true;
  }
  bool AdjustPrice(CommandEnvironment&, double step) override {
    log->priceSteps.push_back(step);
    return true;
  }
  bool AdjustSize(CommandEnvironment&, int32_t size, bool absolute) override {
    log->calls.push_back("size " + std::to_string(size) + (absolute ? " absolute" : ""));
    return true;
  }
  nbcommands::ExecutedPtr DoExecute(CommandEnvironment& env) override {
    log->ranBy.push_back(env.Manager());
    return nullptr;
  }
  int side;
  bool setsSide = true;
  std::string title = "BUY 100 IBM";
  std::shared_ptr<ScriptLog> log;
};

using Host = nbtest::HostFrameWnd;

// A top-level window whose top 20 pixels are its caption.
class CaptionWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCHITTEST) {
      CRect r;
      GetWindowRect(&r);
      return static_cast<short>(HIWORD(lParam)) < r.top + 20 ? HTCAPTION : HTCLIENT;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class OrderPopupTest : public ::testing::Test {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    rt_test::AttachMain();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("popup", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    InstallQuoteWndCreator();
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 900}, nullptr, 0);
    auto layout = CreateQuoteLayout(true, config.get());
    layout->parentWindow = &host;
    layout->rect = RECT{100, 300, 500, 700};
    quoteHolder.reset(CreateWindowTree(layout, nbtest::TestContext()));
    quoteWindow = dynamic_cast<QVQuoteWnd*>(quoteHolder.get());
    ASSERT_NE(quoteWindow, nullptr);
    InstallOEPopupMaker();
    fake.Pump();
  }
  void TearDown() override {
    SetFormShownHook(nullptr);
    OEPopup::ReleaseInstance();
    OEPopup::Maker() = nullptr;
    quoteHolder.reset();
    config.reset();
    SetScreenDpiProvider(nullptr);
  }

  CommandEnvironment Env() {
    CommandEnvironment env;
    env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", quoteWindow);
    return env;
  }

  std::shared_ptr<ScriptCommand> Command(int side, const std::string& name = "BuyKey") {
    return std::make_shared<ScriptCommand>(name, side, log);
  }

  // Runs the dialog modally; the script runs once it is shown, with the keyboard on it.
  bool RunModal(OrderEntryDlg2& dialog, std::function<void(OrderEntryDlg2&)> script) {
    SetFormShownHook([&dialog, script](QVForm&) {
      dialog.ShowWindow(SW_SHOW);
      dialog.SetActiveWindow();
      dialog.SetFocus();
      script(dialog);
    });
    return dialog.Show();
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  Host host;
  std::unique_ptr<QVWnd> quoteHolder;
  QVQuoteWnd* quoteWindow = nullptr;
  std::shared_ptr<ScriptLog> log = std::make_shared<ScriptLog>();
};

TEST_F(OrderPopupTest, TheStyleSettingChoosesTheKindAndAMismatchIsDropped) {
  config->Settings().OrderEntryPopupStyle.Set(1, true);
  std::shared_ptr<OEPopup> small = OEPopup::GetInstance(true, config.get());
  ASSERT_TRUE(std::dynamic_pointer_cast<OrderEntryDlg2>(small));
  EXPECT_EQ(OEPopup::GetInstance(false, config.get()), small);
  // The large popup is wanted now: without creation the dialog is dropped and nothing made.
  config->Settings().OrderEntryPopupStyle.Set(2, true);
  EXPECT_EQ(OEPopup::GetInstance(false, config.get()), nullptr);
  // Without a main frame to restore its frame on, the large popup cannot be made.
  EXPECT_EQ(OEPopup::GetInstance(true, config.get()), nullptr);
  config->Settings().OrderEntryPopupStyle.Set(1, true);
  auto again = OEPopup::GetInstance(true, config.get());
  EXPECT_TRUE(std::dynamic_pointer_cast<OrderEntryDlg2>(again));
  EXPECT_NE(again, small);
  // A page switch tells an existing popup only.
  OEPopup::ReleaseInstance();
  EXPECT_EQ(OEPopup::GetInstance(false, config.get()), nullptr);
}

TEST_F(OrderPopupTest, PlacementAboveTheQuoteWindowOrAtThePinnedPlace) {
  fake.SetMonitors({{RECT{0, 0, 1200, 900}, RECT{0, 0, 1200, 860}, true, "one"}});
  // The screen keeps the monitors it last read (an earlier test's): it reads them again.
  QVScreen::Instance()->Impl().EnumerateMonitors();
  CRect q;
  quoteWindow->GetWindowRect(&q);
  RECT r = OEPopupPlacement(*quoteWindow, 225, 50);
  EXPECT_EQ(r.left, q.left);
  EXPECT_EQ(r.bottom, q.top);
  EXPECT_EQ(r.right - r.left, 225);
  // Pinned: at the saved place even after the quote window moved.
  quoteWindow->PopupPin().SetPinned(true);
  quoteWindow->PopupPin().Remember(POINT{700, 600});
  quoteWindow->MoveWindow(0, 500, 300, 200);
  r = OEPopupPlacement(*quoteWindow, 225, 50);
  EXPECT_EQ(r.left, 700);
  EXPECT_EQ(r.bottom, 600);
  // Above a window at the top of the screen: moved down into the work area.
  quoteWindow->PopupPin().SetPinned(false);
  quoteWindow->MoveWindow(40, 10, 300, 200);
  quoteWindow->GetWindowRect(&q);
  r = OEPopupPlacement(*quoteWindow, 225, 50);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 50);
  EXPECT_EQ(r.left, q.left);
}

TEST_F(OrderPopupTest, PrepareRefusesWithoutAQuoteWindow) {
  OrderEntryDlg2 dialog(nullptr, config.get());
  CommandEnvironment env;
  env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", nullptr);
  EXPECT_FALSE(dialog.Prepare(Command(1), env, true));
  auto e = Env();
  EXPECT_TRUE(dialog.Prepare(Command(1), e, true));
  EXPECT_EQ(dialog.Impl().commandName, "BuyKey");
}

TEST_F(OrderPopupTest, SideColoursFieldsAndModes) {
  struct Case {
    int side;
    COLORREF bar;
    COLORREF text;
  } cases[] = {{1, RGB(20, 220, 20), RGB(20, 220, 20)},
               {-1, RGB(220, 20, 20), RGB(220, 20, 20)},
               {0, RGB(127, 127, 127), RGB(127, 127, 127)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    OrderEntryDlg2 dialog(nullptr, config.get());
    auto env = Env();
    ASSERT_TRUE(dialog.Prepare(Command(c.side), env, true));
    EXPECT_EQ(dialog.Impl().sideBar->colour, c.bar);
    EXPECT_EQ(dialog.Impl().title->colour, c.text);
    EXPECT_EQ(dialog.Impl().statusLine->colour, c.text);
    EXPECT_EQ(dialog.Impl().detailBox->colour, c.text);
    EXPECT_EQ(dialog.Impl().buySide, c.side > 0);
    // Before the window exists the side bar runs from 2 to 46 units, 3 wide.
    const RECT bar = dialog.Impl().sideBar->Rect();
    EXPECT_EQ(std::vector<LONG>({bar.left, bar.top, bar.right, bar.bottom}), (std::vector<LONG>{2, 2, 5, 46}));
    // A command that gives no side: the texts in their first colours, the detail box white.
    auto sideless = Command(c.side);
    sideless->setsSide = false;
    ASSERT_TRUE(dialog.Prepare(sideless, env, false));
    EXPECT_EQ(dialog.Impl().title->colour, RGB(220, 45, 220));
    EXPECT_EQ(dialog.Impl().statusLine->colour, RGB(45, 220, 45));
    EXPECT_EQ(dialog.Impl().detailBox->colour, RGB(255, 255, 255));
  }
  OrderEntryDlg2 dialog(nullptr, config.get());
  auto env = Env();
  // Size in its own field: the title keeps its first two words.
  config->Settings().TS_OentryNumKeysPrice.Set(2, true);
  ASSERT_TRUE(dialog.Prepare(Command(1), env, true));
  EXPECT_EQ(dialog.Impl().title->text, "BUY 100");
  config->Settings().TS_OentryNumKeysPrice.Set(0, true);
  dialog.SetTitle(0, "BUY 100 IBM");
  EXPECT_EQ(dialog.Impl().title->text, "BUY 100 IBM");
  // Price label from the price unless the price has its own field.
  EXPECT_EQ(dialog.Impl().priceLabel->text, "10.00");
  // A display size of "0" shows an empty field.
  dialog.SetDisplaySize(1, "0");
  EXPECT_EQ(dialog.Impl().displaySizeText, "");
  EXPECT_TRUE(dialog.Impl().displaySizeShown);
  dialog.SetDisplaySize(1, "300");
  EXPECT_EQ(dialog.Impl().displaySizeText, "300");
  dialog.DisableDisplaySize();
  dialog.SetDisplaySize(1, "300");
  EXPECT_FALSE(dialog.Impl().displaySizeShown);
}

TEST_F(OrderPopupTest, AHandedConfigurationDecidesTheFieldModesWithTheGlobalCleared) {
  OrderEntryDlg2 dialog(nullptr, config.get());
  auto env = Env();
  nbtest::NoCurrentConfig none;
  EXPECT_EQ(dialog.Config(), config.get());
  // Size in its own field: the title keeps its first two words; price in its own: the label
  // keeps the price it had.
  config->Settings().TS_OentryNumKeysPrice.Set(2, true);
  ASSERT_TRUE(dialog.Prepare(Command(1), env, true));
  EXPECT_EQ(dialog.Impl().title->text, "BUY 100");
  config->Settings().TS_OentryNumKeysPrice.Set(1, true);
  dialog.SetTitle(0, "BUY 100 IBM");
  EXPECT_EQ(dialog.Impl().title->text, "BUY 100 IBM");
  dialog.SetPrice(0, "11.50");
  EXPECT_EQ(dialog.Impl().priceLabel->text, "10.00");
}

TEST_F(OrderPopupTest, FollowsTheQuoteBeyondTheToleranceUntilRepricedByKey) {
  OrderEntryDlg2 dialog(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog.Prepare(Command(1), env, true));
  auto quote = nbmarketdata::NoSessionMarketData().Quotes().Get("OEDQ", true);
  dialog.Impl().followedQuote = quote;
  dialog.SetTrackedPrice(10.0);
  const Message update(QuoteMessages::kRspL2Update);
  const struct {
    double bid;
    size_t steps;
  } cases[] = {{10.000005, 0}, {10.01, 1}, {10.01, 1}, {10.0, 2}};
  // Each update becomes the tracked price, moved or not.
  for (const auto& c : cases) {
    quote->visibleBid = c.bid;
    dialog.HandleMessage(&update);
    EXPECT_EQ(log->priceSteps.size(), c.steps) << c.bid;
  }
  ASSERT_EQ(log->priceSteps.size(), 2u);
  EXPECT_NEAR(log->priceSteps[0], 10.01 - 10.000005, 1e-9);
  EXPECT_NEAR(log->priceSteps[1], -0.01, 1e-9);
  // Re-priced by key: the quote no longer moves the price.
  dialog.Impl().priceLocked = true;
  quote->visibleBid = 11;
  dialog.HandleMessage(&update);
  EXPECT_EQ(log->priceSteps.size(), 2u);
}

TEST_F(OrderPopupTest, StopLimitCustomSendsWithItsPricesExchanged) {
  OrderEntryDlg2 dialog(nullptr, config.get());
  auto custom = std::make_shared<CommandCustom>();
  custom->SetThrough(10.5);
  custom->SetThrough2(10.25);
  dialog.Impl().command = custom;
  dialog.Impl().environment.Store<std::string>("strOriginalType", "Stop Limit");
  dialog.SendOrder(false);
  EXPECT_DOUBLE_EQ(custom->Through(), 10.25);
  EXPECT_DOUBLE_EQ(custom->Through2(), 10.5);
  EXPECT_TRUE(custom->Confirm());
}

// The dialog sends its command through the manager whose run opened it, not through the one
// made last.
TEST_F(OrderPopupTest, TheDialogSendsThroughTheManagerWhoseRunOpenedIt) {
  nbtest::TestCommandManager opener;
  nbtest::TestCommandManager later;
  OrderEntryDlg2 dialog(nullptr, config.get());
  CommandEnvironment env = Env();
  env.SetManager(&opener.Manager());
  auto command = Command(1);
  ASSERT_TRUE(dialog.Prepare(command, env, true));
  dialog.SendOrder(false);
  EXPECT_EQ(log->ranBy, std::vector<nbcommands::CommandManager*>{&opener.Manager()});
}

TEST_F(OrderPopupTest, EnterSendsOnceUnlessRepeatsAreAllowedAndKeepOpenKeepsTheDialog) {
  int sends = 0;
  const struct {
    bool allowRepeats, keepOpen;
    int expectedSends;
    bool stillOpen;
  } cases[] = {{false, false, 1, false}, {true, true, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowRepeats);
    config->Settings().AllowEnterKeyRepeats.Set(c.allowRepeats, true);
    config->Settings().TS_OentryKeepPopupOpen.Set(c.keepOpen, true);
    auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
    auto env = Env();
    auto command = Command(1);
    ASSERT_TRUE(dialog->Prepare(command, env, true));
    sends = 0;
    bool open = false;
    const bool sent = RunModal(*dialog, [&](OrderEntryDlg2& d) {
      fake.KeyDown(VK_RETURN, {}, true);  // a held Enter first
      fake.KeyUp(VK_RETURN);
      sends += d.sent ? 1 : 0;
      if (d.GetSafeHwnd()) {
        fake.KeyDown(VK_RETURN);
        fake.KeyUp(VK_RETURN);
        sends += d.sent ? 1 : 0;
      }
      open = !d.ended;
      if (open) d.OnCancel();
    });
    EXPECT_EQ(sends, c.expectedSends);
    EXPECT_EQ(open, c.stillOpen);
    EXPECT_EQ(sent, !c.keepOpen);
  }
}

TEST_F(OrderPopupTest, LetterKeysThroughTheKeyboardHook) {
  const struct {
    bool keepFlags;
    UINT first;
    bool dismissedAfterFirst;
  } cases[] = {
      {true, 'N', false},  // the flag letter runs its handler and the dialog stays
      {true, 'Q', true},   // an unbound letter dismisses
      {false, 'N', true},  // every flag letter dismisses; the handler still ran
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    auto& trading = config->Trading();
    trading.AlphaKeyConfigUpgrade.Set(true, true);
    trading.AlphaKeyDismissesPopup.Set(!c.keepFlags, true);
    trading.AlphaKeyNoADHNDismissesPopup.Set(c.keepFlags, true);
    log->calls.clear();
    auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
    auto env = Env();
    ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
    bool dismissed = false;
    RunModal(*dialog, [&](OrderEntryDlg2& d) {
      EXPECT_NE(d.keyboardHook, nullptr);
      fake.KeyDown(c.first, std::u16string(1, static_cast<char16_t>(c.first)));
      fake.KeyUp(c.first);
      fake.Pump();
      dismissed = d.ended;
      if (!dismissed) d.OnCancel();
    });
    EXPECT_EQ(dismissed, c.dismissedAfterFirst);
    EXPECT_EQ(log->calls, (c.first == 'N' ? std::vector<std::string>{"N"} : std::vector<std::string>{}));
    EXPECT_EQ(dialog->keyboardHook, nullptr);
  }
}

TEST_F(OrderPopupTest, RepeatedCommandKeyStepsThePriceAndAnotherKeyReplacesTheCommand) {
  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(section, nullptr);
  auto buy = Command(1, "BuyKey");
  buy->SetConfirm(true);
  auto other = Command(-1, "SellKey");
  other->SetConfirm(true);
  section->UserCommands.Set({{"BuyKey", buy}, {"SellKey", other}}, true);
  section->CommandMap.Set({{QVKeyStroke::Of(VK_F2, 0), "BuyKey"}, {QVKeyStroke::Of(VK_F3, 0), "SellKey"}}, true);
  config->CommandSettings()->IncrPennyKey.Set(2u, true);
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog->Prepare(buy, env, true));
  std::string shown;
  bool locked = false;
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    fake.KeyDown(VK_F2);
    fake.KeyUp(VK_F2);
    locked = d.Impl().priceLocked;
    fake.KeyDown(VK_F3);
    fake.KeyUp(VK_F3);
    shown = d.Impl().commandName;
    d.OnCancel();
  });
  ASSERT_EQ(log->priceSteps.size(), 1u);
  EXPECT_NEAR(log->priceSteps[0], 0.01, 1e-9);
  EXPECT_TRUE(locked);
  EXPECT_EQ(shown, "SellKey");
}

TEST_F(OrderPopupTest, KeypadTierKeyOfMinusOneTakesThePositionsShares) {
  config->Settings().TS_OentryNumberSetTierSize.Set(true, true);
  config->GetTierSizeValue(0)->Set(-1, true);
  config->GetTierSizeEnabledValue(0)->Set(true, true);
  config->GetTierSizeValue(1)->Set(0, true);
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
  auto position = std::make_shared<Position>(nullptr, nullptr);
  position->shares = -300;  // short
  CommandEnvironment& kept = dialog->Impl().environment;
  kept.StoreForSymbol<std::shared_ptr<Position>>("POSITION", kept.GetSymbol(), position);
  bool restart = false;
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    fake.KeyDown(VK_NUMPAD0);
    fake.KeyUp(VK_NUMPAD0);
    restart = d.restartSize;
    fake.KeyDown(VK_NUMPAD0 + 1);  // no size for this key: nothing picked
    fake.KeyUp(VK_NUMPAD0 + 1);
    d.OnCancel();
  });
  EXPECT_EQ(log->calls, std::vector<std::string>{"size 300 absolute"});
  EXPECT_TRUE(restart);
}

TEST_F(OrderPopupTest, ACaptionClickOnAnotherWindowDismisses) {
  config->Trading().ClickDismissesPopup.Set(true, true);
  CaptionWindow other;
  other.CWnd::Create(nullptr, "other", WS_POPUP | WS_VISIBLE, RECT{600, 100, 900, 300}, nullptr, 0);
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
  bool hooked = false, dismissed = false;
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    hooked = d.mouseHook != nullptr;
    host.ShowWindow(SW_HIDE);  // nothing over the other window
    CRect window;
    other.GetWindowRect(&window);
    const POINT caption{window.left + 40, window.top + 8};
    EXPECT_EQ(fake.WindowAt(caption), &other);
    EXPECT_EQ(other.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    fake.Click(caption);
    fake.Pump();
    dismissed = d.ended;
    if (!dismissed) d.OnCancel();
  });
  EXPECT_TRUE(hooked);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(dialog->mouseHook, nullptr);
}

}  // namespace

namespace {

// The large popup on a main frame: its frame restored from "MouseStylePopup".
class LargePopupTest : public OrderPopupTest {
 protected:
  void SetUp() override {
    OrderPopupTest::SetUp();
    UseOneFullHdMonitor(fake);
    InstallOrderEntryWndCreator();
    frameEnv.windows = frameEnv.windows.WithConfig(config.get());
    mainFrame = std::make_unique<QVFrameWnd>(frameEnv);
    ASSERT_TRUE(mainFrame->CreateMainWindow());
    mainFrame->ShowPage(0);
    // The quote window the popups open over is one the main frame made.
    nbui::frame::WindowContext frameContext = nbtest::TestContext().WithWindows(*mainFrame);
    auto layout = CreateQuoteLayout(true, config.get());
    layout->parentWindow = &host;
    layout->rect = RECT{100, 300, 500, 700};
    quoteHolder.reset(CreateWindowTree(layout, frameContext));
    quoteWindow = dynamic_cast<QVQuoteWnd*>(quoteHolder.get());
    ASSERT_NE(quoteWindow, nullptr);
    InstallOEPopupMaker();
    InstallOEPopupPageHook(*mainFrame);  // as the program does for its frame
    config->Settings().OrderEntryPopupStyle.Set(2, true);
  }
  std::shared_ptr<MouseStylePopup> Make() {
    return std::dynamic_pointer_cast<MouseStylePopup>(OEPopup::GetInstance(true, config.get(), quoteWindow));
  }
  void TearDown() override {
    OEPopup::ReleaseInstance();
    fake.Pump();
    mainFrame.reset();
    OrderPopupTest::TearDown();
  }
  std::shared_ptr<MouseStylePopup> Open() {
    auto popup = Make();
    if (!popup) return nullptr;
    auto env = Env();
    if (!popup->Prepare(Command(1), env, true)) return nullptr;
    return popup;
  }
  // The frame's windows run their commands through the manager it hands them.
  nbtest::TestCommandManager handed;
  nbui::frame::GroupManager frameGroups{nbmarketdata::NoSessionMarketData()};
  QVFrameWnd::Environment frameEnv{
      nbtest::FrameEnvironmentWith(nbmarketdata::NoSessionMarketData(), frameGroups).windows.WithCommands(handed)};
  std::unique_ptr<QVFrameWnd> mainFrame;
};

// The large popup is a frame of the main frame that made the quote window it opens over,
// whichever other main frame the process made after that one.
TEST_F(LargePopupTest, ThePopupIsAFrameOfTheQuoteWindowsMainFrame) {
  QVFrameWnd other(nbtest::TestFrameEnvironment(config.get()));
  ASSERT_TRUE(other.CreateMainWindow());
  ASSERT_EQ(QVFrameWnd::Get(), &other);
  auto popup = Make();
  ASSERT_TRUE(popup);
  ASSERT_NE(popup->Frame(), nullptr);
  EXPECT_EQ(&popup->Frame()->Manager(), mainFrame.get());
  EXPECT_EQ(mainFrame->Frames().count(popup->Frame()), 1u);
  EXPECT_TRUE(other.Frames().empty());
  OEPopup::ReleaseInstance();
  popup.reset();
}

// Period and comma step the size; a display size equal to the size follows it, another one
// stays.
TEST_F(LargePopupTest, SizeKeysTakeTheDisplaySizeAlongWhenItEqualsTheSize) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  nbtest::SetSizeSteps(*config, 100);
  const struct {
    UINT key;
    int32_t size, display;
    int32_t sizeAfter, displayAfter;
  } rows[] = {{VK_OEM_PERIOD, 200, 200, 300, 300}, {VK_OEM_COMMA, 300, 300, 200, 200},
              {VK_OEM_PERIOD, 200, 0, 300, 0}, {VK_OEM_COMMA, 300, 100, 200, 100}};
  for (const auto& row : rows) {
    auto& t = ticket->Ticket();
    t.size = row.size;
    t.displaySize = row.display;
    MSG key{};
    key.hwnd = ticket->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = row.key;
    EXPECT_TRUE(popup->HandleKey(&key));
    EXPECT_EQ(t.size, row.sizeAfter) << row.size << "/" << row.display;
    EXPECT_EQ(t.displaySize, row.displayAfter) << row.size << "/" << row.display;
  }
}

// Right and Left step the ticket's prices: a stop limit's stop moves with its price, a trailing
// stop's offset alone, never below 0.
TEST_F(LargePopupTest, PriceKeysMoveTheStopWhereTheOrderTypeSays) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  nbtest::SetPriceSteps(*config, 0.5);
  const struct {
    const char* type;
    UINT key;
    double price, stop, priceAfter, stopAfter;
  } rows[] = {{"Limit", VK_RIGHT, 10, 9, 10.5, 9},
              {"Stop Limit", VK_LEFT, 10, 9, 9.5, 8.5},
              {"Trailing Stop", VK_LEFT, 10, 0.2, 10, 0}};
  for (const auto& row : rows) {
    auto& t = ticket->Ticket();
    t.orderType = row.type;
    t.price = row.price;
    t.secondaryPrice = row.stop;
    MSG key{};
    key.hwnd = ticket->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = row.key;
    EXPECT_TRUE(popup->HandleKey(&key));
    EXPECT_DOUBLE_EQ(t.price, row.priceAfter) << row.type;
    EXPECT_DOUBLE_EQ(t.secondaryPrice, row.stopAfter) << row.type;
  }
}

// The large popup's saved frame starts, in a configuration made after the program's installs,
// from the popup's own default: the "Order" ticket's 417 by 150 units and its default
// settings, named "Order Entry Popup".
// A key the popup's map binds runs its command through the manager the frame handed the
// popup's ticket, not through the one made last.
TEST_F(LargePopupTest, AMappedKeyRunsThroughTheManagerTheFrameHandedTheTicket) {
  auto bound = Command(1, "F7Key");
  config->GetKeyMap(11)->Map(nbconfig::QVKeyStroke::Of(VK_F7, 0), bound);
  nbtest::TestCommandManager later;
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  log->ranBy.clear();
  MSG key{};
  key.hwnd = ticket->GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = VK_F7;
  EXPECT_TRUE(popup->HandleKey(&key));
  EXPECT_EQ(log->ranBy, std::vector<nbcommands::CommandManager*>{&handed.Manager()});
}

TEST_F(LargePopupTest, TheSavedFrameDefaultsToThePopupsSizeAndDefaultTicketSettings) {
  QVConfig made{"trader2", true, nbtest::QuietSectionHosts()};
  ASSERT_NE(made.Layout(), nullptr);
  const DetachedWindowState& state = made.Layout()->MouseStylePopup.value;
  EXPECT_NEAR(state.left, 0, 1e-6);
  EXPECT_NEAR(state.top, 0, 1e-6);
  EXPECT_NEAR(state.right, 417, 0.5);
  EXPECT_NEAR(state.bottom, 150, 0.5);
  EXPECT_EQ(state.window.identity, "Order");
  ASSERT_EQ(state.window.settings.size(), 1u);
  EXPECT_EQ(state.window.settings.begin()->second, ConfigEmbed::MakeDefaultEmbed("Order Entry Popup")->Write());
  EXPECT_EQ(made.Layout()->MouseStylePopup.value, OEPopupDefaultWindowState());
}

// The popup's first command fills its new ticket once the ticket is ready: what the ticket
// does when it is made does not overwrite the command's side, market and time in force.
TEST_F(LargePopupTest, TheFirstCommandFillsTheTicketOnceItIsReady) {
  auto popup = Make();
  ASSERT_TRUE(popup);
  auto command = std::dynamic_pointer_cast<CommandConfirmable>(
      nbcommands::CommandManager::CreateCommand("OEW:C:1,P_SIDE:1,BID:0,P_MARKET:1,MM:EDGX,P_TIF:1,TIF:90"));
  ASSERT_TRUE(command);
  auto env = Env();
  ASSERT_TRUE(popup->Prepare(command, env, true));
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  fake.Pump();
  nbtest::PumpPending();
  EXPECT_TRUE(ticket->IsSettingsActive());
  EXPECT_EQ(ticket->Ticket().side, 'S');
  EXPECT_EQ(ticket->Ticket().route, "EDGX");
  EXPECT_EQ(ticket->Ticket().tifSeconds, 90);
}

TEST_F(LargePopupTest, FirstSizeSavedSizePageSwitchAndTheCommaFloor) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVDetachedFrame* frame = popup->Frame();
  ASSERT_NE(frame, nullptr);
  CRect r, q;
  frame->GetWindowRect(&r);
  quoteWindow->GetWindowRect(&q);
  EXPECT_EQ(r.Width(), 417);
  EXPECT_EQ(r.Height(), 150);
  EXPECT_EQ(r.left, q.left);
  EXPECT_EQ(r.bottom, q.top);

  // Comma with a step that would leave no shares keeps the size.
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  // Its fonts fitted to the first size, every control lies inside the ticket.
  fake.Pump();
  EXPECT_EQ(oewtest::ControlsOutsideClient(*ticket), "");
  ticket->Ticket().size = 1;
  MSG comma{};
  comma.hwnd = ticket->GetSafeHwnd();
  comma.message = WM_KEYDOWN;
  comma.wParam = VK_OEM_COMMA;
  popup->HandleKey(&comma);
  EXPECT_EQ(ticket->Ticket().size, 1);

  // Resized, then dismissed by Escape: the next popup opens at the saved size.
  frame->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, 500, 220, SWP_NOZORDER | SWP_NOACTIVATE);
  MSG escape = comma;
  escape.wParam = VK_ESCAPE;
  EXPECT_TRUE(popup->HandleKey(&escape));
  EXPECT_EQ(OEPopup::GetInstance(false, config.get()), nullptr);
  popup.reset();
  fake.Pump();
  auto next = Open();
  ASSERT_TRUE(next);
  ASSERT_NE(next->Frame(), nullptr);
  next->Frame()->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 500);
  EXPECT_EQ(r.Height(), 220);

  // A page the frame is not on dismisses it.
  mainFrame->ShowPage(3);
  EXPECT_EQ(OEPopup::GetInstance(false, config.get()), nullptr);
}

}  // namespace

namespace {

// A confirmable command that shows a route and a destination and records the route it is given.
class RouteScriptCommand : public ScriptCommand {
 public:
  using ScriptCommand::ScriptCommand;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override {
    ScriptCommand::PreparePopup(popup, env, fresh);
    popup->SetRoute("ARCA");
    popup->SetSecondary(1, "NSDQ");
    return true;
  }
  bool SetRoute(CommandEnvironment&, const std::string& code) override {
    log->calls.push_back("route " + code);
    return false;
  }
};

TEST_F(OrderPopupTest, RouteFieldsShowDisplayAliasesAndTakeChoicesBackAsCodes) {
  auto& translation = OrderSettings::Instance().smartMarketTranslation;
  const auto saved = translation;
  translation = [] { return std::map<std::string, std::string>{{"ARCA", "ARCA-NB"}, {"NSDQ", "NSDQ-NB"}}; };
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog->Prepare(std::make_shared<RouteScriptCommand>("RouteKey", 1, log), env, true));
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    EXPECT_EQ(d.Impl().routeField->GetSelectedItem().caption, "ARCA-NB");
    EXPECT_EQ(d.Impl().destinationField->GetSelectedItem().caption, "NSDQ-NB");
    // A choice by its alias reaches the command as the market code.
    d.OnRouteChosen("NSDQ-NB");
    EXPECT_EQ(d.Impl().marketText, "NSDQ");
    // A text that is nobody's alias goes as it is.
    d.OnRouteChosen("EDGX");
    d.OnCancel();
  });
  EXPECT_EQ(log->calls, (std::vector<std::string>{"route NSDQ", "route EDGX"}));
  translation = saved;
}

TEST_F(OrderPopupTest, TheDialogLogsItsStepsAndItsRectangles) {
  std::vector<std::pair<std::string, std::string>> debug, app;
  nbui::draw::OffDraw::SetDebugLog(
      [&](const std::string& entry, const std::string& text) { debug.emplace_back(entry, text); });
  // The application log of the manager whose run opens the dialog.
  commands_.Output().log = [&](const std::string& c, const std::string& t) { app.emplace_back(c, t); };
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  env.SetManager(&commands_.Manager());
  ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
  const RECT placed{dialog->Impl().left, dialog->Impl().top, dialog->Impl().right, dialog->Impl().bottom};
  // Rectangles: their four numbers joined by "," alone.
  auto rectText = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  RECT shown{};
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    d.RefreshValues();
    CRect r;
    d.GetWindowRect(&r);
    shown = r;
    d.OnCancel();
  });
  auto has = [&](const std::string& entry, const std::string& text) {
    for (const auto& line : debug)
      if (line.first == entry && line.second == text) return true;
    return false;
  };
  EXPECT_TRUE(has("OEDlg2", rectText(placed)));
  EXPECT_TRUE(has("OEDlg1", std::to_string(placed.left) + ", " + std::to_string(placed.top)));
  EXPECT_TRUE(has("OEDlg", rectText(shown)));
  for (const char* step : {"Opening", "Updating Values", "Cancelling"}) EXPECT_TRUE(has("OED: BuyKey", step)) << step;
  EXPECT_FALSE(has("OED: BuyKey", "Submitting"));
  // The application log has the cancel only (the keystroke lines go there too).
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0], (std::pair<std::string, std::string>{"OED:BuyKey", "Cancelling"}));
  nbui::draw::OffDraw::SetDebugLog(nullptr);
  commands_.Output().Reset();
}

// The pin: hidden when the dialog opens, shown at the top right in the quote window's pinned
// state when the dialog is moved; a click on it pins (or unpins) the popup of the quote window.
TEST_F(OrderPopupTest, MovingShowsThePinInItsStateAndAClickOnItPinsThePopup) {
  quoteWindow->PopupPin().SetPinned(false);
  auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
  auto env = Env();
  ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
  std::vector<bool> pinnedAfterClicks;
  RunModal(*dialog, [&](OrderEntryDlg2& d) {
    auto& i = d.Impl();
    EXPECT_FALSE(i.pin->visible);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      CRect window;
      d.GetWindowRect(&window);
      d.MoveWindow(window.left + 30, window.top + 20, window.Width(), window.Height());
      d.GetWindowRect(&window);
      EXPECT_EQ(quoteWindow->PopupPin().Place().x, window.left);
      EXPECT_EQ(quoteWindow->PopupPin().Place().y, window.bottom);
      // (No assertion may leave the script early: the dialog must still be cancelled.)
      EXPECT_TRUE(i.pin->visible);
      const auto picture = std::dynamic_pointer_cast<nbui::frame::PinPic>(i.pin->image);
      EXPECT_TRUE(picture && picture->pinned == quoteWindow->PopupPin().Pinned());
      CRect client;
      d.GetClientRect(&client);
      EXPECT_EQ(i.pin->x, client.Width() - 19);
      EXPECT_EQ(i.pin->y, 4);
      fake.Click(POINT{window.left + i.pin->x + 7, window.top + i.pin->y + 7});
      fake.Pump();
      pinnedAfterClicks.push_back(quoteWindow->PopupPin().Pinned());
    }
    d.OnCancel();
  });
  EXPECT_EQ(pinnedAfterClicks, (std::vector<bool>{true, false}));
}

// Closing, by Tab or by sending, lets the command environment go and gives the keyboard back to
// the focus group's windows once the dialog is gone.
TEST_F(OrderPopupTest, ClosingLetsTheEnvironmentGoAndReturnsTheKeyboardToTheFocusGroup) {
  std::vector<std::string> activated;
  GroupManager& groups = nbtest::TestGroups();
  std::shared_ptr<Group> focus = groups.NewGroup();
  groups.SetFocusGroup(focus);
  groups.trace = [&](const std::string& category, const std::string&) {
    if (category == "GROUP FOCUS:") activated.push_back(category);
  };
  for (UINT key : {VK_TAB, VK_RETURN}) {
    SCOPED_TRACE(key);
    activated.clear();
    auto dialog = std::make_shared<OrderEntryDlg2>(nullptr, config.get());
    auto env = Env();
    ASSERT_TRUE(dialog->Prepare(Command(1), env, true));
    bool heldWhileOpen = false;
    RunModal(*dialog, [&](OrderEntryDlg2& d) {
      heldWhileOpen = d.Impl().environment.GetGroupMemberLevel2() == quoteWindow;
      fake.KeyDown(key);
      fake.KeyUp(key);
      if (!d.ended) d.OnCancel();
    });
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_FALSE(dialog->Impl().environment.Has("GROUPMEMBERLEVEL2"));
    fake.Pump();
    EXPECT_FALSE(activated.empty());
  }
  groups.trace = nullptr;
  groups.SetFocusGroup(nullptr);
}

TEST_F(LargePopupTest, TheTicketsPinAndTheFramesMovesAreKept) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVDetachedFrame* frame = popup->Frame();
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_TRUE(frame && ticket);
  EXPECT_EQ(ticket->Impl().hostPopup, popup.get());
  // Moved and sized (the frame tells its window): the saved state takes the new place.
  frame->SetWindowPos(static_cast<const CWnd*>(nullptr), 300, 200, 450, 160, SWP_NOZORDER | SWP_NOACTIVATE);
  fake.Pump();
  const DetachedWindowState& saved = config->Layout()->MouseStylePopup.value;
  EXPECT_DOUBLE_EQ(saved.left, 300);
  EXPECT_DOUBLE_EQ(saved.top, 200);
  EXPECT_DOUBLE_EQ(saved.right - saved.left, 450);
  // The pin (as the frame's pin button reaches the ticket): pinned at the frame's bottom-left.
  ASSERT_FALSE(quoteWindow->PopupPin().Pinned());
  ticket->OnPinClicked(18, POINT{});
  CRect r;
  frame->GetWindowRect(&r);
  EXPECT_TRUE(frame->Impl().pinned);
  EXPECT_TRUE(quoteWindow->PopupPin().Pinned());
  EXPECT_EQ(quoteWindow->PopupPin().Place().x, r.left);
  EXPECT_EQ(quoteWindow->PopupPin().Place().y, r.bottom);
  ticket->OnPinClicked(18, POINT{});
  EXPECT_FALSE(frame->Impl().pinned);
  EXPECT_FALSE(quoteWindow->PopupPin().Pinned());
  // Dismissed: the ticket forgets the popup.
  popup->DismissPopup();
  fake.Pump();
  for (QVOrderEntryWnd2* w : QVOrderEntryWnd2::All()) EXPECT_EQ(w->Impl().hostPopup, nullptr);
}

}  // namespace

namespace {

// The "Order Popup" tab over the large popup: its ticket pages on the open popup's settings
// or on a holder written back as "MouseStylePopup", rebuilt on every showing and when the
// popup closes under them.
class PopupTabTest : public LargePopupTest {
 protected:
  void SetUp() override {
    LargePopupTest::SetUp();
    pages.config = config.get();
    tab = std::make_unique<QVFormPopup>(&pages);
    tab->parent = &host;
  }
  void TearDown() override {
    if (tab && tab->GetSafeHwnd()) tab->DestroyWindow();
    tab.reset();
    LargePopupTest::TearDown();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const auto& b : tab->tabButtons) out.push_back(b->caption);
    return out;
  }
  // Every ticket page's settings are the tab's current ones.
  bool PagesEdit(ConfigEmbed* settings) const {
    for (size_t i = 2; i < tab->pages.size(); ++i)
      if (auto* w = dynamic_cast<QVWindowsTabForm*>(tab->pages[i].get()); w && w->embed != settings) return false;
    return true;
  }
  nbtest::PageHostWnd pages{nullptr};
  std::unique_ptr<QVFormPopup> tab;
};

TEST_F(PopupTabTest, TheClassicStyleShowsTwoTabsAndTheMouseStyleItsTicketPagesEachShowing) {
  config->Settings().OrderEntryPopupStyle.Set(1, true);
  tab->Activate(1);
  ASSERT_TRUE(tab->GetSafeHwnd());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Increments", "Settings"}));
  EXPECT_EQ(tab->currentIndex, 0);
  tab->Deactivate();

  config->Settings().OrderEntryPopupStyle.Set(2, true);
  for (int showing = 0; showing < 2; ++showing) {
    tab->Activate(1);
    ASSERT_GT(tab->pages.size(), 2u);
    EXPECT_EQ(Captions().front(), "Increments");
    EXPECT_NE(std::find(Captions().begin(), Captions().end(), std::string("Keyboard")), Captions().end());
    ASSERT_NE(tab->holder, nullptr) << "no popup: a holder";
    EXPECT_TRUE(PagesEdit(tab->holder.get()));
    std::vector<std::weak_ptr<QVTabForm>> shown(tab->pages.begin() + 2, tab->pages.end());
    tab->Deactivate();
    EXPECT_EQ(tab->pages.size(), 2u);
    EXPECT_EQ(tab->settings, nullptr);
    for (const auto& page : shown) EXPECT_TRUE(page.expired()) << "the next showing makes new pages";
  }
}

TEST_F(PopupTabTest, WithoutAPopupTheHolderIsWrittenBackAsOrder) {
  tab->Activate(1);
  ASSERT_NE(tab->holder, nullptr);
  Value* tss = tab->holder->FindValue("TSS");
  ASSERT_NE(tss, nullptr);
  tss->SetText("1");
  tab->Deactivate();
  const DetachedWindowState& saved = config->Layout()->MouseStylePopup.value;
  EXPECT_EQ(saved.window.identity, "Order");
  ASSERT_FALSE(saved.window.settings.empty());
  EXPECT_NE(saved.window.settings.rbegin()->second.find("TSS:1"), std::string::npos);
  EXPECT_EQ(tab->holder, nullptr);
}

// Without a popup the pages edit its saved settings over the configuration's order entry
// colours, as a popup made now would start; colours saved with the popup stand.
TEST_F(PopupTabTest, WithoutAPopupTheHolderStartsWithTheConfigurationsColours) {
  nbconfig::QVConfigWindows& w = *config->Windows();
  w.OEClrBackground.Set(0x102030, false);
  w.OEClrForeground.Set(0x405060, false);
  w.OEClrText.Set(0x708090, false);
  w.OEClrBuy.Set(0x00A000, false);
  w.OEClrSell.Set(0x0000A0, false);
  tab->Activate(1);
  ASSERT_NE(tab->holder, nullptr);
  const auto& h = *tab->holder;
  EXPECT_EQ(h.BGC.value.value, 0x102030u);
  EXPECT_EQ(h.FGC.value.value, 0x405060u);
  EXPECT_EQ(h.TC.value.value, 0x708090u);
  EXPECT_EQ(h.BC.value.value, 0x00A000u);
  EXPECT_EQ(h.SC.value.value, 0x0000A0u);
  tab->holder->FindValue("BGC")->SetText("255");
  tab->Deactivate();
  tab->Activate(1);
  ASSERT_NE(tab->holder, nullptr);
  EXPECT_EQ(tab->holder->BGC.value.value, 255u) << "the saved colour";
  EXPECT_EQ(tab->holder->BC.value.value, 0x00A000u);
}

// The settings dialog's Cancel reaches the ticket pages, so the Style page, which writes every
// edit at once, puts back the popup ticket's look and the shared button settings it found.
TEST_F(PopupTabTest, CancelReachesTheTicketPagesAndTheStylePagePutsItsEditsBack) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  const std::string background = ticket->FindValue("BGC")->ToText();
  const bool goButton = config->Settings().OEWindowUseGoButton.value;
  tab->Activate(1);
  QVFormWindowsOE4Design* style = nullptr;
  for (const auto& page : tab->pages)
    if (auto* found = dynamic_cast<QVFormWindowsOE4Design*>(page.get())) style = found;
  ASSERT_NE(style, nullptr);
  // What the Style page writes when a swatch or box is picked.
  ticket->FindValue("BGC")->SetText("255");
  config->Settings().OEWindowUseGoButton.Set(!goButton, true);
  EXPECT_TRUE(tab->OKToCancel());
  EXPECT_EQ(ticket->FindValue("BGC")->ToText(), background);
  EXPECT_EQ(config->Settings().OEWindowUseGoButton.value, goButton);
  popup->DismissPopup();
  fake.Pump();
}

TEST_F(PopupTabTest, AnOpenPopupIsEditedAndItsClosingMovesThePagesOntoAHolder) {
  auto popup = Open();
  ASSERT_TRUE(popup);
  QVOrderEntryWnd2* ticket = popup->Ticket();
  ASSERT_NE(ticket, nullptr);
  const DetachedWindowState stored = config->Layout()->MouseStylePopup.value;
  for (int showing = 0; showing < 3; ++showing) {
    tab->Activate(1);
    EXPECT_EQ(tab->settings, static_cast<ConfigEmbed*>(ticket));
    EXPECT_EQ(tab->holder, nullptr);
    EXPECT_TRUE(PagesEdit(ticket));
    if (showing < 2) tab->Deactivate();
  }
  EXPECT_EQ(popup->State().closed.listeners.size(), 3u) << "one weak reference per showing";
  EXPECT_EQ(config->Layout()->MouseStylePopup.value, stored) << "an open popup's settings are its own";
  ticket->impl->settings.TSS.Set(false);
  ticket->FindValue("TSS")->SetText("1");

  // Closed while the tab shows its pages: they move onto a holder carrying the ticket's text.
  popup->DismissPopup();
  popup.reset();
  ASSERT_NE(tab->holder, nullptr);
  EXPECT_EQ(tab->settings, static_cast<ConfigEmbed*>(tab->holder.get()));
  EXPECT_TRUE(PagesEdit(tab->holder.get())) << "no page keeps the closed window's settings";
  EXPECT_EQ(tab->holder->FindValue("TSS")->ToText(), "1");
  fake.Pump();
  tab->Deactivate();
  EXPECT_NE(config->Layout()->MouseStylePopup.value.window.settings.rbegin()->second.find("TSS:1"), std::string::npos);

  // The tab gone, a later popup's closing reaches no listener.
  tab->DestroyWindow();
  tab.reset();
  auto next = Open();
  ASSERT_TRUE(next);
  next->DismissPopup();
  fake.Pump();
}

}  // namespace
