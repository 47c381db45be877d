// The market sorter subscription check: its keep rule at the low byte's edge, the update
// check with its error entries, starting and stopping, and the view log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/secmaster/Summary.h"
#include "Business/sorter/SortObject.h"
#include "admin/diag/SorterSubscriptionTest.h"
#include "config/QVConfig.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThread.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nbconfig::QVConfig;

using nbsecmaster::Summary;
using nbsecmaster::SummaryData;
using nbrt::AppRuntime;

namespace NBTest = nbadmin::NBTest;

namespace SorterMessages = nbsorter::SorterMessages;

namespace {

using nbtest::PumpUntil;

struct SorterCheckTest : testing::Test {
  bool attached = (AppRuntime::AttachMainThread(), true);
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  SorterCheckTest() { QVConfig::current = &config; }
  ~SorterCheckTest() override {
    check.reset();
    summaries.clear();
    QVConfig::current = nullptr;
  }
  // 110 summaries ranked by their level 1 time; the 106th has the low byte 240 (not kept),
  // the 107th 239 (kept).
  void Feed() {
    for (int i = 0; i < 110; ++i) {
      if (summaries.size() < 110) {
        auto s = std::make_unique<Summary>("S" + std::to_string(1000 + i));
        s->updateTime = i * 256 + (i == 105 ? 240 : i == 106 ? 239 : 7);
        summaries.push_back(std::move(s));
      }
      check->Sort()->AddSummary(summaries[static_cast<size_t>(i)].get());
    }
  }
  size_t Entries(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<Summary>> summaries;
  std::unique_ptr<NBTest::TestSubscribe2, std::function<void(NBTest::TestSubscribe2*)>> check =
      Observer::make_unique_d<NBTest::TestSubscribe2>(nullptr, AppRuntime::MainThread()->OwnStrand(),
                                                      [this](const std::string&, const std::string& t) { log.push_back(t); });
};

TEST_F(SorterCheckTest, KeepsBelowLowByte240AndChecksEveryUpdate) {
  SummaryData s;
  for (const auto& [time, kept] : std::vector<std::pair<int32_t, bool>>{{0x1EF, true}, {0x1F0, false}, {0x1FF, false}, {0x200, true}}) {
    s.updateTime = time;
    EXPECT_EQ(NBTest::TestSubscribe2::Kept(s), kept) << time;
  }

  check->RequestLog();  // stopped: nothing
  for (int round = 0; round < 2; ++round) {
    log.clear();
    check->Toggle();
    ASSERT_TRUE(check->Running());
    Feed();
    // The view starts at the 100th kept element: the nine kept ones after it.
    ASSERT_TRUE(PumpUntil([&] { return check->SymbolCount() == 9; })) << round;
    EXPECT_EQ(Entries("Adding existent"), 0u);
    EXPECT_EQ(Entries("Removing nonexistent"), 0u);
    ASSERT_GE(Entries("Update 9 +9 -0 109\r\n -  +  S1100"), 1u) << ::testing::PrintToString(log);

    // An update that removes a symbol never added, and adds one held already.
    SorterMessages::MsgSortUpdate bad;
    bad.sort = check->Sort();
    bad.removed = {"NOPE"};
    bad.added = {"S1100"};
    bad.passCount = 109;
    check->HandleMessage(&bad);
    EXPECT_EQ(Entries("Removing nonexistent symbol NOPE"), 1u);
    EXPECT_EQ(Entries("Adding existent symbol S1100"), 1u);
    EXPECT_EQ(check->SymbolCount(), 9u);

    // The view log: positions 100 on, kept elements only, with their level 1 times.
    log.clear();
    check->RequestLog();
    ASSERT_TRUE(PumpUntil([&] { return Entries("Log:") == 1; }));
    const std::string& view = log.back();
    EXPECT_EQ(view.rfind("Log:\n\tTotalKept = 109\n\tS1100 25607\n", 0), 0u) << view;
    EXPECT_EQ(view.find("S1105"), std::string::npos) << "low byte 240 is not kept";
    EXPECT_NE(view.find("\tS1106 " + std::to_string(106 * 256 + 239) + "\n"), std::string::npos);

    check->Toggle();
    EXPECT_FALSE(check->Running());
    EXPECT_EQ(check->SymbolCount(), 0u);
  }
}

}  // namespace
