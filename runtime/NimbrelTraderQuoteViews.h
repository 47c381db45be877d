#pragma once
// Quote views of the extension interface: a quote, one book entry, one print, the iterators
// over a quote's prints, book entries and direct books, a summary and its bar chart. Their
// virtual operations, in this order, are part of the extension ABI: never reorder, only
// append. Times are whole seconds. Iterators an extension clones it destroys with Destroy.
#include <cstdint>

#include "runtime/NimbrelTraderMessageViews.h"

namespace nbrt::NimbrelTrader {

class N_Observer;

// An object extension observers attach to; attaching and detaching end in its own set, with
// the host observer made for the extension observer (runtime/NimbrelTrader.h). No filter
// codes (count 0) attach for every message.
class N_Observable {
 public:
  virtual void N_Attach(N_Observer* observer, const int64_t* filterCodes, int32_t count) = 0;
  virtual void N_Detach(N_Observer* observer) = 0;

 protected:
  ~N_Observable() = default;
};

// One book entry.
class N_Quote {
 public:
  virtual const char* GetMMID() const = 0;
  virtual bool IsBid() const = 0;
  virtual double GetPrice() const = 0;
  virtual int32_t GetSize() const = 0;
  virtual int32_t GetTime() const = 0;
  virtual char GetCondition() const = 0;
  virtual bool IsInPreferredSet() const = 0;
  virtual bool IsMarked() const = 0;
  virtual char GetSource() const = 0;
  virtual bool IsHidden() const = 0;
  virtual bool IsCrossed() const = 0;

 protected:
  ~N_Quote() = default;
};

// One print of a quote's ring.
class N_Trade {
 public:
  virtual double GetPrice() const = 0;
  virtual int32_t GetSize() const = 0;
  virtual int32_t GetFlags() const = 0;
  virtual int64_t GetTimeSeconds() const = 0;
  virtual const char* GetMarket() const = 0;
  virtual char GetSaleCondition() const = 0;

 protected:
  ~N_Trade() = default;
};

// Bidirectional over a quote's prints. Position: an opaque key; two iterators of one
// container are equal when their positions are.
class N_TradeIterator {
 public:
  virtual N_TradeIterator* Clone() const = 0;
  virtual void Destroy() = 0;
  virtual bool Equals(const N_TradeIterator& other) const = 0;
  virtual void Increment() = 0;
  virtual void Decrement() = 0;
  virtual const N_Trade& Dereference() const = 0;
  virtual const void* Position() const = 0;

 protected:
  ~N_TradeIterator() = default;
};

// Bidirectional over book entries.
class N_QuoteIterator {
 public:
  virtual N_QuoteIterator* Clone() const = 0;
  virtual void Destroy() = 0;
  virtual bool Equals(const N_QuoteIterator& other) const = 0;
  virtual void Increment() = 0;
  virtual void Decrement() = 0;
  virtual const N_Quote& Dereference() const = 0;
  virtual const void* Position() const = 0;

 protected:
  ~N_QuoteIterator() = default;
};

// Forward over a quote's direct books; the element is the book's market name.
class N_DirectBookIterator {
 public:
  virtual N_DirectBookIterator* Clone() const = 0;
  virtual void Destroy() = 0;
  virtual bool Equals(const N_DirectBookIterator& other) const = 0;
  virtual void Increment() = 0;
  virtual const char* Dereference() const = 0;
  virtual const void* Position() const = 0;

 protected:
  ~N_DirectBookIterator() = default;
};

// A quote: level 1 figures, book lookups and the begin and end iterators of its containers.
// Begin and end iterators belong to the quote (clone them to walk).
class N_FullQuote : public N_Observable {
 public:
  virtual bool IsSubscribed() const = 0;
  virtual bool IsValid() const = 0;
  virtual const char* GetName() const = 0;
  virtual const char* GetSecurityType() const = 0;
  virtual const char* GetPrimaryMarket() const = 0;
  virtual bool IsListed() const = 0;
  virtual double GetMarginRequirement() const = 0;
  virtual const char* GetL1Text() const = 0;
  virtual double GetLast() const = 0;
  virtual int32_t GetLastSize() const = 0;
  virtual int64_t GetLastTimeSeconds() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual double GetBid() const = 0;
  virtual double GetAsk() const = 0;
  virtual int32_t GetBidSize() const = 0;
  virtual int32_t GetAskSize() const = 0;
  virtual double GetVisibleBid() const = 0;
  virtual double GetVisibleAsk() const = 0;
  virtual int32_t GetVisibleBidSize() const = 0;
  virtual int32_t GetVisibleAskSize() const = 0;
  virtual const N_Quote* GetDirectBookBest(const char* market, bool isBid) const = 0;
  virtual const N_Quote* FindSourceEntry(char source, const char* mmid, bool isBid) const = 0;
  virtual const N_Quote* FindMontageEntry(const char* mmid, bool isBid) const = 0;
  virtual N_TradeIterator* TradesBegin() = 0;
  virtual N_TradeIterator* TradesEnd() = 0;
  virtual N_QuoteIterator* BidsBegin() = 0;
  virtual N_QuoteIterator* BidsEnd() = 0;
  virtual N_QuoteIterator* AsksBegin() = 0;
  virtual N_QuoteIterator* AsksEnd() = 0;
  virtual N_QuoteIterator* DirectBookBidsBegin(const char* market) = 0;
  virtual N_QuoteIterator* DirectBookBidsEnd(const char* market) = 0;
  virtual N_QuoteIterator* DirectBookAsksBegin(const char* market) = 0;
  virtual N_QuoteIterator* DirectBookAsksEnd(const char* market) = 0;
  virtual N_QuoteIterator* SourceBidsBegin(char source) = 0;
  virtual N_QuoteIterator* SourceBidsEnd(char source) = 0;
  virtual N_QuoteIterator* SourceAsksBegin(char source) = 0;
  virtual N_QuoteIterator* SourceAsksEnd(char source) = 0;
  virtual N_DirectBookIterator* DirectBooksBegin() = 0;
  virtual N_DirectBookIterator* DirectBooksEnd() = 0;

