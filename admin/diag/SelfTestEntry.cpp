// The -t / -ts entries: the runner lists under a root "CmdLine" whose lines go to the debug
// log. Before any login there is no application, so the run opens the default debug log
// itself on a strand of the runtime's default port.
#include <filesystem>
#include <memory>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "admin/diag/SelfTest.h"
#include "app/SelfTests.h"
#include "platform/core/DataPaths.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"

using nbrt::Strand;
using nbbusiness::Application;
using nbbusiness::LogFile;
using nbbusiness::LogSession;
using nbrt::AppRuntime;

namespace nbadmin {

using nbapp::SetSelfTestRunners;

namespace {

bool RunFromCommandLine(void (*runner)(UnitTest&)) {
  std::unique_ptr<LogSession> session;
  std::shared_ptr<LogFile> debugLog;
  UnitTest::Sink sink;
  if (!Application::Get()) {
    session = std::make_unique<LogSession>(Strand::Create(AppRuntime::DefaultPort()));
    const std::string name = "DebugLog_DEFAULT";
    debugLog = session->GetLogFile(name, plat::UserDataFolder() / (name + ".log"));
    sink = [debugLog](const std::string& category, const std::string& text) { debugLog->OnLogMessage(category, text); };
  }
  UnitTest root("CmdLine", 1, sink);
  runner(root);
  if (session) {
    session->CloseAllLogFiles();
    session->Drain();
  }
  return root.status == parent_test_case::kSucceeded;
}

}  // namespace

void InstallSelfTestRunners() {
  SetSelfTestRunners([] { return RunFromCommandLine(RunCoreUnitTests); },
                     [] { return RunFromCommandLine(RunCalcUnitTests); });
}

}  // namespace nbadmin
