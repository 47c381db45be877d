#pragma once
// The extension interface's views of a quote: the quote itself (N_FullQuote, reading the live
// quote), and the iterator families over its prints, montage and source lists, a direct book's
// entry maps (ascending asks, descending bids) and its direct books. A family is a plain
// iterator holding one position and a begin and an end object whose position is taken from
// the container on every use; the end object (and a plain iterator at the end) hands out the
// family's static empty element.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDetail.h"
#include "runtime/NimbrelTraderQuoteViews.h"

namespace nbmarketdata {

namespace quoteviews {

enum Kind { kPlain, kBegin, kEnd };

// Prints: positions are indexes into the ring.
struct TradeTraits {
  using Interface = nbrt::NimbrelTrader::N_TradeIterator;
  using Element = nbrt::NimbrelTrader::N_Trade;
  using Container = std::deque<Trade>;
  using Pos = size_t;
  static Pos Begin(const Container&) { return 0; }
  static Pos End(const Container& c) { return c.size(); }
  static const Element& At(const Container& c, Pos p) { return c[p]; }
  static void Next(Pos& p) { ++p; }
  static void Prev(Pos& p) { --p; }
  static const Element& Empty();
};

// A montage or source list of entries.
struct ListTraits {
  using Interface = nbrt::NimbrelTrader::N_QuoteIterator;
  using Element = nbrt::NimbrelTrader::N_Quote;
  using Container = MMQuoteList;
  using Pos = MMQuoteList::const_iterator;
  static Pos Begin(const Container& c) { return c.begin(); }
  static Pos End(const Container& c) { return c.end(); }
  static const Element& At(const Container&, Pos p) { return *p; }
  static void Next(Pos& p) { ++p; }
  static void Prev(Pos& p) { --p; }
  static const Element& Empty();
};

// A direct book's entry map walked by ascending price.
struct MapTraits {
  using Interface = nbrt::NimbrelTrader::N_QuoteIterator;
  using Element = nbrt::NimbrelTrader::N_Quote;
  using Container = QuoteDetail::IntegratedBook::EntryMap;
  using Pos = Container::const_iterator;
  static Pos Begin(const Container& c) { return c.begin(); }
  static Pos End(const Container& c) { return c.end(); }
  static const Element& At(const Container&, Pos p) { return *p->second; }
  static void Next(Pos& p) { ++p; }
  static void Prev(Pos& p) { --p; }
  static const Element& Empty();
};

// The same map walked by descending price: the position is a reverse walk's base, and the
// element is the one before it.
struct ReverseMapTraits {
  using Interface = nbrt::NimbrelTrader::N_QuoteIterator;
  using Element = nbrt::NimbrelTrader::N_Quote;
  using Container = QuoteDetail::IntegratedBook::EntryMap;
  using Pos = Container::const_iterator;
  static Pos Begin(const Container& c) { return c.end(); }
  static Pos End(const Container& c) { return c.begin(); }
  static const Element& At(const Container&, Pos p) { return *std::prev(p)->second; }
  static void Next(Pos& p) { --p; }
  static void Prev(Pos& p) { ++p; }
  static const Element& Empty();
};

// The members of one family: every kind answers its current position.
template <class Traits>
class IteratorBase : public Traits::Interface {
 public:
  using Container = typename Traits::Container;
  using Pos = typename Traits::Pos;
  virtual Pos Current() const = 0;
  virtual const Container& Owner() const = 0;
};

template <class Traits, int K>
class ApiIterator final : public IteratorBase<Traits> {
 public:
  using Interface = typename Traits::Interface;
  using Container = typename Traits::Container;
  using Pos = typename Traits::Pos;
  using Source = std::function<const Container&()>;

  // A plain iterator at a position of a container.
  ApiIterator(const Container& c, Pos p) requires(K == kPlain) : container_(&c), pos_(p) {}
  // A begin or end object over whatever container the source names when used.
  explicit ApiIterator(Source source) requires(K != kPlain) : source_(std::move(source)) {}

