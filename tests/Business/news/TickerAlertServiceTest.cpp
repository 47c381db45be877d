// The ticker alert codec and evaluator against the simulated ticker alert server over
// loopback: line forms, hit counts, index lines, rounding, malformed and split lines; the
// evaluator's chains as constructed, and its attachment when a window started the service.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TickerAlert.h"
#include "Business/news/TickerAlertMessages.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/TickerAlertServer.h"
#include "tests/support/NetLogLines.h"
#include "tests/support/QueuePump.h"
#include "tests/support/MessageRecorder.h"
#include "tests/net/ServiceStrands.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::attachment;
using nbrt::ObserverSet;

using nbnet::EditMessage;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;

using nbrt::StrandPtr;

using nbnews::AlertLine;
using nbnews::NoAlertStockFilter;
using nbnews::PriceFilter;
using nbnews::SelectedStockFilter;
using nbnews::ServiceTickerAlert;
using nbnews::TickerAlert;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

using namespace TickerAlertMessages;
using nbsim::TickerAlertServer;
using nbtest::PumpPending;
using nbtest::PumpUntil;

// Keeps the messages it receives so a test can count and inspect them. The default constructor
// leaves the choice of queue to MessageRecorder; the other binds the recorder to a given queue,
// such as the strand the service runs on.
class AlertRecorder : public nbtest::MessageRecorder {
 public:
  AlertRecorder() : MessageRecorder("AlertRecorder") {}
  explicit AlertRecorder(std::shared_ptr<ObserverQueue> q) : MessageRecorder(std::move(q), "AlertRecorder") {}
  // The index line (first, second) has been seen.
  bool SawIndex(int32_t first, int32_t second) const {
    for (auto* m : All<MsgAlertDkidx>(kAlertDkidx))
      if (m->first == first && m->second == second) return true;
    return false;
  }
};

// Runs the real service against a simulated server on loopback. all_ hears what the service sends
// out, and log_ catches the exceptions that the codec logs.
class TickerAlertServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    // Port 0 asks for any free port, so parallel runs do not collide; the service must then be
    // configured with the port that Start returned.
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_ = std::make_shared<ServiceTickerAlert>(strand_);
    service_->Configure("127.0.0.1", port_, false, false);
    all_ = std::make_unique<AlertRecorder>(strand_->Queue());
    // Attached before the service starts, so the connection message that Connect waits for cannot
    // be lost.
    service_->Attach(all_.get(), {ObserverSet::kAll});
  }
  void TearDown() override {
    // The service goes first because it was given a raw pointer to the recorder; destroying all_
    // earlier would leave that pointer dangling. The side queue belongs to the process-wide Net()
    // object and is cleared last, so nothing of this test stays there for the next.
    nettest::StopAndRelease(service_);
    all_.reset();
    nbnet::Net().sideQueue.reset();
  }
  void Connect() {
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return all_->Count(InternalMessages::kConnectionEstablished) == 1; }));
    // The client's message alone does not prove that the server has registered the session, and a
    // Send before that would have nobody to reach.
    ASSERT_TRUE(sim_.WaitForSessions(1));
  }
  // Sends bytes, then an index line as a marker, and waits for the marker.
  void SendThenMark(const std::string& bytes, AlertRecorder& rec, size_t chunk = 0) {
    // Static, so each call has a number of its own, beginning with the index line (1001, -1001),
    // and an earlier marker cannot end a later wait. Lines are handled in order, so once the
    // marker is seen, everything in bytes has been parsed. The marker itself adds one kAlertDkidx
    // message, which the callers' counts must allow for.
    static int32_t marker = 1000;
    ++marker;
    ASSERT_TRUE(sim_.Send(bytes + TickerAlertServer::IndexLine(marker, -marker), chunk));
    ASSERT_TRUE(PumpUntil([&] { return rec.SawIndex(marker, -marker); }));
  }

  nbtest::NetLogLines log_;
  TickerAlertServer sim_{5};
  uint16_t port_ = 0;
  StrandPtr strand_, side_;
  std::shared_ptr<ServiceTickerAlert> service_;
  std::unique_ptr<AlertRecorder> all_;
};

