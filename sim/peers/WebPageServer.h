#pragma once
// A small web server on loopback (HTTPS with a test authority's certificate, or plain) for
// the browser tests and the simulator: serves pages by path, answers 404 for the rest and
// records every request with its headers. Connections are served on its own Asio thread,
// each request answered and the connection closed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/peers/LoopbackServer.h"

namespace nbsim {

class WebPageServer {
 public:
  struct Request {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;    // without the query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string Header(const std::string& lowerName) const;
  };
  struct Page {
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
  };

  // port 0: any free port. Throws when it cannot listen.
  explicit WebPageServer(std::optional<LoopbackTls> tls = std::nullopt, const std::string& address = "127.0.0.1",
                         uint16_t port = 0);
  ~WebPageServer();
  WebPageServer(const WebPageServer&) = delete;
  WebPageServer& operator=(const WebPageServer&) = delete;

  uint16_t Port() const { return port_; }
  // "https://127.0.0.1:<port>" (or http).
  std::string Origin(const std::string& host = "127.0.0.1") const;

  void SetPage(const std::string& path, std::string body, std::string contentType = "text/html; charset=utf-8");
  // Every file under a folder as <prefix><path below the folder> (".js", ".css" and ".json"
  // by their types, everything else as HTML).
  size_t AddFolder(const std::string& folder, const std::string& prefix = "/");

  // Called on the server's thread with "<method> <target> <status>" for every request.
  void SetLog(std::function<void(const std::string&)> log);

  std::vector<Request> Requests();
  // Waits (with a generous bound) for a request for which match holds; the first one.
  std::optional<Request> WaitForRequest(const std::function<bool(const Request&)>& match,
                                        std::chrono::milliseconds bound = std::chrono::seconds(60));

 private:
  struct Conn;
  void Accept();
  void Serve(const std::shared_ptr<Conn>& c);
  std::string Answer(const Request& request);

  struct Net;  // the Asio context, its work guard and the acceptor
  std::unique_ptr<Net> net_;
  std::unique_ptr<boost::asio::ssl::context> ssl_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Page> pages_;
  std::function<void(const std::string&)> log_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace nbsim
