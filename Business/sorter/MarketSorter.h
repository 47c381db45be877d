#pragma once
// The market sorter keeps one subscribed Summary for every symbol of the scanner universe
// that one of its sort objects wants, and hands the summaries to them. It sorts nothing:
// each sort object's elements follow their summaries themselves.
//
// MarketSorter is a handle any thread may hold; MarketSorterImpl owns the state on one strand.
// Flow: the first client starts the scanner service; its login reply subscribes the sorter to
// the security master's symbol set; each new symbol gets its symbol data; a symbol a client
// wants gets its summary subscribed through the scanner service, and the summary's first data
// hands it to every client that wants it. A lost connection stops everything; summaries of
// symbols that leave the set are parked for their return.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/secmaster/Summary.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbsecmaster {
class SecurityMaster;
}  // namespace nbsecmaster
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbaccounts { class SymDataRequest; }
namespace nborders { struct SymData; }

namespace nbsorter {

namespace SorterMessages {
class SortInterface;
}
class FollowedAccount;

// What the sorter needs of the application; the defaults do nothing.
struct MarketSorterHost {
  std::function<nbquotes::ServiceQuote*()> scannerService;
  std::function<nbsecmaster::SecurityMaster*()> securityMaster;
  std::function<bool()> shuttingDown;
};

class MarketSorter;

class MarketSorterImpl final : public nbrt::Observer {
 public:
  using Client = SorterMessages::SortInterface;
  struct SorterEntry {
    std::string symbol;
    std::shared_ptr<const nborders::SymData> symData;
    std::shared_ptr<nbaccounts::SymDataRequest> pendingRequest;
    std::shared_ptr<nbsecmaster::Summary> summary;
  };

  MarketSorterImpl(MarketSorter* owner, MarketSorterHost host, std::shared_ptr<nbsecmaster::SummaryFeeds> feeds,
                   std::shared_ptr<nbrt::ObserverQueue> queue);
  ~MarketSorterImpl() override;
  std::string GetName() const override { return "MarketSorter"; }
  void HandleMessage(const nbrt::Message* message) override;

  void UpdateClient(Client* client);
  void RemoveClient(Client* client);
  void Start();
  void Stop();
  void SymbolListChange(const std::vector<std::string>& added, const std::vector<std::string>& removed);
  void OnSymbolSetUpdate(const std::unordered_set<std::string>* symbols);
  void AddSummaryForSymData(const std::shared_ptr<const nborders::SymData>& data);

  bool Started() const { return started_; }
  const std::unordered_map<std::string, SorterEntry>& ActiveEntries() const { return active_; }
  const std::unordered_map<std::string, SorterEntry>& ParkedEntries() const { return parked_; }
  const SorterEntry* Find(const std::string& symbol) const;

 private:
  bool AnyClientWants(const nborders::SymData* data) const;
  void Listen(nbsecmaster::Summary& summary);
  void StopListening(nbsecmaster::Summary& summary);
  void SubscribeSummary(SorterEntry& entry);
  void UnsubscribeSummary(SorterEntry& entry);
  nbquotes::ServiceQuote* Scanner() const;
  bool ShuttingDown() const { return host_.shuttingDown && host_.shuttingDown(); }

  MarketSorter* owner_;
  MarketSorterHost host_;
  std::shared_ptr<nbsecmaster::SummaryFeeds> feeds_;
  std::unordered_set<std::string> symbols_;
  std::unordered_map<std::string, SorterEntry> active_;
  std::unordered_map<std::string, SorterEntry> parked_;
  nbrt::attachment serviceAttachment_;
  nbrt::attachment symbolAttachment_;
  bool started_ = false;
  std::unordered_set<Client*> clients_;
};

class MarketSorter {
 public:
  // The impl on the given queue's strand (null: the calling thread's). Its summaries subscribe
  // through the feeds (null: nothing); the position columns of the sorter's clients follow that
  // account (null: none).
  MarketSorter(MarketSorterHost host, std::shared_ptr<nbsecmaster::SummaryFeeds> feeds,
               const FollowedAccount* followed, std::shared_ptr<nbrt::ObserverQueue> queue = nullptr);
  ~MarketSorter();
  MarketSorter(const MarketSorter&) = delete;
  MarketSorter& operator=(const MarketSorter&) = delete;

  void SubscribeToSummaries(std::shared_ptr<SorterMessages::SortInterface> client);
  void UnsubscribeFromSummaries(std::shared_ptr<SorterMessages::SortInterface> client);
  void StopSorter();
  // A row follows the sorter's summary of a symbol: it gets a 7004 copy, then every message.
  void AttachToSorterSummary(nbrt::ObserverSlot slot, const std::string& symbol);
  void DetachFromSorterSummary(std::shared_ptr<nbrt::ObserverQueue> queue, nbrt::ObserverSlot slot, const std::string& symbol);
  // Runs fn on the sorter's strand.
  void Post(std::function<void(MarketSorterImpl&)> fn);

  MarketSorterImpl* Impl() const { return impl_.get(); }
  const FollowedAccount* Followed() const { return followed_; }

 private:
  const FollowedAccount* followed_;
  std::shared_ptr<MarketSorterImpl> impl_;
};

// The quote service maps a summary subscribes through: service 1 the quote service, 2 the scanner.
class ServiceSummaryFeeds final : public nbsecmaster::SummaryFeeds {
 public:
  // The summaries take the figures of that account (null: none) and their listing from that
  // security master (null: none; it outlives the feeds).
  ServiceSummaryFeeds(std::function<nbquotes::ServiceQuote*()> quote, std::function<nbquotes::ServiceQuote*()> scanner,
                      std::function<bool()> shuttingDown, std::shared_ptr<const nbsecmaster::CurrentAccount> account,
                      const nborders::SecurityMasterLink* securityMaster)
      : quote_(std::move(quote)),
        scanner_(std::move(scanner)),
        shuttingDown_(std::move(shuttingDown)),
        account_(std::move(account)),
        securityMaster_(securityMaster) {}
  void Subscribe(int32_t service, Map map, const std::string& symbol, nbrt::Observer* observer) override;
  void Unsubscribe(int32_t service, Map map, const std::string& symbol, nbrt::Observer* observer) override;
  bool ShuttingDown() const override { return shuttingDown_ && shuttingDown_(); }
  const nbsecmaster::CurrentAccount* WorkingAccount() const override { return account_.get(); }
  const nborders::SecurityMasterLink* SecurityMaster() const override { return securityMaster_; }

 private:
  nbquotes::ServiceQuote* ServiceOf(int32_t service) const;
  std::function<nbquotes::ServiceQuote*()> quote_, scanner_;
  std::function<bool()> shuttingDown_;
  std::shared_ptr<const nbsecmaster::CurrentAccount> account_;
  const nborders::SecurityMasterLink* securityMaster_;
};

}  // namespace nbsorter
