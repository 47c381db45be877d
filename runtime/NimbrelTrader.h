#pragma once
// The extension interface: what an extension (a shared object loaded by the "Gray Box"
// window) is built against. The order of the virtual operations of every class here and in
// the view headers it includes is the binary interface: never reorder, only append. No
// operation throws, none is overloaded, no class has a virtual destructor: objects the
// program hands out are given back through the operation that says so. Texts are
// zero-terminated UTF-8 owned by whoever handed them out. Times are 100-ns ticks unless said.
//
// An extension finds the program through a shared memory block named
// "<process id digits, least significant first>NimbrelTraderHost" (8 bytes: the little-endian
// address of the N_ApiHost), asks it for its N_Application with any address inside its own
// module, and exports the functions and data declared at the end of this file.
#include <cstdint>

#include "runtime/NimbrelTraderExecution.h"
#include "runtime/NimbrelTraderMessageViews.h"
#include "runtime/NimbrelTraderQuoteViews.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt::NimbrelTrader {

// Any address inside the calling extension's module.
using N_Module = const void*;
// A thread-local storage key of N_Application::N_AllocTls.
using N_TlsKey = uint64_t;
using N_TlsDestroy = void (*)(void* value);

// The interface version in one value: major, compat, minor and debug, 16 bits each.
constexpr uint64_t N_MakeVersion(uint32_t major, uint32_t compat, uint32_t minor, uint32_t debug) {
  return (((((uint64_t{major} & 0xFFFF) << 16) | (compat & 0xFFFF)) << 16 | (minor & 0xFFFF)) << 16) | (debug & 0xFFFF);
}
// The version this header describes.
constexpr uint64_t N_ApiVersion = N_MakeVersion(1, 6, 0, 0);

class N_Account;
class N_Application;
class N_ObserverImpl;
class N_Order;
class N_Position;
class N_Sort;
// The queue an observer or observable is bound to: opaque, compared only.
class N_Queue;

// A message an extension posts or notifies: its second word is the counted block that
// carries it (a block of N_Application::N_AllocBuffer, whose GetBegin is where the payload
// starts). The first word is the extension's own.
struct N_MessageHolder {
  void* context;
  N_Buffer* block;
};

// An extension's observer. The program's messages arrive as their N_Message view; blocks
// posted or notified by the extension arrive as the address where their payload begins
// (place an N_Message-derived object there to dispatch both alike). The host observer made
// for it is stored in impl by N_CreateObserver and by N_ApiHost::CreateObserver.
class N_Observer {
 public:
  virtual void N_OnMessage(const N_Message* message) = 0;

  N_ObserverImpl* impl = nullptr;

 protected:
  ~N_Observer() = default;
};

// Called with the extension observer when its host observer is deleted (observers made by
// N_CreateObserverOnStrand with a hook).
class N_ObserverDeleteHook {
 public:
  virtual void N_OnObserverDeleted(N_Observer* observer) = 0;

 protected:
  ~N_ObserverDeleteHook() = default;
};

// The host side of an extension observer. Times of N_PostAt are ticks since 1 January 1601.
class N_ObserverImpl {
 public:
  virtual void N_Post(const N_MessageHolder* message) = 0;
  virtual void N_PostAt(const N_MessageHolder* message, int64_t fileTime) = 0;
  virtual N_Queue* N_GetQueue() = 0;

 protected:
  ~N_ObserverImpl() = default;
};

// A set of observers an extension notifies, or the observable side of a program object.
class N_ObservableImpl {
 public:
  virtual void N_AttachObserver(N_Observer* observer) = 0;
  virtual void N_DetachObserver(N_Observer* observer) = 0;
  virtual void N_Notify(const N_MessageHolder* message) = 0;
  virtual void N_NotifyAt(const N_MessageHolder* message, int64_t fileTime) = 0;
  virtual N_Queue* N_GetQueue() = 0;

 protected:
  ~N_ObservableImpl() = default;
};

// ---- messages of the extension interface -----------------------------------------------------

