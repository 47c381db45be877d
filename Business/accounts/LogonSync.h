#pragma once
// The executor's logon acceptance held until the account has caught up with the day's
// history: while the account's sequence number C is below the executor's E it asks the
// configuration server for the rest, drops live messages the history covers and defers
// newer ones; it gives up after three replays that do not reach E.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Business/accounts/DependencyQueue.h"

namespace nbaccounts {

class ExecutorLogonAcceptedDependency final
    : public AccountMessageDependencyBase,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, ExecutorLogonAcceptedDependency> {
 public:
  ExecutorLogonAcceptedDependency(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);

  void Start() override;
  bool IsInterceptor() override { return true; }
  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override;
  bool IsReady() override { return synced; }
  void Handle() override;

  // The retry delays' random numbers; rand() unless a test sets its own.
  static std::function<int()>& Random();

  std::vector<std::shared_ptr<Dependency>> deferred;
  std::vector<std::shared_ptr<Dependency>> history;
  int32_t executorSequence;
  int32_t reachedSequence;
  int32_t retries = 0;
  bool synced = false;
  bool rejectLostOrders = false;

 private:
  // The message a plain or symbol-data dependency holds; null for other kinds.
  static const nbrt::Message* HeldMessage(const Dependency& d);
  void OnHistoryEnd(const std::shared_ptr<Dependency>& arrival);
  void Fail();
  void Release();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbaccounts
