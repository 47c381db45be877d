// The historical chart service against the simulated chart server over loopback: the
// login, heartbeats, bar replies whole and in compressed parts, errors and the server's
// faults; and the codec's framing rules on crafted bytes.
#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/charts/ServiceHistChart.h"
#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "net/MessageFraming.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/HistChartServer.h"
#include "sim/peers/LoopbackServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/NetLogLines.h"
#include "tests/support/QueuePump.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/net/ServiceStrands.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbnet::EditMessage;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerMinute;

using nbcharts::ChartAdler32;
using nbcharts::EasternMidnightOfDay;
namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::ServiceHistChart;
using nbcharts::ServiceHistChartDetails;

namespace nbcharts::HistChartMessages {
void PrintTo(const ChartPoint& b, std::ostream* os) {
  *os << "{" << b.time << ", " << b.volume << ", " << b.open << ", " << b.high << ", " << b.low << ", " << b.close
      << ", " << b.vwap << "}";
}
}  // namespace nbcharts::HistChartMessages

namespace {

using namespace HistChartMessages;
using nbsim::HistChartServer;
using nbtest::PumpPending;
using nbtest::PumpUntil;

const int64_t kToday = DaysFromCivil(2024, 1, 19);

std::shared_ptr<nbsim::ChartHistory> History() {
  auto h = std::make_shared<nbsim::ChartHistory>(7, kToday, 2);
  h->AddSymbol("ABC", 25.0, 2'000'000);
  h->AddSymbol(".SPX", 5000.0, 0, true);
  return h;
}

// Bars as the server writes them, as the client reads them back.
std::vector<ChartPoint> Expected(const std::vector<HistChartServer::Bar>& bars, bool index = false) {
  std::vector<ChartPoint> out;
  for (const auto& b : bars) {
    int64_t t = EasternMidnightOfDay(b.day) + (b.minute < 10'000 ? b.minute * kTicksPerMinute : 0);
    out.emplace_back(t, index ? 1 : b.volume, b.open, b.high, b.low, b.close);
  }
  return out;
}

std::vector<ChartPoint> Elements(const MsgHistChart& c) {
  std::vector<ChartPoint> out = c.bars;
  out.push_back(c.currentBar);
  return out;
}

class HistChartServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    LoadSeededTimeZones();
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServiceHistChart>(strand_);
    service_->SetLoginIdentity("ACC1", "1.2.3");
    all_ = std::make_unique<nbtest::MessageRecorder>(strand_->Queue(), "ChartRecorder");
    service_->Attach(all_.get(), {ObserverSet::kAll});
  }
  void TearDown() override {
    nettest::StopAndRelease(service_);
    all_.reset();
    nbnet::Net().sideQueue.reset();
  }
  void Connect() {
    const int logins = all_->Count(kRspLogin);
    service_->Configure("127.0.0.1", port_, false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspLogin) == logins + 1; }));
  }
  void Reconnect() {
    const int logins = all_->Count(kRspLogin);
    service_->Reconnect();
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspLogin) == logins + 1; }));
  }
  void Request(const std::string& symbol, char letter, uint32_t units, uint32_t id) {
    auto p = MakeMessage<MsgReqHistChart>();
    auto* m = EditMessage<MsgReqHistChart>(p);
    m->symbols = {symbol};
    m->periodLetter = letter;
    m->barCount = units;
    m->requestId = id;
    service_->Send(std::move(p));
  }
  const MsgHistChart* Chart(int32_t id) {
    for (auto* c : all_->All<MsgHistChart>(kHistChart))
      if (c->requestId == id) return c;
    return nullptr;
  }
  const MsgRspHistChartError* Error(int32_t id) {
    for (auto* e : all_->All<MsgRspHistChartError>(kRspHistChartError))
      if (e->requestId == id) return e;
    return nullptr;
  }
  const MsgHistChart* WaitChart(int32_t id) {
    EXPECT_TRUE(PumpUntil([&] { return Chart(id) != nullptr; }));
    return Chart(id);
  }

  nbtest::NetLogLines log_;
  HistChartServer sim_{History()};
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::shared_ptr<ServiceHistChart> service_;
  std::unique_ptr<nbtest::MessageRecorder> all_;
};

