#pragma once
// What the trading code shows the trader: the titled blocks of labelled rows of an order
// confirmation, and text notices to the observers of an account (message 305).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Message.h"

namespace nbrt {
class Observable;
}  // namespace nbrt

namespace nbaccounts {

class Account;

// One row of a confirmation; kind 0 is an ordinary row, any other value a warning row.
struct OrderConfirmerDetail {
  std::string label;
  std::string value;
  std::string extra;
  int32_t kind = 0;

  OrderConfirmerDetail(std::string label, std::string value, int32_t kind = 0, std::string extra = {})
      : label(std::move(label)), value(std::move(value)), extra(std::move(extra)), kind(kind) {}

  static std::shared_ptr<OrderConfirmerDetail> Make(const char* label, std::string value, int32_t kind = 0) {
    return std::make_shared<OrderConfirmerDetail>(label, std::move(value), kind);
  }
  static std::shared_ptr<OrderConfirmerDetail> MakeSymbol(std::string value) {
    return Make("Symbol", std::move(value));
  }
};

// A titled block of rows in display order.
struct OrderConfirmerDetails {
  std::string title;
  std::vector<std::shared_ptr<OrderConfirmerDetail>> rows;

  static std::shared_ptr<OrderConfirmerDetails> Make(std::string title = {}) {
    auto d = std::make_shared<OrderConfirmerDetails>();
    d->title = std::move(title);
    return d;
  }
};
using ConfirmationList = std::vector<std::shared_ptr<OrderConfirmerDetails>>;

// The rows as pointers into one shared block in their order: each pointer keeps the whole block
// alive, so a block of rows costs one allocation rather than one a row.
std::vector<std::shared_ptr<OrderConfirmerDetail>> SharedRows(std::vector<OrderConfirmerDetail> rows);

// A text notice of the account, from the calling thread's message memory; empty when the
// memory refuses the block.
nbrt::NBPtr::buffer_ptr MakeAccountMessage(Account* account, std::string text,
                                     std::shared_ptr<void> payload = nullptr);
// Publishes the text to the account's observers (none: nowhere).
void PublishAccountText(Account* account, std::string text);
// Hands the message to the observable and drops the caller's reference.
void NotifyAndRelease(nbrt::Observable& observable, nbrt::NBPtr::buffer_ptr message);

}  // namespace nbaccounts
