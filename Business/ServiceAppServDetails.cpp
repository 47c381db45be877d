#include "Business/ServiceAppServDetails.h"

#include "net/InternalMessages.h"
#include "net/Service.h"
#include "net/StreamConnection.h"
#include "runtime/ObserverSet.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbnet::MakeMessage;
using nbnet::RequestTextMessage;
using nbnet::StreamConnection;

namespace nbbusiness {

namespace {
constexpr uint32_t kAppServText = 7300;
}

NBPtr::buffer_ptr ServiceAppServDetails::parseMessage(const char* data, size_t length) {
  return MakeMessage<RequestTextMessage>(kAppServText, std::string(data, length));
}

void ServiceAppServDetails::OnConnectionAdded(StreamConnection* connection) {
  if (!connection) return;
  auto handler = std::make_shared<AppServConnectionHandler>(connection->Observer::Queue());
  connection->Attach(handler.get(), {ObserverSet::kAll});
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[connection] = std::move(handler);
}

void ServiceAppServDetails::OnConnectionRemoved(StreamConnection* connection) {
  std::shared_ptr<AppServConnectionHandler> gone;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find(connection);
    if (it == handlers_.end()) return;
    gone = std::move(it->second);
    handlers_.erase(it);
  }
}

size_t ServiceAppServDetails::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handlers_.size();
}

std::shared_ptr<AppServConnectionHandler> ServiceAppServDetails::HandlerOf(const StreamConnection* connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handlers_.find(connection);
  return it == handlers_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<AppServConnectionHandler>> ServiceAppServDetails::Handlers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<AppServConnectionHandler>> out;
  for (const auto& [connection, handler] : handlers_) out.push_back(handler);
  return out;
}

}  // namespace nbbusiness