TEST_F(TickerAlertServiceTest, LinesOfEveryFormSplitOrWhole) {
  Connect();
  // message tells whether the line yields a message, logged whether it leaves one exception in the
  // log. Lines whose second piece is 5 or abc are dropped silently, while a malformed line of a
  // known kind is logged. In both cases the marker must still arrive, so one bad line may not stop
  // the stream.
  struct Case {
    std::string line;
    bool message;
    bool logged;
  } cases[] = {
      {"x|1|AAPL|25.5|0.35|0|0|Q|F|120.5|36000|@\n", true, false},
      {"x|2|MSFT|10|-0.2|18446744073709551615|+4|N|G|5|34200|3|7|\n", true, false},
      {"x|3|IBM|1.23456789|0|0|0|QQ|H|0|0|\n", false, true},  // neither end mark nor hit counts
      {"x|4|GE|1|1|0|0|Q|FF|1|1|@\n", false, true},           // a two-character flag
      {"x|5|GE|1|1|0|0|Q|F|1|1|@\n", false, false},
      {"x|abc|GE|1|1|0|0|Q|F|1|1|@\n", false, false},
      {"x|306|.DKIDX|120|-35|\n", true, false},
      {"x|306|.DKIDX|120\n", false, true},
  };
  int quotes = 0, indexes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t logged = log_.Count("Exception:");
    const int before = all_->Count(kAlertQuoteLine) + all_->Count(kAlertDkidx);
    SendThenMark(c.line, *all_);
    // The -1 takes out the marker's own index line.
    EXPECT_EQ(all_->Count(kAlertQuoteLine) + all_->Count(kAlertDkidx) - 1, before + (c.message ? 1 : 0));
    EXPECT_EQ(log_.Count("Exception:"), logged + (c.logged ? 1 : 0));
    quotes += c.message && c.line.find("|306|") == std::string::npos;
    indexes += c.message && c.line.find("|306|") != std::string::npos;
  }
  // One log entry for each of the three rows with logged set: the row with neither ending, the
  // two-character flag and the index line cut short.
  EXPECT_EQ(log_.Count("Business\\Service.TickerAlert:"), 3u);
  auto lines = all_->All<MsgAlertQuoteLine>(kAlertQuoteLine);
  ASSERT_EQ(static_cast<int>(lines.size()), quotes);
  EXPECT_EQ(lines[0]->kind, 1);
  EXPECT_EQ(lines[0]->symbol, "AAPL");
  EXPECT_DOUBLE_EQ(lines[0]->price, 25.5);
  EXPECT_DOUBLE_EQ(lines[0]->change, 0.35);
  EXPECT_EQ(lines[0]->market, "Q");
  EXPECT_EQ(lines[0]->flag, 'F');
  EXPECT_DOUBLE_EQ(lines[0]->volume, 120.5);
  EXPECT_EQ(lines[0]->time, 36000);
  // This line ends in the @ mark instead of hit counts, so both counts read 0; the second line
  // carries 3 and 7.
  EXPECT_EQ(lines[0]->highHits, 0);
  EXPECT_EQ(lines[0]->lowHits, 0);
  EXPECT_EQ(lines[1]->kind, 2);
  EXPECT_EQ(lines[1]->time, 34200);
  EXPECT_EQ(lines[1]->highHits, 3);
  EXPECT_EQ(lines[1]->lowHits, 7);
  // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, so the field must not
  // pass through a signed or floating type.
  EXPECT_EQ(lines[1]->firstNumber, 18446744073709551615u);
  EXPECT_EQ(lines[1]->secondNumber, 0u);  // a sign reads 0
  EXPECT_TRUE(all_->SawIndex(120, -35));

  // Rounding to 6 decimals, and lines cut across writes of 3 bytes.
  SendThenMark("x|1|AAPL|1.23456789|-0.0000005|0|0|Q|F|0.1234564|1|@\n", *all_, 3);
  const auto* r = all_->All<MsgAlertQuoteLine>(kAlertQuoteLine).back();
  EXPECT_DOUBLE_EQ(r->price, 1.234568);
  // Halves round away from zero: -0.0000005 becomes -0.000001, not 0.
  EXPECT_DOUBLE_EQ(r->change, -0.000001);
  EXPECT_DOUBLE_EQ(r->volume, 0.123456);

  // The seeded stream, two lines and a half at a time.
  std::vector<std::string> seeded = sim_.NextLines(40);
  std::string bytes;
  for (const auto& l : seeded) bytes += l;
  const int before = all_->Count(kAlertQuoteLine) + all_->Count(kAlertDkidx);
  // The write size comes from the first line: at 40 bytes it would be 100. Most writes therefore
  // end inside a line, and the codec has to keep the unfinished tail until the next read.
  SendThenMark(bytes, *all_, seeded[0].size() * 5 / 2);
  // Each of the 40 seeded lines must give a message of one of the two kinds; the extra 1 is the
  // marker.
  EXPECT_EQ(all_->Count(kAlertQuoteLine) + all_->Count(kAlertDkidx), before + 40 + 1);
}

