/*
 * Serves quote clients: answers their requests and streams a moving market to what each session
 * has subscribed to. A request goes through OnRequest to Answer, which keeps the subscriptions and
 * takes its texts from Snapshot, BookText or OptionText. The stream runs on a timer: each OnStream
 * gathers one wake's output per session in a StreamWake, writes it, and sets the next wake. The
 * mutex guards what other threads set or read, while a session's own subscriptions and its encoder
 * belong to the Asio thread. Functions that write take the mutex themselves, so texts are built
 * under it and written after it is released.
 */
#include "sim/QuoteServer.h"

#include "sim/LineSession.h"

#include "sim/OptionSeries.h"
#include "sim/ChartHistory.h"
#include "sim/HistChartServer.h"

#include "sim/ScenarioBook.h"
#include "sim/Listen.h"
#include "sim/LiveMarket.h"
#include "sim/SessionClock.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <utility>

#include "sim/QuoteWire.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// The same generator as QuoteMarket's, here for the random cuts of the output. The state belongs
// to the caller, so a seed set again gives the same cuts again.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

struct QuoteServer::Timer : asio::steady_timer {
  using basic_waitable_timer::basic_waitable_timer;
};

// One connection, plain or TLS. The TLS stream only refers to the base class's socket, which is
// built before it and destroyed after it; a null context leaves tls empty, and that choice decides
// every read and write below.
struct QuoteServer::Session : LineSessions::Session {
  Session(asio::io_context& io, asio::ssl::context* ssl)
      : LineSessions::Session(io),
        tls(ssl ? std::make_unique<asio::ssl::stream<tcp::socket&>>(socket, *ssl) : nullptr) {}
  // The base goes on only through ready. A failed handshake does not call it, so such a session
  // never gets as far as a request.
  void Begin(std::function<void()> ready) override {
    if (!tls) return ready();
    tls->async_handshake(asio::ssl::stream_base::server, [ready](const boost::system::error_code& ec) {
      if (!ec) ready();
    });
  }
  void ReadSome(ReadDone done) override {
    if (tls)
      tls->async_read_some(asio::buffer(buf), std::move(done));
    else
      socket.async_read_some(asio::buffer(buf), std::move(done));
  }
  // The buffer only points at bytes: the caller must keep the string alive and unchanged until
  // done is called.
  void WriteAll(const std::string& bytes, WriteDone done) override {
    if (tls)
      asio::async_write(*tls, asio::buffer(bytes), std::move(done));
    else
      asio::async_write(socket, asio::buffer(bytes), std::move(done));
  }
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;
  std::string held;  // output kept back by the hold (guarded by the server's mutex)
  // On the Asio thread: this session's subscriptions, the encoder of its updates, and what
  // changed while it was over the stream's bound.
  std::set<std::pair<std::string, std::string>> subs;
  quote::Encoder enc;
  // Holds subscriptions, not messages, so however many updates are left out it has at most one
  // entry for each, plus one for the market status.
  std::set<std::pair<std::string, std::string>> behind;
  bool statusWanted = false;  // asked for the market status ("VD"): hears its changes and halts
};

QuoteServer::QuoteServer()
    : LineSessions('@', 1 << 20), known_{"AAPL", "MSFT", "IBM", "XYZ", "GE", "T", ".SPX", "SPX", "SPXW"} {}

// The watch ends first, as its callback holds this server and posts to its Asio thread. Only then
// does the server stop, while the members its handlers use still exist.
QuoteServer::~QuoteServer() {
  if (book_) book_->Unwatch(bookWatch_);
  Stop();
}

// Returns the bound port, or 0 on failure; bad TLS material fails before anything listens. The
// casts to Session hold because the factory passed here makes nothing else.
uint16_t QuoteServer::Start(uint16_t port, std::optional<Tls> tls) {
  if (tls && !(ssl_ = MakeServerTls(tls->certPem, tls->keyPem))) return 0;
  return Listen(
      port,
      [this](const SessionPtr& s, const std::string& text) { OnRequest(std::static_pointer_cast<Session>(s), text); },
      [this](asio::io_context& io) { return std::make_shared<Session>(io, ssl_.get()); });
}

void QuoteServer::SetLogin(const Login& login) {
  std::lock_guard<std::mutex> lock(Mutex());
  login_ = login;
}

void QuoteServer::SetSegmentation(Segmentation mode, uint64_t seed) {
  std::lock_guard<std::mutex> lock(Mutex());
  segmentation_ = mode;
  rng_ = seed;
}

void QuoteServer::WithholdHeartbeatReplies(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  withholdHeartbeat_ = on;
}

// Handles one request of one session. The reply is put together under the mutex and written after
// its release: Write goes through Held, which locks the same mutex.
void QuoteServer::OnRequest(const std::shared_ptr<Session>& s, const std::string& text) {
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    RecordLocked(text);
    if (text.rfind("OQ", 0) == 0) {
      reply = login_.reject ? quote::LoginRejected()
                            : quote::LoginReply("NBQS", "1", login_.flags, "sim", login_.version, "simq", login_.settings);
    } else if (text.rfind("FQ", 0) == 0) {
      std::string fr = quote::HeartbeatReply(std::strtoull(text.c_str() + 2, nullptr, 10), 0);
      // Delaying wins over withholding. A delayed reply is kept in order until
      // DelayHeartbeatReplies(false) sends them all together; a withheld one is lost.
      if (delayHeartbeat_)
        heldReplies_.push_back(fr);
      else if (!withholdHeartbeat_)
        reply = fr;
    } else {
      if (text == "VD") s->statusWanted = true;
      // Answer sets the direction only for a subscribe or a cancel. Without this reset, a plain
      // snapshot request would apply the previous change again, perhaps one made by another
      // session.
      lastChangeDirection_ = 0;
      reply = Answer(text);
      // The market status comes with the halts in force.
      if (text == "VD" && day_)
        for (const MarketDay::Event& h : day_->Halts())
          reply += quote::Halted(h.symbol, h.reason, MarketDay::TimeText(h.second));
      // A market's imbalances come with the reports of the day so far.
      if (lastChangeDirection_ > 0 && lastChange_.first == "TI")
        for (const auto& [symbol, report] : imbalances_)
          if (report.first == lastChange_.second) reply += report.second;
      if (lastChangeDirection_ > 0) {
        // The encoder takes the login's settings with the first subscription and keeps them while
        // any is left, so a later SetLogin does not change the form of a running stream.
        if (s->subs.empty()) {
          s->enc.update = (login_.flags & 4) != 0;
          s->enc.version = login_.version;
        }
        s->subs.insert(lastChange_);
      } else if (lastChangeDirection_ < 0) {
        s->subs.erase(lastChange_);
        // Otherwise the next catch-up would send a snapshot of something the client has just
        // cancelled.
        s->behind.erase(lastChange_);
      }
    }
  }
  Notify();
  if (!reply.empty()) Write(s, std::move(reply));
}

