#include "app/SessionHosts.h"
#include "app/WindowHooks.h"

#include <algorithm>
#include <functional>

#include "tests/support/RecordingCommandOutput.h"
#include "tests/support/TestGroups.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/QuoteSelection.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "AppTestSupport.h"
#include "app/FrameServices.h"
#include "app/KeyPreTranslation.h"
#include "app/ProgramHooksCheck.h"
#include "Business/Application.h"
#include "Business/LogSession.h"

#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "commands/CommandWMessage.h"
#include "commands/QVConfigCommands.h"
#include "commands/WindowCommand.h"
#include "Business/accounts/Account.h"
#include "commands/KeyCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/DrawPlatformServices.h"
#include "ui/controls/QVForm.h"
#include "ui/html/HtmlResources.h"
#include "AppTestSupport.h"
#include "tests/commands/CommandsTestSupport.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/OffDraw.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/settings/QVFormAbout.h"
#include "ui/settings/QVOptionsDlg.h"
#include "platform/gui/Shell.h"
#include "tests/support/TestFrameEnvironment.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/FakeSecurityMaster.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;

using nbui::frame::DkidxEnvironment;
using nbui::frame::FocusCommandHooks;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberWindow;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::QVWnd;
using nbui::frame::TimeWndEnvironment;
using nbui::frame::ToolWindowEnvironment;

using nbaccounts::Account;
using nbaccounts::GroupObjectStore;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using plat::CWnd;
using nbui::draw::OffDraw;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteWndHooks;
using nbui::controls::ColorScheme;
using nbcommands::CommandEnvironment;
using nbcommands::CommandGroupHost;
using nbcommands::CommandManager;
using nbcommands::CommandOptions;
using nbcommands::GetKeyCommandHooks;
using nbcommands::KeyCommandHooks;
using nbcommands::OptionWindowHost;
using nbcommands::WindowMessageHooks;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;
namespace Colors = nbui::controls::Colors;
using nbui::controls::DefaultThemeColor;
using nbui::controls::SetColorThemeSource;
using nbui::controls::StockInputEnvironment;
using nbui::controls::ThemeColor;
using nbui::controls::ThemeFontFace;

using nbrt::StrandPtr;
using nbui::options::NBComplexOptionOrderEntryWnd;
namespace coentry = nbui::options::coentry;

using nbmarketdata::MarketDataHost;
using nbmarketdata::QuoteSelection;
using nbmarketdata::SetGroupNotifier;

using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;
namespace msgrows = nbalerts::msgrows;

using nbapp::CheckProgramHooks;
using nbapp::InstallConfigWindowHooks;
using nbapp::InstallKeyPreTranslation;
using nbapp::InstallWindowHooks;

