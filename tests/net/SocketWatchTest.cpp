// Sockets created on a window thread the runtime started: that thread's loop serves their
// one-shot watches, armed again by whoever reads.
#include "net/SocketWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>

#include "PostedQueue.h"
#include "net/AsyncSocket.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"
#include "sim/peers/LoopbackServer.h"

namespace {

using nbnet::AsyncSocket;
using nbnet::SocketWatch;

// A window thread of its own, as the network services have.
struct WindowThreadFixture {
  nbrt::WindowThreadPort* port =
      nbrt::WindowThreadPort::Create(nbrt::AppRuntime::AppGroup(), nbrt::PortService::OwnThread);
  nbrt::StrandPtr strand = nbrt::Strand::Create(port);

  ~WindowThreadFixture() {
    strand.reset();
    if (port) port->Release();
  }
  // Runs fn on the thread and waits for it.
  template <class F>
  auto Run(F fn) -> decltype(fn()) {
    std::packaged_task<decltype(fn())()> task(std::move(fn));
    auto result = task.get_future();
    strand->Post([&task] { task(); });
    return result.get();
  }
  // The sockets the thread's own set watches, or -1 when the thread serves none.
  long OwnWatches() {
    return Run([] {
      std::shared_ptr<SocketWatch> own = SocketWatch::ForCurrentThread();
      return own == SocketWatch::Shared() ? -1L : static_cast<long>(own->Size());
    });
  }
};

// Socket events that run on the window thread (the program's shape): each notification reads
// what is there, which arms the watch again from that thread.
struct ThreadReader : AsyncSocket::Events {
  AsyncSocket* socket = nullptr;
  std::mutex m;
  std::condition_variable cv;
  std::string received;
  bool connected = false;
  bool closedByPeer = false;

  void OnConnect(int e) override { Set([&] { connected = e == 0; }); }
  void OnReceive(int) override {
    char buf[4096];
    int n = socket->Receive(buf, sizeof buf);
    Set([&] {
      if (n > 0) received.append(buf, static_cast<size_t>(n));
      if (n == 0) closedByPeer = true;
    });
  }
  void OnSend(int) override {}
  void OnClose(int) override {}

  template <class F>
  void Set(F f) {
    std::lock_guard<std::mutex> g(m);
    f();
    cv.notify_all();
  }
  template <class P>
  bool WaitFor(P pred) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, std::chrono::seconds(30), pred);
  }
};

TEST(SocketWatchTest, TheCreatingWindowThreadServesTheWatchAndEveryBurstIsReadInOrder) {
  nbsim::LoopbackServer server;
  WindowThreadFixture thread;
  ThreadReader r;
  nbrt::StrandPtr strand = thread.strand;
  AsyncSocket s([strand](std::function<void()> fn) { strand->Post(std::move(fn)); }, &r);
  r.socket = &s;
  ASSERT_TRUE(thread.Run([&] { return s.Create(); }));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(r.WaitFor([&] { return r.connected; }));
  ASSERT_TRUE(server.WaitForConnections(1));
  EXPECT_EQ(thread.OwnWatches(), 1);

  // One burst at a time, each read before the next is sent (every one needs the watch armed
  // again after a read found nothing more), then a run of bursts sent back to back.
  std::string want;
  for (int i = 0; i < 40; ++i) {
    const std::string burst = "Q|" + std::to_string(i) + "@";
    ASSERT_TRUE(server.Send(burst));
    want += burst;
    ASSERT_TRUE(r.WaitFor([&] { return r.received.size() >= want.size(); })) << i;
  }
  for (int i = 40; i < 400; ++i) {
    const std::string burst = "Q|" + std::to_string(i) + "@";
    ASSERT_TRUE(server.Send(burst));
    want += burst;
  }
  ASSERT_TRUE(r.WaitFor([&] { return r.received.size() >= want.size(); }));
  {
    std::lock_guard<std::mutex> g(r.m);
    EXPECT_EQ(r.received, want);
  }
  server.HalfClose();
  EXPECT_TRUE(r.WaitFor([&] { return r.closedByPeer; }));
  s.Close();
  EXPECT_EQ(thread.OwnWatches(), 0);
}