namespace {

// Symbol lists and option chains the server answers correlated requests with.
std::vector<std::string> SymbolList(const std::string& name) {
  if (name == "NYSE") return {"IBM", "XYZ", "GE", "T"};
  if (name == "NASDAQ") return {"AAPL", "MSFT"};
  return {};
}

// ".SPX" brings both roots, a root only its own options. Five strikes (4900 to 5100 by 50) with a
// call and a put each make 10 symbols a root, 20 for ".SPX"; any other name gives an empty chain.
std::vector<std::string> OptionChain(const std::string& root) {
  std::vector<std::string> out;
  if (root != "SPX" && root != "SPXW" && root != ".SPX") return out;
  const char* roots[] = {"SPX", "SPXW"};
  for (const char* r : roots) {
    if (root != ".SPX" && root != r) continue;
    for (int strike = 4900; strike <= 5100; strike += 50)
      for (char cp : {'C', 'P'}) out.push_back(std::string("!") + r + "/261218" + cp + std::to_string(strike) + ".0000");
  }
  return out;
}

// Splits the items into parts of three between a begin message that announces the number of parts
// and an end message: 10 items make parts of 3, 3, 3 and 1. An empty list still gets both, with a
// count of 0, so the client's request is completed.
std::string Correlated(const std::string& key, const std::vector<std::string>& items, bool chain) {
  std::vector<std::vector<std::string>> parts;
  for (size_t i = 0; i < items.size(); i += 3)
    parts.emplace_back(items.begin() + i, items.begin() + std::min(items.size(), i + 3));
  std::string out = quote::Begin(key, static_cast<int32_t>(parts.size()));
  for (auto& p : parts) out += chain ? quote::OptionChainPart(key, p) : quote::SymbolListPart(key, p);
  return out + quote::End(key);
}

}  // namespace

