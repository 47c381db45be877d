#pragma once
// Small pieces the complex order checks share: the account text messages refusals and
// warnings travel in, the reservation of an order sequence number, the confirmation row
// makers and the time-in-force caption.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/accounts/ConfirmationDetails.h"
#include "runtime/NBPtr.h"

namespace nbaccounts { class Account; }

namespace nbcomplexorders {

// Account text messages (305) of the calling thread's message memory; empty when it gives no
// block. source: the object the message comes from (may be empty).
nbrt::NBPtr::buffer_ptr MakeAccountMessage(nbaccounts::Account* account, std::shared_ptr<void> source);
nbrt::NBPtr::buffer_ptr MakeAccountMessageText(nbaccounts::Account* account, std::string text, std::shared_ptr<void> source);
nbrt::NBPtr::buffer_ptr MakeBuyingPowerWarning(nbaccounts::Account* account);
nbrt::NBPtr::buffer_ptr MakeOpenCloseRefusal(nbaccounts::Account* account, std::shared_ptr<void> source);

// An order number taken from the account's counter: given back when the reservation ends
// unkept and the counter still holds it, so an order that is not sent returns its number.
class OrderSequenceReservation {
 public:
  explicit OrderSequenceReservation(nbaccounts::Account& account);
  ~OrderSequenceReservation();
  OrderSequenceReservation(const OrderSequenceReservation&) = delete;
  OrderSequenceReservation& operator=(const OrderSequenceReservation&) = delete;

  int32_t Number() const { return number_; }
  void Keep() { kept_ = true; }

 private:
  nbaccounts::Account* account_;
  int32_t number_;
  bool kept_ = false;
};

// Confirmation rows: label, value, warning, old value.
using DetailPtr = std::shared_ptr<nbaccounts::OrderConfirmerDetail>;
DetailPtr MakeLabelsRow();
DetailPtr MakeCancelReplaceRow(bool warning);
DetailPtr MakeSideRow(std::string text);
DetailPtr MakeMarketRow(std::string value, bool warning, std::string old);
DetailPtr MakeQuantityRow(std::string value, bool warning, std::string old);
DetailPtr MakeTypeChangeRow(std::string value, bool warning, std::string old);
DetailPtr MakeTypeRow(std::string value);
DetailPtr MakeLimitRow();
DetailPtr MakeRow(std::string label, std::string value, bool warning = false, std::string old = {});

// "Immediate or Cancel", "Good till Cancel", "Fill or Kill", "Good till Market Close" for
// their codes, other values below kTifSettingDay their duration, the rest "Good For Day".
std::string TimeInForceCaption(int32_t timeInForce);

// A price with 2 to 4 decimals.
std::string Price4(double value);
// Fixed with two decimals.
std::string Fixed2(double value);

}  // namespace nbcomplexorders
