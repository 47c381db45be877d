// The chart data cache over loopback against the simulated chart and quote servers: one
// request per key, larger requests deferred, count 0, errors, requests sent again after a
// new login, intraday charts from snapshots, updates and trades, dropped when the quote
// connection goes, and the trimming order.
#include "Business/charts/AChartCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/charts/ServiceHistChart.h"
#include "sim/HistChartServer.h"
#include "tests/Business/charts/ChartServicesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SeededTimeZones.h"

using nbrt::Observer;

namespace InternalMessages = nbnet::InternalMessages;

using nbrt::CurrentDayNumber;
using nbrt::CurrentUtcDay;
using nbrt::kTicksPerMinute;

using nbcharts::AChartCache;
using nbcharts::AChartCacheImpl;
using nbcharts::ChartCallback;
using nbcharts::ChartDataEnvironment;
namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartcachetest {

using namespace quotetest;
using HistChartMessages::MsgHistChart;
using ChartPtr = std::shared_ptr<const MsgHistChart>;

class AChartCacheTest : public charttest::ChartServicesFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    LoadSeededTimeZones();
    ChartDataEnvironment::Get().log = [this](const std::string& c, const std::string& t) {
      appLog_.push_back(c + "|" + t);
    };
    auto history = std::make_shared<nbsim::ChartHistory>(3, CurrentDayNumber(), 2);
    for (const char* s : {"ABC", "IBM", "AAPL"}) history->AddSymbol(s, 50, 1'000'000);
    StartChartServices(std::move(history));
    if (HasFatalFailure()) return;
    watcher_ = std::make_unique<nbtest::MessageRecorder>(strand_->Queue(), "ChartWindow");
  }
  void TearDown() override {
    cache_.reset();
    watcher_.reset();
    StopChartServices();
    ChartDataEnvironment::Get().log = nullptr;
    ServiceQuoteFixture::TearDown();
  }
  // A callback that keeps what it is handed, in order, under a name.
  ChartCallback Keep(const std::string& name) {
    return [this, name](ChartPtr c) { got_.push_back({name, c}); };
  }
  void Request(const std::string& symbol, char letter, uint64_t n, const std::string& name,
               const Observer* observer = nullptr) {
    cache_->RequestChart(symbol, letter, n, Keep(name), Keep(name + "/intraday"), observer);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& g : got_) out.push_back(g.first);
    return out;
  }
  size_t ChartRequests() { return chartSim_->CountRequests("AS"); }
  int AppLogCount(const std::string& part) {
    int n = 0;
    for (auto& l : appLog_) n += l.find(part) != std::string::npos;
    return n;
  }

  std::unique_ptr<nbtest::MessageRecorder> watcher_;
  std::vector<std::pair<std::string, ChartPtr>> got_;
  std::vector<std::string> appLog_;
};

TEST_F(AChartCacheTest, OneRequestServesEveryChartOfAKeyAndALargerOneWaitsForIt) {
  Request("ABC", 'D', 50, "first");
  Request("ABC", 'D', 40, "second");    // served by the request in flight
  Request("ABC", 'D', 100, "larger");   // deferred: asks again once the reply is in
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 3; }));
  EXPECT_EQ(Names(), std::vector<std::string>({"first", "second", "larger"}));
  EXPECT_EQ(got_[0].second, got_[1].second);  // the cache's own chart, for both
  EXPECT_EQ(got_[0].second->unitCount, 100u);  // the larger request's reply filled it again
  std::vector<std::string> asks;
  for (const std::string& r : chartSim_->Requests())
    if (r.rfind("AS", 0) == 0) asks.push_back(r.substr(0, r.rfind('|')));
  EXPECT_EQ(asks, std::vector<std::string>({"AS1|ABC|D|VC|50", "AS1|ABC|D|VC|100"}));
  EXPECT_EQ(got_[0].second->periodCode, 8);
  EXPECT_EQ(got_[0].second->periodLetter, 'D');
  EXPECT_FALSE(got_[0].second->historyExhausted);

  // Held now: answered at once, nothing sent.
  Request("ABC", 'D', 80, "held");
  EXPECT_EQ(got_.back().first, "held");
  EXPECT_EQ(ChartRequests(), 2u);

  // Count 0 for a new key: at once, with an empty chart, nothing sent.
  Request("IBM", 'W', 0, "none");
  EXPECT_EQ(got_.back().first, "none");
  EXPECT_TRUE(got_.back().second->bars.empty());
  EXPECT_EQ(ChartRequests(), 2u);

  // More than the server has: the chart is exhausted and serves any count up to the asked one,
  // counts beyond 32 bits included.
  const uint64_t huge = (uint64_t{1} << 32) + 10;
  Request("AAPL", 'D', huge, "all");
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.back().first == "all"; }));
  EXPECT_TRUE(got_.back().second->historyExhausted);
  Request("AAPL", 'D', huge + 5, "again");
  EXPECT_EQ(got_.back().first, "again");
  EXPECT_EQ(ChartRequests(), 3u);
}

TEST_F(AChartCacheTest, ErrorsAnswerTheCallersAndTheNextRequestAsksAgain) {
  Request("NOPE", 'D', 10, "a");
  Request("NOPE", 'D', 10, "b");
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 2; }));
  EXPECT_EQ(got_[0].second->errorFlag, 1);
  EXPECT_EQ(AppLogCount("AChartCache error: |AE1|Unknown symbol NOPE|@"), 1);
  Request("NOPE", 'D', 5, "c");  // the held count would do, the error asks again
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 3; }));
  EXPECT_EQ(ChartRequests(), 2u);
}

TEST_F(AChartCacheTest, ANewLoginDropsIdleEntriesAndSendsPendingOnesAgain) {
  Request("ABC", 'D', 10, "answered");
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 1; }));
  // A reply cut by a disconnect leaves its request in flight.
  chartSim_->SetCompression(1, 1000);
  chartSim_->InjectFault(nbsim::HistChartServer::Fault::kCutPart);
  Request("IBM", 'D', 10, "pending");
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == 1; }));
  EXPECT_EQ(got_.size(), 1u);
  histChart_->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 2; }));
  EXPECT_EQ(got_[1].first, "pending");
  EXPECT_EQ(got_[1].second->bars.size() + 1, 10u);
  std::vector<std::string> r = chartSim_->Requests();
  EXPECT_EQ(std::count(r.begin(), r.end(), "AS1|IBM|D|VC|10|2"), 2);  // the same id again
  // The idle entry went with the login: the next request asks the server.
  Request("ABC", 'D', 10, "again");
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 3; }));
  EXPECT_EQ(ChartRequests(), 4u);
}

TEST_F(AChartCacheTest, IntradayChartsFollowTheQuoteServerAndGoWithItsConnection) {
  Request("IBM", '1', 1, "ibm", watcher_.get());
  ASSERT_TRUE(nettest::PumpUntil([&] { return got_.size() == 2; }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return server_.IsSubscribed("T", "IBM") && server_.IsSubscribed("H", "IBM"); }));
  ChartPtr intraday;
  for (auto& g : got_)
    if (g.first == "ibm/intraday") intraday = g.second;
  ASSERT_TRUE(intraday);
  EXPECT_EQ(intraday->periodLetter, '1');
  const size_t finished = intraday->bars.size();
  const int64_t current = intraday->currentBar.time;
  ASSERT_GT(current, 0);

  // A minute update after the current bar is applied and passed on to the chart window; the
  // minute just closed sent again is expected and replaces its bar; an older one is logged and
  // applied all the same.
  const double bar[4] = {10, 11, 9, 10.5};
  const int minute = static_cast<int>((current - CurrentUtcDay()) / kTicksPerMinute);
  ASSERT_TRUE(server_.Send(q::ChartUpdate("IBM", minute / 60, minute % 60, bar, 500)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return watcher_->Count(kRspChartUpdate) == 1; }));
  EXPECT_EQ(intraday->bars.size(), finished + 1);
  EXPECT_EQ(intraday->bars.back().volume, 500);
  EXPECT_EQ(intraday->currentBar.time, current + kTicksPerMinute);
  ASSERT_TRUE(server_.Send(q::ChartUpdate("IBM", minute / 60, minute % 60, bar, 600)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return watcher_->Count(kRspChartUpdate) == 2; }));
  EXPECT_EQ(intraday->bars.size(), finished + 1);
  EXPECT_EQ(intraday->bars.back().volume, 600);
  EXPECT_EQ(AppLogCount("chartupdate time wrong|IBM Update: "), 0);
  ASSERT_TRUE(server_.Send(q::ChartUpdate("IBM", (minute - 30) / 60, (minute - 30) % 60, bar, 5)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return watcher_->Count(kRspChartUpdate) == 3; }));
  EXPECT_EQ(AppLogCount("chartupdate time wrong|IBM Update: "), 1);

  // Trades that count move the current bar; others do not (the two come through one map, in order).
  q::Encoder enc;
  enc.update = true;  // the session's field compression
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 12.5, 300, 0, clock_.NowTicks() / kSecond, "NSDQ"})));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 12.0, 200, 1, clock_.NowTicks() / kSecond, "NSDQ"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return intraday->currentBar.volume != 0; }));
  EXPECT_EQ(intraday->currentBar.volume, 200);
  EXPECT_EQ(intraday->currentBar.close, 12.0);
  EXPECT_EQ(intraday->currentBar.high, 12.0);

  // A second window asks: answered from the value at once, one set of subscriptions.
  Request("IBM", '1', 1, "second", watcher_.get());
  EXPECT_EQ(got_.back().first, "second/intraday");
  EXPECT_EQ(Count("HDIBM"), 1);

  // The quote connection goes: every intraday chart with it, and a new request waits for a
  // new snapshot.
  const int lost = recorder_->Count(InternalMessages::kConnectionLost);
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  EXPECT_TRUE(nettest::PumpUntil([&] { return cache_->Impl().intradays.empty(); }));
}

