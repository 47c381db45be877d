// Quote message handling: the dispatch of every message id, level 1, prints, status,
// options and greeks, the level 2 and direct book messages, and the position events.
#include <algorithm>
#include <cmath>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "net/InternalMessages.h"
#include "platform/core/ProcessClock.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbrt::kPriceTolerance;
using nbrt::kRoundDown;

namespace nbmarketdata {

namespace {

constexpr size_t kMaxPrints = 100;
constexpr int kMaxErased = 9999;

// The leading '!' alone makes a symbol an option; an empty symbol, as HandleLevel1 sets after a
// refusal, counts as not an option.
bool IsOption(const std::string& s) { return !s.empty() && s[0] == '!'; }

// Whole seconds of the process clock, as the movement rings stamp them.
uint32_t ProcessSeconds() { return static_cast<uint32_t>(plat::ProcessClockMillis() / 1000); }

// A time is not newer than another: the masked difference lies in the lower half.
bool NotNewer(int32_t entryTime, int32_t againstTime) {
  // The comparison is circular over 28 bits, so it survives a wrap. Entry 100 against 105 gives 5,
  // not newer; entry 105 against 100 gives 0x0FFFFFFB, newer; entry 0x0FFFFFFE against 3 gives 5,
  // not newer. Equal times give 0 and count as not newer.
  return ((static_cast<uint32_t>(againstTime) - static_cast<uint32_t>(entryTime)) & 0x0FFFFFFFu) <= 0x08000000u;
}

}  // namespace

// ---- book maintenance -------------------------------------------------------------------

void Quote::UpdatePriceScale() {
  // The scale follows securityType, so callers that change the type run this afterwards. AddPrint
  // rounds its volume keys with the result.
  const int32_t scale =
      securityType == "O" ? 10000 : QuotePriceSettings::DefaultPriceScale.load(std::memory_order_relaxed);
  // An unchanged scale returns here, which spares the direct books a reconfiguration on each level
  // 1 message.
  if (scale == priceScale) return;
  priceScale = scale;
  if (detail)
    for (auto& [name, book] : detail->directBooks) detail->ConfigureDirectBook(*book);
}

// Stores the level 1 prices in l1Bid and l1Ask. They become the inside market as well just for a
// canonical quote that runs without a book; for other quotes this method leaves bid and ask alone.
void Quote::SetInsideFromLevel1(double newBid, int32_t newBidSize, double newAsk, int32_t newAskSize) {
  l1Bid = newBid;
  l1Ask = newAsk;
  // The level 1 now carries an inside: positions follow its updates.
  insideUpdate = true;
  // Counts a level 1 that is better than the current inside on either side, for non-canonical
  // options with a book. With an inside of 10.00 to 10.05, a new bid of 10.02 counts, while a new
  // bid of 9.99 with an unchanged ask does not.
  if (nyseBook && (newBid - bid > kPriceTolerance || newAsk < ask - kPriceTolerance) && IsOption(symbol) &&
      !canonical && QuoteLatencyStatistics::Enabled())
    QuoteLatencyStatistics::CountInsideDifference();
  if (!(canonical && canonicalWithoutBook)) return;
  // Without a book nothing else ranks prices, so the visible, display and rounded variants must
  // take the same value together or readers of one variant would see a stale inside.
  bid = visibleBid = bestBidDisplayPrice = visibleBidDisplayPrice = highestRoundedBid = newBid;
  ask = visibleAsk = bestAskDisplayPrice = visibleAskDisplayPrice = lowestRoundedAsk = newAsk;
  bidSize = visibleBidSize = newBidSize;
  askSize = visibleAskSize = newAskSize;
}

// Updates the source's own bid list, which is kept apart from the montage. The sign of the result
// tells HandleLevel2Update which way the bid moved; oldPrice and oldLots are outputs.
int Quote::UpsertSourceBid(char source, const MMQuote& entry, double& oldPrice, int32_t& oldLots, bool compare) {
  return UpsertEntry(entry, detail->sources[source].bids, oldPrice, oldLots, false, compare);
}

int Quote::UpsertSourceAsk(char source, const MMQuote& entry, double& oldPrice, int32_t& oldLots, bool compare) {
  return UpsertEntry(entry, detail->sources[source].asks, oldPrice, oldLots, false, compare);
}

// Marks montage entries whose price is crossed by a price on the opposite side, taken from the
// source lists and then from the direct books. Nothing is marked during a halt or with the setting
// off.
void Quote::MarkCrossedEntries() {
  if (!QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed) || halted) return;
  auto mark = [this](MMQuote& e) {
    if (quoteService) quoteService->CountQuoteCross(e.mmid);
    e.MarkCrossed(true);
  };
  auto firstUnranked = [](MMQuoteList& list) {
    return std::find_if(list.begin(), list.end(), [](const MMQuote& e) { return e.rank <= 0; });
  };
  // Both starting points are found once and reused by the loops below, so marking must neither
  // insert nor erase montage entries.
  const MMQuoteList::iterator a = firstUnranked(asks), b = firstUnranked(bids);
  // Montage entries on the other side, from the first unranked one, crossed by a price with
  // the given time: asks below a bid, bids above an ask.
  auto markAgainst = [&](MMQuoteList& montage, MMQuoteList::iterator from, bool againstBid, double price,
                         int32_t time) {
    for (auto it = from; it != montage.end(); ++it) {
      // Stopping at the first uncrossed entry relies on the montage running from best price to
      // worst. For a bid of 10.05 against asks 10.01, 10.03 and 10.06, the first two are examined
      // and 10.06 ends the walk.
      if (againstBid ? !(it->price + kPriceTolerance < price) : !(it->price > price + kPriceTolerance)) break;
      // An entry newer than the crossing price stays unmarked, because the price it crosses may
      // simply be out of date.
      if (it->rank < 1 && NotNewer(it->time, time)) mark(*it);
    }
  };
  for (auto& [source, lists] : detail->sources) {
    for (const MMQuote& e : lists.bids) {
      // Source bids are taken best first, so once one is not above the best ask, the later ones
      // cannot be either.
      if (asks.empty() || !(e.price > asks.front().price)) break;
      // A source entry with a positive rank does not mark others, just as markAgainst leaves
      // montage entries with a positive rank alone.
      if (e.rank <= 0) markAgainst(asks, a, true, e.price, e.time);
    }
    for (const MMQuote& e : lists.asks) {
      if (bids.empty() || !(bids.front().price > e.price + kPriceTolerance)) break;
      if (e.rank <= 0) markAgainst(bids, b, false, e.price, e.time);
    }
  }
  for (auto& [name, book] : detail->directBooks) {
    // The entries are keyed by price in ascending order, so bids are walked backwards to meet the
    // highest first; the asks below go forwards from the lowest.
    for (auto it = book->bidEntries.rbegin(); it != book->bidEntries.rend(); ++it) {
      if (asks.empty() || !(it->first > asks.front().price)) break;
      markAgainst(asks, a, true, it->first, it->second->time);
    }
    for (auto it = book->askEntries.begin(); it != book->askEntries.end(); ++it) {
      if (bids.empty() || !(it->first < bids.front().price)) break;
      markAgainst(bids, b, false, it->first, it->second->time);
    }
  }
}