 protected:
  ~N_FullQuote() = default;
};

// One bar of a chart.
class N_ChartPoint {
 public:
  virtual double GetOpen() const = 0;
  virtual double GetHigh() const = 0;
  virtual double GetLow() const = 0;
  virtual double GetClose() const = 0;
  virtual int64_t GetVolume() const = 0;
  // The bar's start in whole seconds.
  virtual int64_t GetTime() const = 0;

 protected:
  ~N_ChartPoint() = default;
};

// A bar chart: the finished bars, oldest first, then the bar still being formed.
class N_Chart {
 public:
  // The finished bars and the current bar.
  virtual uint64_t GetSize() const = 0;
  // A finished bar for an index below their number, else the current bar.
  virtual const N_ChartPoint& GetPoint(uint64_t index) const = 0;

 protected:
  ~N_Chart() = default;
};

// A symbol's digest of the day. The operations taking N answer for the newest N bars when N
// is 1 to 60 and for the day otherwise; a change or ratio against a zero reference is 0.
class N_Summary : public N_Observable {
 public:
  virtual bool IsAnswered() const = 0;
  virtual bool IsValid() const = 0;
  virtual const char* GetSymbol() const = 0;
  virtual const char* GetDescription() const = 0;
  virtual const char* GetSecurityType() const = 0;
  virtual bool IsListed() const = 0;
  virtual double GetLast() const = 0;
  virtual double GetOpen() const = 0;
  virtual double GetHigh() const = 0;
  virtual double GetLow() const = 0;
  virtual double GetClose() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual double GetPrevClose() const = 0;
  virtual int64_t GetAuxCount() const = 0;
  virtual double GetBid() const = 0;
  virtual double GetAsk() const = 0;
  virtual int32_t GetBidSize() const = 0;
  virtual int32_t GetAskSize() const = 0;
  virtual char GetL1Letter() const = 0;
  virtual int32_t GetBorrowable() const = 0;
  virtual double GetMarginRate() const = 0;
  virtual const char* GetPrimaryMarket() const = 0;
  virtual double GetExtra1() const = 0;
  virtual double GetExtra2() const = 0;
  virtual double GetExtra3() const = 0;
  virtual int64_t GetExtra4() const = 0;
  virtual double GetExtra5() const = 0;
  virtual double GetExtra6() const = 0;
  virtual int32_t GetExtra7() const = 0;
  virtual int32_t GetExtra8() const = 0;
  virtual int64_t GetImbalancePairA() const = 0;
  virtual int64_t GetImbalancePairB() const = 0;
  virtual int64_t GetImbalanceFigure1() const = 0;
  virtual int64_t GetImbalanceFigure2() const = 0;
  virtual int64_t GetImbalanceFigure3() const = 0;
  virtual double GetImbalancePrice1() const = 0;
  virtual char GetImbalanceLetter1() const = 0;
  virtual char GetImbalanceLetter2() const = 0;
  virtual double GetImbalancePrice2() const = 0;
  virtual double GetImbalancePrice3() const = 0;
  // Answers the third price again: extensions built against it expect that.
  virtual double GetImbalancePrice4() const = 0;
  virtual double GetImbalancePrice5() const = 0;
  virtual double GetImbalancePrice6() const = 0;
  virtual int64_t GetImbalanceTimeSeconds() const = 0;
  virtual double GetExtra9() const = 0;
  virtual char GetL1Letter2() const = 0;
  virtual const N_Chart* GetChart() const = 0;
  virtual double GetHighN(int32_t n) const = 0;
  virtual double GetLowN(int32_t n) const = 0;
  virtual double GetCloseN(int32_t n) const = 0;
  virtual int64_t GetVolumeN(int32_t n) const = 0;
  virtual double GetChangeN(int32_t n) const = 0;
  virtual double GetChangePercentN(int32_t n) const = 0;
  virtual int32_t GetTrendN(int32_t n) const = 0;
  virtual double GetRangeN(int32_t n) const = 0;
  virtual double GetRangePercentN(int32_t n) const = 0;
  // N of 0 or less: the day's volume per minute since the open.
  virtual double GetAveragePerMinuteN(int32_t n) const = 0;
  virtual int32_t GetLastTradeSize() const = 0;
  virtual int32_t GetLastTradeTime() const = 0;
  virtual int32_t GetUpdateTime() const = 0;
  virtual double GetOpenChange() const = 0;
  virtual double GetOpenChangePercent() const = 0;
  virtual double GetBidChange() const = 0;
  virtual double GetAskChange() const = 0;
  virtual double GetExtra1Change() const = 0;
  virtual double GetExtra1ChangePercent() const = 0;
  virtual double GetExtra5Change() const = 0;
  virtual double GetExtra6Change() const = 0;
  virtual double GetIndicationPrice1() const = 0;
  virtual double GetIndicationPrice2() const = 0;
  virtual int32_t GetIndicationCount() const = 0;
  virtual int32_t GetRoundLot() const = 0;
  virtual char GetLuldLetter() const = 0;
  virtual double GetLuldPriceLow() const = 0;
  virtual double GetLuldPriceHigh() const = 0;

 protected:
  ~N_Summary() = default;
};

// The copy of a summary a new client receives; its symbol is the summary's.
class N_MsgClientSummaryInit : public N_Message {
 protected:
  ~N_MsgClientSummaryInit() = default;
};

}  // namespace nbrt::NimbrelTrader