namespace {

struct WindowHooksTest : cmdtest::Trader {
  WindowHooksTest() {
    InstallWindowHooks();
    nbapp::HandWindowGroups(&nbtest::TestGroups());
  }
  ~WindowHooksTest() override {
    nbapp::HandWindowGroups(nullptr);
    OffDraw::SetDebugLog({});
    FocusCommandHooks::Instance() = {};
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    QVWnd::Environment().escDoesNothing = nullptr;
    QVWnd::Environment().toolWindowOf = nullptr;
    SetColorThemeSource({});
    StyleSpec::ClassicPalette() = nullptr;
    StyleSpec::ChartColorScheme() = nullptr;
    StockInputEnvironment::Instance() = {};
    nbcomplexorders::ComplexOrderHooks::Instance().Reset();
    QuoteWndHooks::Instance() = {};
    NBComplexOptionOrderEntryWnd::DefaultFontText() = nullptr;
  }
};

// The renderers' trace lines, written while a window's "OffDraw Logging" is on, the forms' and
// the HTML pages' notes land in the application's debug log, handed once as the program's start
// hands it.
struct WindowHooksAppTest : apptest::AppFixture {
  ~WindowHooksAppTest() override {
    OffDraw::SetDebugLog({});
    FocusCommandHooks::Instance() = {};
    SetGroupNotifier(nullptr);
    GroupObjectStore::Instance() = GroupObjectStore();
    QVWnd::Environment().escDoesNothing = nullptr;
    QVWnd::Environment().toolWindowOf = nullptr;
    SetColorThemeSource({});
    StyleSpec::ClassicPalette() = nullptr;
    StockInputEnvironment::Instance() = {};
    nbcomplexorders::ComplexOrderHooks::Instance().Reset();
    NBComplexOptionOrderEntryWnd::DefaultFontText() = nullptr;
  }
};

TEST_F(WindowHooksAppTest, TheRenderersTraceLinesReachTheDebugLog) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  plat::InstallPlatformServices(&nbbusiness::AppDebugLog);
  OffDraw::WriteDebugLine("OffDraw Trip", "Quote, trip 1, time = 0.015");
  nbui::controls::QVForm::WriteDebugLog("QVForm", "form without a registered layout: plain background");
  nbui::html::HtmlDebugLog("html: the page gave no snapshot");
  app.GetLogSession().Drain();
  const std::string log = apptest::ReadFile(DataFolder() / "DebugLog_DEFAULT.log");
  EXPECT_NE(log.find("OffDraw Trip Quote, trip 1, time = 0.015"), std::string::npos);
  EXPECT_NE(log.find("QVForm form without a registered layout: plain background"), std::string::npos) << log;
  EXPECT_NE(log.find("Html html: the page gave no snapshot"), std::string::npos) << log;
}

