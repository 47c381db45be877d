// The open-orders file of the real program, killed (SIGKILL) at moments of a fill storm: the
// simulated executor writes execution reports as fast as the connection takes them, and the
// file read after each kill is there, whole, and lists the fills booked some time before. And
// the program's end with an extension that crashes in its start, or hangs in its load.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/extensions/ExtensionFile.h"
#include "Business/extensions/TrustedStarts.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "platform/core/RegistryStore.h"
#include "runtime/TimeInForce.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "sim/QuoteServer.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/OpenOrdersList.h"
#include "tests/support/Files.h"

namespace ExecutorWire = nborders::ExecutorWire;

using nbextensions::ExtensionFile;
using nbextensions::TrustedStarts;

namespace {

using namespace nbe2e;
namespace W = ExecutorWire;

constexpr int kStorm = 5000;

// How long an orderly stop may take before the test calls it not acted on: the bound the
// program was seen to miss, longer under a sanitizer's slowdown.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::chrono::seconds kStopBound(480);
#else
constexpr std::chrono::seconds kStopBound(120);
#endif

// An execution of an order the account does not know (booked with its order, as another
// device's), in the short form, with its reply sequence.
std::string Executed(int32_t sequence, char side) {
  std::string r(100, ' ');
  W::PutNumber(r, 0, 10, 100000 + sequence);
  W::PutNumber(r, 10, 10, sequence);
  W::PutText(r, 20, 6, kUser);
  W::PutText(r, 26, 6, "IBM");
  W::PutTextRight(r, 32, 9, "100");
  r[41] = side;
  W::PutTextRight(r, 42, 20, "170.05");
  W::PutText(r, 62, 4, "NSDQ");
  W::PutText(r, 66, 6, "NSDQ");
  W::PutText(r, 72, 10, "EXECUTED");
  return r + "\r\n";
}

class OpenOrdersKillE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    root_ = nbtest::MakeTempFolder("nbnbakill-", &error);
    ASSERT_FALSE(root_.empty()) << error;
    executor_.AddAccount(kUser, kPassword);
    const uint16_t executorPort = executor_.Start(0);
    ASSERT_NE(executorPort, 0);
    quotes_.AnswerSubscriptionsWithSnapshots(true);
    const uint16_t quotePort = quotes_.Start(0);
    ASSERT_NE(quotePort, 0);
    ASSERT_TRUE(config_.LoadSeedText("Config Snapshot 1\n@user|" + std::string(kUser) + "|" +
                                     nbsim::ConfigServer::PasswordHash(kPassword) + "\n@link|" + kUser + "|1|Desk|0|" +
                                     kUser + "\n"));
    config_.AddRows(kUser, {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(quotePort)},
                            {"SRV_SSL_Quote", "0"}});
    config_.SetHistorySource([this](const std::string& account, int32_t from) {
      return executor_.DayHistory(account, account, from);
    });
    config_.SetLog([](const std::string&) {});
    const uint16_t configPort = config_.Start(0);
    ASSERT_NE(configPort, 0);
    env_ = {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "NB_DATA_DIR=" + (root_ / "data").string()};
    for (auto [setting, port] : {std::pair{"ConfigSvr Port", configPort}, std::pair{"Executor Port", executorPort}}) {
      Child setint({NB_PROGRAM, "-setint", setting, std::to_string(port)}, env_);
      ASSERT_EQ(setint.Wait(), 0) << setint.err;
    }
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path File() const { return root_ / "data" / (std::string(kUser) + ".nba"); }
  std::filesystem::path Log() const { return root_ / "data" / (std::string(kUser) + ".log"); }
  // The saved layout has a runner window that starts the sample variant at logon, as one the
  // trader started by hand before.
  void RunAtLogon(const std::string& variant) {
    const std::string library = std::string(NB_SAMPLE_DIR) + "/" + variant + ".so";
    std::string escaped;
    for (char c : library) escaped += c == '_' ? std::string("\\5F") : std::string(1, c);
    config_.AddRows(kUser, {{"UserRightsGrayBox", "1"},
                            {"Detached0", "2", "Gray Box`20:V1:DN:" + escaped + ",AS:1,LK:1_960r_120r_1460r_420r_0_0_0_0_0_1_0"}});
    std::string why;
    std::shared_ptr<const ExtensionFile> file = ExtensionFile::Open(library, why);
    ASSERT_TRUE(file) << why;
    plat::RegistryStore store(root_ / "config" / "Nimbrel" / "registry");
    ASSERT_TRUE(TrustedStarts(store).Remember(library, file->Sha256()));
  }
  // The ends of the program's logs, for a failure's message.
  std::string Logs() const {
    std::string out;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "data"))
      if (e.path().extension() == ".log") {
        const std::string text = nbtest::ReadFile(e.path());
        out += "\n--- " + e.path().filename().string() + "\n" + text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
      }
    return out;
  }

  std::filesystem::path root_;
  std::vector<std::string> env_;
  nbsim::ExecutorServer executor_;
  nbsim::QuoteServer quotes_;
  nbsim::ConfigServer config_;
};

