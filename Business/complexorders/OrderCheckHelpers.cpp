/*
 * Builds the messages, confirmation rows and captions that order checks hand out, and lends order
 * numbers from an account's counter. The message makers all end in MakeAccountMessageText and the
 * row makers in MakeRow, so a change to either reaches every kind. Nothing is shared between calls
 * except the account's counter, which the reservation moves on construction and may move back on
 * destruction.
 */
#include "Business/complexorders/OrderCheckHelpers.h"

#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderRequest.h"
#include "net/InternalMessages.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::MakeAccountMessage;
using nbaccounts::OrderConfirmerDetail;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbnet::EditMessage;

using nbrt::AppendFixed;
using nbrt::FormatDuration;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;
using nbrt::kTifSettingDay;

namespace nbcomplexorders {

namespace {
constexpr const char* kBuyingPowerWarning = "90% of buying power reached";
constexpr const char* kOpenCloseRefusal = "Option Positions Must Be Closed Before New Opening Contracts";
}  // namespace

// The raw requester pointer is taken before source is moved away. The payload then holds the
// owning reference, so the address stays valid as long as the message lives.
NBPtr::buffer_ptr MakeAccountMessageText(Account* account, std::string text, std::shared_ptr<void> source) {
  const void* requester = source.get();
  NBPtr::buffer_ptr p = AccountMessages::MsgAccountMessage::Make(account, std::move(text), requester);
  if (auto* m = EditMessage<AccountMessages::MsgAccountMessage>(p)) m->payload = std::move(source);
  return p;
}

NBPtr::buffer_ptr MakeAccountMessage(Account* account, std::shared_ptr<void> source) {
  return MakeAccountMessageText(account, {}, std::move(source));
}

NBPtr::buffer_ptr MakeBuyingPowerWarning(Account* account) {
  return MakeAccountMessageText(account, kBuyingPowerWarning, nullptr);
}

NBPtr::buffer_ptr MakeOpenCloseRefusal(Account* account, std::shared_ptr<void> source) {
  return MakeAccountMessageText(account, kOpenCloseRefusal, std::move(source));
}

// The number is the counter's value after the increment: with nextOrderId at 41, both the counter
// and the reservation hold 42.
OrderSequenceReservation::OrderSequenceReservation(Account& account)
    : account_(&account), number_(++account.nextOrderId) {}

// An unkept 42 puts the counter back to 41 only while it still stands at 42. If 43 has been taken
// meanwhile, stepping back would hand out 43 twice, so 42 is left as a gap.
OrderSequenceReservation::~OrderSequenceReservation() {
  if (!kept_ && account_->nextOrderId == number_) --account_->nextOrderId;
}

DetailPtr MakeRow(std::string label, std::string value, bool warning, std::string old) {
  return std::make_shared<OrderConfirmerDetail>(std::move(label), std::move(value), warning ? 1 : 0, std::move(old));
}
DetailPtr MakeLabelsRow() { return MakeRow("NCF", "labels"); }
DetailPtr MakeCancelReplaceRow(bool warning) { return MakeRow("", "Replace", warning, "Cancel"); }
DetailPtr MakeSideRow(std::string text) { return MakeRow("Side", std::move(text)); }
DetailPtr MakeMarketRow(std::string value, bool warning, std::string old) {
  return MakeRow("Market", std::move(value), warning, std::move(old));
}
DetailPtr MakeQuantityRow(std::string value, bool warning, std::string old) {
  return MakeRow("Quantity", std::move(value), warning, std::move(old));
}
DetailPtr MakeTypeChangeRow(std::string value, bool warning, std::string old) {
  return MakeRow("Type", std::move(value), warning, std::move(old));
}
DetailPtr MakeTypeRow(std::string value) { return MakeRow("Type", std::move(value)); }
DetailPtr MakeLimitRow() { return MakeRow("Limit", ""); }

// The four named codes are matched before the comparison with kTifSettingDay, so none of them can
// be shown as a duration.
std::string TimeInForceCaption(int32_t timeInForce) {
  switch (timeInForce) {
    case kTifImmediateOrCancel: return "Immediate or Cancel";
    case kTifGoodTillCanceled: return "Good till Cancel";
    case kTifFillOrKill: return "Fill or Kill";
    case kTifGoodTillClose: return "Good till Market Close";
    default: break;
  }
  return timeInForce < kTifSettingDay ? FormatDuration(timeInForce) : "Good For Day";
}

std::string Price4(double value) {
  std::string s;
  AppendFixed(s, value, 2, 4);
  return s;
}

// The result is cut at 63 characters, which only values of about 60 digits reach.
std::string Fixed2(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace nbcomplexorders
