/*
 * Shares one live record per pair of quote service and index symbol. Get finds or makes the
 * object, the constructor subscribes it and the destructor unsubscribes it. In between,
 * HandleMessage folds index messages into the data first and then notifies the observers, so they
 * read the new values.
 */
#include "Business/secmaster/IndexQuote.h"

#include <algorithm>
#include <map>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "runtime/NBPtr.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;

namespace nbsecmaster {

using namespace QuoteMessages;

namespace {
std::map<std::pair<const ServiceQuote*, std::string>, std::weak_ptr<IndexQuote>>& Registry() {
  static std::map<std::pair<const ServiceQuote*, std::string>, std::weak_ptr<IndexQuote>> registry;
  return registry;
}
}  // namespace

std::shared_ptr<IndexQuote> IndexQuote::Of(const std::string& symbol, ServiceQuote* service) {
  // A new pair gets an empty slot here, and an expired one is filled again below. The service is
  // part of the key, so the same symbol at two services gives two objects.
  std::weak_ptr<IndexQuote>& slot = Registry()[{service, symbol}];
  if (std::shared_ptr<IndexQuote> live = slot.lock()) return live;
  auto made = std::make_shared<IndexQuote>(symbol, service);
  slot = made;
  return made;
}

std::shared_ptr<IndexQuote> IndexQuote::Get(const std::string& symbol, ServiceQuote* service) {
  return Of(symbol, service);
}

std::shared_ptr<IndexQuote> IndexQuote::Get(const std::string& symbol, nbmarketdata::MarketDataHost& host) {
  return Of(symbol, host.QuoteService().get());
}

IndexQuote::IndexQuote(const std::string& symbol, ServiceQuote* service)
    : data_(std::make_unique<IndexQuoteData>()), service_(service) {
  data_->symbol = symbol;
  if (service_) {
    service_->SubscribeSymbol(symbol, this);
    data_->subscribed = true;
  }
}

IndexQuote::~IndexQuote() {
  // The service is held as a raw pointer and must outlive this object.
  if (data_->subscribed && service_) {
    service_->UnsubscribeSymbol(data_->symbol, this);
    data_->subscribed = false;
  }
}

void IndexQuote::HandleMessage(const Message* message) {
  IndexQuoteData& d = *data_;
  if (message->type == kRspIndex) {
    const auto* m = static_cast<const MsgRspIndex*>(message);
    d.hasData = true;
    d.value = m->price1;
    d.change = m->price2;
    d.name = m->text1;
    d.open = m->price3;
    d.high = m->price4;
    d.low = m->price5;
    d.detail = m->text2;
  } else if (message->type == kRspIndexUpdate) {
    const auto* m = static_cast<const MsgRspIndexUpdate*>(message);
    double v = m->price1;
    // Before a snapshot there is no range or earlier value to compare with, so high, low and tick
    // stay as they are.
    if (d.hasData) {
      d.high = std::max(d.high, v);
      // A low of 0 is replaced by the first value: from 0, an update of 50 gives 50, and a later
      // 60 leaves it there.
      if (!(d.low > 0 && v > d.low)) d.low = v;
      // This must come before the value is overwritten below, or the tick would be 'N' each time.
      d.tick = v > d.value ? 'U' : v < d.value ? 'D' : 'N';
    }
    if (d.open == 0) d.open = v;
    d.value = v;
    d.change = m->price2;
  } else {
    return;
  }
  if (NBPtr::buffer* item = message->buffer_from_this()) NotifyCopy(item);
}

}  // namespace nbsecmaster
