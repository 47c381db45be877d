#pragma once
// Accounts on the test thread: the services (the session's account settings among them) faked for each test, the account log
// lines, delayed calls held for the test to run (the injected clock) and a recorder of what
// the account's observers receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/accounts/TradingMonitor.h"
#include "config/QVConfigTrading.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThreadPort.h"
#include "runtime/Message.h"
#include "runtime/Strand.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"
#include "tests/support/QueuePump.h"
#include "tests/support/MessageRecorder.h"

namespace accttest {

using nbtest::PumpPending;
using nbtest::PumpUntil;

class Recorder : public nbtest::MessageRecorder {
 public:
  Recorder() : MessageRecorder("AccountRecorder") {}
};

struct Delayed {
  std::function<void()> fn;
  int64_t delay;
};

// The loopback tests' strands on the application port: the services' own, and the network
// side queue's, handed to the network layer (the test resets it at the end).
inline void StartLoopbackStrands(nbrt::StrandPtr& services, nbrt::StrandPtr& side) {
  services = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  side = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  nbnet::Net().sideQueue = side->Queue();
}

// Stops a service and waits until its connection is gone.
template <class S>
void StopAndWait(S& service) {
  service.Stop();
  PumpUntil([&] { return !service.IsConnected(); });
}

// An order working at the executor (acknowledged), filed among the account's active orders.
inline std::shared_ptr<nborders::Order> FileWorking(nbaccounts::Account& a, const nborders::OrderArgs& args) {
  auto o = std::make_shared<nborders::Order>(args);
  o->isAcknowledged = true;
  a.activeOrders[o->key] = o;
  return o;
}

// The keys of the account's active orders waiting for their cancel.
inline std::vector<int32_t> Cancelled(const nbaccounts::Account& a) {
  std::vector<int32_t> keys;
  for (const auto& [k, o] : a.activeOrders)
    if (o->cancelPending) keys.push_back(k);
  return keys;
}

// A day buy of IBM as the account's link sends it.
inline nbrt::NBPtr::buffer_ptr IbmBuyRequest(const std::string& account, double price, int32_t shares, int32_t reference,
                                       int32_t linkId) {
  auto p = nborders::ExecutorMessages::MsgReqCreateOrder::Make(account);
  auto* m = nbnet::EditMessage<nborders::ExecutorMessages::MsgReqCreateOrder>(p);
  m->symbol = "IBM";
  m->side = 'B';
  m->price = price;
  m->shares = shares;
  m->timeInForce = nbrt::kTifDay;
  m->referenceId = reference;
  m->linkId = linkId;
  return p;
}

class AccountFixture : public ::testing::Test {
 protected:
  // The main thread is attached before a derived fixture's observers are made: an observer
  // binds to the queue of the thread that makes it.
  AccountFixture() {
    static std::once_flag once;
    std::call_once(once, [] { nbrt::AppRuntime::AttachMainThread(); });
  }
  void SetUp() override {
    savedConnected_ = nbaccounts::TradingMonitor::ConfigConnected();
    if (openTradingLevels) nbaccounts::TradingMonitor::ConfigConnected() = [] { return true; };
    accountServices.log = [this](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };
    accountServices.debugLog = [this](const std::string& c, const std::string& t) {
      debugLines.push_back(c + "|" + t);
    };
    accountServices.logFile = [this](const std::string& name, const std::filesystem::path& path) {
      opened.push_back(name + "|" + path.string());
      return std::shared_ptr<nbbusiness::LogFile>();
    };
  }
  void TearDown() override {
    accounts_.clear();
    PumpPending();
    nbaccounts::TradingMonitor::ConfigConnected() = savedConnected_;
  }
  // The session's account settings the fixture's accounts read through their services.
  nbaccounts::AccountEnvironment& env() { return accountServices.environment; }

