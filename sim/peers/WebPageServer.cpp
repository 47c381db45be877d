/*
 * Serves pages from an in-memory map over HTTP, plain or TLS, with one request per connection and
 * all network work on one Asio thread. A connection passes from Accept through an optional
 * handshake to Serve, which parses the header, gets the reply from Answer, records the request and
 * closes after writing. Pages, recorded requests and the log callback are shared with the callers'
 * threads under mutex_. Pages are looked up per request, so they can be added or replaced while
 * the server runs.
 */
#include "sim/peers/WebPageServer.h"

#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/peers/PeerNet.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

std::string Lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can have.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  // Also strips the carriage return that getline leaves at the end of a header line: "
  // text/html\r" becomes "text/html".
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The extension is compared in lower case, so "APP.JS" is served as script; unknown or missing
// extensions fall back to HTML.
std::string ContentTypeOf(const std::string& name) {
  const std::string ext = Lower(std::filesystem::path(name).extension().string());
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json") return "application/json";
  return "text/html; charset=utf-8";
}

}  // namespace

// Names are stored in lower case, so the argument must be too. An absent header and an empty one
// look the same to the caller.
std::string WebPageServer::Request::Header(const std::string& lowerName) const {
  auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

struct WebPageServer::Conn {
  Conn(asio::io_context& io, asio::ssl::context* ssl)
      : socket(io), tls(ssl ? std::make_unique<asio::ssl::stream<tcp::socket&>>(socket, *ssl) : nullptr) {}
  // Completes when a blank line has arrived. The size passed to f ends just after that line, while
  // in may already hold bytes beyond it.
  template <class F>
  void Read(F&& f) {
    if (tls)
      asio::async_read_until(*tls, asio::dynamic_buffer(in), "\r\n\r\n", std::forward<F>(f));
    else
      asio::async_read_until(socket, asio::dynamic_buffer(in), "\r\n\r\n", std::forward<F>(f));
  }
  template <class F>
  void Write(F&& f) {
    if (tls)
      asio::async_write(*tls, asio::buffer(out), std::forward<F>(f));
    else
      asio::async_write(socket, asio::buffer(out), std::forward<F>(f));
  }
  void Close() {
    boost::system::error_code ec;
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
  }
  tcp::socket socket;
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;
  // Members, not locals, because the asynchronous read and write use these buffers until their
  // handlers run.
  std::string in, out;
};

struct WebPageServer::Net : PeerNet {};

WebPageServer::WebPageServer(std::optional<LoopbackTls> tls, const std::string& address, uint16_t port)
    : net_(std::make_unique<Net>()) {
  if (tls) {
    ssl_ = ServerTlsContext(*tls);
  }
  // Address reuse allows a fixed port to be bound again soon after an earlier server on it has
  // stopped. With port 0, port_ receives the one the system chose.
  port_ = net_->Listen(tcp::endpoint(asio::ip::make_address(address), port), true);
  Accept();
  thread_ = std::thread([this] { net_->io.run(); });
}

WebPageServer::~WebPageServer() {
  asio::post(net_->io, [this] {
    boost::system::error_code ec;
    net_->acceptor.close(ec);
  });
  net_->work.reset();
  net_->io.stop();
  // Handlers reach the members through this, so the thread must finish before they are destroyed.
  thread_.join();
}

std::string WebPageServer::Origin(const std::string& host) const {
  return std::string(ssl_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void WebPageServer::SetPage(const std::string& path, std::string body, std::string contentType) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[path] = Page{std::move(body), std::move(contentType)};
}

// Loads each file once, so later changes on disk need another call. With prefix "/", the file
// js/app.js under folder becomes "/js/app.js". A folder that can't be opened gives an empty
// iteration and the result 0.
size_t WebPageServer::AddFolder(const std::string& folder, const std::string& prefix) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
    SetPage(prefix + name, text.str(), ContentTypeOf(name));
    ++n;
  }
  return n;
}

void WebPageServer::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

std::vector<WebPageServer::Request> WebPageServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Scans from the oldest request, so one that arrived before the call also counts and the earliest
// match is returned; after the bound the result is empty. match runs with mutex_ held and must not
// call methods of this server that lock it.
std::optional<WebPageServer::Request> WebPageServer::WaitForRequest(const std::function<bool(const Request&)>& match,
                                                                    std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<Request> found;
  cv_.wait_for(lock, bound, [&] {
    for (const Request& r : requests_)
      if (match(r)) {
        found = r;
        return true;
      }
    return false;
  });
  return found;
}

void WebPageServer::Accept() {
  auto c = std::make_shared<Conn>(net_->io, ssl_.get());
  net_->acceptor.async_accept(c->socket, [this, c](const boost::system::error_code& ec) {
    if (ec) return;  // closed
    // Renewed before the handshake, so a slow client doesn't block later ones.
    Accept();
    if (c->tls) {
      c->tls->async_handshake(asio::ssl::stream_base::server, [this, c](const boost::system::error_code& hec) {
        if (hec) {
          c->Close();
          return;
        }
        Serve(c);
      });
    } else {
      Serve(c);
    }
  });
}

void WebPageServer::Serve(const std::shared_ptr<Conn>& c) {
  c->Read([this, c](const boost::system::error_code& ec, size_t headerEnd) {
    if (ec) {
      c->Close();
      return;
    }
    Request r;
    std::istringstream head(c->in.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream first(line);
    first >> r.method >> r.target;
    // "/a?x=1" gives the path "/a"; without a question mark find returns npos and the whole target
    // is kept.
    r.path = r.target.substr(0, r.target.find('?'));
    while (std::getline(head, line) && line != "\r" && !line.empty()) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      // Splits at the first colon only, so "Host: localhost:8080" keeps its port. When a header is
      // repeated, the last value wins.
      r.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    // Called before mutex_ is taken, since Answer locks it itself, and before r is moved into the
    // list.
    c->out = Answer(r);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the write starts, so a client that has its reply can rely on the request
      // being in Requests.
      requests_.push_back(std::move(r));
    }
    cv_.notify_all();
    // The handler's copy of c keeps the connection and its out buffer alive until the write ends.
    c->Write([c](const boost::system::error_code&, size_t) { c->Close(); });
  });
}

std::string WebPageServer::Answer(const Request& request) {
  std::optional<Page> page;
  // Page and callback are copied under the lock and used after it is released, so the log callback
  // may itself call SetPage or Requests.
  std::function<void(const std::string&)> log;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = pages_.find(request.path); it != pages_.end()) page = it->second;
    log = log_;
  }
  std::string status = "200 OK";
  if (!page) {
    status = "404 Not Found";
    page = Page{"<!doctype html><title>Not found</title><p>Not found</p>", "text/html; charset=utf-8"};
  }
  // Logs a line such as "GET /index.html 200"; the query string is left out.
  if (log) log(request.method + " " + request.path + " " + status.substr(0, 3));
  std::string out = "HTTP/1.1 " + status + "\r\nContent-Type: " + page->contentType +
                    "\r\nContent-Length: " + std::to_string(page->body.size()) +
                    "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  // A HEAD reply still announces the length of the body that it omits.
  if (request.method != "HEAD") out += page->body;
  return out;
}

}  // namespace nbsim
