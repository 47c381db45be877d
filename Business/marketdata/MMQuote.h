#pragma once
// One entry of a quote's book: a market maker's or a direct book level's bid or ask.
#include <atomic>
#include <cstdint>
#include <list>
#include <string>

#include "runtime/NimbrelTraderQuoteViews.h"

namespace nbmarketdata {

class Quote;

namespace QuoteProcessFlags {
extern std::atomic<bool> outsideRegularHours;
extern std::atomic<bool> showAllOutsideHours;
}  // namespace QuoteProcessFlags

class MMQuote : public nbrt::NimbrelTrader::N_Quote {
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
  // Outside regular hours only preferred and extended-session entries show, unless all are
  // shown then. Inline: the book's ordering and inside walks ask it for every entry.
  static bool IsHidden(const MMQuote& entry) {
    if (entry.hidden) return true;
    if (entry.inSetB || entry.inSetA) return false;
    return QuoteProcessFlags::outsideRegularHours.load(std::memory_order_relaxed) &&
           !QuoteProcessFlags::showAllOutsideHours.load(std::memory_order_relaxed);
  }
  // Byte-wise id equality and order (a proper prefix first), without a library call for
  // the short ids of the book.
  static bool SameId(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  static int CompareIds(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }

  // The extension view of the entry.
  const char* GetMMID() const override { return mmid.c_str(); }
  bool IsBid() const override { return isBid; }
  double GetPrice() const override { return price; }
  int32_t GetSize() const override { return size; }
  int32_t GetTime() const override { return time; }
  char GetCondition() const override { return condition; }
  bool IsInPreferredSet() const override { return inSetB; }
  bool IsMarked() const override { return marked; }
  char GetSource() const override { return source; }
  bool IsHidden() const override { return hidden; }
  bool IsCrossed() const override { return rank > 0; }

  std::string mmid;
  Quote* quote = nullptr;
  double price = 0;
  // The price the entry of this id had before its last update (the price itself for a new
  // entry): the montage underlines a moved price.
  double previousPrice = 0;
  double secondPrice = 0;
  double displayPrice = 0;
  double roundedPrice = 0;
  double roundedPrice2 = 0;
  // Shares: a level 2 entry's round lots times the quote's round lot, or a direct book
  // level's shares.
  int32_t size = 0;
  // Round lots: size / 100 when the quote's round lot is 100, else size; 0 without a quote.
  // Inside sizes and walks that take whole lots read this one.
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

}  // namespace nbmarketdata
