/*
 * Collects option chains from quote service replies. The first request for an underlier opens a
 * chain subscription; its reply lists the options and opens one information subscription for each,
 * and the entry completes when as many informations as listed options have come in. An error for
 * the underlier or the time-out completes it earlier with what it holds. Completed entries stay in
 * the map, so a later request is answered at once from the finished chain. The entries carry no
 * lock: Request posts to the builder's strand, and work on them belongs there.
 */
#include "Business/secmaster/OptionChain.h"

#include <algorithm>

#include "Business/Application.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/OptionSymbol.h"

using nbrt::Message;
using nbrt::Observer;

using nborders::OptionInfo;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbbusiness::Application;
using nbrt::ObserverQueue;
namespace nbsecmaster {

using namespace QuoteMessages;

BuildChain::BuildChain(ServiceQuote* quoteService, std::shared_ptr<ObserverQueue> queue)
    : Observer(std::move(queue)), quoteService(quoteService) {}

BuildChain::~BuildChain() = default;

void BuildChain::Subscribe(const char* map, const std::string& key) {
  // Without a service, during shutdown or when the service has no such map, nothing is opened and
  // no error is raised; the entry then ends empty through its time-out.
  if (!quoteService || Application::IsShuttingDown()) return;
  if (std::shared_ptr<SubscriptionMap> m = quoteService->Map(map)) m->Subscribe(key, this);
}

void BuildChain::Unsubscribe(const char* map, const std::string& key) {
  if (!quoteService || Application::IsShuttingDown()) return;
  if (std::shared_ptr<SubscriptionMap> m = quoteService->Map(map)) m->Unsubscribe(key, this, 0);
}

void BuildChain::Request(const std::string& underlier, ChainHolder holder) {
  Post([this, underlier, holder] { DoRequest(underlier, holder); });
}

void BuildChain::DoRequest(const std::string& underlier, const ChainHolder& holder) {
  if (!holder) return;
  auto it = entries.find(underlier);
  if (it == entries.end()) {
    Entry& e = entries[underlier];
    e.chain = std::make_shared<FullOptionChain>();
    e.chain->underlier = underlier;
    e.callbacks.push_back(holder);
    Subscribe("optionChainStatic", underlier);
    // The timer is not cancelled when the chain completes; TimedOut looks at the done flag
    // instead.
    Post([this, underlier] { TimedOut(underlier); }, kChainTimeout);
    return;
  }
  Entry& e = it->second;
  if (e.done) {
    // The function is read through the shared holder at delivery, so a holder whose function has
    // been emptied by then is skipped.
    if (*holder) (*holder)(e.chain);
  } else {
    e.callbacks.push_back(holder);
  }
}

void BuildChain::CloseAwaiting(Entry& entry, const std::string& option) {
  auto it = std::find(entry.awaiting.begin(), entry.awaiting.end(), option);
  if (it != entry.awaiting.end()) entry.awaiting.erase(it);
}

void BuildChain::HandleMessage(const Message* message) {
  switch (message->type) {
    case kRspError: {
      // The error text is looked up as an underlier. An error that names an option finds no entry
      // under that key, and its chain goes on waiting for the time-out.
      auto it = entries.find(message->text);
      if (it == entries.end() || it->second.done) return;
      Complete(it->second);
      Unsubscribe("optionChainStatic", it->first);
      return;
    }
    case kRspOptionChain: {
      const auto* reply = static_cast<const MsgRspOptionChain*>(message);
      // Closed before the entry is looked up, so a reply that comes too late still ends its
      // subscription.
      Unsubscribe("optionChainStatic", reply->text);
      auto it = entries.find(reply->text);
      if (it == entries.end() || it->second.done) return;
      Entry& e = it->second;
      e.optionSymbols = reply->options;
      // An empty list has to complete here: the count is otherwise compared only when an option's
      // information arrives, and none would.
      if (e.optionSymbols.empty()) {
        Complete(e);
        return;
      }
      // Filled before the first subscription opens, so that an answer finds its option listed
      // however soon it comes.
      e.awaiting = e.optionSymbols;
      for (const std::string& option : e.optionSymbols) Subscribe("optionInfoStatic", option);
      return;
    }
    case kRspOptionInfo: {
      const auto* reply = static_cast<const MsgRspOptionInfo*>(message);
      // The codec's host keeps the information in the reply; the table gives the same object.
      std::shared_ptr<const OptionInfo> info = reply->optionInfo ? reply->optionInfo : OptionInfoFromReply(*reply);
      if (!info) return;
      Unsubscribe("optionInfoStatic", info->symbol);
      // An option without a root is not counted, so its chain stays one short and ends by time-out
      // or error.
      if (!info->root) return;
      auto it = entries.find(info->root->underlying);
      if (it == entries.end() || std::find(it->second.awaiting.begin(), it->second.awaiting.end(), info->symbol) ==
                                     it->second.awaiting.end()) {
        // Mend: the reply goes to the entry that asked for this option when the root's
        // underlying names no entry waiting for it. An index chain asked for as ".SPX" whose
        // roots say "SPX" would otherwise never fill: it would wait for its time-out and come
        // back empty.
        auto asked = std::find_if(entries.begin(), entries.end(), [&](const auto& kv) {
          const auto& w = kv.second.awaiting;
          return std::find(w.begin(), w.end(), info->symbol) != w.end();
        });
        if (asked != entries.end()) it = asked;
      }
      if (it == entries.end()) return;
      Entry& e = it->second;
      // A chain once handed out never changes: a late reply is dropped.
      if (e.done) return;
      CloseAwaiting(e, info->symbol);
      e.chain->options.push_back(info);
      // With three options listed, the third information completes the chain.
      if (e.optionSymbols.size() == e.chain->options.size()) Complete(e);
      return;
    }
    default:
      return;
  }
}

void BuildChain::Complete(Entry& entry) {
  // Set before the callbacks run, so a request made from inside one already finds the chain
  // finished.
  entry.done = true;
  std::stable_sort(entry.chain->options.begin(), entry.chain->options.end(),
                   [](const auto& a, const auto& b) { return a->expiry < b->expiry; });
  // Moved out first, so the loop walks a list that no callback can change through the entry.
  std::vector<ChainHolder> callbacks = std::move(entry.callbacks);
  entry.callbacks.clear();
  for (const ChainHolder& h : callbacks)
    if (*h) (*h)(entry.chain);
}

void BuildChain::TimedOut(const std::string& underlier) {
  auto it = entries.find(underlier);
  if (it == entries.end() || it->second.done) return;
  Entry& e = it->second;
  // No option symbols in an unfinished entry means the chain reply has not come, so that
  // subscription is still open. Otherwise only the informations still awaited have to be closed.
  if (e.optionSymbols.empty()) Unsubscribe("optionChainStatic", underlier);
  for (const std::string& option : e.awaiting) Unsubscribe("optionInfoStatic", option);
  e.awaiting.clear();
  Complete(e);
}

}  // namespace nbsecmaster
