/*
 * Answers configuration clients over TCP and TLS from one Asio thread while other threads seed the
 * data and read the results. Accept turns each connection into a Session, StartRead cuts its bytes
 * into messages, and OnMessage hands them to OnLogin or another handler, or applies them to the
 * user's tree. Replies go through Send into the session's outbox, which Flush writes one at a
 * time. Sessions are touched on the Asio thread alone, so calls from other threads post to it;
 * users and counters are shared under mutex_, with cv_ waking WaitUntil. Start has to succeed
 * before StartTls can.
 */
#include "sim/ConfigServer.h"

#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include "sim/Listen.h"

#include <charconv>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <sstream>

#include "config/ConfigWire.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::KeyPath;
using nbconfig::LineToRow;
namespace configwire = nbconfig::configwire;

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

// Held by shared_ptr: sessions_ has one reference while the session is open, and each pending
// read, write or handshake handler has another. The buffers therefore outlive Close until the last
// handler has run.
struct ConfigServer::Session {
  Session(asio::io_context& io, asio::ssl::context* ssl)
      : socket(io),
        tls(ssl ? std::make_unique<asio::ssl::stream<tcp::socket&>>(socket, *ssl) : nullptr),
        loginTimer(io) {}
  tcp::socket socket;
  // Wraps the socket above by reference, so it must stay declared after it: built later, destroyed
  // earlier.
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;  // TLS sessions only
  std::string user;  // empty until logged in
  // Bytes read but not yet consumed; after a round of parsing, only the start of an unfinished
  // message remains.
  std::string received;
  std::deque<std::string> outbox;
  size_t queued = 0;  // bytes in the outbox and in the write under way
  bool writing = false;
  // Once set it stays set; Flush closes the session when the outbox has run empty, so whatever is
  // queued goes out first.
  bool closeAfterWrite = false;
  // Set once by Close; handlers that complete afterwards test it and do nothing more.
  bool closed = false;
  uint64_t accepted = 0;  // the order it was accepted in
  asio::steady_timer loginTimer;  // drops the session unless it has logged in by then
  char buf[65536];
};

// The context comes first because the acceptors and timers are built on it and must be destroyed
// before it.
struct ConfigServer::Net {
  asio::io_context io;
  // Filled by Start and emptied by the destructor; while it is held, run() does not return for
  // lack of work.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptRetry{io};
  tcp::acceptor tlsAcceptor{io};
  asio::steady_timer tlsAcceptRetry{io};
};

// Defined here because unique_ptr needs the complete Net, which the header only declares.
ConfigServer::ConfigServer() : net_(std::make_unique<Net>()) {}

ConfigServer::~ConfigServer() {
  // Joinable only after a successful Start. The join has to come before the members go: the
  // handlers use this object, and destroying a joinable std::thread ends the program.
  if (thread_.joinable()) {
    asio::post(net_->io, [this] {
      boost::system::error_code ec;
      net_->acceptor.close(ec);
      net_->acceptRetry.cancel();
      net_->tlsAcceptor.close(ec);
      net_->tlsAcceptRetry.cancel();
      for (auto& s : sessions_) s->socket.close(ec);
      sessions_.clear();
    });
    net_->work.reset();
    net_->io.stop();
    thread_.join();
  }
}

// SHA-256 gives 32 bytes, written as 64 lowercase hex digits, high half first: byte 0xA7 becomes
// "a7". Hashes are compared character by character, so one given in a seed must be lowercase too.
std::string ConfigServer::PasswordHash(const std::string& password) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(password.data(), password.size(), md, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 15];
  }
  return out;
}