// The window groups the program's command managers are made with answer from the groups they
// are made with, and a group's current quote from those groups' market data host.
TEST_F(WindowHooksAppTest, TheCommandsWindowGroupsAnswerFromTheApplicationsGroups) {
  nbapp::WindowGroupHost groups(nbtest::TestGroups());
  std::shared_ptr<Group> seven = nbtest::TestGroups().GetGroup(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(groups.GroupNumbered(7), seven);
  EXPECT_EQ(groups.CurrentQuote(nbtest::TestGroups().GetGroup(8)), nullptr) << "a group without a symbol";
}

// The start-up check names each slot of the program's hook bags left empty, and the program's
// own installer for it fills it again; the main frame's questions count only while the frame
// is shown.
TEST_F(WindowHooksAppTest, TheStartUpCheckNamesEachProgramHookLeftEmpty) {
  auto app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app->SetUser("solo", "Solo-Pw-1");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("solo");
  ASSERT_EQ(app->CurrentConfig(), config.get());
  const KeyPreTranslationEnvironment keysBefore = QVWnd::Environment();
  const DkidxEnvironment fieldsBefore = DkidxEnvironment::Instance();
  const KeyCommandHooks keyCommandsBefore = GetKeyCommandHooks();
  nbtest::TestCommandManager commands;
  InstallWindowHooks();
  const std::unique_ptr<nbcommands::CommandManager> noSessionCommands;
  nbapp::SessionConfigScreen screen;
  InstallConfigWindowHooks(*config, noSessionCommands, screen);
  InstallKeyPreTranslation(QVWnd::Environment());
  nbapp::HandWindowGroups(&nbtest::TestGroups());
  struct Case {
    const char* slot;
    std::function<void()> empty;
    std::function<void()> install;  // the program's installer of the slot
  };
  const Case cases[] = {
      {"FocusCommandHooks::remove", [] { FocusCommandHooks::Instance().remove = nullptr; }, InstallWindowHooks},
      {"ToolWindowEnvironment::openSettings", [] { ToolWindowEnvironment::Instance().openSettings = nullptr; },
       InstallWindowHooks},
      {"QVConfigOptionDefaults::Hooks::reloadOptionQuoteWindows",
       [] { QVConfigOptionDefaults::NeighbourHooks().reloadOptionQuoteWindows = nullptr; }, InstallWindowHooks},
      {"QVConfigOptionDefaults::Hooks::reloadComplexOrderWindows",
       [] { QVConfigOptionDefaults::NeighbourHooks().reloadComplexOrderWindows = nullptr; }, InstallWindowHooks},
      {"KeyPreTranslationEnvironment::execute", [] { QVWnd::Environment().execute = nullptr; },
       [&] { InstallKeyPreTranslation(QVWnd::Environment()); }},
      {"DkidxEnvironment::focusUpdate", [] { DkidxEnvironment::Instance().focusUpdate = nullptr; },
       [] { nbapp::HandWindowGroups(&nbtest::TestGroups()); }},
      {"QVConfig::Hooks::cancelNonGtc", [&] { config->NeighbourHooks().cancelNonGtc = nullptr; },
       [&] { InstallConfigWindowHooks(*config, noSessionCommands, screen); }},
  };
  auto names = [&](bool frameShown, const std::string& slot) {
    const std::vector<std::string> missing = CheckProgramHooks(*app, frameShown);
    return std::find(missing.begin(), missing.end(), slot) != missing.end();
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(names(false, c.slot)) << c.slot << " is filled";
    c.empty();
    EXPECT_TRUE(names(false, c.slot)) << c.slot << " left empty";
    c.install();
    EXPECT_FALSE(names(false, c.slot)) << c.slot << " filled again";
  }
  // The application fills its configuration's neighbours when it makes the configuration.
  for (const char* slot : {"QVConfig::Hooks::marketAlias", "QVConfig::Hooks::updateQuoteData",
                           "QVConfig::Hooks::serverChange"})
    EXPECT_FALSE(names(false, slot)) << slot;
  QVWnd::Environment().ctrlShiftState = nullptr;  // the frame fills it
  EXPECT_FALSE(names(false, "KeyPreTranslationEnvironment::ctrlShiftState"));
  EXPECT_TRUE(names(true, "KeyPreTranslationEnvironment::ctrlShiftState"));
  app->GetLogSession().Drain();
  const std::string log = apptest::ReadFile(DataFolder() / "solo.log");
  EXPECT_NE(log.find("Program hook not filled: FocusCommandHooks::remove"), std::string::npos) << log;
  EXPECT_NE(log.find("Program hook not filled: KeyPreTranslationEnvironment::ctrlShiftState"), std::string::npos) << log;
  QVWnd::Environment() = keysBefore;
  nbapp::HandWindowGroups(nullptr);
  DkidxEnvironment::Instance() = fieldsBefore;
  GetKeyCommandHooks() = keyCommandsBefore;
  config.reset();
  app.reset();
}

// Trading commands keep their named objects with the window group of their number.
TEST_F(WindowHooksTest, GroupObjectsAreKeptWithTheGroup) {
  GroupObjectStore& store = GroupObjectStore::Instance();
  ASSERT_TRUE(store.find && store.store && store.groupOf);
  std::shared_ptr<Group> group = store.groupOf(7);
  ASSERT_EQ(group, nbtest::TestGroups().GetGroup(7));
  auto object = std::make_shared<int>(5);
  store.store(group, "QUOTESELECTION", "IBM", object);
  EXPECT_EQ(group->FindObject("QUOTESELECTION", "IBM"), object);
  EXPECT_EQ(store.find(group, "QUOTESELECTION", "IBM"), object);
  EXPECT_EQ(store.find(group, "QUOTESELECTION", "MSFT"), nullptr);
  EXPECT_EQ(store.find(store.groupOf(8), "QUOTESELECTION", "IBM"), nullptr);
  store.store(group, "QUOTESELECTION", "IBM", nullptr);
  EXPECT_EQ(group->FindObject("QUOTESELECTION", "IBM"), nullptr);
}

// A window's focus command lives in its configuration's "FocusWnd" group for as long as the
// window keeps it, runs the window's action while active, and goes on removal; a configuration
// made later (another login's) takes none of it.
TEST_F(WindowHooksTest, FocusCommandsJoinTheCommandsSection) {
  auto& hooks = FocusCommandHooks::Instance();
  ASSERT_TRUE(hooks.newName && hooks.make && hooks.setDescription && hooks.setActive && hooks.remove);
  QVConfig later("later", true, nbtest::QuietSectionHosts());
  auto* laterSection = dynamic_cast<nbcommands::QVConfigCommands*>(later.Commands());
  ASSERT_TRUE(laterSection);
  const std::string first = hooks.newName(config.get());
  EXPECT_EQ(first, "FocusWnd1");
  int focused = 0;
  auto command = hooks.make(config.get(), first, [&] { ++focused; });
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->IsActive());
  EXPECT_EQ(hooks.newName(config.get()), "FocusWnd2");  // the first name is taken now
  EXPECT_EQ(hooks.newName(&later), "FocusWnd1");
  EXPECT_NE(laterSection->FindCommand(first), command);
  EXPECT_EQ(section->FindCommand(first), command);

  hooks.setDescription(*command, "Quotes MSFT");
  EXPECT_EQ(command->GetDescription(), "FocusWnd1 Quotes MSFT");
  hooks.setActive(*command, false);
  EXPECT_FALSE(command->IsActive());

  hooks.remove(config.get(), first);
  EXPECT_EQ(hooks.newName(config.get()), "FocusWnd1");
  EXPECT_EQ(focused, 0);
}

