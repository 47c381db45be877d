#pragma once
// A loopback relay between the program and one of the simulator's ports: it passes bytes both
// ways until Cut, which closes every connection and the listening socket, so the link drops
// and later connects are refused, as when that server goes away. Drop closes the connections
// of the moment and goes on relaying new ones, as when the network breaks for a while.
// Redirect turns the relay to another upstream port: the connections of the moment close and
// new ones reach the other server, as when the server behind an address is started again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace road {

class TcpRelay {
 public:
  ~TcpRelay() {
    Cut();
    if (thread_.joinable()) thread_.join();
  }

  // Listens on a free loopback port (Port()) and relays to the loopback port given.
  bool Start(int upstreamPort) {
    upstream_ = upstreamPort;
    // Close-on-exec: the program started later must not hold the relay's sockets open.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return false;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  int Port() const { return port_; }
  // Connections relayed so far.
  int Accepted() const { return accepted_.load(); }
  void Cut() { cut_ = true; }
  void Drop() { drops_.fetch_add(1); }
  void Redirect(int upstreamPort) {
    upstream_ = upstreamPort;
    Drop();
  }

 private:
  static int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }

  void Run() {
    std::vector<std::pair<int, int>> pairs;  // (program side, server side)
    int dropped = 0;
    while (!cut_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (auto& [a, b] : pairs) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (int asked = drops_.load(); asked != dropped) {
        dropped = asked;
        for (auto& [a, b] : pairs) {
          ::shutdown(a, SHUT_RDWR);
          ::close(a);
          ::close(b);
        }
        pairs.clear();
        continue;
      }
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      const size_t polled = pairs.size();
      std::vector<std::pair<int, int>> kept;
      for (size_t i = 0; i < polled; ++i) {
        bool open = true;
        for (int side = 0; side < 2 && open; ++side) {
          const pollfd& p = fds[1 + 2 * i + static_cast<size_t>(side)];
          if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const int from = side == 0 ? pairs[i].first : pairs[i].second;
          const int to = side == 0 ? pairs[i].second : pairs[i].first;
          char buffer[16384];
          const ssize_t n = ::read(from, buffer, sizeof buffer);
          open = n > 0 && WriteAll(to, buffer, static_cast<size_t>(n));
        }
        if (open) {
          kept.push_back(pairs[i]);
        } else {
          ::close(pairs[i].first);
          ::close(pairs[i].second);
        }
      }
      pairs = std::move(kept);
      if (fds[0].revents & POLLIN) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          const int server = ConnectLoopback(upstream_);
          if (server < 0) {
            ::close(client);
          } else {
            pairs.emplace_back(client, server);
            ++accepted_;
          }
        }
      }
    }
    for (auto& [a, b] : pairs) {
      ::shutdown(a, SHUT_RDWR);
      ::close(a);
      ::close(b);
    }
    ::close(listener_);
  }

  static bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  int listener_ = -1;
  std::atomic<int> upstream_{0};
  int port_ = 0;
  std::atomic<bool> cut_{false};
  std::atomic<int> drops_{0};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace road
