/*
 * Turns configuration requests into messages and sends them on the service's strand. The typed
 * calls build their message at once and hand it to Post, which only queues the sending, so callers
 * get control back without learning whether anything went out. Two free functions build the login
 * messages, which Login or PostConnect can pass to the same queue.
 */
#include "config/ServiceConfig.h"

#include "config/ConfigServiceDetails.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

namespace nbconfig {

using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbnet::ServiceLife;

using nbrt::StrandPtr;

using namespace ConfigMessages;

ServiceConfig::ServiceConfig(StrandPtr strand, const std::string& name) : Service(name, std::move(strand)) {}

// Stops here, while the ServiceConfig part still exists; once the base destructor runs, virtual
// calls no longer reach the overrides of this class.
ServiceConfig::~ServiceConfig() { Stop(); }

std::shared_ptr<ServiceDetails> ServiceConfig::CreateDetails() { return std::make_shared<ConfigServiceDetails>(this); }

void ServiceConfig::Post(NBPtr::buffer_ptr message) {
  if (!message) return;
  auto holder = std::make_shared<NBPtr::buffer_ptr>(std::move(message));
  // The queued job may run after the service has ended, so the lambda shares ownership of the life
  // object and touches the service only when Use reports true.
  std::shared_ptr<ServiceLife> life = Life();
  GetStrand()->Post([this, holder, life] {
    ServiceLife::Use use(life.get());
    if (use) SendIfConnected(MessageOf(*holder));
  });
}

// Only a snapshot: the connection can drop before a queued message is sent, so the job goes
// through SendIfConnected.
bool ServiceConfig::IsReady() const { return IsConnected(); }

void ServiceConfig::PostUpdate(const std::string& ownerId, const ConfigRow& row) {
  Post(MakeMessage<MsgReqUpdate>(ownerId, row));
}

void ServiceConfig::PostDelete(const std::string& ownerId, const KeyPath& keyPath) {
  Post(MakeMessage<MsgReqDelete>(ownerId, keyPath));
}

void ServiceConfig::PostMassiveUpdate(const std::string& ownerId, const ConfigRows& rows) {
  Post(MakeMessage<MsgReqMassiveUpdate>(ownerId, rows));
}

void ServiceConfig::PostChangePassword(std::string oldPassword, std::string newPassword) {
  Post(MakeMessage<MsgReqChangePassword>(std::move(oldPassword), std::move(newPassword)));
}

void ServiceConfig::PostCopySettings(const std::string& trader, std::string password, uint16_t categories,
                                     ConfigRows rows) {
  Post(MakeMessage<MsgReqCopySettings>(trader, std::move(password), categories, std::move(rows)));
}

void ServiceConfig::PostTokenRequest(const std::string& ownerId) { Post(MakeMessage<MsgReqBasicToken>(ownerId)); }

NBPtr::buffer_ptr MakeMsgReqReconnect(std::string login, std::string password, std::string host,
                                      std::string firstAddress, std::string otherAddresses) {
  return MakeMessage<MsgConnect>(kReqReconnect, std::move(login), std::move(password), std::move(host),
                                 std::move(firstAddress), std::move(otherAddresses));
}

NBPtr::buffer_ptr MakeMsgReqReconnect2(std::string login, std::string password, std::string host,
                                       std::string firstAddress, std::string otherAddresses,
                                       std::vector<std::pair<int32_t, int32_t>> links) {
  auto p = MakeMessage<MsgConnect>(kReqReconnect2, std::move(login), std::move(password), std::move(host),
                                   std::move(firstAddress), std::move(otherAddresses));
  // Both login kinds are built from the same five texts, so the links are set afterwards; with a
  // null edit pointer the message goes back without them.
  if (auto* m = EditMessage<MsgConnect>(p)) m->links = std::move(links);
  return p;
}

}  // namespace nbconfig
