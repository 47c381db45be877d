// Least forms of the book maintenance and message handling until the book code replaces
// them: the reset of the market data, the price scale, and price-only ordering.
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"

// Needs detail to be set, as it is used without a test.
void Quote::ResetMarketData() {
  bids.clear();
  asks.clear();
  hasLastInsertedBid = hasLastInsertedAsk = false;
  detail->sources.clear();
  // These maps hold iterators into the bids and asks cleared above, so they must be emptied too.
  // The books' own price levels are not touched here.
  for (auto& [name, book] : detail->directBooks) {
    book->bidEntries.clear();
    book->askEntries.clear();
  }
  trades.clear();
  volumeAtPrice.clear();
  l1Valid = false;
  marketStatus = 'N';
  tick = 'N';
  borrowable = -1;
  bid = l1Bid = previousBid = 0;
  ask = l1Ask = previousAsk = kNoAsk;
  bidSize = askSize = 0;
}

void Quote::UpdatePriceScale() {
  priceScale = QuotePriceSettings::DefaultPriceScale.load(std::memory_order_relaxed);
}

void Quote::MarkCrossedEntries() {}

void Quote::EnableDirectBook(const std::string& name) { detail->enabledDirectBooks.insert(name); }

void Quote::HandleMessage(const Message* message) {
  if (!message) return;
  using namespace FullQuoteMessages;
  if (message->type == kGlobalQuoteDataUpdate) {
    const auto* update = static_cast<const MsgGlobalQuoteDataUpdate*>(message);
    // An update without a record leaves the current one in force. globalData owns the record and
    // globalRecord points into it, so the two must change together.
    if (update->record) {
      globalData = update->record;
      globalRecord = globalData.get();
    }
    return;
  }
  if (message->type == kGeneralOp) {
    // Named quotes ignore general operations, though they still take the record updates handled
    // above.
    if (named) return;
    const auto* op = static_cast<const MsgGeneralOp*>(message);
    if (op->operation == kOpRelease) Release();
    if (op->operation == kOpPriceScale) UpdatePriceScale();
    return;
  }
}
