#pragma once
// Message views of the extension interface: what extension programs see of the quote
// messages. Their virtual operations, in this order, are part of the extension ABI: never
// reorder, only append. Times are whole seconds; a first or last element of an empty list
// is null. List views report the stride of their elements, by which extensions step.
#include <cstdint>

namespace nbrt::NimbrelTrader {

class N_Message {
 public:
  virtual uint32_t GetMessageType() const = 0;
  virtual const char* GetSymbol() const = 0;

 protected:
  ~N_Message() = default;
};

class N_MsgL1 : public N_Message {
 public:
  virtual double GetBid() const = 0;
  virtual double GetAsk() const = 0;
  virtual int32_t GetBidSize() const = 0;
  virtual int32_t GetAskSize() const = 0;
  virtual double GetLast() const = 0;
  virtual double GetHigh() const = 0;
  virtual double GetLow() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual double GetPrevClose() const = 0;
  virtual double GetOpen() const = 0;
  virtual double GetClose() const = 0;
  virtual const char* GetPrimaryMarket() const = 0;
  virtual char GetMarketStatus() const = 0;
  virtual int32_t GetRoundLot() const = 0;

 protected:
  ~N_MsgL1() = default;
};

class N_MsgL1Update : public N_Message {
 public:
  virtual double GetBid() const = 0;
  virtual double GetAsk() const = 0;
  virtual int32_t GetBidSize() const = 0;
  virtual int32_t GetAskSize() const = 0;
  virtual double GetLast() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual char GetTick() const = 0;
  virtual int32_t GetReceiveTimeMs() const = 0;

 protected:
  ~N_MsgL1Update() = default;
};

class N_MsgL1Change : public N_Message {
 public:
  virtual double GetPrevClose() const = 0;
  virtual double GetOpen() const = 0;
  virtual double GetLow() const = 0;
  virtual double GetHigh() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual double GetClose() const = 0;

 protected:
  ~N_MsgL1Change() = default;
};

class N_MsgL2 : public N_Message {
 public:
  class N_MMQuote {
   public:
    virtual const char* GetMarketMaker() const = 0;
    virtual double GetPrice() const = 0;
    virtual bool IsL() const = 0;
    virtual char GetCondition() const = 0;
    virtual int32_t GetSize() const = 0;
    virtual int32_t GetSequence() const = 0;

   protected:
    ~N_MMQuote() = default;
  };
  virtual char GetBookSource() const = 0;
  virtual int32_t GetBidCount() const = 0;
  virtual int32_t GetAskCount() const = 0;
  virtual const N_MMQuote* GetFirstBid() const = 0;
  virtual const N_MMQuote* GetFirstAsk() const = 0;
  virtual const N_MMQuote* GetLastBid() const = 0;
  virtual const N_MMQuote* GetLastAsk() const = 0;
  virtual int32_t GetEntryStride() const = 0;

 protected:
  ~N_MsgL2() = default;
};

class N_MsgL2Refresh : public N_MsgL2 {
 public:
  // The receiver clears the book before applying a refresh.
  virtual bool IsRefresh() const = 0;

 protected:
  ~N_MsgL2Refresh() = default;
};

class N_MsgL2Update : public N_Message {
 public:
  virtual const char* GetMarketMaker() const = 0;
  virtual double GetBid() const = 0;
  virtual double GetAsk() const = 0;
  virtual int32_t GetBidSize() const = 0;
  virtual int32_t GetAskSize() const = 0;
  virtual bool IsL() const = 0;
  virtual char GetCondition(int32_t index) const = 0;  // 1 to 4
  virtual int32_t GetSequence() const = 0;

 protected:
  ~N_MsgL2Update() = default;
};

class N_MsgECN : public N_Message {
 public:
  class N_ECNQuote {
   public:
    virtual double GetPrice() const = 0;
    virtual int32_t GetSize() const = 0;
    virtual int32_t GetLevel() const = 0;