TEST_F(TickerAlertServiceTest, EvaluatorAsConstructedPassesOnlyIndexAndConnectionMessages) {
  // A ticker alert window starts the service first; the evaluator asked for later must
  // still hear the feed.
  Connect();
  int starts = 0;
  TickerAlert evaluator;
  // The first Connect calls the start function although the service is already running, and the
  // second finds the evaluator attached and does not, hence one start. The shared int is merely a
  // handle for the function to return.
  evaluator.Connect(*service_, [&](Service*) {
    ++starts;
    return std::make_shared<int>(0);
  });
  evaluator.Connect(*service_, [&](Service*) {
    ++starts;
    return std::make_shared<int>(0);
  });
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(evaluator.IsAttached());
  AlertRecorder watcher;
  // Declared after the evaluator and the watcher, so it is destroyed before both and the
  // subscription never outlives either end.
  attachment a = evaluator.AttachReturningAttachment(&watcher, {ObserverSet::kAll});

  std::vector<std::string> seeded = sim_.NextLines(60);
  std::string bytes;
  for (const auto& l : seeded) bytes += l;
  bytes += TickerAlertServer::IndexLine(5, 6) + TickerAlertServer::IndexLine(7, 8);
  // Waits on the watcher, not on all_, so the marker has to come through the evaluator; by then
  // the quotes before it have been evaluated too.
  SendThenMark(bytes, watcher);
  EXPECT_EQ(watcher.Count(kAlertQuoteLine), 0);
  // Two index lines and the marker make 3; the seeded stream may hold more, so this is a lower
  // bound.
  EXPECT_GE(watcher.Count(kAlertDkidx), 3);
  EXPECT_TRUE(evaluator.Lines().empty());
  EXPECT_TRUE(evaluator.DkidxReceived());
  EXPECT_TRUE(watcher.SawIndex(7, 8));

  // Connection messages pass unchanged.
  sim_.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(InternalMessages::kConnectionLost) == 1; }));
}

// Runs one message through the evaluator.
template <class M, class Fill>
void Feed(TickerAlert& evaluator, Fill fill) {
  // The message is filled before it is handed over, then HandleMessage runs directly on the
  // calling thread, with no service or socket involved.
  NBPtr::buffer_ptr p = MakeMessage<M>();
  fill(*EditMessage<M>(p));
  evaluator.HandleMessage(MessageOf(p));
}

TEST(TickerAlertChainTest, PriceFilterBandsAndKinds) {
  // Built for kind 1, so the kind 2 row is accepted untouched. The price selects the threshold:
  // below 5 it is 0.1, from 5 to 50 it is 0.2, above 50 it is 0.5. Price 50 still belongs to the
  // middle band, since a change of 0.2 passes there. The sign is ignored: -0.5 at price 60 passes,
  // -0.09 at price 4 does not.
  PriceFilter f(1);
  f.enabled = true;
  f.lowPrice = 5;
  f.highPrice = 50;
  f.belowThreshold = 0.1;
  f.threshold = 0.2;
  f.aboveThreshold = 0.5;
  struct Case {
    int32_t kind;
    double price, change;
    bool accepted;
  } cases[] = {
      {1, 60, -0.5, true}, {1, 60, 0.49, false}, {1, 10, 0.19, false}, {1, 10, 0.2, true},
      {1, 4, 0.1, true},   {1, 4, -0.09, false}, {2, 10, 0, true},     {1, 50, 0.2, true},
  };
  for (const Case& c : cases) {
    AlertLine line;
    line.kind = c.kind;
    line.price = c.price;
    line.change = c.change;
    EXPECT_EQ(f.Accept(line), c.accepted) << c.kind << " " << c.price << " " << c.change;
  }
  // Disabling the filter rejects its kind outright, however large the change; it does not let the
  // lines through.
  f.enabled = false;
  AlertLine other;
  other.kind = 1;
  other.change = 100;
  EXPECT_FALSE(f.Accept(other));
}