// Text for one snapshot request; f[0] must be the symbol, and the caller holds the mutex. The
// sources are tried in order: listed options, the moving market, the scenario book, and last fixed
// values made from the symbol. A source without an answer lets the next one try.
std::string QuoteServer::Snapshot(const std::string& tag, const std::vector<std::string>& f) {
  const std::string& symbol = f[0];
  // Prices from the symbol, so every snapshot of a symbol agrees.
  uint64_t h = 1469598103934665603ull;
  for (char c : symbol) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // Between 10.00 and 499.99: the remainder adds 0 to 48,999 cents to 1,000.
  double base = static_cast<double>(1000 + h % 49'000) / 100;
  quote::Encoder enc;
  enc.update = (login_.flags & 4) != 0;
  enc.version = login_.version;
  if (options_ && market_ && options_->Find(symbol)) {
    std::string text = OptionText(tag, symbol);
    if (!text.empty()) return text;
  }
  if (market_ && (market_->IsStock(symbol) || market_->IsIndex(symbol))) {
    if (tag == "1S") {
      quote::L1Snapshot m = market_->Level1(symbol);
      // A halt of the stock itself takes the place of the status of the market as a whole.
      m.status = market_->IsHalted(symbol) ? 'H' : marketStatus_;
      return quote::L1SnapshotText(m, enc.primaryCodes);
    }
    if (tag == "TS") {
      // The second field is the number of prints, 5 if absent or empty, held between 1 and 100.
      // Text that is no number reads as 0 and so gives 1.
      size_t n = f.size() > 1 && !f[1].empty() ? std::max(1, std::min(std::atoi(f[1].c_str()), 100)) : 5;
      return enc.EncodeTrades(symbol, market_->Prints(symbol, n));
    }
    double p[5];
    std::string name;
    if (tag == "DS" && market_->IndexValues(symbol, p, name)) return enc.EncodeIndex(symbol, p, name, "");
  }
  if (tag == "1S") {
    quote::L1Snapshot m;
    m.symbol = symbol;
    m.status = marketStatus_;
    m.last = base;
    m.high = base + 1;
    m.low = base - 1;
    m.volume = static_cast<int64_t>(h % 10'000'000);
    m.prevClose = base - 0.5;
    m.bid = base - 0.01;
    m.ask = base + 0.01;
    m.bidSize = 300;
    m.askSize = 500;
    m.open = base - 0.25;
    m.close = base - 0.5;
    if (auto it = primaryMarkets_.find(symbol); it != primaryMarkets_.end()) m.primaryMarket = it->second;
    return quote::L1SnapshotText(m, enc.primaryCodes);
  }
  if ((tag == "2S" || tag == "ES") && book_ &&
      !(book_->Side(symbol, 'B').empty() && book_->Side(symbol, 'S').empty()))
    return BookText(tag, symbol, f.size() > 1 ? f[1] : "");
  if (tag == "2S" || tag == "ES") {
    std::vector<quote::BookEntry> bids, asks;
    std::vector<quote::EcnLevel> ecnBids, ecnAsks;
    static const char* makers[] = {"NSDQ", "NYSE", "ARCA", "GSCO", "MSCO"};
    for (int i = 0; i < 5; ++i) {
      bids.push_back({makers[i], base - 0.01 * (i + 1), 100 * (i + 1), 'R', i + 1});
      asks.push_back({makers[(i + 2) % 5], base + 0.01 * (i + 1), 100 * (i + 2), 'R', i + 10});
      ecnBids.push_back({base - 0.01 * (i + 1), 100 * (i + 1), i + 1});
      ecnAsks.push_back({base + 0.01 * (i + 1), 100 * (i + 2), i + 1});
    }
    if (tag == "ES") return enc.EncodeEcnBook(symbol, f.size() > 1 ? f[1] : "ARCA", ecnBids, ecnAsks);
    char source = f.size() > 2 && !f[2].empty() ? f[2][0] : 'Q';
    return enc.EncodeBook(symbol, source, bids, asks);
  }
  if (tag == "TS") {
    int n = f.size() > 1 && !f[1].empty() ? std::max(1, std::min(std::atoi(f[1].c_str()), 100)) : 5;
    std::vector<quote::TradeUpdate> ticks;
    for (int i = 0; i < n; ++i)
      ticks.push_back({symbol, base + 0.01 * (i % 3), 100 * (1 + i % 4), 0, 1'700'000'000 + i, "NSDQ", 0, "", ""});
    return enc.EncodeTrades(symbol, ticks);
  }
  if (tag == "DS") {
    double p[5] = {base, base - 1, base + 1, base - 2, base + 2};
    auto source = indexSources_.find(symbol);
    return enc.EncodeIndex(symbol, p, "I", source != indexSources_.end() ? source->second : "");
  }
  if (tag == "HS" && market_ && history_ && market_->ClockDay() != 0 &&
      (market_->IsStock(symbol) || market_->IsIndex(symbol))) {
    std::vector<quote::ChartBar> bars;
    for (const ChartHistory::Bar& b : TodayBars(*history_, *market_, symbol)) {
      quote::ChartBar c;
      c.p[0] = b.open;
      c.p[1] = b.high;
      c.p[2] = b.low;
      c.p[3] = b.close;
      c.volume = b.volume;
      c.minute = b.minute;
      bars.push_back(c);
    }
    // The chart starts at its first bar, or at the opening minute when there is none yet. Minutes
    // count from midnight, so 575 becomes 9 and 35.
    const int first = bars.empty() ? ChartHistory::kOpenMinute : bars.front().minute;
    return enc.EncodeChart(symbol, first / 60, first % 60, bars);
  }
  if (tag == "HS") {
    std::vector<quote::ChartBar> bars;
    for (int i = 0; i < 5; ++i) {
      quote::ChartBar b;
      b.minute = 570 + i * 2;  // every other minute: the reader fills the gaps
      b.p[0] = base;
      b.p[1] = base + 0.1;
      b.p[2] = base - 0.1;
      b.p[3] = base + 0.01 * i;
      b.volume = 100 * (i + 1);
      bars.push_back(b);
    }
    return enc.EncodeChart(symbol, 9, 30, bars);
  }
  if (tag == "MQ") {
    bool spx = symbol.rfind("!SPX/", 0) == 0;
    return quote::OptionInfo(symbol, "SPX", "Index option", 'E', base, spx ? 150 : 100, 100, 0, 20261218, 0.05, 0, 0);
  }
  if (tag == "MH") {
    // Delta, volatility, gamma, vega, rho, theta.
    double g[6] = {0.5, 0.02, 0.01, 0.3, 0.25, -0.2};
    return enc.EncodeGreeks(symbol, g);
  }
  return {};
}

// Gives the reply to one request other than the login and the heartbeat, empty when there is
// nothing to send. A subscribe or cancel is also left in lastChange_ and lastChangeDirection_,
// from which OnRequest updates the session. The caller holds the mutex.
std::string QuoteServer::Answer(const std::string& text) {
  if (text.size() < 2) return {};
  std::string tag = text.substr(0, 2);
  std::vector<std::string> f = Fields(text);
  const std::string& symbol = f[0];
  if (text == "VD") return quote::MarketStatus(marketStatus_);
  if (text == "LQ") return quote::EcnList(ecnList_);
  if (tag == "SQ" && f.size() >= 2) {
    // A moving market lists its own stocks: "NASDAQ" those listed there, "NYSE" the rest.
    if (market_ && (f[1] == "NYSE" || f[1] == "NASDAQ")) {
      std::vector<std::string> listed;
      // The two comparisons are matched with each other: for "NASDAQ" the stocks on NSDQ pass, for
      // "NYSE" all the others, so each stock is in exactly one of the lists.
      for (const LiveMarket::Summary& s : market_->Summaries())
        if ((s.exchange == "NSDQ") == (f[1] == "NASDAQ")) listed.push_back(s.symbol);
      return Correlated(f[0], listed, false);
    }
    return Correlated(f[0], SymbolList(f[1]), false);
  }
  if (tag == "MX" && f.size() >= 2)
    return Correlated(f[0], options_ && options_->IsUnderlier(f[1]) ? options_->Chain(f[1]) : OptionChain(f[1]), true);
  // Dynamic and cancel requests change the subscription state; snapshots only answer.
  static const struct {
    // Each row joins the request that starts a subscription, the one that ends it, the one that
    // asks once, and the kind it is stored under: "2D", "2X" and "2S" all belong to kind "2". An
    // empty snapshot tag means the kind has none, which is why the code tests its first character
    // before using it.
    const char* dynamic;
    const char* cancel;
    const char* snapshot;
    const char* kind;
  } kinds[] = {{"1D", "1X", "1S", "1"}, {"2D", "2X", "2S", "2"}, {"TD", "TX", "TS", "T"}, {"DD", "DX", "DS", "D"},
               {"ED", "EX", "ES", "E"}, {"MI", "MJ", "MH", "M"}, {"HD", "HX", "HS", "H"}, {"PQ", "PX", "", "P"},
               {"1C", "1V", "", "1C"}, {"TI", "TJ", "", "TI"}, {"TA", "TB", "", "TA"}};
  for (const auto& k : kinds) {
    bool dynamic = tag == k.dynamic, cancel = tag == k.cancel, snapshot = *k.snapshot && tag == k.snapshot;
    if (!dynamic && !cancel && !snapshot) continue;
    // ECN books are keyed by symbol and venue, such as "IBM|ARCA"; BookChanged, CatchUp and
    // DispatchTo rely on that form. "TA" is not about one symbol and gets an empty key.
    std::string key = std::string(k.kind) == "E" && f.size() >= 2 ? symbol + "|" + f[1]
                      : std::string(k.kind) == "TA"                ? std::string()
                                                                   : symbol;
    if (dynamic) subscriptions_.insert({k.kind, key});
    if (cancel) subscriptions_.erase({k.kind, key});
    if (dynamic || cancel) {
      lastChange_ = {k.kind, key};
      lastChangeDirection_ = dynamic ? 1 : -1;
    }
    // The keys of these two kinds are not symbols, so they are not looked up among the known ones.
    bool keyed = std::string(k.kind) != "TI" && std::string(k.kind) != "TA";
    bool option = symbol.rfind("!SPX/", 0) == 0 || symbol.rfind("!SPXW/", 0) == 0 || (options_ && options_->Find(symbol));
    if ((dynamic || snapshot) && keyed && !known_.count(symbol) && !option)
      return quote::Error(symbol, "Unknown symbol");
    if (snapshot) return snapshotsUnanswered_ ? std::string() : Snapshot(tag, f);
    // The subscription is answered at once with the snapshot of the same kind, so the client has a
    // state for the updates to build on.
    if (dynamic && snapshotOnSubscribe_ && *k.snapshot) return Snapshot(k.snapshot, f);
    return {};
  }
  if ((tag == "MQ" || tag == "MH") && !symbol.empty()) return Snapshot(tag, f);
  return {};
}

bool QuoteServer::IsSubscribed(const std::string& kind, const std::string& key) {
  std::lock_guard<std::mutex> lock(Mutex());
  return subscriptions_.count({kind, key}) != 0;
}

// With subscribed false it waits for the cancel instead: the condition is that presence equals the
// wanted state.
bool QuoteServer::WaitForSubscription(const std::string& kind, const std::string& key, bool subscribed) {
  return WaitUntil([&] { return (subscriptions_.count({kind, key}) != 0) == subscribed; });
}

void QuoteServer::SetIndexSource(const std::string& symbol, std::string source) {
  std::lock_guard<std::mutex> lock(Mutex());
  indexSources_[symbol] = std::move(source);
}

void QuoteServer::SetKnownSymbols(std::set<std::string> symbols) {
  std::lock_guard<std::mutex> lock(Mutex());
  known_ = std::move(symbols);
}

void QuoteServer::SetPrimaryMarket(const std::string& symbol, std::string market) {
  std::lock_guard<std::mutex> lock(Mutex());
  primaryMarkets_[symbol] = std::move(market);
}

void QuoteServer::AnswerSubscriptionsWithSnapshots(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  snapshotOnSubscribe_ = on;
}

void QuoteServer::LeaveSnapshotRequestsUnanswered(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  snapshotsUnanswered_ = on;
}

void QuoteServer::Write(const std::shared_ptr<Session>& s, std::string bytes) {
  // Queued on the Asio thread behind the session's earlier output: replies keep their order
  // with sends, and a client that does not read holds up no other.
  if (!Held(s, bytes.data(), bytes.size())) WriteNow(*s, bytes.data(), bytes.size());
}

// An error here means that the session has been dropped. Success means only that the bytes were
// passed on for writing, not that the client has read them.
boost::system::error_code QuoteServer::WriteNow(Session& s, const char* data, size_t n) {
  LineSessions::WriteNow(s, data, n);
  return s.dropped ? asio::error::connection_aborted : boost::system::error_code();
}

// True when the bytes were taken into the session's held output, and the caller must then not
// write them. Takes the mutex, so it must not be called with it locked.
bool QuoteServer::Held(const std::shared_ptr<Session>& s, const char* data, size_t n) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Bytes still held go first, so nothing overtakes them once the hold is cleared.
    if (!holdOutput_ && s->held.empty()) return false;
    s->held.append(data, n);
  }
  Notify();
  return true;
}

// Sizes of the pieces a send is split into, which add up to n. One piece normally, n pieces for
// OneByte, pieces of 1 to 97 bytes for Random: 200 bytes might go as 60, 97 and 43. For n = 0 the
// list is empty and nothing is written.
std::vector<size_t> QuoteServer::Cuts(size_t n) {
  std::vector<size_t> sizes;
  std::lock_guard<std::mutex> lock(Mutex());
  for (size_t done = 0; done < n;) {
    size_t step = n - done;
    if (segmentation_ == Segmentation::OneByte) step = 1;
    if (segmentation_ == Segmentation::Random) step = std::min<size_t>(step, 1 + SplitMix(rng_) % 97);
    sizes.push_back(step);
    done += step;
  }
  return sizes;
}

// The old watch is ended before the pointer changes, because its number is valid only with the old
// book. A null book is allowed and leaves the server without one.
void QuoteServer::ShowBook(std::shared_ptr<ScenarioBook> book) {
  if (book_) book_->Unwatch(bookWatch_);
  {
    std::lock_guard<std::mutex> lock(Mutex());
    book_ = std::move(book);
  }
  if (book_) bookWatch_ = book_->Watch([this](const std::string& symbol) { BookChanged(symbol); });
}

// The text of a level 2 or ECN book. symbol is the name the message carries, bookSymbol the name
// the book is kept under where that differs, as with an option asked for by another name. Reads
// the login and the books, so the caller holds the mutex.
std::string QuoteServer::BookText(const std::string& tag, const std::string& symbol, const std::string& venue,
                                  const std::string& bookSymbol) {
  const std::string& held = bookSymbol.empty() ? symbol : bookSymbol;
  // An option's book is the market's, which quotes it.
  const bool option = !held.empty() && held[0] == '!';
  const std::shared_ptr<ScenarioBook>& book = option && market_ ? market_->Book() : book_;
  if (!book) return {};
  quote::Encoder enc;
  enc.update = (login_.flags & 4) != 0;
  enc.version = login_.version;
  if (tag == "2S") {
    std::vector<quote::BookEntry> sides[2];
    int32_t sequence = 0;
    // A stock's level 2 entries carry round lots (the client multiplies by the symbol's round
    // lot); an entry of less than a lot is not quoted there. An option's carry contracts.
    for (int i = 0; i < 2; ++i)
      for (const auto& e : book->Side(held, i == 0 ? 'B' : 'S')) {
        if (!book->InLevel2(held, e.venue, e.shares)) continue;
        // Integer division leaves only whole lots: 250 shares of a stock are shown as 2.
        sides[i].push_back({e.venue, e.price, option ? e.shares : e.shares / 100, 'R', ++sequence});
      }
    return enc.EncodeBook(symbol, 'Q', sides[0], sides[1]);
  }
  // One ECN's book: its shares summed per price, best first.
  std::vector<quote::EcnLevel> sides[2];
  for (int i = 0; i < 2; ++i) {
    int32_t level = 0;
    // Compares only with the level added last, so entries of equal price must stand next to each
    // other in the book's side. 300 and 200 shares at 10.00 become one level of 500, and the next
    // price gets the next level number.
    for (const auto& e : book->Side(held, i == 0 ? 'B' : 'S')) {
      if (e.venue != venue) continue;
      if (!sides[i].empty() && std::abs(sides[i].back().price - e.price) < 1e-9)
        sides[i].back().size += e.shares;
      else
        sides[i].push_back({e.price, e.shares, ++level});
    }
  }
  return enc.EncodeEcnBook(symbol, venue, sides[0], sides[1]);
}

void QuoteServer::BookChanged(const std::string& symbol) {
  // On the Asio thread, behind whatever the sessions were sent before.
  asio::post(Io(), [this, symbol] {
    std::string bytes;
    std::vector<std::shared_ptr<Session>> sessions;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      // The book may have been taken away between the change and this handler.
      if (!book_) return;
      if (subscriptions_.count({"2", symbol})) bytes += BookText("2S", symbol, "");
      // The bar is part of the prefix, so a change in "A" does not match the key "AAPL|ARCA".
      for (const auto& [kind, key] : subscriptions_)
        if (kind == "E" && key.rfind(symbol + "|", 0) == 0) bytes += BookText("ES", symbol, key.substr(symbol.size() + 1));
      for (const SessionPtr& s : SessionsLocked()) sessions.push_back(std::static_pointer_cast<Session>(s));
    }
    if (bytes.empty()) return;
    for (auto& s : sessions) Write(s, bytes);
  });
}

