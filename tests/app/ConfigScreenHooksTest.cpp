// The program's configuration reaches the screen: after a login against the simulated
// configuration server, a risk popup shows the message box, a risk-log message reaches the
// main frame's message line and the Messages window, an approved short limit reaches the
// Messages window and repaints the quote windows of its symbol, a forced modifier reaches the
// frame's indicator, a site application opens its page and the hot key reaches the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/RiskMonitor.h"
#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteParserState.h"
#include "app/CQuivaraApp.h"
#include "app/WindowHooks.h"
#include "Business/AccountRequests.h"
#include "Business/LogSession.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/ConfigMessages.h"
#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "hook/NimbrelHook.h"
#include "platform/gui/Shell.h"
#include "platform/gui/Dialog.h"
#include "sim/ConfigServer.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateQuoteLayout;
namespace FrameMessages = nbui::frame::FrameMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::QVFrameWnd;

using nbaccounts::Account;
using nbconfig::ConfigRow;
using nbconfig::ConfigTimePoint;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::Rp;
using plat::IDOK;
using plat::RECT;
using nbui::quote::QVQuoteWnd;
using nbquotes::QuoteDropsOn;
using nbquotes::SetQuoteDrops;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;
using nbbusiness::AccountRequests;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;
namespace msgrows = nbalerts::msgrows;

using nbapp::CQuivaraApp;

namespace {

using namespace apptest;

class ConfigScreenHooksTest : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  // Runs the program logged in as demo; while it runs, during calls the test's steps.
  int RunLoggedIn(const std::function<void(CQuivaraApp&, QVConfig&)>& during) {
    server_.AddUser("demo", "Pa55-word");
    EXPECT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
    std::istringstream in;
    std::ostringstream out;
    CQuivaraApp app(*store_, in, out, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      if (QVConfig* config = running.GetApplication()->CurrentConfig()) during(running, *config);
      running.RequestExit(0, "Test exit");
    };
    return app.Run({"demo", "Pa55-word"});
  }

  // The Messages window's lines of a category, as "text/colour".
  static std::vector<std::string> Lines(MessagesCache& cache, int category) {
    std::vector<std::string> out;
    if (msgrows::FIFORowCache* rows = cache.Category(category))
      for (const auto& row : rows->Rows()) out.push_back(row->Cell(messagecols::kMessage) + "/" + std::to_string(row->ColorId()));
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  static bool StartsWithShift(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("SHIFT CTRL", 0) == 0 && l.ends_with("/" + std::to_string(0x100000F));
    });
  }

  nbsim::ConfigServer server_;
  std::ostringstream err_;
};

TEST_F(ConfigScreenHooksTest, RiskPopupsAndRiskLogMessagesReachTheScreen) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  std::vector<std::string> category0;
  std::vector<std::string> history;
  bool popupInstalled = false;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& config) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    // The user's account and one added after the login.
    Account* accounts[] = {app.GetApplication()->FindAccount("demo"),
                           app.GetApplication()->AddAccount("MOCK1", "Practice").get()};
    for (Account* account : accounts) {
      if (!account || !account->riskMonitor) return;
      // The trading section gives the risk monitor its popup with the risk log.
      if (!account->riskMonitor->Popup()) {
        account->config->Trading().RiskLog.Set({{ConfigTimePoint{1}, "x"}}, true);
        account->config->FlushChanges();
      }
      // The popup the trading section gave the account's risk monitor.
      popupInstalled = static_cast<bool>(account->riskMonitor->Popup());
      if (!popupInstalled) return;
      account->riskMonitor->Popup()("Risk Warning: careful " + account->name);
    }
    PumpUntil([&] { return boxes.size() >= 2; });
    // The added account's risk monitor logs into the logged-in trader's log and screen.
    accounts[1]->config->Trading().AddRiskLogEntry("limit reached", "Trading stopped: loss limit");
    PumpUntil([&] {
      return Has(Lines(*cache, 0), "Trading stopped: loss limit/" + std::to_string(0x100000F)) &&
             !config.Settings().PreviousAdminMessages.value.empty();
    });
    category0 = Lines(*cache, 0);
    history = config.Settings().PreviousAdminMessages.value;
  });
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(popupInstalled);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Risk Warning: careful demo", "Risk Warning: careful MOCK1"}));
  EXPECT_TRUE(Has(category0, "Trading stopped: loss limit/" + std::to_string(0x100000F)))
      << ::testing::PrintToString(category0);
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().substr(FrameMessages::kStampLength), "Trading stopped: loss limit");
}

