// A seeded scenario from the simulated quote server over a real loopback socket, cut into
// one-byte and random segments, through the quote framing into the parser: the records
// equal the simulator's model.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>

#include "QuoteTestHost.h"
#include "net/CompressedBlocks.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"
#include "sim/QuoteMarket.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::InflateBlocksToString;
using nbnet::ServiceDetails;

using nbrt::ConvertTime;
using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace QuoteMessages = nbquotes::QuoteMessages;
using namespace QuoteMessages;
namespace q = nbsim::quote;

namespace {

// A blocking TCP client for the loopback address. It owns the descriptor and closes it on
// destruction, so an instance must not be copied. Failure to connect is kept as a flag, since a
// constructor cannot use the fatal test assertions.
class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Client() { ::close(fd_); }
  bool Connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the test process. A partial send also counts as failure, which is enough for the short
  // requests used here.
  bool Write(const std::string& s) { return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
  // Nothing is waiting to be read (checked without waiting).
  bool Idle() {
    pollfd p{fd_, POLLIN, 0};
    // A zero time-out makes poll return at once. A closed connection makes the descriptor ready
    // too, so it does not count as idle.
    return ::poll(&p, 1, 0) == 0;
  }
  // Appends what arrives within the bound; false on close or time-out.
  bool Read(std::string& into) {
    pollfd p{fd_, POLLIN, 0};
    // Waits at most ten seconds. Both a time-out (0) and an error (-1) end the read, so a server
    // that never answers fails the test rather than hanging it.
    if (::poll(&p, 1, 10'000) != 1) return false;
    char buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // After the peer closes, poll reports the socket ready and recv returns 0, which is how the
    // end of the stream arrives here.
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Inflates zlib blocks at the front as the transport does, frames the bytes received so
// far and parses every complete message.
void Drain(QuoteParserRig& rig, std::string& pending, std::vector<NBPtr::buffer_ptr>& out) {
  std::string scratch;
  // One pass may not be enough: once the plain messages at the front are gone, a compressed block
  // can be first in line, and the next pass inflates it. The loop ends when a pass uses up
  // nothing, leaving an incomplete message or block in pending for the next read.
  for (bool progress = true; progress;) {
    progress = false;
    ASSERT_TRUE(InflateBlocksToString(pending, scratch, 1 << 24));
    size_t at = 0;
    // Stops at the byte that opens a compressed block, so the parser is not handed bytes that
    // still have to be inflated.
    while (at < pending.size() && static_cast<unsigned char>(pending[at]) != nbnet::kBlockStart) {
      ServiceDetails::Extracted x = rig.details.ExtractMessage(pending.data() + at, pending.data() + pending.size());
      // Nothing used means the message is not complete yet; its bytes wait for the next segment.
      if (x.used == 0) break;
      // The malformed mark is not a length and must be caught before it is added to the position.
      // The failed assertion leaves just this function, not the calling test.
      ASSERT_NE(x.used, nbnet::kMalformedFrame);
      // Some messages use up bytes but make no record, such as a code table or a dropped fault.
      // They advance the position without adding to the result.
      if (x.message) out.push_back(std::move(x.message));
      at += x.used;
    }
    // Removes just what was framed. The caller must pass the same pending string and rig to later
    // calls, since the start of the next message may already be in it.
    pending.erase(0, at);
    progress = at > 0;
  }
}

// Reads until at least n messages were parsed (bounded by the client's wait).
bool ReadMessages(Client& client, QuoteParserRig& rig, std::string& pending, std::vector<NBPtr::buffer_ptr>& got,
                  size_t n) {
  // n counts what got already holds, so callers clear it or ask for the running total. One read
  // may parse several messages, so got can end up longer than n.
  while (got.size() < n) {
    if (!client.Read(pending)) return false;
    Drain(rig, pending, got);
  }
  return true;
}

// Compares a parsed record with the simulator event it was encoded from. The record's type is
// asserted before its fields are read, so a wrong type ends the comparison instead of
// dereferencing null. The three modes tell which fields the encoding can carry: binary is the
// framed form, plain is text without field compression, and v2 is the version 2 protocol.
void ExpectSame(const q::MarketEvent& e, const Message& m, bool binary, bool plain, bool v2) {
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-8; };
  switch (e.kind) {
    case q::MarketEvent::Level1: {
      auto* r = dynamic_cast<const MsgRspL1Update*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.l1.symbol);
      EXPECT_EQ(r->char1, e.l1.tick);
      EXPECT_TRUE(near(r->bid, e.l1.bid)) << r->bid << " " << e.l1.bid;
      EXPECT_TRUE(near(r->ask, e.l1.ask)) << r->ask << " " << e.l1.ask;
      EXPECT_EQ(r->bidSize, e.l1.bidSize);
      EXPECT_EQ(r->askSize, e.l1.askSize);
      // A text update is checked for last price and volume only if the event had a trade. In
      // binary the two are compared for every event.
      if (e.l1.hasTrade || binary) {
        EXPECT_TRUE(near(r->last, e.l1.last));
        EXPECT_EQ(r->volume, e.l1.volume);
      }
      break;
    }
    case q::MarketEvent::Trade: {
      auto* r = dynamic_cast<const MsgRspTRADEUpdate*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.trade.symbol);
      EXPECT_TRUE(near(r->price, e.trade.price));
      EXPECT_EQ(r->size, e.trade.size);
      // Only the low three bits of the model's flags are expected in the record: 13 becomes 5.
      EXPECT_EQ(r->flags, e.trade.flags & 7);
      // Plain text gives a time of day and the parser supplies the date. 90'000 seconds wraps to
      // 3'600, so the record should be 36'000'000'000 ticks after the start of today. The other
      // encodings carry the full time, here 900'000'000'000 ticks.
      if (plain)  // a time of day on the reader's exchange day
        EXPECT_EQ(r->time - CurrentUtcDay(), e.trade.timeSeconds % 86400 * 10'000'000);
      else
        EXPECT_EQ(r->time, e.trade.timeSeconds * 10'000'000);
      EXPECT_EQ(r->market, e.trade.market);
      break;
    }
    case q::MarketEvent::Ecn: {
      auto* r = dynamic_cast<const MsgRspECNUpdate*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.ecn.symbol);
      EXPECT_EQ(r->mmid, e.ecn.ecn);
      EXPECT_EQ(r->side, e.ecn.side);
      EXPECT_TRUE(near(r->price, e.ecn.price));
      EXPECT_EQ(r->size, e.ecn.size);
      EXPECT_EQ(r->level, e.ecn.level);
      break;
    }
    case q::MarketEvent::Level2: {
      auto* r = dynamic_cast<const MsgRspL2Update*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.l2.symbol);
      EXPECT_EQ(r->mmid, e.l2.mmid);
      EXPECT_TRUE(near(r->bid, e.l2.bid));
      EXPECT_TRUE(near(r->ask, e.l2.ask));
      EXPECT_EQ(r->bidSize, e.l2.bidSize);
      EXPECT_EQ(r->askSize, e.l2.askSize);
      EXPECT_EQ(r->isL, e.l2.cond[0] == 'L');
      EXPECT_EQ(r->sequence, e.l2.sequence);
      break;
    }
    case q::MarketEvent::Book: {
      auto* r = dynamic_cast<const MsgRspL2*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      // Outside version 2 the model's source is not expected to arrive, and the record holds 'Q'
      // instead.
      EXPECT_EQ(r->source, v2 ? e.source : 'Q');
      for (int side = 0; side < 2; ++side) {
        const auto& want = side ? e.asks : e.bids;
        const auto& have = side ? r->asks : r->bids;
        // Asserted, not just expected, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(have.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_EQ(have[i].mmid, want[i].mmid);
          EXPECT_TRUE(near(have[i].price, want[i].price));
          EXPECT_EQ(have[i].size, want[i].size);
          EXPECT_EQ(have[i].isL, want[i].condition == 'L');
          EXPECT_EQ(have[i].condition, want[i].condition);
          // Outside version 2 the entries have no sequence, and the record must say so with
          // kAbsent rather than 0.
          EXPECT_EQ(have[i].sequence, v2 ? want[i].sequence : kAbsent);
        }
      }
      break;
    }
    case q::MarketEvent::EcnBook: {
      auto* r = dynamic_cast<const MsgRspECN*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_EQ(r->mmid, e.ecnName);
      for (int side = 0; side < 2; ++side) {
        const auto& want = side ? e.ecnAsks : e.ecnBids;
        const auto& have = side ? r->asks : r->bids;
        ASSERT_EQ(have.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_TRUE(near(have[i].price, want[i].price));
          EXPECT_EQ(have[i].size, want[i].size);
          // The condition groups as (v2 || binary), so the level is expected in version 2 text and
          // in binary of either version.
          EXPECT_EQ(have[i].level, v2 || binary ? want[i].level : kAbsent);
        }
      }
      break;
    }
    case q::MarketEvent::Index: {
      auto* r = dynamic_cast<const MsgRspIndex*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      const double got[5] = {r->price1, r->price2, r->price3, r->price4, r->price5};
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(got[i], e.index[i]));
      EXPECT_EQ(r->text1, e.indexText1);
      EXPECT_EQ(r->text2, e.indexText2);
      break;
    }
    case q::MarketEvent::OrderImbalance: {
      auto* r = dynamic_cast<const MsgRspOrderImbalance*>(&m);
      ASSERT_TRUE(r);
      const q::Imbalance& w = e.imbalance;
      EXPECT_EQ(r->text, w.symbol);
      // The kind decides which pair of counts the report filled. Just that pair is compared here.
      if (w.kind == '1') {
        EXPECT_EQ(r->regBuyShares, w.a);
        EXPECT_EQ(r->regSellShares, w.b);
      } else {
        EXPECT_EQ(r->buyShares, w.a);
        EXPECT_EQ(r->sellShares, w.b);
      }
      EXPECT_EQ(r->regulatory, w.kind);
      EXPECT_EQ(r->market, w.cross);
      // x and y are the same two wire positions on every market, but 'Q' and 'S' store them as
      // near and far. With x 12 and y 13, 'S' gives near 12 and far 13, while 'N' gives 12 and 13
      // as the two book clearing prices.
      bool qs = w.cross == 'Q' || w.cross == 'S';
      EXPECT_TRUE(near(qs ? r->nearPrice : r->continuousBookClearingPrice, w.x));
      EXPECT_TRUE(near(qs ? r->farPrice : r->closingOnlyClearingPrice, w.y));
      break;
    }
    case q::MarketEvent::OptionQuote: {
      auto* r = dynamic_cast<const MsgRspOptionLevel1Update*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_TRUE(near(r->price[0], e.optionPrice[0]));
      EXPECT_TRUE(near(r->price[1], e.optionPrice[1]));
      EXPECT_EQ(r->number[0], e.optionNumber[0]);
      EXPECT_EQ(r->number[1], e.optionNumber[1]);
      break;
    }
    case q::MarketEvent::OptionTrade: {
      auto* r = dynamic_cast<const MsgRspOptionTradeUpdate*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_TRUE(near(r->price, e.optionPrice[0]));
      EXPECT_EQ(r->size, e.optionNumber[0]);
      EXPECT_EQ(r->time, e.timeSeconds * 10'000'000);
      EXPECT_EQ(r->count, e.count);
      EXPECT_EQ(r->market, e.market);
      break;
    }
    case q::MarketEvent::Greeks: {
      auto* r = dynamic_cast<const MsgRspGreeks*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->type, 3513u);
      for (int i = 0; i < 6; ++i) EXPECT_TRUE(near(r->values[i], e.greeks[i]));
      break;
    }
    case q::MarketEvent::OptionInformation: {
      auto* r = dynamic_cast<const MsgRspOptionInfo*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_EQ(r->number[0], e.contractSize);
      EXPECT_EQ(r->number[1], e.multiplier);
      // The expiry is a decimal yyyymmdd: 20261218 splits into 2026, 12 and 18. The start of that
      // day is then converted between the Eastern zone and UTC, so the seeded zones must be loaded
      // before this runs.
      int64_t day = DaysFromCivil(e.expiry / 10000, e.expiry / 100 % 100, e.expiry % 100);
      EXPECT_EQ(r->expiry, ConvertTime(day * kTicksPerDay, EasternZoneForTests(), UtcTimeZone()));
      break;
    }
    case q::MarketEvent::Chart: {
      auto* r = dynamic_cast<const MsgRspChartSnapshot*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      if (!v2) break;  // version 1 bars carry no minute, so no gaps either
      ASSERT_EQ(r->bars.size(), e.bars.size());
      for (size_t i = 0; i < e.bars.size(); ++i) {
        EXPECT_EQ(r->bars[i].minute, e.bars[i].minute);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(near(r->bars[i].price[k], e.bars[i].p[k]));
        EXPECT_EQ(r->bars[i].volume, e.bars[i].volume);
      }
      break;
    }
    case q::MarketEvent::Halt: {
      auto* r = dynamic_cast<const MsgRspStockHalted*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_EQ(r->reason, e.reason);
      break;
    }
    case q::MarketEvent::Resume: {
      auto* r = dynamic_cast<const MsgRspStockResumed*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      break;
    }
    case q::MarketEvent::IndicationUpdate: {
      auto* r = dynamic_cast<const MsgRspIndicationUpdate*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_TRUE(near(r->price1, e.optionPrice[0]));
      EXPECT_TRUE(near(r->price2, e.optionPrice[1]));
      EXPECT_EQ(r->number, e.optionNumber[0]);
      break;
    }
    case q::MarketEvent::Band: {
      auto* r = dynamic_cast<const MsgRspLULD*>(&m);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->text, e.symbol);
      EXPECT_EQ(r->indicator, e.bandIndicator);
      EXPECT_TRUE(near(r->band1, e.band1));
      EXPECT_TRUE(near(r->band2, e.band2));
      break;
    }
  }
}

