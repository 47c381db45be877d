/*
 * Lets position tests run without a real account, scheduler clock or timer. A test passes a
 * function to Run, which posts it to a strand and drains both ports until nothing is left;
 * positions created there call back into FakeAccount, which answers from plain public fields or
 * records the call. Delayed jobs wait until Advance moves the clock and fires the timer. The quote
 * registry, the application scheduler and the UTC clock are shared by the whole process, so SetUp
 * installs what it needs and TearDown clears it again in a fixed order.
 */
#pragma once
// A small account for positions to live in (their owner interface, recording what they ask
// of it), symbol data makers and a runtime with a hand-driven clock and timer, so that the
// 25 ms jobs run when the test moves the clock.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Schedulable.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace postest {

// The result is not const, so a test can still set fields such as marginPercent before it builds a
// position from it. The reference price becomes the underlier price when an option on this symbol
// attaches its market data.
inline std::shared_ptr<nborders::SymData> Equity(const std::string& symbol, double refPrice = 0) {
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->refPrice = refPrice;
  return d;
}

// An option on the underlier with a contract multiplier and unit value.
inline std::shared_ptr<nborders::SymData> Option(const std::string& symbol, std::shared_ptr<const nborders::SymData> underlier,
                                       char putCall = 'C', int32_t multiplier = 100, double unitValue = 100) {
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->valid = true;
  auto o = std::make_shared<nborders::OptionInfo>();
  o->symbol = symbol;
  // Read before the pointer is moved into d->underlier below; after the move it would be empty.
  // Without an underlier the name is left empty.
  o->underlierSymbol = underlier ? underlier->symbol : std::string();
  o->putCall = putCall;
  o->contractMultiplier = multiplier;
  o->unitValue = unitValue;
  d->option = o;
  d->underlier = std::move(underlier);
  return d;
}

