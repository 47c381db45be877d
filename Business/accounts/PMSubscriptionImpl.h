#pragma once
// An account's subscription to the portfolio-margin server: the full list of its positions
// once per connection, then the changes shortly after executions; the server's gross margin
// for the account handed on as MsgGrossMargin.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"

namespace nbaccounts {

class Account;
class ServicePortfolioMargin;

class PMSubscriptionImpl : public nbrt::Observer, public nbrt::Observable {
 public:
  static constexpr int64_t kDelay = 500000;  // 50 ms

  PMSubscriptionImpl(Account* account, nbrt::Observer* notified);
  // The account is also the observer told of the gross margin.
  explicit PMSubscriptionImpl(Account* account);
  ~PMSubscriptionImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override;

  void SendStep();
  void PublishStep();

  double GrossMargin() const { return grossMargin_; }
  const std::map<std::string, int32_t>& Sent() const { return sent_; }
  bool FullListSent() const { return fullListSent_; }

 private:
  void AttachService(const std::shared_ptr<ServicePortfolioMargin>& service);
  void Post(nbrt::NBPtr::buffer_ptr message);

  nbrt::Schedulable send_;
  nbrt::Schedulable publish_;
  std::weak_ptr<ServicePortfolioMargin> service_;
  Account* account_;
  nbrt::Observer* notified_;
  double grossMargin_;
  std::map<std::string, int32_t> sent_;
  bool fullListSent_ = false;
  nbrt::attachment accountAttachment_, serviceAttachment_, notifiedAttachment_;
};

}  // namespace nbaccounts