// One way of encoding and cutting the same kind of stream. Version and flags go into the server's
// login reply, where flag value 4 turns field compression on. zlib has a default so that the rows
// without it can leave it out.
struct Scenario {
  const char* name;
  nbsim::QuoteServer::Segmentation cut;
  int version;
  int32_t flags;
  bool delimiterCompression;
  bool binary;
  int events;
  bool zlib = false;
};

TEST(QuoteLoopbackTest, SeededScenariosMatchTheModel) {
  LoadSeededTimeZones();
  const Scenario scenarios[] = {
      {"update v2, one byte", nbsim::QuoteServer::Segmentation::OneByte, 2, 4, false, false, 300},
      {"update v2, random", nbsim::QuoteServer::Segmentation::Random, 2, 4, false, false, 3000},
      {"plain v1, random", nbsim::QuoteServer::Segmentation::Random, 0, 0, false, false, 1000},
      {"update, delimiter-compressed", nbsim::QuoteServer::Segmentation::Random, 2, 4, true, false, 1000},
      {"binary, one byte", nbsim::QuoteServer::Segmentation::OneByte, 2, 4, false, true, 200},
      {"update v2 in zlib blocks, random", nbsim::QuoteServer::Segmentation::Random, 2, 4, false, false, 1000, true},
  };
  // Fixed seeds make a failure repeatable. The increment below gives the first scenario 7 for its
  // segments and 8 for its market, the second 8 and 9, so no two scenarios replay the same events.
  uint64_t seed = 7;
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    nbsim::QuoteServer server;
    // Port 0 lets the system choose a free port, which Port() then reports, so parallel runs do
    // not collide.
    ASSERT_NE(server.Start(0), 0);
    server.SetLogin({false, sc.version, sc.flags, "NightMode=0"});
    Client client(server.Port());
    ASSERT_TRUE(client.Connected());
    // connect can succeed before the server has accepted the connection. Waiting here makes sure
    // there is a session for what the server sends later.
    ASSERT_TRUE(server.WaitForSessions(1));
    auto rig = std::make_unique<QuoteParserRig>();
    rig->state.delimiterCompressionRequested = false;  // the login reply is never compressed here
    ASSERT_TRUE(client.Write("OQNBPD|trader||NimBrel|0.1|12|2|@"));
    std::string pending;
    std::vector<NBPtr::buffer_ptr> got;
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
    ASSERT_TRUE(MessageIn<MsgRspLogin>(got[0]));
    // The rig was not told the version or the compression. Parsing the login reply must have set
    // both, and the rest of the stream is readable only if it did.
    EXPECT_EQ(rig->state.serverVersion, sc.version);
    EXPECT_EQ(rig->state.fieldCompressionActive, (sc.flags & 4) != 0);
    // The server records a request without its closing '@'.
    EXPECT_EQ(server.Requests().at(0), "OQNBPD|trader||NimBrel|0.1|12|2|");
    got.clear();
    // Switched on only after the login reply has been parsed, because from here on the parser
    // expands what it reads.
    rig->state.delimiterCompressionRequested = sc.delimiterCompression;

    // Set after the login, so the chosen cuts apply to the event stream.
    server.SetSegmentation(sc.cut, seed++);
    q::QuoteMarket market(seed);
    q::Encoder encoder;
    encoder.update = (sc.flags & 4) != 0;
    encoder.version = sc.version;
    std::vector<q::MarketEvent> events;
    std::string wire, batch;
    for (int i = 0; i < sc.events; ++i) {
      events.push_back(market.Next());
      std::string bytes = q::QuoteMarket::Encode(encoder, events.back(), sc.binary);
      batch += sc.delimiterCompression ? q::CompressDelimiters(bytes) : bytes;
      // With zlib a block closes after every 50 events and after the last one, so 1000 events make
      // 20 blocks. Without zlib the batch moves to the wire after each event.
      if (!sc.zlib || i % 50 == 49 || i + 1 == sc.events) {
        wire += sc.zlib ? q::ZlibBlock(batch) : batch;
        batch.clear();
      }
    }
    ASSERT_TRUE(server.Send(wire));
    // Each event must make exactly one record, since the comparison below pairs them by position.
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, events.size())) << got.size() << " of " << events.size();
    // Only the two lines a normal session writes are allowed. A message that was dropped or not
    // understood would leave another category here.
    for (auto& [category, text] : rig->host.logs)
      EXPECT_TRUE(category == "QS Login Response" || category == "MarketStatus Quote") << category << " " << text;
    for (size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectSame(events[i], *Message::FromItem(got[i].get()), sc.binary, (sc.flags & 4) == 0 && !sc.binary, sc.version > 1);
      // One lost or extra record would shift all that follow, so the first mismatch ends the
      // comparison instead of flooding the output.
      if (HasFailure()) break;
    }
  }
}