// Adds to the users already present. A bad line ends the load with false, and what the lines
// before it brought in stays.
bool ConfigServer::LoadSeedText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  // Drops the carriage return of a CRLF file, which would otherwise make the header comparison
  // fail and end up in the values.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != "Config Snapshot 1") return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // The user that the following lines belong to. The pointer stays valid while more users are
  // added, since std::map does not move its elements.
  User* user = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ConfigRow row;
    if (!LineToRow(line, row)) return false;
    if (line[0] == '@' && !row.empty() && row[0] == "@linkrow") {
      // Parsed only to check that the field starts with a number that fits; the row keeps the text
      // as it was.
      int32_t id = 0;
      if (!user || row.size() < 5 || row[1].empty() ||
          std::from_chars(row[2].data(), row[2].data() + row[2].size(), id).ec != std::errc())
        return false;
      // Leaves out the tag, so the row starts with the account, just as AddLinkRow builds it.
      user->linkRows.push_back(ConfigRow(row.begin() + 1, row.end()));
      continue;
    }
    if (line[0] == '@' && !row.empty() && row[0] == "@link") {
      int32_t id = 0, value = 0;
      if (!user || row.size() != 6 || row[1].empty() ||
          std::from_chars(row[2].data(), row[2].data() + row[2].size(), id).ec != std::errc() ||
          std::from_chars(row[4].data(), row[4].data() + row[4].size(), value).ec != std::errc())
        return false;
      // The five fields after the tag, in the order AddLink uses; Trades relies on the account
      // being first.
      user->links.push_back(ConfigRow(row.begin() + 1, row.end()));
      continue;
    }
    // Any other line starting with '@' must be a user line; an unknown tag fails the load instead
    // of being stored as a setting.
    if (line[0] == '@') {
      if (row.size() != 3 || row[0] != "@user" || row[1].empty()) return false;
      // A name seen before continues with the same tree and links; only its hash is replaced.
      user = &users_[row[1]];
      user->passwordHash = row[2];
      continue;
    }
    // A settings row needs a user line before it, and at least one key besides the value.
    if (!user || row.size() < 2) return false;
    // The last field is the value and the rest the path: a row of "k", "a", "5" stores "5" under
    // {k, a}.
    std::string value = row.back();
    row.pop_back();
    user->tree[std::move(row)] = std::move(value);
  }
  return true;
}

bool ConfigServer::LoadSeedFile(const std::filesystem::path& path) {
  // Opened in binary so the text arrives unchanged on every platform; LoadSeedText deals with the
  // line ends.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string text((std::istreambuf_iterator<char>(f)), {});
  return LoadSeedText(text);
}

void ConfigServer::AddUser(const std::string& name, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  // For an existing user this changes the password alone and keeps the tree and links.
  users_[name].passwordHash = PasswordHash(password);
}

void ConfigServer::AddRows(const std::string& user, const ConfigRows& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Creates the user if the name is new. Its hash is then empty, which does not match the 64-digit
  // hash of a login, so AddUser is still needed before it can log in.
  User& u = users_[user];
  for (const ConfigRow& r : rows) {
    // A row with fewer than two fields has no path or no value and is skipped.
    if (r.size() < 2) continue;
    u.tree[KeyPath(r.begin(), r.end() - 1)] = r.back();
  }
}

void ConfigServer::AddLink(const std::string& user, const std::string& account, int32_t linkId,
                           const std::string& linkName, int32_t linkValue, const std::string& primaryAccount) {
  std::lock_guard<std::mutex> lock(mutex_);
  users_[user].links.push_back(
      {account, std::to_string(linkId), linkName, std::to_string(linkValue), primaryAccount});
}

void ConfigServer::AddLinkRow(const std::string& user, const std::string& account, int32_t linkId,
                              const ConfigRow& row) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The account and link number go in front of the row: account "A1", link 7 and {"k", "v"} give
  // {"A1", "7", "k", "v"}.
  ConfigRow r{account, std::to_string(linkId)};
  r.insert(r.end(), row.begin(), row.end());
  users_[user].linkRows.push_back(std::move(r));
}

void ConfigServer::AddRowsToEveryUser(const ConfigRows& rows) {
  // The names are copied first because AddRows takes mutex_ itself, and a std::mutex cannot be
  // locked twice by one thread. Users added after the copy do not get the rows.
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [name, user] : users_) names.push_back(name);
  }
  for (const std::string& name : names) AddRows(name, rows);
}

uint16_t ConfigServer::Start(uint16_t port) {
  port_ = ListenOnLoopback(net_->acceptor, port);
  if (!port_) return 0;
  // The guard and the first accept are in place before the thread starts, so nothing else touches
  // the acceptor yet and run() finds work to wait for.
  net_->work.emplace(net_->io.get_executor());
  Accept();
  thread_ = std::thread([this] { net_->io.run(); });
  return port_;
}

uint16_t ConfigServer::StartTls(uint16_t port, const std::string& certPem, const std::string& keyPem) {
  // Needs a running plain listener and works once: with the TLS port already bound it returns 0.
  // After a failed bind tlsPort_ is still 0, so another call may try again.
  if (!port_ || tlsPort_ || !(ssl_ = MakeServerTls(certPem, keyPem))) return 0;
  std::promise<uint16_t> bound;
  // The context is already running on its own thread, so the listener is opened there. Capturing
  // bound by reference holds because this call waits for the result; called from the Asio thread
  // itself, that wait would never end.
  asio::post(net_->io, [this, port, &bound] {
    tlsPort_ = ListenOnLoopback(net_->tlsAcceptor, port);
    if (tlsPort_) Accept(true);
    bound.set_value(tlsPort_);
  });
  return bound.get_future().get();
}

