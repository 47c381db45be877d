#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/StripFieldWnds.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/LogSession.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/alerts/MessageLog.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/OpenOrdersKeeper.h"
#include "config/ConfigMessages.h"
#include "config/QVConfigMessages.h"
#include "net/InternalMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "runtime/NBPtr.h"
#include "ui/frame/groups/FrameAdminCommands.h"
#include "ui/frame/main/FrameRestart.h"
#include "ui/frame/main/FrameVersionCheck.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/OrderWindowsDisplay.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "ui/frame/groups/SavedLayouts.h"
#include "ui/controls/NoBrowserText.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

namespace nbui::frame {

using nbaccounts::Account;
using nbaccounts::OpenOrdersKeeper;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorDisplay;
using nbaccounts::SupervisorRegistry;
using nbaccounts::TradingFrame;
using nbaccounts::TradingMonitor;
using nborders::terminate;
using nbconfig::ConfigHandle;
using nbconfig::ConfigRow;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::QVConfigSettings;
using nbconfig::Rp;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CRect;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetWindowRect;
using plat::IDOK;
using plat::MB_OK;
using plat::MessageBox;
using plat::NMHDR;
using plat::POINT;
using plat::RECT;
using plat::ShellExecute;
using plat::TTN_SHOW;
using plat::WINDOWPOS;
using nbnet::MakeMessage;
using nbbusiness::AppDebugLog;
using nbbusiness::Application;

namespace DpiPoints = nbrt::DpiPoints;


namespace {

std::atomic<QVFrameWnd*> g_frame{nullptr};

void LogLine(Application* app, const std::string& category, const std::string& text) {
  if (app) app->Log(category, text);
}

// The supervisors' lines: the Messages window's (the message line logs until it exists).
class FrameSupervisorDisplay : public SupervisorDisplay {
 public:
  FrameSupervisorDisplay(Application* app, nbalerts::MessageLog* messages, QVFrameWnd& frame)
      : app_(app), messages_(messages), frame_(frame) {}
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    if (messages_) messages_->PostText(text, 0, messageClass);
  }
  void PostText(int32_t category, uint32_t messageClass, const std::string& text) override {
    if (messages_) messages_->PostText(text, category, messageClass);
    LogLine(app_, "Supervisor", text);
  }
  // The orders windows' rows and commands.
  void NotifySupervisor(const std::shared_ptr<OrderSupervisor>& supervisor, bool add) override {
    if (const auto& f = OrderWindowsDisplay::Instance().notifySupervisor) f(supervisor, add);
  }
  void RemoveSupervisor(const std::shared_ptr<OrderSupervisor>& supervisor) override {
    if (const auto& f = OrderWindowsDisplay::Instance().removeSupervisor) f(supervisor);
  }
  void PostToOrderWindows(uint32_t command) override {
    if (const auto& f = OrderWindowsDisplay::Instance().postToOrderWindows) f(command);
  }
  // The quote windows recount first; the account windows from the configuration's notice.
  void PendingChanged() override {
    if (frame_.recountQuoteWindows) frame_.recountQuoteWindows();
    QVConfig* config = app_ ? app_->CurrentConfig() : nullptr;
    if (!config) return;
    NBPtr::buffer_ptr m = MakeMessage<QVConfigMessages::PendingChanged>();
    if (m) config->Notify(m);
  }

 private:
  Application* app_;
  nbalerts::MessageLog* messages_;
  QVFrameWnd& frame_;  // owns the display
};

// The trading monitors' announcements, from the accounts' threads: the Messages window,
// the frame's message line (on the user-interface thread) and the debug log.
class FrameTradingAnnouncements : public TradingFrame {
 public:
  FrameTradingAnnouncements(Application* app, nbalerts::MessageLog* messages, QVFrameWnd& frame)
      : app_(app), messages_(messages), frame_(frame) {}
  void ShowTimedMessage(const std::string& text, int32_t seconds) override {
    const uint32_t shown = seconds > 0 ? static_cast<uint32_t>(seconds) : 0u;
    frame_.PostToUIThread([text, shown](QVFrameWnd* f) {
      if (f) f->ShowTimedMessage(text, shown);
    });
  }
  void PostMessageLine(const std::string& text, uint32_t lineClass) override {
    if (messages_) messages_->PostText(text, 0, lineClass);
  }
  void DebugLog(const std::string& category, const std::string& text) override {
    if (app_)
      app_->DebugLog(category, text);
    else
      AppDebugLog(category, text);
  }

