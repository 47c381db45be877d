/*
 * Keeps bar histories and live one-minute charts by symbol, and answers chart requests from them
 * or by asking the historical chart service. RequestChart finds or makes the entry and either runs
 * the callback or queues it; OnChart and OnError match a reply to its entry through
 * pendingRequests and run the queue. Each IntradayValue subscribes itself to the quote service and
 * merges what arrives into its own chart. A recurring task trims both maps. Bind has to supply the
 * services first, since without them nothing is sent or subscribed.
 */
#include "Business/charts/AChartCache.h"

#include <algorithm>
#include <cstdio>

#include "Business/charts/ServiceHistChart.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;

using nbnet::EditMessage;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

using nbrt::MTRecurring;

using nbrt::kTicksPerMinute;

namespace nbcharts {

using namespace HistChartMessages;

namespace {

// An environment without this function counts as still running.
bool ShuttingDown() {
  const ChartDataEnvironment& env = ChartDataEnvironment::Get();
  return env.shuttingDown && env.shuttingDown();
}
void Log(const std::string& category, const std::string& text) {
  const ChartDataEnvironment& env = ChartDataEnvironment::Get();
  if (env.log) env.log(category, text);
}

std::string HourMinute(int64_t time) {
  // Whole minutes since midnight Eastern time: 9:30 is 570, which splits into 9 and 30 and prints
  // as "09:30".
  const int64_t t = EasternTimeOfDay(time) / kTicksPerMinute;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(t / 60), static_cast<int>(t % 60));
  return buf;
}

// Callers in the order they joined; the list is emptied first, so a callback may ask again.
void RunCallbacks(std::vector<ChartCallback>& callbacks, const std::shared_ptr<const MsgHistChart>& chart) {
  std::vector<ChartCallback> run;
  run.swap(callbacks);
  for (ChartCallback& f : run)
    if (f) f(chart);
}

std::shared_ptr<MsgHistChart> NewChart(const std::string& symbol, char letter, int32_t requestId) {
  auto chart = std::make_shared<MsgHistChart>(symbol);
  chart->periodLetter = letter;
  chart->requestId = requestId;
  return chart;
}

}  // namespace

ChartDataEnvironment& ChartDataEnvironment::Get() {
  static ChartDataEnvironment env;
  return env;
}

// ---- intraday values -------------------------------------------------------------------------

AChartCacheImpl::IntradayValue::IntradayValue(AChartCacheImpl& cache, std::string symbolText)
    : cache(cache), chart(NewChart(symbolText, '1', 0)), symbol(std::move(symbolText)) {
  chart->periodCode = 1;
  Subscribe();
}

AChartCacheImpl::IntradayValue::~IntradayValue() { Unsubscribe(); }

// subscribed stays false when there is no quote service or the key is refused, and Unsubscribe
// then does nothing. Reading symbol[0] relies on RequestChart turning away empty symbols.
void AChartCacheImpl::IntradayValue::Subscribe() {
  ServiceQuote* q = cache.quoteService;
  if (!q || !q->CheckKey(symbol, "IntradayChartCache")) return;
  subscribed = true;
  if (!ShuttingDown()) {
    if (auto map = q->Map(symbol[0] == '.' ? "index" : "trades")) map->Subscribe(symbol, this);
  }
  if (auto map = q->Map("chartDynamic")) map->Subscribe(symbol, this);
}

void AChartCacheImpl::IntradayValue::Unsubscribe() {
  ServiceQuote* q = cache.quoteService;
  if (!q || !subscribed) return;
  // Cleared before the maps are touched, so the destructor does not unsubscribe again after an
  // error has already done so.
  subscribed = false;
  if (auto map = q->Map("chartDynamic")) map->Unsubscribe(symbol, this, 1);
  if (!ShuttingDown()) {
    if (auto map = q->Map(symbol[0] == '.' ? "index" : "trades")) map->Unsubscribe(symbol, this, 1);
  }
}

bool AChartCacheImpl::IntradayValue::HasObservers() const {
  // Detached slots are removed before counting; otherwise an observer that has gone would keep
  // TrimIntradays from dropping the entry.
  set_->RemoveDetachedSlots();
  return set_->SlotCount() != 0;
}

void AChartCacheImpl::IntradayValue::HandleMessage(const Message* m) {
  using namespace QuoteMessages;
  switch (m->type) {
    case kRspChartSnapshot:
      // Sets the period again after the load, then ends the wait: queued callers are served now,
      // and later ones are answered directly by RequestChart.
      LoadChartFromSnapshot(*chart, *static_cast<const MsgRspChartSnapshot*>(m));
      chart->periodCode = 1;
      waiting = false;
      RunCallbacks(callbacks, chart);
      break;
    case kRspChartUpdate: {
      const auto& u = *static_cast<const MsgRspChartUpdate*>(m);
      // Mend: the update of the minute just closed (the one the current bar follows), sent once
      // or again, is expected; only one older than that is wrong. Calling every update before
      // the current bar wrong logged that expected update every time, 40-60 lines a minute.
      const int64_t current = chart->currentBar.time;
      // With a current bar at 10:05, an update for 10:04 passes and one for 10:03 is logged. A
      // late update is still merged below. Without a current bar there is nothing to compare.
      if (current != 0 && u.barTime < FloorToBarPeriod(1, current) - kTicksPerMinute)
        Log("chartupdate time wrong",
            u.text + " Update: " + HourMinute(u.barTime) + " was: " + HourMinute(chart->currentBar.time));
      // Symbols that start with '.' get a volume of 1 per bar instead of the volume in the
      // message.
      const bool unitVolume = !u.text.empty() && u.text[0] == '.';
      chart->MergeChartUpdate(
          ChartPoint(u.barTime, unitVolume ? 1 : u.volume, u.price[0], u.price[1], u.price[2], u.price[3], u.price[4]));
      // Passed on after the merge, so observers that look at the chart find the new bar in it.
      NotifyCopy(m->buffer_from_this());
      break;
    }
    case kRspTRADEUpdate: {
      const auto& t = *static_cast<const MsgRspTRADEUpdate*>(m);
      // Trades without the lowest flag bit leave the current bar alone.
      if (t.flags & 1) chart->currentBar.ApplyTrade(t.time, t.price, t.size, t.secondPrice, chart->periodCode);
      break;
    }
    case kRspIndexUpdate: {
      const auto& x = *static_cast<const MsgRspIndexUpdate*>(m);
      chart->currentBar.ApplyTrade(plat::UtcNowTicks(), x.price1, 1, 0, chart->periodCode);
      break;
    }
    case kRspError:
      // Errors about another key are ignored.
      if (m->text == symbol) Unsubscribe();
      break;
    default: break;
  }
}

// ---- the cache ---------------------------------------------------------------------------------

AChartCacheImpl::AChartCacheImpl(AChartCache* owner) : owner(owner) {
  trimTask = std::make_unique<MTRecurring>(
      [this] {
        // Histories are cut only above the limit, while TrimIntradays does a little work on every
        // run.
        TrimHistories(static_cast<size_t>(entryLimit));
        TrimIntradays(static_cast<size_t>(entryLimit));
      },
      kTrimPeriod);
}

AChartCacheImpl::~AChartCacheImpl() {
  // The task goes first because its function uses both maps. The intraday entries are cleared
  // while this object is whole, as their destructors reach the quote service through it.
  trimTask.reset();
  intradays.clear();
  histories.clear();
}

void AChartCacheImpl::SendRequest(const HistoryKey& key, int32_t requestId, uint64_t count) {
  if (!histChartService) return;
  auto p = MakeMessage<MsgReqHistChart>();
  auto* m = EditMessage<MsgReqHistChart>(p);
  if (!m) return;
  m->symbols = {key.symbol};
  m->requestId = static_cast<uint32_t>(requestId);
  m->periodLetter = key.letter;
  m->optionC = m->optionV = true;
  // Counts are 64-bit here but 32-bit in the request, so a larger one is capped instead of
  // wrapping to a small number.
  m->barCount = static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX));
  histChartService->Send(std::move(p));
}