TEST(QuoteLoopbackTest, HeartbeatsAnsweredOrWithheld) {
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0), 0);
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  ASSERT_TRUE(client.Write("FQ100|@"));
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  EXPECT_EQ(MessageIn<MsgRspHeartbeat>(got[0])->stamp, 100u);
  server.WithholdHeartbeatReplies(true);
  ASSERT_TRUE(client.Write("FQ200|@"));
  // Makes sure the server has handled the heartbeat before the status goes out. Otherwise a status
  // arriving first would not prove that the reply was withheld.
  ASSERT_TRUE(server.WaitForRequest("FQ200"));
  ASSERT_TRUE(server.Send(q::MarketStatus('F')));  // what arrives next is not an FR
  got.clear();
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  EXPECT_TRUE(MessageIn<MsgRspMarketStatus>(got[0]));

  // Delayed: the answer comes when the server lets it go, after what was sent meanwhile.
  server.WithholdHeartbeatReplies(false);
  server.DelayHeartbeatReplies(true);
  ASSERT_TRUE(client.Write("FQ300|@"));
  ASSERT_TRUE(server.WaitForRequest("FQ300"));
  // The shutdown notice makes a log line and no record, so two records are awaited: this status,
  // then the heartbeat answer released after it.
  ASSERT_TRUE(server.Send(q::Shutdown("maintenance", "soon") + q::MarketStatus('H')));
  server.DelayHeartbeatReplies(false);
  got.clear();
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 2));
  EXPECT_EQ(MessageIn<MsgRspMarketStatus>(got[0])->status, 'H');
  EXPECT_EQ(MessageIn<MsgRspHeartbeat>(got[1])->stamp, 300u);
  bool shutdownLogged = false;
  for (auto& [category, text] : rig->host.logs) shutdownLogged |= category == "QS SHUTDOWN" && text == "maintenance|soon";
  EXPECT_TRUE(shutdownLogged);
}

