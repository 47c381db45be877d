#include "sim/NewsServer.h"

#include <future>
#include <utility>

#include "config/EscapeChars.h"
#include "sim/Listen.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
constexpr size_t kMaxNewsRequest = 1 << 20;

std::vector<std::string> NewsFieldsOf(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 2;
  for (;;) {
    size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

const char* const kNewsSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE"};
}  // namespace

struct NewsServer::Session {
  explicit Session(asio::io_context& io) : socket(io) {}
  tcp::socket socket;
  std::string received;
  char buf[16384];
  bool dynamic = false;  // guarded by the server's mutex
};

NewsServer::NewsServer(uint32_t seed, int headlines) : acceptor_(io_), rng_(seed ? seed : 1) {
  for (int i = 0; i < headlines; ++i) headlines_.push_back(MakeHeadline(i));
}

NewsServer::~NewsServer() {
  if (thread_.joinable()) {
    asio::post(io_, [this] {
      boost::system::error_code ec;
      acceptor_.close(ec);
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& s : sessions_) s->socket.close(ec);
    });
    work_.reset();
    io_.stop();
    thread_.join();
  }
}

uint16_t NewsServer::Start(uint16_t port) {
  port_ = ListenOnLoopback(acceptor_, port);
  if (!port_) return 0;
  work_.emplace(io_.get_executor());
  Accept();
  thread_ = std::thread([this] { io_.run(); });
  return port_;
}

// Under the lock (or from the constructor).
NewsServer::Headline NewsServer::MakeHeadline(int i) {
  rng_ = rng_ * 1103515245u + 12345u;
  const uint32_t r = rng_ >> 8;
  Headline h;
  h.symbols = kNewsSymbols[r % 5];
  if (r % 3 == 0) h.symbols += std::string(";") + kNewsSymbols[(r / 5) % 5];
  h.headline = "Story " + std::to_string(i) + " on " + h.symbols;
  if (i % 4 == 1) h.headline += " | 5% up @ open \\ <b>";
  h.instruction = "ABCU"[r % 4];
  h.date = "12/" + Two(1 + i % 28) + "/2026";
  h.time = Two(9 + i % 8) + ":" + Two((r / 7) % 60) + ":" + Two(i % 60);
  h.referenceId = "R" + std::to_string(1000 + i);
  h.source = i % 2 ? "DJ" : "BW";
  if (i % 4 != 3) h.story = "Text of story " + std::to_string(i) + "\r\nSecond line & <i>|@\\";
  return h;
}

std::vector<NewsServer::Headline> NewsServer::Headlines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return headlines_;
}

std::string NewsServer::HeadlineLine(const Headline& h, bool update, int32_t tag) {
  std::string out = update ? "QU" : "QR" + std::to_string(tag) + "|";
  out += h.symbols + "|" + EscapeChars(h.headline, U"|@") + "|" + std::string(1, h.instruction) + "|" + h.date + "|" +
         h.time + "|" + h.referenceId + "|" + h.source + "@";
  return out;
}

std::string NewsServer::StoryLine(int32_t number, const std::string& story) {
  // The closing character after the text.
  return "NR" + std::to_string(number) + "|" + EscapeChars(story, U"|@") + "|@";
}

void NewsServer::SetLoginFlags(int32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  loginFlags_ = flags;
}

void NewsServer::SetExpectedVersion(std::string version) {
  std::lock_guard<std::mutex> lock(mutex_);
  expectedVersion_ = std::move(version);
}

void NewsServer::SetStoryMode(StoryMode mode) {
  std::lock_guard<std::mutex> lock(mutex_);
  storyMode_ = mode;
}

void NewsServer::Accept() {
  auto s = std::make_shared<Session>(io_);
  acceptor_.async_accept(s->socket, [this, s](const boost::system::error_code& ec) {
    if (ec) return;
    boost::system::error_code ignored;
    s->socket.set_option(tcp::no_delay(true), ignored);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sessions_.push_back(s);
    }
    cv_.notify_all();
    StartRead(s);
    Accept();
  });
}

void NewsServer::StartRead(const std::shared_ptr<Session>& s) {
  s->socket.async_read_some(asio::buffer(s->buf), [this, s](const boost::system::error_code& ec, size_t n) {
    if (ec) return;
    s->received.append(s->buf, n);
    size_t at;
    while ((at = s->received.find('@')) != std::string::npos) {
      std::string text = s->received.substr(0, at);
      s->received.erase(0, at + 1);
      OnRequest(s, text);
    }
    if (s->received.size() > kMaxNewsRequest) {
      boost::system::error_code ignored;
      s->socket.close(ignored);
      return;
    }
    if (s->socket.is_open()) StartRead(s);
  });
}