// The clock draws in the configuration's data font under the classic style.
TEST_F(WindowHooksTest, ClockFontIsTheDataFont) {
  const auto& stored = TimeWndEnvironment::Instance().storedFont;
  ASSERT_TRUE(stored);
  const auto font = stored();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->face, "Arial");
  EXPECT_EQ(font->weight, 700);
  EXPECT_EQ(font->height, 16);  // 12 points at 96 DPI
}

// Escape does nothing in a tool window while the configuration its owner holds says so,
// whichever configuration is the current one; an owner handed none keeps Escape.
TEST_F(WindowHooksTest, EscapeFollowsTheConfigurationsChoice) {
  auto& env = QVWnd::Environment();
  ASSERT_TRUE(env.escDoesNothing && env.toolWindowOf);
  QVConfig handed("handed", false, nbtest::QuietSectionHosts());
  nbtest::PageHostWnd owner{&handed};
  ASSERT_TRUE(owner.CWnd::Create(nullptr, "owner", WS_POPUP, plat::RECT{0, 0, 100, 100}, nullptr, 0));
  EXPECT_FALSE(env.escDoesNothing(&owner));
  handed.Settings().NoEscapeCancel.Set(true, false);
  EXPECT_TRUE(env.escDoesNothing(&owner));
  config->Settings().NoEscapeCancel.Set(true, false);
  handed.Settings().NoEscapeCancel.Set(false, false);
  EXPECT_FALSE(env.escDoesNothing(&owner)) << "the owner's, not the current configuration's";
  owner.config = nbconfig::ConfigHandle{};
  EXPECT_FALSE(env.escDoesNothing(&owner));
  EXPECT_FALSE(env.escDoesNothing(nullptr));
  owner.DestroyWindow();
}