TEST_F(ConfigScreenHooksTest, AnApprovedShortLimitReachesTheMessagesAndItsQuoteWindows) {
  std::vector<std::string> category2;
  int ibmRepaints = -1, msftRepaints = -1;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& config) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    // Two level 1 windows, one on the symbol whose limit changes, each showing its symbol.
    std::vector<std::unique_ptr<QVQuoteWnd>> quotes;
    const char* symbols[] = {"IBM", "MSFT"};
    for (int i = 0; i < 2; ++i) {
      auto w = std::make_unique<QVQuoteWnd>(nbtest::TestContext());
      if (!w->Create(CreateQuoteLayout(false, &config))) return;
      std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(31 + i);
      w->SetGroup(group);
      group->SetSymbol(symbols[i], 0, "", nullptr);
      quotes.push_back(std::move(w));
    }
    if (!PumpUntil([&] {
          for (int i = 0; i < 2; ++i)
            if (quotes[i]->GroupMember::GetSymbol() != symbols[i]) return false;
          return true;
        }))
      return;
    PumpPending();
    int seen[2] = {0, 0};
    quotes[0]->SetInvalidateHook([&](const RECT&) { ++seen[0]; });
    quotes[1]->SetInvalidateHook([&](const RECT&) { ++seen[1]; });
    // As the configuration server's update of the row arrives.
    nbconfig::ConfigMessages::MsgRspUpdate update(ConfigRow{"ShortPositionSizeLimit", "IBM", "500"});
    config.HandleMessage(&update);
    // Calls to a window run in posting order: by these, a refresh posted to it has run.
    quotes[0]->PostCall([&] { ibmRepaints = seen[0]; });
    quotes[1]->PostCall([&] { msftRepaints = seen[1]; });
    PumpUntil([&] {
      return ibmRepaints >= 0 && msftRepaints >= 0 && Has(Lines(*cache, 2), "Approved to short 500 IBM/16777216");
    });
    category2 = Lines(*cache, 2);
    for (auto& w : quotes) w->SetInvalidateHook(nullptr);
    quotes.clear();
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(Has(category2, "Approved to short 500 IBM/16777216")) << ::testing::PrintToString(category2);
  EXPECT_GT(ibmRepaints, 0);
  EXPECT_EQ(msftRepaints, 0) << "only the windows of the symbol are refreshed";
}

// A copy of the settings to another trader takes the layout as the main frame holds it: the
// frame stores it before the rows go.
TEST_F(ConfigScreenHooksTest, ASettingsCopyTakesTheLayoutTheMainFrameHolds) {
  server_.AddUser("desk2", "Desk-Pw-9034");
  bool answered = false, accepted = false;
  std::string text, frameX, elsewhere;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& config) {
    config.Settings().NL_FrameX.Set(Rp(12345));  // not where the frame is
    elsewhere = config.Settings().NL_FrameX.ToText();
    AccountRequests requests(*app.GetApplication());
    requests.CopySettings("desk2", "Desk-Pw-9034", [&](bool ok, const std::string& t) {
      answered = true;
      accepted = ok;
      text = t;
    });
    PumpUntil([&] { return answered; });
    frameX = config.Settings().NL_FrameX.ToText();
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(accepted) << text;
  EXPECT_NE(frameX, elsewhere);
  EXPECT_EQ(server_.Value("desk2", {"NL_FrameX"}), frameX);
}

TEST_F(ConfigScreenHooksTest, AForcedModifierReachesTheFramesIndicator) {
  std::vector<std::string> category2;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& config) {
    std::shared_ptr<MessagesCache> cache = app.GetApplication()->Messages().Cache(true);
    config.Trading().ForcedModifiers.Set(3u, true);
    config.FlushChanges();
    PumpUntil([&] { return StartsWithShift(Lines(*cache, 2)); });
    category2 = Lines(*cache, 2);
  });
  EXPECT_EQ(code, 0) << err_.str();
  // The indicator's report of the new modifiers: "SHIFT CTRL " in yellow.
  EXPECT_TRUE(StartsWithShift(category2)) << ::testing::PrintToString(category2);
}

}  // namespace