// Returns the quote to its state before any level 1 or book arrived, while keeping the symbol.
// Used when the feed behind the quote is lost.
void Quote::ResetMarketData() {
  // The remembered insert positions are given up before the lists are cleared, since they would
  // otherwise refer to erased entries.
  hasLastInsertedBid = hasLastInsertedAsk = false;
  lastInsertedBid = bids.end();
  lastInsertedAsk = asks.end();
  subscribed = nyseBook = notNyse = false;
  l1Valid = bookValid = insideUpdate = false;
  bids.clear();
  asks.clear();
  detail->sources.clear();
  detail->enabledDirectBooks.clear();
  detail->directBooks.clear();
  trades.clear();
  l1Text.clear();
  last = previousLast = 0;
  lastSize = lastFlags = 0;
  lastTime = 0;
  // The whole block is replaced below, so figure7 is saved first and put back; it is the one level
  // 1 figure of that block that outlives a reset.
  const double keptFigure7 = level1A.figure7;
  level1A = Level1BlockA();
  level1A.figure7 = keptFigure7;
  level1C = 0;
  high = low = previousClose = openPrice = closePrice = netChange = 0;
  week52Low = week52High = 0;
  volume = 0;
  volumeAtPrice.clear();
  borrowable = -1;
  l1Bid = bid = bestBidDisplayPrice = highestRoundedBid = visibleBid = visibleBidDisplayPrice = markedBid = 0;
  visibleBidSize = 0;
  // An empty ask side is kNoAsk and an empty bid side is 0. An ask of 0 would look like the best
  // possible offer to the price comparisons.
  l1Ask = ask = lowestRoundedAsk = bestAskDisplayPrice = visibleAsk = visibleAskDisplayPrice = kNoAsk;
  visibleAskSize = bidSize = askSize = 0;
  nasdaqBid = nasdaqVisibleBid = 0;
  nasdaqAsk = nasdaqVisibleAsk = kNoAsk;
  marketStatus = 'N';
  tick = 'N';
  borrowByAccount.clear();
  securityType.clear();
  // The two inside entries follow the same convention for a missing price, chosen by their side.
  for (MMQuote* inside : {&insideBid, &insideAsk}) {
    const double p = inside->isBid ? 0 : kNoAsk;
    inside->price = inside->secondPrice = inside->displayPrice = inside->roundedPrice = inside->roundedPrice2 = p;
    inside->size = inside->lots = 0;
  }
  for (CircularVectorUInt* ring : {&bidUpTimes, &bidDownTimes, &askUpTimes, &askDownTimes, &upTimes, &downTimes})
    ring->Clear();
  indication = IndicationBlock();
  limitBandIndicator = ' ';
  limitBandLow = limitBandHigh = 0;
  optionPrintFigure1 = optionPrintFigure2 = 0;
  delta = gamma = vega = rho = theta = 0;
  greeksFactor = 1.0;
  // Has to follow the clearing of securityType: a quote that held type "O" thereby drops from
  // 10000 back to the default scale.
  UpdatePriceScale();
}

// ---- direct books in the montage ----------------------------------------------------------

namespace {
// A missing record and an unlisted name both give 0, which UpdateDirectBook treats as disabled.
int64_t ConfiguredDepth(const GlobalQuoteData* g, const std::string& name) {
  if (!g) return 0;
  auto it = g->directBookDepths.find(name);
  return it != g->directBookDepths.end() ? it->second : 0;
}

// Empties a book's entry maps and sets its depth (its levels rebuilt when that changes it).
void SetBookDepth(QuoteDetail::IntegratedBook& book, int64_t depth) {
  // The maps are emptied at a depth of zero or less, even when the stored depth is already 0. A
  // negative depth such as -1 is stored as 0.
  if (depth <= 0) {
    book.bidEntries.clear();
    book.askEntries.clear();
  }
  depth = std::max<int64_t>(depth, 0);
  // Rebuild is reached just when the depth really changes, so repeated calls from
  // RefreshDirectBooks cost little.
  if (book.depth == depth) return;
  book.depth = depth;
  book.Rebuild();
}
}  // namespace

void Quote::UpdateDirectBook(const std::string& name) {
  if (ConfiguredDepth(globalRecord, name) > 0)
    EnableDirectBook(name);
  else
    DisableDirectBook(name);
}

// Lets a direct book stand in for the level 2 rows of the same participant. It does nothing unless
// a positive depth is configured.
void Quote::EnableDirectBook(const std::string& name) {
  if (ConfiguredDepth(globalRecord, name) <= 0) return;
  const QuoteDetail::BookPtr& book = detail->GetDirectBook(name, true);
  // A book without levels on either side is not enabled, so the participant's level 2 rows stay
  // visible until the book has something to show.
  if (!book || (book->bidLevels.empty() && book->askLevels.empty())) return;
  detail->enabledDirectBooks.insert(name);
  // Montage rows may carry an alias instead of the book's name; without an alias the name itself
  // is the id.
  std::string id = FindAlias(name);
  if (id.empty()) id = name;
  // The level 2 rows go first and the book is configured afterwards, so the same participant is
  // not shown from both feeds.
  EraseMontageEntries(*this, bids, id, true, kMaxErased);
  EraseMontageEntries(*this, asks, id, false, kMaxErased);
  detail->ConfigureDirectBook(*book);
}

