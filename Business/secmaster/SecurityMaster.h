#pragma once
// The security master: entitlement checks answered at once or after a server snapshot of
// the symbol, the margin defaults and per-symbol margin maps, and the NYSE and NASDAQ symbol
// lists with the scanner symbol universe derived from them. One per application, made after
// login on the user-interface thread with the "Quote" service.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbconfig {
class ConfigValueWatch;
class QVConfig;
}  // namespace nbconfig
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbrt {
class Strand;
}  // namespace nbrt
namespace nbrt::NimbrelTrader {
class N_Port;
}  // namespace nbrt::NimbrelTrader

namespace nbsecmaster::ApplicationMessages {
constexpr uint32_t kSecurityMasterUpdate = 7405;

using SymbolSet = std::unordered_set<std::string>;
using SymbolListMap = std::unordered_map<std::string, SymbolSet>;

// The security master's lists as they stood when it was sent.
struct MsgSecurityMasterUpdate : nbrt::Message {
  MsgSecurityMasterUpdate() : nbrt::Message(kSecurityMasterUpdate) {}
  nbrt::NBPtr::local_ptr<SymbolSet> nasdaqSymbols;
  nbrt::NBPtr::local_ptr<SymbolSet> nyseSymbols;
  nbrt::NBPtr::local_ptr<SymbolListMap> scannerListSymbols;
  nbrt::NBPtr::local_ptr<SymbolSet> scannerSymbols;
};
}  // namespace nbsecmaster::ApplicationMessages

namespace nbsecmaster {

class SecurityMaster;

// The last server answer about a symbol.
struct SymbolAnswer {
  bool known = false;
  std::string market;
};

// A caller's permission callback: (symbol, permitted). The security master keeps only weak
// pointers, so a caller that has gone is skipped.
using PermissionCallback = std::function<void(const std::string&, bool)>;
using PermissionHolder = std::shared_ptr<PermissionCallback>;

struct PermissionResult {
  bool permitted = false;
  bool answered = false;
};

// The quote model's view of a security master: the market data host answers with it. It
// follows one security master at a time and, following none, answers as none (every symbol
// permitted, none NYSE-listed); the option table and margin figures come from the symbol tables.
class QuoteLink final : public nbmarketdata::QuoteSecurityMaster {
 public:
  bool PermitsLevel1(const nbquotes::QuoteMessages::MsgRspL1& snapshot) override;
  bool IsNyseSymbol(const std::string& symbol) override;
  std::shared_ptr<const nborders::OptionInfo> FindOptionInfo(const std::string& symbol) override;
  const nborders::SecurityMasterLink* FollowedMaster() override;
  double GetMarginRequirement(const std::shared_ptr<const nborders::SymData>& data, std::string_view group,
                              bool isShort) override;

  void Follow(SecurityMaster* master) { master_.store(master, std::memory_order_release); }
  // Follows none, when it followed that one.
  void Leave(SecurityMaster* master) { master_.compare_exchange_strong(master, nullptr); }

 private:
  std::atomic<SecurityMaster*> master_{nullptr};
};

// The answer a reply carries for its symbol (error, index, level 1, option information).
SymbolAnswer AnswerOfReply(const nbrt::Message& reply);

class SecurityMasterImpl : public nbrt::Observer {
 public:
  // A lookup the server never answers is given up after this long (ticks).
  static constexpr int64_t kLookupTimeout = 30LL * 10'000'000;

  struct Request {
    std::string symbol;
    std::weak_ptr<PermissionCallback> holder;
  };

  SecurityMasterImpl(SecurityMaster* owner, nbquotes::ServiceQuote* quoteService, std::shared_ptr<nbrt::ObserverQueue> queue,
                     std::shared_ptr<nbrt::ObserverQueue> chainQueue, nbrt::NimbrelTrader::N_Port* chainPort);
  ~SecurityMasterImpl() override;

  std::string GetName() const override { return "SecurityMaster"; }
  void HandleMessage(const nbrt::Message* message) override;

  struct Permission {
    bool permitted = false;
    bool known = false;
  };
  Permission IsSymbolPermitted(const std::string& symbol) const;
  PermissionResult CheckSymbolPermission(const std::string& symbol, std::weak_ptr<PermissionCallback> holder);
  void ProcessPending(const std::string& symbol);
  static void AnswerPermission(const std::string& symbol, const std::weak_ptr<PermissionCallback>& holder,
                               bool permitted);

  std::unordered_map<std::string, SymbolAnswer> answers;
  std::unordered_map<std::string, std::vector<Request>> pending;
  nbquotes::ServiceQuote* quoteService;
  SecurityMaster* owner;
  // Symbols with a snapshot subscription open on the security master's behalf, each with the
  // number of the opening (a time-out only closes the lookup it was armed for).
  std::map<std::string, uint64_t> lookups;
  nbrt::NBPtr::local_ptr<ApplicationMessages::SymbolSet> nyseSymbols;
  nbrt::NBPtr::local_ptr<ApplicationMessages::SymbolSet> nasdaqSymbols;
  nbrt::NBPtr::local_ptr<ApplicationMessages::SymbolListMap> scannerListSymbols;
  nbrt::NBPtr::local_ptr<ApplicationMessages::SymbolSet> scannerSymbols;
  double dayLongRate = 25.0, dayShortRate = 30.0, nightLongRate = 50.0, nightShortRate = 100.0;
  nborders::SymData::MarginMap dayRates, nightRates;
  // On its own strand of the general port; deleted through its queue.
  std::unique_ptr<BuildChain, std::function<void(BuildChain*)>> chainBuilder;