TEST(QuoteLoopbackTest, SessionRequestsAndTables) {
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0), 0);
  server.SetMarketStatus('P');
  server.SetEcnList({"ARCA", "EDGX", "ISLD"});
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  // Two requests in one write, each ended by '@'. The replies are expected in the same order.
  ASSERT_TRUE(client.Write("VD@LQ@"));
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 2));
  EXPECT_EQ(MessageIn<MsgRspMarketStatus>(got[0])->status, 'P');
  // The server lists three names, but the record is expected to leave EDGX out.
  EXPECT_EQ(MessageIn<MsgRspECNList>(got[1])->names, (std::set<std::string>{"ARCA", "ISLD"}));

  ASSERT_TRUE(server.Send(q::CodeTable("MS", {{'Q', "NSDQ"}, {'N', "NYSE"}}) + q::Logoff("bye")));
  got.clear();
  // The code table makes no record; it only fills the parser's state. The logoff behind it is
  // therefore the one message to wait for, and once it is here the table has been read too.
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  EXPECT_EQ(MessageIn<MsgReqLogoff>(got[0])->reason, "bye");
  // The size is checked first, because the index operator used below would add a missing code.
  EXPECT_EQ(rig->state.exchangeCodes.size(), 2u);
  EXPECT_EQ(rig->state.exchangeCodes['Q'], "NSDQ");
  EXPECT_TRUE(rig->details.IsRemotelyLoggedOff());
}

}  // namespace

