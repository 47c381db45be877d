/*
 * Turns the loss of a service's connection into a warning box, with at most one box queued or open
 * per service. Construction attaches the alerter to the executor, quote and configuration
 * services; OnMessage chooses the text and ConnectionMBox passes it to the user-interface thread.
 * AttachAccounts brings the attachments in line with a changed list of executor services, and
 * Detach undoes them. The table of open boxes is shared by the whole process and has its own
 * mutex, because it is set on the alerter's thread and cleared when a box closes.
 */
#include "net/MessageAlerter.h"

#include <mutex>
#include <unordered_map>

#include "net/InternalMessages.h"
#include "net/Service.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;

using nbrt::ObserverQueue;

namespace nbnet {

namespace {

std::mutex& BoxMutex() {
  static std::mutex m;
  return m;
}
// The address serves only as a key and is not followed here. Hold BoxMutex for each access.
std::unordered_map<const Observable*, bool>& BoxRegistry() {
  static std::unordered_map<const Observable*, bool> r;
  return r;
}

}  // namespace

bool MessageAlerter::DefaultSetting(const std::string& key) {
  if (key == "WarnExecConnLost" || key == "WarnQsConnLost") return true;
  return false;  // "WarnConfigConnLost"
}

MessageAlerter::MessageAlerter(MessageAlerterHost* host) : host_(host) { Init(); }

MessageAlerter::MessageAlerter(MessageAlerterHost* host, std::shared_ptr<ObserverQueue> queue)
    : Observer(std::move(queue)), host_(host) {
  Init();
}

void MessageAlerter::Init() {
  for (auto& s : host_->ExecutorServices()) {
    executors_.insert({s});
    AttachExecutor(*s);
  }
  quote_ = host_->QuoteService();
  // Skipped while shutting down, as is the matching unsubscription in Detach.
  if (!host_->IsShuttingDown()) host_->SubscribeAllQuote(this);
  config_ = host_->ConfigService();
  if (config_)
    config_->Attach(this, {InternalMessages::kConnectionEstablished, InternalMessages::kConnectionLost,
                           InternalMessages::kConnectionFailed});
}

MessageAlerter::~MessageAlerter() { Detach(); }

// Only the losses: every other message of the link (each fill, the ping answered every
// second) would wake the alerter's thread for nothing.
void MessageAlerter::AttachExecutor(Service& service) { service.Attach(this, {InternalMessages::kConnectionLost}); }

void MessageAlerter::OnMessage(const Message* message) {
  // The configuration service also delivers established and failed messages, so the type must be
  // checked before the cast.
  if (!message || message->type != InternalMessages::kConnectionLost) return;
  auto* lost = static_cast<const InternalMessages::MsgConnectionLost*>(message);
  Service* s = lost->service;
  bool remote = lost->remotelyLoggedOff != 0;
  bool isExecutor = false;
  for (auto& e : executors_) isExecutor |= e.service.get() == s;
  // A logoff by the remote side silences the executor and quote warnings, but not the
  // configuration one.
  const char* text = nullptr;
  if (host_->Setting("WarnExecConnLost") && isExecutor && !remote)
    text = "Warning: Connection to executor server has been lost";
  else if (host_->Setting("WarnQsConnLost") && s == quote_ && !remote)
    text = "Warning: Connection to quote server has been lost";
  else if (host_->Setting("WarnConfigConnLost") && s && s == config_)
    text = "Warning: Connection to config server has been lost";
  if (text && s) ConnectionMBox(text, s, host_);
}

void MessageAlerter::AttachAccounts() {
  std::set<ServiceEntry> previous;
  // With A and B attached and B and C now current, C is attached, B is struck from previous
  // untouched, and A remains there to be detached below.
  previous.swap(executors_);
  for (auto& s : host_->ExecutorServices()) {
    executors_.insert({s});
    auto it = previous.find({s});
    if (it == previous.end())
      AttachExecutor(*s);
    else
      previous.erase(it);
  }
  for (auto& e : previous) e.service->Set()->RemoveAll(Slot());
}

void MessageAlerter::Detach() {
  // The set shares ownership of the executor services, so they must be detached before it is
  // cleared.
  for (auto& e : executors_) e.service->Set()->RemoveAll(Slot());
  if (config_) config_->Set()->RemoveAll(Slot());
  if (!host_->IsShuttingDown()) host_->UnsubscribeAllQuote(this);
  executors_.clear();
  config_ = nullptr;
  // A loss already queued for the alerter (the orderly stop's own) warns no more.
  quote_ = nullptr;
}

void ConnectionMBox(const std::string& text, Observable* service, MessageAlerterHost* host) {
  {
    std::lock_guard<std::mutex> lock(BoxMutex());
    // A service seen for the first time gets a new entry, which starts as false.
    bool& showing = BoxRegistry()[service];
    if (showing) return;
    showing = true;
  }
  // Posted after the lock is released: the closing callback takes the same mutex, which is not
  // recursive, and a host may run the task at once.
  host->PostToUIThread([text, service, host] {
    host->ShowWarningBox(text, [service] {
      std::lock_guard<std::mutex> lock(BoxMutex());
      BoxRegistry()[service] = false;
    });
  });
}

}  // namespace nbnet
