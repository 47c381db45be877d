/*
 * Plays the broker's side of an order link over TCP or TLS: clients log on, send fixed-column
 * order and cancel lines, and get SENT, EXECUTED, CANCELED and similar replies while orders fill
 * on simulated books. A read goes through StartRead, OnData and OnLine to a handler such as
 * OnOrder, which stores the order and matches it; results come back through Fill or CancelOrder to
 * Reply, which numbers and ledgers them, and then Write and Flush. Sockets are served by one Asio
 * thread while other threads drive the scenario methods. Both sides share the state under mutex_,
 * which is not recursive: entry points and handlers lock it, and the helpers they call expect it
 * held. Orders stay in orders_ once ended, so pointers to them remain valid and DayHistory can
 * replay the day.
 */
#include "sim/ExecutorServer.h"

#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "sim/Listen.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "runtime/TimeInForce.h"

using nborders::Order;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifImmediateOrCancel;

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;
namespace W = ExecutorWire;

namespace {
// Bounds the unfinished input a connection may hold: 1 << 20 is 1,048,576 bytes. OnData closes the
// session past it.
constexpr size_t kMaxLine = 1 << 20;

// Drops a backslash and keeps the character after it, whatever it is, so a\,b becomes a,b and a
// doubled backslash becomes one. A backslash that ends the text has nothing to escape and is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The mask lets through the offsets 0, 1, 4 and 5 from 'B', which are B, C, F and G, and G is then
// taken out. So B, C and F buy and any other letter sells: 'S' is 17 away, and 17 & 0xFA is 16,
// not 0.
bool IsBuy(char side) { return ((side - 'B') & 0xFA) == 0 && side != 'G'; }

// A leading '!' marks an option. The empty symbol, which a complex order can have, is not one.
bool IsOptionSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }

// An option trades with its underlier: "!AAPL/261218C22.5000" is halted with AAPL.
std::string UnderlierOf(const std::string& symbol) {
  // For "!XYZ/261218C22.5000" the slash is at index 4, so three characters from index 1 give XYZ.
  // Without a slash the whole text after the '!' is taken.
  if (!IsOptionSymbol(symbol)) return symbol;
  return symbol.substr(1, symbol.find('/') == std::string::npos ? std::string::npos : symbol.find('/') - 1);
}

// A bracketed tag of the order type letters ("[X][LX]").
bool HasTag(const std::string& tags, const char* tag) { return tags.find(std::string("[") + tag + "]") != std::string::npos; }

// A std::string of its own, so that the conditionals in Match and MatchBook can choose between it
// and an order's own strings, and MatchBook can bind a reference to the choice.
const std::string kEveryVenue = ScenarioBook::kEveryVenue;
}  // namespace

// One client link with its buffers and logons. Handlers capture it by shared_ptr, so it outlives
// its removal from sessions_ until the last pending operation has returned.
struct ExecutorServer::Session {
  explicit Session(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  // Set for a TLS link and null for a plain one. The stream refers to socket, so socket has to
  // stay declared before it in order to be destroyed after it.
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;
  // Bytes read and not yet consumed as lines; an unfinished line waits here for the next read.
  std::string in;
  char buf[65536];
  // Messages waiting their turn. Flush sends one at a time, and writing is true while one is on
  // its way.
  std::deque<std::string> out;
  bool writing = false;
  bool closed = false;
  // The accounts logged on over this connection (by their 6-column names): the trader's own
  // and the other accounts the trader trades, each with its own link.
  std::map<std::string, Logon> logons;
  std::string device;
  // The link of the account here; null when the account has not logged on over it.
  Logon* LogonOf(const std::string& account) {
    auto it = logons.find(account);
    return it == logons.end() ? nullptr : &it->second;
  }
  bool scripted = false;  // a device of the scenario, not a connection
  bool halfOpen = false;  // lines read are lost, nothing is written
  size_t queued = 0;      // bytes written to it and not sent yet
  bool dropped = false;   // past the bound of unsent bytes: nothing more is queued
  bool loggedOff = false;  // its logout came: it closes once what it was sent is out
};

// Keeps Asio out of the header. The acceptor is built on io and has to be destroyed before it, so
// io stays the first member.
struct ExecutorServer::Net {
  asio::io_context io;
  // Keeps io.run() from returning while no operation is pending; resetting it lets the thread end.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
};

ExecutorServer::ExecutorServer() : net_(std::make_unique<Net>()), book_(std::make_shared<ScenarioBook>()) {}

ExecutorServer::~ExecutorServer() {
  // The sockets are closed on the Asio thread, which uses them. Closing them ends the pending
  // accept and reads, and with the work guard gone run() can return. The handlers cut off this way
  // still touch this object, so the join has to come before the members are destroyed.
  asio::post(net_->io, [this] {
    boost::system::error_code ec;
    net_->acceptor.close(ec);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : sessions_) s->socket.close(ec);
    sessions_.clear();
    connections_ = 0;
  });
  net_->work.reset();
  if (thread_.joinable()) thread_.join();
}

// Returns the port in use, or 0 when listening or the TLS setup fails. The port is read back from
// the acceptor rather than taken from the argument, so the caller gets the one really bound.
uint16_t ExecutorServer::Start(uint16_t port, std::optional<ExecutorTls> tls) {
  if (!ListenOnLoopback(net_->acceptor, port)) return 0;
  if (tls && !(ssl_ = MakeServerTls(tls->certPem, tls->keyPem))) return 0;
  port_ = net_->acceptor.local_endpoint().port();
  net_->work.emplace(net_->io.get_executor());
  // The first accept is queued before the thread starts, so run() finds work at once.
  Accept();
  thread_ = std::thread([this] { net_->io.run(); });
  return port_;
}

bool ExecutorServer::LoadScenarioFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  return LoadScenarioText(s.str());
}

// Applies the lines in order and stops at the first one it cannot take. The lines before it have
// already taken effect, so false can mean a half-loaded scenario.
bool ExecutorServer::LoadScenarioText(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "account") {
      std::string name, password, option;
      words >> name >> password;
      bool shortAllowed = true;
      double limit = 0, buyingPower = 0;
      // Options come in any order, and limit and bp take the next word as their value: "account T1
      // pw noshort limit 50000" forbids short sales and caps an order's value at 50000. An option
      // with another name is passed over.
      while (words >> option) {
        if (option == "noshort") shortAllowed = false;
        if (option == "limit") words >> limit;
        if (option == "bp") words >> buyingPower;
      }
      if (name.empty()) return false;
      AddAccount(name, password, shortAllowed, limit);
      // Keyed by the same six characters AddAccount uses, so a longer name reaches the same
      // account.
      if (buyingPower > 0) accounts_[name.substr(0, 6)].buyingPower = buyingPower;
    } else if (verb == "liquidity") {
      std::string symbol;
      char side = 0;
      double price = 0;
      int32_t shares = 0;
      if (!(words >> symbol >> side >> price >> shares)) return false;
      AddLiquidity(symbol, side, price, shares);
    } else if (verb == "book") {
      // A venue's quote in the shared book: the quote server shows it, orders routed there fill on it.
      std::lock_guard<std::mutex> lock(mutex_);
      if (book_->LoadLine(line) != 1) return false;
    } else if (verb == "fault") {
      static const std::map<std::string, Fault> kNames = {
          {"duplicate-sent", Fault::kDuplicateSent},
          {"duplicate-executed", Fault::kDuplicateExecuted},
          {"duplicate-canceled", Fault::kDuplicateCanceled},
          {"executed-before-sent", Fault::kExecutedBeforeSent},
          {"fill-after-cancel", Fault::kFillAfterCancel},
          {"overfill", Fault::kOverfill},
          {"sequence-gap", Fault::kSequenceGap},
          {"sequence-regression", Fault::kSequenceRegression},
          {"disconnect-after-sent", Fault::kDisconnectAfterSent},
          {"disconnect-before-sent", Fault::kDisconnectBeforeSent},
          {"half-open-after-sent", Fault::kHalfOpenAfterSent}};
      std::string name;
      words >> name;
      auto it = kNames.find(name);
      if (it == kNames.end()) return false;
      AddFault(it->second);
    } else if (verb == "pending-first") {
      // Makes OnOrder send a PENDING reply ahead of each accepted order's SENT.
      SetPendingFirst(true);
    } else if (int taken = Book()->LoadLine(line); taken != 0) {
      if (taken < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Accounts are keyed by the first six characters of the name, the width the records carry, so two
// names that share them are one account. Adding an account again replaces its password, short
// permission and limit but keeps its ledger, links and reply sequence. A risk limit of 0 turns the
// value check in OnOrder off.
void ExecutorServer::AddAccount(const std::string& name, const std::string& password, bool shortAllowed,
                                double riskLimit) {
  std::lock_guard<std::mutex> lock(mutex_);
  Account& a = accounts_[name.substr(0, 6)];
  a.password = password;
  a.shortAllowed = shortAllowed;
  a.riskLimit = riskLimit;
}

// Adds a level that incoming orders can take in Match. Side 'B' is a bid and any other letter an
// offer. Orders already resting are not matched against it here.
void ExecutorServer::AddLiquidity(const std::string& symbol, char side, double price, int32_t shares) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& levels = side == 'B' ? bids_[symbol] : offers_[symbol];
  levels.push_back({price, shares});
  // Match takes from the front, so the best price comes first: bids of 10.00 and 10.05 are kept as
  // 10.05, 10.00. The stable sort leaves levels of equal price in the order they were added.
  std::stable_sort(levels.begin(), levels.end(), [side](const Level& a, const Level& b) {
    return side == 'B' ? a.price > b.price : a.price < b.price;
  });
}

void ExecutorServer::SetRefuseWriteMoves(bool refuse) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseWriteMoves_ = refuse;
}