 private:
  Application* app_;
  nbalerts::MessageLog* messages_;
  QVFrameWnd& frame_;  // owns the announcements
};

}  // namespace

std::string QVFrameWnd::LogoutText(int32_t reason) {
  switch (reason) {
    case kTerminating: return "Terminating";
    case kAdminExit: return "Admin Exit";
    case kLoginSessionLostTimeout: return "Login Session Lost Timeout";
    case kRestarting: return "Restarting";
    case kPhoneLoggingIn: return "Phone Logging In";
    case kWebLoggingIn: return "Web Logging In";
    case kAnotherDeviceLoggingIn: return "Another Device Logging In";
    default: return "Terminating-no-reason";
  }
}

QVFrameWnd* QVFrameWnd::Get() { return g_frame.load(std::memory_order_acquire); }

QVFrameWnd* QVFrameWnd::Of(const WindowContext& context) {
  return dynamic_cast<QVFrameWnd*>(&context.Windows());
}

QVFrameWnd::QVFrameWnd(Environment env)
    : nbui::draw::WindowService(&serviceHost_, nullptr, nullptr),
      serviceHost_(this),
      env_(std::move(env)),
      queue_([this] { ArmDrain(); }, [this] { FinishExit(); }),
      impl_(nullptr, [](QVFrameWndImpl* p) { Observer::QueueDelete(p); }) {
  env_.windows = env_.windows.WithWindows(*this);
  impl_.reset(new QVFrameWndImpl(this));
  g_frame.store(this, std::memory_order_release);
}

QVFrameWnd::~QVFrameWnd() {
  QVFrameWnd* self = this;
  g_frame.compare_exchange_strong(self, nullptr);
  alive_.reset();
  if (tradingFrame_ && TradingMonitor::Frame() == tradingFrame_.get()) TradingMonitor::Frame() = nullptr;
  SupervisorRegistry& registry = SupervisorRegistry::Instance();
  if (supervisorDisplay_) {
    registry.Shutdown();  // closes each, with its closing line, and detaches it
    registry.timerHook = nullptr;
    registry.display = nullptr;
  }
  WriteOpenOrdersFile();
  CloseAllDetachedFrames();
  palette_.reset();
  if (GetSafeHwnd()) {
    // The strips' clock does not delete itself with its window: without this it would
    // outlive the frame, registered and still counted among the open windows.
    DestroyIndexFields(true);
    DestroyIndexFields(false);
    DestroyWindow();
  }
  impl_->ReleaseConfigurationLinks();  // the observer itself goes through its queue
  impl_.reset();
}

ConfigHandle QVFrameWnd::UserConfig() {
  if (!env_.app) return env_.windows.Config();  // a frame without an application: its context's
  QVConfig* config = Config();
  if (!config) return {};
  for (const auto& [name, account] : env_.app->Accounts())
    if (account && account->config.get() == config) return ConfigHandle(std::shared_ptr<QVConfig>(account, config));
  return {};
}

bool QVFrameWnd::CreateFrame(const RECT& rect, bool show) {
  std::string title = env_.app ? env_.app->UserName() : std::string();
  if (!CreateEx(0, kClassName, title.c_str(), WS_POPUP | WS_CLIPCHILDREN | (show ? WS_VISIBLE : 0), rect, nullptr, 0))
    return false;
  savedPosition_ = {rect.left, rect.top};
  return true;
}

