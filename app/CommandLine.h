#pragma once
// The program's command line: self tests, crash-dump installation, -setint, --restart,
// help, and the positional user name and password.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace nbapp {

struct CommandLine {
  enum class Action {
    Run,             // log in and run
    Help,            // print the usage
    SelfTests,       // -t
    SelfTestsCalc,   // -ts
    InstallDebug,    // -doinstalldebug
    UninstallDebug,  // -douninstalldebug
    SetInt,          // -setint <name> <number>
    Error,           // a bad command line: error says why
  };

  Action action = Action::Run;
  bool debug = false;    // -debug: install the crash-dump settings, then run
  bool restart = false;  // --restart: user name and password come on standard input
  std::string user;
  std::string password;
  bool hasUser = false;
  bool hasPassword = false;
  std::string setIntName;
  uint32_t setIntValue = 0;
  std::string error;

  // The arguments after the program name.
  static CommandLine Parse(const std::vector<std::string>& args);
  static void PrintUsage(std::ostream& out);
};

}  // namespace nbapp