// Reverses EnableDirectBook: removes the participant's montage rows, empties its book and puts
// back the rows kept from source 'Q'.
void Quote::DisableDirectBook(const std::string& name) {
  std::string listed = FindListedName(name);
  if (listed.empty()) listed = name;
  std::string alias = FindAlias(name);
  if (alias.empty()) alias = name;
  // Rows may stand under the listed name or the alias. When both are equal, the erase below covers
  // them and this one is skipped.
  if (listed != alias) {
    EraseMontageEntries(*this, bids, listed, true, kMaxErased);
    EraseMontageEntries(*this, asks, listed, false, kMaxErased);
  }
  EraseMontageEntries(*this, bids, alias, true, kMaxErased);
  EraseMontageEntries(*this, asks, alias, false, kMaxErased);
  detail->enabledDirectBooks.erase(listed);
  // No book is a normal case here: HandleDirectQuotesLost erases the book before it calls this
  // method.
  if (const QuoteDetail::BookPtr& book = detail->GetDirectBook(listed, false)) {
    book->bidEntries.clear();
    book->askEntries.clear();
    SetBookDepth(*book, 0);
  }
  // An excluded id must not return to the montage, so its stored rows are left where they are.
  if (globalRecord && globalRecord->excludedIds.count(alias)) return;
  // These rows are still current, because HandleLevel2Update writes the source lists even while an
  // id is kept out of the montage.
  const QuoteDetail::SourceLists& q = detail->Source('Q');
  for (const MMQuote& e : q.bids)
    if (e.mmid == alias) InsertEntry(e, bids, bids.begin(), false);
  for (const MMQuote& e : q.asks)
    if (e.mmid == alias) InsertEntry(e, asks, asks.begin(), false);
}

// Empties what is displayed but leaves detail->sources untouched; ReinsertSources depends on that
// to fill the montage again.
void Quote::ClearBookEntries() {
  bids.clear();
  asks.clear();
  hasLastInsertedBid = hasLastInsertedAsk = false;
  for (auto& [name, book] : detail->directBooks) detail->ClearDirectBookEntries(*book);
}

// Freezes the inside market at the moment of the print, so bid and ask must be up to date
// beforehand. Flags and condition are left for the caller to fill in.
Trade Quote::PrintAtInside(double price, int32_t size, int64_t time, const std::string& market) const {
  Trade print;
  print.price = price;
  print.size = size;
  print.insidePosition = PrintPosition(price);
  print.time = time;
  print.market = market;
  print.bid = bid;
  print.bidSize = bidSize;
  print.ask = ask;
  print.askSize = askSize;
  print.marketStatus = marketStatus;
  return print;
}

// Brings the direct books in line with the configured depths, then rebuilds the montage and the
// best prices. The first pass covers configured names and may create books; the second covers
// existing books, including those no longer configured.
void Quote::RefreshDirectBooks() {
  const GlobalQuoteData* g = globalRecord;
  if (g) {
    for (const auto& [name, depth] : g->directBookDepths) {
      const QuoteDetail::BookPtr& book = detail->GetDirectBook(name, true);
      // A canonical quote uses just the top level: a configured depth of 5 becomes 1, while 0
      // stays 0 and keeps the book off.
      if (book) SetBookDepth(*book, canonical && depth > 0 ? 1 : depth);
      UpdateDirectBook(name);
    }
  }
  // The names are copied first because the calls in the loop can look up or create books, and
  // changing the map while walking it would be unsafe for the iteration.
  std::vector<std::string> names;
  for (auto& [name, book] : detail->directBooks) names.push_back(name);
  for (const std::string& name : names) {
    const QuoteDetail::BookPtr& book = detail->GetDirectBook(name, false);
    if (!book) continue;
    // A book without a configured depth gets 0 here, which empties it and leads UpdateDirectBook
    // to disable it.
    const int64_t depth = g && g->directBookDepths.count(name) ? ConfiguredDepth(g, name) : 0;
    SetBookDepth(*book, canonical && depth > 0 ? 1 : depth);
    UpdateDirectBook(name);
  }
  // The montage is emptied before the stored source lists are put back, as otherwise rows would
  // appear twice. Crossing marks and best prices come last because they depend on the refilled
  // lists.
  ClearBookEntries();
  detail->ReinsertSources();
  MarkCrossedEntries();
  RecomputeNasdaqBest();
  RecomputeInside();
}

// ---- prints ---------------------------------------------------------------------------------

int Quote::PrintPosition(double p) const {
  // Returns -2 below the bid, -1 at it, 0 between, 1 at the ask and 2 above it. For 10.00 to
  // 10.05, a print at 10.02 gives 0 and one at 10.05 gives 1. The bid is tested first, so in a
  // locked market a print at the common price gives -1.
  if (p < bid - kPriceTolerance) return -2;
  if (p < bid + kPriceTolerance) return -1;
  if (p < ask - kPriceTolerance) return 0;
  if (p > ask + kPriceTolerance) return 2;
  return 1;
}

// Puts the print at the front, so trades runs from newest to oldest, and the 101st print pushes
// out the oldest one.
void Quote::AddPrint(const Trade& print) {
  trades.push_front(print);
  if (trades.size() > kMaxPrints) trades.pop_back();
  // Prints without a market still count in the list and in the volume, but leave no entry under an
  // empty name.
  if (!print.market.empty()) {
    detail->lastPriceByMarket[print.market] = print.price;
    detail->lastSizeByMarket[print.market] = print.size;
    detail->lastTimeByMarket[print.market] = print.time;
    detail->printedMarkets.insert(print.market);
  }
  // Prices are rounded down to a tick so that prints within one tick share a key. The volume of a
  // print stays counted after the print has dropped out of trades.
  const double key = PriceGrid::RoundToTick(print.price, priceScale, kRoundDown);
  volumeAtPrice[key] += print.size;
}