// Sends to the newest session, cut as the segmentation asks, and waits for the result. Must be
// called from outside the Asio thread, because it waits for work posted there. True also when the
// bytes were only held; false without a session, after a dropped connection or when the wait runs
// out.
bool QuoteServer::Send(const std::string& bytes) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = std::static_pointer_cast<Session>(NewestLocked());
    if (!s) return false;
  }
  std::vector<size_t> cuts = Cuts(bytes.size());
  std::promise<bool> done;
  auto future = done.get_future();
  asio::post(Io(), [this, s, &bytes, cuts, &done] {
    if (Held(s, bytes.data(), bytes.size())) {
      done.set_value(true);
      return;
    }
    size_t at = 0;
    boost::system::error_code ec;
    for (size_t n : cuts) {
      if ((ec = WriteNow(*s, bytes.data() + at, n))) break;
      at += n;
    }
    done.set_value(!ec);
  });
  if (future.wait_for(kWait) != std::future_status::ready) return false;
  return future.get();
}

void QuoteServer::HoldOutput(bool on) {
  std::promise<void> done;
  // On the Asio thread, so that no reply slips out between clearing the hold and the flush.
  asio::post(Io(), [this, on, &done] {
    std::vector<std::pair<std::shared_ptr<Session>, std::string>> flush;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      holdOutput_ = on;
      // Each held text is moved out under the mutex and written after it. From then on Held finds
      // both the flag and the text empty and lets output through directly.
      if (!on)
        for (const SessionPtr& base : SessionsLocked()) {
          auto s = std::static_pointer_cast<Session>(base);
          if (!s->held.empty()) flush.emplace_back(s, std::exchange(s->held, {}));
        }
    }
    for (auto& [s, bytes] : flush) WriteNow(*s, bytes.data(), bytes.size());
    done.set_value();
  });
  done.get_future().wait_for(kWait);
}

