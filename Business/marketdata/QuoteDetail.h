#pragma once
// What a quote's montage is built from: the level 2 entries of every source, the direct
// books the global quote data enables, the exchange book, the option data and the
// first-book statistics. Owned by its quote and used on the quote's thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/marketdata/DirectBookLevels.h"
#include "Business/marketdata/ECPBook.h"
#include "Business/marketdata/MMQuote.h"

namespace nbrt {
class Message;
}  // namespace nbrt
namespace nborders { struct OptionInfo; }

namespace nbmarketdata {

class Quote;

// FNV-1a over one byte.
struct SourceLetterHash {
  size_t operator()(char c) const {
    return static_cast<size_t>((0xcbf29ce484222325ull ^ static_cast<unsigned char>(c)) * 0x100000001b3ull);
  }
};

// Erases the entries of an id from a montage list, at most limit of them; a quote's last
// inserted entry that goes is forgotten.
void EraseMontageEntries(Quote& quote, MMQuoteList& list, const std::string& mmid, bool isBid, int limit);

class QuoteDetail {
 public:
  struct SourceLists {
    MMQuoteList bids;
    MMQuoteList asks;
  };

  // A direct book: its price levels and, per side, the montage entries made from its shown
  // levels by price (bids walked from the highest, asks from the lowest).
  class IntegratedBook : public DirectBookLevels {
   public:
    using EntryMap = std::map<double, MMQuoteList::iterator>;
    IntegratedBook(std::string symbol, std::string market) : DirectBookLevels(std::move(symbol), std::move(market)) {}
    EntryMap bidEntries;
    EntryMap askEntries;
  };
  using BookPtr = std::shared_ptr<IntegratedBook>;

  explicit QuoteDetail(Quote* quote);
  ~QuoteDetail();
  QuoteDetail(const QuoteDetail&) = delete;
  QuoteDetail& operator=(const QuoteDetail&) = delete;

  // The lists of a source, or the empty record's when the source has none.
  const SourceLists& Source(char source) const;
  static const SourceLists& EmptySource();

  // The book of a market; made and configured when absent and create is set, else the
  // empty reference.
  const BookPtr& GetDirectBook(const std::string& name, bool create);
  void ConfigureDirectBook(IntegratedBook& book);
  void ClearDirectBookEntries(IntegratedBook& book);
  void ApplyDirectBook(IntegratedBook& book, bool remember);
  void MergeDirectBookSide(IntegratedBook& book, bool remember, bool isBid);
  // 3213 and 3214: false when no book could be had, a snapshot was empty or the book
  // shows nothing.
  bool ApplyEcnMessage(const nbrt::Message* message, bool& bidChanged, bool& askChanged);
  bool ShowsInMontage(const std::string& mmid) const;
  void ReinsertSources();
  void DirectBookEvents(const std::string& name, bool bidChanged, bool askChanged);

  // Level 2 timing statistics of option quotes.
  void FirstBook(size_t elementCount);
  void FirstUpdate();

  Quote* quote;
  Quote* owner;  // the quote, kept twice
  std::vector<std::string> optionSymbols;
  std::shared_ptr<const nborders::OptionInfo> optionInfo;
  std::unordered_map<char, SourceLists, SourceLetterHash> sources;
  bool released = false;
  ECPBook book;
  std::unordered_map<std::string, BookPtr> directBooks;
  std::shared_ptr<Quote> canonicalQuote;
  std::set<std::string, std::less<>> enabledDirectBooks;
  // Per-market prints.
  std::unordered_map<std::string, double> lastPriceByMarket;
  std::unordered_map<std::string, int32_t> lastSizeByMarket;
  std::unordered_map<std::string, int64_t> lastTimeByMarket;
  std::unordered_set<std::string> printedMarkets;
  int64_t firstQuoteTime = 0;   // steady clock, ns since process start; 0 = not yet
  int64_t firstBookTime = 0;
  int64_t firstUpdateTime = 0;
  bool attached = false;
  bool updatePending = false;
};

}  // namespace nbmarketdata