void QVFrameWnd::InitializeNB() {
  impl_->Post([impl = impl_.get()] { impl->OnFrameTimer(1); }, QVFrameWndImpl::kCountPeriod);
  SupervisorRegistry& registry = SupervisorRegistry::Instance();
  supervisorDisplay_ = std::make_unique<FrameSupervisorDisplay>(env_.app, &env_.windows.MessageLog(), *this);
  registry.display = supervisorDisplay_.get();
  // The announcements take the frame's place from the application's stand-in.
  auto announcements = std::make_unique<FrameTradingAnnouncements>(env_.app, &env_.windows.MessageLog(), *this);
  TradingMonitor::Frame() = announcements.get();
  tradingFrame_ = std::move(announcements);
  if (GetSafeHwnd()) {
    registry.timerHook = [this](bool on) {
      if (on)
        SetTimer(kTimerSupervisors, 1000);
      else
        KillTimer(kTimerSupervisors);
    };
    if (registry.TimerRunning()) SetTimer(kTimerSupervisors, 1000);
  }
  if (QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr) {
    config->NeighbourHooks().adminCommands = [this](const std::string& text) { HandleAdminCommands(text); };
    // A settings copy to another trader takes the layout as it is on the screen.
    config->NeighbourHooks().storeLayout = [this, alive = AliveToken()] {
      if (!alive.expired()) StoreLayoutToConfig();
    };
    // From now on a crash or a kill leaves the open orders as they last were.
    if ((openOrdersAccount_ = OpenOrdersAccount())) openOrders_ = std::make_unique<OpenOrdersKeeper>(*openOrdersAccount_, *config);
  }
  // The application record, with the control port as it stands (the service publishes it again
  // once it binds).
  PublishApplication();
}

Account* QVFrameWnd::OpenOrdersAccount() {
  if (!env_.app) return nullptr;
  Account* selected = env_.app->SelectedAccount();
  Account* account = selected ? env_.app->FindAccount(selected->name) : nullptr;
  if (!account && !env_.app->Accounts().empty()) account = env_.app->Accounts().begin()->second.get();
  return account;
}

void QVFrameWnd::WriteOpenOrdersFile() {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return;
  Account* account = OpenOrdersAccount();
  // An account that keeps no open-orders file writes none, and that is nothing to report.
  if (!account || account->OpenOrdersFileDisabled()) {
    openOrders_.reset();
    return;
  }
  // The keeper's own last write, so that none of its earlier ones lands after it.
  const bool written = openOrders_ && openOrdersAccount_ == account ? openOrders_->WriteNow()
                                                                    : config->WriteOpenOrdersFile(*account);
  openOrders_.reset();
  // Mend: a failed write is logged. Silent, an exit that looked orderly left the file of an
  // earlier write, short of the session's last orders, with nothing to say it is stale.
  if (!written) {
    LogLine(env_.app, "Open Orders", "The open-orders file was not written");
    // The exit has closed the session's logs, which drop the line: say it where it is seen.
    if (logsClosed_) std::fputs("The open-orders file was not written\n", stderr);
  }
}

void QVFrameWnd::ArmDrain() {
  // Called under the queue's lock from any thread: a posted timer tick, not SetTimer,
  // which belongs to the window's own thread.
  if (HWND hwnd = GetSafeHwnd(); hwnd && ::PostMessage(hwnd, WM_TIMER, kTimerDrain, 0)) return;
  // Through the frame's observer: a drain still queued when the frame goes is dropped with it.
  impl_->Post([this] { queue_.Drain(this); });
}

void QVFrameWnd::PostToUIThread(Task task) { queue_.Post(std::move(task)); }

void QVFrameWnd::ExitProgram(int32_t code) {
  lastExitCode_ = code;
  if (env_.app) {
    const std::string text = std::to_string(code);
    env_.app->Log("Exit code", text);
    env_.app->DebugLog("Exit code", text);
    // The session's files close behind the code: what the tasks drained from here on log
    // is not written.
    env_.app->GetLogSession().CloseAllLogFiles();
    logsClosed_ = true;
  }
  queue_.Exit();
}

