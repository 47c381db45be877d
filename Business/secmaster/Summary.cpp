/*
 * Keeps one symbol's running figures (level 1, imbalance, day and year extremes, minute bars and
 * the rolling windows built on them) and passes the messages that changed them on to its
 * observers. Subscribe picks the source and opens the feeds; their replies arrive at
 * HandleMessage, which updates the figures first and broadcasts afterwards, so an observer that
 * reads the summary finds it current. The windows depend on the last price, the previous close and
 * the bars, so those are set before RecomputeWindows runs. A summary can also follow another one:
 * AddClient registers the follower and posts it a full copy, and later broadcasts reach it through
 * the shared observer set.
 */
#include "Business/secmaster/Summary.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/CurrentAccount.h"
#include "platform/core/Clock.h"
#include "runtime/ExtensionObserver.h"
#include "runtime/Observer.h"
#include "runtime/ObserverQueue.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::Observable;
using nbrt::ObserverState;
using nbrt::Observer;
using nbrt::ObserverSet;

using nborders::SecurityMasterLink;
using nborders::SymData;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::ExtensionFilterCodes;
using nbrt::HostObserverOf;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::CurrentUtcDay;
using nbrt::kPriceTolerance;
using nbrt::kTicksPerMinute;

namespace nbsecmaster {

namespace SorterMessages = nbsorter::SorterMessages;

using nbcharts::EasternMidnightOfDay;
using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

using namespace QuoteMessages;
using HistChartMessages::ChartPoint;

namespace {

// A summary keeps every minute of the snapshot as a bar (the empty ones too), each from the
// trading day's start in the market zone plus its minute.
void LoadSummaryChart(HistChartMessages::MsgHistChart& chart, const MsgRspChartSnapshot& snapshot) {
  // Bar times are the day's start plus the minute: minute 570 lands 9 hours 30 minutes after that
  // midnight.
  const int64_t day = EasternMidnightOfDay(snapshot.tradingDay);
  chart.bars.clear();
  chart.bars.reserve(snapshot.bars.size());
  for (const auto& b : snapshot.bars)
    chart.bars.emplace_back(day + b.minute * kTicksPerMinute, b.volume, b.price[0], b.price[1], b.price[2], b.price[3],
                            b.extra);
  // The unit count is kept equal to the number of bars; OnChartUpdate raises it with each bar it
  // appends.
  chart.unitCount = chart.bars.size();
}

// The level 1 snapshot's extreme figures (prices 10 and 11).
constexpr int kSnapshotHighExtreme = 9;
constexpr int kSnapshotLowExtreme = 10;

// Merges a new state into a longer-lived trend. A plain 1 or -1 does not weaken a stronger mark of
// the same sign: trend 2 with state 1 stays 2, while trend 2 with state -1 becomes -1. States 0, 2
// and -2 replace the trend outright.
void ApplyTrend(char& trend, int32_t state) {
  if (state == 1)
    trend = static_cast<char>(std::max<int32_t>(trend, 1));
  else if (state == -1)
    trend = static_cast<char>(std::min<int32_t>(trend, -1));
  else
    trend = static_cast<char>(state);
}

// Ticks are 100 ns, so 10000 make a millisecond. The second remainder keeps the result in 0 to
// 86399999 even for negative ticks: -10000 ticks is -1 ms and gives 86399999.
int32_t MsOfDay(int64_t ticks) { return static_cast<int32_t>(((ticks / 10000) % 86400000 + 86400000) % 86400000); }

// An unchecked cast: the caller must have matched the message type first, as the switch in
// HandleMessage does.
template <class M>
const M& As(const Message* m) {
  return *static_cast<const M*>(m);
}

// Window lengths run from 1 to 60 minutes and window n is stored at index n - 1; callers treat a
// length outside the range as the whole day or handle it on their own.
bool InWindowRange(int32_t n) { return n >= 1 && n <= 60; }

}  // namespace

namespace IntradayMinuteStats {

// The high-low range as a percentage of a base close: the window's own for 1 to 60, the previous
// day's close otherwise. A range of 2 on a base of 100 gives 2; an unknown base of 0 gives 0
// instead of a division by zero.
double RangePercent(const SummaryData& s, int32_t n) {
  double range, base;
  if (InWindowRange(n)) {
    const SummaryWindow& w = s.windows[n - 1];
    range = w.high - w.low;
    base = w.close;
  } else {
    range = s.high - s.low;
    base = s.previousClose;
  }
  return base != 0 ? range * 100 / base : 0;
}

// Volume per minute. Lengths 1 to 60 divide that window's volume, longer ones divide the day's
// volume by n, and zero or negative ones divide it by the minutes elapsed since minute 570 of the
// day. A now of 0 means the current clock.
double AveragePerMinute(const SummaryData& s, int32_t n, int64_t now) {
  if (InWindowRange(n)) return static_cast<double>(s.windows[n - 1].volume) / n;
  if (n > 60) return static_cast<double>(s.volume) / n;
  if (now == 0) now = plat::UtcNowTicks();
  int64_t minutes = (now - CurrentUtcDay()) / kTicksPerMinute;
  // Up to minute 570 the whole volume is returned, which keeps the divisor below at 1 or more:
  // minute 571 divides by 1, minute 600 by 30.
  if (minutes < 571) return static_cast<double>(s.volume);
  return static_cast<double>(s.volume) / static_cast<double>(minutes - 570);
}

}  // namespace IntradayMinuteStats

Summary::Summary(const std::string& symbolText) { Init(symbolText); }

// Both bases get the same queue, so the observer side and the observable side of the summary share
// one thread of work.
Summary::Summary(const std::string& symbolText, std::shared_ptr<ObserverQueue> queue)
    : Observable(queue), Observer(queue) {
  Init(symbolText);
}

// The new summary runs on its owner's queue, so the two can work together without handing calls
// between threads.
std::unique_ptr<Summary> Summary::SummaryForSorter(const std::string& symbolText, const Observer& owner) {
  return std::unique_ptr<Summary>(new Summary(symbolText, owner.Queue()));
}

std::unique_ptr<Summary> Summary::SummaryForSorter(const std::string& symbolText, std::shared_ptr<ObserverQueue> queue) {
  return std::unique_ptr<Summary>(new Summary(symbolText, std::move(queue)));
}

// The symbol is stored first because the chart message is built from the member.
void Summary::Init(const std::string& symbolText) {
  symbol = symbolText;
  chart = HistChartMessages::MsgHistChart(symbol);
  chart.periodLetter = '1';
}

}  // namespace nbsecmaster