// Sends an event carrying the current bid, ask and sizes, so it has to be called after the inside
// was recomputed. The code travels as the third number.
void Quote::NotifyPositionEvent(int32_t code, const std::string& mmid, bool isBid, double figure1, double figure2,
                                bool withSymbol) {
  NBPtr::buffer_ptr event = MakeMsgPosMan();
  // The accessor gives a const view; the cast allows filling in the buffer made just above, before
  // it is handed to Notify.
  auto* m = const_cast<QuoteMessages::MsgRspPosMan*>(MessageIn<QuoteMessages::MsgRspPosMan>(event));
  if (!m) return;
  if (withSymbol) m->text = symbol;
  m->SetMmid(mmid);
  m->direction = marketStatus;
  m->price1 = bid;
  m->price2 = ask;
  m->number = {bidSize, askSize, code};
  m->side = isBid;
  m->figure1 = figure1;
  m->figure2 = figure2;
  Notify(event);
}

// ---- messages -----------------------------------------------------------------------------

namespace {

using namespace QuoteMessages;

// Zero stands for an unknown price, so the change is 0 unless both are known; 10.50 after a close
// of 10.00 gives 0.50.
double NetChange(double last, double previousClose) {
  return last != 0 && previousClose != 0 ? last - previousClose : 0;
}

// Forwards the buffer the message lives in. A message that does not live in one is dropped
// silently.
void PassOn(Quote& quote, const Message* message) {
  if (NimbrelTrader::N_Buffer* block = message->buffer_from_this()) quote.NotifyCopy(block);
}

// Replaces the per-account codes, so accounts absent from the new message disappear, and returns
// the index the host derives for the current account.
int32_t Borrowable(Quote& quote, const std::map<std::string, uint8_t>& borrow) {
  quote.borrowByAccount.clear();
  for (const auto& [account, code] : borrow) quote.borrowByAccount[account] = code;
  return quote.Host().CurrentAccountIndex(quote.borrowByAccount);
}

// A zero time means not yet taken, so only the first quote of a non-canonical option is stamped.
void FirstQuoteStatistic(Quote& quote) {
  if (!quote.canonical && IsOption(quote.symbol) && quote.detail->firstQuoteTime == 0)
    quote.detail->firstQuoteTime = QuoteProcessNanos();
}

// A montage entry of a level 2 message.
MMQuote BookEntry(Quote& quote, const std::string& mmid, double price, int32_t size, bool isBid, bool isL,
                  int32_t time, char source, char condition) {
  const GlobalQuoteData* g = quote.globalRecord;
  const bool inSetB = g && g->preferredIds.count(mmid);
  const bool inSetA = g && g->extendedSessionIds.count(mmid);
  // Entries without a price or size are built but hidden. They still pass through the upsert,
  // which gives the lists a chance to replace the participant's earlier row.
  const bool hidden = isL || price == 0 || size == 0;
  // Message sizes are in round lots: 3 with a round lot of 100 becomes 300.
  MMQuote e(&quote, mmid, price, size * quote.roundLot, isBid, inSetB, false, inSetA, time, hidden, 0, source,
            condition);
  // A missing ask arrives as 0 and is turned into kNoAsk so that it does not sort as the best
  // offer.
  if (!isBid && e.price == 0) e.SetPrices(Quote::kNoAsk, 0);
  return e;
}

}  // namespace

void Quote::HandleMessage(const Message* message) {
  if (message && ApplyMessage(*message)) PassOn(*this, message);
}

// The result decides whether HandleMessage passes the message on to the listeners, not whether
// handling succeeded. Unknown ids give false.
bool Quote::ApplyMessage(const Message& message) {
  using namespace FullQuoteMessages;
  // The casts below are unchecked, so an id must be paired with the message class it really
  // carries.
  switch (message.type) {
    case InternalMessages::kConnectionLost:
      return HandleConnectionLost(static_cast<const InternalMessages::MsgConnectionLost&>(message));
    case kRspError: return HandleError(static_cast<const MsgRspError&>(message));
    case kRspECN:
    case kRspECNUpdate: return HandleDirectQuote(static_cast<const MsgMmidWithSymbol&>(message));
    case kRspDirectQuotesLost: return HandleDirectQuotesLost(message.text);
    case kRspL1: return HandleLevel1(static_cast<const MsgRspL1&>(message));
    case kRspL1Update: return HandleLevel1Update(static_cast<const MsgRspL1Update&>(message));
    case kRspL1Change: return HandleLevel1Change(static_cast<const MsgRspL1Change&>(message));
    case kRspL2:
    case kRspL2Refresh: return HandleLevel2Snapshot(static_cast<const MsgRspL2&>(message));
    case kRspL2Update: return HandleLevel2Update(static_cast<const MsgRspL2Update&>(message));
    case kRspTRADE: return HandleTrades(static_cast<const MsgRspTRADE&>(message));
    case kRspTRADEUpdate: return HandleTradeUpdate(static_cast<const MsgRspTRADEUpdate&>(message));
    case kRspTRADECorrection: return HandleTradeCorrection(static_cast<const MsgRspTRADECorrection&>(message));
    case kRspTRADEClosingReport: return HandleClosingReport(static_cast<const MsgRspTRADEClosingReport&>(message));
    case kRspMarketStatus: return HandleMarketStatus();
    case kRspStockHalted:
    case kRspStockResumed: return HandleHaltChange(message);
    case kRspOrderImbalance: return HandleImbalance(static_cast<const MsgRspOrderImbalance&>(message));
    case kRspIndicationUpdate: return HandleIndication(static_cast<const MsgRspIndicationUpdate&>(message));
    case kRspLULD: return HandleLimitBands(static_cast<const MsgRspLULD&>(message));
    case kRspOptionChain: return HandleOptionChain(static_cast<const MsgRspOptionChain&>(message));
    case kRspOptionInfo: return HandleOptionInfo(static_cast<const MsgRspOptionInfo&>(message));
    case kRspOptionLevel1Static: return HandleOptionLevel1Static(static_cast<const MsgRspOptionLevel1Static&>(message));
    case kRspOptionLevel1Update: return HandleOptionLevel1Update(static_cast<const MsgRspOptionLevel1Update&>(message));
    case kRspOptionTradeStatic: return HandleOptionTradeStatic(static_cast<const MsgRspOptionTradeStatic&>(message));
    case kRspOptionTradeUpdate: return HandleOptionTradeUpdate(static_cast<const MsgRspOptionTradeUpdate&>(message));
    case kRspGreeksSnapshot:
    case kRspGreeksUpdate: return HandleGreeks(static_cast<const MsgRspGreeks&>(message));
    case kGlobalQuoteDataUpdate: return HandleGlobalDataUpdate(static_cast<const MsgGlobalQuoteDataUpdate&>(message));
    case kGeneralOp: return HandleGeneralOp(static_cast<const MsgGeneralOp&>(message));
    default: return false;
  }
}

