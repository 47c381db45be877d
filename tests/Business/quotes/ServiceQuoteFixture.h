#pragma once
// The quote service on the test thread against the simulated quote server over loopback,
// with a hand-driven UTC clock and scheduler timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/ServiceQuote.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "tests/net/ServiceTestSupport.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace quotetest {

using namespace nbquotes::QuoteMessages;
namespace q = nbsim::quote;

constexpr int64_t kSecond = plat::kTicksPerSecond;

using ManualTimer = nbtest::ManualSchedulerTimer;

class ServiceQuoteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { nbrt::AppRuntime::AttachMainThread(); });
    clock_.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock_);
    nbrt::RenewCurrentDayNumber();  // the process caches the current day: take this clock's
    strand_ = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    side_ = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    sched_ = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
    nbrt::ObserverScheduler::SetApplication(nbrt::ObserverScheduler::Create(sched_.get(), std::make_unique<ManualTimer>(&timer_)));
    nbnet::Net().sideQueue = side_->Queue();
    nbnet::Net().networkMode = 0;
    recorder_ = std::make_unique<nettest::Recorder>(strand_->Queue());
    settings_.traderId = "T1";
    settings_.version = "9.9";
    settings_.marketPerm = {"ECN:ARCA", "ECN:ISLD", "NYSE"};
    // As the program sets it: the configuration's primary market codes.
    settings_.primaryMarketCodes = {{'u', "OTCB"}, {'Q', "NSDQ"}, {'N', "NYSE"}, {'A', "AMEX"},
                                    {'Z', "BATS"}, {'P', "ARCA"}, {'V', "IEXG"}};
    ASSERT_NE(server_.Start(0), 0);
  }
  void TearDown() override {
    services_.clear();
    nettest::PumpPending();
    recorder_.reset();
    nbrt::ObserverScheduler::SetApplication(nbrt::NBPtr::local_ptr<nbrt::ObserverScheduler>());
    nettest::PumpPending();
    nbnet::Net().sideQueue.reset();
    plat::SetUtcClock(nullptr);
    nbrt::RenewCurrentDayNumber();
  }

  std::shared_ptr<nbquotes::ServiceQuote> Make(const std::string& name) {
    nbquotes::QuoteServiceHooks hooks;
    hooks.settings = [this] { return settings_; };
    hooks.canonicalQuote = [this](const std::string& symbol) { return canonical_ ? canonical_(symbol) : nullptr; };
    hooks.log = [this](const std::string& c, const std::string& t) { logs_.push_back(c + "|" + t); };
    hooks.toConfigService = [this](nbrt::NBPtr::buffer_ptr m) { configNotices_.push_back(std::move(m)); };
    hooks.ecnListChanged = [this](const std::set<std::string>& ecns, const std::set<std::string>& markets) {
      ecnLists_.emplace_back(ecns, markets);
    };
    auto s = std::make_shared<nbquotes::ServiceQuote>(name, strand_, std::move(hooks));
    s->Attach(recorder_.get(), {nbrt::ObserverSet::kAll});
    services_.push_back(s);
    return s;
  }
  std::shared_ptr<nbquotes::ServiceQuote> Connect(const std::string& name, nbsim::QuoteServer& server) {
    auto s = Make(name);
    s->Configure("127.0.0.1", server.Port(), false, false);
    s->Start();
    EXPECT_TRUE(nettest::PumpUntil([&] { return s->IsLoginAccepted(); }));
    return s;
  }
  // Hands a request to the service on its strand, as a map does.
  void Send(nbquotes::ServiceQuote& s, nbrt::NBPtr::buffer_ptr m) {
    auto held = std::make_shared<nbrt::NBPtr::buffer_ptr>(std::move(m));
    strand_->Post([&s, held] { s.HandleMessage(nbrt::Message::FromItem(held->get())); });
  }
  int Count(const std::string& prefix, nbsim::QuoteServer* server = nullptr) {
    int n = 0;
    for (const std::string& r : (server ? *server : server_).Requests()) n += r.rfind(prefix, 0) == 0;
    return n;
  }
  bool Has(const std::string& request) {
    auto all = server_.Requests();
    return std::find(all.begin(), all.end(), request) != all.end();
  }
  // Moves the clock on and lets the due calls run.
  void Advance(int64_t ticks) {
    clock_.Advance(ticks);
    timer_->Fire();
    nettest::PumpPending();
  }
  // Everything the client sent so far has reached the server: the server's own heartbeat
  // is answered behind it.
  bool Barrier(uint64_t stamp) {
    if (!server_.Send(q::HeartbeatRequest(stamp))) return false;
    return nettest::PumpUntil([&] { return Count("FR" + std::to_string(stamp) + "|") == 1; });
  }
  int LogCount(const std::string& part) {
    return static_cast<int>(std::count_if(logs_.begin(), logs_.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  plat::ManualUtcClock clock_;
  nbrt::StrandPtr strand_, side_, sched_;
  ManualTimer* timer_ = nullptr;
  std::unique_ptr<nettest::Recorder> recorder_;
  nbquotes::QuoteSessionSettings settings_;
  // The services' canonical quotes of position events, asked when a symbol is followed.
  std::function<std::shared_ptr<nbrt::Observable>(const std::string& symbol)> canonical_;
  std::vector<std::string> logs_;
  std::vector<nbrt::NBPtr::buffer_ptr> configNotices_;
  // What the service told the application of its ECN list: the ECN names, the market names.
  std::vector<std::pair<std::set<std::string>, std::set<std::string>>> ecnLists_;
  nbsim::QuoteServer server_;
  std::vector<std::shared_ptr<nbquotes::ServiceQuote>> services_;
};

}  // namespace quotetest