// While on, Reply puts its lines in held_ instead of sending them. Turning it off does not send
// those already held; ReleaseHeld does.
void ExecutorServer::SetStepMode(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  stepMode_ = on;
}

// Sends up to n held replies, oldest first, or all of them when n is negative, and returns how
// many left the queue. The account's links are looked up now, so a link that logged on after the
// reply was made gets it too, and a reply with no link left still counts.
int ExecutorServer::ReleaseHeld(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  int sent = 0;
  while (!held_.empty() && (n < 0 || sent < n)) {
    auto [account, line] = held_.front();
    held_.pop_front();
    for (auto& s : SessionsOf(account)) Write(s, line + "\r\n");
    ++sent;
  }
  return sent;
}

// Time moves only through this call. An order with a lifetime ends once the clock reaches its
// expiresAt: entered at 1000 for 60 seconds, it is cancelled by SetClock(1060). An expiresAt of 0
// means no expiry.
void ExecutorServer::SetClock(int64_t seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = seconds;
  for (auto& [key, o] : orders_)
    if (o.open > 0 && o.expiresAt && o.expiresAt <= clock_) CancelOrder(o, "CANCELED");
}

// While silent, lines are still read and kept in received_ but not acted on, and Write discards
// what it is given. Nothing discarded is sent later.
void ExecutorServer::GoSilent(bool silent) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = silent;
}

// The bytes go out as given, without a line end, a sequence or a ledger entry, and also to
// connections that have not logged on.
void ExecutorServer::SendRaw(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& s : sessions_) Write(s, bytes);
}

void ExecutorServer::SendPing() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string line(W::ping::kAnswerWidth, ' ');
  W::PutNumber(line, W::ping::kStamp, 7);
  W::PutNumber(line, W::ping::kSequence, 42);
  line[W::ping::kKind] = 'Q';
  W::PutText(line, W::ping::kWord, "PING");
  for (auto& s : sessions_) Write(s, line + "\r\n");
}

// Tells the account's links that they are logged out but changes nothing here: the logons and the
// connections stay until the client acts. It is written directly, so it takes no reply sequence
// and does not show in the ledger.
void ExecutorServer::RemoteLogout(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string line = Skeleton(account, 0, "", "LOGOUT");
  for (auto& s : SessionsOf(account)) Write(s, line + "\r\n");
}

void ExecutorServer::DisconnectAll() {
  // Runs on the Asio thread, so the links may still be up when this returns. The set is copied
  // because Close erases from sessions_ during the loop.
  asio::post(net_->io, [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    auto all = sessions_;
    for (auto& s : all) Close(s);
  });
}

void ExecutorServer::HalfOpen(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  HalfOpenLocked(account);
}

// For callers that hold mutex_ already, such as OnOrder. From here on OnData throws away what
// arrives and Write sends nothing, while the socket stays open.
void ExecutorServer::HalfOpenLocked(const std::string& account) {
  // What was written before still arrives.
  for (auto& s : SessionsOf(account)) s->halfOpen = true;
}

// Kills the open orders in exactly this symbol, not the options on it. It does not mark the symbol
// as halted, so later orders still trade; OnTrading is what holds orders back.
void ExecutorServer::Halt(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, o] : orders_) {
    if (o.open <= 0 || o.symbol != symbol) continue;
    std::string line = Skeleton(o.account, o.key, o.symbol, "KILLED");
    // The KILLED reply carries the shares that were still open, so they are written before open is
    // set to 0.
    W::PutNumber(line, W::reply::kShares, o.open);
    o.open = 0;
    Reply(o.account, line);
  }
}

// A trade in the outside market, which fills resting orders that stood at its price or better.
// When the buyer took, those are sells at or below the price. A taker of 300 at 10.05 against
// sells of 100 at 10.00 and 500 at 10.05 fills 100 at 10.00, then 200 at 10.05, and 300 is
// returned.
int32_t ExecutorServer::MarketTrade(const std::string& symbol, bool buyerTook, double price, int32_t shares) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Trading(symbol)) return 0;
  int32_t filled = 0;
  while (shares > 0) {
    Order* best = nullptr;
    for (Order* r : OpenOf(symbol)) {
      // Passes over orders that have no place in the book at a price, and those on the same side
      // as the taker.
      if (r->market || r->complex || Waits(*r) || IsBuy(r->side) == buyerTook) continue;
      // The 1e-9 absorbs floating-point noise, so a price meant to be equal still counts as
      // reached.
      if (buyerTook ? r->price > price + 1e-9 : r->price < price - 1e-9) continue;
      // Best price first, and at the same price the lowest seq, the order that came first.
      if (!best || (buyerTook ? r->price < best->price : r->price > best->price) ||
          (r->price == best->price && r->seq < best->seq))
        best = r;
    }
    if (!best) break;
    const int32_t n = std::min(shares, best->open);
    Fill(*best, n, best->price, 'A');
    shares -= n;
    filled += n;
  }
  // The trade prints once at its own price, even if it filled nobody here, because it can still
  // set off stops.
  Printed(symbol, price);
  cv_.notify_all();
  return filled;
}

void ExecutorServer::OnPrint(const std::string& symbol, bool buyerTook, double price, int32_t shares) {
  MarketTrade(symbol, buyerTook, price, shares);
}

// An empty symbol stands for the whole market. A symbol halted on its own stays halted when the
// market opens, since Trading needs both conditions.
void ExecutorServer::OnTrading(const std::string& symbol, bool trading) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (symbol.empty())
    marketClosed_ = !trading;
  else if (trading)
    halted_.erase(symbol);
  else
    halted_.insert(symbol);
  if (trading) Resume(symbol);
  cv_.notify_all();
}

void ExecutorServer::OnOptionQuotes(const std::string& underlier) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Trading(underlier)) return;
  // The underlier's resting option orders and the complex orders with a leg on it meet the
  // new books.
  const std::string prefix = "!" + underlier + "/";
  // The orders are gathered before any is matched: matching prunes the lists being walked and can
  // add entries to the map. One that an earlier match has filled by its turn is skipped by the
  // open check in MatchBook or MatchComplex.
  std::vector<Order*> meet;
  for (auto& [symbol, open] : openBySymbol_) {
    if (symbol.rfind(prefix, 0) != 0 && !symbol.empty()) continue;
    for (Order* o : OpenOf(symbol)) {
      if (o->open <= 0 || Waits(*o)) continue;
      if (o->complex && std::none_of(o->legs.begin(), o->legs.end(), [&](const Order::Leg& l) {
            return UnderlierOf(l.symbol) == underlier;
          }))
        continue;
      meet.push_back(o);
    }
  }
  for (Order* o : meet) {
    if (o->complex)
      MatchComplex(*o);
    else
      MatchBook(*o);
  }
  if (!meet.empty()) cv_.notify_all();
}

int ExecutorServer::WaitingOrders(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& [key, o] : orders_) n += o.open > 0 && o.symbol == symbol && Waits(o);
  return n;
}

void ExecutorServer::SetMaxQueuedBytes(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  maxQueued_ = bytes;
}

int ExecutorServer::DroppedConnections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

// An option follows its underlier, so halting XYZ stops "!XYZ/..." too.
bool ExecutorServer::Trading(const std::string& symbol) const {
  return !marketClosed_ && !halted_.count(UnderlierOf(symbol));
}

// The orders held while the symbol could not trade meet the book, oldest first.
void ExecutorServer::Resume(const std::string& underlier) {
  std::vector<Order*> held;
  // Keys are handed out in rising order and the map is sorted by them, which gives the oldest
  // first.
  for (auto& [key, o] : orders_) {
    if (o.open <= 0 || !o.waiting) continue;
    // A complex order is looked up by its first leg's underlier, but it is released only when
    // every leg can trade. If another leg is still halted, it stays waiting.
    const std::string& symbol = o.complex && !o.legs.empty() ? o.legs.front().symbol : o.symbol;
    if (!underlier.empty() && UnderlierOf(symbol) != underlier) continue;
    if (o.complex ? std::all_of(o.legs.begin(), o.legs.end(), [&](const Order::Leg& l) { return Trading(l.symbol); })
                  : Trading(o.symbol))
      held.push_back(&o);
  }
  for (Order* o : held) {
    o->waiting = false;
    if (o->trigger != Order::Trigger::kNone) continue;  // a stop waits for its trigger again
    if (o->complex)
      MatchComplex(*o);
    else
      Match(*o, nullptr);
  }
}