  // An account of the kind whose delayed calls wait in `delayed`.
  nbaccounts::Account& Make(int32_t kind = 1, const std::string& owner = "OWNER");
  // Runs the delayed calls made so far, oldest first.
  void RunDelayed() {
    auto calls = std::move(delayed);
    delayed.clear();
    for (auto& d : calls) d.fn();
  }
  int CountLines(const std::string& part) const {
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string Lines() const {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  }

  // The trading levels stay out of the way of tests about other things: odd lots and any order
  // size allowed, the configuration session taken as connected. Tests of the levels clear it.
  bool openTradingLevels = true;
  // What the accounts and their configurations ask of the application and of the program,
  // handed to each account made.
  nbtest::FakeAccountServices accountServices;
  nbtest::FakeAccountHost ownHost;
  nbaccounts::AccountHost* accountHost = &ownHost;
  nbtest::FakeSectionHosts configHosts;
  std::function<bool()> savedConnected_;
  std::vector<std::string> lines, debugLines, opened;
  std::vector<Delayed> delayed;
  std::vector<std::unique_ptr<nbaccounts::Account>> accounts_;
};

inline std::shared_ptr<const nborders::SymData> EquityData(const std::string& symbol, double margin = 100) {
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->marginPercent = margin;
  return d;
}

// A limit buy on the account's current link, routed "ARCA#ARCA", at the ask of a one-cent spread,
// with the symbol's data valid and listed on "Q".
inline nbaccounts::OrderRequest LimitBuy(nbaccounts::Account& account, const std::string& symbol, int32_t shares,
                                        double price) {
  nbaccounts::OrderRequest r;
  r.link = account.CurrentLink();
  r.symbol = symbol;
  r.route = "ARCA#ARCA";
  r.price = price;
  r.bid = price - 0.01;
  r.ask = price;
  r.shares = shares;
  r.side = 'B';
  auto data = std::make_shared<nborders::SymData>();
  data->symbol = symbol;
  data->valid = true;
  data->exchange = "Q";
  r.symData = data;
  return r;
}

// Symbol data's quotes answered at once: every symbol has the given inside quote.
class InsideQuotes : public nbaccounts::SymDataQuotes {
 public:
  InsideQuotes(double bid, double ask, double close) : bid_(bid), ask_(ask), close_(close) {}
  nbrt::attachment Level1StaticSubscription(const std::string&, const nbrt::Observer* o) override {
    nbquotes::QuoteMessages::MsgRspL1 reply;
    reply.bid = bid_;
    reply.ask = ask_;
    reply.prevClose = close_;
    const_cast<nbrt::Observer*>(o)->HandleMessage(&reply);
    return {};
  }
  nbrt::attachment IndexStaticSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  nbrt::attachment OptionInfoSubscription(const std::string&, const nbrt::Observer*) override { return {}; }

 private:
  double bid_, ask_, close_;
};

// A working supervisor of a symbol with `active` shares; a cancel is written to `cancelled`
// ("<symbol> <active>") when one is given.
class HeldSupervisor : public nbaccounts::OrderSupervisor {
 public:
  HeldSupervisor(std::string symbol, int active, std::vector<std::string>* cancelled = nullptr)
      : active_(active), cancelled_(cancelled) {
    this->symbol = std::move(symbol);
  }
  int GetActiveShares() const override { return active_; }
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return active_; }
  int GetPendingShares() const override { return 0; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 10; }
  std::string GetTypeName() const override { return "Held"; }
  bool IsBuy() const override { return true; }
  std::string GetMarket() const override { return "ARCA"; }
  void CancelWorkingOrders() override {}
  void Cancel() override {
    if (cancelled_) cancelled_->push_back(symbol + " " + std::to_string(active_));
  }

 private:
  int active_;
  std::vector<std::string>* cancelled_;
};

// A working stop order of a symbol, 100 shares pending, that counts its cancels.
class CountingSupervisor : public nbaccounts::OrderSupervisor {
 public:
  explicit CountingSupervisor(std::string s) { symbol = std::move(s); }
  std::string GetName() const override { return "Stop"; }
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return 100; }
  int GetPendingShares() const override { return 100; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 0; }
  std::string GetTypeName() const override { return "Stop"; }
  bool IsBuy() const override { return true; }
  void CancelWorkingOrders() override {}
  bool DescribeField(int, std::string&, std::string&) const override { return false; }
  void Launch() override {}
  void Cancel() override { ++cancelled; }
  int cancelled = 0;
};

}  // namespace accttest
