#include "net/VPNSession.h"

#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;

using nbrt::ObserverQueue;

namespace nbnet {

using nbrt::StrandPtr;

namespace {

std::vector<std::pair<std::u16string, std::u16string>> DefaultRoutes() {
  return {{u"10.200.32.0", u"255.255.255.0"},
          {u"10.65.160.0", u"255.255.254.0"},
          {u"10.65.116.0", u"255.255.252.0"},
          {u"192.168.201.0", u"255.255.255.0"}};
}

bool PostTo(Observer* target, NBPtr::buffer_ptr message) {
  if (!message) return false;
  NimbrelTrader::N_Buffer* item = message.release();
  if (target->PostCallItem(target->Slot(), item)) return true;
  item->Release();
  return false;
}

}  // namespace

VPNSessionImpl::VPNSessionImpl(std::shared_ptr<ObserverQueue> queue, VPNSession* session, RasDialer::Loader loader,
                               RasDialer::Runner runner)
    : Observer(queue),
      Observable(queue),
      dialer_(ToU16(nbnet::Net().vpnEntryName), ToU16(nbnet::Net().vpnUser), nbnet::Net().vpnPasswordScrambled,
              ToU16(nbnet::Net().vpnDomain), ToU16(nbnet::Net().vpnServer), DefaultRoutes(), {u"0.0.0.0"},
              std::move(loader), std::move(runner)),
      session_(session) {}

VPNSessionImpl::~VPNSessionImpl() { dialer_.Unload(); }

void VPNSessionImpl::HandleMessage(const Message* message) {
  if (!message || message->type != VPNSessionMessages::kReqStartVPNConnection) return;
  bool ok = dialer_.Connect();
  PostTo(session_, MakeMessage<VPNSessionMessages::MsgRspVPNConnectionStatus>(ok ? 1 : 2, ToUtf8(dialer_.StatusText())));
}

VPNSession::VPNSession(StrandPtr strand, nbnet::RasDialer::Loader loader, nbnet::RasDialer::Runner runner)
    : Observer(strand->Queue()), Observable(strand->Queue()) {
  impl_.reset(new nbnet::VPNSessionImpl(strand->Queue(), this, std::move(loader), std::move(runner)));
  PostTo(impl_.get(), MakeMessage<VPNSessionMessages::MsgReqStartVPNConnection>());
}

VPNSession::~VPNSession() = default;

void VPNSession::HandleMessage(const Message* message) {
  if (!message) return;
  if (auto* rsp = dynamic_cast<const VPNSessionMessages::MsgRspVPNConnectionStatus*>(message)) status_ = rsp->status;
  NBPtr::buffer_ptr copy(message->buffer_from_this());
  Notify(copy);
}

}  // namespace nbnet