void ConfigServer::Log(const std::string& line) {
  if (log_)
    log_(line);
  else
    std::fprintf(stderr, "nimbrel-sim: config: %s\n", line.c_str());
}

// Keeps one accept pending per listener: each completion starts the next, directly or through the
// retry timer. The Session is made beforehand because the connection is accepted into its socket.
void ConfigServer::Accept(bool tls) {
  auto s = std::make_shared<Session>(net_->io, tls ? ssl_.get() : nullptr);
  tcp::acceptor& acceptor = tls ? net_->tlsAcceptor : net_->acceptor;
  asio::steady_timer& acceptRetry = tls ? net_->tlsAcceptRetry : net_->acceptRetry;
  acceptor.async_accept(s->socket, [this, s, tls, &acceptor, &acceptRetry](const boost::system::error_code& ec) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;  // stopping
    if (ec) {
      // Out of descriptors (or another passing failure): the connection waits in the
      // backlog; pause a little, longer each time, and accept again.
      acceptBackoff_ = std::min(std::chrono::milliseconds(1000),
                                std::max(std::chrono::milliseconds(10), acceptBackoff_ * 2));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++acceptFailures_;
      }
      cv_.notify_all();
      Log("accept failed: " + ec.message() + "; again in " + std::to_string(acceptBackoff_.count()) + " ms");
      acceptRetry.expires_after(acceptBackoff_);
      acceptRetry.async_wait([this, tls](const boost::system::error_code& wec) {
        if (!wec) Accept(tls);
      });
      return;
    }
    acceptBackoff_ = std::chrono::milliseconds(0);
    boost::system::error_code ignored;
    // Room is made before the new session is inserted. With the cap at 64 and 64 open, dropping
    // one leaves 63, so the second size check passes; if all 64 are logged in, nothing is dropped
    // and the new connection is refused.
    if (sessions_.size() >= limits_.maxSessions) {
      // The oldest session that has not logged in gives its place up: connections that never
      // log in take the surplus places, never a login's.
      std::shared_ptr<Session> idle;
      for (const auto& o : sessions_)
        if (o->user.empty() && (!idle || o->accepted < idle->accepted)) idle = o;
      if (idle)
        Drop(idle, "the oldest of " + std::to_string(sessions_.size()) +
                       " sessions, not logged in, gives way to a new connection");
    }
    if (sessions_.size() >= limits_.maxSessions) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++refused_;
      }
      cv_.notify_all();
      Log("connection refused: " + std::to_string(sessions_.size()) + " sessions open, the most allowed");
      // This session was never put in sessions_ and has no timer running, so its socket is closed
      // directly.
      s->socket.shutdown(tcp::socket::shutdown_both, ignored);
      s->socket.close(ignored);
      Accept(tls);
      return;
    }
    s->socket.set_option(tcp::no_delay(true), ignored);
    // Rising numbers give the age of a session; the smallest among those not logged in is the
    // oldest.
    s->accepted = ++accepted_;
    sessions_.insert(s);
    // Armed before the handshake, so a client that stalls in the middle of TLS is also dropped in
    // time.
    ArmLoginTimeout(s);
    if (s->tls) {
      s->tls->async_handshake(asio::ssl::stream_base::server, [this, s](const boost::system::error_code& hec) {
        if (hec) {
          Log("TLS handshake failed: " + hec.message());
          Close(s);
          return;
        }
        StartRead(s);
      });
    } else {
      StartRead(s);
    }
    Accept(tls);
  });
}

// A connection that never logs in would keep its place among the sessions for good: enough
// of them would lock every real login out.
void ConfigServer::ArmLoginTimeout(const std::shared_ptr<Session>& s) {
  s->loginTimer.expires_after(limits_.loginTimeout);
  // The timer belongs to the session, so a shared_ptr in its handler would keep a closed session
  // alive through its own timer.
  std::weak_ptr<Session> weak = s;
  s->loginTimer.async_wait([this, weak](const boost::system::error_code& ec) {
    auto session = weak.lock();
    // A login does not cancel the timer; it still fires, finds the user set and does nothing.
    if (ec || !session || session->closed || !session->user.empty()) return;
    Drop(session, "not logged in within " + std::to_string(limits_.loginTimeout.count()) + " ms");
  });
}

// Ends a session for breaking a limit or to make room, and counts it; ordinary ends, such as a
// read error, go straight to Close.
void ConfigServer::Drop(const std::shared_ptr<Session>& s, const std::string& why) {
  Log("session dropped: " + why);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++dropped_;
  }
  cv_.notify_all();
  Close(s);
}