namespace {

TEST(QuoteLoopbackTest, SubscriptionsAndCorrelatedReplies) {
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0), 0);
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;

  // Four subscriptions in one write. The server files them by request kind and key, and the key of
  // a direct book joins symbol and book name, as in "XYZ|ARCA".
  ASSERT_TRUE(client.Write("1DAAPL|N|@2DAAPL|50|Q@EDXYZ|ARCA|10@TIN@"));
  EXPECT_TRUE(server.WaitForSubscription("1", "AAPL", true));
  EXPECT_TRUE(server.WaitForSubscription("2", "AAPL", true));
  EXPECT_TRUE(server.WaitForSubscription("E", "XYZ|ARCA", true));
  EXPECT_TRUE(server.WaitForSubscription("TI", "N", true));
  ASSERT_TRUE(client.Write("1XAAPL|N|@"));
  EXPECT_TRUE(server.WaitForSubscription("1", "AAPL", false));
  // Cancelling level 1 must leave the level 2 subscription of the same symbol in place.
  EXPECT_TRUE(server.IsSubscribed("2", "AAPL"));

  ASSERT_TRUE(client.Write("1DNOPE|N|@"));
  // The subscriptions above gave no reply, so the first record to arrive is the error for the
  // unknown symbol.
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  auto* error = MessageIn<MsgRspError>(got[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text, "NOPE");

  NBPtr::buffer_ptr listRequest = MsgReqSymbolList::New("NYSE", 1);
  // The request is registered under the id sent on the wire below, "5" in "SQ5|", before the
  // answer can come. The decoder needs the registration to tie the reply to its request.
  rig->details.messageData.Register(*Message::FromItem(listRequest.get()), "5");
  NBPtr::buffer_ptr chainRequest = MsgReqOptionChain::New("SPX");
  rig->details.messageData.Register(*Message::FromItem(chainRequest.get()), "6");
  ASSERT_TRUE(client.Write("SQ5|NYSE|1|1|@MX6|SPX|@"));
  // got still holds the error, so the total to wait for is 3, and the list and the chain are at 1
  // and 2.
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 3));
  auto* list = MessageIn<MsgRspSymbolList>(got[1]);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->listName, "NYSE");
  EXPECT_EQ(list->symbols.size(), 4u);
  auto* chain = MessageIn<MsgRspOptionChain>(got[2]);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->text, "SPX");
  ASSERT_EQ(chain->options.size(), 10u);
  EXPECT_EQ(chain->options[0], "!SPX/261218C4900.0000");
}

TEST(QuoteLoopbackTest, FaultsAreDroppedAndTheStreamGoesOn) {
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0), 0);
  server.SetSegmentation(nbsim::QuoteServer::Segmentation::Random, 11);
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  rig->state.serverVersion = 2;
  rig->state.fieldCompressionActive = true;
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  std::string wire;
  // A good message follows each fault. Receiving all three shows that the parser found the next
  // message boundary after every one of them.
  for (q::Fault f : {q::Fault::UnknownTag, q::Fault::MissingSeparator, q::Fault::CountBeyondEntries})
    wire += q::FaultBytes(f) + q::Error("OK", "after");
  ASSERT_TRUE(server.Send(wire));
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 3));
  for (auto& m : got) EXPECT_EQ(MessageIn<MsgRspError>(m)->error, "after");
  int errors = 0, unknown = 0;
  for (auto& [category, text] : rig->host.logs) {
    errors += category == "ERROR PARSING QUOTE MESSAGE";
    unknown += category == "UNKNOWN QUOTE MESSAGE";
  }
  // The unknown tag has a log category of its own; the missing separator and the wrong count are
  // both parse errors.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(unknown, 1);

  // A compressed stream: an oversize expansion is dropped, the next message parses.
  rig->state.delimiterCompressionRequested = true;
  got.clear();
  ASSERT_TRUE(server.Send(q::FaultBytes(q::Fault::OversizeExpansion) + q::CompressDelimiters(q::Error("OK", "next"))));
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  EXPECT_EQ(MessageIn<MsgRspError>(got[0])->error, "next");

  // A binary length of 0, or any below the fixed header, cannot be framed: the transport
  // is told so and drops the link, with a log line.
  for (q::Fault f : {q::Fault::BinaryLengthZero, q::Fault::BinaryLengthShort}) {
    // The frame is handed to the parser directly, because Drain treats a malformed frame as a test
    // failure.
    std::string bytes = q::FaultBytes(f);
    ServiceDetails::Extracted x = rig->details.ExtractMessage(bytes.data(), bytes.data() + bytes.size());
    EXPECT_EQ(x.used, nbnet::kMalformedFrame);
    EXPECT_FALSE(x.message);
    EXPECT_EQ(rig->host.logs.back().first, "ERROR PARSING BINARY QUOTE MESSAGE");
  }

  // An abrupt close ends the stream.
  server.Disconnect();
  // Read returns false once the peer has closed, which ends the loop; what arrived before that is
  // thrown away.
  std::string rest;
  while (client.Read(rest)) {
  }
  SUCCEED();
}

}  // namespace

#include <boost/asio/ssl.hpp>

#include "sim/peers/TestCertificateAuthority.h"