// The getters return the public fields below, so a test can change leverage or write access in
// mid-run, and the other calls leave a trace to compare. Nothing is sent or calculated here.
class FakeAccount : public nbaccounts::PositionOwner {
 public:
  // There is no full account behind this owner, so positions have to work through the
  // PositionOwner interface alone.
  nbaccounts::Account* AsAccount() override { return nullptr; }
  const std::string& MarginGroup() const override { return marginGroup; }
  double Leverage() const override { return leverage; }
  char RouteFlag() const override { return routeFlag; }
  int32_t PLMethod() const override { return plMethod; }
  nbaccounts::PositionFillSums& FillSums() override { return sums; }
  // The registry is shared by all fake accounts and outlives them, which is why TearDown clears
  // its fixed quotes.
  nbmarketdata::QuoteRegistry& Quotes() override { return nbmarketdata::NoSessionMarketData().Quotes(); }
  char MarketStatus() override { return marketStatus; }
  nbaccounts::PositionSettings PositionSettingsNow() override { return settings; }
  bool MarketOpen() override { return marketOpen; }
  // Recorded as "+symbol" or "-symbol" by feed.
  void SubscribeQuotes(nbaccounts::QuoteFeed feed, const std::string& symbol, nbrt::Observer*, bool on) override {
    // Any feed other than kL1 and kPosMan is recorded in the static level 1 list.
    std::vector<std::string>* into = feed == nbaccounts::QuoteFeed::kL1        ? &l1Subscriptions
                                     : feed == nbaccounts::QuoteFeed::kPosMan ? &posManSubscriptions
                                                                               : &l1StaticSubscriptions;
    into->push_back((on ? "+" : "-") + symbol);
  }
  void Log(std::string_view category, std::string_view text) override {
    logs.push_back(std::string(category) + "|" + std::string(text));
  }
  // Keeps a reference to the message, so a test can look into it after the handler has returned.
  void NotifyObservers(nbrt::NBPtr::buffer_ptr& message) override { messages.push_back(message); }
  void StartBPInUseJob() override { ++bpJobStarts; }
  void RequestBPUpdate() override { ++bpUpdates; }
  void RefreshSymbolMargin(const std::shared_ptr<const nborders::SymData>& data) override {
    marginRefreshes.push_back(data ? data->symbol : std::string());
  }
  std::shared_ptr<nbaccounts::UnderlierGroup> GetOrCreateUnderlierGroup(const std::shared_ptr<const nborders::SymData>& data) override {
    // Groups are keyed by the underlier's symbol, so a stock and the options on it share one
    // group.
    std::shared_ptr<const nborders::SymData> under = nborders::SymData::GetUnderlier(data);
    auto& g = groups[under->symbol];
    if (!g) g = std::make_shared<nbaccounts::UnderlierGroup>(under, this);
    return g;
  }
  std::shared_ptr<nbaccounts::Position> FindPosition(std::string_view symbol) override {
    auto it = positions.find(std::string(symbol));
    return it == positions.end() ? nullptr : it->second;
  }
  std::shared_ptr<nbaccounts::Position> GetOrCreatePosition(const std::shared_ptr<const nborders::SymData>& data) override {
    // The lookup adds an empty slot that is filled below. References into a std::map stay valid
    // when other entries are inserted, so building the position may add to the map meanwhile.
    auto& p = positions[data->symbol];
    if (!p) {
      p = std::make_shared<nbaccounts::Position>(data, this);
      // Joining the group happens here and not in the constructor, because the group is given a
      // shared pointer, which exists only once the position is complete.
      if (p->underlierGroup) p->underlierGroup->AddMember(p);
    }
    return p;
  }
  std::shared_ptr<nborders::Order> FindOrderByKey(int32_t key) override {
    auto it = orders.find(key);
    return it == orders.end() ? nullptr : it->second;
  }
  void UpdateLongShort(const std::shared_ptr<nbaccounts::Position>& p) override {
    // Both entries are removed before one is added, so a position that turns from long to short
    // changes sets and a flat one is in neither.
    longs.erase(p->symbol);
    shorts.erase(p->symbol);
    if (p->shares > 0) longs.insert(p->symbol);
    if (p->shares < 0) shorts.insert(p->symbol);
  }
  // True only when the symbol was not in the set yet.
  bool AddOpenPosition(const std::shared_ptr<nbaccounts::Position>& p) override { return open.insert(p->symbol).second; }
  void RemoveOpenPosition(const std::shared_ptr<nbaccounts::Position>& p) override { open.erase(p->symbol); }
  bool HasWriteAccess() const override { return writeAccess; }
  void SendOnWriteAccess(const std::shared_ptr<nborders::Order>& order, nbrt::NBPtr::buffer_ptr request) override {
    // Records whether a request came along with the order, not what it contains.
    sent.push_back({order->orderId, static_cast<bool>(request)});
  }
  void CancelOrder(const std::shared_ptr<nborders::Order>& order, nborders::cancel_type type) override {
    canceled.push_back({order->orderId, type});
  }
  void CancelOnZeroPosition(const std::string& symbol, std::vector<std::shared_ptr<nborders::Order>> list,
                            const std::string& description) override {
    std::string text = description + ":";
    // The set sorts the ids and drops duplicates, so the text does not depend on the order of the
    // list: ids 9, 7, 7 are recorded as "description: 7 9".
    std::set<int32_t> ids;
    for (const auto& o : list) ids.insert(o->orderId);
    for (int32_t id : ids) text += " " + std::to_string(id);
    zeroCancels.push_back(text);
  }

  // Position changes posted since the last call, as "flag/shares/note".
  std::vector<std::string> TakeChanges() {
    std::vector<std::string> out;
    // Messages of other types are skipped but cleared all the same. A test that wants both the
    // changes and the types has to copy the list first.
    for (const auto& m : messages)
      if (auto* c = MessageIn<nbaccounts::AccountMessages::MsgPositionChange>(m))
        out.push_back(std::to_string(c->Flag()) + "/" + std::to_string(c->Shares()) + "/" + c->note);
    messages.clear();
    return out;
  }
  // Message types posted since the last call.
  std::vector<uint32_t> TakeTypes() {
    std::vector<uint32_t> out;
    for (const auto& m : messages) out.push_back(nbrt::Message::FromItem(m.get())->type);
    messages.clear();
    return out;
  }
  // Resets messages, logs, the BP counters and the margin refreshes. Positions, subscriptions,
  // sent orders and cancellations stay, so those lists cover the whole life of the account.
  void Clear() {
    messages.clear();
    logs.clear();
    bpJobStarts = bpUpdates = 0;
    marginRefreshes.clear();
  }

