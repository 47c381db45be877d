/*
 * Turns position-manager, trade and level 1 messages into a heat ranking of symbols. A message
 * finds its thermograph by symbol text; a position-manager event goes through Bump and BumpMany,
 * which stamp the clock into the rings of one side, and observers are then told the result.
 * bySymbol owns the thermographs while byHeat orders bare pointers to them by Heat, so a
 * thermograph has to be out of byHeat while its sums or mode change. The clock and the feeds are
 * process-wide and replaceable.
 */
#include "Business/secmaster/Thermograph.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbmarketdata::CircularVectorUInt;

namespace nbsecmaster {

namespace {

const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
std::mutex g_clockMutex;
ThermographClock g_clock;
std::atomic<ThermographFeeds*> g_thermoFeeds{nullptr};

}  // namespace

// The sum is adjusted before the base Push, because a wrapped ring is about to overwrite the slot
// at Position(). With capacity 2 holding 5 and 7, pushing 9 gives 12 - 5 + 9 = 16.
size_t ClockCircularVector::Push(uint32_t value) {
  if (Wrapped()) sum -= Items()[Position()];
  sum += value;
  CircularVectorUInt::Push(value);
  return value;
}

void ClockCircularVector::ClearImpl() {
  CircularVectorUInt::ClearImpl();
  // Without this reset, later pushes would add to the total of stamps no longer held.
  sum = 0;
}

// An empty function brings the steady clock back.
void SetThermographClock(ThermographClock clock) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_clock = std::move(clock);
}

