#pragma once
// A set of one-shot socket watches (an epoll set). A thread whose own loop can wait on it
// (a window thread the runtime started) serves the set of the sockets it creates, so their
// data wakes that thread and no other; elsewhere the sockets' I/O thread serves one shared
// set. A watch fires once and is armed again by whoever reads, from any thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace nbnet {

class SocketWatch : public std::enable_shared_from_this<SocketWatch> {
 public:
  struct Target {
    virtual ~Target() = default;
    // On the serving thread: the watch of `token` fired with these epoll events, and is
    // disarmed until armed again.
    virtual void OnReady(uint64_t token, uint32_t events) = 0;
  };

  // The calling thread's own set when its loop can serve one (made on first use), else the
  // set the I/O thread serves.
  static std::shared_ptr<SocketWatch> ForCurrentThread();
  // The set the I/O thread serves.
  static std::shared_ptr<SocketWatch> Shared();

  ~SocketWatch();
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

  // Any thread: watches fd for `events` (EPOLLIN, EPOLLOUT; 0: nothing until armed). The
  // token names this registration to Arm, Remove and the target; 0 on failure (errno).
  uint64_t Add(int fd, std::weak_ptr<Target> target, uint32_t events);
  // Any thread: watches fd for `events` once more (0 disarms). What is ready now fires at once.
  bool Arm(int fd, uint64_t token, uint32_t events);
  // Any thread, before fd is closed. A firing already taken out still reaches the target,
  // which tells a stale token by itself.
  void Remove(int fd, uint64_t token);
  // On the serving thread: runs the targets of what fired, without waiting. Returns how many.
  int Dispatch();
  // Readable while a watch has fired and not been dispatched.
  int Fd() const { return epfd_; }
  // Sockets registered (tests).
  size_t Size() const;

 private:
  SocketWatch();
  // Lock held: the I/O thread serves the set from now on (the shared set, or a thread's once
  // it has ended and sockets are left in it).
  void ServeOnIoThreadLocked();
  // On the I/O thread: one wait for the set to be readable.
  void WaitOnIoThread();
  // On the serving thread as it ends.
  void Retire();

  struct IoWait;
  int epfd_ = -1;
  mutable std::mutex lock_;
  std::unordered_map<uint64_t, std::weak_ptr<Target>> targets_;
  uint64_t nextToken_ = 1;
  bool servedByIo_ = false;  // a wait is on the I/O thread, or about to be
  bool retired_ = false;     // a thread's set whose thread has ended
  std::unique_ptr<IoWait> ioWait_;  // used on the I/O thread only
};

}  // namespace nbnet
