#pragma once
// The account's intake queue: messages that must wait (for symbol data, an inside quote, the
// other legs of a complex order, the executor logon's catch-up) are held in dependencies and
// released strictly in arrival order; while anything waits, messages that need nothing wait
// behind it. Interceptors see every later arrival and may take it over. One thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Business/accounts/SymDataRequest.h"
#include "common/NbAdt.h"
#include "runtime/NBPtr.h"
#include "runtime/Schedulable.h"

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbaccounts {

class Account;

class DependencyQueue : public std::enable_shared_from_this<DependencyQueue> {
 public:
  class Dependency : public nbcommon::nb_adt::algebra<Dependency> {
   public:
    virtual ~Dependency() = default;
    virtual void Start() { ScheduleRelease(); }
    // Whether it looks at later arrivals now (one may stop wanting to once it has started).
    virtual bool IsInterceptor() { return false; }
    virtual bool PreHandle(const std::shared_ptr<Dependency>& /*arrival*/) { return false; }
    virtual bool IsReady() { return true; }
    virtual void Handle() = 0;
    // The quote service appeared: look-ups that could not start may start now.
    virtual void OnQuotesAvailable() {}
    // The message the dependency holds, if it holds one.
    virtual const nbrt::Message* HeldMessage() const { return nullptr; }

    void ScheduleRelease();

    std::weak_ptr<DependencyQueue> queue;
    bool intercepting = false;  // listed among the queue's interceptors
  };

  // Made as a shared object (registered for the quote service's arrival).
  static std::shared_ptr<DependencyQueue> Make();
  ~DependencyQueue();

  void Add(std::shared_ptr<Dependency> dependency);
  bool IsEmpty() const { return queue_.empty(); }
  size_t Size() const { return queue_.size(); }
  void Pump();
  // Every live queue starts the look-ups that waited for the quote service.
  static void WakeAll();

 private:
  DependencyQueue();
  void Wake();
  void StopIntercepting(Dependency* d);

  nbrt::Schedulable releaser_;
  std::deque<std::shared_ptr<Dependency>> queue_;
  std::deque<Dependency*> interceptors_;
  uint64_t interceptorRemovals_ = 0;
};

// One message for the account, referenced so that it outlives its delivery. Taking it marks
// it consumed for the connection that received it.
class AccountMessageDependencyBase : public DependencyQueue::Dependency {
 public:
  AccountMessageDependencyBase(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);
  const nbrt::Message* Msg() const { return message_; }
  const nbrt::Message* HeldMessage() const override { return message_; }
  void Handle() override;

  Account* account;
  nbrt::NBPtr::buffer_ptr message;

 protected:
  const nbrt::Message* message_;
};

// A message that waits only for its turn; pooled in the thread's message memory.
class AccountMessageDependency final : public AccountMessageDependencyBase,
                                       public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, AccountMessageDependency> {
 public:
  AccountMessageDependency(Account* account, const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q)
      : AccountMessageDependencyBase(account, message, q) {}
  static std::shared_ptr<DependencyQueue::Dependency> Make(Account* account, const nbrt::Message* message,
                                                           const std::weak_ptr<DependencyQueue>& q);
};

// A message that needs its symbol's data (and, when asked, its inside quote).
class SymDataDependencyBase : public AccountMessageDependencyBase, public L1Lookup {
 public:
  SymDataDependencyBase(Account* account, const std::string& symbol, const nbrt::Message* message, bool wantQuote,
                        const std::weak_ptr<DependencyQueue>& q);
  SymDataDependencyBase(Account* account, const std::string& symbol, const std::string& underlier, double mark,
                        const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q);
  void Start() override;
  bool IsInterceptor() override { return true; }
  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override;
  bool IsReady() override;
  void Handle() override;
  void OnQuotesAvailable() override;
  // The lookup's own readiness, whatever a derived collector adds.
  bool LookupReady() const;

  bool requested = false;
};

class SymDataDependencySimple final
    : public SymDataDependencyBase,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, SymDataDependencySimple> {
 public:
  SymDataDependencySimple(Account* account, const std::string& symbol, const nbrt::Message* message, bool wantQuote,
                          const std::weak_ptr<DependencyQueue>& q)
      : SymDataDependencyBase(account, symbol, message, wantQuote, q) {}
  // Only until its look-up is asked for: an arrival is its chance to ask once the quote
  // service is there, and it never takes one.
  bool IsInterceptor() override { return !requested; }
};

class SymDataDependencyOvernight final
    : public SymDataDependencyBase,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, SymDataDependencyOvernight> {
 public:
  SymDataDependencyOvernight(Account* account, const std::string& symbol, const std::string& underlier, double mark,
                             const nbrt::Message* message, const std::weak_ptr<DependencyQueue>& q)
      : SymDataDependencyBase(account, symbol, underlier, mark, message, q) {}
  // Only until its look-up is asked for: an arrival is its chance to ask once the quote
  // service is there, and it never takes one.
  bool IsInterceptor() override { return !requested; }
};

// A fill or cancel naming a key the account does not know while orders of this account
// still await their acknowledgement: held until the acknowledgement naming that key has
// been processed (live acknowledgements arriving meanwhile are taken over and processed
// first), no order awaits one any more (those taken over count as arrived), or the account
// time-out has passed.
class AwaitAcknowledgementDependency final
    : public AccountMessageDependencyBase,
      public nbcommon::nb_adt::algebra_case<DependencyQueue::Dependency, AwaitAcknowledgementDependency> {
 public:
  AwaitAcknowledgementDependency(Account* account, const nbrt::Message* message, int32_t key, double bid, double ask,
                                 std::shared_ptr<const nborders::SymData> symData, const std::weak_ptr<DependencyQueue>& q);
  void Start() override;
  bool IsInterceptor() override { return true; }
  bool PreHandle(const std::shared_ptr<Dependency>& arrival) override;
  bool IsReady() override;
  void Handle() override;

 private:
  int32_t key_;
  double bid_, ask_;
  std::shared_ptr<const nborders::SymData> symData_;
  std::deque<std::shared_ptr<Dependency>> acknowledgements_;
  bool timedOut_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The sequence number an executor message carries (0: none), and whether it is replayed
// history; used by the logon synchronisation.
int32_t MessageSequence(const nbrt::Message& message);
bool IsHistoryMarked(const nbrt::Message& message);

}  // namespace nbaccounts
