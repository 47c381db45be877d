#pragma once
// The connection to the risers-and-fallers server: ranked lists polled through the
// most-actives map, and block trades of stocks and options streamed after a request per
// key and kept in a bounded history. '@'-delimited text both ways; no heartbeat.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/quotes/MostActives.h"
#include "Business/quotes/RandFMessages.h"
#include "net/DelimitedServiceDetails.h"
#include "net/FieldReader.h"
#include "net/Service.h"
#include "runtime/ObserverSet.h"

namespace nbquotes {

class ServiceRandF;

// The rights' primary market codes, which "BO", "BF" and "BC" expand their market with.
void SetRandFPrimaryMarketCodes(nbnet::MarketCodeTable table);

class ServiceRandFDetails : public nbnet::DelimitedServiceDetails {
 public:
  ServiceRandFDetails(ServiceRandF* service);

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  void OnConnected() override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;

  // The wire form of a request; false for a message this codec does not write itself.
  static bool WriteRequest(const nbrt::Message* message, std::string& out);

  // Code point to market name, from the server's "MS".
  nbnet::MarketCodeTable marketCodes;

 private:
  nbrt::NBPtr::buffer_ptr Parse(uint32_t id, nbnet::FieldReader& r, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr ParseLogin(nbnet::FieldReader& r, const char* data, size_t length);
  nbrt::NBPtr::buffer_ptr ParseRnF(nbnet::FieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseMostActiveStock(nbnet::FieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseMostActiveOption(nbnet::FieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseMostActiveUnderlier(nbnet::FieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseBlockTradeStock(nbnet::FieldReader& r);
  nbrt::NBPtr::buffer_ptr ParseBlockTradeOption(nbnet::FieldReader& r);
  void ParseMarketCodes(nbnet::FieldReader& r);

  ServiceRandF* randf_;
};

class ServiceRandF : public nbnet::Service,
                     public std::enable_shared_from_this<ServiceRandF>,
                     public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceRandF> {
 public:
  static constexpr int64_t kHistoryCapacity = 20000;

  explicit ServiceRandF(nbrt::StrandPtr strand);
  ~ServiceRandF() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  ServiceRandFDetails& Details();

  // Subscribes the observer to a list kind; destroying the attachment unsubscribes.
  nbrt::attachment RnFMostActivesSubscription(int32_t kind, const nbrt::Observer* observer);
  // Asks for a key's block trades once per connection.
  void RequestBlockTrades(const std::string& key);
  void GetSubscriptionMaps(std::vector<std::shared_ptr<SubscriptionMap>>& out);
  // The request that polls a list kind; null for an unknown kind.
  static nbrt::NBPtr::buffer_ptr MakeListRequest(int32_t kind);

  RnFMostActivesSubscriptionMap& MostActives() { return *mostActives_; }
  const std::shared_ptr<RnFMostActivesSubscriptionMap>& MostActivesMap() const { return mostActives_; }

  // The trader id and version text the login carries.
  void SetLoginIdentity(std::string traderId, std::string version);
  std::pair<std::string, std::string> LoginIdentity();

  // The most-actives refresh period ("RnFMostActivesPeriod", milliseconds), set from the
  // user's configuration on its own thread; UpdateRefreshRate of the map applies a change.
  void SetRefreshPeriodMs(int64_t ms) { refreshPeriodMs_.store(ms > 0 ? ms : RnFMostActives::kDefaultPeriodMs); }
  int64_t RefreshPeriodMs() const { return refreshPeriodMs_.load(); }

  // Connected and the login reply seen on this connection.
  bool IsLoggedIn();

  // The codec's side, on the service strand.
  void OnLogin();
  void OnConnectionChange();
  void ClearRequestedBlockTrades();
  void AddBlockTrade(nbrt::NBPtr::buffer_ptr record, int64_t time);

  // On the service strand: the history, oldest first.
  const std::deque<nbrt::NBPtr::buffer_ptr>& BlockTrades() const { return blockTrades_; }
  int64_t LastBlockTradeTime() const { return lastBlockTradeTime_; }
  int64_t capacity = kHistoryCapacity;  // written through SetHistoryLimit from other threads

  // From any thread: a copy of the history, oldest first, taken under the service's lock.
  std::vector<nbrt::NBPtr::buffer_ptr> CopyBlockTrades();
  // From any thread: the most block trades the history keeps; the oldest leave above it.
  void SetHistoryLimit(int64_t limit);

 private:
  // Follows the connection events of the service for the logged-in flag.
  class SessionWatch;

  std::deque<nbrt::NBPtr::buffer_ptr> blockTrades_;
  int64_t lastBlockTradeTime_ = 0;
  std::mutex mutex_;
  std::unordered_map<std::string, bool> requestedBlockTrades_;
  std::atomic<bool> loggedIn_{false};
  std::atomic<int64_t> refreshPeriodMs_{RnFMostActives::kDefaultPeriodMs};
  std::string traderId_, version_;  // guarded by mutex_
  std::unique_ptr<SessionWatch> watch_;
  std::shared_ptr<RnFMostActivesSubscriptionMap> mostActives_;
};

}  // namespace nbquotes