// One read is pending at a time: the handler works through what arrived and only then reads again,
// so buf and received are not overwritten while messages are parsed.
void ConfigServer::StartRead(const std::shared_ptr<Session>& s) {
  auto done = [this, s](const boost::system::error_code& ec, size_t n) {
    if (ec) {
      Close(s);
      return;
    }
    s->received.append(s->buf, n);
    size_t start = 0;
    // One read may bring several messages or part of one. Two complete messages and the start of a
    // third give two calls of OnMessage, and the third's bytes wait for the next read.
    for (;;) {
      size_t end = s->received.find(configwire::kTerminator, start);
      if (end == std::string::npos) break;
      OnMessage(s, std::string_view(s->received).substr(start, end - start));
      start = end + 1;
      // Handling the message may have closed the session, in which case the remaining messages are
      // discarded.
      if (s->closed) return;
    }
    s->received.erase(0, start);
    // Measured after the complete messages are removed, so many small messages in one read do not
    // count against the limit.
    if (s->received.size() > limits_.maxUnparsedBytes) {  // no terminator in sight
      Drop(s, std::to_string(s->received.size()) + " bytes without a message end (at most " +
                  std::to_string(limits_.maxUnparsedBytes) + ")");
      return;
    }
    StartRead(s);
  };
  if (s->tls)
    s->tls->async_read_some(asio::buffer(s->buf), std::move(done));
  else
    s->socket.async_read_some(asio::buffer(s->buf), std::move(done));
}

// May be called more than once: closing the socket makes the pending read and write fail, and
// their handlers come back here, where the first line stops them.
void ConfigServer::Close(const std::shared_ptr<Session>& s) {
  if (s->closed) return;
  s->closed = true;
  s->loginTimer.cancel();
  boost::system::error_code ec;
  s->socket.shutdown(tcp::socket::shutdown_both, ec);
  s->socket.close(ec);
  sessions_.erase(s);
}

// Queues the bytes as one message and starts writing if nothing is under way. Runs on the Asio
// thread, and may close the session before it returns.
void ConfigServer::Send(const std::shared_ptr<Session>& s, std::string bytes, bool closeAfter) {
  if (s->closed) return;
  s->queued += bytes.size();
  // The new message counts before it is queued: with a limit of 32 MiB, 30 waiting and 3 more make
  // 33, and the session is dropped.
  if (s->queued > limits_.maxQueuedBytes) {  // it does not read what it is sent
    Drop(s, std::to_string(s->queued) + " bytes waiting to be sent (at most " +
                std::to_string(limits_.maxQueuedBytes) + ")");
    return;
  }
  s->outbox.push_back(std::move(bytes));
  s->closeAfterWrite = s->closeAfterWrite || closeAfter;
  Flush(s);
}

// Writes must not overlap on one stream, or their bytes could mix; a call during a write returns
// at once, and the write's handler calls again for the next message.
void ConfigServer::Flush(const std::shared_ptr<Session>& s) {
  if (s->writing || s->closed) return;
  if (s->outbox.empty()) {
    if (s->closeAfterWrite) Close(s);
    return;
  }
  s->writing = true;
  // The handler shares ownership of the text, because async_write needs its buffer to stay in
  // place until it completes.
  auto data = std::make_shared<std::string>(std::move(s->outbox.front()));
  s->outbox.pop_front();
  auto done = [this, s, data](const boost::system::error_code& ec, size_t) {
    s->writing = false;
    // Taken off only now, so the limit in Send also covers the message being written.
    s->queued -= data->size();
    if (ec) {
      Close(s);
      return;
    }
    Flush(s);
  };
  if (s->tls)
    asio::async_write(*s->tls, asio::buffer(*data), std::move(done));
  else
    asio::async_write(s->socket, asio::buffer(*data), std::move(done));
}

void ConfigServer::PushToOthers(const std::shared_ptr<Session>& from, const std::string& bytes) {
  // Nothing changed, so there is nothing to tell the others.
  if (bytes.empty()) return;
  std::vector<std::shared_ptr<Session>> targets;  // a send may drop a session, changing sessions_
  for (const auto& o : sessions_)
    if (o != from && o->user == from->user) targets.push_back(o);
  for (const auto& o : targets) Send(o, bytes);
}

