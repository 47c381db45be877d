#pragma once
// Symbol data for the accounts: a SymDataRequest fetches a symbol's reference data from the
// quote service when the process-wide table lacks it (static level 1 or index data of the
// symbol or of an option's underlier, and the option's information), and gives up with the
// empty SymData after the account time-out. An L1Lookup adds the symbol's inside quote.
//
// Symbol texts: '!' first marks an option, '.' an index; empty means no symbol.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nborders {
struct OptionInfo;
struct SymData;
}  // namespace nborders

namespace nbsecmaster {
class SecurityMaster;
}  // namespace nbsecmaster

namespace nbaccounts {

// The quote service as the symbol data requests use it. The application sets it when its
// quote service is made (tests set their own); null while there is none.
class SymDataQuotes {
 public:
  virtual ~SymDataQuotes() = default;
  virtual nbrt::attachment Level1StaticSubscription(const std::string& symbol, const nbrt::Observer* observer) = 0;
  virtual nbrt::attachment IndexStaticSubscription(const std::string& symbol, const nbrt::Observer* observer) = 0;
  virtual nbrt::attachment OptionInfoSubscription(const std::string& symbol, const nbrt::Observer* observer) = 0;
  virtual bool ShuttingDown() const { return false; }
  // The requests' debug lines: the application's debug log.
  virtual void DebugLog(const std::string& name, const std::string& text);
  // The information of an option past its expiry, from the security master; the callback runs
  // on the observer's thread, and not at all once the observer is gone. None without a master.
  virtual void RequestExpiredOptionInfo(const std::string& symbol, const std::string& underlier,
                                        std::function<void(std::shared_ptr<const nborders::OptionInfo>)> callback,
                                        nbrt::Observer* observer);

  // How long a look-up waits for its answers (the session's account time-out).
  static constexpr int32_t kDefaultTimeoutMs = 40000;
  virtual int32_t TimeoutMs() const { return kDefaultTimeoutMs; }

  static SymDataQuotes* Get();
  // On the accounts' thread. A source that appears wakes the look-ups that waited for it.
  static void Set(std::shared_ptr<SymDataQuotes> quotes);
  // The three subscriptions of a quote service, and the expired options' information of the
  // security master on it (which outlives the source; may be null); its look-ups wait the
  // time-out given.
  static std::shared_ptr<SymDataQuotes> ForService(nbquotes::ServiceQuote* service, nbsecmaster::SecurityMaster* master,
                                                   int32_t timeoutMs);
};

// Delayed calls of the requests and look-ups (100-ns ticks); Observer::Post unless a test
// sets its own.
using SymDataPoster = std::function<void(nbrt::Observer* target, std::function<void()> fn, int64_t delay)>;
SymDataPoster& SymDataDelayedPoster();
// The current time of the expiry check (UTC 100-ns ticks); the system clock unless set.
std::function<int64_t()>& SymDataClock();

// A price strictly between 0 and 999999999.
bool ValidPrice(double price);

class SymDataRequest : public nbrt::Observer, public std::enable_shared_from_this<SymDataRequest> {
 public:
  using Callback = std::function<void(const std::shared_ptr<const nborders::SymData>&)>;
  static constexpr double kNoPrice = 999999999.0;

  static std::shared_ptr<SymDataRequest> Make(const std::string& symbol, Callback callback);
  static std::shared_ptr<SymDataRequest> Make(const std::string& symbol, const std::string& underlier,
                                              double givenMark, Callback callback);
  ~SymDataRequest() override;

  void AddCallback(Callback callback);
  void Start();
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "SymDataRequest"; }
  bool Completed() const { return completed; }
  bool Expired() const { return expired; }

  void OnOptionInfo(const std::shared_ptr<const nborders::OptionInfo>& info);
  void TimeOut();

 private:
  SymDataRequest(std::string symbol, std::string underlier, double givenMark, Callback callback);
  void Complete(const std::shared_ptr<const nborders::SymData>& result);
  void FinishOption();
  void SubscribeUnderlier();
  std::shared_ptr<const nborders::SymData> OptionResult();

  std::vector<Callback> callbacks;
  std::string underlier;
  std::string symbol;
  std::shared_ptr<const nborders::SymData> underlierData;
  std::shared_ptr<const nborders::OptionInfo> optionInfo;
  double givenMark = 0.0;
  double mark = kNoPrice;
  nbrt::attachment optionInfoAttachment, underlierL1Attachment, symbolL1Attachment, indexAttachment;
  bool completed = false;
  // An option past its expiry: its mark comes from the underlier's price and the strike.
  bool expired = false;
  char optionSide = 'C';
  double strike = 0.0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class L1Lookup : public nbrt::Observer {
 public:
  using OnComplete = std::function<void(L1Lookup&)>;

  L1Lookup(const std::string& symbol, bool wantQuote, OnComplete onComplete);
  // Never wants the quote; the request carries the underlier and mark when the table lacks it.
  L1Lookup(const std::string& symbol, const std::string& underlier, double givenMark, OnComplete onComplete);
  ~L1Lookup() override;

  void RequestL1();
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "L1Lookup"; }
  bool Settled() const { return quoteReceived && symData; }

  std::string symbol;
  std::string underlier;
  std::shared_ptr<const nborders::SymData> symData;
  std::shared_ptr<SymDataRequest> request;
  OnComplete onComplete;
  nbrt::attachment quoteAttachment;
  double givenMark = 0.0;
  double bid = 0.0;
  double ask = SymDataRequest::kNoPrice;
  double last = 0.0;
  double fourthPrice = 0.0;
  double close = 0.0;
  bool quoteReceived = true;

 protected:
  void QuoteTimeOut();
  void Report();
  std::shared_ptr<bool> lookupAlive_ = std::make_shared<bool>(true);
};

}  // namespace nbaccounts