// Killed as the storm begins, once fills are listed, and once many are: each time the file is
// a whole list, and after the first moment it holds fills, so it follows the account while
// the program runs, not only at its orderly end.
TEST_F(OpenOrdersKillE2ETest, TheFileIsWholeAfterAKillAtAnyMomentOfAFillStorm) {
  const struct {
    const char* moment;
    int listedBeforeTheKill;  // fills the file shows before the kill comes
  } moments[] = {{"as the storm begins", 0}, {"once fills are listed", 1}, {"once many are", 300}};
  int32_t sequence = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    std::error_code ec;
    std::filesystem::remove(File(), ec);
    std::filesystem::remove(root_ / "data" / (std::string(kUser) + ".log"), ec);
    Child app({NB_PROGRAM, kUser, kPassword}, env_);
    ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
    ASSERT_TRUE(nbtest::WaitForFileText(root_ / "data" / (std::string(kUser) + ".log"), "Executor syncing enabled"));
    // Before the storm the file is there: a crash from here on leaves a list.
    ASSERT_TRUE(nbtest::WaitForFileText(File(), "0\r\n0\r\n")) << "no open-orders file before the storm";
    std::string storm;
    for (int i = 0; i < kStorm; ++i) storm += Executed(++sequence, i % 2 ? 'S' : 'B');
    executor_.SendRaw(storm);
    if (m.listedBeforeTheKill > 0) {
      ASSERT_TRUE(nbtest::WaitForFile(File(), [&](const std::string& text) {
        return WholeListExecutions(text) >= m.listedBeforeTheKill;
      })) << nbtest::ReadFile(File()).substr(0, 400) << Logs();
    }
    ::kill(app.Pid(), SIGKILL);
    EXPECT_EQ(app.Wait(), 128 + SIGKILL);
    const std::string text = nbtest::ReadFile(File());
    const int listed = WholeListExecutions(text);
    EXPECT_GE(listed, m.listedBeforeTheKill) << text.substr(0, 400);
    EXPECT_LE(listed, kStorm);
  }
}

// An extension that writes through a null pointer in its start ends the program: the
// open-orders file is there.
TEST_F(OpenOrdersKillE2ETest, AnExtensionThatCrashesInItsStartLeavesTheFile) {
  ASSERT_NO_FATAL_FAILURE(RunAtLogon("sample_crash"));
  std::vector<std::string> env = env_;
  // The crash under test is the program's own death by the signal, not the sanitizer's report
  // (the thread sanitizer's handler does not return from it).
#if defined(__SANITIZE_ADDRESS__)
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":handle_segv=0");
#endif
#if defined(__SANITIZE_THREAD__)
  const char* tsan = std::getenv("TSAN_OPTIONS");
  env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + ":handle_segv=0");
#endif
  Child app({NB_PROGRAM, kUser, kPassword}, env);
  ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
  EXPECT_EQ(app.WaitAtMost(std::chrono::seconds(120)), 128 + SIGSEGV) << Logs();
  EXPECT_GE(WholeListExecutions(nbtest::ReadFile(File())), 0) << Logs();
}