// Checks the password, then builds the whole reply as one string under one lock, so the links and
// tree in it belong to the same moment. A refusal is sent and the session closed.
void ConfigServer::OnLogin(const std::shared_ptr<Session>& s, const ConfigRow& f) {
  // LI|login|password|host|first|others, L2 adds the links.
  std::string out;
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A short message, or logins switched off, is treated like an unknown name, so the client gets
    // the same refusal in each case.
    auto it = f.size() >= 6 && !refuseLogins_.load() ? users_.find(f[1]) : users_.end();
    if (it != users_.end()) {
      std::string hash = PasswordHash(f[2]);
      // The sizes must match first because CRYPTO_memcmp reads the same number of bytes from both;
      // its time does not depend on where they differ.
      ok = hash.size() == it->second.passwordHash.size() &&
           CRYPTO_memcmp(hash.data(), it->second.passwordHash.data(), hash.size()) == 0;
    }
    if (ok) {
      s->user = f[1];
      // Counted before the reply is sent, so a WaitUntil on the login may finish before the client
      // has received anything.
      ++logins_;
      lastLoginTag_ = f[0];
      lastLoginLinks_.clear();
      // Link pairs start at field 7: with 11 fields they are 7 and 8, then 9 and 10. A last field
      // without a partner is ignored, and one that is not a number is recorded as 0.
      for (size_t i = 7; f[0] == configwire::kLogin2 && i + 1 < f.size(); i += 2) {
        int32_t a = 0, b = 0;
        std::from_chars(f[i].data(), f[i].data() + f[i].size(), a);
        std::from_chars(f[i + 1].data(), f[i + 1].data() + f[i + 1].size(), b);
        lastLoginLinks_.emplace_back(a, b);
      }
      configwire::AppendEncoded(out, configwire::kLoginReply, {"A", "Logged in"});
      if (f[0] == configwire::kLogin2) {
        ConfigRow entries;
        for (size_t i = 7; i + 1 < f.size(); i += 2) {
          int32_t id = 0;
          std::from_chars(f[i].data(), f[i].data() + f[i].size(), id);
          // Returns the client's own two fields unchanged, followed by the answer for that link.
          entries.insert(entries.end(), {f[i], f[i + 1], deniedLinks_.count(id) ? "D" : "A"});
        }
        configwire::AppendEncoded(out, configwire::kLogin2Reply, entries);
      }
      for (const ConfigRow& link : it->second.links) configwire::AppendEncoded(out, configwire::kAccountLink, link);
      for (const ConfigRow& r : it->second.linkRows) configwire::AppendEncoded(out, configwire::kLinkRow, r);
      ConfigRow row;
      for (const auto& [path, value] : it->second.tree) {
        row = path;
        row.push_back(value);
        configwire::AppendEncoded(out, configwire::kRow, row);
      }
      configwire::AppendEncoded(out, configwire::kEnd, {});
      // A history never set sends nothing; one set but empty still sends the end message.
      if (adminHistory_) {
        for (const AdminText& a : *adminHistory_)
          configwire::AppendEncoded(out, configwire::kAdminHistory, {a.text, a.source, std::to_string(a.time)});
        configwire::AppendEncoded(out, configwire::kAdminHistoryEnd, {});
      }
    }
  }
  cv_.notify_all();
  // Runs after the lock is released, since the history source is outside code and might call back
  // into the server.
  if (ok) out += HistoryReplay(s->user, 0, true);
  if (!ok) {
    Send(s, configwire::Encode(configwire::kLoginReply, {"R", "Invalid login name or password"}), true);
    return;
  }
  Send(s, std::move(out));
}

// Locks mutex_ itself, so it must be called without it; OnMessage does so before taking the lock.
bool ConfigServer::Trades(const std::string& user, const std::string& account) {
  if (account == user) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = users_.find(user);
  if (it == users_.end()) return false;
  for (const ConfigRow& link : it->second.links)
    if (!link.empty() && link[0] == account) return true;
  return false;
}

std::string ConfigServer::HistoryReplay(const std::string& account, int32_t from, bool atLogin) {
  std::string out;
  bool ended = false;
  if (history_)
    for (const ConfigRow& row : history_(account, from)) {
      if (row.empty()) continue;
      // The source's first field becomes the message tag and the rest its fields.
      configwire::AppendEncoded(out, row[0], ConfigRow(row.begin() + 1, row.end()));
      ended |= row[0] == configwire::kHistoryEnd;
    }
  // Adds the end message only if the source did not supply one, so the client does not see two.
  if (!ended) configwire::AppendEncoded(out, configwire::kHistoryEnd, {account});
  if (atLogin) {
    configwire::AppendEncoded(out, configwire::kRowsEnd, {account});
    configwire::AppendEncoded(out, configwire::kLocalEnd, {account});
  }
  return out;
}