 private:
  void OpenLookup(const std::string& symbol);
  void CloseLookup(const std::string& symbol);
  void LookupTimedOut(const std::string& symbol, uint64_t number);
  void HandleSymbolList(const nbrt::Message* message);

  std::unordered_map<std::string, nbrt::attachment> lookupAttachments_;
  nbrt::NBPtr::local_ptr<nbrt::Strand> chainStrand_;
  uint64_t lookupNumber_ = 0;
};

class SecurityMaster : public nbrt::Observable, public nborders::SecurityMasterLink {
 public:
  // Bound to the given queue (the calling thread's when empty); reads the margin defaults of
  // the configuration the source gives once, its scanner settings at each rebuild and its
  // option contract type names at each change (from the current configuration's handlers). The
  // chain builder runs on chainQueue, else on a strand of its own on chainPort (the session's
  // general port), else on the master's queue.
  using ConfigurationSource = std::function<nbconfig::QVConfig*()>;
  SecurityMaster(nbquotes::ServiceQuote* quoteService, ConfigurationSource configuration, std::shared_ptr<nbrt::ObserverQueue> queue = {},
                 std::shared_ptr<nbrt::ObserverQueue> chainQueue = {}, nbrt::NimbrelTrader::N_Port* chainPort = nullptr);
  ~SecurityMaster() override;
  SecurityMaster(const SecurityMaster&) = delete;
  SecurityMaster& operator=(const SecurityMaster&) = delete;

  // Subscribes the "NYSE" and then the "NASDAQ" symbol lists.
  void SubscribeSymbolLists();

  // Entitlements: the given configuration's "MarketPerm" (none: nothing is entitled).
  static bool HasEntitlement(nbconfig::QVConfig* config, const std::string& name);
  static bool IsMarketPermitted(nbconfig::QVConfig* config, std::string_view market);
  static bool IsChargedIndex(nbconfig::QVConfig* config, const std::string& symbol);
  static bool ResolvePermission(nbconfig::QVConfig* config, const std::string& symbol, const SymbolAnswer& answer);
  // The reply's symbol, by the entitlements of the master's configuration.
  bool CheckReplyPermission(const nbrt::Message& reply) const;
  // Any thread: the answer a reply carries joins the master's answers on its own thread, and
  // the requests waiting for its symbol are answered.
  void RecordAnswer(const nbrt::Message& reply);
  bool CheckQuotePermission(std::string_view symbol, std::string_view market) const override;
  // Any thread: the configuration's "OptContractTypes", kept in step with each change.
  std::string ContractTypeName(int32_t code) const override { return contractTypes_.Text(code); }
  // On the security master's thread. The callback runs before the return when the answer is
  // at hand, else when the server's reply (or the time-out) comes.
  PermissionResult CheckSymbolPermission(const std::string& symbol, const PermissionHolder& holder);

  // Margin (any thread).
  double GetMarginRequirement(std::string_view groupCode, bool isShort) const override;
  // True when the symbol's per-group rates changed (logged).
  bool SetMarginMap(const std::string& symbol, const nborders::SymData::MarginMap& rates);
  // Which rates apply; the application's night session (day rates when unset).
  std::function<bool()> inNightSession;
  // Where the margin change lines go (category, text).
  std::function<void(const std::string&, const std::string&)> log;

  // Lists and universe.
  bool IsNyseSymbol(std::string_view symbol) const override;
  void RebuildScannerSymbols();
  nbrt::attachment SubscribeToSymbolUpdate(nbrt::Observer* observer);
  nbrt::NBPtr::buffer_ptr MakeUpdate() const;

  // Option chains: the callbacks run on the observer's thread (dropped once it is gone).
  void RequestOptionData(const std::string& underlier, ChainCallback callback, nbrt::Observer* observer);
  // The chain request of the free-text option lookup, through RequestOptionData.
  OptionChainRequest OptionChains();
  // The option's information; for an option the server no longer knows, made from the
  // underlier's chain (empty when no option of the chain has its root). A text that is not an
  // option symbol gets no call.
  void RequestExpiredOptionInfo(const std::string& optionSymbol, const std::string& underlier,
                                std::function<void(std::shared_ptr<const nborders::OptionInfo>)> callback, nbrt::Observer* observer);

  SecurityMasterImpl& Impl() { return *impl_; }
  // The configuration the master reads (null: none, the defaults apply).
  nbconfig::QVConfig* Configuration() const { return configuration_ ? configuration_() : nullptr; }

 private:
  ConfigurationSource configuration_;
  OptionContractTypes contractTypes_;
  std::unique_ptr<SecurityMasterImpl> impl_;
  // The scanner settings: a change rebuilds the universe on the master's thread.
  std::vector<std::unique_ptr<nbconfig::ConfigValueWatch>> scannerWatches_;
  std::unique_ptr<nbconfig::ConfigValueWatch> contractTypesWatch_;
};

}  // namespace nbsecmaster