// ---- session and errors ---------------------------------------------------------------------

bool Quote::HandleConnectionLost(const InternalMessages::MsgConnectionLost& lost) {
  // A loss reported for another service changes nothing here but is passed on.
  if (!quoteService || lost.service != static_cast<const Service*>(quoteService.get())) return true;
  // The reset clears l1Valid, so a second loss message does not reset again.
  if (l1Valid && !symbol.empty()) ResetMarketData();
  const std::optional<std::thread::id> ui = host_.UserInterfaceThread();
  // The recently used quotes are cleared only when this runs on the user interface thread; without
  // a known thread the step is skipped.
  if (ui && *ui == std::this_thread::get_id()) host_.Quotes().ClearRecentlyUsed();
  return false;
}

bool Quote::HandleError(const MsgRspError& m) {
  // An error clears the symbol of an ordinary quote but leaves an option's symbol in place.
  // Listeners receive the message in both cases.
  if (!IsOption(symbol)) {
    host_.AppLog("QuoteMessages::RspError", "RspError " + m.text + " " + m.error);
    SetSymbol(std::string());
  }
  return true;
}

// ---- direct books ---------------------------------------------------------------------------

bool Quote::HandleDirectQuote(const MsgMmidWithSymbol& m) {
  bool bidChanged = false, askChanged = false;
  const bool snapshot = m.type == kRspECN;
  // A message that the book does not accept ends here and is not passed on.
  if (!detail->ApplyEcnMessage(&m, bidChanged, askChanged)) return false;
  // Updates for "OPEN" leave the inside as it is; a snapshot recomputes it whatever the name.
  if (snapshot || m.mmid != "OPEN") RecomputeInside();
  if ((bidChanged || askChanged) && (!snapshot || !named)) detail->DirectBookEvents(m.mmid, bidChanged, askChanged);
  // The pending flag merges a burst of snapshots into one posted update. HandleGlobalDataUpdate
  // clears it, which allows the next one.
  if (snapshot && !detail->updatePending) {
    detail->updatePending = true;
    // The buffer belongs to the queue once posting succeeds, hence the release; after a failed
    // post the pointer still frees it.
    if (NBPtr::buffer_ptr update = MakeMsgGlobalQuoteDataUpdate(notifier->CurrentRecord()))
      if (PostCallItem(Slot(), update.get())) update.release();
  }
  return true;
}

bool Quote::HandleDirectQuotesLost(const std::string& name) {
  const bool wasEnabled = detail->enabledDirectBooks.erase(name) != 0;
  if (detail->directBooks.count(name) || wasEnabled) {
    // The book is erased before it is disabled, so DisableDirectBook finds no book and just
    // restores the participant's level 2 rows.
    detail->directBooks.erase(name);
    DisableDirectBook(name);
    RefreshDirectBooks();
    RecomputeInside();
  } else if (((name == "NWII" || name == "NASD") && notNyse) || (name == "NYSE" && !notNyse)) {
    // The name is the quote's main feed, not one of its direct books: "NWII" or "NASD" for a
    // symbol outside NYSE, "NYSE" otherwise. Losing it invalidates the whole quote.
    ResetMarketData();
  }
  return true;
}

// ---- level 1 --------------------------------------------------------------------------------

bool Quote::HandleLevel1(const MsgRspL1& m) {
  // A refused level 1 clears the symbol and sends listeners an error instead of the message, so no
  // figure of it is stored.
  if (!host_.SecurityMaster().PermitsLevel1(m)) {
    SetSymbol(std::string());
    if (NBPtr::buffer_ptr error = MakeMsgRspError()) Notify(error);
    return false;
  }
  l1Valid = true;
  symbol = m.text;
  l1Text = m.levelText;
  marketStatus = m.status;
  // A zero last price means none was sent, and the known one is kept.
  if (m.last != 0) last = m.last;
  high = m.high;
  low = m.low;
  volume = m.volume;
  previousClose = m.prevClose;
  securityType = m.securityType;
  previousBid = l1Bid = bid = m.bid;
  previousAsk = l1Ask = ask = m.ask;
  bidSize = m.bidSize;
  askSize = m.askSize;
  primaryMarket = m.primaryMarket;
  listingMarket = m.listingCode;
  // For options this figure comes from HandleOptionTradeStatic, so level 1 must not overwrite it.
  if (!IsOption(symbol)) level1C = m.count[0];
  // BookEntry multiplies sizes by the round lot; a value below 1 would wipe them out, so 100 is
  // used.
  roundLot = m.roundLot < 1 ? 100 : m.roundLot;
  openPrice = m.open;
  closePrice = m.close;
  level1Char2 = m.char1;
  level1Char = m.char2;
  level1B.figure7 = m.price[1];
  level1B.figure1 = m.price[2];
  level1B.figure2 = m.price[3];
  level1B.figure3 = m.price[4];
  level1B.figure4 = m.count[1];
  level1B.figure5 = m.price[5];
  level1B.figure6 = m.price[6];
  level1B.value1 = m.number[0];
  level1B.value2 = m.number[1];
  level1A.figure1 = m.price[8];
  level1A.figure3 = m.price[7];
  level1A.figure5 = m.count[2];
  level1A.figure6 = m.price[10];
  level1A.figure7 = m.price[9];
  level1D.figure1 = m.count[3];
  level1D.figure2 = m.count[4];
  level1D.figure3 = m.price[11];
  level1D.figure4 = m.count[5];
  level1D.date = static_cast<int32_t>(m.date);
  // Price 11 and price 10 are the year's low and high extremes.
  week52Low = low > 0 && (m.price[10] > low || m.price[10] == 0) ? low : m.price[10];
  // The year's range is widened to contain today's: a year high of 20 with a high of 21 today
  // gives 21. For the low, 0 means unknown, so today's low replaces a year low of 0, and a low of
  // 0 today changes nothing.
  week52High = m.price[9] < high ? high : m.price[9];
  listed = m.primaryMarket == "NYSE" || m.primaryMarket == "AMEX";
  // Set from the security master, not from the message's primary market; HandleDirectQuotesLost
  // uses it to decide which lost feed matters.
  notNyse = !host_.SecurityMaster().IsNyseSymbol(symbol);
  netChange = NetChange(last, previousClose);
  borrowable = Borrowable(*this, m.borrow);
  tick = 'N';
  halted = marketStatus == 'H';
  if (!(canonical && canonicalWithoutBook) && !IsOption(symbol)) detail->book.SetSymbol(symbol);
  // Needs the securityType stored above, so that later prints are rounded with the right tick.
  UpdatePriceScale();
  SetInsideFromLevel1(m.bid, m.bidSize, m.ask, m.askSize);
  FirstQuoteStatistic(*this);
  return true;
}