// Records a print and fires the stops it reaches. A fired stop can trade and so print again, which
// calls this method from inside itself; the inner call only queues its print, and the outer loop
// takes it next. This keeps the prints in order and the recursion shallow.
void ExecutorServer::Printed(const std::string& symbol, double price) {
  lastPrint_[symbol] = price;
  printsToCheck_.emplace_back(symbol, price);
  if (checkingPrints_) return;  // a fill of a stop that fired: its prints are checked in turn
  checkingPrints_ = true;
  while (!printsToCheck_.empty()) {
    const auto [printed, at] = printsToCheck_.front();
    printsToCheck_.pop_front();
    // Collected first and fired afterwards, because Fire goes on to Match, which prunes the list
    // being walked here.
    std::vector<Order*> fired;
    for (Order* o : OpenOf(printed)) {
      if (o->trigger == Order::Trigger::kNone || o->waiting) continue;
      FollowTrail(*o, at);
      const bool buy = IsBuy(o->side);
      // A buy stop fires at or above its price and a sell stop at or below: a sell stop at 20.00
      // fires on a print of 19.98.
      if (o->stopSet && (buy ? at >= o->stopPrice - 1e-9 : at <= o->stopPrice + 1e-9)) fired.push_back(o);
    }
    for (Order* o : fired) Fire(*o);
  }
  checkingPrints_ = false;
}

// A trailing stop keeps its amount behind the best price the market has traded at since.
void ExecutorServer::FollowTrail(Order& o, double price) {
  if (o.trigger != Order::Trigger::kTrailing) return;
  const bool buy = IsBuy(o.side);
  const double stop = buy ? price + o.trail : price - o.trail;
  // No reference price was known at entry, so the first print sets the stop.
  if (!o.stopSet) {
    o.stopPrice = stop;
    o.stopSet = true;
    return;
  }
  o.stopPrice = buy ? std::min(o.stopPrice, stop) : std::max(o.stopPrice, stop);
}

// The stop goes to the market: a market order, or a stop limit's limit order, that takes the
// best of every venue and joins the book behind the orders there.
void ExecutorServer::Fire(Order& o) {
  // A stop fired just before from the same print may have traded with this order or used it up.
  if (o.open <= 0) return;
  const bool limit = o.trigger == Order::Trigger::kStopLimit;
  // Cleared before matching, so the order is no longer taken for a stop by the prints its own
  // fills cause.
  o.trigger = Order::Trigger::kNone;
  o.market = !limit;
  o.price = limit ? o.limitPrice : 0;
  o.smart = true;
  o.seq = ++orderSeq_;
  Match(o, nullptr);
}

// Returns a copy, looked up by the first six characters of the name. An unknown account gives an
// empty list.
std::vector<ExecutorServer::LedgerEntry> ExecutorServer::Ledger(const std::string& account) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account.substr(0, 6));
  return it == accounts_.end() ? std::vector<LedgerEntry>{} : it->second.ledger;
}

std::vector<std::string> ExecutorServer::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// Takes no lock, so unlike Ledger or RestingOrders it can be called from a WaitUntil predicate.
int ExecutorServer::Connections() { return connections_; }

// Counts every open order in the symbol, including stops and orders held by a halt.
int ExecutorServer::RestingOrders(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& [key, o] : orders_) n += o.open > 0 && o.symbol == symbol;
  return n;
}

// Waits up to 10 seconds and returns the predicate's last result. The predicate runs with mutex_
// held, so it must not call a method that locks it. It is checked again when cv_ is notified, so a
// change made without a notification may go unseen until the time is up.
bool ExecutorServer::WaitUntil(const std::function<bool()>& pred) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, std::chrono::seconds(10), pred);
}

void ExecutorServer::Accept() {
  net_->acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    // An error, such as the acceptor being closed, ends the chain; otherwise the handler asks for
    // the next connection at its end.
    if (ec) return;
    auto s = std::make_shared<Session>(std::move(socket));
    s->socket.set_option(tcp::no_delay(true));
    if (ssl_) {
      s->tls = std::make_unique<asio::ssl::stream<tcp::socket&>>(s->socket, *ssl_);
      // A TLS link joins sessions_ only after its handshake, so no broadcast writes to it before
      // it can carry data. When the handshake fails, the handler's reference goes and the session
      // with it.
      s->tls->async_handshake(asio::ssl::stream_base::server, [this, s](boost::system::error_code hec) {
        if (hec) return;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          sessions_.insert(s);
          connections_ = static_cast<int>(sessions_.size());
        }
        cv_.notify_all();
        StartRead(s);
      });
    } else {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.insert(s);
        connections_ = static_cast<int>(sessions_.size());
      }
      cv_.notify_all();
      StartRead(s);
    }
    Accept();
  });
}

// Keeps one read pending per session, because buf is reused and the next read may start only after
// its bytes are copied out. The handler holds the session alive. A failed read, the peer's close
// included, ends in Close.
void ExecutorServer::StartRead(const std::shared_ptr<Session>& s) {
  auto handler = [this, s](boost::system::error_code ec, size_t n) {
    if (ec) {
      std::lock_guard<std::mutex> lock(mutex_);
      Close(s);
      return;
    }
    s->in.append(s->buf, n);
    OnData(s);
    if (!s->closed) StartRead(s);
  };
  if (s->tls)
    s->tls->async_read_some(asio::buffer(s->buf), handler);
  else
    s->socket.async_read_some(asio::buffer(s->buf), handler);
}

// The hook sees each complete line before it is handled, and while the server is silent too. It is
// called with mutex_ held, so it must not call back into a method that locks.
void ExecutorServer::SetLineHook(std::function<void(const std::string& line)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  lineHook_ = std::move(hook);
}

// Cuts the buffered bytes into lines and handles them one by one. A line may arrive over several
// reads, or many in one.
void ExecutorServer::OnData(const std::shared_ptr<Session>& s) {
  std::lock_guard<std::mutex> lock(mutex_);
  const char* begin = s->in.data();
  const char* end = begin + s->in.size();
  const char* p = begin;
  // The flags are tested again for each line, since handling one can make the link half-open or
  // log it off. What follows in the buffer is then discarded below.
  while (p < end && !s->halfOpen && !s->loggedOff) {
    W::LineSpan span = W::FindLine(p, end);
    // No line end yet: the rest stays in the buffer for the next read.
    if (span.lineEnd == span.next) break;
    std::string line(p, span.lineEnd);
    p = span.next;
    if (lineHook_) lineHook_(line);
    received_.push_back(line);
    if (!silent_) OnLine(s, line);
  }
  if (s->halfOpen || s->loggedOff) p = end;
  s->in.erase(0, static_cast<size_t>(p - begin));
  // Runs after the whole read rather than at the order's own line, because a complex order's legs
  // follow as separate lines and it cannot be priced without them.
  MatchPendingComplex();
  // Complete lines have been erased by now, so this measures one unfinished line.
  if (s->in.size() > kMaxLine) Close(s);
  cv_.notify_all();
}

// Makes the part that replies share: a line of spaces with key, account, symbol and word in their
// columns. Callers add their own fields, and widen the line first when those lie beyond
// kLineWidth.
std::string ExecutorServer::Skeleton(const std::string& account, int32_t key, const std::string& symbol,
                                     const char* word) {
  namespace c = W::reply;
  std::string line(c::kLineWidth, ' ');
  W::PutNumber(line, c::kOrderKey, key);
  W::PutText(line, c::kAccount, account);
  W::PutText(line, c::kSymbol, symbol);  // a longer symbol's first characters; EXECUTED adds it whole
  W::PutText(line, c::kWord, word);
  return line;
}

// Returns a copy of the pointers, so callers may close the sessions while walking it. A scripted
// device is not in sessions_ and so does not appear.
std::vector<std::shared_ptr<ExecutorServer::Session>> ExecutorServer::SessionsOf(const std::string& account) {
  std::vector<std::shared_ptr<Session>> out;
  for (auto& s : sessions_)
    if (s->logons.count(account)) out.push_back(s);
  return out;
}