// The message carries a whole SummaryData inside a block of fixed size. A field added to
// SummaryData that outgrows the block, with 8 bytes to spare, stops the build here.
NBPtr::buffer_ptr nbsorter::SorterMessages::MsgSummaryInit::New() {
  static_assert(sizeof(MsgSummaryInit) + 8 <= kBlock, "summary copy does not fit its block");
  return quote_detail::Place<MsgSummaryInit>(message_detail::AllocateBlock(kBlock, nullptr));
}

namespace nbsecmaster {

// A follower takes its slot out of the source's set. The set is held weakly, so a source that went
// first leaves nothing to do; a summary that received no first copy has no token and skips this
// too.
Summary::~Summary() {
  if (auto set = sourceSet_.lock(); set && sorterToken_) set->RemoveSlot(Queue(), sorterToken_);
  sorterToken_.Reset();
}

// May be called from another thread: the work is then posted to the owner thread, with the slot
// captured by value.
void Summary::AddClient(ObserverSlot client) {
  if (IsOnOwnerThread()) {
    AddClientHere(client);
    return;
  }
  Post([this, client] { AddClientHere(client); });
}

// Runs on the owner thread. The client is registered before its copy is made, with no message
// handled in between, so a change is either in the copy or broadcast after it.
void Summary::AddClientHere(const ObserverSlot& client) {
  ObserverState* st = client.AcquireState();
  if (!st) return;
  // The queue pointer is copied out before the state is released, since the state may not outlive
  // that release.
  std::shared_ptr<ObserverQueue> queue = st->queue;
  st->Release();
  set_->AddSlot(client, {ObserverSet::kAll});
  // This reference is given up below only when the queue has accepted the message; on a failed
  // post the smart pointer still frees it.
  NBPtr::buffer_ptr item = SorterMessages::MsgSummaryInit::New();
  auto* init = const_cast<SorterMessages::MsgSummaryInit*>(MessageIn<SorterMessages::MsgSummaryInit>(item));
  if (!init) return;
  init->text = symbol;
  // Only the data part is copied; the observer lists, feeds and subscription kind of this summary
  // stay its own.
  static_cast<SummaryData&>(*init) = *this;
  // The follower gets its own slot and the source's set back, which is what its destructor needs
  // to detach.
  init->sorterToken = client;
  init->sourceSet = set_;
  // The copy is made here and taken on the client's own strand, as every later message is.
  if (queue && queue->Post(client, item.get())) item.release();
}

// Opens or closes the symbol's feeds. Both directions walk the same branches, so sourceKind_ and
// symbol must be unchanged between the two calls, or the wrong feeds would be closed.
void Summary::Feeds(bool subscribe) {
  SummaryFeeds* feeds = feeds_.get();
  if (!feeds) return;
  // Chart and level 1 come from the service the summary was opened on; imbalances, indications and
  // index values are asked of the quote service even for a scanner summary.
  int32_t service = sourceKind_ == kQuote ? kQuote : kScanner;
  auto call = [&](int32_t svc, SummaryFeeds::Map map) {
    if (subscribe)
      feeds->Subscribe(svc, map, symbol, this);
    else
      feeds->Unsubscribe(svc, map, symbol, this);
  };
  // During shutdown these quote service feeds are no longer opened, but closing them still goes
  // through.
  bool own = !subscribe || !feeds->ShuttingDown();
  call(service, SummaryFeeds::kChart);
  if (own) call(kQuote, SummaryFeeds::kImbalance);
  if (own) call(kQuote, SummaryFeeds::kIndications);
  // A symbol that starts with a dot is an index and takes the index feed in place of the two level
  // 1 feeds.
  if (symbol.empty() || symbol[0] != '.') {
    call(service, SummaryFeeds::kL1);
    call(service, SummaryFeeds::kL1Change);
  } else if (own) {
    call(kQuote, SummaryFeeds::kIndex);
  }
}

// Picks the working account's rate from a per-group map; without feeds or an account the rate is
// 25.0.
double Summary::WorkingAccountEntry(const std::unordered_map<std::string, double>& map) const {
  const CurrentAccount* account = feeds_ ? feeds_->WorkingAccount() : nullptr;
  return account ? account->LookupEntry(map) : 25.0;
}

// The per-group index for the working account, or -1 when there is no account to look it up for.
int32_t Summary::WorkingAccountIndex(const std::map<std::string, uint8_t>& map) const {
  const CurrentAccount* account = feeds_ ? feeds_->WorkingAccount() : nullptr;
  return account ? account->LookupIndex(map) : -1;
}

void Summary::Subscribe(int32_t kind, std::shared_ptr<SummaryFeeds> feeds) {
  // This kind records the state and clears a refusal, without touching feeds_ or opening anything.
  if (kind == kNoFeeds) {
    sourceKind_ = kNoFeeds;
    refused = false;
    return;
  }
  if (sourceKind_ != kNone && sourceKind_ != kind) {
    Unsubscribe();
    return;
  }
  // The kind and the feeds are stored before Feeds runs, because it reads both.
  sourceKind_ = kind;
  refused = false;
  feeds_ = std::move(feeds);
  // The feeds' security master lists its NYSE symbols before their data come.
  if (const SecurityMasterLink* master = feeds_ ? feeds_->SecurityMaster() : nullptr; master && master->IsNyseSymbol(symbol))
    listed = true;
  // An owner-fed summary opens no feeds of its own, yet keeps feeds_ for the working account
  // lookups.
  if (symbol.empty() || kind == kOwnerFed) return;
  Feeds(true);
}

// Closes the feeds while sourceKind_ still names their service; resetting it earlier would make
// Feeds close them on the scanner service. The prices and windows keep their last values, while
// the status flags and symData are cleared.
void Summary::Unsubscribe() {
  symData.reset();
  if (sourceKind_ == kQuote || sourceKind_ == kScanner) Feeds(false);
  sourceKind_ = kNone;
  answered = valid = refused = false;
}

// An observer attaching to a refused summary would otherwise wait for data that does not come, so
// the error is sent again. It goes out through Notify and can reach observers attached earlier.
void Summary::N_Attach(NimbrelTrader::N_Observer* extension, const int64_t* filterCodes, int32_t count) {
  Observer* observer = HostObserverOf(extension);
  if (observer == nullptr) return;
  Attach(observer, ExtensionFilterCodes(filterCodes, count));
  if (refused) BroadcastError();
}

// Goes straight to the observers without passing through HandleMessage, so answered and valid are
// left as they are.
void Summary::BroadcastError() {
  NBPtr::buffer_ptr error = MsgRspError::New(nullptr);
  if (auto* e = const_cast<MsgRspError*>(MessageIn<MsgRspError>(error))) {
    e->text = symbol;
    Notify(error);
  }
}

// Drops the observer's registrations whatever filter codes they were made with.
void Summary::N_Detach(NimbrelTrader::N_Observer* extension) {
  if (Observer* observer = HostObserverOf(extension)) set_->RemoveAll(observer->Slot());
}

// Forwards the received buffer itself, without a copy; a message that has no buffer behind it is
// not forwarded.
void Summary::Broadcast(const Message* m) {
  NBPtr::buffer_ptr item(m->buffer_from_this());
  if (item) Notify(item);
}

// Built once and then kept, so the margins, security type, previous close and round lot must be in
// place before the call. Unsubscribe drops it, and the next level 1 snapshot builds a new one.
void Summary::MakeSymData() {
  if (symData) return;
  SymData::MarginMap margins(marginByGroup.begin(), marginByGroup.end());
  symData = SymData::Make(symbol, securityType, nullptr, margins, previousClose, previousClose, roundLot, primaryMarket,
                          true);
}

// A case that breaks out of the switch ends in the broadcast at the bottom; one that returns keeps
// the message from the observers.
void Summary::HandleMessage(const Message* m) {
  switch (m->type) {
    case kRspError:
      // An error for another symbol is ignored and not passed on.
      if (m->text != symbol) return;
      answered = true;
      valid = false;
      break;
    case kRspIndex: {
      const auto& x = As<MsgRspIndex>(m);
      last = x.price1;
      open = x.price3;
      high = x.price4;
      low = x.price5;
      description = x.text1;
      // The second price is the change on the day: a value of 5000 with a change of 20 gives a
      // previous close of 4980.
      previousClose = x.price1 - x.price2;
      securityType = x.text2;
      if (x.price1 != 0) chart.currentBar.ApplyTrade(plat::UtcNowTicks(), x.price1, 1, 0, 1);
      break;
    }
    case kRspIndexUpdate: {
      const auto& x = As<MsgRspIndexUpdate>(m);
      double v = x.price1;
      last = v;
      high = std::max(high, v);
      // Mend: a low of 0 is one never set (an index snapshot before the open); the smaller of
      // 0 and v would keep the day's low at 0 however the index moves.
      low = low == 0 ? v : std::min(low, v);
      previousClose = v - x.price2;
      if (open == 0) open = v;
      if (v != 0) chart.currentBar.ApplyTrade(plat::UtcNowTicks(), v, 1, 0, 1);
      // Index updates carry no volume, so each counts as 1. A count of 0 would keep UpdateWindows
      // from marking new highs and lows with 2 and -2.
      UpdateWindows(v, v, v, 1);
      break;
    }
    case kRspL1:
      OnL1(m);
      if (!valid) return;  // an empty snapshot broadcast an error instead
      break;
    case kRspL1Update: OnL1Update(m); break;
    // Empty texts and maps mean "not carried" and leave the stored values alone, whereas the
    // numeric fields are taken as they come.
    case kRspL1Change: {
      const auto& x = As<MsgRspL1Change>(m);
      if (!x.levelText.empty()) description = x.levelText;
      if (!x.margins.empty()) {
        marginRate = WorkingAccountEntry(x.margins);
        marginByGroup = x.margins;
      }
      volume = x.volume;
      double oldClose = previousClose;
      previousClose = x.prevClose;
      open = x.open;
      closePrice = x.close;
      if (!x.securityType.empty()) securityType = x.securityType;
      if (!x.borrow.empty()) {
        borrowable = WorkingAccountIndex(x.borrow);
        borrowableByGroup.clear();
        for (const auto& [k, v] : x.borrow) borrowableByGroup[k] = v;
      }
      l1Letter2 = x.char1;
      extra1 = x.price1;
      extra2 = x.price2;
      // Windows that reach back past the oldest bar use the previous close as their base, so a
      // real change of it means building them again.
      if (std::fabs(previousClose - oldClose) > kPriceTolerance) RecomputeWindows();
      break;
    }
    case kRspOrderImbalance: {
      const auto& x = As<MsgRspOrderImbalance>(m);
      // A plus sign carries a live imbalance; with another flag the figures are cleared, and just
      // the time below is still taken.
      if (x.signFlag == '+') {
        imbalanceFigure1 = x.buyShares;
        imbalanceFigure2 = x.sellShares;
        imbalanceFigure3 = x.volume;
        imbalancePrice1 = x.referencePrice;
        imbalanceLetter1 = x.crossType;
        imbalanceLetter2 = x.market;
        imbalancePrice2 = x.clearingPrice;
        imbalancePrice3 = x.nearPrice;
        imbalancePrice4 = x.farPrice;
        imbalancePrice5 = x.continuousBookClearingPrice;
        imbalancePrice6 = x.closingOnlyClearingPrice;
        // Regulatory figures replace the pair; others fill it only while both are 0. A pair of 500
        // and 0 from a regulatory message therefore survives a later non-regulatory one with 300
        // and 100.
        if (x.regulatory == '1' || (imbalancePairA == 0 && imbalancePairB == 0)) {
          imbalancePairA = x.regBuyShares;
          imbalancePairB = x.regSellShares;
        }
      } else {
        imbalancePairA = imbalancePairB = 0;
        imbalanceFigure1 = imbalanceFigure2 = imbalanceFigure3 = 0;
        imbalancePrice1 = imbalancePrice2 = imbalancePrice3 = imbalancePrice4 = imbalancePrice5 = imbalancePrice6 = 0;
        imbalanceLetter1 = imbalanceLetter2 = ' ';
      }
      imbalanceTime = x.time;
      break;
    }
    case kRspIndicationUpdate: {
      const auto& x = As<MsgRspIndicationUpdate>(m);
      indicationPrice1 = x.price1;
      indicationPrice2 = x.price2;
      indicationCount = x.number;
      break;
    }
    case kRspLULD: {
      const auto& x = As<MsgRspLULD>(m);
      luldLetter = x.indicator;
      luldPriceLow = x.band1;
      luldPriceHigh = x.band2;
      break;
    }
    case kRspChartSnapshot:
      // The snapshot replaces the bars outright, so the windows must be rebuilt before the
      // broadcast.
      LoadSummaryChart(chart, As<MsgRspChartSnapshot>(m));
      RecomputeWindows();
      break;
    case kRspChartUpdate: OnChartUpdate(m); break;
    case SorterMessages::kMsgSummaryInit: {
      const auto& x = As<SorterMessages::MsgSummaryInit>(m);
      // Mend: the copy keeps this summary's own refusal. The extension host clears a follower's
      // refusal when it makes it; taking a refused source's flag with its first copy would
      // refuse the follower again, and every extension observer attaching to it would be told
      // an error though followers are not counted against the limits.
      const bool ownRefusal = refused;
      static_cast<SummaryData&>(*this) = x;
      refused = ownRefusal;
      // Kept for the destructor, which uses the two to leave the source's set.
      sourceSet_ = x.sourceSet;
      sorterToken_ = x.sorterToken;
      MakeSymData();
      break;
    }
    default: return;  // not broadcast
  }
  Broadcast(m);
}

// Takes a full snapshot. One with no description and zeros throughout the fields tested here
// counts as "no such symbol": the feeds are closed and observers get an error.
void Summary::OnL1(const Message* m) {
  const auto& x = As<MsgRspL1>(m);
  answered = true;
  bool empty = x.levelText.empty() && x.bid == 0 && x.bidSize == 0 && x.ask == 0 && x.askSize == 0 && x.open == 0 &&
               x.close == 0 && x.last == 0 && x.high == 0 && x.low == 0 && x.volume == 0 && x.price[0] == 0 &&
               x.prevClose == 0;
  if (empty) {
    valid = false;
    Unsubscribe();
    BroadcastError();
    return;
  }
  valid = true;
  description = x.levelText;
  // Replaces what Subscribe set from the NYSE symbol list with the market the snapshot names.
  listed = x.primaryMarket == "NYSE" || x.primaryMarket == "AMEX";
  marginRate = WorkingAccountEntry(x.margins);
  marginByGroup = x.margins;

  updateFlags = 0;
  tradeLast = snapshotLast = x.last;
  previousTradeLast = 0;
  // A snapshot without a trade keeps the last price already known, and failing that uses the
  // previous close. tradeLast above keeps the raw value, 0 included.
  if (x.last != 0) last = x.last;
  if (last == 0) last = x.prevClose;

  high = x.high;
  low = x.low;
  volume = x.volume;
  previousClose = x.prevClose;
  securityType = x.securityType;
  bid = x.bid;
  ask = x.ask;
  bidSize = x.bidSize;
  askSize = x.askSize;
  open = x.open;
  closePrice = x.close;
  l1Letter = x.char2;
  roundLot = x.roundLot;
  borrowable = WorkingAccountIndex(x.borrow);
  borrowableByGroup.clear();
  for (const auto& [k, v] : x.borrow) borrowableByGroup[k] = v;
  auxCount = x.count[0];
  primaryMarket = x.primaryMarket;
  extra9 = x.price[7];
  extra1 = x.price[2];
  extra2 = x.price[3];
  // extra9 has to be set before this line, as it stands in when price 4 is 0.
  extra3 = x.price[4] != 0 ? x.price[4] : extra9;
  extra4 = x.count[1];
  extra5 = x.price[5];
  extra6 = x.price[6];
  extra7 = x.number[0];
  extra8 = x.number[1];
  levelFigures[kLevelPrice9] = x.price[8];
  levelFigures[kLevelCount3] = static_cast<double>(x.count[2]);
  levelFigures[kLevelPrice10] = x.price[9];
  levelFigures[kLevelPrice11] = x.price[10];
  levelFigures[kLevelCount4] = static_cast<double>(x.count[3]);
  levelFigures[kLevelCount5] = static_cast<double>(x.count[4]);
  levelFigures[kLevelPrice12] = x.price[11];
  levelFigures[kLevelCount6] = static_cast<double>(x.count[5]);
  levelDate = x.date;
  l1Letter2 = x.char1;

  double lowExtreme = x.price[kSnapshotLowExtreme];
  double highExtreme = x.price[kSnapshotHighExtreme];
  // The day's low counts as the year's when it is lower or when no year low came: a year low of 12
  // or 0 with a day low of 11.5 gives 11.5. A day low of 0 is unset and is not used.
  yearLow = low > 0 && (lowExtreme > low || lowExtreme == 0) ? low : lowExtreme;
  yearHigh = highExtreme < high ? high : highExtreme;

  // Only the first snapshot sets the time; once it is set, a repeated snapshot does not move it.
  if (updateTime == 0) updateTime = x.receiveMs;

  int32_t a = 0;
  // 1 means the last price is at the day's high, -1 at its low, 0 in between or with figures
  // missing. The high is tested first, so a day with a single price gives 1. A snapshot cannot
  // show a fresh break, hence no 2 or -2.
  if (!(volume < 1 || last == 0 || high == 0 || low == 0)) a = high <= last ? 1 : last <= low ? -1 : 0;
  dayTrend = static_cast<char>(a);
  ApplyTrend(dayState, a);

  if (last == 0) last = previousClose;
  // Runs after last and previousClose are final, since both feed the windows.
  RecomputeWindows();
  MakeSymData();
}

// The quote side is taken from each update, while the trade figures below move only when the day's
// volume has grown.
void Summary::OnL1Update(const Message* m) {
  const auto& x = As<MsgRspL1Update>(m);
  bid = x.bid;
  ask = x.ask;
  bidSize = x.bidSize;
  askSize = x.askSize;
  updateTime = x.receiveMs;
  extra5 = x.price[2];
  extra6 = x.price[3];
  extra7 = x.number[0];
  extra8 = x.number[1];
  extra3 = x.price[4];
  extra4 = x.count1;
  levelFigures[kLevelUpdatedFigure] = x.priceChange;
  int64_t before = volume;
  volume = x.volume;
  // Cleared before the early return, so an update without a trade does not repeat the flags of the
  // one before.
  updateFlags = 0;
  // The trade size is the growth in day volume: 1000 before and 1300 now is a trade of 300.
  int32_t c = static_cast<int32_t>(x.volume - before);
  // Mend: an update that does not carry the day's high and low (its price 1 and 2 fields left
  // out) reads them as 0: the trade's own price stands for both in the day's figures, so the
  // low never drops to 0; the year's keep what they had.
  const double carriedHigh = x.price[0], carriedLow = x.price[1];
  double p = x.last, hi = carriedHigh != 0 ? carriedHigh : p, lo = carriedLow != 0 ? carriedLow : p;
  if (c < 1 || p == 0) return;

  last = p;
  // Flag 1 marks a changed trade price. previousTradeLast moves only then, so it holds the last
  // price that differed, not a repeat of the current one.
  if (std::fabs(tradeLast - p) > kPriceTolerance) {
    updateFlags |= 1;
    previousTradeLast = tradeLast;
    tradeLast = p;
  }
  // Set before UpdateWindows, which stamps this time on windows that make a new extreme.
  lastTradeTime = updateTime;
  lastTradeSize = c;
  // With no volume before, this is the day's first trade, so its figures replace the high and low
  // instead of being compared with them.
  if (before < 1) {
    high = hi;
    low = lo;
  } else {
    // The old extremes are kept because the state below must compare with them: high may already
    // have been raised to this trade's price. Flag 4 marks a new high, flag 2 a new low.
    double oldHigh = high, oldLow = low;
    if (hi > oldHigh + kPriceTolerance) {
      updateFlags |= 4;
      high = hi;
    }
    if (lo < oldLow - kPriceTolerance) {
      updateFlags |= 2;
      low = lo;
    }
    // 2 is a break of the old high, 1 a touch of it, and -2 and -1 the same at the low. With an
    // old high of 50, a trade at 50.10 gives 2 and one at 50 gives 1.
    int32_t y = 0;
    if (oldHigh <= p)
      y = p > oldHigh + kPriceTolerance ? 2 : 1;
    else if (p <= low)
      y = p < oldLow - kPriceTolerance ? -2 : -1;
    dayState = static_cast<char>(y);
    ApplyTrend(dayTrend, y);
    if (y == 2 || y == -2) extremeTime = updateTime;
  }
  UpdateWindows(p, hi, lo, c);
  if (carriedLow != 0 && (carriedLow < yearLow || yearLow == 0)) yearLow = carriedLow;
  // Mend: a year high is replaced only when exceeded or unset; replacing it whenever the year
  // low is unknown would lower a known year high to each trade's high.
  if (carriedHigh != 0 && (carriedHigh > yearHigh || yearHigh == 0)) yearHigh = carriedHigh;
}

// Adds a finished minute bar or replaces the newest one when the times match, then starts the next
// current bar.
void Summary::OnChartUpdate(const Message* m) {
  const auto& x = As<MsgRspChartUpdate>(m);
  ChartPoint u;
  u.time = x.barTime;
  u.volume = x.volume;
  u.open = x.price[0];
  u.high = x.price[1];
  u.low = x.price[2];
  u.close = x.price[3];
  u.vwap = x.price[4];
  // A minute without trades carries no usable prices, so it is drawn flat at the last price.
  if (u.volume == 0) u.open = u.high = u.low = u.close = last;
  auto& bars = chart.bars;
  // Fills skipped minutes with flat, volume-free bars at the previous close, as window n counts
  // bars, not clock time. With 10:00 newest and 10:03 arriving, 10:01 and 10:02 are added.
  while (!bars.empty() && bars.back().time + kTicksPerMinute < u.time) {
    ChartPoint flat = bars.back();
    flat.time += kTicksPerMinute;
    flat.volume = 0;
    flat.open = flat.high = flat.low = flat.close;
    bars.push_back(flat);
    ++chart.unitCount;
  }
  if (!bars.empty() && bars.back().time == u.time) {
    bars.back() = u;
  } else {
    bars.push_back(u);
    ++chart.unitCount;
  }
  // The new current bar begins flat at this close, one minute on: a bar of 10:03 is followed by
  // 10:04.
  ChartPoint next;
  next.time = FloorToBarPeriod(1, u.time) + kTicksPerMinute;
  next.open = next.high = next.low = next.close = u.close;
  next.vwap = u.vwap;
  chart.currentBar = next;
  RecomputeWindows();
}

// Applies one trade to the windows without going through the bars. This can only widen them;
// prices that have aged out leave when RecomputeWindows runs on the next bar.
void Summary::UpdateWindows(double p, double hi, double lo, int64_t n) {
  for (SummaryWindow& w : windows) {
    double oldHigh = w.high, oldLow = w.low;
    double g = std::max(p, hi);
    if (g > w.high) w.high = g;
    double h = std::min(p, lo);
    // Mend: a window low of 0 was never set; only lowering it would keep it at 0 for good.
    if (h < w.low || w.low == 0) w.low = h;
    int32_t state = 0;
    // The window's high already includes this trade, so a new high is told by the old one: at 20
    // before, 20.05 gives 2 and 20 gives 1. A count of 0 gives at most 1 or -1.
    if (p >= w.high)
      state = p > oldHigh && n > 0 ? 2 : 1;
    else if (p <= w.low)
      state = p < oldLow && n > 0 ? -2 : -1;
    w.state = static_cast<char>(state);
    ApplyTrend(w.trend, state);
    if (state == 2 || state == -2) w.extremeTime = lastTradeTime;
    if (n > 0) w.volume += n;
  }
}

// Rebuilds the windows in one pass from the newest bar back, with running high, low and volume.
// Window n covers the current bar and the n - 1 bars before it, so window 5 takes the current bar
// and four finished ones.
void Summary::RecomputeWindows() {
  const auto& bars = chart.bars;
  double runHigh = last, runLow = last;
  int64_t runVolume = 0;
  int j = 0;
  // Mend: a bar's high or low of 0 is a bar with no price yet (the empty current bar): taking
  // it as the smallest low would give every window a low of 0.
  auto fold = [&](const ChartPoint& b) {
    if (b.high != 0) runHigh = runHigh == 0 ? b.high : std::max(runHigh, b.high);
    if (b.low != 0) runLow = runLow == 0 ? b.low : std::min(runLow, b.low);
    runVolume += b.volume;
    SummaryWindow& w = windows[j];
    w.high = runHigh;
    w.low = runLow;
    w.volume = runVolume;
    // A 2 or -2 left by UpdateWindows stays in place here unless the last price now sits at the
    // opposite end of the window.
    if (w.state < 1 && w.high <= last) w.state = 1;
    if (w.state >= 0 && last <= w.low) w.state = -1;
    ApplyTrend(w.trend, w.state);
    if (w.state == 2 || w.state == -2) extremeTime = MsOfDay(b.time);
    ++j;
  };
  // The current bar is folded first even when there are no others, so j is at least 1 and
  // windows[j - 1] below exists.
  fold(chart.currentBar);
  for (auto it = bars.rbegin(); it != bars.rend() && j < kWindows; ++it) fold(*it);
  double fillHigh = runHigh != 0 ? runHigh : previousClose;
  double fillLow = runLow != 0 ? runLow : previousClose;
  const SummaryWindow lastWindow = windows[j - 1];
  // Windows longer than the history hold all there is: with 10 finished bars, windows 1 to 11 are
  // folded and the rest copy the totals and the state of window 11.
  for (int k = j; k < kWindows; ++k) {
    SummaryWindow& w = windows[k];
    w.high = fillHigh;
    w.low = fillLow;
    w.volume = runVolume;
    w.state = lastWindow.state;
    w.trend = lastWindow.trend;
    w.extremeTime = lastWindow.extremeTime;
  }
  // The base of window n is the close of the nth finished bar back, the one just before the
  // window's own bars: for window 5 the fifth from the end. Without that many bars it is the
  // previous day's close.
  for (int k = 0; k < kWindows; ++k) {
    size_t back = static_cast<size_t>(k) + 1;
    windows[k].close = back <= bars.size() ? bars[bars.size() - back].close : previousClose;
  }
}

// In these accessors a length outside 1 to 60 selects the day's figure.
double Summary::WindowHigh(int32_t n) const { return InWindowRange(n) ? windows[n - 1].high : high; }
double Summary::WindowLow(int32_t n) const { return InWindowRange(n) ? windows[n - 1].low : low; }
double Summary::WindowClose(int32_t n) const { return InWindowRange(n) ? windows[n - 1].close : previousClose; }
int64_t Summary::WindowVolume(int32_t n) const { return InWindowRange(n) ? windows[n - 1].volume : volume; }
// An unknown base close of 0 gives no change, where a subtraction would report the whole price as
// the gain.
double Summary::WindowChange(int32_t n) const {
  double base = WindowClose(n);
  return base != 0 ? last - base : 0;
}
// With a last price of 103 on a base of 100 this gives 3.
double Summary::WindowChangePercent(int32_t n) const {
  double base = WindowClose(n);
  return base != 0 ? (last - base) * 100 / base : 0;
}
int32_t Summary::WindowTrend(int32_t n) const { return InWindowRange(n) ? windows[n - 1].trend : dayTrend; }
double Summary::WindowRange(int32_t n) const {
  return InWindowRange(n) ? windows[n - 1].high - windows[n - 1].low : high - low;
}

}  // namespace nbsecmaster