// Drawn forms resolve colours and their face through the current window style; colours no
// style part derives come from the classic table.
TEST_F(WindowHooksTest, FormsTakeTheCurrentWindowStyle) {
  SetColorThemeSource(nbapp::TraderColorTheme(config.get()));  // as the login hands it
  config->Style()->StoreStyle("Paper", QVConfigStyle::BuiltInStyle("White"));
  config->Style()->SetWindowDefaultStyle("Paper");
  const StyleSpec& style = config->Style()->CurrentWindowStyle();
  ASSERT_EQ(style.chart.background, 0xFFFFFFu);
  const COLORREF formFill = 0x1000041;  // a mix of the style's text and background
  EXPECT_EQ(ThemeColor(formFill), style.GetColor(formFill));
  EXPECT_NE(ThemeColor(formFill), DefaultThemeColor(formFill));
  EXPECT_EQ(ThemeFontFace(), style.chart.textFace);
  const uint32_t classicOnly = 0x1000011;
  EXPECT_EQ(StyleSpec().GetColor(classicOnly), Colors::ClassicColor(classicOnly));
  EXPECT_NE(Colors::ClassicColor(classicOnly), classicOnly);
  // Ids the colour scheme derives from the five chart colours follow the style's own.
  EXPECT_EQ(style.GetColor(0x1000002), 0xFFFFFFu);  // the chart background
  for (uint32_t id : {0x1000001u, 0x1000003u, 0x1000014u, 0x100002Fu}) {
    const ColorScheme scheme{style.chart.background, style.chart.foreground, style.chart.text, style.chart.good,
                             style.chart.bad};
    ASSERT_TRUE(scheme.GetColor(id)) << std::hex << id;
    EXPECT_EQ(style.GetColor(id), *scheme.GetColor(id)) << std::hex << id;
  }
  EXPECT_NE(style.GetColor(0x1000002), Colors::ClassicColor(0x1000002));
}

// A symbol box reads the kind of the quote window it sits in (2 forwards digits).
TEST_F(WindowHooksTest, SymbolBoxesReadTheQuoteWindowsKind) {
  const auto& mode = StockInputEnvironment::Instance().quoteWindowMode;
  ASSERT_TRUE(mode);
  QVQuoteWnd quote{nbtest::TestContext()};
  quote.SetWindowKind(2);
  EXPECT_EQ(mode(&quote), 2);
  CWnd other;
  EXPECT_EQ(mode(&other), -1);
  EXPECT_EQ(mode(nullptr), -1);
}

// A quote window's line reaches the Messages window in its own category and colour, through
// the message log its context hands.
TEST_F(WindowHooksTest, QuoteWindowLinesReachTheMessagesWindow) {
  apptest::AttachMain();  // the Messages window's cache runs on the main thread
  std::shared_ptr<MessagesCache> cache = MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
  ASSERT_NE(cache, nullptr);
  nbalerts::CacheMessageLog messages;
  QVQuoteWnd quote{nbtest::TestWindowContext(config.get()).WithMessageLog(messages)};
  config->Rights().UserRightsEquityCommands.Set(false, false);
  quote.OnSymbolPermission("IBM", true);  // no right to equities: said in category 1
  nbtest::PumpPending();
  std::vector<std::string> lines;
  if (msgrows::FIFORowCache* rows = cache->Category(1))
    for (const auto& row : rows->Rows()) lines.push_back(row->Cell(messagecols::kMessage) + "/" + std::to_string(row->ColorId()));
  EXPECT_EQ(lines, std::vector<std::string>{"Cannot view Equities in Quote Window (IBM)/" + std::to_string(0x1000000)});
}

// An address opened in the browser when no browser can be started is said on the main frame's
// message line, not dropped: About's download and a site application's page, as the
// program's hooks route them.
// A settings page's holder with no session.
struct NoSessionHolder : nbui::settings::PageHolder {
  nbconfig::ConfigHandle config;
  const nbconfig::ConfigHandle& HandedConfig() const override { return config; }
  nbbusiness::Application* HandedSession() const override { return nullptr; }
  nbui::frame::IWindowManager* HandedWindows() const override { return windows; }
  nbui::frame::IWindowManager* windows = nullptr;  // the main frame's message line says what no browser takes
};

