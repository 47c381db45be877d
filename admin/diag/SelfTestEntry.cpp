// The -t / -ts entries: the runner lists under a root "CmdLine" whose lines go to the debug
// log. Before any login there is no application, so the run opens the default debug log
// itself on a strand of the runtime's default port.
#include <filesystem>
#include <memory>

#include "Business/LogSession.h"
#include "admin/diag/SelfTest.h"
#include "app/SelfTests.h"
#include "platform/core/DataPaths.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"

using nbrt::Strand;
using nbbusiness::LogFile;
using nbbusiness::LogSession;
using nbrt::AppRuntime;

namespace nbadmin {


namespace {

// The command line's runs end the program before any login: no session is there to log to,
// so the lines go to a debug log of their own.
bool RunFromCommandLine(void (*runner)(UnitTest&)) {
  LogSession session(Strand::Create(AppRuntime::DefaultPort()));
  const std::string name = "DebugLog_DEFAULT";
  std::shared_ptr<LogFile> debugLog = session.GetLogFile(name, plat::UserDataFolder() / (name + ".log"));
  UnitTest root("CmdLine", 1,
                [debugLog](const std::string& category, const std::string& text) { debugLog->OnLogMessage(category, text); });
  runner(root);
  session.CloseAllLogFiles();
  session.Drain();
  return root.status == parent_test_case::kSucceeded;
}

}  // namespace

nbapp::SelfTestRunners ProgramSelfTestRunners() {
  return {.core = [] { return RunFromCommandLine(RunCoreUnitTests); },
          .calc = [] { return RunFromCommandLine(RunCalcUnitTests); }};
}

}  // namespace nbadmin