// A link's status: 0 the main account's executor link lost, 1 linked, 2 the quote link lost,
// 3 the quote link back. GetSymbol answers the message's text.
class N_MsgLinkStatus : public N_Message {
 public:
  virtual int32_t GetStatus() const = 0;

 protected:
  ~N_MsgLinkStatus() = default;
};

// The extension window's group symbol changed; GetSymbol answers it.
class N_MsgSymbolChanged : public N_Message {
 protected:
  ~N_MsgSymbolChanged() = default;
};

// A short-locate limit of the symbol (GetSymbol): -1 when it was removed; the initial flag is
// 1 for the full list sent after the start, 0 for changes.
class N_MsgShortLimitChange : public N_Message {
 public:
  virtual int32_t GetLimit() const = 0;
  virtual int32_t GetInitialFlag() const = 0;

 protected:
  ~N_MsgShortLimitChange() = default;
};

// ---- iterators -----------------------------------------------------------------------------
// The begin and end objects live inside the object that hands them out; an extension walks
// with copies made by N_Clone and gives back only those, with N_Release.

class N_OrderListIterator {
 public:
  virtual N_OrderListIterator* N_Clone() const = 0;
  virtual void N_Release() = 0;
  virtual bool N_Equals(const N_OrderListIterator* other) const = 0;
  virtual void N_Next() = 0;
  virtual const N_Order* N_Get() const = 0;
  virtual const void* N_CurrentNode() const = 0;

 protected:
  ~N_OrderListIterator() = default;
};

class N_PositionListIterator {
 public:
  virtual N_PositionListIterator* N_Clone() const = 0;
  virtual void N_Release() = 0;
  virtual bool N_Equals(const N_PositionListIterator* other) const = 0;
  virtual void N_Next() = 0;
  virtual const N_Position* N_Get() const = 0;
  virtual const void* N_CurrentNode() const = 0;

 protected:
  ~N_PositionListIterator() = default;
};

// Walks the locate limits in symbol order; N_Get answers the symbol.
class N_LocateSymbolIterator {
 public:
  virtual N_LocateSymbolIterator* N_Clone() const = 0;
  virtual void N_Release() = 0;
  virtual bool N_Equals(const N_LocateSymbolIterator* other) const = 0;
  virtual void N_Next() = 0;
  virtual const char* N_Get() const = 0;
  virtual const void* N_CurrentNode() const = 0;

 protected:
  ~N_LocateSymbolIterator() = default;
};

// Walks a sort's elements; N_Get answers an element's view.
class N_SortIndexIteratorBase {
 public:
  virtual N_SortIndexIteratorBase* N_Clone() const = 0;
  virtual void N_Release() = 0;
  virtual bool N_Equals(const N_SortIndexIteratorBase* other) const = 0;
  virtual void N_Next() = 0;
  virtual void N_Previous() = 0;
  virtual void* N_Get() const = 0;
  virtual const void* N_CurrentNode() const = 0;

 protected:
  ~N_SortIndexIteratorBase() = default;
};

// ---- orders, positions, the account ----------------------------------------------------------

