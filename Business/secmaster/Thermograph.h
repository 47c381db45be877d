#pragma once
// How busy a symbol is: clock stamps in a short and a long ring for each of two groups of
// position-manager events, a heat value from the short rings' sums, and the collections that
// keep thermographs by symbol and by heat.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/CircularVector.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbsecmaster {

// A ring of clock stamps that keeps the sum of what it holds.
class ClockCircularVector : public nbmarketdata::CircularVectorUInt {
 public:
  explicit ClockCircularVector(uint32_t capacity) : nbmarketdata::CircularVectorUInt(capacity ? capacity : 1) {}
  // Returns the value pushed.
  size_t Push(uint32_t value) override;
  void ClearImpl() override;
  // In storage order (not oldest first once wrapped).
  const std::vector<uint32_t>& Values() const { return Items(); }
  uint32_t sum = 0;  // wraps like the values it adds
};

// Milliseconds of a steady clock since the process started (replaceable for tests).
using ThermographClock = std::function<uint32_t()>;
void SetThermographClock(ThermographClock clock);
uint32_t ThermographNow();

class Thermograph {
 public:
  Thermograph(std::string symbol, uint32_t longCapacity, int32_t mode);
  virtual ~Thermograph() = default;
  // Reads the clock once and pushes it into both rings.
  virtual void Stamp(ClockCircularVector& shortRing, ClockCircularVector& longRing);
  virtual int32_t GetRank() const { return 0; }
  int32_t Heat() const;

  std::string symbol;
  ClockCircularVector firstShort{12}, secondShort{12};
  ClockCircularVector firstLong, secondLong;
  int32_t mode = 0;
  int64_t managerFirst = 0, managerSecond = 0;
  double lastPrice = 0;
};

namespace ThermographMessages {
enum : uint32_t { kRspUpdate = 1600, kRspTradeUpdate = 1602 };

class MsgRspUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspUpdate, 128)
  MsgRspUpdate() : nbrt::Message(kRspUpdate) {}
  char side = 0;  // 1: the first group of kinds
  int32_t result = 0;
};

class MsgRspTradeUpdate final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspTradeUpdate, 128)
  MsgRspTradeUpdate() : nbrt::Message(kRspTradeUpdate) {}
  int32_t heat = 0;
};
}  // namespace ThermographMessages

class ThermographIterator {
 public:
  virtual ~ThermographIterator() = default;
  virtual Thermograph* Next() = 0;
  virtual void Reset() = 0;
};

// Greater heat first; equal heat by symbol.
struct HeatOrder {
  bool operator()(const Thermograph* x, const Thermograph* y) const {
    int32_t hx = x->Heat(), hy = y->Heat();
    if (hx != hy) return hx > hy;
    return x->symbol < y->symbol;
  }
};
using HeatSet = std::set<Thermograph*, HeatOrder>;

class ThermographSetIterator final : public ThermographIterator {
 public:
  explicit ThermographSetIterator(const HeatSet& set) : set_(set), at_(set.begin()) {}
  Thermograph* Next() override { return at_ == set_.end() ? nullptr : *at_++; }
  void Reset() override { at_ = set_.begin(); }

 private:
  const HeatSet& set_;
  HeatSet::const_iterator at_;
};

// Where a collection subscribes a symbol's level 1 snapshot, position-manager and trade feeds.
class ThermographFeeds {
 public:
  enum Feed { kL1Static, kPosMan, kTrades };
  virtual ~ThermographFeeds() = default;
  virtual void Subscribe(Feed feed, const std::string& symbol, nbrt::Observer* observer) = 0;
  virtual void Unsubscribe(Feed feed, const std::string& symbol, nbrt::Observer* observer) = 0;
  virtual bool ShuttingDown() const { return false; }
};
void SetThermographFeeds(ThermographFeeds* feeds);

class ThermographCollection : public nbrt::Observer, public nbrt::Observable {
 public:
  ~ThermographCollection() override = default;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "ThermographCollection"; }

  virtual int32_t Add(const std::string& symbol);
  virtual int32_t Remove(const std::string& symbol);
  virtual int32_t Bump(const std::string& symbol, bool side, Thermograph** out) = 0;
  virtual int32_t BumpMany(const std::string& symbol, bool side, int32_t count, Thermograph** out) = 0;
  virtual std::unique_ptr<ThermographIterator> NewIterator() = 0;
  virtual void SetMode(int32_t) {}
  virtual int32_t GetMode() const { return 0; }
  virtual bool SubscribesFeeds() const { return true; }
  virtual void ClearOrder() = 0;

 protected:
  void Feeds(const std::string& symbol, bool subscribe);
  std::map<std::string, std::unique_ptr<Thermograph>> bySymbol;
};

class ThermographSet : public ThermographCollection {
 public:
  explicit ThermographSet(int32_t longCapacity) : longCapacity(longCapacity) {}
  ~ThermographSet() override;
  int32_t Add(const std::string& symbol) override;
  int32_t Remove(const std::string& symbol) override;
  int32_t Bump(const std::string& symbol, bool side, Thermograph** out) override;
  int32_t BumpMany(const std::string& symbol, bool side, int32_t count, Thermograph** out) override;
  std::unique_ptr<ThermographIterator> NewIterator() override {
    return std::make_unique<ThermographSetIterator>(byHeat);
  }
  void SetMode(int32_t m) override;
  int32_t GetMode() const override { return mode; }
  void ClearOrder() override { byHeat.clear(); }

 protected:
  int32_t longCapacity;
  HeatSet byHeat;
  int32_t mode = 0;
};

// The application's set: accepts no symbols and handles no messages.
class ThermographFilteredSet final : public ThermographSet {
 public:
  using ThermographSet::ThermographSet;
  void HandleMessage(const nbrt::Message*) override {}
  std::string GetName() const override { return "ThermographFilteredSet"; }
  int32_t Add(const std::string&) override { return -1; }
  int32_t Remove(const std::string&) override { return -1; }
  int32_t Bump(const std::string&, bool, Thermograph** out) override {
    if (out) *out = nullptr;
    return 0;
  }
  int32_t BumpMany(const std::string&, bool, int32_t, Thermograph** out) override {
    if (out) *out = nullptr;
    return 0;
  }
  bool SubscribesFeeds() const override { return false; }
};

}  // namespace nbsecmaster
