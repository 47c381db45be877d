/*
 * Packs confirmation rows into one shared allocation, and builds account text messages that reach
 * observers through Notify; a missing account or an empty message ends the publishing quietly.
 */
#include "Business/accounts/ConfirmationDetails.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observable;

namespace nbaccounts {

std::vector<std::shared_ptr<OrderConfirmerDetail>> SharedRows(std::vector<OrderConfirmerDetail> rows) {
  auto block = std::make_shared<std::vector<OrderConfirmerDetail>>(std::move(rows));
  std::vector<std::shared_ptr<OrderConfirmerDetail>> shared;
  shared.reserve(block->size());
  // Each pointer shares the block's reference count but addresses its own row, so the vector must
  // not grow or shrink from here on: a reallocation would leave these addresses dangling.
  for (OrderConfirmerDetail& row : *block) shared.emplace_back(block, &row);
  return shared;
}

NBPtr::buffer_ptr MakeAccountMessage(Account* account, std::string text, std::shared_ptr<void> payload) {
  NBPtr::buffer_ptr message = AccountMessages::MsgAccountMessage::Make(account, std::move(text));
  if (!message) return message;
  // The payload goes in after Make, before anyone else has been handed the message, hence the cast
  // from const.
  auto* m = const_cast<AccountMessages::MsgAccountMessage*>(
      MessageIn<AccountMessages::MsgAccountMessage>(message));
  if (m) m->payload = std::move(payload);
  return message;
}

void PublishAccountText(Account* account, std::string text) {
  if (!account) return;
  NBPtr::buffer_ptr message = MakeAccountMessage(account, std::move(text));
  if (message) NotifyAndRelease(*account, std::move(message));
}

void NotifyAndRelease(Observable& observable, NBPtr::buffer_ptr message) {
  if (!message) return;
  observable.Notify(message);
  message = NBPtr::buffer_ptr();
}

}  // namespace nbaccounts