   protected:
    ~N_ECNQuote() = default;
  };
  virtual const char* GetEcn() const = 0;
  virtual int32_t GetBidCount() const = 0;
  virtual int32_t GetAskCount() const = 0;
  virtual const N_ECNQuote* GetFirstBid() const = 0;
  virtual const N_ECNQuote* GetFirstAsk() const = 0;
  virtual const N_ECNQuote* GetLastBid() const = 0;
  virtual const N_ECNQuote* GetLastAsk() const = 0;
  virtual int32_t GetLevelStride() const = 0;

 protected:
  ~N_MsgECN() = default;
};

class N_MsgECNUpdate : public N_Message {
 public:
  virtual const char* GetEcn() const = 0;
  virtual char GetSide() const = 0;
  virtual double GetPrice() const = 0;
  virtual int32_t GetSize() const = 0;
  virtual int32_t GetLevel() const = 0;

 protected:
  ~N_MsgECNUpdate() = default;
};

class N_MsgTrade : public N_Message {
 public:
  class N_TradeTick {
   public:
    virtual double GetPrice() const = 0;
    virtual int32_t GetSize() const = 0;
    virtual int32_t GetFlags() const = 0;
    virtual int64_t GetTimeSeconds() const = 0;
    virtual const char* GetMarket() const = 0;
    // First non-blank character of the condition text, a space when it is blank.
    virtual char GetCondition() const = 0;
    virtual const char* GetConditionText() const = 0;
    virtual double GetSecondPrice() const = 0;

   protected:
    ~N_TradeTick() = default;
  };
  virtual int32_t GetTickCount() const = 0;
  virtual const N_TradeTick* GetFirstTick() const = 0;
  virtual const N_TradeTick* GetLastTick() const = 0;
  virtual int32_t GetTickStride() const = 0;

 protected:
  ~N_MsgTrade() = default;
};

class N_MsgTradeUpdate : public N_Message {
 public:
  virtual double GetPrice() const = 0;
  virtual int32_t GetSize() const = 0;
  virtual int32_t GetFlags() const = 0;
  virtual int64_t GetTimeSeconds() const = 0;
  virtual const char* GetMarket() const = 0;
  virtual const char* GetConditionText() const = 0;
  virtual double GetSecondPrice() const = 0;
  virtual bool IsOutOfSession() const = 0;

 protected:
  ~N_MsgTradeUpdate() = default;
};

class N_MsgTradeCorrection : public N_Message {
 public:
  virtual double GetPrice(int32_t index) const = 0;  // 1 to 3
  virtual int64_t GetCount() const = 0;

 protected:
  ~N_MsgTradeCorrection() = default;
};

class N_MsgTradeClosingReport : public N_Message {
 public:
  virtual double GetPrice(int32_t index) const = 0;  // 1 to 4
  virtual int64_t GetCount() const = 0;

 protected:
  ~N_MsgTradeClosingReport() = default;
};

class N_MsgIndex : public N_Message {
 public:
  virtual double GetPrice(int32_t index) const = 0;  // 1 to 5
  virtual const char* GetText(int32_t index) const = 0;  // 1 or 2

 protected:
  ~N_MsgIndex() = default;
};

class N_MsgIndexUpdate : public N_Message {
 public:
  virtual double GetPrice(int32_t index) const = 0;  // 1 or 2

 protected:
  ~N_MsgIndexUpdate() = default;
};

class N_MsgStockHalted : public N_Message {
 public:
  virtual const char* GetReason() const = 0;
  virtual int64_t GetTimeSeconds() const = 0;

 protected:
  ~N_MsgStockHalted() = default;
};

class N_MsgStockResumed : public N_Message {
 public:
  virtual int64_t GetTimeSeconds() const = 0;

 protected:
  ~N_MsgStockResumed() = default;
};

class N_MsgMarketStatus : public N_Message {
 public:
  virtual char GetStatus() const = 0;

