#pragma once
// The shared record of one index: its value, net change, open, high, low and two texts,
// folded from the index snapshot and value updates and passed on to the observers. One per
// index symbol while anyone holds it (the registry keeps weak pointers, user-interface
// thread only).
#include <memory>
#include <string>

#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbsecmaster {

struct IndexQuoteData {
  bool hasData = false;
  bool subscribed = false;
  std::string symbol;
  double value = 0;
  double change = 0;
  char tick = ' ';  // 'U', 'D' or 'N' after the first update that follows a snapshot
  double open = 0;
  double high = 0;
  double low = 0;  // 0: not yet known
  std::string name;
  std::string detail;
};

class IndexQuote : public nbrt::Observer, public nbrt::Observable, public std::enable_shared_from_this<IndexQuote> {
 public:
  // The registry's object for the symbol, made (and subscribed at the given quote service;
  // none: nowhere) when none is alive. Never null.
  static std::shared_ptr<IndexQuote> Get(const std::string& symbol, nbquotes::ServiceQuote* service);
  // The same for the host's quote service (none: the object subscribes nowhere). Objects of
  // different quote services are apart.
  static std::shared_ptr<IndexQuote> Get(const std::string& symbol, nbmarketdata::MarketDataHost& host);

  IndexQuote(const std::string& symbol, nbquotes::ServiceQuote* service);
  ~IndexQuote() override;

  std::string GetName() const override { return "IndexQuote:" + data_->symbol; }
  void HandleMessage(const nbrt::Message* message) override;

  const IndexQuoteData& Data() const { return *data_; }

 private:
  static std::shared_ptr<IndexQuote> Of(const std::string& symbol, nbquotes::ServiceQuote* service);
  std::unique_ptr<IndexQuoteData> data_;
  nbquotes::ServiceQuote* service_;
};

}  // namespace nbsecmaster
