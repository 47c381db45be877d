/*
 * Filters the alert stream for the whole application and passes on what survives. The constructor
 * builds two chains: acceptance by one "any" filter is enough, otherwise every "must" filter has
 * to agree. HandleMessage copies a quote line into an AlertLine, runs the chains, stores the line
 * and then notifies the observers.
 */
#include "Business/news/TickerAlert.h"

#include <cmath>

#include "Business/news/NewsEnvironment.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TickerAlertMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbnet::Service;

namespace nbnews {

using namespace TickerAlertMessages;

// Lines of another kind pass, so of the four price filters in the chain only the one for the
// line's own kind decides.
bool PriceFilter::Accept(AlertLine& line) {
  if (line.kind != kind) return true;
  if (!enabled) return false;
  // Prices on a bound use the middle threshold. With bounds 5 and 50, a price of 3 is held to
  // belowThreshold, 5 to threshold and 60 to aboveThreshold.
  const double t = line.price < lowPrice ? belowThreshold : line.price > highPrice ? aboveThreshold : threshold;
  return std::fabs(line.change) >= t;
}

bool OpenPositionsFilter::Accept(AlertLine& line) {
  auto position = NewsEnvironment::Get().FindPosition(line.symbol);
  line.selected = position && ((shares && position->shares != 0) || (phantomShares && position->phantomShares != 0));
  return line.selected;
}

TickerAlert::TickerAlert() {
  for (int32_t kind = 1; kind <= 4; ++kind) must_.push_back(std::make_unique<PriceFilter>(kind));
  must_.push_back(std::make_unique<NoAlertStockFilter>());
  any_.push_back(std::make_unique<SelectedStockFilter>());
  any_.push_back(std::make_unique<OpenPositionsFilter>());
}

TickerAlert::~TickerAlert() {
  // Detaches first, so the evaluator no longer observes the service when it lets go of the
  // starter.
  serviceAttachment_ = attachment();
  starter_.reset();
}

void TickerAlert::Connect(ServiceTickerAlert& service, const std::function<std::shared_ptr<void>(Service*)>& start) {
  if (!starter_ && start) starter_ = start(&service);
  if (!serviceAttachment_) serviceAttachment_ = service.AttachReturningAttachment(this, {ObserverSet::kAll});
}

bool TickerAlert::Accepts(AlertLine& line) {
  // Runs first on purpose: a selected or held symbol skips the price filters and the no-alert
  // list.
  for (auto& f : any_)
    if (f->Accept(line)) return true;
  for (auto& f : must_)
    if (!f->Accept(line)) return false;
  return true;
}

void TickerAlert::HandleMessage(const Message* message) {
  NBPtr::buffer_ptr forward(message->buffer_from_this());
  switch (message->type) {
    case kAlertQuoteLine: {
      auto* m = static_cast<const MsgAlertQuoteLine*>(message);
      // Returning here, or on a rejected line, also skips Notify, so observers do not see the
      // message.
      if (m->market != "Q") return;
      AlertLine line;
      line.symbol = m->symbol;
      line.kind = m->kind;
      line.price = m->price;
      line.change = m->change;
      line.firstNumber = static_cast<int64_t>(m->firstNumber);
      line.secondNumber = static_cast<int64_t>(m->secondNumber);
      line.highHits = m->highHits;
      line.lowHits = m->lowHits;
      if (!Accepts(line)) return;
      // Stored before Notify, so an observer can read the accepted line from Lines() while
      // handling the message.
      Store(line);
      break;
    }
    case kAlertDkidx: {
      auto* m = static_cast<const MsgAlertDkidx*>(message);
      dkidxFirst_ = m->first;
      dkidxSecond_ = m->second;
      dkidxReceived_ = true;
      break;
    }
    default:
      break;
  }
  Notify(forward);
}

}  // namespace nbnews