namespace {

using namespace apptest;

// The program hands the user's configuration the session's screen, which holds its main frame,
// and an account added after the login the user's four neighbours; the default account's
// configuration reaches none of them.
TEST_F(ConfigScreenHooksTest, TheProgramHandsEverySectionHostItMust) {
  bool sessionScreen = false, addedShares = false, defaultApart = false;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& config) {
    auto* screen = dynamic_cast<nbapp::SessionConfigScreen*>(&config.Screen());
    sessionScreen = screen && screen->Frame();
    if (Account* added = app.GetApplication()->AddAccount("MOCK2", "Practice").get()) {
      const QVConfig& other = *added->config;
      addedShares = &other.Screen() == &config.Screen() && &other.MessageLog() == &config.MessageLog() &&
                    &other.Accounts() == &config.Accounts() && &other.Services() == &config.Services();
    }
    const QVConfig& own = *app.GetApplication()->DefaultAccount().config;
    defaultApart = &own.Screen() != &config.Screen() && &own.MessageLog() != &config.MessageLog();
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(sessionScreen);
  EXPECT_TRUE(addedShares);
  EXPECT_TRUE(defaultApart);
}

// The program, once set up after the login, has made the market data model's host of the
// application, which answers for it (its quote service and margin group).
TEST_F(ConfigScreenHooksTest, TheApplicationsMarketDataHostAnswersForIt) {
  bool sameService = false, sameGroup = false;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig&) {
    Application& application = *app.GetApplication();
    sameService = application.MarketData().QuoteService().get() == application.QuoteService();
    application.DefaultAccount().marginGroup = "MG4";
    sameGroup = application.MarketData().MarginGroup() == "MG4";
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(sameService);
  EXPECT_TRUE(sameGroup);
}

// Without the window layer the user's configuration and a practice account's show their
// message boxes on the screen the application was handed; the default account's show none there.
TEST_F(ConfigScreenHooksTest, AnApplicationsConfigurationsReportOnTheScreenItWasHanded) {
  nbtest::FakeConfigScreen screen;
  std::vector<std::string> boxes;
  screen.messageBox = [&](const std::string& text) { boxes.push_back(text); };
  auto app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), screen, DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  ASSERT_EQ(app->CurrentConfig(), config.get());
  config->ShowMessageBoxLater("user");
  app->AddAccount("MOCK3", "Practice")->config->ShowMessageBoxLater("practice");
  app->DefaultAccount().config->ShowMessageBoxLater("default");
  PumpUntil([&] { return boxes.size() >= 2; });
  PumpPending();
  std::sort(boxes.begin(), boxes.end());
  EXPECT_EQ(boxes, (std::vector<std::string>{"practice", "user"}));
  config.reset();
  app.reset();
}

}  // namespace