// The way out for order replies: it numbers the line, ledgers it, then holds or sends it. The
// ledger gets the line even when no link is up, which is what lets DayHistory tell a reconnecting
// client what it missed. With only set, just that session gets it.
void ExecutorServer::Reply(const std::string& account, std::string line, Session* only) {
  auto it = accounts_.find(account);
  if (it != accounts_.end()) {
    // With the sequence at 10 the next reply would be 11; the gap makes it 16 and the regression
    // makes it 9.
    if (Take(Fault::kSequenceGap)) it->second.sequence += 5;
    if (Take(Fault::kSequenceRegression)) it->second.sequence -= 2;
    int32_t seq = ++it->second.sequence;
    // The account's reply sequence, where a multi-link workstation reads it.
    const std::string word = W::TextTrimmed(line, W::reply::kWord);
    if (word == "SENT")
      W::PutNumber(line, W::sent::kSequence, seq);
    else if (word == "PENDING")
      W::PutNumber(line, W::pending::kSequence, seq);
    else if (word == "EXECUTED")
      W::PutNumber(line, W::executed::kSequence, seq);
    else if (word == "CANCELED" || word == "PARTIALCXL" || word == "KILLED" || word == "REJECTED")
      W::PutNumber(line, W::reply::kSequence, seq);
    it->second.ledger.push_back({false, seq, line});
  }
  if (stepMode_) {
    // Only the account is kept with the line, so on release it goes to all of the account's links,
    // even if it was meant for one.
    held_.emplace_back(account, line);
    return;
  }
  for (auto& s : sessions_)
    if (only ? s.get() == only : s->logons.count(account) != 0) Write(s, line + "\r\n");
}

// Queues bytes for a session and may be called from any thread that holds mutex_. Bytes for a
// session that is closed, half-open or dropped, or sent while the server is silent, are discarded.
void ExecutorServer::Write(const std::shared_ptr<Session>& s, const std::string& bytes) {
  if (s->closed || silent_ || s->halfOpen || s->dropped) return;
  // Counts what is waiting and what is being written; Flush takes the bytes off when a write
  // completes.
  s->queued += bytes.size();
  if (s->queued > maxQueued_) {
    // Its peer does not read: dropped as a lost connection, on the Asio thread (callers may be
    // walking the sessions).
    s->dropped = true;
    s->out.clear();
    ++dropped_;
    asio::post(net_->io, [this, s] {
      std::lock_guard<std::mutex> lock(mutex_);
      Close(s);
    });
    return;
  }
  s->out.push_back(bytes);
  // Writes start on the Asio thread; test threads hand them over.
  asio::post(net_->io, [this, s] {
    std::lock_guard<std::mutex> lock(mutex_);
    Flush(s);
  });
}

void ExecutorServer::Flush(const std::shared_ptr<Session>& s) {
  // Asio allows one async_write at a time on a stream, and a second would mix its bytes with the
  // first. The completion handler calls Flush again for the next message.
  if (s->writing || s->closed) return;
  if (s->out.empty()) {
    // The last message of a logged-off link has been written, so the connection can end now.
    if (s->loggedOff) Close(s);
    return;
  }
  s->writing = true;
  // The handler shares ownership of the text, since the buffer must stay valid until the write
  // completes.
  auto data = std::make_shared<std::string>(std::move(s->out.front()));
  s->out.pop_front();
  auto done = [this, s, data](boost::system::error_code ec, size_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    s->writing = false;
    s->queued -= std::min(s->queued, data->size());
    if (ec) {
      Close(s);
      return;
    }
    Flush(s);
  };
  if (s->tls)
    asio::async_write(*s->tls, asio::buffer(*data), done);
  else
    asio::async_write(s->socket, asio::buffer(*data), done);
}

// Ends a session once; later calls return at the first check, so a failed read and a failed write
// may both come here. s must not refer to the element inside sessions_ itself, because the erase
// destroys that element while the session is still needed below.
void ExecutorServer::Close(const std::shared_ptr<Session>& s) {
  if (s->closed) return;
  // Set before the cancels further down, so Write no longer queues anything for this link.
  s->closed = true;
  // With an error_code these calls report failure instead of throwing, for example when the peer
  // has already gone.
  boost::system::error_code ec;
  s->socket.shutdown(tcp::socket::shutdown_both, ec);
  s->socket.close(ec);
  sessions_.erase(s);
  connections_ = static_cast<int>(sessions_.size());
  // Auto-cancel at logoff: the link's orders go when its connection does (a connection lost,
  // they reach the account's other links and the day's replay).
  CancelAtLogoff(*s);
  cv_.notify_all();
}

void ExecutorServer::CancelAtLogoff(const Session& s) {
  for (const auto& [account, logon] : s.logons) CancelAtLogoff(account, logon);
}

// Cancels what this link entered, if it asked for that at logon. Orders of the account's other
// links and good-till-canceled orders stay.
void ExecutorServer::CancelAtLogoff(const std::string& account, const Logon& logon) {
  if (!logon.autoCancel) return;
  for (auto& [key, o] : orders_)
    if (o.open > 0 && o.account == account && o.linkId == logon.linkId && o.tif != kTifGoodTillCanceled)
      CancelOrder(o, "CANCELED");
}

// Flush closes a logged-off link once its queue is empty. The extra Flush posted here covers the
// case where nothing is waiting and no write would complete to trigger it.
void ExecutorServer::CloseWhenWritten(const std::shared_ptr<Session>& s) {
  s->loggedOff = true;
  asio::post(net_->io, [this, s] {
    std::lock_guard<std::mutex> lock(mutex_);
    Flush(s);
  });
}

// Sends a line to its handler. The kind column is tested first, since an order is known by its C
// or R there and not by a word. Short lines and unknown words are ignored without a reply.
void ExecutorServer::OnLine(const std::shared_ptr<Session>& s, const std::string& line) {
  if (line.size() < W::record::kLeast) return;
  if (line[W::order::kKind] == 'C' || line[W::order::kKind] == 'R') {
    OnOrder(s, line);
    return;
  }
  std::string word = W::Text(line, W::record::kWord);
  if (word == "LOGON") {
    OnLogon(s, line);
  } else if (word == "CANCEL") {
    OnCancel(s, line);
  } else if (word == "OTQ") {
    OnWriteRequest(s, line);
  } else if (word == "LOGOUT") {
    OnLogoff(s, line);
  } else if (word == "PING") {
    // Only a 'Q' is answered, so the peer's 'R' to SendPing does not start an endless exchange.
    // The stamp and sequence go back as they came.
    if (W::Char(line, W::ping::kKind) == 'Q') {
      std::string reply(W::ping::kAnswerWidth, ' ');
      W::PutText(reply, W::ping::kStampAndSequence, W::Field(line, W::ping::kStampAndSequence));
      reply[W::ping::kKind] = 'R';
      W::PutText(reply, W::ping::kWord, "PING");
      Write(s, reply + "\r\n");
    }
  }
}

void ExecutorServer::OnLogoff(const std::shared_ptr<Session>& s, const std::string& line) {
  // The account the record names, else the connection's only one.
  std::string account = W::TextTrimmed(line, W::logoff::kAccount).substr(0, W::record::kAccount.width);
  if (account.empty() && s->logons.size() == 1) account = s->logons.begin()->first;
  auto logon = s->logons.find(account);
  if (logon == s->logons.end()) return;
  accounts_[account].ledger.push_back({true, 0, line});
  // As a broker logs a device off: the orders that go with it are cancelled and told on its
  // own connection, which closes once that is written and no other account is logged on over it.
  CancelAtLogoff(account, logon->second);
  s->logons.erase(logon);
  if (s->logons.empty()) CloseWhenWritten(s);
}

// Checks account and password, gives the connection a link for the account and answers LOGON+ or
// LOGON-. A connection can log on several accounts in turn. The answers go through Write, so they
// take no reply sequence.
void ExecutorServer::OnLogon(const std::shared_ptr<Session>& s, const std::string& line) {
  namespace in = W::logon;
  namespace out = W::logonanswer;
  std::string primary = W::Text(line, in::kPrimaryAccount);
  std::string device = W::Text(line, in::kDeviceId);
  std::string password = Unescape(W::Text(line, in::kPassword));
  std::string account = W::TextTrimmed(line, in::kAccount).substr(0, W::record::kAccount.width);
  // A logon that names no other account is for the primary one.
  if (account.empty()) account = primary;
  int32_t clientLink = W::Number(line, in::kLinkId);
  auto it = accounts_.find(account);
  auto deny = [&](const std::string& reason) {
    std::string r(out::kDeniedWidth, ' ');
    W::PutText(r, out::kAccount, primary);
    W::PutText(r, out::kDeviceId, device);
    W::PutText(r, out::kLinkAccount, account);
    W::PutNumber(r, out::kLinkId, clientLink);
    W::PutText(r, out::kWord, "LOGON-");
    W::PutText(r, out::kReasonAfterWord, reason);
    Write(s, r + "\r\n");
  };
  if (it == accounts_.end()) return deny("unknown account");
  if (it->second.password != password) return deny("invalid password");
  Account& a = it->second;
  s->device = device;
  Logon& logon = s->logons[account];
  // A device that names its link keeps it across reconnects; others get the next number.
  logon.linkId = clientLink > 0 ? clientLink : ++a.nextLink;
  // Keeps the counter at or above any number a device chose, so a number given out later is new.
  // With nextLink at 2, a device naming link 7 moves it to 7 and the next unnamed one gets 8.
  a.nextLink = std::max(a.nextLink, logon.linkId);
  logon.autoCancel = W::Char(line, in::kCancelAtLogoff) == 'Y';
  // Zero means no link holds write access yet, so the first to log on gets it. Later ones have to
  // ask with OTQ.
  if (a.writeLink == 0) a.writeLink = logon.linkId;
  // The ledger keeps the logon line with the password column overwritten by asterisks, at the same
  // width so the other columns do not shift.
  a.ledger.push_back({true, 0, line.substr(0, in::kPassword.start) + std::string(in::kPassword.width, '*') +
                                   line.substr(in::kPassword.end())});
  std::string r(out::kAcceptedWidth, ' ');
  W::PutText(r, out::kAccount, primary);
  W::PutText(r, out::kDeviceId, device);
  W::PutText(r, out::kLinkAccount, account);
  W::PutNumber(r, out::kLinkId, logon.linkId);
  W::PutNumber(r, out::kLinkValue, 0);
  W::PutText(r, out::kWord, "LOGON+");
  W::PutNumber(r, out::kWriteLinkId, a.writeLink);
  // The account's current reply sequence, from which a client can tell how far the day has gone.
  W::PutNumber(r, out::kLogonValue, a.sequence);
  Write(s, r + "\r\n");
  // The account's buying power, when the scenario gives one.
  if (a.buyingPower > 0) {
    std::string bp = Skeleton(account, 0, "", "BPOWER");
    W::PutPrice(bp, W::buyingpower::kAmount1, a.buyingPower, 10000);
    bp.resize(W::buyingpower::kLineWidth, ' ');
    bp[W::buyingpower::kFlag] = 'N';
    Write(s, bp + "\r\n");
  }
}