class N_Order {
 public:
  virtual int32_t N_GetReferenceId() const = 0;
  virtual int32_t N_GetOrderId() const = 0;
  virtual const char* N_GetSymbol() const = 0;
  virtual char N_GetSide() const = 0;
  virtual int32_t N_GetOrderShares() const = 0;
  virtual double N_GetPrice() const = 0;
  virtual const char* N_GetAuxText1() const = 0;
  virtual const char* N_GetAuxText2() const = 0;
  virtual const char* N_GetMarket() const = 0;
  virtual const char* N_GetContra() const = 0;
  virtual uint8_t N_IsMarketOrder() const = 0;
  virtual int32_t N_GetTimeInForce() const = 0;
  virtual bool N_IsDirectBookOrder() const = 0;
  virtual int32_t N_GetAuxValue() const = 0;
  virtual double N_GetAuxPrice1() const = 0;
  virtual double N_GetExecutedValue() const = 0;
  virtual double N_GetAveragePrice() const = 0;
  virtual int32_t N_GetExecutedShares() const = 0;
  virtual int32_t N_GetActiveShares() const = 0;
  virtual N_ExecutionListIterator* N_ExecutionsBegin() const = 0;
  virtual N_ExecutionListIterator* N_ExecutionsEnd() const = 0;
  virtual double N_GetAuxPrice2() const = 0;
  virtual int64_t N_GetEnterTime() const = 0;
  virtual int64_t N_GetCancelTime() const = 0;
  virtual int64_t N_GetEnterMillis() const = 0;
  virtual int64_t N_GetTime2Millis() const = 0;
  virtual int64_t N_GetCancelMillis() const = 0;
  virtual int64_t N_GetTime3Millis() const = 0;
  virtual bool N_GetSnapshotFlag() const = 0;
  virtual int32_t N_GetRejectedShares() const = 0;
  virtual int32_t N_GetKilledShares() const = 0;
  virtual int32_t N_GetAddedLiquidity() const = 0;
  virtual int32_t N_GetAddedLiquidityExecutions() const = 0;
  virtual int32_t N_GetRemovedLiquidity() const = 0;
  virtual int32_t N_GetRemovedLiquidityExecutions() const = 0;
  virtual double N_GetClosedPL() const = 0;
  virtual double N_GetCBClosedPL() const = 0;
  virtual const char* N_GetListingCode() const = 0;
  virtual double N_GetMarginRequirement() const = 0;
  virtual int32_t N_IsValid() const = 0;

 protected:
  ~N_Order() = default;
};

class N_Position {
 public:
  virtual const char* N_GetSymbol() const = 0;
  virtual int32_t N_IsValid() const = 0;
  virtual int32_t N_GetShares() const = 0;
  virtual double N_GetCost() const = 0;
  virtual double N_GetCBCost() const = 0;
  virtual double N_GetAverageCost() const = 0;
  virtual double N_GetCBAverageCost() const = 0;
  virtual double N_GetClosedPL() const = 0;
  virtual double N_GetCBClosedPL() const = 0;
  virtual double N_GetOpenPL() const = 0;
  virtual double N_GetCBOpenPL() const = 0;
  virtual double N_GetMarkedPL() const = 0;
  virtual double N_GetCostBasis() const = 0;
  virtual double N_GetCBCostBasis() const = 0;
  virtual double N_GetAuxFigure() const = 0;
  virtual double N_GetValue() const = 0;
  virtual double N_GetLongValue() const = 0;
  virtual double N_GetShortValue() const = 0;
  virtual double N_GetDollarValue() const = 0;
  virtual double N_GetLongDollarValue() const = 0;
  virtual double N_GetShortDollarValue() const = 0;
  virtual double N_GetMarginRequirement() const = 0;
  virtual double N_GetRequirementFactor() const = 0;
  virtual double N_GetMarkPrice() const = 0;
  virtual int32_t N_GetActiveOrderCount() const = 0;
  virtual int32_t N_GetActiveBuyOrderCount() const = 0;
  virtual int32_t N_GetActiveSellOrderCount() const = 0;
  virtual int32_t N_GetSharesTraded() const = 0;
  virtual int32_t N_GetTradeCount() const = 0;
  virtual int32_t N_GetExecutionCount() const = 0;
  virtual int32_t N_GetAddedLiquidity() const = 0;
  virtual int32_t N_GetAddedLiquidityCount() const = 0;
  virtual int32_t N_GetRemovedLiquidity() const = 0;
  virtual int32_t N_GetRemovedLiquidityCount() const = 0;
  virtual N_OrderListIterator* N_OrdersBegin() const = 0;
  virtual N_OrderListIterator* N_OrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveBuyOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveBuyOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveSellOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveSellOrdersEnd() const = 0;
  virtual N_ExecutionListIterator* N_ExecutionsBegin() const = 0;
  virtual N_ExecutionListIterator* N_ExecutionsEnd() const = 0;
  virtual N_ExecutionListIterator* N_BuyExecutionsBegin() const = 0;
  virtual N_ExecutionListIterator* N_BuyExecutionsEnd() const = 0;
  virtual N_ExecutionListIterator* N_SellExecutionsBegin() const = 0;
  virtual N_ExecutionListIterator* N_SellExecutionsEnd() const = 0;
  virtual N_ExecutionListIterator* N_OpenLotsBegin() const = 0;
  virtual N_ExecutionListIterator* N_OpenLotsEnd() const = 0;