TEST_F(HistChartServiceTest, LogsInWithoutTracingTheLoginAndAnswersHeartbeats) {
  service_->WatchRawMessages();
  Connect();
  std::vector<std::string> r = sim_.Requests();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], "OQNBPD|ACC1||NimBrel|1.2.3|0");
  auto* login = all_->Last<MsgRspLogin>(kRspLogin);
  EXPECT_EQ(login->loginText1, "NBHS");
  EXPECT_EQ(login->loginText2, "sim");
  EXPECT_EQ(login->loginValue, 1);
  EXPECT_EQ(login->loginText3, "ok");

  // The answer is posted to the service on this thread: pumped, not waited for.
  ASSERT_TRUE(sim_.SendHeartbeat(12));
  ASSERT_TRUE(PumpUntil([&] { return sim_.CountRequests("FR12|") == 1; }));
  Request("ABC", 'D', 3, 1);
  WaitChart(1);
  // The heartbeat's answer counts milliseconds of the exchange day up to the last receive.
  for (const std::string& q : sim_.Requests())
    if (q.rfind("FR12|", 0) == 0) {
      const int64_t ms = std::stoll(q.substr(5));
      EXPECT_GE(ms, 0);
      EXPECT_LE(ms, (service_->LastActivity().load() - CurrentUtcDay()) / 10'000);
      EXPECT_EQ(q.back(), '|');
    }
  EXPECT_EQ(all_->Count(QuoteMessages::kReqHeartbeat) + all_->Count(QuoteMessages::kRspHeartbeat), 0);
  // Every frame sent is posted as text, but never the login.
  int sent = 0;
  for (auto* m : all_->All<InternalMessages::MsgMessageSent>(InternalMessages::kMessageSent)) {
    ++sent;
    EXPECT_EQ(m->text.find("OQ"), std::string::npos) << m->text;
  }
  EXPECT_GE(sent, 2);  // the heartbeat answer and the request
}

TEST_F(HistChartServiceTest, FramesSentAreTheServersTextForms) {
  auto req = MakeMessage<MsgReqHistChart>();
  auto* m = EditMessage<MsgReqHistChart>(req);
  m->symbols = {"ABC"};
  m->periodLetter = 'D';
  m->barCount = 300;
  m->requestId = 7;
  auto login = MakeMessage<MsgReqLogin>();
  auto* l = EditMessage<MsgReqLogin>(login);
  l->clientCode = "NBPD";
  l->accountName = "ACC";
  l->escapedText = "a|b@c\\";
  l->productWord = "NimBrel";
  l->versionText = "1.2.3";
  auto bad = MakeMessage<MsgReqHistChart>();
  EditMessage<MsgReqHistChart>(bad)->symbols = {"AB@C"};
  struct Case {
    NBPtr::buffer_ptr message;
    bool sent;
    std::string frame;
  } cases[] = {
      {req, true, "AS1|ABC|D|VC|300|7@"},
      {login, true, "OQNBPD|ACC|a\\|b\\@c\\\\|NimBrel|1.2.3|0@"},
      {QuoteMessages::MsgReqHeartbeat::New(nullptr, 5), true, "FQ5|@"},
      {QuoteMessages::MsgRspHeartbeat::New(nullptr, 12, 3456), true, "FR12|3456|@"},
      {MakeMessage<InternalMessages::MsgRawMessage>("XX1|2"), true, "XX1|2@"},
      {MakeMessage<InternalMessages::MsgRawMessage>("XX1|2@"), true, "XX1|2@"},
      {MakeMessage<InternalMessages::MsgRawMessage>(""), false, ""},
      {MakeMessage<MsgRspLogin>(), false, ""},
      {bad, false, ""},  // a symbol the frame cannot carry
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ServiceHistChartDetails::WriteFrame(MessageOf(c.message), out), c.sent) << c.frame;
    EXPECT_EQ(out, c.frame);
  }
  EXPECT_TRUE(service_->Details().IsTraceSuppressed(MessageOf(login)));
  EXPECT_FALSE(service_->Details().IsTraceSuppressed(MessageOf(req)));
}

TEST_F(HistChartServiceTest, RepliesWholeAndInCompressedPartsBecomeOneChart) {
  Connect();
  // A daily reply as one "AR" frame: date-only bars, the units the bars.
  Request("ABC", 'D', 5, 1);
  const MsgHistChart* daily = WaitChart(1);
  EXPECT_EQ(daily->Symbol(), "ABC");
  EXPECT_EQ(Elements(*daily), Expected(sim_.BarsFor("ABC", 'D', 5)));
  EXPECT_EQ(daily->bars.size(), 4u);
  EXPECT_EQ(daily->unitCount, 5u);

  // Three days of minutes, one day per compressed part: each part but the last passes on
  // its reply, then one chart holds them all and counts the days.
  sim_.SetCompression(10, 390);
  Request("ABC", '1', 3, 2);
  const MsgHistChart* minutes = WaitChart(2);
  EXPECT_EQ(Elements(*minutes), Expected(sim_.BarsFor("ABC", '1', 3)));
  EXPECT_EQ(minutes->unitCount, 3u);
  int parts = 0;
  const std::vector<HistChartServer::Bar> sent = sim_.BarsFor("ABC", '1', 3);
  for (auto* p : all_->All<MsgRspHistChart>(kRspHistChart)) {
    EXPECT_EQ(p->requestId, 2);
    EXPECT_GT(p->partsLeft, 1);
    EXPECT_EQ(p->text, "ABC");
    // Its frame text is that part's inflated bar data up to its "@": a day of 390 bars.
    const size_t from = static_cast<size_t>(parts) * 390;
    std::string payload = HistChartServer::Payload(2, std::to_string(p->partsLeft), "ABC", sent, from, from + 390);
    payload.pop_back();
    EXPECT_EQ(p->frameText, payload) << "part " << parts;
    ++parts;
  }
  EXPECT_EQ(parts, 2);

  // An index's bars carry volume 1; every byte on its own makes no difference.
  sim_.InjectFault(HistChartServer::Fault::kEveryByte);
  Request(".SPX", 'W', 4, 3);
  const MsgHistChart* weeks = WaitChart(3);
  EXPECT_EQ(Elements(*weeks), Expected(sim_.BarsFor(".SPX", 'W', 4), true));
  EXPECT_EQ(service_->Details().AssemblyCount(), 0u);
}

TEST_F(HistChartServiceTest, ErrorsAndFaultsAreAnsweredOrDropTheConnection) {
  Connect();
  // Unknown symbol: "AE" with the request; a server error without one: "&E".
  Request("NOPE", 'D', 5, 4);
  ASSERT_TRUE(PumpUntil([&] { return Error(4) != nullptr; }));
  EXPECT_EQ(Error(4)->text, "Unknown symbol NOPE");
  EXPECT_EQ(Error(4)->frameText, "AE4|Unknown symbol NOPE|@");
  ASSERT_TRUE(sim_.Send("&EServer busy|@"));
  ASSERT_TRUE(PumpUntil([&] { return Error(0) != nullptr; }));
  EXPECT_EQ(Error(0)->text, "Server busy");

  // A bad checksum answers the request as an error; the connection goes on.
  sim_.InjectFault(HistChartServer::Fault::kBadChecksum);
  Request("ABC", 'D', 5, 5);
  ASSERT_TRUE(PumpUntil([&] { return Error(5) != nullptr; }));
  EXPECT_EQ(Chart(5), nullptr);
  // An unknown tag ahead of a reply is skipped.
  sim_.InjectFault(HistChartServer::Fault::kUnknownTag);
  Request("ABC", 'D', 5, 6);
  EXPECT_EQ(Elements(*WaitChart(6)), Expected(sim_.BarsFor("ABC", 'D', 5)));
  EXPECT_EQ(log_.Count("ERROR PARSING CHART MESSAGE|Checksum mismatch"), 1u);

  // The first of two parts, then the server hangs up: the part does not stay to merge with
  // the request sent again under the same id.
  sim_.SetCompression(1, 1000);
  sim_.InjectFault(HistChartServer::Fault::kCutPart);
  const int lost = all_->Count(InternalMessages::kConnectionLost);
  Request("ABC", 'D', 10, 7);
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  EXPECT_EQ(all_->Count(kRspHistChart), 1);
  Reconnect();
  Request("ABC", 'D', 10, 7);
  EXPECT_EQ(Elements(*WaitChart(7)), Expected(sim_.BarsFor("ABC", 'D', 10)));

  // Lengths no buffer can hold: the connection is dropped with a log line.
  sim_.InjectFault(HistChartServer::Fault::kOversized);
  Request("ABC", 'D', 5, 8);
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == lost + 2; }));
  EXPECT_EQ(log_.Count("Dropping connection: AC lengths beyond the limits"), 1u);
}