// Moves the account's write access to the asking link, since OnOrder accepts orders only from its
// holder. A connection that is not logged on for the account gets no answer.
void ExecutorServer::OnWriteRequest(const std::shared_ptr<Session>& s, const std::string& line) {
  namespace c = W::writerequest;
  std::string account = W::Text(line, c::kAccount);
  auto it = accounts_.find(account);
  Logon* logon = s->LogonOf(account);
  if (it == accounts_.end() || !logon) return;
  Account& a = it->second;
  // Access goes to the link the account has on this connection, whatever the record says.
  const int32_t link = logon->linkId;
  std::string r(c::kLineWidth, ' ');
  W::PutText(r, c::kAccount, account);
  W::PutText(r, c::kPrimaryAccount, W::Text(line, c::kPrimaryAccount));
  // A refusal needs another link to hold the access. The present holder, or anyone while it is
  // free, is still granted it.
  if (refuseWriteMoves_ && a.writeLink != 0 && a.writeLink != link) {
    W::PutNumber(r, c::kLinkId, link);
    W::PutText(r, c::kWord, "OTJ");
    r.resize(c::kRefusedWidth, ' ');
    W::PutText(r, c::kReason, "held by another device");
    Write(s, r + "\r\n");
    return;
  }
  a.writeLink = link;
  W::PutNumber(r, c::kLinkId, link);
  W::PutText(r, c::kWord, "OTG");
  // The grant goes to all of the account's links, so the former holder learns that it lost the
  // access.
  for (auto& other : SessionsOf(account)) Write(other, r + "\r\n");
}

// Takes an order record through its checks, stores the order, reports it and matches it. The
// replies come as PENDING if asked for, SENT, then the executions, unless a fault changes that.
// The refusals are tested in a fixed order and the first that applies is the one reported.
void ExecutorServer::OnOrder(const std::shared_ptr<Session>& s, const std::string& line) {
  ExecutorMessages::MsgReqCreateOrder req(W::Text(line, W::order::kAccount));
  W::ReadCreateOrder(line, req);
  Logon* logon = s->LogonOf(req.account);
  // A scripted device is the link its record names, as its echo to the other links says.
  if (s->scripted && logon && req.linkId > 0) logon->linkId = req.linkId;
  const int32_t linkId = logon ? logon->linkId : 0;
  auto it = accounts_.find(req.account);
  // Refuses the order and tells the sending link alone. The REJECTED line still goes through Reply
  // for a known account, so it is numbered and ledgered.
  auto reject = [&](const std::string& reason, int32_t key) {
    // A refused order of a known account gets its key and stays in the day as ended, so the
    // day's replay brings it back.
    if (key == 0 && it != accounts_.end() && logon) {
      Order refused;
      refused.key = key = ++nextKey_;
      refused.account = req.account;
      refused.symbol = req.symbol;
      refused.side = req.side;
      refused.shares = std::max(req.shares, 0);
      refused.price = req.price;
      refused.linkId = linkId;
      refused.referenceId = req.referenceId;
      refused.marketCode = req.market;
      // With nothing open or filled, DayHistory counts the full share count as rejected. The order
      // is not added to openBySymbol_, so matching does not see it.
      refused.open = 0;
      orders_[key] = refused;
    }
    std::string r = Skeleton(req.account, key, req.symbol, "REJECTED");
    W::PutNumber(r, W::reply::kReferenceId, req.referenceId);
    W::PutNumber(r, W::reply::kShares, req.shares);
    W::PutNumber(r, W::rejected::kLinkId, req.linkId);
    // For a known account Reply then writes its own sequence over this column.
    W::PutNumber(r, W::reply::kSequence, linkId);
    r.resize(W::rejected::kLineWidth, ' ');
    W::PutText(r, W::rejected::kReason, reason);
    W::PutText(r, W::rejected::kReasonSource, "nimbrel-sim");
    if (it != accounts_.end())
      Reply(req.account, r, s.get());
    else
      Write(s, r + "\r\n");
  };
  if (it == accounts_.end() || !logon) return reject("unknown account", 0);
  Account& a = it->second;
  // Recorded before the remaining checks, so refused orders are in the ledger as well.
  a.ledger.push_back({true, 0, line});
  // The order goes to the account's other devices as it came.
  for (auto& other : SessionsOf(req.account))
    if (other != s) Write(other, line + "\r\n");
  if (req.legNumber != 0) {  // a leg of the complex order made last with this reference
    // Searched from the newest key back, because a client may use a reference again. A leg that
    // finds no such order is dropped without a reply. Legs return before the checks below, which
    // were made for the order as a whole.
    for (auto rit = orders_.rbegin(); rit != orders_.rend(); ++rit)
      if (rit->second.complex && rit->second.account == req.account && rit->second.referenceId == req.referenceId) {
        // A leg sent without its own price fills at its side of the quote it carried; with
        // that side empty (an option bid at nothing), at the least tick: no trade prints at 0.
        const double quoted = IsBuy(req.side) ? req.ask : req.bid;
        // A buying leg without a price and an ask of 1.20 gets 1.20; a selling leg whose bid is 0
        // gets 0.01.
        const double price = req.price > 0 ? req.price : quoted > 0 ? quoted : 0.01;
        rit->second.legs.push_back({req.symbol, req.side, req.shares, price, OptionSeries::Canonical(req.symbol)});
        break;
      }
    return;
  }
  // A scripted device does not have to hold the write access.
  if (a.writeLink != linkId && !s->scripted) return reject("no write access", 0);
  if (req.shares <= 0) return reject("invalid shares", 0);
  if (req.side == 'T' && !a.shortAllowed) return reject("short not permissioned", 0);
  // A market order is valued at the best offer added through AddLiquidity, or at 0 when there is
  // none, and then passes. A limit order for 1000 at 25.00 is worth 25000 and is refused under a
  // limit of 20000.
  double value = req.shares * (req.isMarket ? (offers_[req.symbol].empty() ? 0 : offers_[req.symbol][0].price) : req.price);
  if (a.riskLimit > 0 && value > a.riskLimit) return reject("risk check failed", 0);
  if (auto refused = book_->Rejection(req.contra.empty() ? req.market : req.contra)) return reject(*refused, 0);
  // Stops as the ticket and the commands send them: the route, the tags and the type block.
  using Trigger = Order::Trigger;
  // The order of the tests matters, since one order can carry several marks: "[X][LX]" has both
  // the stop and the stop limit tag and must end as a stop limit. The brackets in HasTag keep "X"
  // from being found inside "[LX]".
  Trigger trigger = Trigger::kNone;
  if (req.market == "TSTP" || req.typeCode == 'R' || HasTag(req.typeLetters, "TRX"))
    trigger = Trigger::kTrailing;
  else if (req.typeCode == '4' || HasTag(req.typeLetters, "LX"))
    trigger = Trigger::kStopLimit;
  else if (req.market == "STOP" || req.typeCode == '3' || HasTag(req.typeLetters, "X"))
    trigger = Trigger::kStop;
  // Written as !(x > 0) so that a NaN is refused along with zero and negative amounts.
  if (trigger == Trigger::kTrailing && !(req.typePrice2 > 0)) return reject("no trailing amount", 0);
  if ((trigger == Trigger::kStop || trigger == Trigger::kStopLimit) && !(req.price > 0)) return reject("no stop price", 0);
  if (trigger == Trigger::kStopLimit && !(req.typePrice > 0)) return reject("no limit price", 0);

  Order o;
  o.key = ++nextKey_;
  o.account = req.account;
  o.symbol = req.symbol;
  o.side = req.side;
  o.shares = o.open = req.shares;
  o.price = req.price;
  // A price of 0 means at the market even when the record does not say so.
  o.market = req.isMarket || req.price == 0.0;
  o.tif = req.timeInForce;
  o.linkId = linkId;
  o.referenceId = req.referenceId;
  o.contra = req.contra;
  o.marketCode = req.market;
  o.seq = ++orderSeq_;
  // A time in force in this range is a lifetime in seconds: 60 entered at clock 1000 expires at
  // 1060. Other values leave expiresAt unset.
  if (o.tif >= 1 && o.tif <= 28799) o.expiresAt = clock_ + o.tif;

  o.complex = req.isComplex;
  o.book = OptionSeries::Canonical(o.symbol);
  // Makes the order look at every venue instead of the one it was routed to.
  o.smart = IsOptionSymbol(o.symbol);
  o.trigger = trigger;
  // For a stop the record's ordinary price is the trigger price, and the limit and the trailing
  // amount come from the type block. They are copied for any order but matter only with a trigger.
  o.stopPrice = req.price;
  o.limitPrice = req.typePrice;
  o.trail = req.typePrice2;
  if (trigger != Trigger::kNone) o.market = false;  // not at the market until it fires
  if (pendingFirst_) {
    std::string pending = Skeleton(o.account, o.key, o.symbol, "PENDING");
    Reply(o.account, pending);
  }
  std::string sent = Skeleton(o.account, o.key, o.symbol, "SENT");
  W::PutNumber(sent, W::reply::kReferenceId, o.referenceId);
  W::PutNumber(sent, W::sent::kLinkId, o.linkId);
  sent.resize(W::sent::kLineWidth, ' ');
  W::PutNumber(sent, W::sent::kShares, o.shares);
  sent[W::sent::kSide] = o.side;
  W::PutPrice(sent, W::sent::kPrice, o.price, 10000);
  // openBySymbol_ keeps a pointer into orders_. That holds because map nodes do not move and
  // orders are not erased. From here on stored is the live order, and changes to o would be lost.
  Order& stored = orders_[o.key] = o;
  openBySymbol_[stored.symbol].push_back(&stored);
  // Stays set while this order matches, so Fill sends each execution twice. It has to be cleared
  // on both ways out, or later orders would be doubled too.
  duplicateFills_ = Take(Fault::kDuplicateExecuted);
  bool before = Take(Fault::kExecutedBeforeSent);
  // The order stands; its SENT and whatever follows reach the ledger only.
  if (Take(Fault::kDisconnectBeforeSent))
    for (auto& session : SessionsOf(stored.account)) Close(session);
  if (!before) {
    Reply(stored.account, sent);
    if (Take(Fault::kDuplicateSent)) Reply(stored.account, sent);
  }
  if (Take(Fault::kHalfOpenAfterSent)) HalfOpenLocked(stored.account);
  if (Take(Fault::kDisconnectAfterSent)) {
    duplicateFills_ = false;
    auto account = stored.account;
    // Posted after the Flush that Write queued for the SENT line, so the close comes behind it.
    // The order stays open and unmatched.
    asio::post(net_->io, [this, account] {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& session : SessionsOf(account)) Close(session);
    });
    return;
  }
  if (stored.trigger == Trigger::kTrailing) {
    // The stop starts its amount off the last print, else off the inside.
    double reference = 0;
    int32_t shares = 0;
    if (auto last = lastPrint_.find(stored.symbol); last != lastPrint_.end())
      reference = last->second;
    else if (!book_->Best(stored.book, IsBuy(stored.side) ? 'S' : 'B', reference, shares))
      reference = 0;
    stored.stopSet = reference > 0;
    // With a last print of 20.00 and an amount of 0.50, a buy stop starts at 20.50 and a sell stop
    // at 19.50. Without a reference stopSet is false, and FollowTrail sets the price at the first
    // print.
    stored.stopPrice = IsBuy(stored.side) ? reference + stored.trail : reference - stored.trail;
  }
  if (stored.complex) {
    pendingComplex_.push_back(stored.key);  // its legs follow
  } else if (stored.trigger == Trigger::kNone && !Trading(stored.symbol)) {
    // Held back by a halt or a closed market until Resume matches it. An order with a trigger
    // takes none of these branches and rests until Printed fires it.
    stored.waiting = true;
  } else if (stored.trigger == Trigger::kNone) {
    // Overfill: one share more than the order comes back.
    bool overfill = Take(Fault::kOverfill);
    Match(stored, s.get());
    if (overfill && stored.filled > 0) {
      // Fill takes the share off again, so an order for 100 that filled completely ends with 100
      // shares ordered and 101 filled.
      stored.open += 1;
      Fill(stored, 1, stored.price, 'R');
    }
  }
  // The executed-before-sent fault: SENT follows the executions instead of leading them.
  if (before) Reply(stored.account, sent);
  duplicateFills_ = false;
}