// Deals with the history first and then, for letter '1', with the live chart. A callback may run
// before this returns, when the data is already held.
void AChartCacheImpl::RequestChart(const std::string& symbol, char letter, uint64_t n, ChartCallback onHist,
                                   ChartCallback onIntraday, const Observer* observer) {
  if (symbol.empty()) return;
  // Allows three times the usual limit, so this cuts only a burst that the recurring trim has not
  // yet caught.
  TrimHistories(3 * static_cast<size_t>(entryLimit));
  const int64_t now = plat::UtcNowTicks();
  const HistoryKey key{symbol, letter, 0, 0};
  auto it = histories.find(key);
  std::shared_ptr<HistValue> v = it == histories.end() ? nullptr : it->second;
  bool done = false;
  if (v) {
    ++v->useCount;
    v->lastUse = now;
    // Served when it holds enough, or when the server had no more than it holds.
    const bool served = v->chart->errorFlag == 0 &&
                        (v->maxCount >= n || (v->pendingCount == 0 && v->chart->unitCount < v->maxCount));
    // An entry asked for 500 bars that got 320 also serves a request for 1000, since the server
    // had no more. Had it got all 500, the larger request would be sent. If enough bars are asked
    // for but still on the way, the callback waits for the reply.
    if (served) {
      if (v->pendingCount > 0)
        v->callbacks.push_back(std::move(onHist));
      else if (onHist)
        onHist(v->chart);
      done = true;
    } else if (v->pendingCount > 0 && v->maxCount < n) {
      // The smaller request in flight cannot satisfy this one. The whole call is repeated with the
      // larger count once that request is answered or fails, and the entry is then judged afresh.
      const uint64_t count = std::max(n, v->maxCount);
      v->callbacks.push_back([this, symbol, letter, count, onHist, onIntraday, observer](auto) {
        RequestChart(symbol, letter, count, onHist, onIntraday, observer);
      });
      done = true;
    }
  }
  if (!done && histChartService) {
    const int32_t id = static_cast<int32_t>(histChartService->NextRequestId());
    if (v) {
      v->chart->requestId = id;
      // Never lowered, because it is compared with the bars received to tell whether the server
      // has more.
      v->maxCount = std::max(v->maxCount, n);
    } else {
      v = std::make_shared<HistValue>();
      v->chart = NewChart(symbol, letter, id);
      v->maxCount = n;
      histories[key] = v;
    }
    v->chart->errorFlag = 0;
    // Nothing was ever asked for, so the empty chart is handed over without a request.
    if (v->maxCount == 0) {
      if (onHist) onHist(v->chart);
    } else {
      // The count, callback and id are recorded before sending, so the reply finds them in place.
      ++v->pendingCount;
      v->callbacks.push_back(std::move(onHist));
      pendingRequests[id] = key;
      SendRequest(key, id, n);
    }
  }

  if (letter != '1') return;
  auto in = intradays.find(symbol);
  std::shared_ptr<IntradayValue> d;
  if (in != intradays.end()) {
    d = in->second;
    // Each use buys the entry one more round in TrimIntradays.
    ++d->useCount;
    d->lastUse = now;
  } else {
    d = std::shared_ptr<IntradayValue>(new IntradayValue(*this, symbol));
    intradays[symbol] = d;
  }
  // Attached before the callback runs, so updates that follow the chart handed over reach the
  // observer.
  if (observer) d->Attach(const_cast<Observer*>(observer), {ObserverSet::kAll});
  if (d->waiting)
    d->callbacks.push_back(std::move(onIntraday));
  else if (onIntraday)
    onIntraday(d->chart);
}

// Only detaches the observer. The entry and its subscriptions stay until TrimIntradays drops them,
// so a prompt new request finds the chart still running.
void AChartCacheImpl::RemoveObserver(const std::string& symbol, const Observer* observer) {
  auto it = intradays.find(symbol);
  if (it == intradays.end() || !observer) return;
  it->second->Set()->RemoveAll(observer->Slot());
}

void AChartCacheImpl::HandleMessage(const Message* m) {
  switch (m->type) {
    case InternalMessages::kConnectionLost:
      // The live charts are dropped and unsubscribe as they go; histories stay until OnLogin sorts
      // them.
      if (static_cast<const InternalMessages::MsgConnectionLost*>(m)->service) intradays.clear();
      break;
    case kRspHistChartError: OnError(m); break;
    case kHistChart: OnChart(*static_cast<const MsgHistChart*>(m)); break;
    case kRspLogin: OnLogin(); break;
    default: break;
  }
}

// A reply whose id is no longer pending is ignored, for instance one that comes after OnError has
// settled that id.
void AChartCacheImpl::OnChart(const MsgHistChart& reply) {
  auto pending = pendingRequests.find(reply.requestId);
  if (pending == pendingRequests.end()) return;
  auto it = histories.find(pending->second);
  if (it == histories.end()) return;
  // Copied because the erase below destroys the entry it is read from.
  const char letter = pending->second.letter;
  pendingRequests.erase(pending);
  std::shared_ptr<HistValue> v = it->second;
  --v->pendingCount;
  // The same object takes the reply, so callers that hold it see the new bars.
  *v->chart = reply;
  // The assignment replaced every field, so the flag, letter and period code are set again from
  // what this cache knows.
  v->chart->errorFlag = 0;
  v->chart->periodLetter = letter;
  v->chart->periodCode = PeriodCodeOfLetter(letter);
  // With several requests out for one entry, callers wait for the last reply.
  if (v->pendingCount > 0) return;
  v->pendingCount = 0;
  // 320 bars for 500 asked means the history is exhausted; 500 for 500 leaves it open.
  v->chart->historyExhausted = v->maxCount > v->chart->unitCount;
  RunCallbacks(v->callbacks, v->chart);
}

