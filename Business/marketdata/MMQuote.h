#pragma once
// One entry of a quote's book: a market maker's or a direct book level's bid or ask.
#include <cstdint>
#include <list>
#include <string>

class Quote;

class MMQuote {
 public:
  static constexpr int32_t kNoTime = static_cast<int32_t>(0x80000000u);

  MMQuote() = default;
  MMQuote(Quote* quote, std::string mmid, double price, int32_t size, bool isBid, bool inSetB, bool marked,
          bool inSetA, int32_t time, bool hidden, double secondPrice, char source, char condition);

  // rank = 0 when off; else 1 for "OPEN" or a source 'N' entry whose condition is neither
  // 'R' nor ' ', 2 otherwise.
  void MarkCrossed(bool on);
  // Book maintenance: the five prices from a price and a second price.
  void SetPrices(double price, double secondPrice);
  void UpdateRoundedPrice();
  void UpdateDisplayPrice();
  // Display ticks per dollar of a price: 10000 below 1.01, else the display scale of prices
  // below 10 or of 10 and above.
  static int32_t DisplayScale(double price);
  static bool IsHidden(const MMQuote& entry);

  std::string mmid;
  Quote* quote = nullptr;
  double price = 0;
  double secondPrice = 0;
  double displayPrice = 0;
  double roundedPrice = 0;
  double roundedPrice2 = 0;
  int32_t size = 0;
  int32_t lots = 0;
  int32_t firstSize = 0;
  int32_t time = kNoTime;
  int32_t rank = 0;
  bool hidden = false;
  bool inSetB = false;
  bool inSetA = false;
  bool marked = false;
  bool isBid = false;
  bool threeDecimals = false;
  char source = ' ';
  char condition = ' ';
};

using MMQuoteList = std::list<MMQuote>;