// A compressed block that stops halfway once held its chart, and every reply behind it, for
// ever without a line: after the part time-out from its start the request is answered as
// not finished, the line says so and the connection is dropped; the next one serves the next
// request.
TEST_F(HistChartServiceTest, ABlockThatNeverEndsIsAnsweredAndTheConnectionDropped) {
  std::atomic<int64_t> now{1'000'000'000};
  service_->Details().steadyNow = [&] { return now.load(); };
  Connect();
  const int lost = all_->Count(InternalMessages::kConnectionLost);
  sim_.InjectFault(HistChartServer::Fault::kEndlessBlock);
  Request("ABC", 'D', 30, 9);
  ASSERT_TRUE(PumpUntil([&] { return service_->Details().UnfinishedFrameSince() != 0; }));
  now += ServiceHistChartDetails::kPartTimeout;
  service_->Details().ExpireStalledReplies();
  PumpPending();
  EXPECT_EQ(Error(9), nullptr) << "not before the time-out";
  now += 1;
  service_->Details().ExpireStalledReplies();
  ASSERT_TRUE(PumpUntil([&] { return Error(9) != nullptr; }));
  EXPECT_EQ(Error(9)->text, "Reply not finished");
  EXPECT_EQ(log_.Count("Dropping connection: a frame of request 9 did not end within 60 seconds"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  EXPECT_EQ(service_->Details().UnfinishedFrameSince(), 0);
  EXPECT_EQ(service_->Details().PendingCount(), 0u);
  Reconnect();
  Request("ABC", 'D', 10, 10);
  EXPECT_EQ(Elements(*WaitChart(10)), Expected(sim_.BarsFor("ABC", 'D', 10)));
  EXPECT_EQ(Chart(9), nullptr);
}

// ---- framing on crafted bytes ----------------------------------------------------------------

class ChartCodecTest : public HistChartServiceTest {
 protected:
  // The codec sends the requests (written as the service's strand writes them): their
  // replies are pending.
  void Asked(std::initializer_list<int32_t> ids, char letter = '1', uint32_t units = 10) {
    for (int32_t id : ids) {
      MsgReqHistChart request;
      request.symbols = {"ABC"};
      request.requestId = static_cast<uint32_t>(id);
      request.periodLetter = letter;
      request.barCount = units;
      std::string frame;
      ASSERT_TRUE(service_->Details().Serialize(&request, frame));
    }
  }
  ServiceDetails::Extracted Extract(const std::string& bytes) {
    return service_->Details().ExtractMessage(bytes.data(), bytes.data() + bytes.size());
  }
  template <class M>
  const M* As(const ServiceDetails::Extracted& x, uint32_t type) {
    const Message* m = MessageOf(x.message);
    return m && m->type == type ? static_cast<const M*>(m) : nullptr;
  }
  std::vector<HistChartServer::Bar> Bars(int n, int32_t minute = 570) {
    std::vector<HistChartServer::Bar> out;
    for (int i = 0; i < n; ++i)
      out.push_back({kToday, minute + i, 10 + i * 0.25, 10.5 + i * 0.25, 9.5, 10.25 + i * 0.25, 100 + i});
    return out;
  }
};

TEST_F(ChartCodecTest, FramesAreTakenWholeOrNotAtAll) {
  Asked({9, 10});
  // The header is the tag and six fields; a payload whose compressed bytes hold an '@'.
  auto headerOf = [](const std::string& f) {
    size_t p = 0;
    for (int i = 0; i < 6; ++i) p = f.find('|', p) + 1;
    return p;
  };
  std::string payload, frame;
  int bars = 40;
  for (;; ++bars) {
    payload = HistChartServer::Payload(9, "1", "ABC", Bars(bars), 0, static_cast<size_t>(bars));
    frame = HistChartServer::CompressedFrame(9, 1, "ABC", payload);
    if (frame.find('@', headerOf(frame)) < frame.size() - 1) break;
  }
  const size_t header = headerOf(frame);
  const size_t compressed = frame.size() - header - 2;
  struct Case {
    const char* what;
    size_t length;
    size_t used;
  } cases[] = {
      {"header without '@'", header, 0},
      {"compressed bytes short of two", header + compressed + 1, 0},
      {"all there", header + compressed + 2, frame.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceDetails::Extracted x = Extract(frame.substr(0, c.length));
    EXPECT_EQ(x.used, c.used);
  }
  Asked({9});  // answered by the whole frame above: asked again
  auto whole = Extract(frame);
  const MsgHistChart* chart = As<MsgHistChart>(whole, kHistChart);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(Elements(*chart), Expected(Bars(bars)));

  // The standard Adler-32 (sums from 1) is refused, the server's (from 0) taken.
  EXPECT_EQ(ChartAdler32(reinterpret_cast<const unsigned char*>("abc"), 3),
            HistChartServer::Adler("abc", 0));
  EXPECT_EQ(adler32(0, reinterpret_cast<const Bytef*>("abc"), 3), HistChartServer::Adler("abc", 0));
  EXPECT_NE(HistChartServer::Adler("abc", 1), HistChartServer::Adler("abc", 0));
  auto refused = Extract(HistChartServer::CompressedFrame(10, 1, "ABC", payload, 1));
  ASSERT_NE(As<MsgRspHistChartError>(refused, kRspHistChartError), nullptr);
  EXPECT_EQ(As<MsgRspHistChartError>(refused, kRspHistChartError)->requestId, 10);
}

TEST_F(ChartCodecTest, BarDataReadsDatesMinutesAndVolumes) {
  Asked({9, 21, 22, 23, 30});
  auto frame = [&](int32_t id, const std::string& symbol, const std::vector<HistChartServer::Bar>& bars) {
    return HistChartServer::Payload(id, symbol, symbol, bars, 0, bars.size());
  };
  // Two parts of one request: the first passes on its reply, the second the whole chart.
  auto first = Extract(HistChartServer::CompressedFrame(9, 2, "ABC", HistChartServer::Payload(9, "2", "ABC", Bars(3), 0, 3)));
  ASSERT_NE(As<MsgRspHistChart>(first, kRspHistChart), nullptr);
  EXPECT_EQ(As<MsgRspHistChart>(first, kRspHistChart)->partsLeft, 2);
  std::vector<HistChartServer::Bar> later = Bars(2, 600);
  auto second = Extract(HistChartServer::CompressedFrame(9, 1, "ABC", HistChartServer::Payload(9, "1", "ABC", later, 0, 2)));
  const MsgHistChart* both = As<MsgHistChart>(second, kHistChart);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->bars.size(), 4u);
  EXPECT_EQ(both->currentBar, Expected(later).back());
  EXPECT_EQ(both->unitCount, 2u);  // the first minute bar of every part counts a day

  struct Case {
    const char* what;
    std::string symbol;
    std::vector<HistChartServer::Bar> bars;
    uint64_t units;
  } cases[] = {
      {"date only: no day counted", "ABC", {{kToday - 1, 10'000, 1, 2, 0.5, 1.5, 300}, {kToday, 10'001, 1, 2, 0.5, 1.5, 10}}, 2},
      {"an index: volume 1", ".SPX", Bars(3), 1},
      {"two days of minutes", "ABC", {{kToday - 1, 959, 1, 2, 0.5, 1.5, 300}, {kToday, 570, 1, 2, 0.5, 1.5, 10}}, 2},
  };
  int32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto x = Extract(frame(++id, c.symbol, c.bars));
    const MsgHistChart* chart = As<MsgHistChart>(x, kHistChart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Elements(*chart), Expected(c.bars, c.symbol[0] == '.'));
    EXPECT_EQ(chart->unitCount, c.units);
  }
  // No bars: no finished bars, the current bar at the minute of the last receive.
  service_->LastActivity() = EasternMidnightOfDay(kToday) + 600 * kTicksPerMinute + 12345;
  auto none = Extract(frame(30, "ABC", {}));
  const MsgHistChart* empty = As<MsgHistChart>(none, kHistChart);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->bars.empty());
  EXPECT_EQ(empty->currentBar.time, EasternMidnightOfDay(kToday) + 600 * kTicksPerMinute);
}

TEST_F(ChartCodecTest, BadFramesAreSkippedOrDropTheConnection) {
  Asked({5, 11, 12});
  const std::string good = "AE5|gone|@";
  constexpr size_t kDropped = nbnet::kMalformedFrame;
  struct Case {
    const char* what;
    std::string bytes;
    bool dropped;  // the connection cannot go on
    bool answer;   // the request is answered as an error
  } cases[] = {
      {"a malformed login reply", "ORonly@", false, false},
      {"bar data short of its records", "AR11|ABC|ABC|5|1/19/2024|570|100|1|2|0.5|1.5|@", false, true},
      {"an unknown tag", "ZZ1|2|@", false, false},
      {"no tag", "@", false, false},
      {"lengths that do not read", "AC12|1|ABC|lots|10|0|0123456789|@", true, false},
      {"an inflated size beyond the limit", "AC12|1|ABC|99999999|10|0|0123456789|@", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto x = Extract(c.bytes + good);
    EXPECT_EQ(x.used, c.dropped ? kDropped : c.bytes.size());
    EXPECT_EQ(As<MsgRspHistChartError>(x, kRspHistChartError) != nullptr, c.answer);
    if (!c.dropped) {
      // Parsing goes on after the bad frame.
      auto next = Extract(good);
      ASSERT_NE(As<MsgRspHistChartError>(next, kRspHistChartError), nullptr);
      EXPECT_EQ(As<MsgRspHistChartError>(next, kRspHistChartError)->requestId, 5);
    }
  }
  EXPECT_GE(log_.Count("ERROR PARSING CHART MESSAGE|"), 2u);
  // The display text of a compressed frame: its length, then groups of four as hex and text.
  EXPECT_EQ(ServiceHistChartDetails::DisplayText(std::string("AC9|2|\x01\xff@", 9)), "AC 9 397c327c 9|2| 01ff40 ..@");
  EXPECT_EQ(ServiceHistChartDetails::DisplayText("AE5|x|@"), "AE5|x|@");
}

// Bars whose figures no chart holds are left out of the chart with one log line; the rest of
// the reply is the chart.
TEST_F(ChartCodecTest, ImpossibleBarsAreRefusedWithALogLine) {
  Asked({40}, 'D', 20);
  const std::string good1 = "1/16/2024|10000|100|10|11|9|10.5|", good2 = "1/18/2024|10000|100|10|11|9|10.5|";
  const std::string bad[] = {
      "1/17/2024|10000|100|nan|11|9|10.5|",  "1/17/2024|10000|100|10|inf|9|10.5|",
      "1/17/2024|10000|100|10|11|-inf|10.5|", "1/17/2024|10000|100|10|11|9|1e308|",
      "1/17/2024|10000|100|-10|11|9|10.5|",  "1/17/2024|10000|-5|10|11|9|10.5|",
      "13/17/2024|10000|100|10|11|9|10.5|",  "2/30/2023|10000|100|10|11|9|10.5|",
      "1/17/1200|10000|100|10|11|9|10.5|",   "1/17/2024|1500|100|10|11|9|10.5|",
      "1/17/2024|-1|100|10|11|9|10.5|",      "1/1/2024|10000|100|10|11|9|10.5|",  // before the bar ahead of it
  };
  std::string frame = "AR40|ABC|ABC|" + std::to_string(std::size(bad) + 2) + "|" + good1;
  for (const std::string& b : bad) frame += b;
  frame += good2 + "@";
  const auto x = Extract(frame);
  const MsgHistChart* chart = As<MsgHistChart>(x, kHistChart);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->bars.size(), 1u);
  EXPECT_EQ(chart->bars[0].time, EasternMidnightOfDay(DaysFromCivil(2024, 1, 16)));
  EXPECT_EQ(chart->currentBar.time, EasternMidnightOfDay(DaysFromCivil(2024, 1, 18)));
  EXPECT_EQ(log_.Count("Request 40: 12 bars refused, the first for its price nan"), 1u);
}

// The chart server played by a scripted peer over loopback, writing what a hostile server
// would: parts that never end, parts for requests nobody made, a reply that stops.
class HostileChartServerTest : public HistChartServiceTest {
 protected:
  void SetUp() override {
    HistChartServiceTest::SetUp();
    service_->Details().steadyNow = [this] { return now_.load(); };
    service_->Configure("127.0.0.1", peer_.Port(), false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return peer_.Received().find("OQNBPD") != std::string::npos; }));
    ASSERT_TRUE(peer_.Send("ORa|b|1|c|@"));
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspLogin) == 1; }));
  }
  // A request the service sends, once the peer has it.
  void Ask(int32_t id, char letter, uint32_t units) {
    Request("ABC", letter, units, static_cast<uint32_t>(id));
    const std::string frame = std::string("|") + letter + "|VC|" + std::to_string(units) + "|" + std::to_string(id) + "@";
    ASSERT_TRUE(PumpUntil([&] { return peer_.Received().find(frame) != std::string::npos; }));
  }
  // One compressed part of `n` daily bars from `day` on.
  static std::string Part(int32_t id, int32_t partsLeft, int64_t day, size_t n) {
    std::vector<HistChartServer::Bar> bars;
    for (size_t i = 0; i < n; ++i) bars.push_back({day + static_cast<int64_t>(i), 10'000, 10, 11, 9, 10.5, 100});
    return HistChartServer::CompressedFrame(id, partsLeft, "ABC",
                                            HistChartServer::Payload(id, std::to_string(partsLeft), "ABC", bars, 0, n));
  }
  // Everything the peer wrote before has been read once this error comes back.
  void Marker(const std::string& text) {
    ASSERT_TRUE(peer_.Send("&E" + text + "|@"));
    ASSERT_TRUE(PumpUntil([&] {
      for (auto* e : all_->All<MsgRspHistChartError>(kRspHistChartError))
        if (e->text == text) return true;
      return false;
    }));
  }

  nbsim::LoopbackServer peer_;
  std::atomic<int64_t> now_{1'000'000'000};
};

// Parts that always say "2 parts left" once grew the program without end: the request's own
// count bounds its bars, the error reply answers it, and the parts after it are dropped.
TEST_F(HostileChartServerTest, PartsPastTheRequestsCountAreAnsweredAsAnError) {
  constexpr uint32_t kUnits = 14400;
  Ask(7, 'D', kUnits);
  const int64_t first = DaysFromCivil(1950, 1, 1);
  for (int part = 0; part < 20; ++part) ASSERT_TRUE(peer_.Send(Part(7, 2, first + part * 1000, 1000)));
  Marker("after the parts");
  const MsgRspHistChartError* error = Error(7);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text, "Too many bars");
  EXPECT_EQ(all_->Count(kRspHistChart), 14);  // parts within the bound of 14,402 bars
  EXPECT_EQ(Chart(7), nullptr);
  EXPECT_EQ(service_->Details().AssemblyCount(), 0u);
  EXPECT_EQ(service_->Details().PendingCount(), 0u);
  // One line a second at most; the stall check tells the rest.
  EXPECT_EQ(log_.Count("reply to request 7, which is not pending, dropped"), 1u);
  now_ += ServiceHistChartDetails::kUnaskedLinePeriod;
  service_->Details().ExpireStalledReplies();
  EXPECT_EQ(log_.Count("4 more replies to requests which are not pending dropped"), 1u);
}

// One unfinished part for each of thousands of requests nobody made once kept gigabytes: they
// are dropped, and an asked request among them is assembled as usual.
TEST_F(HostileChartServerTest, PartsForRequestsNobodyMadeAreDropped) {
  Ask(3, 'D', 30);
  std::string flood;
  for (int32_t id = 1000; id < 3000; ++id) flood += Part(id, 2, DaysFromCivil(2024, 1, 2), 3);
  ASSERT_TRUE(peer_.Send(flood + Part(3, 2, DaysFromCivil(2024, 1, 2), 10) + Part(3, 1, DaysFromCivil(2024, 1, 12), 5)));
  const MsgHistChart* chart = WaitChart(3);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->bars.size(), 14u);
  EXPECT_EQ(service_->Details().AssemblyCount(), 0u);
  EXPECT_EQ(all_->Count(kRspHistChart), 1);
  // 2,000 parts nobody asked for: one line, then the count, not a line each.
  EXPECT_EQ(log_.Count("which is not pending, dropped"), 1u);
  now_ += ServiceHistChartDetails::kUnaskedLinePeriod - 1;
  service_->Details().ExpireStalledReplies();
  EXPECT_EQ(log_.Count("more replies to requests which are not pending dropped"), 0u);
  now_ += 1;
  service_->Details().ExpireStalledReplies();
  EXPECT_EQ(log_.Count("1999 more replies to requests which are not pending dropped"), 1u);
  // A second later the next one has its own line again, with the count before it.
  ASSERT_TRUE(peer_.Send(Part(4000, 2, DaysFromCivil(2024, 1, 2), 3)));
  Marker("after the late part");
  now_ += ServiceHistChartDetails::kUnaskedLinePeriod;
  ASSERT_TRUE(peer_.Send(Part(4001, 2, DaysFromCivil(2024, 1, 2), 3) + Part(4002, 2, DaysFromCivil(2024, 1, 2), 3)));
  Marker("after two more");
  EXPECT_EQ(log_.Count("AC reply to request 4001, which is not pending, dropped"), 1u);
  EXPECT_EQ(log_.Count("request 4002"), 0u);
}

