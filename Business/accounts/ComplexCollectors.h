#pragma once
// The messages of one complex order handled as one unit: the first message of a set
// (acknowledgements of the day's replay, another device's create requests, or the legs'
// executions of one fill) collects the later ones and is released when the set is complete
// and every leg's symbol data is there.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Business/accounts/DependencyQueue.h"

namespace nborders {
class Order;
}  // namespace nborders

namespace nbaccounts {

// Acknowledgements (205) and create requests (200): complete when the members reach the
// highest leg number seen and the parent has come.
class ComplexSetDependency : public SymDataDependencyBase {
 public:
  ComplexSetDependency(Account* account, const std::string& symbol, const nbrt::Message* message, bool wantQuote,
                       const std::weak_ptr<DependencyQueue>& q);
  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override;
  bool IsReady() override;
  void Handle() override;

  int32_t highestLeg;
  const nbrt::Message* parent = nullptr;
  std::list<std::shared_ptr<Dependency>> members;
  bool isMember = false;
  // A set whose parent came first does not know how many legs follow: it takes legs until a
  // message of anything else arrives (or the account time-out passes), then it is complete.
  bool closed = false;

 protected:
  virtual bool SameSet(const Dependency& arrival) const = 0;
  static int32_t LegOf(const nbrt::Message& m);
  bool ParentFirst() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  void Start() override;
};

class ComplexReceivedDependency final
    : public ComplexSetDependency,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, ComplexReceivedDependency> {
 public:
  ComplexReceivedDependency(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);

 private:
  bool SameSet(const Dependency& arrival) const override;
};

class ComplexCreateOrderDependency final
    : public ComplexSetDependency,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, ComplexCreateOrderDependency> {
 public:
  ComplexCreateOrderDependency(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);

 private:
  bool SameSet(const Dependency& arrival) const override;
};

// Executions of one fill of a complex order: complete when the legs are even by their
// ratios, or after the account time-out without a further execution. A set whose order the
// account does not know times out the same way and its executions are booked one by one,
// as executions of unknown keys are.
class ComplexExecDependency final : public SymDataDependencyBase,
                                    public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, ComplexExecDependency> {
 public:
  ComplexExecDependency(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);
  std::string GetName() const override { return "ComplexExecDependency"; }

  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override;
  bool IsReady() override;
  void Handle() override;
  void TimeOut();

  std::shared_ptr<nborders::Order> order;
  std::vector<int32_t> executedByLeg;
  std::list<std::shared_ptr<Dependency>> members;
  int64_t lastExecution = 0;
  bool complete = false;
  bool timeoutArmed = false;
  bool isMember = false;

 private:
  bool FindOrder();
  bool CheckComplete();
  void CheckTimeoutStarted();
  int32_t Key() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbaccounts
