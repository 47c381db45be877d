#pragma once
// One account against nimbrel-sim's executor and configuration server over loopback, in
// multi-link mode: IBM's symbol data and inside quote, offers to buy against, the account known
// to both servers. The test makes the services; at the end the accounts go first, then the
// services, then the servers (with the fixture).
#include <memory>
#include <string>

#include "AccountTestSupport.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"

namespace accttest {

class SimAccountFixture : public AccountFixture {
 protected:
  explicit SimAccountFixture(std::string account) : account_(std::move(account)) {}

  // What the configuration server holds for the account besides its login; called before the
  // server starts.
  virtual void ServeAccount() {}

  void SetUp() override {
    AccountFixture::SetUp();
    env().multiLink = true;
    StartLoopbackStrands(strand_, side_);
    nborders::SymData::Make("IBM", {}, nullptr, {}, 170, 170, 100, {});
    nbaccounts::SymDataQuotes::Set(std::make_shared<InsideQuotes>(169.9, 170.1, 170));
    executor_.AddAccount(account_, "pw", true, 1'000'000);
    executor_.AddLiquidity("IBM", 'S', 170.05, 400);
    eport_ = executor_.Start(0);
    ASSERT_NE(eport_, 0);
    config_.AddUser(account_, "pw");
    ServeAccount();
    cport_ = config_.Start(0);
    ASSERT_NE(cport_, 0);
  }
  void TearDown() override {
    PumpPending();
    accounts_.clear();
    PumpPending();
    if (configService_) StopAndWait(*configService_);
    if (executorService_) StopAndWait(*executorService_);
    PumpPending();
    executorService_.reset();
    configService_.reset();
    PumpPending();
    nbaccounts::SymDataQuotes::Set(nullptr);
    nbnet::Net().sideQueue.reset();
    AccountFixture::TearDown();
  }

  // The account's executor service connected (link 1 logs on once the account is ready).
  void ConnectExecutor(nbaccounts::Account& a) {
    executorService_ = std::make_unique<nborders::ServiceExecutor>(strand_);
    executorService_->Details().multiLink = true;
    executorService_->Configure("127.0.0.1", eport_, false, false);
    a.OnExecutorIpChange(executorService_.get());
    executorService_->Start();
    ASSERT_TRUE(PumpUntil([&] { return executorService_->IsConnected(); }));
  }

  // An order record as another device of the account (link 9) writes it.
  std::string Record(const std::string& symbol, char side, int32_t shares, double price, int32_t reference,
                     int32_t leg = 0, bool complex = false) const {
    auto p = nborders::ExecutorMessages::MsgReqCreateOrder::Make(account_);
    auto* m = nbnet::EditMessage<nborders::ExecutorMessages::MsgReqCreateOrder>(p);
    m->symbol = symbol;
    m->side = side;
    m->price = price;
    m->shares = shares;
    m->timeInForce = nbrt::kTifDay;
    m->referenceId = reference;
    m->linkId = 9;
    m->legNumber = leg;
    m->isComplex = complex;
    std::string line;
    nborders::ExecutorWire::WriteCreateOrder(*m, false, line);
    return line;
  }

  const std::string account_;
  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer config_;
  uint16_t eport_ = 0, cport_ = 0;
  nbrt::StrandPtr strand_, side_;
  std::unique_ptr<nbconfig::ServiceConfig> configService_;
  std::unique_ptr<nborders::ServiceExecutor> executorService_;
};

}  // namespace accttest