  std::string marginGroup = "XQJT";
  char marketStatus = 'F';
  bool marketOpen = true;
  // What its positions read of its configuration.
  nbaccounts::PositionSettings settings;
  std::vector<std::string> l1Subscriptions, l1StaticSubscriptions, posManSubscriptions;
  // With a margin of 50 % this gives a position a leverage factor of 2.
  double leverage = 4.0;
  char routeFlag = 'A';
  int32_t plMethod = 0;
  nbaccounts::PositionFillSums sums;
  bool writeAccess = true;
  std::vector<std::string> logs;
  std::vector<nbrt::NBPtr::buffer_ptr> messages;
  int bpJobStarts = 0, bpUpdates = 0;
  std::vector<std::string> marginRefreshes;
  std::map<std::string, std::shared_ptr<nbaccounts::Position>> positions;
  std::map<std::string, std::shared_ptr<nbaccounts::UnderlierGroup>> groups;
  std::map<int32_t, std::shared_ptr<nborders::Order>> orders;
  std::set<std::string> open, longs, shorts;
  std::vector<std::pair<int32_t, bool>> sent;
  std::vector<std::pair<int32_t, nborders::cancel_type>> canceled;
  std::vector<std::string> zeroCancels;
};

using ManualTimer = nbtest::ManualSchedulerTimer;

// Runs test bodies on a strand of a hand-driven port, with the application's scheduler on a
// hand-driven timer and clock; settings go back to the configuration lookups afterwards.
struct PositionFixture : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    // Set before the scheduler is created, so the scheduler never sees the real time.
    plat::SetUtcClock(&clock);
    schedStrand = nbrt::Strand::Create(schedPort.Port());
    strand = nbrt::Strand::Create(port.Port());
    // The timer is given the address of the timer member, through which Advance reaches it later.
    // The scheduler owns the timer and the member only borrows it.
    nbrt::ObserverScheduler::SetApplication(
        nbrt::ObserverScheduler::Create(schedStrand.get(), std::make_unique<ManualTimer>(&timer)));
    Settle();
  }
  void TearDown() override {
    // The account and its positions are destroyed on their strand while the scheduler still
    // exists. Only then are the scheduler and the strands released, and the clock comes last,
    // after the remaining work has been drained.
    Run([this] {
      account.reset();
      nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    });
    nbrt::ObserverScheduler::SetApplication(nbrt::NBPtr::local_ptr<nbrt::ObserverScheduler>());
    strand.reset();
    schedStrand.reset();
    Settle();
    plat::SetUtcClock(nullptr);
  }
  void Settle() {
    // Work on one port can post to the other, so both are drained until a pass finds neither with
    // anything to do. The sum makes sure that both run in each pass; a logical or could skip the
    // second.
    while (schedPort.Drain() + port.Drain() > 0) {
    }
  }
  // Runs fn on the positions' strand and lets everything settle.
  void Run(std::function<void()> fn) {
    // The function is posted, not called, and has finished when Settle returns. A failed ASSERT
    // inside it leaves only that function; the rest of the test goes on.
    strand->Post(std::move(fn));
    Settle();
  }
  // Moves the clock on; the timer fires when it would have.
  void Advance(int64_t ticks) {
    // The clock moves before the timer fires, so jobs that compare their due time with the clock
    // find it reached. The argument is in clock ticks, the same unit as Position::kJobDelay.
    clock.Advance(ticks);
    timer->Fire();
    Settle();
  }

  // A fixed start time keeps results independent of the day the tests run. Members are destroyed
  // in reverse order, so the strands go before the ports they run on, and the clock goes last.
  plat::ManualUtcClock clock{1'700'000'000LL * plat::kTicksPerSecond};
  rt_test::ManualPort schedPort, port;
  nbrt::StrandPtr schedStrand, strand;
  ManualTimer* timer = nullptr;
  std::unique_ptr<FakeAccount> account = std::make_unique<FakeAccount>();
};

// A fill of signed shares at a price (cost amount at the same price).
inline std::shared_ptr<nborders::Execution> Fill(const std::shared_ptr<const nborders::SymData>& data, int32_t shares, double price,
                                       int32_t orderKey = 0) {
  // Negative shares make a sale. Each fill takes the next sequence number, so two fills with equal
  // values, such as two of 100 shares, remain distinct.
  auto e = nborders::Execution::FromValues(0, shares, price, false, data, nullptr, nborders::Execution::NextSequence());
  e->costAmount = e->amount;
  e->bpValue = e->amount;
  e->orderKey = orderKey;
  e->reportFlag = 1;
  return e;
}

}  // namespace postest