// An extension whose load does not return (its constructor waits) holds up neither the
// orderly stop a SIGTERM asks for nor the open-orders file.
TEST_F(OpenOrdersKillE2ETest, AnExtensionThatHangsInItsLoadDoesNotHoldUpTheStop) {
  ASSERT_NO_FATAL_FAILURE(RunAtLogon("sample_hold"));
  const std::filesystem::path held = root_ / "held", release = root_ / "release";
  std::vector<std::string> env = env_;
  env.push_back("NB_SAMPLE_HELD=" + held.string());
  env.push_back("NB_SAMPLE_RELEASE=" + release.string());
  Child app({NB_PROGRAM, kUser, kPassword}, env);
  ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
  ASSERT_TRUE(nbtest::WaitForFile(held, [&](const std::string&) { return std::filesystem::exists(held); }))
      << Logs();
  EXPECT_GE(WholeListExecutions(nbtest::ReadFile(File())), 0) << "no open-orders file while the library hangs";
  ::kill(app.Pid(), SIGTERM);
  const bool ended = nbtest::WaitForFileText(Log(), "Exit code");
  std::ofstream(release) << "go";  // lets a program that waited end, so that it can be waited for
  EXPECT_TRUE(ended) << "the orderly stop waited for the library" << Logs();
  EXPECT_EQ(app.Wait(), 0) << app.err;
  EXPECT_GE(WholeListExecutions(nbtest::ReadFile(File())), 0);
}

// Another device enters 20,000 orders, each filled at once; a stop signal comes while the
// program books them. The orderly stop is acted on (the program ends by itself) and its file
// is a whole list of what was booked: at least what it listed before the signal, every fill
// with its order and every order's executed shares with its fills.
TEST_F(OpenOrdersKillE2ETest, AStopWhileAnotherDevicesOrdersStreamInWritesWhatIsBooked) {
  constexpr int kOrders = 20000;
  executor_.AddLiquidity("IBM", 'S', 170.05, kOrders * 100);
  Child app({NB_PROGRAM, kUser, kPassword}, env_);
  ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
  ASSERT_TRUE(nbtest::WaitForFileText(Log(), "Executor syncing enabled"));
  ASSERT_TRUE(nbtest::WaitForFileText(File(), "0\r\n0\r\n")) << "no open-orders file before the orders";
  for (int i = 1; i <= kOrders; ++i) {
    nborders::ExecutorMessages::MsgReqCreateOrder order(kUser);
    order.symbol = "IBM";
    order.side = 'B';
    order.shares = 100;
    order.price = 170.10;
    order.market = order.contra = "NSDQ";
    order.timeInForce = nbrt::kTifDay;
    order.referenceId = i;
    order.linkId = 90;
    std::string record;
    ASSERT_TRUE(ExecutorWire::WriteCreateOrder(order, false, record));
    executor_.DeviceOrder(kUser, record);
  }
  // The program is booking them: the file lists fills.
  int before = 0;
  ASSERT_TRUE(nbtest::WaitForFile(File(), [&](const std::string& text) {
    before = WholeListExecutions(text);
    return before >= 200;
  })) << nbtest::ReadFile(File()).substr(0, 400) << Logs();
  ::kill(app.Pid(), SIGTERM);
  EXPECT_EQ(app.WaitAtMost(kStopBound), 0) << "the stop was not acted on" << Logs();
  EXPECT_TRUE(nbtest::ReadFile(Log()).find("Shutdown Terminating") != std::string::npos) << Logs();

  const std::string text = nbtest::ReadFile(File());
  const int listed = WholeListExecutions(text);
  EXPECT_GE(listed, before) << text.substr(0, 400);
  EXPECT_LE(listed, kOrders);
  // Order lines: "O|key|symbol|side|price|shares|market|contra|time|executed|...";
  // execution lines: "X|key|shares|...".
  std::map<std::string, int> executedByOrder, filledByOrder;
  for (size_t at = text.find("\r\n", text.find("\r\n", text.find("\r\n") + 2) + 2) + 2; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    std::vector<std::string> f;
    for (size_t from = at, bar; from < end; from = bar + 1) {
      bar = std::min(text.find('|', from), end);
      f.push_back(text.substr(from, bar - from));
    }
    if (f.size() > 9 && f[0] == "O") executedByOrder[f[1]] = std::stoi(f[9]);
    if (f.size() > 2 && f[0] == "X") filledByOrder[f[1]] += std::stoi(f[2]);
    at = end + 2;
  }
  EXPECT_EQ(static_cast<int>(filledByOrder.size()), listed);
  for (const auto& [key, shares] : filledByOrder) EXPECT_EQ(executedByOrder[key], shares) << "order " << key;
  for (const auto& [key, shares] : executedByOrder)
    if (shares) EXPECT_EQ(filledByOrder[key], shares) << "order " << key;
}

}  // namespace
