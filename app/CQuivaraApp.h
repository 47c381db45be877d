#pragma once
// The application object: attaches the user-interface thread, reads the start-up settings
// and the command line, runs the self tests or the login, then the message loop until
// exit is asked for, and the orderly stop.
#include <atomic>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Business/StartupSettings.h"
#include "app/CommandLine.h"
#include "app/SelfTests.h"
#include "app/SessionHosts.h"
#include "app/WindowHooks.h"
#include "platform/gui/WinThread.h"

namespace plat {
class RegistryStore;
}
namespace nbbusiness {
class Application;
class LoginSequence;
}  // namespace nbbusiness
namespace nbcommands { class CommandManager; }
namespace nbcommands { class SessionCommandOutput; }
namespace nborders { class SecurityMasterLink; }
namespace nbconfig { class QVConfig; }
namespace nbrt {
class ObserverScheduler;
}  // namespace nbrt

namespace nbui::alerts { class FrameAlertPopups; }
namespace nbui::frame {
class GroupManager;
class QVFrameWnd;
class ServiceControl;
}  // namespace nbui::frame

namespace nbapp {

class FrameServices;
class ProgramOrderEntryOutlet;
class ScreenCheckQuestion;

// A lost server connection as the program tells the trader: the text on the error stream and
// a warning box with one OK button (none while stopping, when services close on purpose).
// The box opens from the interface thread's message loop, never inside the posted call that
// brought the warning, so the thread's strand runs on in the box's loop; closed runs once
// the box is gone. While the executor's box stands, the session's frame (frame: null while
// none) refuses the hot keys.
void ShowConnectionWarning(std::ostream& err, const std::string& warning, std::function<void()> closed,
                           std::function<nbui::frame::QVFrameWnd*()> frame);

class CQuivaraApp {
 public:
  // Exit codes besides 0 and the self tests' -1.
  static constexpr int kBadCommandLine = 2;
  static constexpr int kLoginFailed = 1;
  static constexpr int kEndedByServer = 3;
  static constexpr int kLoginInterrupted = 4;  // asked to exit (SIGINT, SIGTERM) before the login completed
  static constexpr int kNotSaved = 5;          // otherwise clean, but the configuration snapshot was not written

  CQuivaraApp(plat::RegistryStore& store, std::istream& in, std::ostream& out, std::ostream& err,
              std::filesystem::path dataFolder = {});
  ~CQuivaraApp();

  // Start-up, the message loop and the exit; the process exit code.
  int Run(const std::vector<std::string>& args);
  // Any thread: ends the message loop with that code; the stop runs on the loop's thread.
  void RequestExit(int code, const std::string& reason);

  // Called on the user-interface thread once the login has completed.
  std::function<void(CQuivaraApp&)> onLoggedIn;
  // Main frame: made after the login (its window only when asked for), it is the way out
  // from then on. Any thread: the orderly shutdown ("Terminating") once the frame exists,
  // else the plain exit.
  bool showMainFrame = false;
  // The login dialog in front of the login (the program); unset, the login runs headless
  // from the command line (tests).
  bool showLoginDialog = false;
  // The -t and -ts suites (the program's own); none built in, nothing can fail.
  SelfTestRunners selfTests;
  void RequestTerminate(const std::string& reason);
  // The user-interface thread's event loop: runs until stop() answers true. Unset, the
  // thread's own message loop runs (tests); the program installs the window layer's loop.
  using EventLoop = std::function<void(const std::function<bool()>& stop)>;
  void SetEventLoop(EventLoop loop) { eventLoop_ = std::move(loop); }
  nbbusiness::Application* GetApplication() const { return app_.get(); }
  // The application's window groups while it lives (null before it and after its end).
  nbui::frame::GroupManager* Groups() const { return groups_.get(); }
  // The session's command manager from the login's frame to the session's end (null outside).
  nbcommands::CommandManager* Commands() const { return commands_.get(); }
  const nbbusiness::StartupSettings& Settings() const { return settings_; }

 private:
  // The exit code of a command-line action that ends before the login; none when start-up goes on.
  std::optional<int> RunCommandLineAction(CommandLine& cmd);
  // With crash-dump settings (the debug installation's), a crash leaves a report in their
  // folder; what was armed or why not goes to the log once the application exists.
  void ArmCrashReports();
  std::string crashReportNote_;
  bool ReadRestartLogin(CommandLine& cmd);
  void StartMainFrame();
  void Loop(const std::function<bool()>& done);

  // The window layer's application object: the user-interface thread's, its main window the
  // frame's once made (the owner of boxes and dialogs whose callers have no window).
  plat::CWinApp platformApp_{"Nimbrel"};
  plat::RegistryStore& store_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  std::filesystem::path dataFolder_;
  nbbusiness::StartupSettings settings_;
  // The host of the session's accounts: their own cancels and closeouts run through commands_.
  CommandAccountHost accountHost_{commands_};
  // The screen the session's configurations report to; it outlives them.
  SessionConfigScreen configScreen_;
  std::unique_ptr<nbbusiness::Application> app_;
  // The application's window groups, made with its market data host on this thread; they go
  // before the application.
  std::unique_ptr<nbui::frame::GroupManager> groups_;
  // Window groups: symbol changes from local programs.
  std::shared_ptr<nbui::frame::ServiceControl> controlService_;
  // The groups' configuration seam as it was before the frame handed its own; set while the
  // groups and the command manager hold the frame's handle.
  std::function<nbconfig::QVConfig*()> groupsConfigBefore_;
  bool configHanded_ = false;
  std::atomic<bool> exitRequested_{false};
  std::atomic<int> exitCode_{0};
  std::string exitReason_;
  std::mutex exitMutex_;
  EventLoop eventLoop_;
  // The session's security master the command manager is made with; it goes after it.
  std::unique_ptr<nborders::SecurityMasterLink> securityMaster_;
  // The session's window groups as its command manager reaches them; they go after it.
  std::unique_ptr<WindowGroupHost> commandGroups_;
  // Where the session's command runs write their lines (its application log and message log);
  // it goes after the command manager.
  std::unique_ptr<nbcommands::SessionCommandOutput> commandOutput_;
  // The session's command manager, made with the frame and handed with its window context, to
  // the keys and to the window hooks; it goes after the frame, the outlet and the accounts'
  // last cancels.
  std::unique_ptr<nbcommands::CommandManager> commands_;
  // The session's ticket outlet, handed with the frame's window context; it goes after the frame.
  std::unique_ptr<ProgramOrderEntryOutlet> orderEntry_;
  std::unique_ptr<nbui::frame::QVFrameWnd> frame_;
  // What the hooks reach of the frame and the session, and the monitor check's question over
  // the shown frame: they go before the frame.
  std::unique_ptr<FrameServices> frameServices_;
  std::unique_ptr<ScreenCheckQuestion> screenCheck_;
  // The frame's alert popups, handed to the session while the frame is there.
  std::unique_ptr<nbui::alerts::FrameAlertPopups> alertPopups_;
  int terminateReason_ = 0;  // user-interface thread
};

}  // namespace nbapp