// Fills the same fields as HandleLevel1 but from other positions: figure5 is price[2] here and
// price[5] there. The layouts must not be mixed.
bool Quote::HandleLevel1Update(const MsgRspL1Update& m) {
  SetInsideFromLevel1(m.bid, m.bidSize, m.ask, m.askSize);
  level1B.figure3 = m.price[4];
  level1B.figure4 = m.count1;
  level1B.figure5 = m.price[2];
  level1B.figure6 = m.price[3];
  level1B.value1 = m.number[0];
  level1B.value2 = m.number[1];
  level1A.figure7 = m.priceChange;
  return true;
}

bool Quote::HandleLevel1Change(const MsgRspL1Change& m) {
  // A change is partial and makes no sense before a full level 1, so it is not applied, though it
  // is still passed on.
  if (!l1Valid) return true;
  // An empty text means unchanged; the same holds for the security type and the borrow codes
  // further down.
  if (!m.levelText.empty()) l1Text = m.levelText;
  previousClose = m.prevClose;
  openPrice = m.open;
  low = m.low;
  high = m.high;
  // A new extreme also extends the year's range, with a year low of 0 taken as unknown.
  if (low > 0 && (low < week52Low || week52Low == 0)) week52Low = low;
  if (high > week52High) week52High = high;
  closePrice = m.close;
  volume = m.volume;
  if (!m.securityType.empty()) securityType = m.securityType;
  level1Char = m.char2;
  level1B.figure1 = m.price1;
  level1B.figure2 = m.price2;
  if (!m.borrow.empty()) borrowable = Borrowable(*this, m.borrow);
  // Computed after previousClose was replaced; the last price is untouched by this message.
  netChange = NetChange(last, previousClose);
  UpdatePriceScale();
  return true;
}

// ---- prints ---------------------------------------------------------------------------------

bool Quote::HandleTrades(const MsgRspTRADE& m) {
  double previous = 0;
  // The ticks are applied in message order, each replacing the last price, so the final one ends
  // up both as last and at the front of trades.
  for (const MsgRspTRADE::TradeTick& t : m.ticks) {
    // A history print: no inside market of its own.
    AddPrint(Trade(t.condition, t.price, t.size, 0, t.time, 0, 0, kNoAsk, 0, ' ', 0, t.market, t.flags));
    last = t.price;
    lastSize = t.size;
    lastTime = t.time;
    netChange = NetChange(last, previousClose);
    // The first tick has no predecessor and leaves the direction alone. Prices 10.00, 10.02, 10.02
    // give 'U', since an equal price keeps the earlier direction.
    if (std::fabs(previous) >= kPriceTolerance) {
      if (t.price > previous + kPriceTolerance) tick = 'U';
      else if (t.price < previous - kPriceTolerance) tick = 'D';
    }
    lastFlags = t.flags;
    previous = t.price;
  }
  previousLast = previous;
  return true;
}

bool Quote::HandleTradeUpdate(const MsgRspTRADEUpdate& m) {
  // Bit 1 marks a print that sets the last price. Without it, the print adds volume and is listed,
  // but last and the tick direction stay.
  if (m.flags & 1) {
    previousLast = last;
    const double old = last;
    last = m.price;
    lastSize = m.size;
    lastTime = m.time;
    netChange = NetChange(last, previousClose);
    if (last > old + kPriceTolerance) tick = 'U';
    else if (last < old - kPriceTolerance) tick = 'D';
  }
  volume += m.size;
  lastFlags = m.flags;
  // For such prints the low and high bits are worked out here: with a low of 9.80 and a last of
  // 9.75, bit 2 is added and the low becomes 9.75 below.
  if (m.outOfSession) {
    if (low > last || low == 0) lastFlags |= 2;
    if (last > high) lastFlags |= 4;
  }
  if (lastFlags & 2) low = last;
  if (lastFlags & 4) high = last;
  Trade print = PrintAtInside(m.price, m.size, m.time, m.market);
  // Takes lastFlags and not the message's flags, so the stored print includes the bits added
  // above.
  print.flags = lastFlags;
  print.condition = m.condition;
  AddPrint(print);
  // Position events need a valid level 1 and come from the canonical quote; the print's price
  // travels as the second figure.
  if (canonical && l1Valid) NotifyPositionEvent(25, "????", false, 0, m.price, false);
  return true;
}

bool Quote::HandleTradeCorrection(const MsgRspTRADECorrection& m) {
  high = m.price[0];
  low = m.price[1];
  // Both prices are set alike, so the correction does not look like a price move. Prints already
  // stored are not changed.
  previousLast = last = m.price[2];
  volume = m.count;
  return true;
}

bool Quote::HandleClosingReport(const MsgRspTRADEClosingReport& m) {
  closePrice = m.price[3];
  return true;
}

// ---- market status, halts, imbalances, bands ------------------------------------------------

bool Quote::HandleMarketStatus() {
  // The message's content is not used: its arrival causes the books to be configured again, the
  // lists resorted and the montage rebuilt.
  for (auto& [name, book] : detail->directBooks) detail->ConfigureDirectBook(*book);
  ResortAll();
  RefreshDirectBooks();
  return true;
}

bool Quote::HandleHaltChange(const Message& message) {
  // Halts of other symbols are neither applied nor passed on.
  if (message.text != symbol) return false;
  halted = message.type == kRspStockHalted;
  marketStatus = tick = halted ? 'H' : 'N';
  return true;
}

