/*
 * Keeps the market data of one symbol and the subscriptions that feed it. Observers attach with a
 * field mask, and the union of the masks decides which feeds are switched on or off. An incoming
 * message about the symbol goes to the summary and then to the function for its type; one with
 * another text is tried as underlier data. Option values are worked out after that, and the
 * message is passed on last, so observers read finished values.
 */
#include "Business/secmaster/MarketData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/PriceTolerance.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::PremiumScale;
using nborders::SymData;
using nborders::SymbolDataTable;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbrt::kPriceTolerance;

using nbmarketdata::GetPriceDecimals;
using nbmarketdata::GetTierSize;
using nbmarketdata::MakeMsgNotifyTierSize;
using nbmarketdata::MarketDataHost;
using nbmarketdata::Quote;

namespace nbsecmaster {

namespace SorterMessages = nbsorter::SorterMessages;

namespace MarketData {

using namespace QuoteMessages;

namespace {

// The cast is not checked at run time, so the message type must have been tested before.
template <class M>
const M& As(const Message* m) {
  return *static_cast<const M*>(m);
}

// Moves within the tolerance return the third argument. The trade functions pass the current tick
// there, so an equal price keeps the last direction.
char TickOf(double now, double before, char unchanged) {
  if (now > before + kPriceTolerance) return 'U';
  if (now < before - kPriceTolerance) return 'D';
  return unchanged;
}

}  // namespace

// The range test comes before the shift, because shifting by a negative or too large count is
// undefined.
FieldMask::FieldMask(int32_t position) {
  if (position < 0 || position >= kPositions) throw std::out_of_range("invalid bitset position");
  bits_ = 1u << position;
}

FieldMask FieldMaskOf(std::initializer_list<int32_t> positions) {
  FieldMask m;
  for (int32_t p : positions) m |= FieldMask(p);
  return m;
}

// ---------------------------------------------------------------------------------------------

namespace detail {

DataImpl::DataImpl(Data* o, const std::string& s) : owner(o), symbol(s), summary(s) {
  // The first character sets the class: '!' gives 1 (option), '.' gives 2 (index). Other symbols
  // and the empty one are 0.
  symbolClass = s.empty() ? 0 : s[0] == '!' ? 1 : s[0] == '.' ? 2 : 0;
}

// A zero price means not known. Without the test, a close of 50 and no last price would show a
// change of -50.
void DataImpl::RecomputeNetChange() { netChange = last != 0 && previousClose != 0 ? last - previousClose : 0; }

// Takes the underlier's last price, or else its close, and leaves the old values when neither is
// known. Example: a call with strike 50, underlier 53 and quote 3.9 to 4.1 gives price 4,
// moneyness 3, intrinsic value 3 and time value 1. For a put with the same figures moneyness is
// -3, intrinsic value 0 and time value 4.
void DataImpl::ComputeOptionValues() {
  if (!optionInfo) return;
  double b = underlierLast > 0 ? underlierLast : underlierClose > 0 ? underlierClose : 0;
  if (b == 0) return;
  double d = 0;
  // kNoAsk stands for a missing ask, so it must not enter the midpoint. If no price comes out
  // here, the static quote, the last trade and the previous close are tried in that order.
  if (ask > 0 && ask < kNoAsk) d = (bid + ask) / 2;
  if (d == 0 && staticAsk > 0 && staticAsk < kNoAsk) d = (staticBid + staticAsk) / 2;
  if (d == 0 && last > 0) d = last;
  if (d == 0 && previousClose > 0) d = previousClose;
  double e = optionInfo->type == 'C' ? b - optionInfo->strike : optionInfo->strike - b;
  optionPrice = d;
  underlierPrice = b;
  intrinsicValue = e > 0 ? e : 0;
  timeValue = d - intrinsicValue;
  moneyness = e;
}

// Keeps at most one entry per mmid on each side. The index holds iterators into the price-ordered
// book, so both must change together. A zero price, a zero size or a hidden entry takes the mmid
// off that side.
void DataImpl::ApplyBookEntry(const BookEntry& entry, bool isBid) {
  Book& book = isBid ? bookBids : bookAsks;
  BookIndex& index = isBid ? bidsByMmid : asksByMmid;
  bool shown = entry.price != 0 && entry.size != 0 && !entry.hidden;
  auto it = index.find(entry.mmid);
  if (it != index.end()) {
    // The old entry goes first, while the index still points to it. An mmid that repeats its price
    // therefore moves behind the others at that price.
    book.erase(it->second);
    if (shown)
      it->second = book.emplace(entry.price, entry);  // after existing ones of equal price
    else
      index.erase(it);
  } else if (shown) {
    index.emplace(entry.mmid, book.emplace(entry.price, entry));
  }
}

// Walks from the highest bid and the lowest ask. While the bid is above the ask, the side with the
// lower sequence counts as outdated and is passed over. Example: bid 11 with sequence 7 against
// ask 10 with sequence 9 moves on to the next bid. Equal sequences end the walk, even when the
// prices cross. Passed entries stay in the book.
void DataImpl::ComputeBestPrices() {
  auto b = bookBids.rbegin();
  auto a = bookAsks.begin();
  while (b != bookBids.rend() && a != bookAsks.end()) {
    const BookEntry& bidEntry = b->second;
    const BookEntry& askEntry = a->second;
    if (askEntry.sequence > bidEntry.sequence && bidEntry.price > askEntry.price)
      ++b;
    else if (bidEntry.sequence > askEntry.sequence && bidEntry.price > askEntry.price)
      ++a;
    else
      break;
  }
  // A side that is empty or used up yields 0 for the bid and kNoAsk for the ask.
  bookBestBid = b != bookBids.rend() ? b->first : 0;
  bookBestAsk = a != bookAsks.end() ? a->first : kNoAsk;
}

// The indexes are cleared with the books, since their iterators would otherwise point to entries
// that are gone.
void DataImpl::ClearBook() {
  bidsByMmid.clear();
  asksByMmid.clear();
  bookBids.clear();
  bookAsks.clear();
  bookBestBid = 0;
  bookBestAsk = kNoAsk;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------

Data::Data(MarketDataHost& host, const std::string& symbol)
    : impl(std::make_unique<detail::DataImpl>(this, symbol)), host_(host) {
  // An option missing from the table gets its info later, from the reply handled in
  // HandleOwnOptionInfo.
  if (!symbol.empty() && symbol[0] == '!') impl->optionInfo = OptionInfoTable::Find(symbol);
  // This summary receives its messages from HandleMessage.
  impl->summary.Subscribe(Summary::kOwnerFed, nullptr);
}

Data::~Data() {
  // With no masks left the union is empty, so ApplyUnion switches off what was on. This has to
  // happen while impl is alive.
  impl->observerMasks.clear();
  ApplyUnion();
  impl->summary.Unsubscribe();
  impl.reset();
}

// The new mask replaces the observer's earlier one and is not added to it. An empty mask takes the
// observer off.
void Data::Attach(Observer* observer, FieldMask mask) {
  if (observer == nullptr) return;
  auto [entry, added] = impl->observerMasks.emplace(observer, FieldMask());
  // Mend: an observer attached again keeps its one slot; a slot added on every attach would
  // hand it every message once per attach.
  if (added || entry->second.Empty()) set_->AddSlot(observer->Slot(), {ObserverSet::kAll});
  entry->second = mask;
  if (mask.Empty()) {
    impl->observerMasks.erase(entry);
    set_->RemoveAll(observer->Slot());
  }
  ApplyUnion();
}

void Data::Detach(Observer* observer) {
  if (observer == nullptr) return;
  // The entry stays with an empty mask. Attach reads that as a removed slot and adds the slot
  // again.
  impl->observerMasks[observer] = FieldMask();
  ApplyUnion();
  set_->RemoveAll(observer->Slot());
}

int32_t Data::GetBorrowableForGroup(const std::string& group) const {
  auto it = impl->borrowableByGroup.find(group);
  return it == impl->borrowableByGroup.end() ? -1 : it->second;
}

// The higher price decides, so a cheap option is judged by the price of its underlier.
int32_t Data::GetDecimals() const {
  return GetPriceDecimals(std::max(impl->last, impl->underlierPrice), impl->securityType)[1];
}

// Null until level 1 data has come. An option with known info and a given underlier gets its
// record from the table; otherwise the summary's record is returned.
std::shared_ptr<const SymData> Data::GetSymData(const std::shared_ptr<const SymData>& underlier) const {
  if (!impl->hasLevel1) return nullptr;
  if (impl->symbolClass == 1 && impl->optionInfo && underlier)
    return SymbolDataTable::AddOrUpdate(impl->optionInfo, underlier, impl->previousClose);
  return impl->summary.symData;
}

// The exclusive or leaves the positions that differ. Going from level 1 and book to level 1 and
// trades switches the book off and trades on, and leaves level 1 alone.
void Data::ApplyUnion() {
  if (!impl) return;
  FieldMask u;
  for (const auto& [observer, mask] : impl->observerMasks) u |= mask;
  FieldMask c = u ^ impl->unionMask;
  for (int32_t p = 0; p < FieldMask::kPositions; ++p) {
    if (!c.Has(p)) continue;
    // While the live feed is wanted, a change of its snapshot position is not acted on. The option
    // chain position is treated the same way beside the underlier.
    if ((p == FieldMask::kLevel1Snapshot && u.Has(FieldMask::kLevel1)) ||
        (p == FieldMask::kTradesSnapshot && u.Has(FieldMask::kTrades)) ||
        (p == FieldMask::kOptionChain && u.Has(FieldMask::kUnderlier)))
      continue;
    SetPosition(p, u.Has(p));
  }
  // Stored after the switching, so code called from SetPosition still sees the old union.
  impl->unionMask = u;
}

// Switches one position on or off. The first switch drops positions that do not apply to the
// symbol's class, and the second picks the feed.
void Data::SetPosition(int32_t p, bool subscribe) {
  const std::string& s = impl->symbol;
  const uint8_t cls = impl->symbolClass;
  if (cls == 2 && p != FieldMask::kOptionChain && p != FieldMask::kIndex) return;
  // Which positions apply to options (1) and plain symbols (0); indexes take only 9 and 13.
  switch (p) {
    case FieldMask::kOptionInfo:
    case FieldMask::kUnderlier:
    case FieldMask::kGreeks:
      if (cls != 1) return;
      break;
    case FieldMask::kImbalance:
    case FieldMask::kChart:
    case FieldMask::kIndications:
      if (cls != 0) return;
      break;
    case 5:
    case 6:
      return;
    default:
      break;
  }
  MarketDataHost& env = host_;
  std::shared_ptr<ServiceQuote> service = env.QuoteService();
  const bool shutting = env.ShuttingDown();
  // Yields null without a service too, so callers need one test for both cases.
  auto map = [&](const char* field) { return service ? service->Map(field) : nullptr; };
  // Does nothing in either direction once the host is shutting down.
  auto keyed = [&](const char* field, const std::string& key, bool sub) {
    if (shutting) return;
    if (std::shared_ptr<SubscriptionMap> m = map(field)) {
      if (sub)
        m->Subscribe(key, this);
      else
        m->Unsubscribe(key, this, 1);
    }
  };
  switch (p) {
    case FieldMask::kLevel1:
    case FieldMask::kLevel1Snapshot:
      if (!service) return;
      if (p == FieldMask::kLevel1)
        subscribe ? service->SubscribeL1(s, this) : service->UnsubscribeL1(s, this);
      else
        subscribe ? service->SubscribeL1Static(s, this) : service->UnsubscribeL1Static(s, this);
      // Plain symbols also take the change feed, with the live position as well as with the
      // snapshot one.
      if (cls == 0) subscribe ? service->SubscribeL1Change(s, this) : service->UnsubscribeL1Change(s, this);
      return;
    case FieldMask::kBook: keyed("l2N", s, subscribe); return;
    case FieldMask::kTrades: keyed("trades", s, subscribe); return;
    case FieldMask::kTradesSnapshot: keyed("tradesStatic", s, subscribe); return;
    case FieldMask::kOptionInfo: keyed("optionInfoStatic", s, subscribe); return;
    case FieldMask::kOptionChain: keyed("optionChainStatic", s, subscribe); return;
    case FieldMask::kGreeks: keyed("greeks", s, subscribe); return;
    case FieldMask::kIndex: keyed("index", s, subscribe); return;
    case FieldMask::kImbalance: keyed("imbalance", s, subscribe); return;
    case FieldMask::kIndications: keyed("indications", s, subscribe); return;
    case FieldMask::kMarketStatus:
      if (shutting) return;
      // Market status is subscribed as a whole and not under the symbol.
      if (std::shared_ptr<SubscriptionMap> m = map("marketStatus"))
        subscribe ? m->SubscribeAll(this) : m->UnsubscribeAll(this);
      return;
    case FieldMask::kChart:
      if (std::shared_ptr<SubscriptionMap> m = map("chartDynamic"))
        subscribe ? m->Subscribe(s, this) : m->Unsubscribe(s, this, 1);
      return;
    case FieldMask::kTierSize:
      if (subscribe) {
        Quote::WatchTierSize(s, this);
        // The current size is posted to this object as a message, so it arrives through
        // HandleMessage like a later change. The buffer is released only after an accepted post;
        // otherwise the pointer here keeps ownership.
        NBPtr::buffer_ptr note = MakeMsgNotifyTierSize(s, GetTierSize(s));
        if (note && PostCallItem(Slot(), note.get())) note.release();
      } else {
        Quote::UnwatchTierSize(s, this);
      }
      return;
    case FieldMask::kUnderlier:
      if (subscribe) {
        underlierWanted = true;
        // The underlier's name comes from the option info. Without it the info is requested, and
        // HandleOwnOptionInfo subscribes when the reply arrives.
        if (impl->optionInfo)
          SubscribeUnderlier();
        else
          keyed("optionInfoStatic", s, true);
      } else {
        keyed("optionInfoStatic", s, false);
        // With underlierWanted cleared, option info that arrives late no longer starts the
        // subscription.
        underlierWanted = underlierSubscribed = false;
        UnsubscribeUnderlier();
      }
      return;
    default:
      return;
  }
}

void Data::SubscribeUnderlier() {
  underlierSubscribed = true;
  if (!impl->optionInfo || !impl->optionInfo->root) return;
  MarketDataHost& env = host_;
  std::shared_ptr<ServiceQuote> service = env.QuoteService();
  if (!service || env.ShuttingDown()) return;
  const std::string& v = impl->optionInfo->root->underlying;
  // An index underlier has one feed for value and change. Others need two: trades for the last
  // price and level 1 for the previous close.
  if (!v.empty() && v[0] == '.') {
    if (auto m = service->Map("index")) m->Subscribe(v, this);
  } else {
    if (auto m = service->Map("trades")) m->Subscribe(v, this);
    if (auto m = service->Map("l1Static")) m->Subscribe(v, this);
  }
}

// Must name the same feeds as SubscribeUnderlier, or a subscription would be left behind.
void Data::UnsubscribeUnderlier() {
  const std::shared_ptr<const OptionInfo>& info = OptionInfoTable::Find(impl->symbol);
  if (!info || !info->root) return;
  MarketDataHost& env = host_;
  std::shared_ptr<ServiceQuote> service = env.QuoteService();
  if (!service || env.ShuttingDown()) return;
  const std::string& v = info->root->underlying;
  if (!v.empty() && v[0] == '.') {
    if (auto m = service->Map("index")) m->Unsubscribe(v, this, 1);
  } else {
    if (auto m = service->Map("trades")) m->Unsubscribe(v, this, 1);
    if (auto m = service->Map("l1Static")) m->Unsubscribe(v, this, 1);
  }
}

void Data::Broadcast(const Message* m) {
  // A message that has no buffer is not passed on.
  NBPtr::buffer_ptr item(m->buffer_from_this());
  if (item) Notify(item);
}

void Data::HandleMessage(const Message* m) {
  if (m == nullptr || !impl) return;
  // The text carries the symbol a message is about. Messages that fit neither the symbol nor its
  // underlier change no underlier price but are still broadcast.
  if (m->text != impl->symbol) {
    HandleUnderlier(m);
  } else {
    // The summary goes first because ApplyLevel1Update copies figures from it.
    impl->summary.HandleMessage(m);
    HandleOwn(m);
  }
  impl->ComputeOptionValues();
  Broadcast(m);
}

void Data::HandleUnderlier(const Message* m) {
  detail::DataImpl& d = *impl;
  if (!d.optionInfo || !d.optionInfo->root || m->text != d.optionInfo->root->underlying) return;
  // Mend: a zero multiplier scales by 1 (PremiumScale); dividing by it would give the option an
  // infinite underlier price.
  const double r = PremiumScale(*d.optionInfo->root);
  switch (m->type) {
    case kRspIndex:
    case kRspIndexUpdate: {
      const auto& x = As<MsgRspIndexBase>(m);
      d.underlierLast = r * x.price1;
      // The close is the value less the net change: 5000 with a change of 20 gives 4980, then
      // scaled.
      d.underlierClose = r * (x.price1 - x.price2);
      break;
    }
    case kRspL1: {
      const auto& x = As<MsgRspL1>(m);
      // A zero last price means none is given, so the earlier one stays.
      if (x.last != 0) d.underlierLast = r * x.last;
      d.underlierClose = r * x.prevClose;
      break;
    }
    case kRspTRADE: {
      const auto& x = As<MsgRspTRADE>(m);
      // The end of the list is the latest trade, the order ApplyTrades relies on too.
      if (!x.ticks.empty()) d.underlierLast = r * x.ticks.back().price;
      break;
    }
    case kRspTRADEUpdate: {
      const auto& x = As<MsgRspTRADEUpdate>(m);
      // Bit 1 marks a trade that sets the last price; others leave it alone.
      if (x.flags & 1) d.underlierLast = r * x.price;
      break;
    }
    case kRspTRADECorrection: d.underlierLast = r * As<MsgRspTRADECorrection>(m).price[2]; break;
    case kRspTRADEClosingReport: d.underlierLast = r * As<MsgRspTRADEClosingReport>(m).price[3]; break;
    default: break;
  }
}

namespace {

void ApplyIndex(detail::DataImpl& d, const MsgRspIndex& x) {
  d.hasLevel1 = true;
  d.last = x.price1;
  d.open = x.price3;
  d.high = x.price4;
  d.low = x.price5;
  d.description = x.text1;
  // The message has no previous close, so it is derived from value and net change.
  d.previousClose = x.price1 - x.price2;
  d.securityType = x.text2;
  if (!d.summary.symData)
    d.summary.symData = SymData::Make(d.symbol, d.securityType, nullptr, {}, d.previousClose, d.previousClose, 100, "",
                                      true);
}

void ApplyIndexUpdate(detail::DataImpl& d, const MsgRspIndexUpdate& x) {
  // The old value is saved before it is overwritten, for the tick below.
  double v = x.price1, before = d.last;
  d.last = v;
  d.high = std::max(d.high, v);
  d.low = std::min(d.low, v);
  d.previousClose = v - x.price2;
  if (d.open == 0) d.open = v;
  d.tick = v > before ? 'U' : v < before ? 'D' : 'N';
}

// The borrow figure of the account the host's trader works in.
int32_t WorkingAccountBorrow(MarketDataHost& host, const std::map<std::string, uint8_t>& borrow) {
  // The map is copied because the host's lookup takes 32-bit values under an unordered map.
  return host.CurrentAccountIndex(std::unordered_map<std::string, int32_t>(borrow.begin(), borrow.end()));
}

void ApplyLevel1(detail::DataImpl& d, const MsgRspL1& x, MarketDataHost& host) {
  d.hasLevel1 = true;
  // A zero last price keeps the earlier one, while snapshotLast below takes the message's figure
  // as it is.
  if (x.last != 0) d.last = x.last;
  d.high = x.high;
  d.low = x.low;
  d.description = x.levelText;
  d.bid = x.bid;
  d.ask = x.ask;
  d.previousClose = x.prevClose;
  d.open = x.open;
  d.closePrice = x.close;
  d.bidSize = x.bidSize;
  d.askSize = x.askSize;
  d.volume = x.volume;
  // Must follow the last price and the previous close, which it reads.
  d.RecomputeNetChange();
  d.marketStatus = x.status;
  d.tick = 'N';
  d.securityType = x.securityType;
  d.marginByGroup = x.margins;
  d.l1Letter = x.char2;
  d.borrowable = WorkingAccountBorrow(host, x.borrow);
  // Cleared first, so groups absent from the new message do not linger.
  d.borrowableByGroup.clear();
  for (const auto& [k, v] : x.borrow) d.borrowableByGroup[k] = v;
  d.snapshotLast = x.last;
  d.snapshotHigh = x.high;
  d.snapshotLow = x.low;
  d.snapshotVolume = x.volume;
  // Options get this count from ApplyOptionTradeStatic, so level 1 must not overwrite it.
  if (d.symbolClass != 1) d.auxCount = x.count[0];
  d.primaryMarket = x.primaryMarket;
  d.extra1 = x.price[2];
  d.extra2 = x.price[3];
  d.extra3 = x.price[4];
  d.extra4 = x.count[1];
  d.extra5 = x.price[5];
  d.extra6 = x.price[6];
  d.extra7 = x.number[0];
  d.extra8 = x.number[1];
}

void ApplyLevel1Update(detail::DataImpl& d, const MsgRspL1Update& x) {
  d.marketStatus = x.char1;
  d.bid = x.bid;
  d.ask = x.ask;
  d.bidSize = x.bidSize;
  d.askSize = x.askSize;
  // The prices and volume below come from the summary, which HandleMessage has already fed with
  // this same message.
  const Summary& s = d.summary;
  d.previousClose = s.previousClose;
  d.open = s.open;
  d.low = s.low;
  d.high = s.high;
  d.volume = s.volume;
  d.last = s.last;
}

// Empty texts and maps mean no change and keep the old content. The prices and the volume are
// taken over even when they are 0.
void ApplyLevel1Change(detail::DataImpl& d, const MsgRspL1Change& x, MarketDataHost& host) {
  if (!x.levelText.empty()) d.description = x.levelText;
  if (!x.margins.empty()) d.marginByGroup = x.margins;
  d.previousClose = x.prevClose;
  d.open = x.open;
  d.low = x.low;
  d.high = x.high;
  d.volume = x.volume;
  if (!x.securityType.empty()) d.securityType = x.securityType;
  d.changeFlag = x.char1 == '+' || x.char1 == 'Y';
  d.RecomputeNetChange();
  if (!x.borrow.empty()) {
    d.borrowable = WorkingAccountBorrow(host, x.borrow);
    d.borrowableByGroup.clear();
    for (const auto& [k, v] : x.borrow) d.borrowableByGroup[k] = v;
  }
  d.closePrice = x.close;
  d.extra1 = x.price1;
  d.extra2 = x.price2;
}

void ApplyBook(detail::DataImpl& d, const MsgRspL2& x) {
  // A plain symbol takes the book of source 'N' alone; an option takes any source.
  if (x.source != 'N' && d.symbolClass != 1) return;
  d.hasBook = true;
  d.ClearBook();
  for (const auto& q : x.bids) d.ApplyBookEntry({q.mmid, q.price, q.isL, q.condition, q.size, q.sequence}, true);
  for (const auto& q : x.asks) d.ApplyBookEntry({q.mmid, q.price, q.isL, q.condition, q.size, q.sequence}, false);
  // Done once both sides are filled, since the walk compares bids with asks.
  d.ComputeBestPrices();
}

// One update carries both sides of one mmid. A side with zero price or size is removed from the
// book.
void ApplyBookUpdate(detail::DataImpl& d, const MsgRspL2Update& x) {
  if (x.condition[2] != 'N') return;  // the entry's source letter
  d.ApplyBookEntry({x.mmid, x.bid, x.isL, x.condition[1], x.bidSize, x.sequence}, true);
  d.ApplyBookEntry({x.mmid, x.ask, x.isL, x.condition[1], x.askSize, x.sequence}, false);
  d.ComputeBestPrices();
}

void ApplyTrades(detail::DataImpl& d, const MsgRspTRADE& x) {
  // Holds the price of the trade before within this list. The first trade has none to compare with
  // and leaves the tick. Prices 10, 11, 11 end with 'U', as the equal last trade keeps the
  // direction.
  double h = 0;
  for (const auto& t : x.ticks) {
    d.last = t.price;
    d.lastTime = t.time;
    d.lastSize = t.size;
    d.RecomputeNetChange();
    if (std::fabs(h) > kPriceTolerance) d.tick = TickOf(d.last, h, d.tick);
    h = d.last;
  }
  d.tradeFlags = 0;
  d.hasTrades = true;
}

// In the flags, bit 1 sets the last price, bit 2 the low and bit 4 the high. The size counts
// toward the volume whatever the flags say.
void ApplyTradeUpdate(detail::DataImpl& d, const MsgRspTRADEUpdate& x) {
  if (x.flags & 1) {
    double h = d.last;
    d.last = x.price;
    d.lastTime = x.time;
    d.lastSize = x.size;
    d.RecomputeNetChange();
    d.tick = TickOf(d.last, h, d.tick);
  }
  if (x.size != 0) d.volume += x.size;
  d.tradeFlags = x.flags;
  // Here the low and high bits are also worked out from the prices: with a high of 12 and a last
  // price of 13, bit 4 is set and the high becomes 13. A low of 0 counts as not known.
  if (x.outOfSession) {
    if (d.low > d.last || d.low == 0) d.tradeFlags |= 2;
    if (d.last > d.high) d.tradeFlags |= 4;
  }
  if (d.tradeFlags & 2) d.low = d.last;
  if (d.tradeFlags & 4) d.high = d.last;
}

void ApplyTradeCorrection(detail::DataImpl& d, const MsgRspTRADECorrection& x) {
  d.high = x.price[0];
  d.low = x.price[1];
  d.last = x.price[2];
  d.volume = x.count;
}

// The report's prices: high, low, open and the closing price.
void ApplyClosingReport(detail::DataImpl& d, const MsgRspTRADEClosingReport& x) {
  d.last = x.price[3];
  d.high = x.price[0];
  d.low = x.price[1];
  d.open = x.price[2];
  d.volume = x.count;
}

// 'H' while halted, 'N' once resumed: the market status and the tick alike.
void ApplyHaltState(detail::DataImpl& d, char state) {
  d.marketStatus = state;
  d.tick = state;
}

void ApplyImbalance(detail::DataImpl& d, const MsgRspOrderImbalance& x) {
  // Without the '+' all four figures go to 0, so an earlier imbalance does not stay on show.
  bool present = x.signFlag == '+';
  d.imbalanceA = present ? x.buyShares : 0;
  d.imbalanceB = present ? x.sellShares : 0;
  d.imbalanceC = present ? x.volume : 0;
  d.imbalanceTime = present ? x.time : 0;
}

void ApplyOptionLevel1Static(detail::DataImpl& d, const MsgRspOptionLevel1Static& x) {
  d.hasLevel1 = true;
  d.bid = x.price[0];
  d.ask = x.price[1];
  // This second pair is the fallback quote in ComputeOptionValues; ApplyOptionLevel1Update changes
  // just the first pair.
  d.staticBid = x.price[2];
  d.staticAsk = x.price[3];
  d.bidSize = x.number[0];
  d.askSize = x.number[1];
}

void ApplyOptionLevel1Update(detail::DataImpl& d, const MsgRspOptionLevel1Update& x) {
  d.bid = x.price[0];
  d.ask = x.price[1];
  d.bidSize = x.number[0];
  d.askSize = x.number[1];
}

void ApplyOptionTradeStatic(detail::DataImpl& d, const MsgRspOptionTradeStatic& x) {
  d.previousClose = x.price[0];
  d.last = x.price[1];
  d.open = x.price[2];
  d.closePrice = x.price[3];
  d.low = x.price[4];
  d.high = x.price[5];
  d.volume = x.count1;
  d.auxCount = x.count2;
  d.lastSize = x.number2;
  d.lastTime = x.time1;
  d.RecomputeNetChange();
  d.optionStaticA = x.number1;
  d.optionStaticB = x.number4;
  d.hasTrades = true;
}

void ApplyOptionTradeUpdate(detail::DataImpl& d, const MsgRspOptionTradeUpdate& x) {
  // The count is the running total and replaces the volume, unlike ApplyTradeUpdate, which adds
  // the size of each trade.
  d.volume = x.count;
  double h = d.last;
  d.last = x.price;
  d.lastSize = x.size;
  d.lastTime = x.time;
  d.RecomputeNetChange();
  d.tick = TickOf(d.last, h, d.tick);
  // A zero low or high means no trade yet, so the first trade sets both.
  if (d.last < d.low || d.low == 0) d.low = d.last;
  if (d.last > d.high || d.high == 0) d.high = d.last;
}

void ApplyGreeks(detail::DataImpl& d, const MsgRspGreeks& x) {
  // d.greeks must have room for all of the message's values.
  std::copy(x.values.begin(), x.values.end(), d.greeks);
}

// Fills much the same fields as ApplyLevel1 from a single message, but takes the borrow figure
// ready-made instead of looking up the account.
void ApplySummaryInit(detail::DataImpl& d, const SorterMessages::MsgSummaryInit& x) {
  d.hasLevel1 = true;
  d.sorterToken = x.sorterToken;
  if (x.last != 0) d.last = x.last;
  d.high = x.high;
  d.low = x.low;
  d.description = x.description;
  d.bid = x.bid;
  d.ask = x.ask;
  d.previousClose = x.previousClose;
  d.open = x.open;
  d.closePrice = x.closePrice;
  d.bidSize = x.bidSize;
  d.askSize = x.askSize;
  d.volume = x.volume;
  d.RecomputeNetChange();
  d.marketStatus = 'N';
  d.tick = 'N';
  d.securityType = x.securityType;
  d.marginByGroup = x.marginByGroup;
  d.l1Letter = x.l1Letter;
  d.borrowable = x.borrowable;
  d.borrowableByGroup = x.borrowableByGroup;
  d.snapshotLast = x.last;
  d.snapshotHigh = x.high;
  d.snapshotLow = x.low;
  d.snapshotVolume = x.volume;
  d.auxCount = x.auxCount;
  d.primaryMarket = x.primaryMarket;
  d.extra1 = x.extra1;
  d.extra2 = x.extra2;
  d.extra3 = x.extra3;
  d.extra4 = x.extra4;
  d.extra5 = x.extra5;
  d.extra6 = x.extra6;
  d.extra7 = x.extra7;
  d.extra8 = x.extra8;
}

}  // namespace

// The type decides which class the message is cast to, so each case must name the class that
// belongs to it. Types not listed change nothing here.
void Data::HandleOwn(const Message* m) {
  detail::DataImpl& d = *impl;
  switch (m->type) {
    case kRspError: return HandleOwnError();
    case kRspIndex: return ApplyIndex(d, As<MsgRspIndex>(m));
    case kRspIndexUpdate: return ApplyIndexUpdate(d, As<MsgRspIndexUpdate>(m));
    case kRspL1: return ApplyLevel1(d, As<MsgRspL1>(m), host_);
    case kRspL1Update: return ApplyLevel1Update(d, As<MsgRspL1Update>(m));
    case kRspL1Change: return ApplyLevel1Change(d, As<MsgRspL1Change>(m), host_);
    case kRspL2:
    case kRspL2Refresh: return ApplyBook(d, As<MsgRspL2>(m));
    case kRspL2Update: return ApplyBookUpdate(d, As<MsgRspL2Update>(m));
    case kRspTRADE: return ApplyTrades(d, As<MsgRspTRADE>(m));
    case kRspTRADEUpdate: return ApplyTradeUpdate(d, As<MsgRspTRADEUpdate>(m));
    case kRspTRADECorrection: return ApplyTradeCorrection(d, As<MsgRspTRADECorrection>(m));
    case kRspTRADEClosingReport: return ApplyClosingReport(d, As<MsgRspTRADEClosingReport>(m));
    case kRspStockHalted: return ApplyHaltState(d, 'H');
    case kRspStockResumed: return ApplyHaltState(d, 'N');
    case kRspOrderImbalance: return ApplyImbalance(d, As<MsgRspOrderImbalance>(m));
    case kRspOptionChain: d.optionChain = As<MsgRspOptionChain>(m).options; return;
    case kRspOptionInfo: return HandleOwnOptionInfo(As<MsgRspOptionInfo>(m));
    case kRspOptionLevel1Static: return ApplyOptionLevel1Static(d, As<MsgRspOptionLevel1Static>(m));
    case kRspOptionLevel1Update: return ApplyOptionLevel1Update(d, As<MsgRspOptionLevel1Update>(m));
    case kRspOptionTradeStatic: return ApplyOptionTradeStatic(d, As<MsgRspOptionTradeStatic>(m));
    case kRspOptionTradeUpdate: return ApplyOptionTradeUpdate(d, As<MsgRspOptionTradeUpdate>(m));
    case kRspGreeksSnapshot:
    case kRspGreeksUpdate: return ApplyGreeks(d, As<MsgRspGreeks>(m));
    // The size is read afresh and not from the message, so a delayed note cannot bring back an old
    // one.
    case kNotifyTierSize: d.tierSize = GetTierSize(d.symbol); return;
    case SorterMessages::kMsgSummaryInit: return ApplySummaryInit(d, As<SorterMessages::MsgSummaryInit>(m));
    default: return;
  }
}

void Data::HandleOwnError() {
  errorSeen = true;
  // GetSymData returns null from here on, until a message that sets level 1 data arrives.
  impl->hasLevel1 = false;
}

void Data::HandleOwnOptionInfo(const MsgRspOptionInfo& x) {
  detail::DataImpl& d = *impl;
  // The first info stays; later replies are ignored.
  if (d.optionInfo) return;
  d.optionInfo = x.optionInfo ? x.optionInfo : OptionInfoFromReply(x);
  if (!d.optionInfo) return;
  d.description = OptionDescription(*d.optionInfo, host_.SecurityMaster().FollowedMaster());
  // Completes an underlier subscription that SetPosition had to put off. The last flag prevents a
  // second one.
  if (d.unionMask.Has(FieldMask::kUnderlier) && underlierWanted && !underlierSubscribed) SubscribeUnderlier();
}

}  // namespace MarketData

}  // namespace nbsecmaster