TEST_F(AChartCacheTest, TrimmingDropsTheLeastUsedEntriesFirst) {
  // 151 entries that need no request; three of them asked again, at known times, before the
  // last one comes (a request trims first once there are more than 150).
  std::vector<std::string> keys;
  for (int i = 0; i < 151; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "S%03d", i);
    keys.push_back(name);
  }
  for (int i = 0; i < 150; ++i) Request(keys[i], 'D', 0, keys[i]);
  for (int i : {0, 1, 2}) {
    clock_.Advance(kSecond);
    Request(keys[i], 'D', 0, keys[i]);  // use count 1: kept over those never asked again
  }
  Request(keys[150], 'D', 0, keys[150]);
  auto& h = cache_->Impl().histories;
  ASSERT_EQ(h.size(), 151u);
  // The next request trims first: the 15 never asked again with the smallest keys go.
  Request("T000", 'D', 0, "T000");
  EXPECT_EQ(h.size(), 151u - 15 + 1);
  for (int i = 3; i < 18; ++i) EXPECT_EQ(h.count({keys[i], 'D', 0, 0}), 0u) << keys[i];
  for (int i : {0, 1, 2, 18}) EXPECT_EQ(h.count({keys[i], 'D', 0, 0}), 1u) << keys[i];
  // At least four go at a time; among those asked again the more recently used go first.
  cache_->Impl().TrimHistories(3);
  EXPECT_EQ(h.size(), 133u);
  EXPECT_EQ(h.count({keys[21], 'D', 0, 0}), 0u);
  std::map<AChartCacheImpl::HistoryKey, std::shared_ptr<AChartCacheImpl::HistValue>> five;
  for (int i : {0, 1, 2, 30, 31}) five[{keys[i], 'D', 0, 0}] = h[{keys[i], 'D', 0, 0}];
  h = five;
  cache_->Impl().TrimHistories(1);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h.begin()->first.symbol, keys[0]);

  // Intraday entries decay: each trim lowers the use count of two idle ones, then drops them.
  auto& d = cache_->Impl().intradays;
  Request("IBM", '1', 0, "ibm");
  Request("AAPL", '1', 0, "aapl");
  ASSERT_TRUE(nettest::PumpUntil([&] { return d.size() == 2 && !d["IBM"]->waiting && !d["AAPL"]->waiting; }));
  Request("IBM", '1', 0, "ibm again");
  Advance(AChartCacheImpl::kTrimPeriod);  // the recurring trim
  EXPECT_EQ(cache_->Impl().intradays.count("AAPL"), 0u);
  EXPECT_TRUE(nettest::PumpUntil([&] { return !server_.IsSubscribed("H", "AAPL") && !server_.IsSubscribed("T", "AAPL"); }));
  ASSERT_EQ(cache_->Impl().intradays.count("IBM"), 1u);
  EXPECT_EQ(cache_->Impl().intradays["IBM"]->useCount, 0);
  Advance(AChartCacheImpl::kTrimPeriod);
  EXPECT_TRUE(cache_->Impl().intradays.empty());
}

}  // namespace chartcachetest
