#pragma once
// Supervisors on the test thread: an account of the account fixture, quotes filled in
// directly, a recording display in place of the windows, the registry's clock driven by
// the test and emptied after each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/orders/Order.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"

namespace suptest {

class RecordingDisplay : public nbaccounts::SupervisorDisplay {
 public:
  void PostMessageLine(const std::string& text, uint32_t messageClass) override { lines.push_back(text); }
  void PostText(int32_t category, uint32_t messageClass, const std::string& text) override { texts.push_back(text); }
  void NotifySupervisor(const std::shared_ptr<nbaccounts::OrderSupervisor>& s, bool add) override {
    rows.push_back((add ? "add " : "refresh ") + s->GetTypeName());
  }
  void RemoveSupervisor(const std::shared_ptr<nbaccounts::OrderSupervisor>& s) override { rows.push_back("remove " + s->GetTypeName()); }
  void PostToOrderWindows(uint32_t command) override { commands.push_back(command); }
  void PendingChanged() override { ++pendingChanges; }

  std::vector<std::string> lines, texts, rows;
  std::vector<uint32_t> commands;
  int pendingChanges = 0;
};

// An acknowledged order of the args, all its shares working, under the key.
inline std::shared_ptr<nborders::Order> WorkingOrder(const nborders::OrderArgs& args, int key) {
  auto o = std::make_shared<nborders::Order>(args);
  o->activeShares = args.shares;
  o->isAcknowledged = true;
  o->key = key;
  return o;
}

// A market maker's book entry of the shares at the price, in lots of 100.
inline nbmarketdata::MMQuote BookEntry(const std::string& mmid, double price, int32_t shares) {
  nbmarketdata::MMQuote e;
  e.mmid = mmid;
  e.price = e.displayPrice = e.secondPrice = price;
  e.size = shares;
  e.lots = shares / 100;
  return e;
}

// The sending road in place of the account's: every request becomes an acknowledged working
// order unless its route is told to refuse with a code.
class FakeRoad {
 public:
  nbaccounts::SendResults operator()(const nbaccounts::OrderRequest& r) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", r.price);
    sent.push_back(r.route + " " + std::to_string(r.shares) + "@" + price + (r.timeInForce == 0 ? "" : " tif"));
    auto refusal = refuse.find(r.route);
    if (refusal != refuse.end()) return {{refusal->second, nullptr}};
    nborders::OrderArgs args;
    args.symbol = r.symbol;
    args.shares = r.shares;
    args.price = r.price;
    args.side = r.side;
    args.route = r.route;
    orders.push_back(WorkingOrder(args, ++keys));
    return {{0, orders.back()}};
  }
  std::vector<std::string> sent;
  std::vector<std::shared_ptr<nborders::Order>> orders;
  std::map<std::string, int32_t> refuse;
  int keys = 100;
};

// An order change as the account tells its observers.
inline void Change(nbaccounts::OrderSupervisor& s, const std::shared_ptr<nborders::Order>& order, const std::string& note = {}) {
  nbaccounts::AccountMessages::MsgOrderChange m(2, order, nullptr);
  m.note = note;
  s.HandleMessage(&m);
}

// The order filled (part of it), canceled or rejected.
inline void Fill(const std::shared_ptr<nborders::Order>& o, int shares) {
  o->activeShares -= shares;
  o->executedShares += shares;
  o->executedAmount[0] += shares * o->price;
}
inline void Reject(const std::shared_ptr<nborders::Order>& o) {
  o->rejectedShares += o->activeShares;
  o->activeShares = 0;
}

class SupervisorFixture : public accttest::AccountFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    AccountFixture::SetUp();
    nbaccounts::SupervisorRegistry& r = nbaccounts::SupervisorRegistry::Instance();
    r.display = &display;
    r.clock = [this] { return now; };
    r.useTimer = false;
  }
  void TearDown() override {
    nbaccounts::SupervisorRegistry& r = nbaccounts::SupervisorRegistry::Instance();
    r.Shutdown();
    r.display = nullptr;
    r.clock = nullptr;
    r.useTimer = true;
    AccountFixture::TearDown();
  }

  // A quote with level 1 data (or none) for the symbol.
  static std::shared_ptr<nbmarketdata::Quote> QuoteWith(const std::string& symbol, double bid, double ask, double last,
                                         bool level1 = true) {
    auto q = nbmarketdata::NoSessionMarketData().Quotes().MakeEmpty();
    q->symbol = symbol;
    q->bid = q->visibleBid = bid;
    q->ask = q->visibleAsk = ask;
    q->last = last;
    q->l1Valid = level1;
    return q;
  }
  static bool Registered(const std::shared_ptr<nbaccounts::OrderSupervisor>& s) {
    return nbaccounts::SupervisorRegistry::Working().count(s) != 0;
  }

  static void Deliver(nbaccounts::OrderSupervisor& s, const nbrt::Message& m) { s.HandleMessage(&m); }
  // A trade print (setting the last price unless told otherwise) delivered to the supervisor.
  static void Print(nbaccounts::OrderSupervisor& s, double price, bool setsLast = true) {
    nbquotes::QuoteMessages::MsgRspTRADEUpdate m;
    m.price = price;
    m.size = 100;
    m.flags = setsLast ? 1 : 0;
    s.HandleMessage(&m);
  }

  RecordingDisplay display;
  int64_t now = 1'000'000'000;
};

constexpr int64_t kSecond = 10'000'000;

}  // namespace suptest
