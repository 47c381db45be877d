/*
 * Keeps the portfolio-margin service informed of one account's positions and hands the gross
 * margin it answers with to this object's observers. Messages from the account and the service
 * meet in HandleMessage, which acts at once or schedules SendStep or PublishStep after kDelay.
 * SendStep posts a full list first and afterwards only the differences against sent_, the record
 * of what was last posted. A lost connection clears that record, so the next send is a full list
 * again. The service is held weakly and looked up again when account history arrives.
 */
#include "Business/accounts/PMSubscriptionImpl.h"

#include <cmath>
#include <set>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "net/InternalMessages.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nborders::SymData;

namespace InternalMessages = nbnet::InternalMessages;

namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;

namespace nbaccounts {

using namespace PortfolioMarginMessages;

namespace {
// Option data decides before the spelling of the symbol does: a symbol starting with '!' or '.'
// passes only when its data carries an option.
bool PMPasses(const SymData* data, const std::string& symbol) {
  if (data && data->option) return true;
  return symbol.empty() || (symbol[0] != '!' && symbol[0] != '.');
}

// Both branches of SendStep take their keys from here. If one used the raw symbol instead, an
// option would look like one position gone and another one new.
std::string PMKeyOf(const SymData* data, const std::string& symbol) {
  return data && data->option ? OptionInfoTexts::GetPortfolioMarginSymbol(*data->option) : symbol;
}
}  // namespace

PMSubscriptionImpl::PMSubscriptionImpl(Account* account) : PMSubscriptionImpl(account, account) {}

PMSubscriptionImpl::PMSubscriptionImpl(Account* account, Observer* notified)
    : Observer(account->Queue()),
      Observable(account->Queue()),
      send_([this] { SendStep(); }),
      publish_([this] { PublishStep(); }),
      service_(account->Services().PortfolioMargin()),
      account_(account),
      notified_(notified),
      grossMargin_(std::nan("")) {
  accountAttachment_ = account->AttachReturningAttachment(
      this, {AccountMessages::kAccountHistoryReceived, AccountMessages::kOrderChange});
  if (notified_) notifiedAttachment_ = AttachReturningAttachment(notified_, {ObserverSet::kAll});
  // Without a service at this point nothing is scheduled, and the first send waits for
  // kAccountHistoryReceived.
  if (auto service = service_.lock()) {
    AttachService(service);
    send_.ScheduleAfter(kDelay);
  }
}

PMSubscriptionImpl::~PMSubscriptionImpl() {
  fullListSent_ = false;
  sent_.clear();
  // The removal has to go out before service_ is reset below, because Post reaches the service
  // through that weak pointer.
  if (auto service = service_.lock()) Post(MsgReqRemoveUpdate::New(nullptr, account_->name));
  serviceAttachment_ = attachment();
  notifiedAttachment_ = attachment();
  accountAttachment_ = attachment();
  service_.reset();
}

std::string PMSubscriptionImpl::GetName() const { return "PMSubscription - " + account_->name; }

void PMSubscriptionImpl::AttachService(const std::shared_ptr<ServicePortfolioMargin>& service) {
  serviceAttachment_ = service->AttachReturningAttachment(this, {ObserverSet::kAll});
}

void PMSubscriptionImpl::Post(NBPtr::buffer_ptr message) {
  auto service = service_.lock();
  if (!service || !message) return;
  // release() gives up this pointer's ownership, so a buffer the service does not accept has to be
  // released by hand or it would leak.
  NimbrelTrader::N_Buffer* b = message.release();
  if (!service->PostCallItem(service->Slot(), b)) b->Release();
}

void PMSubscriptionImpl::SendStep() {
  auto service = service_.lock();
  // fullListSent_ is still untouched here, so an attempt without a connection leaves the full list
  // due for the next call.
  if (!service || !service->IsConnected()) return;
  if (!fullListSent_) {
    fullListSent_ = true;
    sent_.clear();
    for (const auto& [symbol, position] : account_->positions) {
      if (!position) continue;
      const SymData* data = position->symData.get();
      if (!PMPasses(data, symbol)) continue;
      // An option is listed even at 0 shares, while another symbol is listed only when shares are
      // held.
      if ((data && data->option) || position->shares != 0) sent_[PMKeyOf(data, symbol)] = position->shares;
    }
    Post(MsgReqUpdate::New(nullptr, account_->name, std::vector<PMPosition>(sent_.begin(), sent_.end())));
    return;
  }
  // changes is what gets posted, current becomes the new sent_, and present holds the keys still
  // in the account. With sent_ at A 100 and B 50 and the account now at A 80 and C 20, changes is
  // A 80, B 0, C 20 and current is A 80, C 20.
  std::map<std::string, int32_t> changes, current;
  std::set<std::string> present;
  for (const auto& [symbol, position] : account_->positions) {
    if (!position) continue;
    const SymData* data = position->symData.get();
    if (!PMPasses(data, symbol)) continue;
    const std::string key = PMKeyOf(data, symbol);
    present.insert(key);
    auto it = sent_.find(key);
    if (it == sent_.end() || it->second != position->shares) changes[key] = position->shares;
    // Only positions held are kept as sent: one at 0 is reported again at every step.
    if (position->shares != 0) current[key] = position->shares;
  }
  // A position gone from the account is reported once with 0, then forgotten (without this the
  // service would keep pricing a position the account no longer holds).
  for (const auto& [key, quantity] : sent_)
    if (!present.count(key)) changes[key] = 0;
  if (changes.empty()) return;
  sent_ = std::move(current);
  Post(MsgReqAddPosition::New(nullptr, account_->name, std::vector<PMPosition>(changes.begin(), changes.end())));
}

void PMSubscriptionImpl::PublishStep() {
  // The margin is NaN until the service has answered, and observers receive that NaN as it is.
  NBPtr::buffer_ptr p = MsgGrossMargin::New(nullptr, account_->name, grossMargin_);
  if (p) Notify(p);
}

void PMSubscriptionImpl::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionEstablished:
      SendStep();
      return;
    case InternalMessages::kConnectionLost:
    case InternalMessages::kConnectionFailed:
      fullListSent_ = false;
      sent_.clear();
      grossMargin_ = std::nan("");
      // Published directly rather than through the delay, so observers drop the old margin at
      // once.
      PublishStep();
      return;
    case AccountMessages::kOrderChange:
      if (static_cast<const AccountMessages::MsgOrderChange*>(message)->kind == 3) send_.ScheduleAfter(kDelay);
      return;
    case AccountMessages::kAccountHistoryReceived:
      if (!service_.lock()) {
        auto service = account_->Services().PortfolioMargin();
        service_ = service;
        if (!service) return;
        AttachService(service);
      }
      send_.ScheduleAfter(kDelay);
      return;
    case kRspSnapshot:
    case kRspUpdate:
    case kRspAddPosition: {
      auto* m = static_cast<const MsgRspSimpleResult*>(message);
      // The service attachment asks for all messages, so the account name decides whether an
      // answer belongs here.
      if (m->account != account_->name) return;
      grossMargin_ = m->value;
      publish_.ScheduleAfter(kDelay);
      return;
    }
    case kRspError: {
      auto* m = static_cast<const MsgRspError*>(message);
      if (m->account == account_->name) account_->LogLine("PMSubscription", m->account + " - " + m->error);
      return;
    }
    default:
      return;
  }
}

}  // namespace nbaccounts
