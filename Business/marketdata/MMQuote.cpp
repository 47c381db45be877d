#include "Business/marketdata/MMQuote.h"

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "runtime/TextHelpers.h"

MMQuote::MMQuote(Quote* quote, std::string mmid, double price, int32_t size, bool isBid, bool inSetB, bool marked,
                 bool inSetA, int32_t time, bool hidden, double secondPrice, char source, char condition)
    : mmid(std::move(mmid)),
      quote(quote),
      size(size),
      lots(quote ? (quote->roundLot == 100 ? size / 100 : size) : 0),
      firstSize(size),
      time(time),
      hidden(hidden),
      inSetB(inSetB),
      inSetA(inSetA),
      marked(marked),
      isBid(isBid),
      source(source),
      condition(condition) {
  if (price == 0 && secondPrice == 0) return;
  SetPrices(price, secondPrice);
}

void MMQuote::MarkCrossed(bool on) {
  if (!on) {
    rank = 0;
    return;
  }
  rank = mmid == "OPEN" || (source == 'N' && condition != 'R' && condition != ' ') ? 1 : 2;
}

void MMQuote::SetPrices(double p, double second) {
  price = RoundToFraction(p, 10000, isBid ? kRoundDown : kRoundUp);
  secondPrice = second;
  UpdateRoundedPrice();
  UpdateDisplayPrice();
}

void MMQuote::UpdateRoundedPrice() {
  roundedPrice = quote ? quote->RoundPrice(price, isBid) : price;
  roundedPrice2 = roundedPrice;
  threeDecimals = quote && quote->priceScale == 1000;
}

void MMQuote::UpdateDisplayPrice() { displayPrice = roundedPrice; }

// Outside regular hours only preferred and extended-session entries show, unless all are
// shown then.
bool MMQuote::IsHidden(const MMQuote& entry) {
  if (entry.hidden) return true;
  if (entry.inSetB || entry.inSetA) return false;
  return QuoteProcessFlags::outsideRegularHours.load(std::memory_order_relaxed) &&
         !QuoteProcessFlags::showAllOutsideHours.load(std::memory_order_relaxed);
}