namespace {

// Runs the login and 300 events over TLS, to show that framing and parsing do not depend on how
// the bytes are carried. The client uses its own read loop, because Client works on a plain
// socket.
TEST(QuoteLoopbackTest, TlsSessionCarriesTheStream) {
  namespace asio = boost::asio;
  // The authority and the server's certificate are made for this run, so the test needs no files
  // and nothing in it can expire.
  nbsim::TestCertificateAuthority ca;
  nbsim::IssuedCert cert = ca.Issue({});
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0, nbsim::QuoteServer::Tls{cert.CertPem(), cert.KeyPem()}), 0);
  server.SetSegmentation(nbsim::QuoteServer::Segmentation::Random, 5);

  asio::io_context io;
  asio::ssl::context ctx(asio::ssl::context::tls_client);
  // The client verifies its peer, so the handshake would fail if the test authority were not
  // trusted first.
  ca.Trust(ctx.native_handle());
  ctx.set_verify_mode(asio::ssl::verify_peer);
  asio::ssl::stream<asio::ip::tcp::socket> tls(io, ctx);
  boost::system::error_code ec;
  // The overloads with an error code report failure through ec, which the assertions can print,
  // instead of throwing.
  tls.next_layer().connect({asio::ip::make_address("127.0.0.1"), server.Port()}, ec);
  ASSERT_FALSE(ec);
  tls.handshake(asio::ssl::stream_base::client, ec);
  ASSERT_FALSE(ec) << ec.message();
  asio::write(tls, asio::buffer(std::string("OQNBPD|trader||NimBrel|0.1|12|2|@")), ec);
  ASSERT_FALSE(ec);

  auto rig = std::make_unique<QuoteParserRig>();
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  // Gathers decrypted bytes until got holds n records. A read may end in the middle of a message;
  // Drain leaves that part in pending. ec is shared with the test, so a failure here can be
  // explained by the caller.
  auto readUntil = [&](size_t n) {
    char buf[16384];
    while (got.size() < n) {
      size_t k = tls.read_some(asio::buffer(buf), ec);
      if (ec) return false;
      pending.append(buf, k);
      Drain(*rig, pending, got);
    }
    return true;
  };
  ASSERT_TRUE(readUntil(1));
  ASSERT_TRUE(MessageIn<MsgRspLogin>(got[0]));
  got.clear();

  q::QuoteMarket market(21);
  q::Encoder encoder;
  // The encoder has to match the mode that the server's default login reply set in the rig; this
  // test does not choose a login of its own.
  encoder.update = true;
  std::vector<q::MarketEvent> events;
  std::string wire;
  for (int i = 0; i < 300; ++i) {
    events.push_back(market.Next());
    wire += q::QuoteMarket::Encode(encoder, events.back(), false);
  }
  ASSERT_TRUE(server.Send(wire));
  ASSERT_TRUE(readUntil(events.size())) << ec.message();
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSame(events[i], *Message::FromItem(got[i].get()), false, false, true);
    if (HasFailure()) break;
  }
}

}  // namespace

namespace {

// A protocol mode put into the server's login reply; update becomes flag value 4.
struct LoopbackMode {
  bool update;
  int version;
};

TEST(QuoteLoopbackTest, SnapshotRequestsAreAnswered) {
  struct Case {
    const char* request;
    // The message type expected in reply. The last case asks for an unknown symbol and expects the
    // error record, so a refused request is answered too.
    uint32_t id;
  } cases[] = {
      {"1SAAPL|N|@", 3223}, {"2SAAPL|50|N@", 3233}, {"TSAAPL|3@", 3243}, {"DS.SPX@", 3104},
      {"ESXYZ|ARCA|10@", 3213}, {"HSAAPL|09:30||@", 3602}, {"MQ!SPX/261218C5000.0000|@", 3504},
      {"MH!SPXW/261218P4950.0000|@", 3512}, {"1SNOPE|N|@", 3000},
  };
  // Both modes must give the same record types. The rig learns its mode by parsing the login
  // reply, so the login has to be the first exchange.
  for (const LoopbackMode& mode : {LoopbackMode{false, 0}, LoopbackMode{true, 2}}) {
    nbsim::QuoteServer server;
    ASSERT_NE(server.Start(0), 0);
    server.SetLogin({false, mode.version, mode.update ? 4 : 0, ""});
    Client client(server.Port());
    ASSERT_TRUE(server.WaitForSessions(1));
    auto rig = std::make_unique<QuoteParserRig>();
    std::string pending;
    std::vector<NBPtr::buffer_ptr> got;
    ASSERT_TRUE(client.Write("OQNBPD|trader||NimBrel|0.1|12|2|@"));
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.request);
      // Without this the wait below would be met by the previous reply and return at once.
      got.clear();
      ASSERT_TRUE(client.Write(c.request));
      ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
      EXPECT_EQ(Message::FromItem(got[0].get())->type, c.id);
    }
    got.clear();
    ASSERT_TRUE(client.Write("2SAAPL|50|N@"));
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
    auto* book = MessageIn<MsgRspL2>(got[0]);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->bids.size(), 5u);
    // The best offer must lie above the best bid, or the book would be crossed.
    EXPECT_GT(book->asks[0].price, book->bids[0].price);
    got.clear();
    ASSERT_TRUE(client.Write("HSAAPL|09:30||@"));
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
    auto* chart = MessageIn<MsgRspChartSnapshot>(got[0]);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->bars.size(), mode.version > 1 ? 9u : 5u);  // version 2 carries the minutes and their gaps
  }
}

}  // namespace

