#pragma once
// Supervisors on the test thread: an account of the account fixture, quotes filled in
// directly, a recording display in place of the windows, the registry's clock driven by
// the test and emptied after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "tests/Business/accounts/AccountTestSupport.h"

namespace suptest {

class RecordingDisplay : public SupervisorDisplay {
 public:
  void PostMessageLine(const std::string& text, uint32_t messageClass) override { lines.push_back(text); }
  void PostText(int32_t category, uint32_t messageClass, const std::string& text) override { texts.push_back(text); }
  void NotifySupervisor(const std::shared_ptr<OrderSupervisor>& s, bool add) override {
    rows.push_back((add ? "add " : "refresh ") + s->GetTypeName());
  }
  void RemoveSupervisor(const std::shared_ptr<OrderSupervisor>& s) override { rows.push_back("remove " + s->GetTypeName()); }
  void PostToOrderWindows(uint32_t command) override { commands.push_back(command); }
  void PendingChanged() override { ++pendingChanges; }

  std::vector<std::string> lines, texts, rows;
  std::vector<uint32_t> commands;
  int pendingChanges = 0;
};

class SupervisorFixture : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    SupervisorRegistry& r = SupervisorRegistry::Instance();
    r.display = &display;
    r.clock = [this] { return now; };
    r.useTimer = false;
  }
  void TearDown() override {
    SupervisorRegistry& r = SupervisorRegistry::Instance();
    r.Shutdown();
    r.display = nullptr;
    r.clock = nullptr;
    r.useTimer = true;
    AccountFixture::TearDown();
  }

  // A quote with level 1 data (or none) for the symbol.
  static std::shared_ptr<Quote> QuoteWith(const std::string& symbol, double bid, double ask, double last,
                                         bool level1 = true) {
    auto q = Quote::MakeEmpty();
    q->symbol = symbol;
    q->bid = q->visibleBid = bid;
    q->ask = q->visibleAsk = ask;
    q->last = last;
    q->l1Valid = level1;
    return q;
  }
  static bool Registered(const std::shared_ptr<OrderSupervisor>& s) {
    return SupervisorRegistry::Working().count(s) != 0;
  }

  static void Deliver(OrderSupervisor& s, const Message& m) { s.HandleMessage(&m); }
  // A trade print (setting the last price unless told otherwise) delivered to the supervisor.
  static void Print(OrderSupervisor& s, double price, bool setsLast = true) {
    QuoteMessages::MsgRspTRADEUpdate m;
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
