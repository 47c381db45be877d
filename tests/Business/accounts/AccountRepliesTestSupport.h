/*
 * Applies executor replies to an account by direct calls, so a test needs no connection and
 * controls their order. Trading opens the account and attaches the recorder. Place books an order
 * under its number, and Working also acknowledges it under a key, which a reply from Fill must
 * then repeat. Notices are read back through Received, which pumps the pending work first.
 */
#pragma once
// Executor replies applied to an account on the test thread: orders placed here and
// acknowledged, replies as the executor codec makes them, the sound asked for.
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/orders/ExecutorMessages.h"
#include "tests/Business/accounts/AccountTestSupport.h"

namespace accttest {

class RepliesFixture : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    recorderHolder = std::make_unique<Recorder>();  // observers are made on the attached thread
  }

  // The recorder and the sounds belong to the fixture, so a test that calls this in a loop must
  // clear them itself between accounts.
  nbaccounts::Account& Trading() {
    nbaccounts::Account& a = Make();
    a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
    a.Attach(&recorder(), {nbrt::ObserverSet::kAll});
    a.beep = [this](uint32_t type) { sounds.push_back(type); };
    PumpPending();
    return a;
  }

  static std::shared_ptr<const nborders::SymData> Valid(const std::string& symbol) {
    auto d = std::make_shared<nborders::SymData>();
    d->symbol = symbol;
    d->valid = true;
    // An overnight position reported with price 0 is valued at this mark: 300 shares give an
    // amount of 6000.
    d->mark = 20;
    return d;
  }

  // An order of this account as placement books it: filed by number, pending, working.
  std::shared_ptr<nborders::Order> Place(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, char side, int32_t shares,
                               double price, int32_t orderId) {
    nborders::OrderArgs args;
    args.account = &a;
    args.orderId = orderId;
    args.symData = data;
    args.symbol = data->symbol;
    args.side = side;
    args.shares = shares;
    args.price = price;
    args.bpPrice = price;
    args.market = "ARCA";
    args.contra = "ARCA";
    args.route = "ARCA";
    auto order = std::make_shared<nborders::Order>(args);
    a.AddOrderByOrderId(order);
    auto position = a.GetOrCreatePosition(data);
    position->activeOrders.insert(order);
    // No order is sent here, so the pending shares are added by hand to match the order just
    // filed.
    a.UpdatePendingShares(data->symbol, side, shares, false, order->isClose);
    // The number only rises: placing order 5 and then order 3 leaves it at 5.
    if (a.nextOrderId < orderId) a.nextOrderId = orderId;
    return order;
  }

  static std::unique_ptr<nborders::ExecutorMessages::MsgRspOrderReceived> Ack(int32_t key, int32_t orderId, const std::string& symbol,
                                                   int32_t shares, char side, double price, bool historical = false,
                                                   bool openMark = false) {
    auto m = std::make_unique<nborders::ExecutorMessages::MsgRspOrderReceived>();
    m->orderKey = key;
    m->referenceId = orderId;
    m->text = symbol;
    m->shares = shares;
    m->side = side;
    m->price = price;
    m->historical = historical;
    // The mark decides what the end of the replay does with a historical order: with it 100 shares
    // stay active, without it they end as killed.
    m->openMark = openMark ? 'P' : 0;
    m->market = m->contra = "ARCA";
    return m;
  }

  // Placed and acknowledged under the key.
  std::shared_ptr<nborders::Order> Working(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, char side, int32_t shares,
                                 double price, int32_t orderId, int32_t key) {
    auto order = Place(a, data, side, shares, price, orderId);
    // Ack takes shares before side, Place the reverse; char and int32_t convert silently, so
    // swapped arguments still compile.
    a.OnOrderSent(*Ack(key, orderId, data->symbol, shares, side, price), price, price, data);
    return order;
  }

  static std::unique_ptr<nborders::ExecutorMessages::MsgRspOrderExecuted> Fill(int32_t key, const std::string& symbol, int32_t shares, char side,
                                                    double price, std::string id = {}, bool historical = false) {
    auto m = std::make_unique<nborders::ExecutorMessages::MsgRspOrderExecuted>();
    m->orderKey = key;
    m->text = symbol;
    m->shares = shares;
    m->side = side;
    m->price = price;
    // Padded with two spaces, unlike the market, so the account is handed a contra that differs
    // from the order's "ARCA".
    m->contra = "ARCA  ";
    m->market = "ARCA";
    m->executionId = std::move(id);
    m->historical = historical;
    m->origin = historical ? 'C' : 'E';
    return m;
  }

  // The notices of a kind the observers received so far.
  template <class M>
  std::vector<const M*> Received(uint32_t type) {
    PumpPending();
    std::vector<const M*> out;
    // Nth gives null past the last notice of the type, which ends the loop.
    for (int i = 0; auto* m = recorder().Nth<M>(type, i); ++i) out.push_back(m);
    return out;
  }

  Recorder& recorder() { return *recorderHolder; }
  // Null until SetUp has run, so recorder() is not usable before that.
  std::unique_ptr<Recorder> recorderHolder;
  std::vector<uint32_t> sounds;
};

}  // namespace accttest