TEST(TickerAlertChainTest, AnyChainAcceptsFirstMustChainRejectsFirstMarketQOnly) {
  static std::once_flag once;
  // The main thread is attached once per process, even if this test is run repeatedly.
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  TickerAlert evaluator;
  AlertRecorder watcher;
  attachment a = evaluator.AttachReturningAttachment(&watcher, {ObserverSet::kAll});
  // The casts are unchecked and rely on the order in which the evaluator builds its chains: the
  // selected-stock filter first among the any filters, the kind 1 price filter first and the
  // no-alert filter fifth among the must filters. A reordering there has to be followed here, or
  // the casts reach the wrong type.
  auto& selected = static_cast<SelectedStockFilter&>(*evaluator.AnyFilters()[0]);
  auto& noAlert = static_cast<NoAlertStockFilter&>(*evaluator.MustFilters()[4]);
  auto& highs = static_cast<PriceFilter&>(*evaluator.MustFilters()[0]);
  selected.symbols = {"SEL"};
  noAlert.symbols = {"MUTE"};
  // With the fixed price of 10 the middle threshold applies: a change of 0.1 passes and 0.05
  // fails. The kind 2 filter stays disabled as constructed, which is why ABC with kind 2 is
  // rejected while SEL with kind 2 gets through.
  highs.enabled = true;
  highs.highPrice = 1000;
  highs.threshold = 0.1;
  struct Case {
    std::string symbol, market;
    int32_t kind;
    double change;
    bool accepted;
  } cases[] = {
      {"SEL", "Q", 2, 0, true},      // selected: the must chain is skipped
      {"SEL", "QQ", 2, 0, false},    // only market "Q" is looked at
      {"SEL", "N", 1, 1, false},
      {"ABC", "Q", 1, 0.1, true},    // every must filter accepts
      {"ABC", "Q", 1, 0.05, false},  // the band rejects
      {"MUTE", "Q", 1, 1, false},
      {"ABC", "Q", 2, 1, false},     // its disabled band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol + " " + c.market + " " + std::to_string(c.kind));
    const size_t before = watcher.held.size();
    Feed<MsgAlertQuoteLine>(evaluator, [&](MsgAlertQuoteLine& m) {
      m.symbol = c.symbol;
      m.market = c.market;
      m.kind = c.kind;
      m.price = 10;
      m.change = c.change;
    });
    // The watcher receives through a queue, so pending messages must be pumped before held is
    // compared.
    PumpPending();
    EXPECT_EQ(watcher.held.size(), before + (c.accepted ? 1 : 0));
    if (c.accepted) {
      // Still one entry after the second accepted row, and with that row's symbol, so accepted
      // lines do not pile up from one message to the next.
      ASSERT_EQ(evaluator.Lines().size(), 1u);
      EXPECT_EQ(evaluator.Lines()[0].symbol, c.symbol);
      EXPECT_EQ(evaluator.Lines()[0].selected, c.symbol == "SEL");
    }
  }
  Feed<MsgAlertDkidx>(evaluator, [](MsgAlertDkidx& m) { m.first = 1, m.second = 2; });
  // The latest index line replaces the values of the one before.
  Feed<MsgAlertDkidx>(evaluator, [](MsgAlertDkidx& m) { m.first = 3, m.second = -4; });
  EXPECT_EQ(evaluator.DkidxFirst(), 3);
  EXPECT_EQ(evaluator.DkidxSecond(), -4);
}

}  // namespace
