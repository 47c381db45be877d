#pragma once
// What the sending benchmarks share: the runtime, a steady clock in nanoseconds, percentiles,
// and an account logged on to the in-process simulated executor over loopback, its logs
// written into memory.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/orders/ServiceExecutor.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/ExecutorServer.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace accountsbench {

inline int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Runtime {
  Runtime() {
    nbrt::AppRuntime::AttachMainThread();
    strand = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    side = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    nbnet::Net().sideQueue = side->Queue();
  }
  nbrt::StrandPtr strand, side;
};

inline Runtime& Rt() {
  static Runtime* rt = new Runtime();
  return *rt;
}

// Arrival times of the order records the simulator reads, in arrival order.
struct Arrivals {
  std::mutex mutex;
  std::vector<int64_t> at;
  std::atomic<size_t> count{0};
  void Add() {
    std::lock_guard<std::mutex> lock(mutex);
    at.push_back(SteadyNs());
    count.store(at.size(), std::memory_order_release);
  }
  int64_t Last() {
    std::lock_guard<std::mutex> lock(mutex);
    return at.back();
  }
};

struct Percentiles {
  std::vector<double> us;
  void Add(int64_t ns) { us.push_back(static_cast<double>(ns) / 1000.0); }
  double At(double q) {
    if (us.empty()) return 0;
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, static_cast<size_t>(static_cast<double>(us.size()) * q))];
  }
};

// Account "ACCT1", initialized with ample buying power and logged on to its own simulator;
// the hook sees every line the simulator reads. The executor connection runs on the given
// strand (the benchmark thread's by default).
struct LoopbackAccount {
  explicit LoopbackAccount(std::function<void(const std::string&)> lineHook = {}, nbrt::StrandPtr executorStrand = Rt().strand)
      : serviceStrand(executorStrand), service(std::move(executorStrand)) {
    services.log = [this](const std::string& c, const std::string& t) {
      sink.assign(c);
      sink.append(t);
    };
    services.debugLog = services.log;
    services.logFile = [](const std::string&, const std::filesystem::path&) { return std::shared_ptr<nbbusiness::LogFile>(); };
    sim.AddAccount("ACCT1", "pw");
    if (lineHook) sim.SetLineHook(std::move(lineHook));
    const uint16_t port = sim.Start(0);
    account = std::make_unique<nbaccounts::Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
    nbaccounts::Account& a = *account;
    a.OpenLog("ACCT1", 1, "pw", "", "device", 0, nullptr);
    a.initialized = true;
    a.baseBP[0] = a.baseBP[2] = 1e12;
    service.Configure("127.0.0.1", port, false, false);
    a.OnExecutorIpChange(&service);
    service.Start();
    nbtest::PumpUntil([&] { return service.IsConnected() && a.CurrentLink() && a.CurrentLink()->loggedOn; });
  }
  ~LoopbackAccount() {
    service.Stop();
    nbtest::PumpUntil([&] { return !service.IsConnected(); });
    nbtest::PumpPending();
    account.reset();
    nbtest::PumpPending();
  }

  nbtest::FakeAccountServices services;  // handed first, taken back last
  std::string sink;                      // the last log line
  nbrt::StrandPtr serviceStrand;
  nbsim::ExecutorServer sim;
  nborders::ServiceExecutor service;
  std::unique_ptr<nbaccounts::Account> account;
};

}  // namespace accountsbench