namespace {

TEST(QuoteLoopbackTest, SlowServerStreamArrivesIntactWhenReleased) {
  LoadSeededTimeZones();
  nbsim::QuoteServer server;
  ASSERT_NE(server.Start(0), 0);
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  // This test has no login exchange, so the parser's mode is set by hand to match the encoder
  // below.
  rig->state.serverVersion = 2;
  rig->state.fieldCompressionActive = true;

  // A reply and a stream of updates, both kept back by the stalled server.
  server.SetMarketStatus('H');
  server.HoldOutput(true);
  const std::string status = q::MarketStatus('H');
  ASSERT_TRUE(client.Write("VD@"));
  // Waits until the reply is in the held output. If the updates were queued first, the byte
  // positions in ends would be wrong.
  ASSERT_TRUE(server.WaitForHeld(status.size()));
  q::QuoteMarket market(31);
  q::Encoder encoder;
  encoder.update = true;
  encoder.version = 2;
  std::vector<q::MarketEvent> events;
  // These are running totals: a status of 4 bytes followed by messages of 30 and 25 would give 4,
  // 34 and 59.
  std::vector<size_t> ends{status.size()};  // where each message's bytes end in the held stream
  std::string wire;
  for (int i = 0; i < 200; ++i) {
    events.push_back(market.Next());
    wire += q::QuoteMarket::Encode(encoder, events.back(), false);
    ends.push_back(status.size() + wire.size());
  }
  ASSERT_TRUE(server.Send(wire));
  ASSERT_TRUE(server.WaitForHeld(ends.back()));
  // Checked after the server reports everything as held, so an empty socket means the hold works,
  // not that the bytes are still to be made.
  EXPECT_TRUE(client.Idle()) << "a held server sent bytes";

  // Released a few bytes at a time: the parser yields exactly the messages whose last byte
  // arrived, in order, and the rest waits in the framing.
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  size_t released = 0, received = 0;
  // Five releases of each size, at most 1'940 bytes altogether. The sizes run from single bytes to
  // several hundred, so a release can end at many different places within a message.
  for (size_t step : {1, 2, 7, 13, 64, 301}) {
    for (int k = 0; k < 5 && released < ends.back(); ++k) {
      const size_t n = server.ReleaseHeld(step);
      // The last release may be shorter than the step, when fewer bytes are left.
      ASSERT_EQ(n, std::min(step, ends.back() - released));
      released += n;
      while (received < released) {
        // Drain removes parsed bytes, so the size is taken again just before each read; the
        // difference is what that read brought.
        const size_t before = pending.size();
        ASSERT_TRUE(client.Read(pending));
        received += pending.size() - before;
        Drain(*rig, pending, got);
      }
      ASSERT_EQ(received, released);
      // Counts the messages that end at or before the released byte. With ends 4, 34 and 59, a
      // release of 34 counts two, because the second message is then complete.
      const size_t complete = std::upper_bound(ends.begin(), ends.end(), released) - ends.begin();
      // An exact count catches both a message given out too early and one held back after its last
      // byte came.
      ASSERT_EQ(got.size(), complete) << released << " bytes released";
    }
  }
  // Clearing the hold sends the rest at once.
  server.HoldOutput(false);
  // ends has one entry for the status and one per event, so its size is the total number of
  // records, including those parsed during the stepped release.
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, ends.size()));
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(MessageIn<MsgRspMarketStatus>(got[0])->status, 'H');
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    // Shifted by one because the status reply is the first record.
    ExpectSame(events[i], *Message::FromItem(got[i + 1].get()), false, false, true);
    if (HasFailure()) break;
  }
  for (auto& [category, text] : rig->host.logs) EXPECT_EQ(category, "MarketStatus Quote") << text;

  // Output flows straight through again.
  got.clear();
  ASSERT_TRUE(server.Send(q::Error("OK", "live")));
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  EXPECT_EQ(MessageIn<MsgRspError>(got[0])->error, "live");
}

}  // namespace

namespace {

// The quote server shows the venue book the executor fills against: its level 2 snapshot
// from the market makers' entries, and after an order took from an ECN, the new level 2 book
// and that ECN's book to the sessions that follow them.
TEST(QuoteLoopbackTest, TheVenueBookShowsWhatIsLeftAfterAFill) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  // Marks ARCA as an ECN, which keeps its offers out of the level 2 book and gives them a book of
  // their own.
  book->SetEcn("ARCA");
  book->Add("IBM", 'S', "ARCA", 10.00, 200);
  book->Add("IBM", 'S', "ARCA", 10.00, 100);
  book->Add("IBM", 'S', "MMAA", 10.01, 300);
  book->Add("IBM", 'B', "MMBB", 9.99, 100);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  ASSERT_NE(server.Start(0), 0);
  Client client(server.Port());
  ASSERT_TRUE(server.WaitForSessions(1));
  auto rig = std::make_unique<QuoteParserRig>();
  std::string pending;
  std::vector<NBPtr::buffer_ptr> got;
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-8; };
  ASSERT_TRUE(client.Write("OQNBPD|trader||NimBrel|0.1|12|2|@"));
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  got.clear();

  ASSERT_TRUE(client.Write("2SIBM|50|Q@"));
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
  auto* snapshot = MessageIn<MsgRspL2>(got[0]);
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->asks.size(), 1u);  // ECNs show as their own books
  EXPECT_EQ(snapshot->asks[0].mmid, "MMAA");
  ASSERT_EQ(snapshot->bids.size(), 1u);
  EXPECT_EQ(snapshot->bids[0].mmid, "MMBB");

  ASSERT_TRUE(client.Write("2DIBM|50|Q@EDIBM|ARCA|10@"));
  // The direct book request is the last in the write, so once it is registered the level 2 request
  // before it has been handled as well. An earlier fill could go unreported to this session.
  ASSERT_TRUE(server.WaitForSubscription("E", "IBM|ARCA", true));
  // Buys 250 at 10.00 from ARCA: all 200 of the first offer and 50 of the second, which leaves 50
  // of its 100.
  auto taken = book->Take("IBM", true, "ARCA", 10.00, false, 250);
  ASSERT_EQ(taken.size(), 2u);  // 200 and 50, in the order the offers came
  EXPECT_EQ(taken[1].shares, 50);
  // The snapshot is still in got, so three records means two new ones: the level 2 book at 1 and
  // the ECN's book at 2.
  ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 3));
  auto* level2 = MessageIn<MsgRspL2>(got[1]);
  ASSERT_TRUE(level2);
  ASSERT_EQ(level2->asks.size(), 1u);
  EXPECT_EQ(level2->asks[0].mmid, "MMAA");
  // MMAA's 300 shares show as 3 here, while the ECN's book below gives its size in shares.
  EXPECT_EQ(level2->asks[0].size, 3);  // round lots
  auto* ecn = MessageIn<MsgRspECN>(got[2]);
  ASSERT_TRUE(ecn);
  EXPECT_EQ(ecn->mmid, "ARCA");
  ASSERT_EQ(ecn->asks.size(), 1u);
  EXPECT_TRUE(near(ecn->asks[0].price, 10.00));
  EXPECT_EQ(ecn->asks[0].size, 50);
}

}  // namespace