// Enters an order as if another device of the account had sent it. The session made here has an
// unconnected socket and is not put in sessions_, so the order takes the usual path while the real
// links see its echo and replies. It gets a new link number, which OnOrder replaces if the record
// names one.
void ExecutorServer::DeviceOrder(const std::string& account, const std::string& orderRecord) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = accounts_.find(account.substr(0, 6));
  if (it == accounts_.end()) return;
  auto device = std::make_shared<Session>(tcp::socket(net_->io));
  device->logons[it->first].linkId = ++it->second.nextLink;
  device->device = "SCRIPTED";
  device->scripted = true;
  OnOrder(device, orderRecord);
  MatchPendingComplex();
}

void ExecutorServer::AddFault(Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.insert(fault);
}

void ExecutorServer::SetPendingFirst(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  pendingFirst_ = on;
}

// Fills whole units of the newest complex order with this reference, at most what is open: 3 units
// with leg ratios 1 and 2 execute 3 and 6 shares. Returns false when there is no such order, it
// has no legs or nothing is open.
bool ExecutorServer::FillComplex(const std::string& account, int32_t referenceId, int32_t units) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
    Order& o = it->second;
    if (!o.complex || o.account != account || o.referenceId != referenceId) continue;
    if (o.legs.empty() || o.open <= 0) return false;
    units = std::min(units, o.open);
    std::vector<int32_t> shares;
    for (const auto& l : o.legs) shares.push_back(units * l.ratio);
    return FillComplexLegsLocked(account, referenceId, shares);
  }
  return false;
}

bool ExecutorServer::FillComplexLegs(const std::string& account, int32_t referenceId,
                                     const std::vector<int32_t>& sharesByLeg) {
  std::lock_guard<std::mutex> lock(mutex_);
  return FillComplexLegsLocked(account, referenceId, sharesByLeg);
}

// Lets a scenario fill the legs unevenly, at the legs' own prices. sharesByLeg needs one entry per
// leg, and an entry of 0 skips that leg.
bool ExecutorServer::FillComplexLegsLocked(const std::string& account, int32_t referenceId,
                                           const std::vector<int32_t>& sharesByLeg) {
  for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
    Order& o = it->second;
    if (!o.complex || o.account != account || o.referenceId != referenceId) continue;
    if (o.legs.empty() || o.open <= 0 || sharesByLeg.size() != o.legs.size()) return false;
    // The first leg alone decides how many units count as done: with ratios 1 and 2, shares of 3
    // and 4 count as 3 units. The max keeps a ratio of 0 from dividing by zero.
    const int32_t units = std::min(sharesByLeg[0] / std::max(1, o.legs[0].ratio), o.open);
    for (size_t leg = 0; leg < o.legs.size(); ++leg)
      if (sharesByLeg[leg] > 0) LegFill(o, leg, sharesByLeg[leg], o.legs[leg].price, 'R');
    o.open -= units;
    o.filled += units;
    return true;
  }
  return false;
}

// One leg's execution of a complex order: its leg number and whole symbol.
void ExecutorServer::LegFill(Order& o, size_t leg, int32_t shares, double price, char liquidity) {
  const Order::Leg& l = o.legs[leg];
  namespace c = W::reply;
  namespace x = W::executed;
  std::string r = Skeleton(o.account, o.key, l.symbol, "EXECUTED");
  W::PutNumber(r, c::kShares, shares);
  r[c::kSide] = l.side;
  W::PutPrice(r, c::kPrice, price, 10000);
  r.resize(x::kLineWidth, ' ');
  // Counted from 1, because 0 is what Fill writes for an order without legs.
  W::PutNumber(r, x::kLegNumber, static_cast<int64_t>(leg + 1));
  r[x::kLiquidity.start] = liquidity;
  if (IsOptionSymbol(l.symbol)) r[x::kOpenClose] = 'O';
  // The counter is shared with Fill, so leg and plain executions have distinct ids.
  W::PutText(r, x::kExecutionId, "E" + std::to_string(nextExecId_++));
  W::PutText(r, x::kLongSymbol, l.symbol);
  Reply(o.account, r);
}

