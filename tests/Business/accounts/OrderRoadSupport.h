#pragma once
// Accounts that send orders to the simulated executor over loopback: an account brought to
// initialized and logged on through its own executor service, requests for valid equity
// symbols, the simulator's ledger read back, and the sending road's settings and router
// reset for each test. The account's clock is the test's.
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/OrderRouter.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "sim/ExecutorServer.h"

namespace accttest {

// The fields of an order record the simulator received.
struct SimOrder {
  int32_t referenceId = 0, shares = 0, timeInForce = 0, linkId = 0;
  std::string symbol, market, contra, typeLetters;
  double price = 0;
  char side = 0;
  bool isMarket = false;
};

class OrderRoadFixture : public AccountFixture {
 public:
  using AccountFixture::Make;

 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    nbaccounts::OrderRoadSettings::Instance().Reset();
    nborders::OrderRouter::Instance()->Rebuild({}, {});
    StartLoopbackStrands(strand_, side_);
    sim_.AddAccount("ACCT1", "pw");
    sim_.AddAccount("ACCT2", "pw", false);
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    for (auto& s : services_) StopAndWait(*s);
    PumpPending();
    DropAccounts();
    services_.clear();
    PumpPending();
    nbnet::Net().sideQueue.reset();
    nbaccounts::OrderRoadSettings::Instance().Reset();
    nborders::OrderRouter::Instance()->Rebuild({}, {});
    AccountFixture::TearDown();
  }

  // Recorded messages keep positions (and their groups' timers) alive: let go of them first.
  void DropAccounts() {
    for (auto& r : recorders) r->held.clear();
    accounts_.clear();
    PumpPending();
  }

  // An account logged on to the simulator, with ample buying power and the test's clock.
  nbaccounts::Account& Ready(const std::string& name = "ACCT1", int32_t kind = 1) {
    nbaccounts::Account& a = Make(kind);
    a.OpenLog(name, 1, "pw", "", "device", 0, nullptr);
    a.initialized = true;
    a.baseBP[0] = a.baseBP[2] = 1e9;
    auto parameters = std::make_shared<nbconfig::BPCalcParameters>(*a.impl->CalcParameters());
    parameters->optionRightsLevel = 6;  // every option strategy allowed
    a.impl->SetCalcParameters(parameters);
    a.nextOrderId = 1000 * readyCount++;  // the simulator keeps the day's order numbers of the name
    a.impl->now = [this] { return now; };
    services_.push_back(std::make_unique<nborders::ServiceExecutor>(strand_));
    nborders::ServiceExecutor& s = *services_.back();
    s.Details().multiLink = env().multiLink;
    s.Configure("127.0.0.1", port_, false, false);
    a.OnExecutorIpChange(&s);
    s.Start();
    EXPECT_TRUE(PumpUntil([&] { return s.IsConnected() && a.CurrentLink() && a.CurrentLink()->loggedOn; }));
    a.Attach(NewRecorder(), {nbrt::ObserverSet::kAll});
    PumpPending();
    return a;
  }

  static std::shared_ptr<const nborders::SymData> Valid(const std::string& symbol, const std::string& exchange = "Q") {
    auto d = std::make_shared<nborders::SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->exchange = exchange;
    return d;
  }

  nbaccounts::OrderRequest Request(nbaccounts::Account& a, const std::string& symbol, char side, int32_t shares, double price,
                       const std::string& route = "ARCA#ARCA") {
    nbaccounts::OrderRequest r;
    r.link = a.CurrentLink();
    r.symbol = symbol;
    r.route = route;
    r.price = price;
    r.bid = 9.99;
    r.ask = 10.01;
    r.shares = shares;
    r.side = side;
    r.symData = Valid(symbol);
    r.requester = requester;
    return r;
  }

  // The order records the simulator received, read back; with complexLegs also the legs of
  // complex orders (their 'C' records after the whole).
  std::vector<SimOrder> SimOrders(bool complexLegs = false) {
    std::vector<SimOrder> out;
    for (const std::string& line : sim_.Received()) {
      if (line.empty() || (line[0] != 'R' && !(complexLegs && line[0] == 'C'))) continue;
      if (line.find("LOGON") != std::string::npos) continue;
      nborders::ExecutorMessages::MsgReqCreateOrder m("");
      nborders::ExecutorWire::ReadCreateOrder(line, m);
      SimOrder o;
      o.referenceId = m.referenceId;
      o.shares = m.shares;
      o.timeInForce = m.timeInForce;
      o.linkId = m.linkId;
      o.symbol = m.symbol;
      o.market = m.market;
      o.contra = m.contra;
      o.typeLetters = m.typeLetters;
      o.price = m.price;
      o.side = m.side;
      o.isMarket = m.isMarket;
      out.push_back(o);
    }
    return out;
  }
  bool WaitForSimOrders(size_t n) {
    return PumpUntil([&] { return SimOrders().size() >= n; });
  }
  // The lines the account sent of a kind: "CANCEL" and the like in columns 72 on.
  int SimReceived(const std::string& word) {
    int n = 0;
    for (const std::string& line : sim_.Received()) n += line.size() >= 82 && line.compare(72, word.size(), word) == 0;
    return n;
  }
  // The simulator's key of the nth order it sent back as SENT.
  int32_t SimKey(const std::string& account, int n = 0) {
    for (const auto& e : sim_.Ledger(account)) {
      if (e.fromClient || e.line.size() < 82 || e.line.compare(72, 4, "SENT") != 0) continue;
      if (n-- == 0) return std::stoi(e.line.substr(0, 10));
    }
    return 0;
  }
  // The executor's acknowledgement as the reply handling books it (a working order).
  void Acknowledge(nbaccounts::Account& a, const std::shared_ptr<nborders::Order>& order, int32_t key) {
    auto taken = a.TakeOrderByOrderId(order->orderId);
    ASSERT_EQ(taken, order);
    order->key = key;
    a.activeOrders[key] = order;
    a.ordersByKey[key] = order;
  }
  std::vector<std::string> AccountMessages() const {
    std::vector<std::string> out;
    for (auto& p : rec->held)
      if (nbnet::MessageOf(p)->type == nbaccounts::AccountMessages::kAccountMessage)
        out.push_back(static_cast<const nbaccounts::AccountMessages::MsgAccountMessage*>(nbnet::MessageOf(p))->text);
    return out;
  }

  nbsim::ExecutorServer sim_;
  uint16_t port_ = 0;
  nbrt::StrandPtr strand_, side_;
  std::vector<std::unique_ptr<nborders::ServiceExecutor>> services_;
  // One recorder per account: an observer attaches to one account only.
  Recorder* NewRecorder() {
    recorders.push_back(std::make_unique<Recorder>());
    rec = recorders.back().get();
    return rec;
  }
  std::vector<std::unique_ptr<Recorder>> recorders;
  Recorder* rec = nullptr;
  int32_t readyCount = 0;
  std::shared_ptr<void> requester = std::make_shared<int>(7);
  int64_t now = 1'000'000 * plat::kTicksPerSecond;
};

}  // namespace accttest
