#include "app/CQuivaraApp.h"

#include "commands/Catalogue.h"

#include <algorithm>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "app/FrameQuestions.h"
#include "app/FrameServices.h"
#include "app/KeyPreTranslation.h"
#include "app/ProgramHooksCheck.h"
#include "app/ProgramOrderEntryOutlet.h"
#include "app/SelfTests.h"
#include "app/WindowHooks.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandManager.h"
#include "commands/CommandWMessage.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/ConfigHandle.h"
#include "config/LinkedAppWindows.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/core/CrashDumpSettings.h"
#include "platform/core/CrashReporter.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/WindowRegistry.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/InterProcessWindowsX11.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WinThread.h"
#include "runtime/AppRuntime.h"
#include "runtime/TimeZoneInfo.h"
#include "runtime/WindowThread.h"
#include "hook/NimbrelHook.h"
#include "ui/alerts/InstallAlertWindows.h"
#include "ui/account/ExecutionsReport.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/FrameMenuPopups.h"
#include "ui/controls/FrameExitDialogs.h"
#include "ui/settings/SettingsDialogHooks.h"
#include "ui/controls/PageModeQuestion.h"
#include "ui/controls/QVResources.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/frame/main/FrameRestart.h"
#include "ui/frame/groups/LinkedWindowFinder.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/groups/SavedLayouts.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/frame/groups/ServiceControl.h"
#include "ui/login/NewVersionDialogDialog.h"
#include "ui/login/QVLoginDlg.h"
#include "ui/orders/OrderCache.h"
#include "ui/orders/OrderWindows.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/controls/QVResources.h"

using nbui::frame::GroupManager;
using nbui::frame::InstallLinkedWindowFinder;
using nbui::frame::ProgramPathAtStart;
using nbui::frame::PublishedRecords;
using nbui::frame::QVFrameWnd;
using nbui::frame::WindowContext;
namespace SavedLayouts = nbui::frame::SavedLayouts;
using nbui::frame::ServiceControl;

using nbaccounts::SupervisorRegistry;
using nbconfig::BuildProcessNameMapInBackground;
using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using plat::CWnd;
using plat::LiveDrawingObjectCount;
using plat::MB_ICONWARNING;
using plat::MB_OK;
using plat::MSG;
using plat::MessageBeep;
using plat::MessageBox;
using plat::RECT;
using nbui::controls::ConfirmPageModeSwitch;
using nbui::controls::ExitSaveDlg;
using nbui::controls::ExitWaitDlg;
using nbui::controls::InstallFrameMenuPopups;
using nbui::controls::MainFrameSnapping;
using nbui::controls::QVResources;
using nbui::controls::RouteSizeMoveToSnapper;
using nbui::controls::RunExitDialog;
using nbui::controls::ShowAdminExitNotice;
using nbui::controls::WindowSnapper;
using nbcommands::CatalogueHooks;
using nbcommands::CommandManager;
using nbcommands::CommandsSectionOf;
using nbcommands::OEPopup;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbrt::WindowThread;
using nbui::chart::RunChartPageCommand;
using nbui::login::QVLoginDlg;
using nbui::login::RunNewVersionNotice;
using nbui::orderentry::InstallOEPopupPageHook;
using nbui::orders::OrderCache;
using nbui::settings::RunSettingsCommand;
namespace executions_report = nbui::account::executions_report;

using nbrt::LoadTimeZones;