bool Quote::HandleImbalance(const MsgRspOrderImbalance& m) {
  if (m.text != symbol) return false;
  hasImbalance = m.signFlag == '+';
  // The block is emptied first, so a message whose flag is not '+' removes an earlier imbalance.
  imbalance = ImbalanceBlock();
  if (hasImbalance) {
    imbalance.values = {m.buyShares, m.sellShares, m.regBuyShares, m.regSellShares, m.volume};
    imbalance.figure1 = m.referencePrice;
    imbalance.status = {m.crossType, m.regulatory, m.market};
    imbalance.figures = {m.clearingPrice, m.nearPrice, m.farPrice, m.continuousBookClearingPrice,
                         m.closingOnlyClearingPrice, 0};
    // The time is kept as a double in the sixth slot, which the list above fills with 0.
    imbalance.figures[5] = static_cast<double>(m.time);
  }
  return true;
}

bool Quote::HandleIndication(const MsgRspIndicationUpdate& m) {
  indication = {m.price1, m.price2, m.number};
  return true;
}

bool Quote::HandleLimitBands(const MsgRspLULD& m) {
  limitBandIndicator = m.indicator;
  limitBandLow = m.band1;
  limitBandHigh = m.band2;
  return true;
}

// ---- options and greeks ---------------------------------------------------------------------

bool Quote::HandleOptionChain(const MsgRspOptionChain& m) {
  // The list is replaced only for this symbol and when it differs; the message is passed on
  // regardless.
  if (m.text == symbol && detail->optionSymbols != m.options) detail->optionSymbols = m.options;
  return true;
}

bool Quote::HandleOptionInfo(const MsgRspOptionInfo& m) {
  // Option information alone is enough to make the quote count as valid, without an ordinary level
  // 1.
  l1Valid = true;
  detail->optionInfo = m.optionInfo;
  return true;
}

bool Quote::HandleOptionLevel1Static(const MsgRspOptionLevel1Static& m) {
  l1Valid = true;
  // Sets the inside as well as the level 1 prices, giving the option a market before any book
  // arrives.
  l1Bid = bid = m.price[0];
  l1Ask = ask = m.price[1];
  bidSize = m.number[0];
  askSize = m.number[1];
  optionFigure1 = m.price[2];
  optionFigure2 = m.price[3];
  FirstQuoteStatistic(*this);
  return true;
}

bool Quote::HandleOptionLevel1Update(const MsgRspOptionLevel1Update& m) {
  // Unlike the static message, this leaves bid and ask as they are.
  l1Bid = m.price[0];
  l1Ask = m.price[1];
  bidSize = m.number[0];
  askSize = m.number[1];
  return true;
}

bool Quote::HandleOptionTradeStatic(const MsgRspOptionTradeStatic& m) {
  previousClose = m.price[0];
  previousLast = last = m.price[1];
  openPrice = m.price[2];
  closePrice = m.price[3];
  low = m.price[4];
  high = m.price[5];
  volume = m.count1;
  level1C = m.count2;
  optionPrintFigure1 = m.number1;
  optionPrintFigure2 = m.number4;
  lastSize = m.number2;
  lastTime = m.time1;
  lastFlags = 0;
  netChange = NetChange(last, previousClose);
  // An empty print list keeps the stored prints; a filled one replaces them.
  if (!m.trades.empty()) {
    trades.clear();
    for (const OptionTrade& t : m.trades) {
      // The condition is a single character padded with three spaces to four, the same form
      // HandleOptionTradeUpdate uses.
      AddPrint(Trade(std::string(1, t.condition) + "   ", t.priceA, t.number1, 0, t.time, 0, 0, kNoAsk, 0, ' ', 0,
                     t.market, 0));
    }
  }
  return true;
}

bool Quote::HandleOptionTradeUpdate(const MsgRspOptionTradeUpdate& m) {
  // The count is the running total and replaces the volume, whereas HandleTradeUpdate adds the
  // size of a print.
  volume = m.count;
  previousLast = last;
  last = m.price;
  lastSize = m.size;
  lastTime = m.time;
  netChange = NetChange(last, previousClose);
  // A low or high of 0 means no print so far, so the first print sets both.
  if (last < low || low == 0) low = last;
  if (last > high || high == 0) high = last;
  Trade print = PrintAtInside(last, lastSize, lastTime, m.market);
  print.condition = std::string(1, m.condition) + "   ";
  AddPrint(print);
  return true;
}

bool Quote::HandleGreeks(const MsgRspGreeks& m) {
  // The order matters: the second value is the factor, placed between delta and gamma.
  const auto& v = m.values;
  delta = v[0];
  greeksFactor = v[1];
  gamma = v[2];
  vega = v[3];
  rho = v[4];
  theta = v[5];
  return true;
}

// ---- local messages -------------------------------------------------------------------------

bool Quote::HandleGlobalDataUpdate(const FullQuoteMessages::MsgGlobalQuoteDataUpdate& update) {
  // A message without a record just reapplies the current settings. The raw pointer must be
  // renewed with its owner, or it would outlive the old record.
  if (update.record) {
    globalData = update.record;
    globalRecord = globalData.get();
  }
  detail->updatePending = false;
  // Repricing can disturb the order of the lists, so the remembered insert positions are dropped
  // first.
  hasLastInsertedBid = hasLastInsertedAsk = false;
  for (auto& [source, lists] : detail->sources) {
    RepriceList(lists.bids, true);
    RepriceList(lists.asks, true);
  }
  RepriceList(bids, false);
  RepriceList(asks, false);
  RecomputeNasdaqBest();
  RecomputeInside();
  RecomputeNasdaqBest();
  RecomputeInside();
  // This refills the montage from the source lists, so those must have been repriced before.
  RefreshDirectBooks();
  RecomputeNasdaqBest();
  RecomputeInside();
  ResortAll();
  return true;
}

