/*
 * Builds two protocol messages and returns each in an owning buffer pointer: Adopt takes over the
 * pointer BuildMessage gives back, so a caller holds the message through that smart pointer alone.
 */
#include "config/MessageMakers.h"

#include "config/AdminMessages.h"
#include "config/ConfigMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::BuildMessage;

namespace nbconfig {

NBPtr::buffer_ptr MakeMsgRspLogoff(bool byAdmin) {
  return NBPtr::buffer_ptr::Adopt(BuildMessage<AdminMessages::MsgRspLogoff>(byAdmin));
}

NBPtr::buffer_ptr MakeMsgReqForcedDisconnect(const std::string& userId, const std::string& address,
                                             const std::string& addressText, const std::string& kind) {
  return NBPtr::buffer_ptr::Adopt(
      BuildMessage<ConfigMessages::MsgReqForcedDisconnect>(userId, address, addressText, kind));
}

}  // namespace nbconfig