 protected:
  ~N_Position() = default;
};

// The extension's main account: a mirror on the extension's thread, answered from memory.
// Requests are queued to the account and answered through the observers.
class N_Account : public N_Observable {
 public:
  virtual const char* N_GetAccountName() const = 0;
  virtual const char* N_GetMarginGroup() const = 0;
  virtual double N_GetLeverage() const = 0;
  // The reference id is written to *referenceId when it is given.
  virtual void N_SendOrder(const N_Summary* summary, int32_t orderType, char side, int32_t shares, double price,
                           const char* route, int32_t requestA, uint8_t noConfirm, int32_t requestB,
                           uintptr_t requestWord, const char* routeSuffix, int32_t* referenceId,
                           const char* requestText) = 0;
  virtual bool N_CancelOrder(const N_Order* order) = 0;
  virtual double N_GetClosedPL() const = 0;
  virtual double N_GetOpenPL() const = 0;
  virtual double N_GetMarkedPL() const = 0;
  virtual double N_GetNetMarkedPL() const = 0;
  virtual double N_GetClosedPLLow() const = 0;
  virtual double N_GetClosedPLHigh() const = 0;
  virtual double N_GetValueHigh() const = 0;
  virtual double N_GetDollarValueHigh() const = 0;
  virtual double N_GetBPInUse() const = 0;
  virtual double N_GetBuyingPower() const = 0;
  virtual double N_GetBaseBP() const = 0;
  virtual double N_GetFloatingBP() const = 0;
  virtual double N_GetEquity() const = 0;
  virtual double N_GetRunningBalance() const = 0;
  virtual double N_GetValue() const = 0;
  virtual double N_GetLongValue() const = 0;
  virtual double N_GetShortValue() const = 0;
  virtual double N_GetDollarValue() const = 0;
  virtual double N_GetLongDollarValue() const = 0;
  virtual double N_GetShortDollarValue() const = 0;
  virtual double N_GetNetDollarValue() const = 0;
  virtual int32_t N_GetOpenPositionCount() const = 0;
  virtual int32_t N_GetLongPositionCount() const = 0;
  virtual int32_t N_GetShortPositionCount() const = 0;
  virtual int32_t N_GetActiveOrderCount() const = 0;
  virtual int32_t N_GetActiveBuyOrderCount() const = 0;
  virtual int32_t N_GetActiveSellOrderCount() const = 0;
  virtual int32_t N_GetSharesTraded() const = 0;
  virtual int32_t N_GetTradeCount() const = 0;
  virtual int32_t N_GetExecutionCount() const = 0;
  virtual int32_t N_GetAddedLiquidity() const = 0;
  virtual int32_t N_GetAddedLiquidityExecutions() const = 0;
  virtual int32_t N_GetRemovedLiquidity() const = 0;
  virtual int32_t N_GetRemovedLiquidityExecutions() const = 0;
  virtual int32_t N_GetLocateShares(const char* symbol) const = 0;
  virtual const N_Position* N_FindPosition(const char* symbol) const = 0;
  virtual N_PositionListIterator* N_PositionsBegin() const = 0;
  virtual N_PositionListIterator* N_PositionsEnd() const = 0;
  virtual N_PositionListIterator* N_OpenPositionsBegin() const = 0;
  virtual N_PositionListIterator* N_OpenPositionsEnd() const = 0;
  virtual N_PositionListIterator* N_LongPositionsBegin() const = 0;
  virtual N_PositionListIterator* N_LongPositionsEnd() const = 0;
  virtual N_PositionListIterator* N_ShortPositionsBegin() const = 0;
  virtual N_PositionListIterator* N_ShortPositionsEnd() const = 0;
  virtual const N_Order* N_FindOrder(int32_t referenceId) const = 0;
  virtual const N_Order* N_FindOrderById(int32_t orderId) const = 0;
  virtual N_OrderListIterator* N_OrdersBegin() const = 0;
  virtual N_OrderListIterator* N_OrdersEnd() const = 0;
  virtual N_OrderListIterator* N_BuyOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_BuyOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_SellOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_SellOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveBuyOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveBuyOrdersEnd() const = 0;
  virtual N_OrderListIterator* N_ActiveSellOrdersBegin() const = 0;
  virtual N_OrderListIterator* N_ActiveSellOrdersEnd() const = 0;
  virtual bool N_CloseAllPositions(int32_t kindMask, int32_t sideMask) = 0;
  virtual bool N_CancelAllOrders(int32_t orderTimeMask, int32_t orderSideMask, int32_t positionKindMask,
                                 int32_t positionSideMask) = 0;
  virtual void N_CancelPositionOrders(const N_Position* position, int32_t orderTimeMask, int32_t orderSideMask) = 0;
  virtual N_LocateSymbolIterator* N_LocateSymbolsBegin() const = 0;
  virtual N_LocateSymbolIterator* N_LocateSymbolsEnd() const = 0;
  virtual bool N_SendOrderBasic(const char* symbol, int32_t orderType, char side, int32_t shares, int32_t priceKind,
                                double priceOrOffset, const char* route, int32_t requestA, uint8_t noConfirm,
                                int32_t requestB, uintptr_t requestWord, const char* routeSuffix, int32_t* referenceId,
                                const char* requestText) = 0;

