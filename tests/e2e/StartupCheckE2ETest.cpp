// The program, logged in against nimbrel-sim, checks at start that everything it reaches
// through its hook bags, hosts and handed services was filled by its own set-up; one slot
// left empty fails here.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sim/ConfigServer.h"
#include "tests/e2e/E2eSupport.h"

namespace {

using namespace nbe2e;

// Every line of the text that holds the mark.
std::vector<std::string> LinesWith(const std::string& text, const std::string& mark) {
  std::vector<std::string> lines;
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    lines.push_back(text.substr(start, text.find('\n', at) - start));
  }
  return lines;
}

TEST(StartupCheckE2E, TheLoggedInProgramLeavesNoSlotHostOrServiceUnfilled) {
  std::string error;
  const std::filesystem::path root = nbtest::MakeTempFolder("nbe2e-", &error);
  ASSERT_FALSE(root.empty()) << error;
  std::ofstream(root / "seed.txt") << "Config Snapshot 1\n@user|" << kUser << "|"
                                   << nbsim::ConfigServer::PasswordHash(kPassword) << "\nDefaultSymbol|IBM\n";
  const std::vector<std::string> env{"XDG_CONFIG_HOME=" + (root / "config").string(),
                                     "NB_DATA_DIR=" + (root / "data").string()};
  auto sim = std::make_unique<Child>(
      std::vector<std::string>{NB_SIM, "--still", "--config-port", "0", "--config-data", (root / "seed.txt").string()},
      env);
  ASSERT_TRUE(sim->WaitForOutput("nimbrel-sim: ready")) << sim->out;
  const size_t at = sim->out.find("config ");
  ASSERT_NE(at, std::string::npos);
  Child setint({NB_PROGRAM, "-setint", "ConfigSvr Port", sim->out.substr(at + 7, sim->out.find_first_not_of("0123456789", at + 7) - at - 7)}, env);
  ASSERT_EQ(setint.Wait(), 0) << setint.err;

  Child app({NB_PROGRAM, kUser, kPassword}, env);
  ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
  kill(app.Pid(), SIGTERM);
  EXPECT_EQ(app.Wait(), 0) << app.err;
  const std::string log = ReadFile(root / "data" / "e2e.log");
  const std::vector<std::string> summary = LinesWith(log, "Program hooks checked");
  ASSERT_EQ(summary.size(), 1u) << log;  // the check ran, once
  EXPECT_NE(summary[0].find("not filled: 0"), std::string::npos) << summary[0];
  // Each start-up check names what it found empty on a line of its own. The account, market
  // data and command hosts have no such line, as none can be missing: Account and
  // CommandManager take theirs by reference in their constructors, and the application makes
  // its market data host itself.
  for (const char* mark : {"Program hook not filled", "Configuration host not handed"})
    EXPECT_EQ(LinesWith(log, mark), std::vector<std::string>{}) << mark;
  StopSimAndRemove(sim, root);
}

}  // namespace