// Lets the first n bytes of the newest session's held output go while the hold stays on, so a test
// can stop a message at any byte. Returns the number written: with 10 bytes held, n = 25 writes
// 10. 0 means no session, nothing held, a dropped connection or a wait that ran out.
size_t QuoteServer::ReleaseHeld(size_t n) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = std::static_pointer_cast<Session>(NewestLocked());
    if (!s) return 0;
  }
  std::promise<size_t> done;
  auto future = done.get_future();
  asio::post(Io(), [this, s, n, &done] {
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      bytes = s->held.substr(0, n);
      s->held.erase(0, bytes.size());
    }
    done.set_value(WriteNow(*s, bytes.data(), bytes.size()) ? 0 : bytes.size());
  });
  if (future.wait_for(kWait) != std::future_status::ready) return 0;
  return future.get();
}

bool QuoteServer::WaitForHeld(size_t n) {
  return WaitUntil([&] {
    SessionPtr s = NewestLocked();
    return s && static_cast<Session&>(*s).held.size() >= n;
  });
}

// Switching it off sends the replies collected so far as one block, in their order, to the newest
// session. They are copied under the mutex and sent after it, as Send locks it too.
void QuoteServer::DelayHeartbeatReplies(bool on) {
  std::string held;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    delayHeartbeat_ = on;
    if (!on) {
      for (std::string& r : heldReplies_) held += r;
      heldReplies_.clear();
    }
  }
  if (!held.empty()) Send(held);
}

// Changes what later requests are told; sessions that already asked hear nothing of it. A change
// that is to be announced comes from the day's events.
void QuoteServer::SetMarketStatus(char letter) {
  std::lock_guard<std::mutex> lock(Mutex());
  marketStatus_ = letter;
}

void QuoteServer::SetEcnList(std::vector<std::string> names) {
  std::lock_guard<std::mutex> lock(Mutex());
  ecnList_ = std::move(names);
}

int QuoteServer::Sessions() {
  std::lock_guard<std::mutex> lock(Mutex());
  return static_cast<int>(SessionsLocked().size());
}

namespace {
constexpr uint64_t kStepsPerWake = 2'000;  // small, so writes to the sessions run in between
constexpr size_t kOptionPrintsShown = 20;  // an option's prints in its trades snapshot
// Counts only the calling thread, so two readings can be subtracted only if both were taken on the
// same one. OnStream and Record both run on the Asio thread.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

// Attaches the market and starts it at the given rate; 0 leaves it still until SetMarketRate. Its
// stocks and indexes are added to the known symbols, as Answer would otherwise refuse them.
void QuoteServer::Stream(std::shared_ptr<LiveMarket> market, double rate) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    market_ = market;
    for (const std::string& symbol : market->Stocks()) known_.insert(symbol);
    for (const std::string& symbol : market->Indexes()) known_.insert(symbol);
  }
  Run([this, rate] {
    if (!streamTimer_) streamTimer_ = std::make_unique<Timer>(Io());
    streamRate_ = rate;
    streamStart_ = std::chrono::steady_clock::now();
    streamDone_ = 0;
    StreamSoon(true);
  });
}

// The steps due are the time since streamStart_ times the rate, so start, count and rate must
// change together. After 10 s at 100 a second, a mere switch to 1,000 would make 10,000 steps due
// against 1,000 done.
void QuoteServer::SetMarketRate(double rate) {
  Run([this, rate] {
    streamRate_ = rate;
    streamStart_ = std::chrono::steady_clock::now();
    streamDone_ = 0;
    if (streamTimer_) StreamSoon(true);
  });
}

void QuoteServer::ShowHistory(std::shared_ptr<ChartHistory> history) {
  std::lock_guard<std::mutex> lock(Mutex());
  history_ = std::move(history);
}

// The market is told of the options only if it is already there. Stream does not pass them on, so
// call this after it.
void QuoteServer::ListOptions(std::shared_ptr<OptionSeries> options) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    options_ = options;
  }
  if (market_) market_->ListOptions(std::move(options));
}

// Snapshot of a listed option. The series must contain the option and a market must be set, since
// neither is tested here; Snapshot checks both. The reply carries the name the client used, while
// the figures are looked up under the contract's own symbol.
std::string QuoteServer::OptionText(const std::string& tag, const std::string& option) {
  const OptionContract& c = *options_->Find(option);
  if (tag == "MQ")
    return quote::OptionInfo(option, c.underlier, c.weekly ? "Weekly option" : "Equity option", c.right, c.strike, 100,
                             c.days, 0, c.expiry, 100, 0, c.weekly ? 1 : 0);
  // The level 1 and the book from the venue book the executor fills against, the figures from
  // the model at the underlier's mid, the prints the market's own.
  if (tag == "2S") return BookText("2S", option, "", c.symbol);
  const OptionQuote q = market_->OptionFigures(c.symbol);
  if (tag == "1S") {
    const double p[4] = {q.bid, q.ask, q.theoretical, q.theoretical};
    return quote::OptionLevel1Static(option, p, q.bidSize, q.askSize, "", "");
  }
  if (tag == "MH") {
    quote::Encoder enc;
    return enc.EncodeGreeks(option, q.MessageOrder().data());
  }
  if (tag == "TS") {
    // Without a day for the option the text stays empty, and Snapshot goes on to its fixed values.
    const std::optional<LiveMarket::OptionDay> day = market_->OptionDayOf(c.symbol, kOptionPrintsShown);
    if (!day) return {};
    // The option's print list, newest first.
    std::vector<quote::OptionTradeEntry> prints;
    for (const LiveMarket::OptionPrint& p : day->prints)
      prints.push_back({p.price, 0, 0, p.contracts, 0, p.time, p.exchange, ' '});
    // Without a print today the last is yesterday's close.
    const double last = day->trades ? day->last : day->prevClose;
    const double p[6] = {day->prevClose, last, day->open, 0, day->low, day->high};
    return quote::OptionTradesStatic(option, p, day->volume, day->openInterest, day->lastSize, day->lastTime, "", 0, 0,
                                     0, prints);
  }
  return {};
}

// Puts a market day in place of the one before. The status is set first, so a request is answered
// with it before the first event, and the old day's imbalance reports are cleared. The day moves
// on only in OnStream, so its events need a market streaming at a rate above 0. Without a clock,
// time runs from this call.
void QuoteServer::RunDay(std::shared_ptr<MarketDay> day, std::function<void(const MarketDay::Event&)> onEvent,
                         std::shared_ptr<const SessionClock> clock) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    marketStatus_ = day->Status();
  }
  Run([this, day = std::move(day), onEvent = std::move(onEvent), clock = std::move(clock)]() mutable {
    day_ = std::move(day);
    onDayEvent_ = std::move(onEvent);
    dayClock_ = std::move(clock);
    dayStart_ = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(Mutex());
    imbalances_.clear();
  });
}

// Returns the symbol that was halted, empty without a day or when the day halts none.
std::string QuoteServer::HaltNow(const std::string& symbol) {
  std::string halted;
  Run([&] {
    if (day_) halted = day_->HaltNow(symbol);
    // The stock stops at once (and the executor holds its orders); the halt goes out with the
    // next step.
    if (!halted.empty() && market_) market_->SetHalted(halted, true);
  });
  return halted;
}