namespace nbapp {

namespace {
constexpr const char* kProgramFile = "Nimbrel";

// The drawn controls' look follows the trader's "NewIndexBarStyle" and the right to the
// newer look: from the login on, and again whenever either changes.
void FollowUIStyle(Application& session, QVConfig& config) {
  auto apply = [&session, &config] {
    if (session.CurrentConfig() != &config) return;
    nbui::draw::SetUIStyleSettings(config.Settings().NewIndexBarStyle.Get(),
                                   config.Rights().UserRightNewUICapable.value);
  };
  apply();
  config.Handlers().Impl().AddCallback(&config.Settings().NewIndexBarStyle, apply);
  config.Handlers().Impl().AddCallback(&config.Rights().UserRightNewUICapable, apply);
}

// The logged-in trader's configuration, held weakly with its account (none without one).
ConfigHandle TraderConfig(Application& app) {
  QVConfig* config = app.CurrentConfig();
  if (!config) return {};
  for (const auto& [name, account] : app.Accounts())
    if (account && account->config.get() == config) return ConfigHandle(std::shared_ptr<QVConfig>(account, config));
  return {};
}
}  // namespace

CQuivaraApp::CQuivaraApp(plat::RegistryStore& store, std::istream& in, std::ostream& out, std::ostream& err,
                         std::filesystem::path dataFolder)
    : store_(store), in_(in), out_(out), err_(err), dataFolder_(std::move(dataFolder)) {}

CQuivaraApp::~CQuivaraApp() {
  // Ended early (no login): the hooks let go of the groups that go with it.
  if (groups_) HandWindowGroups(nullptr);
  // And of the frame.
  if (frame_) {
    platformApp_.m_pMainWnd = nullptr;  // the frame goes before the application object
    configScreen_.HandFrame(nullptr);
    frameServices_.reset();
    if (app_) app_->HandAlertPopups(nullptr);
    screenCheck_.reset();
  }
}

void CQuivaraApp::RequestExit(int code, const std::string& reason) {
  {
    std::lock_guard<std::mutex> lock(exitMutex_);
    if (exitRequested_.load()) return;
    exitCode_.store(code);
    exitReason_ = reason;
  }
  exitRequested_.store(true);
  if (WindowThread* main = AppRuntime::MainThread()) main->OwnStrand()->Post([] { ExitWaitDlg::Close(); });
}

void CQuivaraApp::RequestTerminate(const std::string& reason) {
  // The accounts stop booking at once: the stop below is posted behind whatever the interface
  // thread has queued, a storm of order reports included.
  Application::NoteStopAsked();
  WindowThread* main = AppRuntime::MainThread();
  if (!main) {
    RequestExit(0, reason);
    return;
  }
  // The frame is looked at on its own thread only, and the stop never runs inside an open
  // question's loop: the questions are ended first.
  main->OwnStrand()->Post([this, reason] {
    nbapp::RunOutsideModalLoops([this, reason] {
      if (frame_ && !exitRequested_.load()) {
        if (app_) app_->Log("Signal", reason);
        frame_->TerminateNB(QVFrameWnd::kTerminating);
      } else {
        RequestExit(0, reason);
      }
    });
  });
}

// A hot key refused while the executor's lost-connection box stands.
constexpr const char* kHotKeyRefusedNotConnected = "ERROR: No order sent. Executor not connected.";

void ShowConnectionWarning(std::ostream& err, const std::string& warning, std::function<void()> closed,
                           std::function<QVFrameWnd*()> frame) {
  err << "Nimbrel: " << warning << std::endl;
  // Modal, but a box opened inside the posted call would hold the interface thread's strand
  // (the accounts' fills, the executor's logon, the stop) until the trader's OK.
  const bool posted = !Application::IsShuttingDown() && plat::PostToMessageLoop([warning, closed, frame] {
    if (!Application::IsShuttingDown()) {
      // While the executor's box stands it takes the keys: a hot key pressed then sends
      // nothing, and the trader is told so rather than meeting silence.
      std::optional<plat::InputWatch> refusing;
      if (warning.find("executor") != std::string::npos)
        refusing.emplace("executor lost box", [frame](const plat::MSG& m) {
          if (QVFrameWnd* main = frame ? frame() : nullptr; main && main->GetSafeHwnd())
            main->RefuseHotKeyUnderBox(m, kHotKeyRefusedNotConnected);
        });
      ::MessageBox(nullptr, warning.c_str(), "Nimbrel", MB_OK | MB_ICONWARNING);
    }
    closed();
  });
  if (!posted) closed();
}

void CQuivaraApp::StartMainFrame() {
  // Drawn forms follow the trader's window style from here on.
  nbui::controls::SetColorThemeSource(TraderColorTheme(TraderConfig(*app_)));
  // The session's command manager: the runs their callers hand none read the trader's
  // configuration and the application's market data.
  securityMaster_ = MakeSessionSecurityMaster(*app_);
  commandGroups_ = std::make_unique<WindowGroupHost>(*groups_);
  commandOutput_ = std::make_unique<nbcommands::SessionCommandOutput>(*app_);
  commands_ = std::make_unique<CommandManager>(*commandGroups_, nbui::options::OptionsQuoteWindowHost(),
                                               *securityMaster_, TraderConfig(*app_), &app_->MarketData(), app_.get(),
                                               *commandOutput_);
  // The frame's and its windows' key maps run their commands through the manager handed with
  // their context, and check closeouts against its session's selected account.
  InstallKeyPreTranslation(nbui::frame::QVWnd::Environment());
  // The windows the frame makes keep the application's market data host, run their commands
  // through the session's manager, send their tickets through the session's outlet, read the
  // session's accounts and services and keep the program's store. The frame puts itself in
  // the context as the windows' manager when it is made: until then the context has none.
  orderEntry_ = std::make_unique<ProgramOrderEntryOutlet>(*commands_, app_->Messages());
  nbui::frame::NoWindowManager beforeFrame(*groups_);
  QVFrameWnd::Environment env(WindowContext(ConfigHandle{}, app_->MarketData(), beforeFrame, *groups_, *orderEntry_,
                                            *commands_, app_->Messages(), nbui::frame::WindowClock::System(), store_,
                                            app_.get(), app_->GetSecurityMaster()));
  env.app = app_.get();
  env.programPath = ProgramPathAtStart();
  env.store = &store_;
  env.settings = &settings_;
  env.confirmPageMode = ConfirmPageModeSwitch;
  // Saved layouts and the login snapshot beside the application's own files; the predefined
  // layouts are the ".nbp" files of its "layouts" folder.
  env.dataFolder = app_->DataFolder();
  env.predefinedLayoutsFolder = app_->DataFolder() / "layouts";
  env.settingsCommand = [this](UINT id) {
    // Price steps and inside reprices go to the selected orders window row.
    if (OrderCache::IsForwardedCommand(id)) {
      OrderCache::ForwardCommand(static_cast<int32_t>(id));
      return true;
    }
    QVFrameWnd* frame = frame_.get();
    return RunSettingsCommand(id, frame, frame ? frame->UserConfig() : ConfigHandle(), app_.get());
  };
  // Save and print executions; the chart-button steps go to the chart of the page shown.
  env.applicationCommand = [this](UINT id) {
    QVFrameWnd* frame = frame_.get();
    if (RunChartPageCommand(id, frame ? frame->CurrentPage() : -1)) return true;
    return executions_report::RunCommand(id, frame, app_.get());
  };
  // The frame's exit code is only logged; the process keeps its own meanings.
  env.endProgram = [this](int32_t code) {
    if (code == QVFrameWnd::kExitLoggedInElsewhere) {
      RequestExit(kEndedByServer, "Logged in elsewhere");
      return;
    }
    RequestExit(terminateReason_ == QVFrameWnd::kAdminExit || terminateReason_ == QVFrameWnd::kLoginSessionLostTimeout
                    ? kEndedByServer
                    : 0,
                QVFrameWnd::LogoutText(terminateReason_));
  };
  if (showMainFrame)
    env.versionNotice = [this](const std::string& program, bool& dontShowAgain) {
      std::vector<std::string> notes;
      if (frame_) notes = frame_->ReleaseNotes();
      return RunNewVersionNotice(program, notes, dontShowAgain);
    };
  // The frame's own moves snap to the monitors, and to the detached frames while Ctrl keeps
  // them in place; the detached frames' moves go to the same snapper.
  env.snapRect = [](CWnd* frame, const RECT& proposed, bool ctrl) {
    WindowSnapper* snapper = MainFrameSnapping::Instance().Snapper();
    return snapper ? snapper->SnapRect(frame, proposed, ctrl) : proposed;
  };
  env.moveSizeMessage = [](CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (window) RouteSizeMoveToSnapper(*window, message, wParam, lParam);
    return 0;
  };
  if (showMainFrame) {
    // The questions and notices stand over the session's frame.
    env.exitNotice = [this](const std::string& reason) { ShowAdminExitNotice(reason, frame_.get()); };
    // Modal until the logout ends (RequestExit takes it down).
    env.exitWait = [this] {
      if (!exitRequested_.load()) ExitWaitDlg::Show(frame_.get());
    };
    env.confirmExit = [this](uint16_t& flags) { return RunExitDialog(flags, frame_.get()); };
    env.chooseLayoutFile = [this](bool save, const std::filesystem::path& folder, const std::string& proposed) {
      return ChooseLayoutFile(save, folder, proposed, frame_.get());
    };
    env.dismissExitQuestion = [] { ExitSaveDlg::CancelOpen(); };
  }
  env.removeKeyboardHook = [] { XQJKBHook_RemoveKeyboardHook(); };
  env.releaseOrderPopup = [] { OEPopup::ReleaseInstance(); };
  // Every slot the frame reaches is filled; its questions and notices only when it is shown.
  LogUnfilledSlots(*app_, {NB_SLOTS(QVFrameWnd::Environment, env, endProgram, confirmPageMode, snapRect,
                                    moveSizeMessage, removeKeyboardHook, releaseOrderPopup, settingsCommand,
                                    applicationCommand)});
  if (showMainFrame)
    LogUnfilledSlots(*app_, {NB_SLOTS(QVFrameWnd::Environment, env, exitNotice, versionNotice, chooseLayoutFile,
                                      confirmExit, dismissExitQuestion, exitWait)});
  const std::filesystem::path predefinedFolder = env.predefinedLayoutsFolder;
  auto frame = std::make_unique<QVFrameWnd>(std::move(env));
  frame->predefinedLayoutNames = SavedLayouts::PredefinedNames(predefinedFolder);
  // The frame's questions and the monitor check's.
  if (showMainFrame) InstallFrameQuestions(*frame);
  if (showMainFrame) screenCheck_ = std::make_unique<ScreenCheckQuestion>(*frame);
  if (showMainFrame) InstallFrameMenuPopups(*frame);  // the menu bar's menus on the drawn popup
  frameServices_ = std::make_unique<FrameServices>(*frame, *app_);
  // The session's firing alerts show their popup over this frame.
  alertPopups_ = std::make_unique<nbui::alerts::FrameAlertPopups>(*frame);
  app_->HandAlertPopups(alertPopups_.get());
  // The configurations' reports reach this frame's message line and modifier labels.
  configScreen_.HandFrame(frame.get());
  // The frame turns keys into commands through the configuration's main key map, the one
  // the stored key table binds.
  if (QVConfig* config = app_->CurrentConfig()) frame->keyMapping = config->GetKeyMap(1);
  if (showMainFrame) QVResources::Get();  // the shared colour table the frame's labels resolve through
  if (showMainFrame && frame->CreateMainWindow()) MainFrameSnapping::Instance().SetMainWindow(frame.get());
  // The boxes and dialogs of callers without a window of their own open over the main frame,
  // from its window's making on (the saved layout's windows may ask as they are restored).
  if (frame->GetSafeHwnd()) platformApp_.m_pMainWnd = frame.get();
  // Mend: the stored key tables are rebuilt when the login's rows arrive, before the frame has
  // a window, and that rebuild leaves the system-wide hot key removed; left so, a stored hot
  // key would do nothing until the trader next changed a key table. The key tables are rebuilt
  // once more now that the window exists, which installs the hot key on it.
  if (QVConfigCommands* commands = CommandsSectionOf(app_->CurrentConfig())) commands->RebuildKeyTables();
  frame->InitializeNB();
  // A page switch tells the order popup, which leaves with its frame's page.
  InstallOEPopupPageHook(*frame);
  // The groups read the trader's configuration as the frame hands it to its windows.
  if (ConfigHandle held = frame->UserConfig(); held.Handed()) {
    groupsConfigBefore_ = std::exchange(groups_->config, [held] { return held.Get(); });
    configHanded_ = true;
  }
  // The developer restart commands of the catalogue reach the frame when they run.
  for (auto& [name, run] : frame->RestartCommands()) CatalogueHooks::Instance().developer[name] = run;
  if (showMainFrame) frame->ProcessLayout(true);  // the saved frames, the first page in view
  // Window-message commands to the main frame reach this one while it lives.
  nbcommands::WindowMessageHooks::Instance().sendToMainFrame = [main = frame.get()](uint32_t id) {
    if (!main->GetSafeHwnd()) return false;
    main->SendMessage(WM_COMMAND, id, 0);
    return true;
  };
  // Listener 9: the grid window whose selection changed last, as this frame keeps it.
  nbcommands::WindowMessageHooks::Instance().lastActiveGridWindow =
      [main = frame.get()]() -> nbui::frame::GroupMemberWindow* {
    return nbui::grid::GridFrameState(main->GridState()).LatestSelection();
  };
  // A command confirmed into a ticket opens an "Order Entry 4" in this frame when no ticket is
  // visible.
  nbcommands::OrderEntryWndHooks::ApplyCommandToVisible() =
      [main = frame.get()](const std::shared_ptr<nbui::frame::Group>&) {
        return nbui::orderentry::QVOrderEntryWnd2::EnsureTicketVisible(*main);
      };
  frame_ = std::move(frame);
}

void CQuivaraApp::Loop(const std::function<bool()>& done) {
  if (eventLoop_) {
    eventLoop_([&] { return exitRequested_.load() || done(); });
    return;
  }
  while (!exitRequested_.load() && !done()) {
    MSG msg;
    if (!GetMessage(&msg)) {
      RequestExit(0, "Quit");
      break;
    }
    DispatchMessage(&msg);
  }
}

bool CQuivaraApp::ReadRestartLogin(CommandLine& cmd) {
  std::string user, password;
  if (!std::getline(in_, user) || !std::getline(in_, password)) return false;
  if (!user.empty() && user.back() == '\r') user.pop_back();
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (user.empty()) return false;
  cmd.user = user;
  cmd.password = password;
  cmd.hasUser = cmd.hasPassword = true;
  return true;
}

std::optional<int> CQuivaraApp::RunCommandLineAction(CommandLine& cmd) {
  using A = CommandLine::Action;
  switch (cmd.action) {
    case A::Help:
      CommandLine::PrintUsage(out_);
      return 0;
    case A::Error:
      err_ << "Nimbrel: " << cmd.error << "\n";
      CommandLine::PrintUsage(err_);
      return kBadCommandLine;
    case A::SelfTests:
    case A::SelfTestsCalc:
      return RunSelfTestEntry(selfTests, cmd.action == A::SelfTestsCalc);
    case A::InstallDebug: {
      // Values set before (a folder, a count) stay.
      plat::CrashDumpSettings s =
          plat::CrashDumpSettings::Load(store_, kProgramFile).value_or(plat::CrashDumpSettings{});
      if (!s.Save(store_, kProgramFile)) {
        err_ << "Nimbrel: the crash-dump settings could not be written\n";
        return 1;
      }
      out_ << "Crash dumps go to " << s.Folder() << "\n";
      return 0;
    }
    case A::UninstallDebug:
      if (!plat::CrashDumpSettings::Remove(store_, kProgramFile)) {
        err_ << "Nimbrel: the crash-dump settings could not be removed\n";
        return 1;
      }
      out_ << "Crash-dump settings removed\n";
      return 0;
    case A::SetInt:
      if (!StartupSettings::WriteInt(store_, cmd.setIntName, cmd.setIntValue)) {
        err_ << "Nimbrel: '" << cmd.setIntName << "' could not be written\n";
        return 1;
      }
      return 0;
    case A::Run:
      break;
  }
  if (cmd.debug) {
    const auto settings = plat::CrashDumpSettings::Load(store_, kProgramFile).value_or(plat::CrashDumpSettings{});
    if (!settings.Save(store_, kProgramFile)) err_ << "Nimbrel: the crash-dump settings could not be written\n";
  }
  if (cmd.restart && !ReadRestartLogin(cmd)) {
    err_ << "Nimbrel: --restart expects the user name and the password on standard input, one a line\n";
    return kBadCommandLine;
  }
  if (!cmd.hasUser && !showLoginDialog) {
    err_ << "Nimbrel: no login given\n";
    CommandLine::PrintUsage(err_);
    return kBadCommandLine;
  }
  // The dialog asks for what the command line left out.
  if (!cmd.hasPassword && showLoginDialog) return std::nullopt;
  if (!cmd.hasPassword && !std::getline(in_, cmd.password)) {
    err_ << "Nimbrel: no password given for " << cmd.user << "\n";
    return kBadCommandLine;
  }
  if (!cmd.password.empty() && cmd.password.back() == '\r') cmd.password.pop_back();
  return std::nullopt;
}

void CQuivaraApp::ArmCrashReports() {
  const std::optional<plat::CrashDumpSettings> settings = plat::CrashDumpSettings::Load(store_, kProgramFile);
  if (!settings || plat::CrashReporter::Installed()) return;
  plat::CrashReportSetup setup;
  setup.folder = settings->Folder();
  setup.keep = settings->dumpCount;
  setup.program = kProgramFile;
  setup.version = Application::GetVersionText();
  // The reports of earlier runs get their frames' names while the files they ran are there.
  plat::CrashReporter::ResolveReports(setup.folder, setup.program);
  std::string why;
  if (plat::CrashReporter::Install(setup, &why)) {
    crashReportNote_ = "Crash reports go to " + setup.folder + " (the newest " +
                       std::to_string(std::max(1u, setup.keep)) + " kept)";
  } else {
    crashReportNote_ = "No crash reports: " + why;
    err_ << "Nimbrel: no crash reports: " << why << "\n";
  }
}

int CQuivaraApp::Run(const std::vector<std::string>& args) {
  AppRuntime::AttachMainThread();
  settings_.Load(store_);
  LoadTimeZones(store_);  // the market zones, seeded into the store when missing
  CommandLine cmd = CommandLine::Parse(args);
  if (std::optional<int> early = RunCommandLineAction(cmd)) return *early;
  ArmCrashReports();
  if (settings_.configServerPort <= 0 || settings_.configServerPort > 65535) {
    err_ << "Nimbrel: no configuration server is set (\"ConfigSvr Port\" under " << StartupSettings::kKey << ")\n";
    return kLoginFailed;
  }

  exitRequested_.store(false);
  RegisterCommandsLibrary();
  PublishedRecords::Instance();  // clears the records of programs that are gone
  // Linked outside windows: the settings migration of the login looks them up.
  BuildProcessNameMapInBackground();
  InstallLinkedWindowFinder();
  app_ = std::make_unique<Application>(settings_, accountHost_, configScreen_, dataFolder_);
  groups_ = std::make_unique<GroupManager>(app_->MarketData(), *app_);  // the groups belong to this thread
  HandWindowGroups(groups_.get());
  app_->Log("Startup", "Nimbrel " + Application::GetVersionText() + " starting");
  if (!crashReportNote_.empty()) app_->Log("Startup", crashReportNote_);
  app_->executionSound = [](uint32_t sound) { MessageBeep(sound); };  // the fills' sounds
  app_->userConfigMade = [this](QVConfig& config) { InstallConfigWindowHooks(config, commands_, configScreen_); };
  app_->drawingObjectCount = [] { return LiveDrawingObjectCount(); };
  bool finished = false, ok = false, canceled = false;
  std::string text;
  // A login that never completes times out (StartupSettings::loginTimeout) and fails.
  std::unique_ptr<LoginSequence> login;
  std::unique_ptr<QVLoginDlg> dialog;
  if (showLoginDialog) {
    QVLoginDlg::DrawLogosAhead(*app_);  // while the window layer is made
    Loop([] { return true; });  // the window layer is made on the event loop's first run
    // The dialog in front of the login: the command line's user and password fill it and,
    // when both are given, log in at once; a failure leaves it open.
    dialog = std::make_unique<QVLoginDlg>(
        *app_, QVResources::Get(),
        std::vector<QVLoginDlg::Connection>{{settings_.configServerHost,
                                             static_cast<uint16_t>(settings_.configServerPort),
                                             settings_.configServerSsl}});
    dialog->Prefill(cmd.user, std::move(cmd.password), cmd.hasUser && cmd.hasPassword);
    dialog->onFailure = [this](const std::string& why) { err_ << "Nimbrel: login failed: " << why << std::endl; };
    cmd.password.clear();
    if (!dialog->Create(QVLoginDlg::kTemplate)) {
      err_ << "Nimbrel: the login dialog could not be created\n";
      return kLoginFailed;
    }
    dialog->ShowWindow(SW_SHOW);
    Loop([&] { return dialog->GetOutcome() != QVLoginDlg::Outcome::Open; });
    finished = dialog->GetOutcome() != QVLoginDlg::Outcome::Open;
    ok = dialog->GetOutcome() == QVLoginDlg::Outcome::LoggedIn;
    canceled = dialog->GetOutcome() == QVLoginDlg::Outcome::Canceled;
    text = dialog->Status();
    login = dialog->TakeSequence();
    dialog->DestroyWindow();
  } else {
    login = std::make_unique<LoginSequence>(*app_, [&](bool success, const std::string& t) {
      finished = true;
      ok = success;
      text = t;
    });
    login->Start(settings_.configServerHost, static_cast<uint16_t>(settings_.configServerPort),
                 settings_.configServerSsl, cmd.user, std::move(cmd.password));
    cmd.password.clear();
    Loop([&] { return finished; });
  }

  int code = 0;
  std::string reason;
  if (!finished) {
    code = kLoginInterrupted;
    {
      std::lock_guard<std::mutex> lock(exitMutex_);
      reason = "Login interrupted" + (exitReason_.empty() ? std::string() : " (" + exitReason_ + ")");
    }
    err_ << "Nimbrel: " << reason << "\n";
  } else if (canceled) {
    reason = "Login canceled";
    out_ << reason << std::endl;
  } else if (!ok) {
    code = kLoginFailed;
    reason = "Login failed";
    err_ << "Nimbrel: login failed: " << text << "\n";
  } else {
    out_ << text << std::endl;
    app_->warningSink = [this](const std::string& warning, std::function<void()> closed) {
      ShowConnectionWarning(err_, warning, std::move(closed), [this] { return frame_.get(); });
    };
    if (QVConfig* current = app_->CurrentConfig()) FollowUIStyle(*app_, *current);
    StartMainFrame();
    if (QVConfig* current = app_->CurrentConfig())
      current->SetTerminateHook([this](int reason, const std::string& why) {
        // The administrator's logoff goes the orderly way; a forced disconnect has no
        // connection left to say goodbye on.
        if (reason == QVFrameWnd::kAdminExit || reason == QVFrameWnd::kLoginSessionLostTimeout) {
          terminateReason_ = reason;
          frame_->TerminateNB(reason);
          return;
        }
        RequestExit(kEndedByServer, why);
      });
    // The frame keeps the bound port and takes what other programs hand over.
    controlService_ = ServiceControl::StartAfterLogin(app_->NewServiceStrand(), app_->CurrentConfig(), *groups_, *frame_);
    plat::X11InterProcessWindows::InstallWhenOnX11();  // linked outside windows
    CheckProgramHooks(*app_, showMainFrame);
    if (onLoggedIn) onLoggedIn(*this);
    Loop([] { return false; });
    code = exitCode_.load();
    {
      std::lock_guard<std::mutex> lock(exitMutex_);
      reason = exitReason_;
    }
    if (code == kEndedByServer) err_ << "Nimbrel: ended by the server: " << reason << "\n";
  }
  // The control service goes before the frame it hands the port and other programs' data.
  if (controlService_) {
    groups_->SetControlService(nullptr);
    controlService_->Stop();
    controlService_.reset();
  }
  MainFrameSnapping::Instance().SetMainWindow(nullptr);
  ExitWaitDlg::Close();
  OEPopup::ReleaseInstance();  // the popup goes before the frame it may sit on
  nbcommands::WindowMessageHooks::Instance().sendToMainFrame = nullptr;
  nbcommands::WindowMessageHooks::Instance().lastActiveGridWindow = nullptr;
  nbcommands::OrderEntryWndHooks::ApplyCommandToVisible() = nullptr;
  platformApp_.m_pMainWnd = nullptr;
  configScreen_.HandFrame(nullptr);
  frameServices_.reset();
  app_->HandAlertPopups(nullptr);
  alertPopups_.reset();
  screenCheck_.reset();
  frame_.reset();
  nbui::watchlist::ListCommandLauncher::AbandonAll();  // waiting batches would reach the outlet after it went
  orderEntry_.reset();
  if (configHanded_) groups_->config = std::exchange(groupsConfigBefore_, nullptr);
  configHanded_ = false;
  SupervisorRegistry::Instance().Shutdown();  // cancels the working supervisors, lets go of their quotes
  app_->Shutdown(reason.empty() ? "Exit" : reason, false);
  if (app_->SnapshotFailed()) {
    err_ << "Nimbrel: the configuration snapshot could not be written (see the log)\n";
    if (code == 0) code = kNotSaved;
  }
  login.reset();
  // The accounts' cancels at the application's end still ran through the session's manager.
  if (commands_) {
    commands_.reset();
    commandOutput_.reset();
    commandGroups_.reset();
  }
  securityMaster_.reset();  // before the session it asks
  HandWindowGroups(nullptr);
  groups_.reset();
  app_->GetLogSession().Drain();
  app_.reset();
  nbui::draw::ClearUIStyleSettings();  // no configuration any more
  return code;
}

}  // namespace nbapp
