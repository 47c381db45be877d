#pragma once
// Orders held for the user's confirmation: the rows of the confirmation, their warnings, the
// buying-power requirement, the log of the confirmed values and the send through the
// account. Made only by the OrderFactory functions, held by shared pointer, sent once.
// User-interface thread (the account's) only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Business/accounts/OrderRequest.h"
#include "Business/orders/BPAmount.h"
#include "Business/accounts/ConfirmationDetails.h"

namespace nborders {
class Order;
struct SymData;
}  // namespace nborders
namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbaccounts {

class Account;
class OrderModifier;
class OrderSupervisor;
class Position;
struct OrderDesc;


// What a cancel/replace question shows, line by line: index 0 the working order (to cancel),
// index 1 its replacement. An empty stop text draws no stop price line in that column.
struct CancelReplaceQuestion {
  std::string side[2];
  std::string route[2];
  std::string size[2];
  std::string symbol;
  std::string price[2];
  std::string stop[2];
  std::string timeInForce[2];
  bool warning = false;  // a large quantity or projected position: No takes the focus
};

// The process-wide order confirmer. The business code asks; the drawn forms (or a test's
// script) answer through the hooks, and every question is no while nobody is there to ask.
class OrderConfirmer {
 public:
  static OrderConfirmer& Instance();

  // Closeout: yes at once with "CloseoutConfirm" off, else `ask`.
  using Ask = std::function<bool(const std::vector<std::shared_ptr<Position>>& positions, double fraction)>;
  bool AskToConfirmCloseout(const std::vector<std::shared_ptr<Position>>& positions, double fraction);
  Ask ask;

  // The order confirmation of a command's pending orders, and the buying-power requirement
  // question of a replaced complex order.
  using ShowConfirm = std::function<bool(const ConfirmationList& details, Account* account)>;
  bool ShowOrderConfirmDialog(const ConfirmationList& details, Account* account);
  bool ConfirmBPRequirement(const ConfirmationList& details, Account* account);
  ShowConfirm showOrderConfirm;
  ShowConfirm showBPRequirement;

  // A new price for one working order. Asked when "OrderReplaceConfirm" is on or the caller
  // asks regardless; a refusal is published and logged on the account.
  bool ConfirmCancelReplace(Account* account, const std::string& route, double oldPrice, char side, int32_t size,
                            int32_t visibleSize, const std::string& symbol, const std::string& orderType,
                            int32_t timeInForce, double newPrice, bool askRegardless);
  // A full modification from the order modification window; may warn of a large quantity
  // or projected position.
  bool ConfirmCancelReplaceForOrder(Account* account, const OrderModifier& modifier);
  using AskCancelReplace = std::function<bool(const CancelReplaceQuestion& question)>;
  AskCancelReplace askCancelReplace;
};

// A refused confirmation published to the observers of the account (message 305, empty
// payload); nothing without an account.
void ConfirmRejectedNotice(Account* account, const std::string& text);

// Texts of the cancel/replace question: a price with two to four decimals ("Market Price"
// for 0 where the caller says so) and a size with its visible part.
std::string CancelReplacePriceText(double price, bool zeroIsMarket);
std::string CancelReplaceSizeText(int32_t size, int32_t visibleSize);

// "[code]" searched in a tag text: its position, or npos.
size_t FindBracketTag(std::string_view text, std::string_view code);
inline bool HasBracketTag(std::string_view text, std::string_view code) {
  return FindBracketTag(text, code) != std::string_view::npos;
}
// Appends "[code]" unless the text holds it already.
void AppendBracketTag(std::string& text, std::string_view code);

// Who wants to hear of a pending order's fate.
class PendingCallback {
 public:
  virtual ~PendingCallback() = default;
  virtual void OnSend() {}
  virtual void OnDestroyed() {}
  virtual void OnOrderSent(const std::shared_ptr<nborders::Order>& order) {}
  virtual void OnSupervisorSent(const std::shared_ptr<OrderSupervisor>& supervisor) {}
};

class PendingOrder {
 public:
  virtual ~PendingOrder();
  PendingOrder(const PendingOrder&) = delete;
  PendingOrder& operator=(const PendingOrder&) = delete;

  virtual void SendWithSecondaryPrice(double) {}
  virtual void Send();
  virtual const ConfirmationList& GetConfirmation() { return confirmation_; }
  // The confirmation as far as its warnings go: rows that warn of nothing may still be blank
  // (GetConfirmation fills them).
  virtual const ConfirmationList& GetConfirmationToCheck() { return GetConfirmation(); }
  // The warning kinds of the confirmation's rows, all or'ed; none without any details.
  virtual std::optional<int32_t> ConfirmationKinds();
  virtual std::vector<std::string> GetDetailLines() { return {}; }
  virtual std::shared_ptr<nborders::Order> GetOrder() const { return nullptr; }
  // The account it goes to; null when it has none.
  virtual Account* GetAccount() const;
  virtual nborders::BPAmount GetBPRequirement() { return {}; }
  virtual std::shared_ptr<OrderDesc> MakeOrderDesc() { return nullptr; }

  void AddCallback(std::shared_ptr<PendingCallback> callback) { callbacks_.push_back(std::move(callback)); }
  void ForEachCallback(const std::function<void(const std::shared_ptr<PendingCallback>&)>& fn) const;
  // The confirmed rows and the detail lines to the application log.
  virtual void LogSending();
  // Before the next Send: the held lines of the caller (`first`, when given), then these
  // lines when `log`, at once here; an order may write them, and fill the rows its
  // confirmation left blank, once it went.
  virtual void LogSendingWhenSent(bool log, std::function<void()>* first = nullptr) {
    WriteHeld(first);
    if (log) LogSending();
  }

 protected:
  PendingOrder() = default;
  ConfirmationList confirmation_;

 private:
  std::vector<std::shared_ptr<PendingCallback>> callbacks_;
};

// The confirmation warnings: thresholds and actions of the trading settings, equity or option.
namespace OrderWarnings {
int32_t PriceAwayEnabled(nbconfig::QVConfig* config, bool isOption);
int32_t QuantityEnabled(nbconfig::QVConfig* config, bool isOption);
int32_t VolumeEnabled(nbconfig::QVConfig* config, bool isOption);
int32_t ProjectedPositionEnabled(nbconfig::QVConfig* config, bool isOption);
int32_t SpreadEnabled(nbconfig::QVConfig* config, bool isOption);
bool IsPriceAwayFromInside(nbconfig::QVConfig* config, bool isOption, bool isBuy, double price, double bid, double ask, bool isStop,
                           bool isMarket);
bool IsLargeQuantity(nbconfig::QVConfig* config, bool isOption, int32_t shares);
bool IsLowVolume(nbconfig::QVConfig* config, bool isOption, int64_t volume);
bool IsLargeProjectedPosition(nbconfig::QVConfig* config, bool isOption, const std::shared_ptr<Position>& position, bool isBuy, int32_t shares);
int32_t ProjectedPosition(const std::shared_ptr<Position>& position, bool isBuy, int32_t shares);
bool IsWideSpread(nbconfig::QVConfig* config, bool isOption, bool isBuy, double price, double bid, double ask);
}  // namespace OrderWarnings

std::string FormatOrderTypeCaption(double price, std::string_view tags, double secondaryPrice, bool isMarket);

// Side names of the confirmations: "Buy", "Buy To Close", "Sell", "Sell Short"; else empty.
std::string ConfirmSideName(char side);
// Price texts of the confirmations: 2 to 6 decimals.
std::string ConfirmPrice(double value);
// "$" and the amount with ',' between thousands and 2 to 4 decimals.
std::string ConfirmMoney(double value);

namespace OrderFactory {

inline constexpr double kUnboundedRequirement = 3.4028234663852886e38;

// The terms of an ordinary order (the arguments of MakePendingOrder and SendPending).
struct PendingTerms {
  std::shared_ptr<nbmarketdata::Quote> quote;
  Account* account = nullptr;
  std::string route;
  double price = 0;
  int32_t shares = 0;
  char side = 'B';
  int32_t timeInForce = nbrt::kTifDay;
  char displayFlag = 'Y';
  int32_t visibleShares = 0;
  std::string orderType;
  double secondaryPrice = 0;
  char shortConfirmation = ' ';
  std::string shortComment;
  double awayValue = 0;  // a "Done Trade" ticket's commission
  std::string text1 = "Unset", text2 = "Unset";
  int32_t closing = 0;
  int64_t createdAt = 0;  // steady-clock ns of the command's entry; 0: stamped when sent
};

class PendingNormalOrder : public PendingOrder {
 public:
  explicit PendingNormalOrder(PendingTerms terms);
  Account* GetAccount() const override { return terms_.account; }

  void SendWithSecondaryPrice(double secondary) override;
  void Send() override;
  const ConfirmationList& GetConfirmation() override;
  const ConfirmationList& GetConfirmationToCheck() override;
  // Worked out from the terms without making the rows.
  std::optional<int32_t> ConfirmationKinds() override;
  // The lines, or the blank rows alone, are written as the order goes to the link, before it is
  // booked (the account as the order found it), or before the first line the account logs of it.
  void LogSendingWhenSent(bool log, std::function<void()>* first = nullptr) override {
    logWhenSent_ = log;
    fillWhenSent_ = true;
    firstWhenSent_ = first;
  }
  std::vector<std::string> GetDetailLines() override;
  nborders::BPAmount GetBPRequirement() override;
  std::shared_ptr<OrderDesc> MakeOrderDesc() override;

  const PendingTerms& Terms() const { return terms_; }
  const std::string& symbol() const { return symbol_; }
  // What the last Send gave back.
  const SendResults& Results() const { return results_; }

 private:
  bool IsOption() const { return !symbol_.empty() && symbol_[0] == '!'; }
  bool IsStop() const;
  // Reference and order prices of the requirement (fallbackOnZero: the description's wider
  // option fallback).
  std::pair<double, double> ReferenceAndOrderPrice(bool fallbackOnZero) const;

  PendingTerms terms_;
  // The buying-power row, blank until GetConfirmation asks for it.
  std::shared_ptr<OrderConfirmerDetail> requirementRow_;
  bool logWhenSent_ = false, fillWhenSent_ = false, kindsAsked_ = false;
  std::function<void()>* firstWhenSent_ = nullptr;
  std::string symbol_;
  SendResults results_;
};

std::shared_ptr<PendingNormalOrder> MakePendingOrder(const std::shared_ptr<nbmarketdata::Quote>& quote, Account* account,
                                                     std::string route, double price, int32_t shares, char side,
                                                     int32_t timeInForce, char displayFlag, int32_t visibleShares,
                                                     std::string orderType, double secondaryPrice,
                                                     char shortConfirmation, std::string shortComment,
                                                     double awayValue, std::string text1, std::string text2);
std::shared_ptr<PendingNormalOrder> MakePendingOrder(PendingTerms terms);

// Sends the terms through the account's current link; the result of its SendOrder. The
// sending lines, when given, are written as OrderRequest::sendingLog says.
SendResults SendPending(const PendingTerms& terms, std::function<void()>* sendingLog = nullptr);

// The reference price of an order: with the route's reserve setting on, the price of the
// route's venue on the book side the order meets (asks for a buy, bids for a sell), the venue
// found under its book name (RouteBookName); 0 when the venue is not there or its price is
// above 9998.
double VenuePrice(nbconfig::QVConfig* config, const nbmarketdata::Quote& quote, const std::string& route, char side);

// The buying power an order of these terms needs; the unbounded requirement without valid
// symbol data, a zero, invalid amount without an account.
nborders::BPAmount GetBPRequirementFor(Account* account, const std::shared_ptr<const nborders::SymData>& symData, bool isBuy,
                             int32_t shares, double price, bool isStop);

// The requirement a confirmation shows: the sum of the first two parts, whether valid or not
// (the unbounded marker summed without valid symbol data, 0 for the zero amount); 0 when the
// sum is not a finite number.
double ShownRequirement(const nborders::BPAmount& need);

}  // namespace OrderFactory

}  // namespace nbaccounts
