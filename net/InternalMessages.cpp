/*
 * Builds the connection-lost message through MakeMessage, passing both strings on with std::move
 * so that no copy is made here.
 */
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

namespace nbnet {

namespace InternalMessages {

NBPtr::buffer_ptr MsgConnectionLost::New(Service* service, std::string host, bool remotelyLoggedOff,
                                         std::string dropReason) {
  return MakeMessage<MsgConnectionLost>(service, std::move(host), remotelyLoggedOff, std::move(dropReason));
}

}  // namespace InternalMessages

}  // namespace nbnet