  Interface* Clone() const override { return new ApiIterator<Traits, kPlain>(Owner(), Current()); }
  // Begin and end objects belong to their quote.
  void Destroy() override {
    if constexpr (K == kPlain) delete this;
  }
  bool Equals(const Interface& other) const override {
    const auto* o = dynamic_cast<const IteratorBase<Traits>*>(&other);
    return o != nullptr && o->Current() == Current();
  }
  void Increment() override {
    if constexpr (K == kPlain) Traits::Next(pos_);
  }
  void Decrement() override {
    if constexpr (K == kPlain) Traits::Prev(pos_);
  }
  const typename Traits::Element& Dereference() const override {
    const Container& c = Owner();
    Pos p = Current();
    if (K == kEnd || p == Traits::End(c)) return Traits::Empty();
    return Traits::At(c, p);
  }
  const void* Position() const override {
    pos_ = Current();
    return &pos_;
  }
  Pos Current() const override {
    if constexpr (K == kPlain) return pos_;
    else if constexpr (K == kBegin) return Traits::Begin(source_());
    else return Traits::End(source_());
  }
  const Container& Owner() const override {
    if constexpr (K == kPlain) return *container_;
    else return source_();
  }

 private:
  const Container* container_ = nullptr;
  Source source_;
  mutable Pos pos_{};
};

using api_trade_iterator = ApiIterator<TradeTraits, kPlain>;
using api_begin_trade_iterator = ApiIterator<TradeTraits, kBegin>;
using api_end_trade_iterator = ApiIterator<TradeTraits, kEnd>;
using api_list_quote_iterator = ApiIterator<ListTraits, kPlain>;
using api_list_begin_quote_iterator = ApiIterator<ListTraits, kBegin>;
using api_list_end_quote_iterator = ApiIterator<ListTraits, kEnd>;
using api_map_quote_iterator = ApiIterator<MapTraits, kPlain>;
using api_map_begin_quote_iterator = ApiIterator<MapTraits, kBegin>;
using api_map_end_quote_iterator = ApiIterator<MapTraits, kEnd>;
using api_map_quote_reverse_iterator = ApiIterator<ReverseMapTraits, kPlain>;
using api_map_begin_quote_reverse_iterator = ApiIterator<ReverseMapTraits, kBegin>;
using api_map_end_quote_reverse_iterator = ApiIterator<ReverseMapTraits, kEnd>;

// Forward over the detail's direct books; the element is the book's market name.
class api_direct_book_iterator final : public nbrt::NimbrelTrader::N_DirectBookIterator {
 public:
  using Container = std::unordered_map<std::string, QuoteDetail::BookPtr>;
  using Pos = Container::const_iterator;
  // kind: plain at pos, or a begin or end object over the source's container.
  api_direct_book_iterator(const Container& c, Pos p) : kind_(kPlain), container_(&c), pos_(p) {}
  api_direct_book_iterator(Kind kind, std::function<const Container&()> source)
      : kind_(kind), source_(std::move(source)) {}

  nbrt::NimbrelTrader::N_DirectBookIterator* Clone() const override {
    return new api_direct_book_iterator(Owner(), Current());
  }
  void Destroy() override {
    if (kind_ == kPlain) delete this;
  }
  bool Equals(const nbrt::NimbrelTrader::N_DirectBookIterator& other) const override {
    const auto* o = dynamic_cast<const api_direct_book_iterator*>(&other);
    return o != nullptr && o->Current() == Current();
  }
  void Increment() override {
    if (kind_ == kPlain) ++pos_;
  }
  const char* Dereference() const override {
    Pos p = Current();
    return kind_ == kEnd || p == Owner().end() ? "" : p->first.c_str();
  }
  const void* Position() const override {
    pos_ = Current();
    return &pos_;
  }
  Pos Current() const { return kind_ == kPlain ? pos_ : kind_ == kBegin ? Owner().begin() : Owner().end(); }
  const Container& Owner() const { return kind_ == kPlain ? *container_ : source_(); }

 private:
  Kind kind_;
  const Container* container_ = nullptr;
  std::function<const Container&()> source_;
  mutable Pos pos_{};
};

}  // namespace quoteviews

// The extension view of one quote, reading the live quote; its begin and end objects belong
// to it. Made once per quote (FullQuoteView) and kept by the quote.
class QuoteFullView final : public nbrt::NimbrelTrader::N_FullQuote {
 public:
  explicit QuoteFullView(Quote& quote);
  ~QuoteFullView();  // where the iterator records are complete
  // The quote the view reads.
  Quote& Source() const { return q_; }