// Matches the complex orders entered since the last call, now that their legs are attached. If any
// leg cannot trade, the whole order waits for Resume.
void ExecutorServer::MatchPendingComplex() {
  std::vector<int32_t> keys;
  keys.swap(pendingComplex_);
  for (int32_t key : keys) {
    auto it = orders_.find(key);
    if (it == orders_.end() || it->second.open <= 0) continue;
    Order& o = it->second;
    if (std::all_of(o.legs.begin(), o.legs.end(), [&](const Order::Leg& l) { return Trading(l.symbol); }))
      MatchComplex(o);
    else
      o.waiting = true;
  }
}

// The legs at the books: a buying leg at the best offer, a selling one at the best bid. As
// many units as the best levels hold fill once the net price is reached; the rest rests.
void ExecutorServer::MatchComplex(Order& o) {
  if (o.legs.empty() || o.open <= 0 || Waits(o)) return;
  // The first loop only looks and takes nothing, so a leg without a quote leaves the other legs
  // untouched.
  int32_t units = o.open;
  double debit = 0;  // per unit
  std::vector<double> prices;
  for (const Order::Leg& l : o.legs) {
    double price = 0;
    int32_t shares = 0;
    if (l.ratio <= 0 || !book_->Best(l.book, IsBuy(l.side) ? 'S' : 'B', price, shares)) return;
    // Whole units only: 7 contracts at the best price with a ratio of 2 allow 3 units.
    units = std::min(units, shares / l.ratio);
    // Buying a leg at 2.50 and selling one at 1.00 costs 1.50 a unit. An order to buy the spread
    // goes through if its price is at least 1.50. With the legs reversed at those prices the debit
    // is -1.50, and an order to sell goes through if it asks no more than 1.50.
    debit += (IsBuy(l.side) ? 1 : -1) * l.ratio * price;
    prices.push_back(price);
  }
  const bool reached = o.market || (IsBuy(o.side) ? debit <= o.price + 1e-9 : -debit >= o.price - 1e-9);
  if (units <= 0 || !reached) return;
  for (size_t leg = 0; leg < o.legs.size(); ++leg) {
    const Order::Leg& l = o.legs[leg];
    // The price found above is passed as the limit, so no leg fills worse than the net price was
    // worked out with. These executions do not go to Printed and so set off no stops.
    for (const auto& t : book_->Take(l.book, IsBuy(l.side), kEveryVenue, prices[leg], false, units * l.ratio)) {
      LegFill(o, leg, t.shares, t.price, 'R');
      if (bookFillHook_) bookFillHook_(l.book, IsBuy(l.side), t.venue, t.price, t.shares);
    }
  }
  o.open -= units;
  o.filled += units;
  cv_.notify_all();
}

// Books an execution and reports it. It does not compare shares with what is open; callers have to
// pass no more than that. Liquidity is 'A' for an order that was resting and 'R' for one that
// took.
void ExecutorServer::Fill(Order& o, int32_t shares, double price, char liquidity) {
  o.open -= shares;
  o.filled += shares;
  namespace c = W::reply;
  namespace x = W::executed;
  std::string r = Skeleton(o.account, o.key, o.symbol, "EXECUTED");
  W::PutNumber(r, c::kShares, shares);
  r[c::kSide] = o.side;
  W::PutPrice(r, c::kPrice, price, 10000);
  W::PutTextRight(r, c::kMarket, o.marketCode);
  W::PutText(r, c::kContra, o.contra);
  r.resize(x::kLineWidth, ' ');
  W::PutNumber(r, x::kLegNumber, 0);
  r[x::kLiquidity.start] = liquidity;
  if (!o.symbol.empty() && o.symbol[0] == '!') r[x::kOpenClose] = 'O';
  W::PutText(r, x::kExecutionId, "E" + std::to_string(nextExecId_++));
  W::PutText(r, x::kLongSymbol, o.symbol);
  Reply(o.account, r);
  // The same line and execution id go out a second time under a new reply sequence, while the
  // counts moved once. A client has to recognise the repeat by its id.
  if (duplicateFills_) Reply(o.account, r);
}

// Ends an order and reports it under the given word, or as PARTIALCXL once part of it has filled.
// An order already ended is left alone, so nothing is cancelled twice. The order stays in orders_,
// which lets callers cancel while walking the map.
void ExecutorServer::CancelOrder(Order& o, const char* word) {
  if (o.open <= 0) return;
  std::string r = Skeleton(o.account, o.key, o.symbol, o.filled > 0 ? "PARTIALCXL" : word);
  o.open = 0;
  Reply(o.account, r);
  if (Take(Fault::kDuplicateCanceled)) Reply(o.account, r);
  if (Take(Fault::kFillAfterCancel)) {
    // Opened by one share so that Fill brings it back to 0; the filled count keeps the late share.
    o.open = 1;
    Fill(o, 1, o.price, 'R');
    o.open = 0;
  }
}

// Matches an order against the shared book first, then against scenario levels and resting orders
// by price. What is left rests, except that a market or immediate-or-cancel remainder is
// cancelled.
void ExecutorServer::Match(Order& o, Session*) {
  bool buy = IsBuy(o.side);
  auto& levels = buy ? offers_[o.symbol] : bids_[o.symbol];
  auto crosses = [&](double price) {
    if (o.market) return true;
    return buy ? o.price >= price - 1e-9 : o.price <= price + 1e-9;
  };
  // Resting orders of the other side, best price first, then time.
  auto bestResting = [&]() -> Order* {
    Order* best = nullptr;
    for (Order* r : OpenOf(o.symbol)) {
      // The order itself is in this list already, and so are those on its own side.
      if (r == &o || IsBuy(r->side) == buy || r->market || r->complex || Waits(*r)) continue;
      if (!best || (buy ? r->price < best->price : r->price > best->price) ||
          (r->price == best->price && r->seq < best->seq))
        best = r;
    }
    return best;
  };
  if (o.tif == kTifFillOrKill) {  // all at once or nothing
    // Adds up everything within the limit before touching any of it. An order for 500 that finds
    // 200 on levels, 200 resting and 50 on the venues has 450, and is cancelled without a fill.
    int64_t available = 0;
    for (auto& l : levels)
      if (crosses(l.price)) available += l.shares;
    for (Order* r : OpenOf(o.symbol))
      if (r != &o && IsBuy(r->side) != buy && !r->market && !r->complex && !Waits(*r) && crosses(r->price))
        available += r->open;
    available += book_->Available(o.book, buy, o.smart ? kEveryVenue : o.contra.empty() ? o.marketCode : o.contra,
                                  o.price, o.market);
    if (available < o.open) {
      CancelOrder(o, "CANCELED");
      return;
    }
  }
  // Prints made here can fire stops, which may trade with this very order or use up levels. That
  // is why the loop below reads open, the best level and the best resting order afresh each round.
  MatchBook(o);
  while (o.open > 0) {
    Level* level = levels.empty() ? nullptr : &levels.front();
    Order* resting = bestResting();
    // At equal prices the scenario level goes before a resting order.
    bool useLevel = level && crosses(level->price) &&
                    (!resting || (buy ? level->price <= resting->price : level->price >= resting->price));
    if (useLevel) {
      int32_t n = std::min(o.open, level->shares);
      // Copied first, because erasing the level leaves the pointer invalid.
      double price = level->price;
      level->shares -= n;
      if (level->shares == 0) levels.erase(levels.begin());
      Fill(o, n, price, 'R');
    } else if (resting && crosses(resting->price)) {
      int32_t n = std::min(o.open, resting->open);
      double price = resting->price;
      // Both sides trade at the resting order's price, so a buyer at 10.10 meeting a sell at 10.00
      // pays 10.00. The resting order is reported first.
      Fill(*resting, n, price, 'A');
      Fill(o, n, price, 'R');
    } else {
      break;
    }
  }
  if (o.open > 0 && (o.market || o.tif == kTifImmediateOrCancel)) CancelOrder(o, "CANCELED");
}

// Ended orders are removed here, when the list is next asked for, so ending an order needs no
// clean-up elsewhere. The reference is to the live list: asking again for the same symbol while
// walking it can move its elements.
std::vector<ExecutorServer::Order*>& ExecutorServer::OpenOf(const std::string& symbol) {
  std::vector<Order*>& open = openBySymbol_[symbol];
  std::erase_if(open, [](const Order* r) { return r->open <= 0; });
  return open;
}