// Tags are tried in order: login first, then those with handlers or conditions of their own, and
// last those that work on the session user's tree. Text that cannot be decoded is ignored and the
// session stays open.
void ConfigServer::OnMessage(const std::shared_ptr<Session>& s, std::string_view text) {
  ConfigRow f;
  if (!configwire::Decode(text, f) || f.empty()) return;
  const std::string& tag = f[0];
  if (tag == configwire::kLogin || tag == configwire::kLogin2) {
    // A second login on the same session is ignored; its user does not change.
    if (s->user.empty()) OnLogin(s, f);
    return;
  }
  if (tag == configwire::kPing) {
    if (s->user.empty()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++pings_;
    }
    cv_.notify_all();
    switch (pingAnswer_.load()) {
      case PingAnswer::Echo:
        Send(s, configwire::Encode(configwire::kPingReply, {f.size() > 1 ? f[1] : std::string()}));
        break;
      case PingAnswer::LastTimestamp: {
        // Nanoseconds divided by 100 give ticks of 100 ns, so one second is 10,000,000.
        auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count() / 100;
        Send(s, configwire::Encode(configwire::kLastTimestamp, {std::to_string(ticks)}));
        break;
      }
      case PingAnswer::Silent:
        break;
    }
    return;
  }
  if (tag == configwire::kPasswordChange) {
    if (!s->user.empty()) OnPasswordChange(s, f);
    return;
  }
  if (tag == configwire::kCopySettings) {
    if (!s->user.empty()) OnCopySettings(s, f);
    return;
  }
  // The day of the user's own account, or of another account the user's links name.
  if (tag == configwire::kHistoryRequest) {
    int32_t from = 0;
    if (s->user.empty() || f.size() < 3 || !Trades(s->user, f[1]) ||
        std::from_chars(f[2].data(), f[2].data() + f[2].size(), from).ec != std::errc())
      return;
    Send(s, HistoryReplay(f[1], from, false));
    return;
  }
  // Everything else needs a login, and a session writes only its own user's tree.
  if (s->user.empty() || f.size() < 2 || f[1] != s->user) return;
  // Collects the rows whose value store really changed; it is sent after the lock is released.
  std::string push;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& tree = users_[s->user].tree;
    auto eraseBelow = [&tree](const KeyPath& path, bool inclusive) { EraseBelow(tree, path, inclusive); };
    // Writes one row and records it for the other sessions. With "4" stored, a row ending in "5"
    // replaces it and is pushed; the same row again changes nothing and is neither logged nor
    // pushed.
    auto store = [&](ConfigRow row) {
      if (row.size() < 2) return;
      std::string value = row.back();
      row.pop_back();
      auto [it, added] = tree.try_emplace(row, value);
      if (!added) {
        if (it->second == value) return;  // unchanged: nothing to push (clients echo what they load)
        it->second = value;
      }
      row.push_back(std::move(value));
      // The sink runs with mutex_ held, so it must not call a method that locks it, such as Value
      // or Requests.
      if (requestLog_) {
        std::string line = s->user;
        for (const std::string& field : row) line += "|" + field;
        requestLog_(line);
      }
      configwire::AppendEncoded(push, configwire::kRow, row);
    };
    if (tag == configwire::kUpdate) {
      store(ConfigRow(f.begin() + 2, f.end()));
    } else if (tag == configwire::kDelete) {
      // The length test matters: an empty path is the beginning of every path, and EraseBelow
      // would clear the whole tree.
      if (f.size() >= 3) eraseBelow(KeyPath(f.begin() + 2, f.end()), true);
    } else if (tag == configwire::kMassiveUpdate) {
      ConfigRows rows;
      // All rows are read before the first is applied, so a malformed bulk update changes nothing
      // and is not counted.
      if (!configwire::ReadRows(f, 2, rows)) return;
      ApplyRows(tree, rows, store);
    } else if (tag == configwire::kServiceIp) {
      serviceIps_.emplace_back(f.begin() + 1, f.end());
    } else if (tag == configwire::kTokenRequest) {
      ++tokens_;
      std::string n = std::to_string(tokens_);
      Send(s, configwire::Encode(configwire::kTokenReply, {"access-" + n, "refresh-" + n, "Bearer"}));
    } else {
      // An unknown tag leaves before the counter, so it does not show up in Requests.
      return;
    }
    ++requests_;
  }
  cv_.notify_all();
  PushToOthers(s, push);
}