TEST_F(WindowHooksTest, AnAddressNoBrowserTakesIsSaidOnTheMessageLine) {
  config->Settings().NewIndexBarStyle.Set(1, false);  // the look with the message line
  nbui::frame::QVFrameWnd frame{nbtest::TestFrameEnvironment(config.get())};
  ASSERT_TRUE(frame.CreateMainWindow());
  ASSERT_NE(frame.MessageLine(), nullptr);
  std::optional<nbapp::FrameHooks> hooks(std::in_place, frame);
  static std::vector<std::string> tried;
  plat::SetAddressOpener([](const std::string& address) {
    tried.push_back(address);
    return false;
  });
  const struct {
    const char* what;
    std::function<void()> open;
    std::string address;
  } cases[] = {
      {"About's download",
       [&frame] {
         NoSessionHolder holder;
         holder.windows = &frame;
         EXPECT_FALSE(nbui::settings::QVFormAbout::OpenDownload(holder, "https://download.example/new.pkg"));
       },
       "https://download.example/new.pkg"},
      {"a site application's page",
       [] { nbcommands::QVConfigCommands::Hooks().openSiteApplications("https://apps.example/desk"); }, "https://apps.example/desk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tried.clear();
    c.open();
    EXPECT_EQ(tried, std::vector<std::string>{c.address});
    EXPECT_NE(frame.MessageLine()->text.find(nbui::controls::NoBrowserText(c.address)), std::string::npos)
        << frame.MessageLine()->text;
  }
  plat::SetAddressOpener(nullptr);
  hooks.reset();
  nbui::settings::OptionsDialogEnvironment::Instance() = {};
  frame.DestroyWindow();
}

// The complex order window's text and label fonts start from the configuration's font text
// for that window, as it stands when the window is made.
TEST_F(WindowHooksTest, ComplexOrderWindowFontsStartFromTheConfigurationsFontText) {
  const auto& text = NBComplexOptionOrderEntryWnd::DefaultFontText();
  ASSERT_TRUE(text);
  struct Case {
    const char* setting;
    const char* face;
    double textSize, labelSize;
    bool bold, italic;
  };
  for (const Case& c : {Case{"Arial,12,N,N,N,0", "Arial", 12, 9, false, false},
                        Case{"Tahoma,10,B,N,N,0", "Tahoma", 10, 8, true, false},
                        Case{"Verdana,11,N,I", "Verdana", 11, 8, false, true}}) {
    config->Settings().COEWndFont.Set(c.setting, false);
    const coentry::DefaultFonts f = coentry::ReadDefaultFonts(text(config.get()));
    EXPECT_EQ(f.face, c.face) << c.setting;
    EXPECT_EQ(f.textSize, c.textSize) << c.setting;
    EXPECT_EQ(f.labelSize, c.labelSize) << c.setting;
    EXPECT_EQ(f.bold, c.bold) << c.setting;
    EXPECT_EQ(f.italic, c.italic) << c.setting;
  }
}

TEST(WindowHooksWithoutConfiguration, MakeNothing) {
  InstallWindowHooks();
  ASSERT_EQ(QVConfig::current, nullptr);
  auto& hooks = FocusCommandHooks::Instance();
  EXPECT_EQ(hooks.newName(nullptr), "");
  EXPECT_EQ(hooks.make(nullptr, "FocusWnd1", [] {}), nullptr);
  FocusCommandHooks::Instance() = {};
  ASSERT_TRUE(NBComplexOptionOrderEntryWnd::DefaultFontText());
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::DefaultFontText()(nullptr), "");
  NBComplexOptionOrderEntryWnd::DefaultFontText() = nullptr;
}

// A quote selection's change reaches the members of its window's group that are observers.
TEST_F(WindowHooksTest, SelectionChangesReachTheGroupsMembers) {
  struct Member : GroupMember, Observer {
    void HandleMessage(const Message* m) override {
      if (m->type == nbmarketdata::GroupMessages::kSelectionChanged)
        symbols.push_back(static_cast<const nbmarketdata::GroupMessages::SelectionChanged*>(m)->symbol);
    }
    std::vector<std::string> symbols;
  };
  static std::once_flag attached;
  std::call_once(attached, [] { AppRuntime::AttachMainThread(); });
  Member member;
  std::shared_ptr<Group> group = nbtest::TestGroups().NewGroup();
  member.SetGroup(group);
  QuoteSelection selection(group, "MSFT", nullptr);  // no host: a bare selection
  selection.Release();  // announces the selection once more
  nbtest::PumpUntil([&] { return !member.symbols.empty(); });
  EXPECT_EQ(member.symbols, std::vector<std::string>{"MSFT"});
  member.SetGroup(nullptr);
}

}  // namespace