#include "sim/LiveMarket.h"

namespace {

// The level 1 inside (the chart's bid x ask) and the montage's inside (the best of the level 2
// book, which the ticket reads) read at one moment show one quote, whatever the book holds
// that the level 2 book leaves out: an ECN's entries (shown as the ECN's own book) or less
// than a round lot, resting or left by a fill.
TEST(QuoteLoopbackTest, TheLevelOneInsideIsTheBestOfTheLevelTwoBook) {
  struct Case {
    const char* what;
    // Changes the book after the market has filled it, so each case starts from the same seeded
    // content.
    std::function<void(nbsim::ScenarioBook&)> change;
  } cases[] = {
      {"nothing but round lots of the market makers", [](nbsim::ScenarioBook&) {}},
      {"an ECN bidding above the market makers",
       [](nbsim::ScenarioBook& b) {
         b.SetEcn("ECNX");
         b.Add("AAA", 'B', "ECNX", 12.50, 300);
       }},
      {"an odd lot offered below the round lots", [](nbsim::ScenarioBook& b) { b.Add("AAA", 'S', "ODDL", 12.50, 40); }},
      {"a fill leaving less than a lot at the best offer",
       [](nbsim::ScenarioBook& b) {
         double price = 0;
         int32_t shares = 0;
         ASSERT_TRUE(b.Best("AAA", 'S', price, shares));
         // More than 50 shares are needed so that the take below has a positive size. With 300 at
         // the best offer it takes 250 and leaves 50, less than a lot of 100.
         ASSERT_GT(shares, 50);
         b.Take("AAA", true, nbsim::ScenarioBook::kEveryVenue, price, false, shares - 50);
       }},
  };
  nbsim::Universe universe;
  universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = std::make_shared<nbsim::ScenarioBook>();
    // Created before the change is applied, because the market puts the first quotes into the
    // shared book.
    auto market = std::make_shared<nbsim::LiveMarket>(7, universe, book);
    c.change(*book);
    // A fatal assertion inside a case's function leaves just that function, so the test has to
    // look for it and stop by itself.
    if (::testing::Test::HasFatalFailure()) return;
    nbsim::QuoteServer server;
    server.ShowBook(book);
    ASSERT_NE(server.Start(0), 0);
    server.Stream(market, 0);  // still: nothing moves between the two requests
    Client client(server.Port());
    ASSERT_TRUE(server.WaitForSessions(1));
    auto rig = std::make_unique<QuoteParserRig>();
    std::string pending;
    std::vector<NBPtr::buffer_ptr> got;
    ASSERT_TRUE(client.Write("OQNBPD|trader||NimBrel|0.1|12|2|@"));
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 1));
    got.clear();
    // Both requests go out in one write and the market stands still, so the two replies describe
    // the same state of the book.
    ASSERT_TRUE(client.Write("1SAAA|N|@2SAAA|50|Q@"));
    ASSERT_TRUE(ReadMessages(client, *rig, pending, got, 2));
    auto* level1 = MessageIn<MsgRspL1>(got[0]);
    auto* level2 = MessageIn<MsgRspL2>(got[1]);
    ASSERT_TRUE(level1);
    ASSERT_TRUE(level2);
    ASSERT_FALSE(level2->bids.empty());
    ASSERT_FALSE(level2->asks.empty());
    // The starting values lose to real prices, and both sides were asserted to be non-empty.
    // Searching the whole side means the check does not rely on the order of the entries.
    double bid = 0, ask = 1e9;
    for (const auto& e : level2->bids) bid = std::max(bid, e.price);
    for (const auto& e : level2->asks) ask = std::min(ask, e.price);
    EXPECT_NEAR(level1->bid, bid, 1e-8);
    EXPECT_NEAR(level1->ask, ask, 1e-8);
    // Equality with the level 2 book alone would also accept a crossed quote.
    EXPECT_LT(level1->bid, level1->ask);
  }
}

}  // namespace