namespace {

bool SameHash(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Relies on paths sorting field by field, which puts everything below a path right after it. For
// {a, b} it removes {a, b, c} and stops at {a, c}; {a, b} itself goes only when inclusive.
void ConfigServer::EraseBelow(std::map<KeyPath, std::string>& tree, const KeyPath& path, bool inclusive) {
  auto it = tree.lower_bound(path);
  while (it != tree.end() && it->first.size() >= path.size() && std::equal(path.begin(), path.end(), it->first.begin())) {
    if (!inclusive && it->first.size() == path.size())
      ++it;
    else
      it = tree.erase(it);
  }
}

void ConfigServer::ApplyRows(std::map<KeyPath, std::string>& tree, ConfigRows& rows,
                             const std::function<void(ConfigRow)>& store) {
  // Rows take effect in order, so a reset followed by new rows for the same container leaves just
  // the new ones. The rows are moved out, and the caller's list is used up.
  for (ConfigRow& row : rows) {
    if (row.size() < 2) continue;
    KeyPath path(row.begin(), row.end() - 1);
    auto below = tree.lower_bound(path);
    // Skips the path's own entry, so that below points at its first child if there is one.
    if (below != tree.end() && below->first == path) ++below;
    // With {a, b} stored, the row {"a", ""} finds a child and clears it, while {"a", "b", ""}
    // finds none and stores an empty value.
    bool hasChildren = below != tree.end() && below->first.size() > path.size() &&
                       std::equal(path.begin(), path.end(), below->first.begin());
    if (row.back().empty() && hasChildren)
      EraseBelow(tree, path, false);  // a container reset: its path and an empty text
    else
      store(std::move(row));
  }
}

const char* ConfigServer::PasswordRules() {
  return "6 to 14 characters\nAt least one letter and one digit\nNot the current password";
}

void ConfigServer::OnPasswordChange(const std::shared_ptr<Session>& s, const ConfigRow& f) {
  // PW|current|new; the passwords themselves are never logged.
  std::string reason;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    User& user = users_[s->user];
    const std::string& next = f.size() > 2 ? f[2] : std::string();
    // The unsigned char parameter matters: isalpha and isdigit are undefined for the negative
    // values a plain char can hold.
    bool letter = std::any_of(next.begin(), next.end(), [](unsigned char c) { return std::isalpha(c); });
    bool digit = std::any_of(next.begin(), next.end(), [](unsigned char c) { return std::isdigit(c); });
    // The size test comes first, so f[1] is read only when it exists. Lengths are counted in
    // bytes: "abc123" passes with six.
    if (f.size() < 3 || !SameHash(PasswordHash(f[1]), user.passwordHash))
      reason = "The current password is not correct";
    else if (next.size() < 6 || next.size() > 14 || !letter || !digit || next == f[1])
      reason = "The new password does not follow the rules";
    else {
      user.passwordHash = PasswordHash(next);
      ++passwordChanges_;
    }
  }
  cv_.notify_all();
  Log("password change for " + s->user + (reason.empty() ? ": accepted" : ": refused, " + reason));
  if (reason.empty())
    Send(s, configwire::Encode(configwire::kPasswordChangeReply, {"A", "Password changed"}));
  else
    Send(s, configwire::Encode(configwire::kPasswordChangeReply, {"R", reason + "\n" + PasswordRules()}));
}

void ConfigServer::OnCopySettings(const std::shared_ptr<Session>& s, const ConfigRow& f) {
  // CS|target trader|target's password|category mask|rows: the rows over the target's tree,
  // when the password matches and the session user may write those categories of another
  // trader's settings.
  std::string reason;
  std::string to = f.size() > 1 ? f[1] : std::string();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A request too short to hold a password counts as an unknown target, so the checks below do
    // not read f[2] when it is missing.
    auto target = f.size() >= 3 ? users_.find(f[1]) : users_.end();
    uint32_t categories = 0;
    ConfigRows rows;
    bool wellFormed = false;
    if (f.size() >= 4) {
      const char* end = f[3].data() + f[3].size();
      auto parsed = std::from_chars(f[3].data(), end, categories);
      // The number must fill the whole field, so "12x" is refused, and it must be non-zero and fit
      // the 16 bits of copyCategories.
      wellFormed = parsed.ec == std::errc() && parsed.ptr == end && categories != 0 && categories <= 0xFFFF &&
                   configwire::ReadRows(f, 4, rows);
    }
    // The first failing check gives the reason. The last one looks for bits outside the user's
    // mask: with 0x7C, a request for 12 (0x0C) passes, while 132 (0x84) leaves 0x80 and is
    // refused.
    if (target == users_.end() || !SameHash(PasswordHash(f[2]), target->second.passwordHash))
      reason = "Invalid trader id or password";
    else if (target->first == s->user)
      reason = "The settings cannot be copied to the same trader";
    else if (!wellFormed)
      reason = "The settings copy request is not valid";
    else if ((categories & ~users_[s->user].copyCategories) != 0)
      reason = "You are not allowed to copy these settings to " + to;
    else {
      auto& tree = target->second.tree;
      // A plain overwrite: unlike the store in OnMessage, it does not compare, log or collect the
      // rows.
      ApplyRows(tree, rows, [&tree](ConfigRow row) {
        std::string value = std::move(row.back());
        row.pop_back();
        tree[std::move(row)] = std::move(value);
      });
      ++settingsCopies_;
    }
  }
  cv_.notify_all();
  Log("settings copy from " + s->user + " to " + to + (reason.empty() ? ": done" : ": refused, " + reason));
  Send(s, configwire::Encode(configwire::kCopySettingsReply,
                             {reason.empty() ? "A" : "R", reason.empty() ? "Settings copied to " + to : reason}));
}