void AChartCacheImpl::OnError(const Message* m) {
  const auto& e = *static_cast<const MsgRspHistChartError*>(m);
  Log("AChartCache error: ", e.frameText);
  auto pending = pendingRequests.find(e.requestId);
  if (pending == pendingRequests.end()) return;
  const HistoryKey key = pending->second;
  pendingRequests.erase(pending);
  auto it = histories.find(key);
  if (it == histories.end()) return;
  std::shared_ptr<HistValue> v = it->second;
  // Lets callers recognize the failure, and makes the next RequestChart ask again instead of
  // serving this chart.
  v->chart->errorFlag = 1;
  v->pendingCount = 0;
  RunCallbacks(v->callbacks, v->chart);
}

void AChartCacheImpl::OnLogin() {
  // After every login: idle entries go, requests in flight are sent again under their ids.
  std::map<HistoryKey, std::shared_ptr<HistValue>> old;
  old.swap(histories);
  for (auto& [key, v] : old) {
    if (v->pendingCount == 0) {
      pendingRequests.erase(v->chart->requestId);
      continue;
    }
    // A new object, so callers still holding the old chart keep its bars. The entry keeps its
    // callbacks and pending count, and pendingRequests still maps the id to this key.
    auto fresh = NewChart(v->chart->text, v->chart->periodLetter, v->chart->requestId);
    v->chart = fresh;
    histories[key] = v;
    SendRequest(key, fresh->requestId, v->maxCount);
  }
}

namespace {
// Ascending use count, the more recently used first among equals, then by key.
template <class Map, class Value>
std::vector<typename Map::iterator> TrimOrder(Map& map, Value value) {
  // Sorts iterators and leaves the map untouched. Erasing from a std::map keeps the other
  // iterators valid, so callers can erase while walking this list.
  std::vector<typename Map::iterator> order;
  order.reserve(map.size());
  for (auto it = map.begin(); it != map.end(); ++it) order.push_back(it);
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    const auto& x = value(*a);
    const auto& y = value(*b);
    // Uses of 1 at 10:00, 1 at 10:05 and 3 at 9:00 come out as 10:05, 10:00, 9:00.
    if (x.useCount != y.useCount) return x.useCount < y.useCount;
    return x.lastUse > y.lastUse;
  });
  return order;
}
}  // namespace

void AChartCacheImpl::TrimHistories(size_t limit) {
  if (histories.size() <= limit) return;
  // Drops a tenth of the limit but at least 4: 10 for a limit of 100, 4 for 20. The map may still
  // be above the limit afterwards.
  size_t drop = std::max<size_t>(limit / 10, 4);
  auto order = TrimOrder(histories, [](auto& e) -> const HistValue& { return *e.second; });
  for (auto it : order) {
    if (drop == 0) break;
    // Entries with a request in flight are kept, since the reply and the queued callbacks need
    // them.
    if (it->second->pendingCount != 0) continue;
    histories.erase(it);
    --drop;
  }
}

void AChartCacheImpl::TrimIntradays(size_t limit) {
  // At most a twentieth of the limit, and at least one entry, is handled per run: 5 for a limit of
  // 100, 1 for 10.
  size_t k = std::max<size_t>(limit / 20, 1);
  auto order = TrimOrder(intradays, [](auto& e) -> const IntradayValue& { return *e.second; });
  for (auto it : order) {
    if (k == 0) break;
    IntradayValue& d = *it->second;
    if (d.waiting || d.HasObservers()) continue;
    --k;
    // An idle entry first loses its uses one by one. With a count of 2 it survives two picks and
    // is erased at the third.
    if (d.useCount > 0)
      --d.useCount;
    else
      intradays.erase(it);
  }
}

AChartCache::AChartCache() : impl_(std::make_unique<AChartCacheImpl>(this)) {}

AChartCache::~AChartCache() {
  // The internal subscription's attachment does nothing while the application shuts down.
  if (bound_ && impl_->histChartService) impl_->histChartService->Set()->RemoveAll(Slot());
  // Given up before impl_ is destroyed, so both subscriptions made in Bind end while the object
  // behind them still exists.
  quoteInternal_ = attachment();
  impl_.reset();
}

// Either service may be null. They are kept as plain pointers and not owned, so they must outlive
// this object's use of them. Both are stored before attaching, so they are in place when messages
// start to arrive.
void AChartCache::Bind(ServiceQuote* quoteService, ServiceHistChart* histChartService) {
  impl_->quoteService = quoteService;
  impl_->histChartService = histChartService;
  bound_ = true;
  if (quoteService && !ShuttingDown()) quoteInternal_ = quoteService->InternalSubscription(this);
  if (histChartService) histChartService->Attach(this, {ObserverSet::kAll});
}

}  // namespace nbcharts