 protected:
  ~N_Account() = default;
};

// ---- sort objects ------------------------------------------------------------------------------

// An extension's ordering of its elements. Its count is the block behind count (AddRef
// answers false once the operator is going away).
class N_SortOperator {
 public:
  virtual bool N_Filter(const void* element) = 0;
  virtual bool N_Less(const void* a, const void* b) = 0;

  N_Buffer* count = nullptr;

 protected:
  ~N_SortOperator() = default;
};

// Which market summaries a sort wants (the symbol and two further values of the market sorter).
class N_SymbolFilterStatic {
 public:
  virtual bool N_Accept(const char* symbol, int64_t value1, int64_t value2) = 0;

  N_Buffer* count = nullptr;

 protected:
  ~N_SymbolFilterStatic() = default;
};

using N_SortConstruct = void (*)(void* element, N_Sort* sort, uint64_t key);
using N_SortDestroy = void (*)(void* element);

class N_Sort : public N_Observable {
 public:
  virtual void N_AddElement(uint64_t key) = 0;
  virtual void N_ElementChanged(void* view) = 0;
  virtual void UpdateSort(N_SortOperator* sortOperator, int32_t rows, int32_t firstRow) = 0;
  virtual void UpdateSortRange(int32_t rows, int32_t firstRow) = 0;
  virtual N_SortOperator* N_GetSortOperator() const = 0;
  virtual N_SortIndexIteratorBase* N_Begin() = 0;
  virtual N_SortIndexIteratorBase* N_End() = 0;
  // The market sorter's three calls, not the extension's.
  virtual bool AcceptSymbol(const char* symbol, int64_t value1, int64_t value2) = 0;
  virtual void AddSummaryElement(N_Summary* summary) = 0;
  virtual void RemoveSummaryElement(N_Summary* summary) = 0;

 protected:
  ~N_Sort() = default;
};

// The elements that entered and left a sort's row window, and the number passing its filter.
class N_MsgSortUpdate : public N_Message {
 public:
  virtual int32_t GetPassCount() const = 0;
  virtual N_SortIndexIteratorBase* GetEnteredBegin() const = 0;
  virtual N_SortIndexIteratorBase* GetEnteredEnd() const = 0;
  virtual N_SortIndexIteratorBase* GetLeftBegin() const = 0;
  virtual N_SortIndexIteratorBase* GetLeftEnd() const = 0;
  virtual N_Sort* GetSort() const = 0;

 protected:
  ~N_MsgSortUpdate() = default;
};

// ---- the application ---------------------------------------------------------------------------

// The C library's broken-down time: month 0-11, years since 1900, day of week 0 = Sunday.
struct N_CalendarTime {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t dayOfMonth;
  int32_t month;
  int32_t year;
  int32_t dayOfWeek;
  int32_t dayOfYear;
  int32_t daylightSaving;
};