void QVFrameWnd::FinishExit() {
  // Runs under the queue's lock: it must not post to the queue.
  if (env_.app && env_.app->HasVPNSession()) env_.app->ReleaseVPNSession();
  if (env_.endProgram) env_.endProgram(lastExitCode_);
}

void QVFrameWnd::TerminateNB(int32_t reason) {
  std::string text = LogoutText(reason);
  LogLine(env_.app, text, "");
  if (impl_->terminating) return;
  impl_->terminating = true;
  // An exit question, a settings dialog or any other dialog still open would hold the
  // program in its modal loop.
  if (env_.dismissExitQuestion) env_.dismissExitQuestion();
  plat::EndModalDialogs();
  if (env_.removeKeyboardHook) env_.removeKeyboardHook();
  // The group links are saved while the windows still hold them.
  if (Groups().NotificationsEnabled()) {
    Groups().EnableNotifications(false);
    if (Groups().impl) Groups().impl->SaveGroups();
  }
  if (env_.releaseOrderPopup) env_.releaseOrderPopup();
  if (!(exitFlags & 4)) StoreLayoutToConfig();
  if (env_.app) env_.app->Shutdown(text, reason == kAdminExit || reason == kLoginSessionLostTimeout);
  PostToUIThread([reason, text](QVFrameWnd* frame) { frame->ContinueShutdown(reason, text); });
}

void QVFrameWnd::ContinueShutdown(int32_t reason, const std::string& text) {
  bool forced = reason == kAdminExit || reason == kLoginSessionLostTimeout || reason == kPhoneLoggingIn ||
                reason == kWebLoggingIn || reason == kAnotherDeviceLoggingIn;
  if (forced && env_.exitNotice) env_.exitNotice(text);
  for (QVDetachedFrame* f : frames_)
    if (f->GetSafeHwnd()) f->ShowWindow(SW_HIDE);
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
  impl_->windowsClosedForExit = true;
  CloseAllDetachedFrames();
  if (reason == kRestarting) impl_->restart = true;
  impl_->SendLogoutPing();
  if (env_.exitWait && !Finished()) env_.exitWait();
}

void QVFrameWnd::StoreLayoutToConfig() {
  QVConfig* config = Config();
  if (!config) return;
  // Mend: the stop stores the layout, then closes the windows and waits for the server's
  // answer. A store due in that wait (the login's layout snapshot, a second after the layout
  // came back) found no windows and dropped them all, rows and contents, so the next start
  // brought back the frame alone. Once the windows are closed for the stop, the stored layout
  // stands.
  if (impl_->windowsClosedForExit) return;
  if (QVConfigLayout* layout = config->Layout()) StoreDetachedSets(*layout);
  QVConfigSettings& s = config->Settings();
  double x = 0, y = 0;
  DpiPoints::FromPixels(savedPosition_.x, x);
  DpiPoints::FromPixels(savedPosition_.y, y);
  // A stored value that is not a number always differs.
  if (std::isnan(s.NL_FrameX.value.value) || s.NL_FrameX.value.value != x) s.NL_FrameX.Set(Rp(x));
  if (std::isnan(s.NL_FrameY.value.value) || s.NL_FrameY.value.value != y) s.NL_FrameY.Set(Rp(y));
  config->CollectLayoutWindowKeys();
}

// A layout file holds every group's symbol as it stands, so that the windows it brings back
// whose own text names none take their group's.
void QVFrameWnd::StoreGroupSymbols() {
  if (Groups().impl) Groups().impl->SaveGroups();
}

bool QVFrameWnd::Restart() {
  if (!env_.app) return false;
  QVConfig* config = env_.app->CurrentConfig();
  pid_t pid = StartRestartedProgram(env_.programPath, env_.app->UserName(),
                                    config ? config->PasswordForRestart() : std::string());
  env_.app->Log("Restart", pid > 0 ? "Started process " + std::to_string(pid) : "The new process could not be started");
  return pid > 0;
}

std::vector<std::string> QVFrameWnd::ReleaseNotes() const {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  return config ? config->Settings().ProdVersionMac.value : std::vector<std::string>();
}