  void N_Attach(nbrt::NimbrelTrader::N_Observer* observer, const int64_t* filterCodes, int32_t count) override;
  void N_Detach(nbrt::NimbrelTrader::N_Observer* observer) override;
  bool IsSubscribed() const override { return q_.subscribed; }
  bool IsValid() const override { return q_.IsValid(); }
  const char* GetName() const override { return q_.name.c_str(); }
  const char* GetSecurityType() const override { return q_.securityType.c_str(); }
  const char* GetPrimaryMarket() const override { return q_.primaryMarket.c_str(); }
  bool IsListed() const override { return q_.listed; }
  double GetMarginRequirement() const override;
  const char* GetL1Text() const override { return q_.l1Text.c_str(); }
  double GetLast() const override { return q_.last; }
  int32_t GetLastSize() const override { return q_.lastSize; }
  int64_t GetLastTimeSeconds() const override { return q_.lastTime / 10'000'000; }
  int64_t GetVolume() const override { return q_.volume; }
  double GetBid() const override { return q_.bid; }
  double GetAsk() const override { return q_.ask; }
  int32_t GetBidSize() const override { return q_.bidSize; }
  int32_t GetAskSize() const override { return q_.askSize; }
  double GetVisibleBid() const override { return q_.visibleBid; }
  double GetVisibleAsk() const override { return q_.visibleAsk; }
  int32_t GetVisibleBidSize() const override { return q_.visibleBidSize; }
  int32_t GetVisibleAskSize() const override { return q_.visibleAskSize; }
  const nbrt::NimbrelTrader::N_Quote* GetDirectBookBest(const char* market, bool isBid) const override;
  const nbrt::NimbrelTrader::N_Quote* FindSourceEntry(char source, const char* mmid, bool isBid) const override;
  const nbrt::NimbrelTrader::N_Quote* FindMontageEntry(const char* mmid, bool isBid) const override;
  nbrt::NimbrelTrader::N_TradeIterator* TradesBegin() override { return &tradesBegin_; }
  nbrt::NimbrelTrader::N_TradeIterator* TradesEnd() override { return &tradesEnd_; }
  nbrt::NimbrelTrader::N_QuoteIterator* BidsBegin() override { return &bidsBegin_; }
  nbrt::NimbrelTrader::N_QuoteIterator* BidsEnd() override { return &bidsEnd_; }
  nbrt::NimbrelTrader::N_QuoteIterator* AsksBegin() override { return &asksBegin_; }
  nbrt::NimbrelTrader::N_QuoteIterator* AsksEnd() override { return &asksEnd_; }
  nbrt::NimbrelTrader::N_QuoteIterator* DirectBookBidsBegin(const char* market) override;
  nbrt::NimbrelTrader::N_QuoteIterator* DirectBookBidsEnd(const char* market) override;
  nbrt::NimbrelTrader::N_QuoteIterator* DirectBookAsksBegin(const char* market) override;
  nbrt::NimbrelTrader::N_QuoteIterator* DirectBookAsksEnd(const char* market) override;
  nbrt::NimbrelTrader::N_QuoteIterator* SourceBidsBegin(char source) override;
  nbrt::NimbrelTrader::N_QuoteIterator* SourceBidsEnd(char source) override;
  nbrt::NimbrelTrader::N_QuoteIterator* SourceAsksBegin(char source) override;
  nbrt::NimbrelTrader::N_QuoteIterator* SourceAsksEnd(char source) override;
  nbrt::NimbrelTrader::N_DirectBookIterator* DirectBooksBegin() override { return &booksBegin_; }
  nbrt::NimbrelTrader::N_DirectBookIterator* DirectBooksEnd() override { return &booksEnd_; }

 private:
  struct BookIterators;
  struct SourceIterators;
  BookIterators* Book(const char* market);
  SourceIterators& Source(char source);

  Quote& q_;
  quoteviews::api_begin_trade_iterator tradesBegin_;
  quoteviews::api_end_trade_iterator tradesEnd_;
  quoteviews::api_list_begin_quote_iterator bidsBegin_;
  quoteviews::api_list_end_quote_iterator bidsEnd_;
  quoteviews::api_list_begin_quote_iterator asksBegin_;
  quoteviews::api_list_end_quote_iterator asksEnd_;
  quoteviews::api_direct_book_iterator booksBegin_;
  quoteviews::api_direct_book_iterator booksEnd_;
  std::map<std::string, std::unique_ptr<BookIterators>, std::less<>> books_;
  std::map<char, std::unique_ptr<SourceIterators>> sources_;
};

// The quote's extension view (made and kept by the quote on first use).
QuoteFullView& FullQuoteView(Quote& quote);

}  // namespace nbmarketdata