namespace {

using namespace apptest;

std::vector<std::string> openedAddresses;
bool RecordAddress(const std::string& address) {
  openedAddresses.push_back(address);
  return true;
}

struct HotKeyPost {
  void* window;
  unsigned message;
  uintptr_t command;
  int queued;
};
std::vector<HotKeyPost> hotKeyPosts;
NimbrelHookPostMessage programPost = nullptr;
int RecordHotKeyPost(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  const int queued = programPost ? programPost(window, message, wParam, lParam) : 0;
  hotKeyPosts.push_back({window, message, wParam, queued});
  return queued;
}

// The commands section's neighbours, as the program fills them: a site application's page
// opens in the browser, and the stored hot key goes to the main frame's window once it has
// one, through the program's own message posting.
TEST_F(ConfigScreenHooksTest, SiteApplicationsOpenAndTheHotKeyReachesTheMainFrame) {
  server_.AddUser("demo", "Pa55-word");
  server_.AddRows("demo", {{"SiteApp", "Portal", "https://portal.example/start"},
                           {"CommandMap", "4718598", "Show Application When Hidden"}});  // Ctrl+Alt+H
  openedAddresses.clear();
  hotKeyPosts.clear();
  // The hook library's calls, as the program starts with them (tests before may clear them);
  // the frame's window and the site pages are the program's to fill.
  QVConfigCommands::Hooks().removeHotKey = [] { XQJKBHook_RemoveKeyboardHook(); };
  QVConfigCommands::Hooks().setHotKey = [](void* window, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
    XQJKBHook_SetKeyboardHook(window, vk, alt, ctrl, shift, id);
  };
  void* frameWindow = nullptr;
  bool pressed = false;
  const int code = RunLoggedIn([&](CQuivaraApp&, QVConfig& config) {
    QVConfigCommands* section = CommandsSectionOf(&config);
    if (!section || !PumpUntil([&] {
          return section->Registrations().count("Portal") != 0 &&
                 section->GetKeyForCommand(QVConfigCommands::kHotKeyName).second;
        }))
      return;
    plat::SetAddressOpener(&RecordAddress);
    CommandEnvironment env;
    commands_.Manager().Execute("Test", section->FindCommand("Portal"), env);
    PumpUntil([&] { return !openedAddresses.empty(); });
    plat::SetAddressOpener(nullptr);

    // The frame's window appears; the next rebuild of the key tables hands it the hot key.
    QVFrameWnd* frame = QVFrameWnd::Get();
    if (!frame || !frame->CreateMainWindow()) return;
    frameWindow = frame->GetSafeHwnd();
    section->RebuildKeyTables();
    programPost = __atomic_load_n(&DllHook_PostMessage, __ATOMIC_ACQUIRE);
    if (!programPost) return;
    __atomic_store_n(&DllHook_PostMessage, &RecordHotKeyPost, __ATOMIC_RELEASE);
    constexpr intptr_t kUp = intptr_t{1} << 31;
    XQJKBHook_KeyboardHookProc(0, 17, 0);  // Ctrl
    XQJKBHook_KeyboardHookProc(0, 18, 0);  // Alt
    XQJKBHook_KeyboardHookProc(0, 0x48, 0);
    XQJKBHook_KeyboardHookProc(0, 0x48, kUp);
    XQJKBHook_KeyboardHookProc(0, 18, kUp);
    XQJKBHook_KeyboardHookProc(0, 17, kUp);
    __atomic_store_n(&DllHook_PostMessage, programPost, __ATOMIC_RELEASE);
    pressed = true;
    PumpPending();  // the frame takes its command
    XQJKBHook_RemoveKeyboardHook();
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_EQ(openedAddresses, std::vector<std::string>{"https://portal.example/start"});
  ASSERT_TRUE(pressed) << "no frame window, or the program never handed the hook library its posting";
  ASSERT_EQ(hotKeyPosts.size(), 1u);
  EXPECT_EQ(hotKeyPosts[0].window, frameWindow);
  EXPECT_EQ(hotKeyPosts[0].message, 0x111u);
  EXPECT_EQ(hotKeyPosts[0].command, 30000u);
  EXPECT_EQ(hotKeyPosts[0].queued, 1);
}

}  // namespace

namespace {

using namespace apptest;

// The stored key tables arrive with the login, before the main frame has a window. Every
// rebuild of the main key map removes the system-wide hot key, then installs it on the main
// frame's window when "Show Application When Hidden" has a key and that window exists: with
// Ctrl+Alt+H stored, the running program ends with the hook set on the frame's window for the
// virtual key 0x48, Alt 1, Ctrl 1, Shift 0 and the command 30000, and never on a missing window.
TEST_F(ConfigScreenHooksTest, TheStoredHotKeyGoesToTheFramesWindowOnceItIsMade) {
  server_.AddUser("demo", "Pa55-word");
  server_.AddRows("demo", {{"CommandMap", "4718598", "Show Application When Hidden"}});  // Ctrl+Alt+H
  struct HookCall {
    bool set;
    void* window;
    unsigned vk;
    int alt, ctrl, shift;
    unsigned id;
  };
  std::vector<HookCall> calls;
  QVConfigCommands::Hooks().removeHotKey = [&] { calls.push_back({false, nullptr, 0, 0, 0, 0, 0}); };
  QVConfigCommands::Hooks().setHotKey = [&](void* window, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
    calls.push_back({true, window, vk, alt, ctrl, shift, id});
  };
  EXPECT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
  std::istringstream in;
  std::ostringstream out;
  void* frameWindow = nullptr;
  std::vector<HookCall> atLogin;
  {
    CQuivaraApp app(*store_, in, out, err_, DataFolder());
    app.showMainFrame = true;
    app.onLoggedIn = [&](CQuivaraApp& running) {
      if (QVFrameWnd* frame = QVFrameWnd::Get()) frameWindow = frame->GetSafeHwnd();
      atLogin = calls;
      running.RequestExit(0, "Test exit");
    };
    EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
  }
  QVConfigCommands::Hooks().removeHotKey = [] { XQJKBHook_RemoveKeyboardHook(); };
  QVConfigCommands::Hooks().setHotKey = [](void* window, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
    XQJKBHook_SetKeyboardHook(window, vk, alt, ctrl, shift, id);
  };
  ASSERT_NE(frameWindow, nullptr);
  ASSERT_GE(atLogin.size(), 2u);
  const HookCall& last = atLogin.back();
  EXPECT_TRUE(last.set);
  EXPECT_EQ(last.window, frameWindow);
  EXPECT_EQ(last.vk, 0x48u);
  EXPECT_EQ(last.alt, 1);
  EXPECT_EQ(last.ctrl, 1);
  EXPECT_EQ(last.shift, 0);
  EXPECT_EQ(last.id, 30000u);
  EXPECT_FALSE(atLogin[atLogin.size() - 2].set) << "the hook is removed before it is set again";
  for (const HookCall& c : atLogin)
    if (c.set) EXPECT_NE(c.window, nullptr);
}

}  // namespace

namespace {

using namespace apptest;

// The test section's "QuoteDrops" reaches the switch the quote service's parser reads.
TEST_F(ConfigScreenHooksTest, TheTestSectionsQuoteDropsReachTheQuoteService) {
  auto app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  ASSERT_EQ(app->CurrentConfig(), config.get());
  SetQuoteDrops(false);
  config->Test().QuoteDrops.Set(true, true);
  config->FlushChanges();
  EXPECT_TRUE(PumpUntil([] { return QuoteDropsOn(); }));
  config->Test().QuoteDrops.Set(false, true);
  config->FlushChanges();
  EXPECT_TRUE(PumpUntil([] { return !QuoteDropsOn(); }));
  SetQuoteDrops(false);
  config.reset();
  app.reset();
}

}  // namespace

namespace {

using namespace apptest;

// An order popup that only exists: what the shutdown does to the process-wide one.
class StandingPopup : public nbcommands::OEPopup {
 public:
  bool Show() override { return false; }
  void DismissPopup() override {}
  bool Prepare(const std::shared_ptr<nbcommands::CommandConfirmable>&, CommandEnvironment&, bool) override {
    return false;
  }
};

// The orderly shutdown drops the single order-entry popup before it stores the layout and
// asks the business core to shut down, while the frame still stands.
TEST_F(ConfigScreenHooksTest, TheShutdownDropsTheOrderPopupWhileTheFrameStands) {
  auto makerBefore = nbcommands::OEPopup::Maker();
  nbcommands::OEPopup::Maker() = [](bool, const nbconfig::ConfigHandle&, nbui::frame::GroupMemberWindow*) -> std::shared_ptr<nbcommands::OEPopup> {
    return std::make_shared<StandingPopup>();
  };
  bool made = false, dropped = false, frameStood = false;
  const int code = RunLoggedIn([&](CQuivaraApp& app, QVConfig& login) {
    std::weak_ptr<nbcommands::OEPopup> popup = nbcommands::OEPopup::GetInstance(true, &login);
    made = !popup.expired();
    if (!made) return;
    app.RequestTerminate("Test shutdown");
    dropped = PumpUntil([&] { return popup.expired(); });
    frameStood = QVFrameWnd::Get() != nullptr;
  });
  nbcommands::OEPopup::Maker() = makerBefore;
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(made);
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(frameStood);
}

}  // namespace