// Takes from the shared book up to the order's limit. A remainder is left as it is, so
// OnOptionQuotes can call this again for a resting order.
void ExecutorServer::MatchBook(Order& o) {
  if (o.open <= 0) return;
  // The venue is the contra the route names (ARCA of SNET#ARCA), else the route itself; an
  // option or a stop gone to the market takes the best of every venue.
  const std::string& venue = o.smart ? kEveryVenue : o.contra.empty() ? o.marketCode : o.contra;
  // The prints wait until all of this order's executions are reported, so no stop fires in between
  // them.
  std::vector<double> printed;
  for (const auto& t : book_->Take(o.book, IsBuy(o.side), venue, o.price, o.market, o.open)) {
    Fill(o, t.shares, t.price, 'R');
    if (bookFillHook_) bookFillHook_(o.book, IsBuy(o.side), t.venue, t.price, t.shares);
    printed.push_back(t.price);
  }
  // Its prints reach the stops as the market's own do.
  for (double price : printed) Printed(o.symbol, price);
}

// The hook is called once for each piece taken from the shared book, with mutex_ held, so it must
// not call back into a method that locks.
void ExecutorServer::SetBookFillHook(
    std::function<void(const std::string&, bool, const std::string&, double, int32_t)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  bookFillHook_ = std::move(hook);
}

std::shared_ptr<ScenarioBook> ExecutorServer::Book() {
  std::lock_guard<std::mutex> lock(mutex_);
  return book_;
}

// Replaces the server's own book, so that it can trade on one that others hold as well. Quotes
// loaded into the former book are not carried over, so this belongs before the scenario is loaded.
// A null book is ignored.
void ExecutorServer::ShareBook(std::shared_ptr<ScenarioBook> book) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (book) book_ = std::move(book);
}

// Any link logged on to the account may cancel, with or without write access. The request is
// ledgered and echoed to the other links before it is judged. From a link that is not logged on it
// is ignored.
void ExecutorServer::OnCancel(const std::shared_ptr<Session>& s, const std::string& line) {
  std::string account = W::Text(line, W::cancel::kAccount);
  if (!s->LogonOf(account)) return;
  accounts_[account].ledger.push_back({true, 0, line});
  for (auto& other : SessionsOf(account))
    if (other != s) Write(other, line + "\r\n");
  int32_t key = W::Number(line, W::cancel::kOrderKey);
  auto it = orders_.find(key);
  // An order of another account is answered as not open and left untouched.
  if (it == orders_.end() || it->second.open <= 0 || it->second.account != account) {
    std::string r = Skeleton(account, key, it == orders_.end() ? "" : it->second.symbol, "CXLREJECT");
    r.resize(W::cancelrejected::kLineWidth, ' ');
    W::PutText(r, W::cancelrejected::kReason, it == orders_.end() ? "unknown order" : "order not open");
    Reply(account, r);
    return;
  }
  CancelOrder(it->second, "CANCELED");
}

// Rebuilds the account's day from its ledger for a client that has seen replies up to from. It
// gives HA rows for orders, HX rows for their executions and a closing HE row. An order appears if
// anything happened to it after from, but only its executions after from are listed. An unknown
// account gives no rows at all, not even HE.
std::vector<std::vector<std::string>> ExecutorServer::DayHistory(const std::string& account,
                                                                 const std::string& asAccount, int32_t from) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto upper = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t.substr(0, 6);
  };
  // An exact name wins; otherwise the first six characters are compared without regard to case.
  auto it = accounts_.find(account);
  if (it == accounts_.end())
    for (auto a = accounts_.begin(); a != accounts_.end(); ++a)
      if (upper(a->first) == upper(account)) it = a;
  if (it == accounts_.end()) return {};
  struct Seen {
    int32_t sentSequence = 0;
    int64_t sentTime = 0;
    int32_t lastSequence = 0;
    std::string last;  // the last reply word
    std::vector<std::vector<std::string>> executions;
  };
  std::map<int32_t, Seen> byKey;
  std::vector<int32_t> sentOrder;
  for (const LedgerEntry& e : it->second.ledger) {
    if (e.fromClient || e.line.size() < W::record::kLeast) continue;
    std::string word = W::TextTrimmed(e.line, W::reply::kWord);
    int32_t key = W::Number(e.line, W::reply::kOrderKey);
    // These words say nothing about an order's state that the rows would show, and key 0 belongs
    // to no order.
    if (key == 0 || word == "PENDING" || word == "CXLREJECT") continue;
    Seen& seen = byKey[key];
    // Only the first SENT or REJECTED counts, so a duplicate does not list the order twice. An
    // order with neither in the ledger gets no rows.
    if ((word == "SENT" || word == "REJECTED") && seen.sentSequence == 0) {
      seen.sentSequence = e.sequence;
      seen.sentTime = e.time;
      sentOrder.push_back(key);
    }
    // The maximum is kept because a sequence can go backwards under the regression fault.
    seen.lastSequence = std::max(seen.lastSequence, e.sequence);
    if (word != "SENT") seen.last = word;
    if (word == "EXECUTED" && e.sequence > from) {
      namespace c = W::reply;
      namespace x = W::executed;
      const std::string& l = e.line;
      // A line too short for the long symbol column falls back to the short one; the fields below
      // are guarded by length in the same way.
      std::string symbol = l.size() >= x::kLongSymbol.end() ? W::TextTrimmed(l, x::kLongSymbol) : W::Text(l, c::kSymbol);
      seen.executions.push_back(
          {"HX", asAccount, std::to_string(key), std::to_string(W::Number(l, x::kSequence)), symbol,
           std::string(1, l[c::kSide]), std::to_string(W::Number(l, c::kShares)), std::to_string(W::Price(l, c::kPrice)),
           std::to_string(e.sequence),
           std::to_string(l.size() >= x::kLegNumber.end() ? W::Number(l, x::kLegNumber) : 0),
           l.size() >= x::kExecutionId.end() ? W::TextTrimmed(l, x::kExecutionId) : std::string(),
           W::TextTrimmed(l, c::kMarket), W::TextTrimmed(l, c::kContra), std::to_string(e.time),
           std::to_string(W::Number(l, x::kSequence)),
           std::string(1, l.size() > x::kLiquidity.start ? l[x::kLiquidity.start] : ' '),
           std::string(1, l.size() > x::kOpenClose ? l[x::kOpenClose] : ' ')});
    }
  }
  std::vector<std::vector<std::string>> rows;
  for (int32_t key : sentOrder) {
    Seen& seen = byKey[key];
    if (seen.lastSequence <= from) continue;
    auto o = orders_.find(key);
    if (o == orders_.end()) continue;
    const Order& order = o->second;
    // Shares that neither filled nor remain open: 100 ordered with 40 filled and none open gives
    // 60, while 60 still open gives 0. The last reply word decides whether they count as killed,
    // rejected or canceled.
    int32_t ended = order.shares - order.filled - std::max(order.open, 0);
    bool killed = seen.last == "KILLED";
    bool rejected = seen.last == "REJECTED";
    bool canceled = !killed && !rejected && ended > 0;
    char buf[32];
    // A complex order: one row per leg (its ratio as its shares), then the whole, without a
    // symbol of its own, which completes the set.
    const bool complex = order.complex && !order.legs.empty();
    if (complex)
      for (size_t i = 0; i < order.legs.size(); ++i) {
        const Order::Leg& leg = order.legs[i];
        std::snprintf(buf, sizeof buf, "%.4f", leg.price);
        rows.push_back({"HA", asAccount, std::to_string(key), std::to_string(order.referenceId), leg.symbol,
                        std::string(1, leg.side), std::to_string(leg.ratio), buf, std::to_string(seen.lastSequence),
                        std::to_string(i + 1), order.open > 0 ? "P" : "", "0", "0", "0", "0",
                        std::to_string(order.linkId), order.marketCode, std::to_string(seen.sentTime)});
      }
    std::snprintf(buf, sizeof buf, "%.4f", order.price);
    rows.push_back({"HA", asAccount, std::to_string(key), std::to_string(order.referenceId),
                    complex ? std::string() : order.longSymbol.empty() ? order.symbol : order.longSymbol,
                    std::string(1, order.side), std::to_string(order.shares), buf, std::to_string(seen.lastSequence),
                    "0", order.open > 0 ? "P" : "", std::to_string(order.filled),
                    std::to_string(canceled ? ended : 0), std::to_string(killed ? ended : 0),
                    std::to_string(rejected ? ended : 0), std::to_string(order.linkId), order.marketCode,
                    std::to_string(seen.sentTime)});
    for (auto& x : seen.executions) {
      // The reference and the link are known from the order, not from the execution line, so
      // columns 3 and 14 held the sequence until now.
      x[3] = std::to_string(order.referenceId);
      x[14] = std::to_string(order.linkId);
      rows.push_back(std::move(x));
    }
  }
  // Ends the answer with the account's current sequence, which a caller can pass as from next time
  // to get only what came later.
  rows.push_back({"HE", asAccount, std::to_string(it->second.sequence)});
  return rows;
}

}  // namespace nbsim
