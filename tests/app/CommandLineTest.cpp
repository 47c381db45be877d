#include "app/CommandLine.h"

#include <gtest/gtest.h>

using nbapp::CommandLine;

namespace {

using A = CommandLine::Action;

TEST(CommandLineTest, EveryFormParses) {
  struct Case {
    std::vector<std::string> args;
    A action;
    std::string user, password;
    bool restart = false, debug = false;
  } cases[] = {
      {{}, A::Run, "", ""},
      {{"demo", "secret"}, A::Run, "demo", "secret"},
      {{"demo"}, A::Run, "demo", ""},
      {{"--restart"}, A::Run, "", "", true},
      {{"-debug", "demo", "pw"}, A::Run, "demo", "pw", false, true},
      {{"-t"}, A::SelfTests, "", ""},
      {{"-ts", "ignored"}, A::SelfTestsCalc, "", ""},
      {{"-doinstalldebug"}, A::InstallDebug, "", ""},
      {{"-douninstalldebug"}, A::UninstallDebug, "", ""},
      {{"-h"}, A::Help, "", ""},
      {{"--help"}, A::Help, "", ""},
      {{"-?"}, A::Help, "", ""},
      {{"/?"}, A::Help, "", ""},
      {{"demo", "-h"}, A::Help, "", ""},
  };
  for (const Case& c : cases) {
    CommandLine cmd = CommandLine::Parse(c.args);
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(cmd.action, c.action) << label;
    EXPECT_EQ(cmd.user, c.user) << label;
    EXPECT_EQ(cmd.password, c.password) << label;
    EXPECT_EQ(cmd.restart, c.restart) << label;
    EXPECT_EQ(cmd.debug, c.debug) << label;
    EXPECT_EQ(cmd.hasPassword, !c.password.empty()) << label;
  }
}

TEST(CommandLineTest, SetIntTakesANameAndA32BitNumber) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    uint32_t value;
  } cases[] = {
      {{"-setint", "rcvbuf", "65536"}, true, 65536},
      {{"-setint", "NetworkMode", "0x1"}, true, 1},
      {{"-setint", "Offset", "-1"}, true, 0xFFFFFFFFu},
      {{"-setint", "Big", "4294967295"}, true, 0xFFFFFFFFu},
      {{"-setint", "TooBig", "4294967296"}, false, 0},
      {{"-setint", "Bad", "12abc"}, false, 0},
      {{"-setint", "OnlyName"}, false, 0},
      {{"-setint"}, false, 0},
  };
  for (const Case& c : cases) {
    CommandLine cmd = CommandLine::Parse(c.args);
    std::string label = c.args.size() > 2 ? c.args[2] : "(short)";
    if (c.ok) {
      EXPECT_EQ(cmd.action, A::SetInt) << label;
      EXPECT_EQ(cmd.setIntName, c.args[1]) << label;
      EXPECT_EQ(cmd.setIntValue, c.value) << label;
    } else {
      EXPECT_EQ(cmd.action, A::Error) << label;
      EXPECT_FALSE(cmd.error.empty()) << label;
    }
  }
}

TEST(CommandLineTest, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x", "demo"}, "unknown option '-x'"},
      {{"a", "b", "c"}, "too many arguments"},
      {{"--restart", "demo"}, "--restart takes the user name and password on standard input"},
      {{"demo", "-t"}, "'-t' must be the first argument"},
  };
  for (const Case& c : cases) {
    CommandLine cmd = CommandLine::Parse(c.args);
    EXPECT_EQ(cmd.action, A::Error) << c.args[0];
    EXPECT_NE(cmd.error.find(c.why), std::string::npos) << cmd.error;
  }
}

}  // namespace