namespace {

// A complex order's check and send, asked for from a posted call on the interface thread as
// the launcher asks for it, runs from the message loop: the confirmation it may hold open
// leaves the thread's strand running (a posted call is run meanwhile).
TEST_F(WindowHooksTest, AComplexOrdersCheckRunsOutsideThePostedCallThatAskedForIt) {
  const StrandPtr& ui = AppRuntime::AttachMainThread()->OwnStrand();
  // As the launcher posts it: through the hook, else as a call of its own thread's strand.
  auto postCheck = [&ui](std::function<void()> fn) {
    if (const auto& hook = nbcomplexorders::ComplexOrderHooks::Instance().postCheck)
      hook(std::move(fn));
    else
      ui->Post(std::move(fn));
  };
  bool checked = false, strandRanMeanwhile = false;
  ui->Post([&] {
    postCheck([&] {
      bool posted = false;
      ui->Post([&] { posted = true; });
      strandRanMeanwhile = nbtest::PumpUntil([&] { return posted; });  // the confirmation's loop
      checked = true;
    });
  });
  ASSERT_TRUE(nbtest::PumpUntil([&] { return checked; }));
  EXPECT_TRUE(strandRanMeanwhile);
}

// A member whose window the test gives.
struct WindowedMember : GroupMember {
  explicit WindowedMember(GroupMemberWindow* w) : window(w) {}
  GroupMemberWindow* GetMemberWindow() override { return window; }
  GroupMemberWindow* window;
};

// A confirmed key's popup opens over the group's quote window: the member's own when the key
// came from it, else the one the group holds; a group without one has none. (Every popup was
// refused with "Order Entry Dialog not yet implemented" while this answered nothing.)
TEST_F(WindowHooksTest, TheLevel2WindowIsTheMembersOrTheGroupsQuoteWindow) {
  QVQuoteWnd quote{nbtest::TestContext()};
  GroupMemberWindow other;
  WindowedMember montage(&quote), ticket(&other), plain(nullptr);
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(7);
  group->AddMember(&ticket);
  group->AddMember(&montage);
  GroupMemberWindow* const shown = &quote;
  struct Case {
    GroupMember* member;
    bool inGroup;
    GroupMemberWindow* level2;
  };
  // A manager made with the window groups the program's are made with.
  const nbtest::FakeSecurityMaster securityMaster;
  nbapp::WindowGroupHost programGroups(nbtest::TestGroups());
  nbtest::RecordingCommandOutput output;
  CommandManager commands(programGroups, nbui::options::OptionsQuoteWindowHost(), securityMaster, {}, nullptr, nullptr, output);
  for (const Case& c : {Case{&montage, true, shown}, Case{&ticket, true, shown}, Case{&plain, true, shown},
                        Case{&ticket, false, nullptr}}) {
    CommandEnvironment env;
    env.SetManager(&commands);
    std::shared_ptr<Group> g = c.inGroup ? group : nbtest::TestGroups().GetGroup(8);
    env.SetGroup(g, c.member);
    EXPECT_EQ(env.GetGroupMemberLevel2(), c.level2);
    // The member's own window stays what it was.
    CommandEnvironment plainEnv;
    plainEnv.SetManager(&commands);
    plainEnv.SetGroup(g, c.member);
    EXPECT_EQ(plainEnv.GetGroupMemberWindow(), c.member->GetMemberWindow() ? c.member->GetMemberWindow() : g->FindWindow());
  }
  group->RemoveMember(&montage);
  group->RemoveMember(&ticket);
}

}  // namespace