// A reply whose parts stop coming is answered as an error after the part time-out, so that
// the chart does not wait for ever; the time-out counts from its last part.
TEST_F(HostileChartServerTest, AReplyThatStopsTimesOut) {
  Ask(5, 'D', 30);
  ASSERT_TRUE(peer_.Send(Part(5, 3, DaysFromCivil(2024, 1, 2), 5)));
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspHistChart) == 1; }));
  now_ += ServiceHistChartDetails::kPartTimeout / 2;
  ASSERT_TRUE(peer_.Send(Part(5, 2, DaysFromCivil(2024, 1, 9), 5)));
  ASSERT_TRUE(PumpUntil([&] { return all_->Count(kRspHistChart) == 2; }));
  now_ += ServiceHistChartDetails::kPartTimeout;
  service_->Details().ExpireStalledReplies();
  PumpPending();
  EXPECT_EQ(Error(5), nullptr);
  now_ += 1;
  service_->Details().ExpireStalledReplies();
  ASSERT_TRUE(PumpUntil([&] { return Error(5) != nullptr; }));
  EXPECT_EQ(Error(5)->text, "Reply not finished");
  EXPECT_EQ(service_->Details().AssemblyCount(), 0u);
  EXPECT_EQ(service_->Details().PendingCount(), 0u);
}

}  // namespace