bool Quote::HandleGeneralOp(const FullQuoteMessages::MsgGeneralOp& op) {
  using namespace FullQuoteMessages;
  // Named quotes ignore these operations. None of them is passed on, as this method returns false
  // throughout.
  if (named) return false;
  if (op.operation == kOpRelease) Release();
  if (op.operation == kOpTierSize) {
    if (NBPtr::buffer_ptr notice = MakeMsgNotifyTierSize(symbol, GetTierSize(symbol))) {
      // Listeners get a copy, so the same notice is still available for the watchers.
      NotifyCopy(notice.get());
      PostTierSizeToWatchers(symbol, notice);
    }
  }
  if (op.operation == kOpPriceScale) UpdatePriceScale();
  return false;
}

// ---- level 2 --------------------------------------------------------------------------------

bool Quote::HandleLevel2Snapshot(const QuoteMessages::MsgRspL2& m) {
  if (m.type == QuoteMessages::kRspL2Refresh) {
    ClearBookEntries();
  }
  // Options are treated like a book from source 'N', whatever source the message names.
  if (m.source == 'N' || IsOption(symbol)) nyseBook = true;
  bookValid = true;
  // A snapshot replaces its source: the old rows are dropped here, and the reinsertion brings back
  // those of the other sources before the new ones are added.
  auto lists = detail->sources.find(m.source);
  if (lists != detail->sources.end()) {
    lists->second.bids.clear();
    lists->second.asks.clear();
  }
  detail->ReinsertSources();
  double oldPrice = 0;
  int32_t oldLots = 0;
  for (bool isBid : {true, false}) {
    const auto& elements = isBid ? m.bids : m.asks;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      // Snapshot rows carry no time of their own and get the kNoTime marker.
      MMQuote e = BookEntry(*this, it->mmid, it->price, it->size, isBid, it->isL, MMQuote::kNoTime, m.source,
                            it->condition);
      if (isBid)
        UpsertSourceBid(m.source, e, oldPrice, oldLots, false);
      else
        UpsertSourceAsk(m.source, e, oldPrice, oldLots, false);
      // The source list takes every row, the montage just the ids it shows. Hidden ids thus remain
      // available when a direct book is disabled.
      if (detail->ShowsInMontage(e.mmid)) UpsertEntry(e, isBid ? bids : asks, oldPrice, oldLots, false, false);
    }
  }
  RefreshDirectBooks();
  MarkCrossedEntries();
  RecomputeNasdaqBest();
  RecomputeInside();
  // No single participant caused the change, so the event goes out with an empty id and zero
  // figures.
  if (canonical) NotifyPositionEvent(26, std::string(), false, 0, 0);
  if (m.source == 'N' || IsOption(symbol)) detail->FirstBook(std::max(m.bids.size(), m.asks.size()));
  return true;
}

// Applies one participant's bid and ask together: first to the source lists for the movement
// counts, then to the montage, and finally as position events built from the inside before and
// after.
bool Quote::HandleLevel2Update(const QuoteMessages::MsgRspL2Update& m) {
  // During a halt the status stays put until HandleHaltChange or a new level 1 changes it.
  if (m.condition[1] != marketStatus && !halted) marketStatus = m.condition[1];
  const char source = m.condition[2];
  MMQuote bidEntry = BookEntry(*this, m.mmid, m.bid, m.bidSize, true, m.isL, m.sequence, source, m.condition[3]);
  MMQuote askEntry = BookEntry(*this, m.mmid, m.ask, m.askSize, false, m.isL, m.sequence, source, m.condition[3]);
  // Read once so that bid and ask moves of one message share the same stamp.
  const uint32_t now = ProcessSeconds();
  double oldPrice = 0;
  int32_t oldLots = 0;
  const int bidMove = UpsertSourceBid(source, bidEntry, oldPrice, oldLots, true);
  // A move goes into the side's own ring and the common one, so a rise of both bid and ask puts
  // two stamps into upTimes.
  if (bidMove > 0) {
    bidUpTimes.Push(now);
    upTimes.Push(now);
  } else if (bidMove < 0) {
    bidDownTimes.Push(now);
    downTimes.Push(now);
  }
  const int askMove = UpsertSourceAsk(source, askEntry, oldPrice, oldLots, true);
  if (askMove > 0) {
    askUpTimes.Push(now);
    upTimes.Push(now);
  } else if (askMove < 0) {
    askDownTimes.Push(now);
    downTimes.Push(now);
  }
  // An id the montage does not show still updates its source list and the rings, but causes no new
  // inside and no position event.
  const bool shown = detail->ShowsInMontage(m.mmid);
  // The old values are kept per side, because both are needed later to work out the event codes.
  double oldBidPrice = 0, oldAskPrice = 0;
  int32_t oldBidLots = 0, oldAskLots = 0;
  if (shown) {
    UpsertEntry(bidEntry, bids, oldBidPrice, oldBidLots, true, false);
    UpsertEntry(askEntry, asks, oldAskPrice, oldAskLots, true, false);
  }
  MarkCrossedEntries();
  RecomputeNasdaqBest();
  if (shown) {
    // RecomputeInside overwrites bid and ask, so the earlier values are saved for comparison.
    const double insideBidBefore = bid, insideAskBefore = ask;
    RecomputeInside();
    if (canonical && l1Valid) {
      double bidFigure1 = 0, bidFigure2 = 0, askFigure1 = 0, askFigure2 = 0;
      const int32_t bidCode =
          ComputePosManCode(insideBidBefore, bid, insideAskBefore, ask, true, oldBidPrice, bidEntry.secondPrice,
                            oldBidLots, bidEntry.lots, bidFigure1, bidFigure2);
      const int32_t askCode =
          ComputePosManCode(insideBidBefore, bid, insideAskBefore, ask, false, oldAskPrice, askEntry.secondPrice,
                            oldAskLots, askEntry.lots, askFigure1, askFigure2);
      // A negative code means that side has nothing to report. If neither side has, the general
      // code 26 is sent, so listeners hear of the update anyway.
      if (bidCode >= 0) NotifyPositionEvent(bidCode, m.mmid, true, bidFigure1, bidFigure2);
      if (askCode >= 0) NotifyPositionEvent(askCode, m.mmid, false, askFigure1, askFigure2);
      if (bidCode < 0 && askCode < 0) NotifyPositionEvent(26, m.mmid, false, 0, 0);
    }
  }
  if (source == 'N' || IsOption(symbol)) detail->FirstUpdate();
  return true;
}

}  // namespace nbmarketdata