void NewsServer::OnRequest(const std::shared_ptr<Session>& s, const std::string& text) {
  std::string reply;
  bool close = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(text);
    const std::string tag = text.substr(0, 2);
    std::vector<std::string> f = NewsFieldsOf(text);
    if (tag == "OQ") {
      // Client code, trader, "-", application, version, flags 0.
      bool ok = f.size() == 6 && f[0] == "NBPD" && !f[1].empty() && f[2] == "-" && f[3] == "NimBrel" &&
                (expectedVersion_.empty() || f[4] == expectedVersion_) && f[5] == "0";
      if (ok)
        reply = "ORNEWS|sim|" + std::to_string(loginFlags_) + "|" + f[1] + "@";
      else
        close = true;
    } else if (tag == "QS" && f.size() == 5) {
      // Symbol, first limit, headline limit, extra text, tag: newest first.
      const int limit = std::atoi(f[2].c_str());
      const int32_t qtag = std::atoi(f[4].c_str());
      int sent = 0;
      for (auto it = headlines_.rbegin(); it != headlines_.rend() && sent < limit; ++it) {
        const std::string list = ";" + it->symbols + ";";
        if (!f[0].empty() && list.find(";" + f[0] + ";") == std::string::npos) continue;
        reply += HeadlineLine(*it, false, qtag);
        ++sent;
      }
    } else if (text == "QD") {
      s->dynamic = true;
    } else if (tag == "NS" && f.size() == 4) {
      std::string story;
      for (const Headline& h : headlines_)
        if (h.referenceId == f[1] && h.source == f[0]) story = h.story;
      if (!story.empty() && (loginFlags_ & 1)) {
        std::string html;
        for (char c : story) html += c == '\r' ? std::string("<br>") : c == '\n' ? std::string() : std::string(1, c);
        story = "<div>" + html + "</div>";
      }
      std::string line = StoryLine(std::atoi(f[3].c_str()), story);
      if (storyMode_ == StoryMode::kLate)
        late_ += line;
      else
        reply = storyMode_ == StoryMode::kTwice ? line + line : line;
    }
  }
  cv_.notify_all();
  boost::system::error_code ec;
  if (!reply.empty()) asio::write(s->socket, asio::buffer(reply), ec);
  if (close) s->socket.close(ec);
}

bool NewsServer::Post(std::shared_ptr<Session> s, std::string bytes, bool close) {
  std::promise<void> done;
  asio::post(io_, [s, &bytes, &done, close] {
    boost::system::error_code ec;
    if (!bytes.empty()) asio::write(s->socket, asio::buffer(bytes), ec);
    if (close) {
      s->socket.set_option(asio::socket_base::linger(true, 0), ec);
      s->socket.close(ec);
    }
    done.set_value();
  });
  return done.get_future().wait_for(kWait) == std::future_status::ready;
}

bool NewsServer::ReleaseLateStories() {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return false;
    s = sessions_.back();
    bytes.swap(late_);
  }
  return Post(s, std::move(bytes));
}

bool NewsServer::PushHeadlines(int n) {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty() || !sessions_.back()->dynamic) return false;
    s = sessions_.back();
    for (int i = 0; i < n; ++i) {
      headlines_.push_back(MakeHeadline(static_cast<int>(headlines_.size())));
      bytes += HeadlineLine(headlines_.back(), true, 0);
    }
  }
  return Post(s, std::move(bytes));
}

bool NewsServer::Send(const std::string& bytes) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return false;
    s = sessions_.back();
  }
  return Post(s, bytes);
}

void NewsServer::Disconnect() {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return;
    s = sessions_.back();
  }
  Post(s, {}, true);
}

bool NewsServer::WaitForSessions(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return static_cast<int>(sessions_.size()) >= n; });
}

size_t NewsServer::CountRequests(const std::string& prefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const std::string& r : requests_) n += r.rfind(prefix, 0) == 0;
  return n;
}

bool NewsServer::WaitForRequests(const std::string& prefix, size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] {
    size_t k = 0;
    for (const std::string& r : requests_) k += r.rfind(prefix, 0) == 0;
    return k >= n;
  });
}

std::vector<std::string> NewsServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace nbsim