 protected:
  ~N_MsgMarketStatus() = default;
};

class N_MsgOrderImbalance : public N_Message {
 public:
  virtual bool IsSignPlus() const = 0;
  virtual char GetRegulatory() const = 0;
  virtual int64_t GetRegBuyShares() const = 0;
  virtual int64_t GetRegSellShares() const = 0;
  virtual int64_t GetBuyShares() const = 0;
  virtual int64_t GetSellShares() const = 0;
  virtual int64_t GetVolume() const = 0;
  virtual double GetReferencePrice() const = 0;
  virtual char GetCrossType() const = 0;
  virtual char GetMarket() const = 0;
  virtual double GetClearingPrice() const = 0;
  virtual double GetNearPrice() const = 0;
  virtual double GetFarPrice() const = 0;
  virtual double GetContinuousBookClearingPrice() const = 0;
  virtual double GetClosingOnlyClearingPrice() const = 0;
  virtual int64_t GetTime() const = 0;  // whole seconds

 protected:
  ~N_MsgOrderImbalance() = default;
};

class N_MsgIndicationUpdate : public N_Message {
 public:
  virtual double GetPrice(int32_t index) const = 0;  // 1 or 2
  virtual int32_t GetNumber() const = 0;

 protected:
  ~N_MsgIndicationUpdate() = default;
};

class N_MsgLULD : public N_Message {
 public:
  virtual char GetIndicator() const = 0;
  virtual double GetBand(int32_t index) const = 0;  // 1 or 2

 protected:
  ~N_MsgLULD() = default;
};

class N_MsgError : public N_Message {
 public:
  virtual const char* GetErrorText() const = 0;

 protected:
  ~N_MsgError() = default;
};

class N_MsgDirectQuotesLost : public N_Message {
 protected:
  ~N_MsgDirectQuotesLost() = default;
};

class N_MsgECNList : public N_Message {
 public:
  // A heap object over the ordered name set; the caller deletes it with Destroy.
  class N_ECNListIterator {
   public:
    virtual const char* GetName() const = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual bool Equals(const N_ECNListIterator* other) const = 0;
    virtual void Destroy() = 0;

   protected:
    ~N_ECNListIterator() = default;
  };
  virtual int32_t GetCount() const = 0;
  virtual N_ECNListIterator* GetBegin() const = 0;
  virtual N_ECNListIterator* GetEnd() const = 0;

 protected:
  ~N_MsgECNList() = default;
};

// One minute bar of a chart snapshot.
struct N_ChartBar {
  double price[4];
  int64_t volume;
  double extra;
  int32_t minute;
};

class N_MsgChartSnapshot : public N_Message {
 public:
  virtual int32_t GetTradingDay() const = 0;
  virtual int64_t GetSessionStartSeconds() const = 0;
  virtual int32_t GetBarCount() const = 0;
  virtual const N_ChartBar* GetFirstBar() const = 0;
  virtual const N_ChartBar* GetLastBar() const = 0;
  virtual int32_t GetBarStride() const = 0;

 protected:
  ~N_MsgChartSnapshot() = default;
};

class N_MsgChartUpdate : public N_Message {
 public:
  virtual int64_t GetBarTimeSeconds() const = 0;
  virtual int32_t GetMinute() const = 0;
  virtual double GetPrice(int32_t index) const = 0;  // 1 to 5
  virtual int64_t GetVolume() const = 0;

 protected:
  ~N_MsgChartUpdate() = default;
};

}  // namespace nbrt::NimbrelTrader

namespace nbrt::NimbrelTrader {

// Account messages.
class N_MsgOrderChange : public N_Message {
 public:
  virtual int32_t GetOrderId() const = 0;
  virtual int32_t GetOrderKey() const = 0;
  virtual int32_t GetKind() const = 0;
  virtual void* GetExtra() const = 0;

 protected:
  ~N_MsgOrderChange() = default;
};

class N_MsgPositionChange : public N_Message {
 protected:
  ~N_MsgPositionChange() = default;
};

class N_MsgOrderRequested : public N_Message {
 public:
  virtual int32_t GetRequestId() const = 0;
  virtual int32_t GetResultCode() const = 0;
  virtual int32_t GetPlacedShares() const = 0;
  virtual int32_t GetCloseOrderId() const = 0;
  virtual int32_t GetOpenOrderId() const = 0;
  virtual int32_t GetOrderId() const = 0;

 protected:
  ~N_MsgOrderRequested() = default;
};

}  // namespace nbrt::NimbrelTrader
