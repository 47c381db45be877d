/*
 * Derives the prices of a book entry in a chain: SetPrices rounds the raw price to 1/10000,
 * UpdateRoundedPrice brings that to the trading scale, and UpdateDisplayPrice brings the result to
 * display ticks. Bids round down and asks round up at each stage, so rounding never makes an entry
 * look better than it is. Each stage reads the one before, so the order matters.
 */
#include "Business/marketdata/MMQuote.h"

#include <cmath>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfig.h"
#include "runtime/PriceGrid.h"
#include "runtime/TextHelpers.h"

using nbconfig::QVConfig;

using nbrt::RoundToFraction;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

namespace nbmarketdata {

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
  // The parameter hides the member: this->price is the value already rounded by SetPrices, so a
  // new entry shows no move.
  previousPrice = this->price;
}

void MMQuote::MarkCrossed(bool on) {
  if (!on) {
    rank = 0;
    return;
  }
  rank = mmid == "OPEN" || (source == 'N' && condition != 'R' && condition != ' ') ? 1 : 2;
}

void MMQuote::SetPrices(double p, double second) {
  const int mode = isBid ? kRoundDown : kRoundUp;
  price = RoundToFraction(p, 10000, mode);
  secondPrice = second != 0 ? RoundToFraction(second, 10000, mode) : price;
  UpdateRoundedPrice();
  UpdateDisplayPrice();
}

void MMQuote::UpdateRoundedPrice() {
  if (price == 0) {
    roundedPrice = roundedPrice2 = 0;
    return;
  }
  int32_t scale = 10000;
  // The first match wins. Without a quote, a bid of 1.2567 is above 1.24 and becomes 1.25 at scale
  // 100, while 1.2367 keeps its four decimals. After a change to threeDecimals, this and then
  // UpdateDisplayPrice must run again.
  if (quote && quote->securityType == "O")
    scale = 10000;
  else if (threeDecimals)
    scale = 1000;
  else if (price > 1.24)
    scale = quote ? quote->priceScale : 100;
  roundedPrice = roundedPrice2 = RoundToFraction(price, scale, isBid ? kRoundDown : kRoundUp);
}

int32_t MMQuote::DisplayScale(double price) {
  const double a = std::fabs(price);
  if (PriceGrid::IsSubDollar(a)) return PriceGrid::kSubDollarTicks;
  return (a < 10 ? QVConfig::priceDenominatorBelow10 : QVConfig::priceDenominatorFrom10)
      .load(std::memory_order_relaxed);
}

void MMQuote::UpdateDisplayPrice() {
  displayPrice = roundedPrice == 0 ? 0
                                   : RoundToFraction(roundedPrice, DisplayScale(roundedPrice),
                                                     isBid ? kRoundDown : kRoundUp);
}

}  // namespace nbmarketdata