// False, and nothing printed, without a market, for a symbol that is not a stock, or for a price
// or size that is not positive.
bool QuoteServer::PrintNow(const std::string& symbol, double price, int32_t shares) {
  bool printed = false;
  Run([&] {
    if (!market_ || !market_->IsStock(symbol) || price <= 0 || shares <= 0) return;
    market_->Traded(symbol, "NSDQ", true, price, shares);
    printed = true;
  });
  return printed;
}

std::string QuoteServer::ImbalanceNow(const std::string& symbol) {
  std::string reported;
  Run([&] {
    if (day_) reported = day_->ImbalanceNow(symbol);
  });
  return reported;
}

void QuoteServer::SetStreamBound(size_t bytes) { streamBound_ = bytes; }

QuoteServer::StreamStats QuoteServer::Stats() {
  std::lock_guard<std::mutex> lock(Mutex());
  return stats_;
}

bool QuoteServer::WaitForStats(const std::function<bool(const StreamStats&)>& pred) {
  return WaitUntil([&] { return pred(stats_); });
}

// Sets the next wake. A rate of 50 gives 1,000,000 / 50 = 20,000 microseconds; 1,000 would give
// 1,000 and is raised to 2,000, 5 would give 200,000 and is cut to 100,000. Even an immediate wake
// goes through the timer, so other work waiting on the Asio thread gets its turn.
void QuoteServer::StreamSoon(bool now) {
  // Idle between steps: a wake per step at low rates, every two milliseconds at high ones.
  const auto step = std::chrono::microseconds(
      streamRate_ > 0 ? std::clamp(static_cast<int64_t>(1e6 / streamRate_), int64_t{2000}, int64_t{100'000}) : 0);
  // Setting a new time cancels a wait still pending. Its handler then gets an error and does
  // nothing, so a change of rate does not add a second chain of wakes.
  streamTimer_->expires_after(now ? std::chrono::microseconds(0) : step);
  streamTimer_->async_wait([this](const boost::system::error_code& ec) {
    if (!ec) OnStream();
  });
}

// One wake of the stream: each session's output gathered under the lock, the day's events and
// the market's steps added to it, then written and counted. On the Asio thread.
struct QuoteServer::StreamWake {
  struct Out {
    std::shared_ptr<Session> session;
    std::string bytes;
    // Cleared when the session's output passes the bound. It stays so for the rest of the wake,
    // and what follows is left to the catch-up.
    bool open = true;
  };
  // A day's event as the stream carries it: to the sessions that want the status, or to one
  // subscription.
  struct DayMessage {
    std::string text;
    bool toStatus = false;
    std::pair<std::string, std::string> sub;
  };

  explicit StreamWake(QuoteServer& owner) : server(owner) {}

  QuoteServer& server;
  std::vector<Out> outs;
  quote::Encoder plain;
  uint64_t messages = 0, skipped = 0;
  size_t backlog = 0;
  size_t bound = 0;
  std::vector<std::string> indexes;
  std::vector<MarketDay::Event> news;  // told to onDayEvent_ once the wake is written

  void CollectSessions();
  void CatchUp(Out& o, Session& s);
  void AddDayEvents();
  DayMessage DayEventMessage(const MarketDay::Event& e);
  DayMessage ImbalanceMessage(const MarketDay::Event& e);
  void Dispatch(const LiveMarket::Tick& tick);
  void DispatchTo(Out& o, const LiveMarket::Tick& tick);
  void SendOptions(Out& o, const LiveMarket::Tick& tick);
  void SendVenues(Out& o, const std::string& symbol, const std::vector<std::string>& venues,
                  const std::map<std::string, std::vector<LiveMarket::Was>>& was);
  void SendIndexes(Out& o);
  template <class Encode>
  void Send(Out& o, const char* kind, const std::string& key, Encode&& encode);
  void AddChangedMinutes();
  void Flush();
  void Record(uint64_t steps, double cpu);
};

// One wake: finds the steps due, gathers the output of the day, of our own trades and of the walk,
// writes it, counts it and sets the next wake. The order is also the order of the messages each
// client sees.
void QuoteServer::OnStream() {
  if (!market_ || streamRate_ <= 0) return;  // still: a new rate starts it again
  const double cpu = ThreadCpuSeconds();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - streamStart_).count();
  // Steps due since the start of this rate. At 10,000 a second, 5 s make 50,000; with 30,000 done
  // that is more than 10,000 + 2,000 behind, so the count jumps to 48,000 and this wake makes
  // 2,000 steps. A smaller delay is made up over several wakes.
  const uint64_t due = static_cast<uint64_t>(elapsed * streamRate_);
  // More than a second behind: what cannot be caught up is left out.
  if (due > streamDone_ + static_cast<uint64_t>(streamRate_) + kStepsPerWake) streamDone_ = due - kStepsPerWake;
  const uint64_t steps = std::min<uint64_t>(due - std::min(due, streamDone_), kStepsPerWake);

  StreamWake wake(*this);
  wake.CollectSessions();
  wake.bound = streamBound_;
  wake.indexes = market_->Indexes();
  // The day's events since the last wake go first.
  if (day_) wake.AddDayEvents();
  // Our own fills against the book first, then the walk's steps.
  for (const LiveMarket::Tick& tick : market_->TakeTrades()) wake.Dispatch(tick);
  for (uint64_t i = 0; i < steps; ++i) wake.Dispatch(market_->Step());
  streamDone_ += steps;
  // After the steps, so that a minute they finished goes out in this same wake.
  wake.AddChangedMinutes();
  wake.Flush();
  // After the flush, so the CPU time includes encoding and writing, and before the callbacks, so
  // it leaves out theirs.
  wake.Record(steps, cpu);
  Notify();
  // The mutex is free here and the wake's output written, so a callback may use methods that lock,
  // and what it sends comes after this wake's messages.
  if (onDayEvent_)
    for (const MarketDay::Event& e : wake.news) onDayEvent_(e);
  const double next = std::chrono::duration<double>(std::chrono::steady_clock::now() - streamStart_).count();
  // Wakes again at once if more than 500 steps are already due, else after the usual pause.
  StreamSoon(static_cast<uint64_t>(next * streamRate_) > streamDone_ + kStepsPerWake / 4);
}

void QuoteServer::StreamWake::CollectSessions() {
  std::lock_guard<std::mutex> lock(server.Mutex());
  plain.update = (server.login_.flags & 4) != 0;
  plain.version = server.login_.version;
  for (const SessionPtr& base : server.SessionsLocked()) {
    auto s = std::static_pointer_cast<Session>(base);
    // A session without subscriptions that did not ask for the status has nothing to receive and
    // costs the wake nothing further.
    if (s->dropped || (s->subs.empty() && !s->statusWanted)) continue;
    // Open means that nothing is on hold and the queue is within the bound. While output is held,
    // updates go to the behind set instead of making the held text grow.
    Out o{s, {}, !server.holdOutput_ && s->held.empty() && s->queued <= server.streamBound_};
    // Back under half the bound: the snapshots of what changed meanwhile.
    if (o.open && !s->behind.empty() && s->queued <= server.streamBound_ / 2) CatchUp(o, *s);
    outs.push_back(std::move(o));
  }
}

// Under the lock.
void QuoteServer::StreamWake::CatchUp(Out& o, Session& s) {
  // One snapshot stands for all the updates missed: 500 skipped level 1 updates of a stock come
  // back as one "1S". Prints (kind "T") have no branch here, so skipped ones are not sent later.
  for (const auto& [kind, key] : s.behind) {
    // Only ECN keys have a bar. For the others find gives npos, and substr then returns the whole
    // key.
    const auto bar = key.find('|');
    const std::string symbol = key.substr(0, bar);
    if (kind == "1") o.bytes += server.Snapshot("1S", {symbol});
    if (kind == "2") o.bytes += server.BookText("2S", symbol, "");
    if (kind == "E") o.bytes += server.BookText("ES", symbol, key.substr(bar + 1));
    if (kind == "D") o.bytes += server.Snapshot("DS", {symbol});
    if (kind == "M") o.bytes += server.Snapshot("MH", {symbol});
    if (kind == "VD") o.bytes += quote::MarketStatus(server.marketStatus_);
  }
  s.behind.clear();
}

void QuoteServer::StreamWake::AddDayEvents() {
  const double dayElapsed =
      server.dayClock_ ? server.dayClock_->Elapsed()
                       : std::chrono::duration<double>(std::chrono::steady_clock::now() - server.dayStart_).count();
  // Advance is called once per wake and its events go to all sessions from that one list; a second
  // call would not serve another session.
  for (const MarketDay::Event& e : server.day_->Advance(dayElapsed)) {
    const DayMessage message = DayEventMessage(e);
    if (message.text.empty()) continue;
    for (Out& o : outs) {
      Session& s = *o.session;
      if (message.toStatus ? !s.statusWanted : !s.subs.count(message.sub)) continue;
      if (o.open) {
        o.bytes += message.text;
        ++messages;
      } else if (e.kind == MarketDay::Event::Status) {
        // Of the day's events only the status is made up for later, as the one that holds until
        // the next change. The set keeps a single entry, and the catch-up sends the status valid
        // by then.
        s.behind.insert({"VD", ""});
      }
    }
  }
}

// No text for the news and alerts: they are kept for onDayEvent_.
QuoteServer::StreamWake::DayMessage QuoteServer::StreamWake::DayEventMessage(const MarketDay::Event& e) {
  switch (e.kind) {
    case MarketDay::Event::Status: {
      std::lock_guard<std::mutex> lock(server.Mutex());
      server.marketStatus_ = e.status;
      return {quote::MarketStatus(e.status), true, {}};
    }
    case MarketDay::Event::Halt:
    case MarketDay::Event::Resume: {
      const bool halt = e.kind == MarketDay::Event::Halt;
      // The market stops or restarts the stock before the walk's steps of this wake, so no step
      // after the halt message moves it. OnStream has already checked that there is a market.
      server.market_->SetHalted(e.symbol, halt);
      return {halt ? quote::Halted(e.symbol, e.reason, MarketDay::TimeText(e.second))
                   : quote::Resumed(e.symbol, MarketDay::TimeText(e.second)),
              true, {}};
    }
    case MarketDay::Event::Imbalance: return ImbalanceMessage(e);
    case MarketDay::Event::News:
    case MarketDay::Event::Alert: news.push_back(e); break;
  }
  return {};
}

QuoteServer::StreamWake::DayMessage QuoteServer::StreamWake::ImbalanceMessage(const MarketDay::Event& e) {
  const quote::L1Snapshot l1 = server.market_->Level1(e.symbol);
  // The middle of bid and ask, rounded to a cent: (10.00 + 10.04) * 50 = 1,002, divided by 100 is
  // 10.02. With a side missing the last price serves instead.
  const double reference = l1.bid > 0 && l1.ask > 0 ? std::round((l1.bid + l1.ask) * 50) / 100 : l1.last;
  // The further prices lie one, two and three cents from the reference, upward when there are
  // shares to buy: from 10.02 they are 10.03, 10.04 and 10.05. Otherwise they go down by the same
  // steps.
  const double lean = e.buyShares > 0 ? 0.01 : -0.01;
  quote::Imbalance m;
  m.symbol = e.symbol;
  m.a = e.buyShares;
  m.b = e.sellShares;
  m.presence = e.buyShares > 0 || e.sellShares > 0 ? '+' : '-';
  m.number = e.pairedShares;
  m.hasPrice = m.hasCross = true;
  m.price1 = reference;
  m.char1 = e.second < 12 * 3600 ? 'O' : 'C';
  m.kind = e.regulatory ? '1' : '0';
  m.cross = e.market;
  m.price2 = reference + lean;
  m.x = reference + 2 * lean;
  m.y = reference + 3 * lean;
  DayMessage message;
  message.text = plain.EncodeImbalance(m);
  // The listed request brings N and A, the Nasdaq one Q and S.
  message.sub = {"TI", std::string(1, e.market == 'A' ? 'N' : e.market == 'S' ? 'Q' : e.market)};
  {
    std::lock_guard<std::mutex> lock(server.Mutex());
    // Keeps the latest report of each symbol with its market, for clients that subscribe later:
    // OnRequest adds the matching ones to its reply to "TI".
    server.imbalances_[e.symbol] = {message.sub.second, message.text};
  }
  return message;
}

void QuoteServer::StreamWake::Dispatch(const LiveMarket::Tick& tick) {
  // A halted stock's step changes nothing.
  if (tick.venues.empty() && tick.prints.empty() && !tick.indexes) return;
  for (Out& o : outs) DispatchTo(o, tick);
}

// One message to a subscriber: written while the session is open, else counted as skipped and
// kept in its behind set for a snapshot later.
template <class Encode>
void QuoteServer::StreamWake::Send(Out& o, const char* kind, const std::string& key, Encode&& encode) {
  // encode is a function, not a text, so the message is built only for a session that is
  // subscribed and open; the others cost one lookup.
  std::pair<std::string, std::string> sub{kind, key};
  Session& s = *o.session;
  if (!s.subs.count(sub)) return;
  if (o.open) {
    o.bytes += encode();
    ++messages;
  } else {
    ++skipped;
    s.behind.insert(std::move(sub));
  }
}

void QuoteServer::StreamWake::DispatchTo(Out& o, const LiveMarket::Tick& tick) {
  Session& s = *o.session;
  backlog = std::max(backlog, s.queued + o.bytes.size());
  // Tested once per tick, before its messages are added, so a tick goes out whole and the bound
  // can be passed by one tick's output. What was gathered before the session closed is still
  // written.
  if (o.open && s.queued + o.bytes.size() > bound) o.open = false;
  const std::string& symbol = tick.symbol;
  Send(o, "1", symbol, [&] { return s.enc.EncodeL1Update(server.market_->Level1Update(symbol)); });
  if (s.subs.count({"2", symbol})) SendVenues(o, symbol, tick.venues, tick.was);
  for (const LiveMarket::Print& p : tick.prints)
    Send(o, "T", symbol, [&] {
      // The second price carries the day's VWAP (the charts' VWAP study reads it).
      return s.enc.EncodeTradeUpdate({symbol, p.price, p.shares, p.flags, p.time, p.venue, p.vwap, "", ""});
    });
  for (const std::string& venue : tick.venues)
    Send(o, "E", symbol + "|" + venue, [&] {
      // BookText needs the mutex and the stream's steps run without it. It is locked just for this
      // text, so other threads are not kept waiting for a whole wake.
      std::lock_guard<std::mutex> lock(server.Mutex());
      return server.BookText("ES", symbol, venue);
    });
  if (!tick.options.empty() || !tick.optionPrints.empty()) SendOptions(o, tick);
  if (tick.indexes) SendIndexes(o);
}

// The options whose books changed (all of an underlier's chain when it moved), to their
// subscribers: level 1, greeks and the exchanges' quotes; and the options' prints.
void QuoteServer::StreamWake::SendOptions(Out& o, const LiveMarket::Tick& tick) {
  Session& s = *o.session;
  for (const std::string& option : tick.options) {
    const bool level1 = s.subs.count({"1", option}) != 0, greeks = s.subs.count({"M", option}) != 0;
    const bool book = s.subs.count({"2", option}) != 0;
    // An option nobody on this session watches is left before its figures are worked out. A move
    // of the underlier brings its whole chain, so this saves most where few are watched.
    if (!level1 && !greeks && !book) continue;
    const OptionQuote q = server.market_->OptionFigures(option);
    Send(o, "1", option, [&] { return quote::OptionLevel1Update(option, q.bid, q.ask, q.bidSize, q.askSize); });
    Send(o, "M", option, [&] { return quote::GreeksUpdate(option, q.MessageOrder().data()); });
    // All option exchanges are offered, not only the tick's venues, which belong to the underlier.
    // The earlier quotes are found under the option's own symbol.
    if (book) SendVenues(o, option, LiveMarket::OptionExchanges(), tick.was);
  }
  for (const LiveMarket::OptionPrint& p : tick.optionPrints)
    Send(o, "T", p.option, [&] {
      return quote::OptionTradeUpdate(p.option, p.price, p.contracts, p.time, p.volume, p.exchange, ' ', 0);
    });
}

// The venues' new quotes of a symbol as level 2 updates, told in two rounds so that a montage
// never shows a crossed or locked book between them: first every quote that only falls back
// (a lower bid, a higher offer, a side gone), and the falling sides of those that also come
// forward (the side that comes forward pulled meanwhile); then the quotes that come forward.
// Each round keeps the montage as it was or further apart; the second ends where the book is.
void QuoteServer::StreamWake::SendVenues(Out& o, const std::string& symbol, const std::vector<std::string>& venues,
                                         const std::map<std::string, std::vector<LiveMarket::Was>>& wasBySymbol) {
  Session& s = *o.session;
  static const std::vector<LiveMarket::Was> kNone;
  auto of = wasBySymbol.find(symbol);
  const std::vector<LiveMarket::Was>& was = of == wasBySymbol.end() ? kNone : of->second;
  std::vector<quote::L2Update> back, forward;
  for (const std::string& venue : venues) {
    // An ECN's quotes go to its own book, as in the snapshot.
    if (!server.market_->Book()->InLevel2(symbol, venue, 100)) continue;
    quote::L2Update now = server.market_->VenueQuote(symbol, venue);
    auto before = std::find_if(was.begin(), was.end(), [&](const LiveMarket::Was& w) { return w.venue == venue; });
    // Unknown before (an order of ours took from it): it only fell back.
    const bool bidForward = before != was.end() && now.bidSize > 0 && (before->bid <= 0 || now.bid > before->bid + 1e-9);
    // An offer comes forward when it is lower than before or appears where there was none. The
    // small margin keeps rounding in the doubles from counting as a move.
    const bool askForward = before != was.end() && now.askSize > 0 && (before->ask <= 0 || now.ask < before->ask - 1e-9);
    if (!bidForward && !askForward) {
      back.push_back(now);
      continue;
    }
    // One side comes forward and the other does not. From 10.00 / 10.05 to 10.02 / 10.06, the
    // first round sends no bid and 10.06, the second 10.02 / 10.06. When both sides come forward,
    // the venue's old quote stays until the second round.
    if (bidForward != askForward) {
      quote::L2Update pulled = now;
      (bidForward ? pulled.bid : pulled.ask) = 0;
      (bidForward ? pulled.bidSize : pulled.askSize) = 0;
      back.push_back(pulled);
    }
    forward.push_back(now);
  }
  for (const auto* round : {&back, &forward})
    for (const quote::L2Update& m : *round) Send(o, "2", symbol, [&] { return s.enc.EncodeL2Update(m); });
}

void QuoteServer::StreamWake::SendIndexes(Out& o) {
  Session& s = *o.session;
  for (const std::string& index : indexes) {
    double p[5];
    std::string name;
    // Skips the values of an index that this session watches in neither form.
    if (!s.subs.count({"D", index}) && !s.subs.count({"1", index})) continue;
    server.market_->IndexValues(index, p, name);
    Send(o, "D", index, [&] { return quote::IndexUpdate(index, p[0], p[1]); });
    // As level 1 an index has only a last price: no bid, ask or size is set.
    Send(o, "1", index, [&] {
      quote::L1Update m;
      m.symbol = index;
      m.hasTrade = true;
      m.last = p[0];
      return s.enc.EncodeL1Update(m);
    });
  }
}

// Every minute bar finished since the last wake, to the sessions that watch its chart.
void QuoteServer::StreamWake::AddChangedMinutes() {
  // Taken on each wake, watched or not, which empties the market's list, so a client that
  // subscribes later does not get old bars as new ones. The text is made for the first watcher and
  // reused for the rest. A closed session misses the bar, with no entry in its behind set.
  for (const auto& [symbol, bar] : server.market_->TakeChangedMinutes()) {
    const double p[4] = {bar.open, bar.high, bar.low, bar.close};
    std::string text;
    for (Out& o : outs) {
      if (!o.open || !o.session->subs.count({"H", symbol})) continue;
      if (text.empty()) text = quote::ChartUpdate(symbol, bar.minute / 60, bar.minute % 60, p, bar.volume);
      o.bytes += text;
      ++messages;
    }
  }
}

void QuoteServer::StreamWake::Flush() {
  // One write per session and wake, however many messages were gathered. It goes past Held, which
  // is possible because a session on hold is never open and so has no bytes here, and HoldOutput
  // changes the hold only on this same thread.
  for (Out& o : outs)
    if (!o.bytes.empty()) WriteNow(*o.session, o.bytes.data(), o.bytes.size());
}

void QuoteServer::StreamWake::Record(uint64_t steps, double cpu) {
  std::lock_guard<std::mutex> lock(server.Mutex());
  server.stats_.steps += steps;
  server.stats_.messages += messages;
  server.stats_.skipped += skipped;
  // The largest queue seen in any wake, not a sum like the others; it shows how near the slowest
  // session came to the bound.
  server.stats_.largestBacklog = std::max(server.stats_.largestBacklog, backlog);
  server.stats_.cpuSeconds += ThreadCpuSeconds() - cpu;
}

}  // namespace nbsim