class N_Application {
 public:
  virtual const char* N_GetAppVersion() = 0;
  virtual HWND N_GetMainWnd() = 0;
  virtual N_Account* N_GetAccount() = 0;
  virtual void N_WriteAppLog(const char* text) = 0;
  virtual void N_WriteExtensionLog(const char* text) = 0;
  virtual void N_AddMessageToAppWnd(const char* text) = 0;
  // Only the low 24 bits of the colour count.
  virtual void N_AddMessageToExtensionWnd(const char* text, uint32_t colour) = 0;
  virtual N_Summary* N_CreateSummary(const char* symbol) = 0;
  virtual void N_DestroySummary(N_Summary* summary) = 0;
  virtual bool N_IsNyseSymbol(const char* symbol) = 0;
  virtual void N_GetEasternTime(N_CalendarTime* out) = 0;
  virtual void N_GetEasternClock(int32_t* hour, int32_t* minute, int32_t* second) = 0;
  // Seconds since 1970 of the current day's Eastern midnight.
  virtual int64_t N_GetMidnightSeconds() = 0;
  virtual void N_MillisecondsToEasternTime(int32_t milliseconds, N_CalendarTime* out) = 0;
  // Valid until the extension is unloaded.
  virtual const char* N_GetLinkedSymbol() = 0;
  virtual void N_ChangeLinkedSymbol(const char* symbol) = 0;
  virtual void N_AttachAppObserver(N_Observer* observer) = 0;
  virtual void N_DetachAppObserver(N_Observer* observer) = 0;
  virtual void N_SubscribeToImbalances(N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromImbalances(N_Observer* observer) = 0;
  virtual void N_SubscribeToLevel1(const char* symbol, N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromLevel1(const char* symbol, N_Observer* observer) = 0;
  virtual void N_SubscribeToTrades(const char* symbol, N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromTrades(const char* symbol, N_Observer* observer) = 0;
  virtual void N_SubscribeToLevel2(const char* symbol, N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromLevel2(const char* symbol, N_Observer* observer) = 0;
  virtual bool N_SubscribeToEcnList(N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromEcnList(N_Observer* observer) = 0;
  virtual void N_SubscribeToEcnBook(const char* market, const char* symbol, N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromEcnBook(const char* market, const char* symbol, N_Observer* observer) = 0;
  virtual void N_SubscribeToMarketStatus(N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromMarketStatus(N_Observer* observer) = 0;
  virtual N_FullQuote* N_CreateFullQuote(const char* symbol) = 0;
  virtual void N_DestroyFullQuote(N_FullQuote* quote) = 0;
  virtual bool N_IsAccountLinked() = 0;
  virtual bool N_IsQuoteLinked() = 0;
  virtual char N_GetMarketStatus() = 0;
  virtual bool N_ReservedFlag() = 0;
  virtual void N_SubscribeToIndications(N_Observer* observer) = 0;
  virtual void N_UnsubscribeFromIndications(N_Observer* observer) = 0;
  virtual N_Summary* N_FindSummary(const char* symbol) = 0;
  virtual N_FullQuote* N_FindFullQuote(const char* symbol) = 0;
  virtual int32_t N_GetLevel1UseCount(const char* symbol) = 0;
  virtual int32_t N_GetLevel1ObserverCount(const char* symbol) = 0;
  virtual int32_t N_GetFullQuoteUseCount(const char* symbol) = 0;
  virtual int32_t N_GetTradesObserverCount(const char* symbol) = 0;
  virtual int32_t N_GetLevel2ObserverCount(const char* symbol) = 0;
  virtual int32_t N_GetEcnBookObserverCount(const char* market, const char* symbol) = 0;
  // A block with count 1 (the caller's), or null.
  virtual N_Buffer* N_AllocBuffer(uint64_t size) = 0;
  virtual void N_DeleteObserver(N_ObserverImpl* observer) = 0;
  virtual N_ObserverImpl* N_CreateObserver(N_Observer* observer) = 0;
  virtual N_ObserverImpl* N_CreateObserverOnStrand(N_Observer* observer, N_Strand* strand,
                                                   N_ObserverDeleteHook* deleteHook) = 0;
  virtual N_ObservableImpl* N_CreateObservable(N_Strand* strand) = 0;
  virtual void N_DestroyObservable(N_ObservableImpl* observable) = 0;
  virtual N_Strand* N_GetExtensionStrand() = 0;
  virtual N_Thread* N_GetCurrentThread() = 0;
  virtual N_Strand* N_GetCurrentStrand() = 0;
  virtual N_Strand* N_CreateStrand(N_Port* port) = 0;
  virtual void N_DestroyStrand(N_Strand* strand) = 0;
  virtual N_TlsKey N_AllocTls() = 0;
  virtual void N_FreeTls(N_TlsKey key) = 0;
  virtual void* N_GetTls(N_TlsKey key) = 0;
  virtual void N_SetTls(N_TlsKey key, void* value, N_TlsDestroy destroy) = 0;
  virtual N_Sort* N_CreateSort(N_SortOperator* sortOperator, int32_t rows, int32_t firstRow, N_Strand* strand,
                               uint64_t elementSize, uint64_t elementAlignment, uint32_t viewOffset,
                               N_SortConstruct construct, N_SortDestroy destroy) = 0;
  virtual void N_DestroySort(N_Sort* sort) = 0;
  virtual void N_AddMarketSummaryElements(N_Sort* sort, N_SymbolFilterStatic* filter) = 0;
  virtual N_Summary* N_CreateSummaryOnStrand(N_Summary* source, N_Strand* strand) = 0;
  // Ticks since 1601 of the current day's Eastern midnight.
  virtual int64_t N_GetMidnightFileTime() = 0;
  virtual N_EventPort* N_GetExtensionEventPort() = 0;
  virtual N_EventPort* N_CreateEventPort() = 0;
  virtual int32_t N_ReleaseEventPort(N_EventPort* port) = 0;
  virtual bool N_MarketSummariesAllowed() = 0;
  virtual bool N_IsDirectConnection() = 0;

 protected:
  ~N_Application() = default;
};

// ---- the host ----------------------------------------------------------------------------------

class N_ApiHost {
 public:
  // The calling extension's application, or null for a module the program did not start.
  virtual N_Application* GetApplication(N_Module module) = 0;
  // Asks the program to stop the extension.
  virtual void ExitExtension(N_Module module, int32_t code) = 0;
  // A host observer bound to the calling thread, or null.
  virtual N_ObserverImpl* CreateObserver(N_Observer* observer) = 0;
  virtual void DestroyObserver(N_ObserverImpl* observer) = 0;
  virtual void Reserved1() = 0;
  virtual void Reserved2() = 0;

 protected:
  ~N_ApiHost() = default;
};

}  // namespace nbrt::NimbrelTrader

// ---- what an extension exports -----------------------------------------------------------------
// The version function, or else all four version data, is required; the rest is optional. All
// entry points run on the extension's own thread.
#define NB_EXTENSION_EXPORT extern "C" __attribute__((visibility("default")))

NB_EXTENSION_EXPORT uint64_t NBGetAPIVersion();
NB_EXTENSION_EXPORT uint64_t NBGetAPIVersionManual();
NB_EXTENSION_EXPORT uint32_t nbApiVMajor;
NB_EXTENSION_EXPORT uint32_t nbApiVCompat;
NB_EXTENSION_EXPORT uint32_t nbApiVMinor;
NB_EXTENSION_EXPORT uint32_t nbApiVDebug;
// Marks a beta build, which the program refuses.
NB_EXTENSION_EXPORT uint32_t nbApiVBeta;
NB_EXTENSION_EXPORT int32_t NBInitInstance();
NB_EXTENSION_EXPORT int32_t NBExitInstance();
// Non-zero: the message was consumed.
NB_EXTENSION_EXPORT int32_t NBPreTranslateMessage(plat::MSG* message);
// Called once, as the body of a work item.
NB_EXTENSION_EXPORT void NBEventLoopProc();