struct RecordedEvents : AsyncSocket::Events {
  std::vector<std::string> events;
  std::string received;
  AsyncSocket* socket = nullptr;
  void OnConnect(int e) override { events.push_back("connect " + std::to_string(e)); }
  void OnReceive(int e) override {
    events.push_back("receive " + std::to_string(e));
    char buf[4096];
    int n = socket->Receive(buf, sizeof buf);
    if (n > 0) received.append(buf, static_cast<size_t>(n));
  }
  void OnSend(int e) override { events.push_back("send " + std::to_string(e)); }
  void OnClose(int e) override { events.push_back("close " + std::to_string(e)); }
};

// Closed with its read watch armed: the watch goes with the descriptor, the peer sees the
// close, and the socket connects and reads again with nothing of the old connection.
TEST(SocketWatchTest, ASocketClosedWhileItsWatchIsArmedLeavesNothingBehind) {
  nbsim::LoopbackServer server;
  WindowThreadFixture thread;
  PostedQueue q;
  RecordedEvents r;
  AsyncSocket s(q.Poster(), &r);
  r.socket = &s;
  ASSERT_TRUE(thread.Run([&] { return s.Create(); }));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(q.RunUntil([&] { return !r.events.empty(); }));
  ASSERT_EQ(r.events, std::vector<std::string>{"connect 0"});
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_EQ(thread.OwnWatches(), 1);

  s.Close();
  EXPECT_EQ(thread.OwnWatches(), 0);
  EXPECT_TRUE(server.WaitForClientClose());
  EXPECT_FALSE(s.IsOpen());

  ASSERT_TRUE(thread.Run([&] { return s.Create(); }));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(server.Send("B|1@"));
  ASSERT_TRUE(q.RunUntil([&] { return r.received == "B|1@"; }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"connect 0", "connect 0", "receive 0"}));
  EXPECT_EQ(thread.OwnWatches(), 1);
}

// The thread that serves a socket's watch ends while the socket is open: the I/O thread takes
// the watch over, and what the peer sends still arrives.
TEST(SocketWatchTest, AWatchOutlivesTheThreadThatServedIt) {
  nbsim::LoopbackServer server;
  auto thread = std::make_unique<WindowThreadFixture>();
  PostedQueue q;
  RecordedEvents r;
  AsyncSocket s(q.Poster(), &r);
  r.socket = &s;
  ASSERT_TRUE(thread->Run([&] { return s.Create(); }));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(server.Send("A|1@"));
  ASSERT_TRUE(q.RunUntil([&] { return r.received == "A|1@"; }));

  // The thread's own strand goes once its loop has ended.
  std::promise<void> ended;
  nbrt::StrandPtr own = static_cast<nbrt::WindowThread*>(thread->port->ServingThread())->OwnStrand();
  static const int key = 0;
  own->Post([own, &ended] { own->SetStorage(&key, &ended, [](void* p) { static_cast<std::promise<void>*>(p)->set_value(); }); });
  own.reset();
  thread.reset();
  ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

  for (const char* burst : {"A|2@", "A|3@"}) {
    ASSERT_TRUE(server.Send(burst));
    std::string want = r.received + burst;
    ASSERT_TRUE(q.RunUntil([&] { return r.received == want; })) << burst;
  }
  s.Close();
  EXPECT_TRUE(server.WaitForClientClose());
}

}  // namespace

// A thread that never runs out of messages still serves its sockets' watches.
TEST(SocketWatchTest, AThreadBusyWithMessagesStillServesItsWatches) {
  nbsim::LoopbackServer server;
  WindowThreadFixture thread;
  PostedQueue q;
  RecordedEvents r;
  AsyncSocket s(q.Poster(), &r);
  r.socket = &s;
  ASSERT_TRUE(thread.Run([&] { return s.Create(); }));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(server.WaitForConnections(1));

  // Each turn posts the next before it ends: the thread's queue is never empty until the end.
  struct Spinner {
    nbrt::StrandPtr strand;
    std::atomic<bool> stop{false};
    std::promise<void> stopped;
    std::function<void()> turn = [this] {
      if (stop.load()) {
        stopped.set_value();
        return;
      }
      strand->Post(turn);
    };
    ~Spinner() {
      stop = true;
      stopped.get_future().wait();
    }
  } spinner{thread.strand};
  spinner.strand->Post(spinner.turn);
  for (const char* burst : {"C|1@", "C|2@", "C|3@"}) {
    ASSERT_TRUE(server.Send(burst));
    std::string want = r.received + burst;
    ASSERT_TRUE(q.RunUntil([&] { return r.received == want; })) << burst;
  }
  s.Close();
}
