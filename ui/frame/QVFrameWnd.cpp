#include "ui/frame/QVFrameWnd.h"

#include <atomic>
#include <cmath>
#include <sstream>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/LogSession.h"
#include "Business/StartupSettings.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/core/DataPaths.h"
#include "platform/gui/Shell.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/NBPtr.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "ui/frame/FrameAdminCommands.h"
#include "ui/frame/FrameRestart.h"
#include "ui/frame/FrameVersionCheck.h"
#include "ui/frame/QVFrameWndImpl.h"

namespace {

std::atomic<QVFrameWnd*> g_frame{nullptr};
constexpr int64_t kOneSecond = 10'000'000;

void LogLine(Application* app, const std::string& category, const std::string& text) {
  if (app) app->Log(category, text);
}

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

QVFrameWnd::QVFrameWnd(Environment env)
    : env_(std::move(env)),
      queue_([this] { ArmDrain(); }, [this] { FinishExit(); }),
      impl_(nullptr, [](QVFrameWndImpl* p) { Observer::QueueDelete(p); }) {
  impl_.reset(new QVFrameWndImpl(this));
  g_frame.store(this, std::memory_order_release);
}

QVFrameWnd::~QVFrameWnd() {
  QVFrameWnd* self = this;
  g_frame.compare_exchange_strong(self, nullptr);
  if (GetSafeHwnd()) DestroyWindow();
  impl_.reset();
}

bool QVFrameWnd::CreateFrame(const RECT& rect, bool show) {
  std::string title = env_.app ? env_.app->UserName() : std::string();
  if (!CreateEx(0, kClassName, title.c_str(), WS_POPUP | WS_CLIPCHILDREN | (show ? WS_VISIBLE : 0), rect, nullptr, 0))
    return false;
  savedPosition_ = {rect.left, rect.top};
  return true;
}

void QVFrameWnd::InitializeNB() {
  if (QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr)
    config->NeighbourHooks().adminCommands = [this](const std::string& text) { HandleAdminCommands(text); };
}

void QVFrameWnd::ArmDrain() {
  // Called under the queue's lock from any thread: a posted timer tick, not SetTimer,
  // which belongs to the window's own thread.
  if (HWND hwnd = GetSafeHwnd(); hwnd && ::PostMessage(hwnd, WM_TIMER, kTimerDrain, 0)) return;
  if (WindowThread* ui = AppRuntime::MainThread()) ui->OwnStrand()->Post([this] { queue_.Drain(this); });
}

void QVFrameWnd::PostToUIThread(Task task) { queue_.Post(std::move(task)); }

void QVFrameWnd::ExitProgram(int32_t code) {
  lastExitCode_ = code;
  if (env_.app) {
    env_.app->Log("Exit code", std::to_string(code));
    env_.app->DebugLog("Exit code", std::to_string(code));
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
  if (!(exitFlags & 4)) StoreLayoutToConfig();
  if (env_.app) env_.app->Shutdown(text, reason == kAdminExit || reason == kLoginSessionLostTimeout);
  PostToUIThread([reason, text](QVFrameWnd* frame) { frame->ContinueShutdown(reason, text); });
}

void QVFrameWnd::ContinueShutdown(int32_t reason, const std::string& text) {
  bool forced = reason == kAdminExit || reason == kLoginSessionLostTimeout || reason == kPhoneLoggingIn ||
                reason == kWebLoggingIn || reason == kAnotherDeviceLoggingIn;
  if (forced && env_.exitNotice) env_.exitNotice(text);
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
  if (reason == kRestarting) impl_->restart = true;
  impl_->SendLogoutPing();
}

void QVFrameWnd::StoreLayoutToConfig() {
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return;
  QVConfigSettings& s = config->Settings();
  double x = 0, y = 0;
  DpiPoints::FromPixels(savedPosition_.x, x);
  DpiPoints::FromPixels(savedPosition_.y, y);
  // A stored value that is not a number always differs.
  if (std::isnan(s.NL_FrameX.value.value) || s.NL_FrameX.value.value != x) s.NL_FrameX.Set(Rp(x));
  if (std::isnan(s.NL_FrameY.value.value) || s.NL_FrameY.value.value != y) s.NL_FrameY.Set(Rp(y));
  config->CollectLayoutWindowKeys();
}

bool QVFrameWnd::Restart() {
  if (!env_.app) return false;
  QVConfig* config = env_.app->CurrentConfig();
  pid_t pid = StartRestartedProgram(env_.programPath, env_.app->UserName(),
                                    config ? config->PasswordForRestart() : std::string());
  env_.app->Log("Restart", pid > 0 ? "Started process " + std::to_string(pid) : "The new process could not be started");
  return pid > 0;
}

int QVFrameWnd::DoStartupVersionCheck() {
  if (offScreenQuestionOpen) {
    impl_->Post([this] { DoStartupVersionCheck(); }, kOneSecond);
    return -1;
  }
  if (!releaseNotes) return 0;
  std::vector<std::string> notes = releaseNotes();
  if (notes.empty() || !env_.settings) return 0;
  const std::string& current = notes.front();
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
    if (IsDownloadAddressAllowed(address))
      ShellExecute(GetSafeHwnd(), "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    else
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
  if (!IsAdminSettableKey(words[1])) {
    LogLine(env_.app, "Admin Command", "setconfigvalue refused for the key " + words[1]);
    return;
  }
  QVConfig* config = env_.app ? env_.app->CurrentConfig() : nullptr;
  if (!config) return;
  ConfigMessages::MsgRspUpdate update(ConfigRow{words[1], words[2]});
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
  std::vector<std::pair<std::string, std::string>> entries{
      {prefix + "settings.nbc", WithoutSecretRows(all.str())},
      {prefix + "export.nbc", WithoutSecretRows(exportable.str())},
  };
  env_.app->GetLogSession().UploadLogs(std::move(entries));
}

LRESULT QVFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_MOVE:
      if (GetSafeHwnd()) {
        RECT r;
        GetWindowRect(&r);
        savedPosition_ = {r.left, r.top};
      }
      break;
    case WM_CLOSE:
      TerminateNB(kTerminating);
      return 0;
    default:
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
    default:
      break;  // the message line and the supervisors' timers come with their owners
  }
}
