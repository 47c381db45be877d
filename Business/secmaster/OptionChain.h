#pragma once
// Option chains: the option information of every option the quote server lists for an
// underlier, asked for in two steps (the chain, then one information request per option),
// built once per underlier and handed to every caller that asks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/orders/SymData.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbsecmaster {

struct FullOptionChain {
  std::string underlier;
  // By expiry; options of one expiry in the order their information arrived.
  std::vector<std::shared_ptr<const nborders::OptionInfo>> options;
};

using ChainCallback = std::function<void(std::shared_ptr<const FullOptionChain>)>;
using ChainHolder = std::shared_ptr<ChainCallback>;

class BuildChain : public nbrt::Observer {
 public:
  // A chain the server leaves unfinished (a refused chain or information request) is
  // delivered with what it has after this long (ticks).
  static constexpr int64_t kChainTimeout = 30LL * 10'000'000;

  struct Entry {
    bool done = false;
    std::vector<std::string> optionSymbols;
    std::shared_ptr<FullOptionChain> chain;
    std::vector<ChainHolder> callbacks;
    // Option information subscriptions still open.
    std::vector<std::string> awaiting;
  };

  BuildChain(nbquotes::ServiceQuote* quoteService, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~BuildChain() override;

  std::string GetName() const override { return "BuildChain"; }
  void HandleMessage(const nbrt::Message* message) override;

  // From any thread: runs DoRequest on the builder's strand.
  void Request(const std::string& underlier, ChainHolder holder);
  void DoRequest(const std::string& underlier, const ChainHolder& holder);

  std::unordered_map<std::string, Entry> entries;
  nbquotes::ServiceQuote* quoteService;

 private:
  void Complete(Entry& entry);
  void TimedOut(const std::string& underlier);
  void Subscribe(const char* map, const std::string& key);
  void Unsubscribe(const char* map, const std::string& key);
  void CloseAwaiting(Entry& entry, const std::string& option);
};

}  // namespace nbsecmaster