int QVFrameWnd::DoStartupVersionCheck() {
  if (offScreenQuestionOpen) {
    impl_->Post([this] { DoStartupVersionCheck(); }, plat::kTicksPerSecond);
    return -1;
  }
  if (!env_.settings) return 0;
  // No configured current version: the program is not older than it ("c" is stored).
  const std::vector<std::string> notes = ReleaseNotes();
  const std::string current = notes.empty() ? std::string() : notes.front();
  VersionNotice d = DecideVersionNotice(Application::GetVersionText(), current, env_.settings->noUpgradeDialog);
  if (d.store) {
    env_.settings->noUpgradeDialog = *d.store;
    if (env_.store) env_.settings->SetNoUpgradeDialog(*env_.store, *d.store);
  }
  if (!d.show) return 0;
  PostToUIThread([current](QVFrameWnd* frame) { frame->ShowVersionNotice(current); });
  return 0;
}

void QVFrameWnd::ShowVersionNotice(const std::string& current) {
  if (!env_.versionNotice) return;
  bool dontShowAgain = false;
  int result = env_.versionNotice(Application::GetVersionText(), dontShowAgain);
  if (result == IDOK) {
    std::string address;
    if (QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr)
      address = config->Settings().UpgradeUrlNimbrelMac.value;
    // Mend: only an https address is opened; the shell would open any address or program
    // the configuration names.
    if (IsDownloadAddressAllowed(address)) {
      // Said on the message line when no browser takes it (OK would otherwise do nothing).
      const auto opened = reinterpret_cast<intptr_t>(
          ShellExecute(GetSafeHwnd(), "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
      if (opened <= 32) ShowMessage(nbui::controls::NoBrowserText(address));
    } else
      LogLine(env_.app, "Upgrade", "Download address refused (not https): " + address);
  }
  if (dontShowAgain && env_.settings) {
    env_.settings->noUpgradeDialog = current;
    if (env_.store) env_.settings->SetNoUpgradeDialog(*env_.store, current);
  }
}

void QVFrameWnd::HandleAdminCommands(const std::string& text) {
  std::vector<std::string> words = SplitAdminWords(text);
  if (words[0] == "bulkfileupload") {
    BulkUpload();
    return;
  }
  if (words[0] != "setconfigvalue" || words.size() < 3) return;
  // The safe form: any key is set but a place the program would write, run or load
  // (IsAdminSettableKey).
  if (!IsAdminSettableKey(words[1])) {
    LogLine(env_.app, "Admin Command", "setconfigvalue refused for the key " + words[1]);
    return;
  }
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return;
  nbconfig::ConfigMessages::MsgRspUpdate update(ConfigRow{words[1], words[2]});
  config->HandleMessage(&update);
}

void QVFrameWnd::BulkUpload() {
  StoreLayoutToConfig();
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return;
  std::ostringstream all, exportable;
  config->WriteLayoutText(all, true);
  config->WriteLayoutText(exportable, false);
  std::string prefix = plat::SafeFileName(env_.app->UserName(), "Nimbrel");
  // The safe form of the upload: both exports go without their password, secret and token
  // rows, which the upload would otherwise send in the clear.
  std::vector<std::pair<std::string, std::string>> entries{
      {prefix + "settings.nbc", WithoutSecretRows(all.str())},
      {prefix + "export.nbc", WithoutSecretRows(exportable.str())},
  };
  env_.app->GetLogSession().UploadLogs(std::move(entries));
}

std::filesystem::path QVFrameWnd::DataFolder() const {
  return env_.dataFolder.empty() ? plat::UserDataFolder() : env_.dataFolder;
}

std::string QVFrameWnd::OwnerName() const {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  return config ? config->OwnerId() : std::string();
}

void QVFrameWnd::Notice(const std::string& text) { MessageBox(GetSafeHwnd(), text.c_str(), "Nimbrel", MB_OK); }

bool QVFrameWnd::EnsureSavedLayoutsFolder() {
  std::string why;
  if (SavedLayouts::EnsureFolder(SavedLayouts::Folder(DataFolder(), OwnerName()), why)) return true;
  LogLine(env_.app, "Saved Layouts", "The saved-layouts folder cannot be made: " + why);
  return false;
}

void QVFrameWnd::SaveLayoutToFile() {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config || !env_.chooseLayoutFile) return;
  std::filesystem::path folder = SavedLayouts::Folder(DataFolder(), OwnerName());
  std::filesystem::path path = env_.chooseLayoutFile(true, folder, SavedLayouts::ProposedFileName(OwnerName()));
  if (path.empty()) return;
  StoreLayoutToConfig();
  StoreGroupSymbols();
  std::string why;
  if (SavedLayouts::Write(*config, path, &why)) return;
  LogLine(env_.app, "Saved Layouts", "The layout was not saved: " + why);
  Notice(SavedLayouts::CannotOpenText("Save to File", path));
}

void QVFrameWnd::HideFramesForLoad(bool keepTrace) {
  for (QVDetachedFrame* f : frames_)
    if (f && f->GetSafeHwnd() && !(keepTrace && HostsTraceWindow(f))) f->ShowWindow(SW_HIDE);
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

bool QVFrameWnd::LoadLayout(bool revert, int id) {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return true;
  const int32_t styleBefore = UiStyle();
  if (revert) {
    HideFramesForLoad(true);
    CloseAllDetachedFrames(true);
    SavedLayouts::Revert(*config);
  } else {
    std::filesystem::path path;
    std::string what;
    const bool predefined = id >= kPredefinedLayoutBase;
    if (predefined) {
      size_t i = static_cast<size_t>(id - kPredefinedLayoutBase);
      if (i >= predefinedLayoutNames.size()) return true;
      path = SavedLayouts::PredefinedPath(env_.predefinedLayoutsFolder, predefinedLayoutNames[i]);
      what = "Load from File";
    } else {
      if (!env_.chooseLayoutFile) return true;
      path = env_.chooseLayoutFile(false, SavedLayouts::Folder(DataFolder(), OwnerName()), {});
      if (path.empty()) return true;
      what = "Import from File";
    }
    // A file that cannot be opened, or that is no layout file at all (a FIFO, a device, a
    // file past the bound), leaves the frames as they are; it is read once, whole, first.
    std::string text;
    switch (SavedLayouts::ReadText(path, text)) {
      case SavedLayouts::ReadResult::kCannotOpen:
        Notice(SavedLayouts::CannotOpenText(what, path));
        return true;
      case SavedLayouts::ReadResult::kRejected:
        Notice(SavedLayouts::RejectedText(path));
        return true;
      case SavedLayouts::ReadResult::kLoaded:
        break;
    }
    if (predefined)
      HideFramesForLoad(false);
    else
      CloseAllDetachedFrames(true);
    if (SavedLayouts::Apply(*config, text) == SavedLayouts::ReadResult::kRejected)
      Notice(SavedLayouts::RejectedText(path));
  }
  // The windows the layout brings back join their groups by number: those groups show the
  // symbols the layout stored, as after a restart, not the ones of the closed windows.
  Groups().TakeStoredSymbols();
  // The frame is rebuilt from the configuration: appearance, caption, strip, pages and, for
  // the loaded style, its height and menu bar or caption colours.
  config->SetupBeneficial(true);
  config->MigrateSettings();
  if (!GetSafeHwnd()) return true;
  currentPage_ = -1;
  if (layoutFrame_) layoutFrame_->children.clear();
  fieldTypeIndex.clear();
  const int32_t style = UiStyle();
  // The frame's own elements go with the new LayoutFrame (Create clears them).
  if (style != 0 || styleBefore != 0) CloseAllDetachedFrames(true);
  LoadAppearance();
  DestroyIndexFields(false);
  DestroyIndexFields(true);
  auto layout = std::make_shared<LayoutFrame>(Config(), LayoutSession::Of(App()));
  SetLayoutFrame(layout, true);
  frameHeight_ = ChooseFrameHeight();
  layoutWidth_ = layout->frameWidth;
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, r.Width(), frameHeight_,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  BuildCaptionBar();
  BuildStatusFields(layout);
  Create(layout);
  LayoutIndexFields();
  RefreshFields();
  BuildCaptionButtons();
  ProcessLayout(true);
  // The menu bar as at start-up, for the loaded style (a switch of style moves it).
  if (buildMenuBar) buildMenuBar();
  if (style != 0) ApplyCaptionColors();
  for (QVDetachedFrame* f : frames_)
    if (f && f->GetSafeHwnd()) f->CWnd::Invalidate(FALSE);
  SetForegroundWindow();
  ShowWindow(SW_SHOW);
  CWnd::Invalidate();
  return true;
}

void QVFrameWnd::WriteLoginSnapshot() {
  if (QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr) {
    StoreLayoutToConfig();
    StoreGroupSymbols();
    std::string why;
    if (!SavedLayouts::Write(*config, SavedLayouts::LoginSnapshotPath(DataFolder(), OwnerName()), &why))
      LogLine(env_.app, "Saved Layouts", "The login layout was not written: " + why);
  }
  DoStartupVersionCheck();
}

QVFrameWnd::PendingCounts QVFrameWnd::GetPendingCounts() {
  PendingCounts counts;
  for (const auto& s : SupervisorRegistry::Working()) {
    if (!s || s->GetActiveShares() <= 0) continue;
    if (!s->symbol.empty() && s->symbol[0] == '!')
      ++counts.options;
    else
      ++counts.equities;
  }
  return counts;
}

void QVFrameWnd::CopyData(uint64_t data, const std::string& text) {
  if (!GetSafeHwnd()) return;
  plat::COPYDATASTRUCT cds;
  cds.dwData = static_cast<uintptr_t>(data);
  cds.cbData = static_cast<DWORD>(text.size());
  cds.lpData = const_cast<char*>(text.data());
  SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

BOOL QVFrameWnd::OnCopyData(CWnd*, plat::COPYDATASTRUCT* data) {
  if (!data || data->dwData != 1) return FALSE;
  const std::string text = data->lpData ? std::string(static_cast<const char*>(data->lpData), data->cbData) : std::string();
  // "group;symbol": the group is the number before the first ';' (0 without one).
  const size_t semicolon = text.find(';');
  const long group = semicolon == std::string::npos ? 0 : std::strtol(text.substr(0, semicolon).c_str(), nullptr, 10);
  const std::string symbol = semicolon == std::string::npos ? text : text.substr(semicolon + 1);
  // A negative number names no group.
  if (group >= 0 && group <= INT32_MAX)
    if (auto g = Groups().GetGroup(static_cast<int>(group))) g->SetSymbol(symbol, 0, {}, nullptr);
  return TRUE;
}

LRESULT QVFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA && OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                           reinterpret_cast<plat::COPYDATASTRUCT*>(lParam)))
    return TRUE;
  // Caption area: hover over the message line, clicks to 1824, the leave notice.
  // The menu bar follows the pointer.
  if (message == WM_MOUSEMOVE && menuBarElement_) MenuBarHover(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (message == WM_MOUSELEAVE && menuBarElement_) MenuBarHover(POINT{-1, -1});
  if (OnCaptionAreaMessage(message, wParam, lParam)) return 0;
  // A field's remove command (the whole wParam).
  if (message == WM_COMMAND && wParam == kCmdRemoveField) {
    for (FieldRemovalRequest& request : TakeFieldRemovalRequests()) RemoveIndexField(request);
    return 0;
  }
  // ---- Frame keys, caption buttons and frame commands (FrameKeys.cpp)
  if (LRESULT handled = 0; HandleFrameInput(message, wParam, lParam, &handled)) return handled;
  switch (message) {
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_PAINT:
      PaintFrame();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_WINDOWPOSCHANGING:
      if (lParam) OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case WM_EXITSIZEMOVE:
      MoveFramesWithMain();
      break;
    case WM_MOVE:
      if (GetSafeHwnd()) {
        RECT r;
        GetWindowRect(&r);
        savedPosition_ = {r.left, r.top};
      }
      break;
    case WM_NOTIFY:
      if (lParam && reinterpret_cast<NMHDR*>(lParam)->code == TTN_SHOW) {
        if (CWnd* tip = CWnd::FromHandle(reinterpret_cast<NMHDR*>(lParam)->hwndFrom))
          tip->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (tooltips_.GetSafeHwnd()) tooltips_.RelayEvent(GetSafeHwnd(), message, wParam, lParam);
      if (message == WM_LBUTTONDOWN) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (CRect(systemIconRect_).PtInRect(p)) {
          POINT screen{systemIconRect_.left, systemIconRect_.bottom};
          ClientToScreen(&screen);
          ShowSystemMenu(screen);
          return 0;
        }
        for (const auto& [id, r] : captionButtons_)
          if (CRect(r).PtInRect(p)) {
            if (id == SC_CLOSE || id == SC_MINIMIZE)
              SendMessage(WM_SYSCOMMAND, id, 0);
            else
              PostMessage(WM_COMMAND, id, 0);
            return 0;
          }
      }
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SYSCOMMAND:
      OnSysCommand(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_COMMAND: {
      const UINT id = static_cast<UINT>(wParam & 0xFFFF);
      if (OnPageCommand(id)) return 0;
      switch (id) {
        case kCmdExit:
          OnExitCommand();
          return 0;
        case kCmdMoveColumns:
          SetColumnMoveMode(!columnMoving_);
          return 0;
        case kCmdPageThreeOrBack:
          if (currentPage_ != 3)
            ShowPage(3, false);
          else if (previousPage_ != -1)
            ShowPage(previousPage_, false);
          return 0;
        case kCmdPalette:
          ShowPaletteWindow();
          return 0;
        case kCmdCloseAlertPopup:
          if (!alertPopups.empty() && alertPopups.front()) alertPopups.front()->DestroyWindow();
          return 0;
        case kCmdHideTicketCnt:
          if (QVConfig* config = Config()) config->ToggleHideCnt();
          return 0;
        case kCmdHidePnL:
          if (QVConfig* config = Config()) config->ToggleHidePnL();
          return 0;
        default:
          if (env_.settingsCommand && env_.settingsCommand(id)) return 0;
          if (env_.applicationCommand && env_.applicationCommand(id)) return 0;
          break;
      }
      break;
    }
    case WM_CLOSE:
      // Closing the frame asks for the program's exit; the window stays.
      SendMessage(WM_COMMAND, kCmdExit, 0);
      return 0;
    default:
      if (FramePages::IsWindowTypeMessage(message)) {
        OnWindowTypeMessage(message, lParam);
        return 0;
      }
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void QVFrameWnd::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerDrain:
      KillTimer(kTimerDrain);
      queue_.Drain(this);
      break;
    case kTimerSupervisors:
      SupervisorRegistry::Instance().CheckSupervisorTimeouts();
      break;
    case kTimerMessage:
      OnMessageTimer();
      break;
    default:
      break;
  }
}

// ---- Frame core: the developer restart commands ----

std::map<std::string, std::function<void()>> QVFrameWnd::RestartCommands() {
  // Each reaches the frame when it runs: a delayed one finds no frame after the end.
  auto terminate = [this, alive = AliveToken()] {
    if (!alive.expired()) TerminateNB(kRestarting);
  };
  auto delayed = [terminate, app = env_.app](int64_t ticks) {
    if (QVConfig* config = app ? app->CurrentConfig() : nullptr) config->Post(terminate, ticks);
  };
  return {
      {"Restart", terminate},
      {"ReloadAccounts", [delayed] { delayed(2 * plat::kTicksPerSecond); }},
      {"DelayedRefresh",
       [delayed, messages = &env_.windows.MessageLog()] {
         delayed(5 * plat::kTicksPerSecond);
         messages->PostText("Refreish in 5 seconds", 0, 0x100000F);
       }},
  };
}

}  // namespace nbui::frame