uint32_t ThermographNow() {
  {
    // The replacement clock runs with the mutex held, so it must not call either clock function
    // itself.
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (g_clock) return g_clock();
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
  // The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days.
  return static_cast<uint32_t>(ms.count());
}

Thermograph::Thermograph(std::string symbolText, uint32_t longCapacity, int32_t heatMode)
    : symbol(std::move(symbolText)), firstLong(longCapacity), secondLong(longCapacity), mode(heatMode) {}

void Thermograph::Stamp(ClockCircularVector& shortRing, ClockCircularVector& longRing) {
  uint32_t now = ThermographNow();
  shortRing.Push(now);
  longRing.Push(now);
}

// The arithmetic is unsigned and the cast turns a wrapped difference negative. Sums 100 and 40
// give 140 in mode 0, 100 - 10 = 90 in mode 1 and 40 - 25 = 15 in mode 2; sums 10 and 80 in mode 1
// give -10.
int32_t Thermograph::Heat() const {
  uint32_t b = firstShort.sum, s = secondShort.sum;
  switch (mode) {
    case 0: return static_cast<int32_t>(b + s);
    case 1: return static_cast<int32_t>(b - (s >> 2));
    case 2: return static_cast<int32_t>(s - (b >> 2));
    default: return 0;
  }
}

void SetThermographFeeds(ThermographFeeds* feeds) { g_thermoFeeds.store(feeds); }

void ThermographCollection::Feeds(const std::string& symbol, bool subscribe) {
  ThermographFeeds* feeds = g_thermoFeeds.load();
  // With no feeds set, a symbol can still be added and ranked; it just gets no subscriptions.
  if (!feeds) return;
  auto call = [&](ThermographFeeds::Feed feed) {
    if (subscribe)
      feeds->Subscribe(feed, symbol, this);
    else
      feeds->Unsubscribe(feed, symbol, this);
  };
  call(ThermographFeeds::kL1Static);
  // Shutdown is asked about again before each of these two feeds, as it may begin in between.
  if (!feeds->ShuttingDown()) call(ThermographFeeds::kPosMan);
  if (!feeds->ShuttingDown()) call(ThermographFeeds::kTrades);
}

int32_t ThermographCollection::Add(const std::string& symbol) {
  Feeds(symbol, true);
  return 0;
}

int32_t ThermographCollection::Remove(const std::string& symbol) {
  Feeds(symbol, false);
  return 0;
}

void ThermographCollection::HandleMessage(const Message* m) {
  auto it = bySymbol.find(m->text);
  if (it == bySymbol.end()) return;
  Thermograph& t = *it->second;
  using namespace QuoteMessages;
  switch (m->type) {
    case kRspL1: {
      t.lastPrice = static_cast<const MsgRspL1*>(m)->last;
      NBPtr::buffer_ptr update = ThermographMessages::MsgRspTradeUpdate::New(nullptr);
      if (auto* u = const_cast<ThermographMessages::MsgRspTradeUpdate*>(
              MessageIn<ThermographMessages::MsgRspTradeUpdate>(update))) {
        u->text = t.symbol;
        u->heat = t.GetRank();
        Notify(update);
      }
      break;
    }
    case kRspTRADEUpdate: {
      const auto* trade = static_cast<const MsgRspTRADEUpdate*>(m);
      // Only a trade with bit 0 of its flags set moves the last price.
      if (trade->flags & 1) t.lastPrice = trade->price;
      break;
    }
    case kRspTRADECorrection:
      t.lastPrice = static_cast<const MsgRspTRADECorrection*>(m)->price[2];
      break;
    case kRspPosMan: {
      const auto* pm = static_cast<const MsgRspPosMan*>(m);
      bool side;
      switch (pm->number[2]) {
        case 1: case 3: case 4: case 14: case 17: case 18: side = true; break;
        case 2: case 5: case 6: case 13: case 15: case 16: side = false; break;
        // Any other kind ends here, with no stamp and no update to observers.
        default: return;
      }
      std::string symbol = m->text;  // Bump may reorder; keep the key
      Thermograph* found = nullptr;
      int32_t result = Bump(symbol, side, &found);
      if (found) {
        found->managerFirst = pm->number[0];
        found->managerSecond = pm->number[1];
      }
      if (result >= 0) {
        NBPtr::buffer_ptr update = ThermographMessages::MsgRspUpdate::New(nullptr);
        if (auto* u = const_cast<ThermographMessages::MsgRspUpdate*>(
                MessageIn<ThermographMessages::MsgRspUpdate>(update))) {
          u->text = symbol;
          u->side = side ? 1 : 0;
          u->result = result;
          Notify(update);
        }
      }
      break;
    }
    default: break;
  }
}

ThermographSet::~ThermographSet() {
  // Goes first because it holds bare pointers to the objects bySymbol frees.
  byHeat.clear();
  for (auto& [symbol, t] : bySymbol)
    if (SubscribesFeeds()) Feeds(symbol, false);
  bySymbol.clear();
}

int32_t ThermographSet::Add(const std::string& symbol) {
  if (bySymbol.count(symbol)) return -1;
  auto t = std::make_unique<Thermograph>(symbol, static_cast<uint32_t>(longCapacity), mode);
  byHeat.insert(t.get());
  bySymbol.emplace(symbol, std::move(t));
  Feeds(symbol, true);
  return 0;
}

int32_t ThermographSet::Remove(const std::string& symbol) {
  auto it = bySymbol.find(symbol);
  if (it == bySymbol.end()) return -1;
  // Has to precede the erase from bySymbol: finding the entry compares heat and symbol through the
  // pointer, so the object must still exist.
  byHeat.erase(it->second.get());
  bySymbol.erase(it);
  Feeds(symbol, false);
  return 0;
}

int32_t ThermographSet::Bump(const std::string& symbol, bool side, Thermograph** out) {
  return BumpMany(symbol, side, 1, out);
}

int32_t ThermographSet::BumpMany(const std::string& symbol, bool side, int32_t count, Thermograph** out) {
  auto it = bySymbol.find(symbol);
  if (it == bySymbol.end()) {
    if (out) *out = nullptr;
    return -1;
  }
  Thermograph* t = it->second.get();
  // Heat is the sort key, so the thermograph leaves the set before its sums change and is inserted
  // again afterwards; stamping it in place would break the set's order. A count of 0 or less
  // stamps nothing and still returns 0.
  byHeat.erase(t);
  for (int32_t i = 0; i < count; ++i) {
    if (side)
      t->Stamp(t->firstShort, t->firstLong);
    else
      t->Stamp(t->secondShort, t->secondLong);
  }
  byHeat.insert(t);
  if (out) *out = t;
  return 0;
}

void ThermographSet::SetMode(int32_t m) {
  if (m == mode) return;
  // Each thermograph changes mode while outside the set, so byHeat never compares heats computed
  // under different modes.
  std::vector<Thermograph*> all(byHeat.begin(), byHeat.end());
  byHeat.clear();
  mode = m;
  for (Thermograph* t : all) {
    t->mode = m;
    byHeat.insert(t);
  }
}

}  // namespace nbsecmaster