// Locks mutex_, as do the other counter getters below, so none of them may be called inside a
// WaitUntil predicate, which already runs with it held.
int ConfigServer::PasswordChanges() {
  std::lock_guard<std::mutex> lock(mutex_);
  return passwordChanges_;
}

void ConfigServer::SetCopyCategories(const std::string& user, uint16_t categories) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Creates the user if the name is new; the mask is read at each copy request, so a change also
  // reaches sessions already logged in.
  users_[user].copyCategories = categories;
}

int ConfigServer::SettingsCopies() {
  std::lock_guard<std::mutex> lock(mutex_);
  return settingsCopies_;
}

std::vector<ConfigRow> ConfigServer::ServiceIpReports() {
  std::lock_guard<std::mutex> lock(mutex_);
  return serviceIps_;
}

// Returns before anything is sent: the work is posted because sessions_ belongs to the Asio
// thread, and the texts are copied because the caller's may be gone by then.
void ConfigServer::ForceDisconnect(const std::string& user, const std::string& reason, const std::string& kind) {
  asio::post(net_->io, [this, user, reason, kind] {
    // Collected first, since Send can drop a session and erase it from sessions_ during the loop.
    std::vector<std::shared_ptr<Session>> targets;
    for (const auto& s : sessions_)
      if (s->user == user) targets.push_back(s);
    for (const auto& s : targets) Send(s, configwire::Encode(configwire::kForcedDisconnect, {reason, kind}), true);
  });
}

void ConfigServer::SetAdminHistory(std::vector<AdminText> history) {
  std::lock_guard<std::mutex> lock(mutex_);
  adminHistory_ = std::move(history);
}

void ConfigServer::SendToUser(const std::string& user, std::string bytes, bool closeAfter) {
  // Takes the bytes over once; each session then gets its own copy, because its outbox consumes
  // them.
  asio::post(net_->io, [this, user, bytes = std::move(bytes), closeAfter] {
    std::vector<std::shared_ptr<Session>> targets;
    for (const auto& s : sessions_)
      if (s->user == user) targets.push_back(s);
    for (const auto& s : targets) Send(s, bytes, closeAfter);
  });
}

void ConfigServer::SendAdminInfo(const std::string& user, const std::string& text) {
  SendToUser(user, configwire::Encode(configwire::kAdminInfo, {text}), false);
}

void ConfigServer::SendAdminLogoff(const std::string& user, bool byAdmin, const std::string& text1,
                                   const std::string& text2) {
  // The closing flag lets the message and anything queued before it go out before the session
  // ends.
  SendToUser(user, configwire::Encode(configwire::kAdminLogoff, {byAdmin ? "1" : "0", text1, text2}), true);
}

// Gives no value for an unknown user or an absent path; an empty string means the row exists with
// an empty value.
std::optional<std::string> ConfigServer::Value(const std::string& user, const KeyPath& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto u = users_.find(user);
  if (u == users_.end()) return std::nullopt;
  auto it = u->second.tree.find(path);
  if (it == u->second.tree.end()) return std::nullopt;
  return it->second;
}

size_t ConfigServer::RowCount(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto u = users_.find(user);
  return u == users_.end() ? 0 : u->second.tree.size();
}

void ConfigServer::SetDeniedLinks(std::set<int32_t> links) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the whole set; it is consulted at login, so replies already sent are not affected.
  deniedLinks_ = std::move(links);
}

int ConfigServer::Pings() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pings_;
}

int ConfigServer::Logins() {
  std::lock_guard<std::mutex> lock(mutex_);
  return logins_;
}

std::string ConfigServer::LastLoginTag() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastLoginTag_;
}

std::vector<std::pair<int32_t, int32_t>> ConfigServer::LastLoginLinks() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastLoginLinks_;
}

int ConfigServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Checks pred at once and again on each notify, for at most 10 seconds, and returns its last
// result. A change made without a notify, such as AddRows, may be noticed only at the end of the
// wait.
bool ConfigServer::WaitUntil(const std::function<bool()>& pred) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, std::chrono::seconds(10), pred);
}

}  // namespace nbsim
