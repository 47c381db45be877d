#pragma once
// Makers of the administration and configuration messages that are built outside the
// configuration codec's parse: each builds in a block of the calling thread's memory group
// and returns empty when no block can be had (the pool is closing).
#include <string>

#include "runtime/NBPtr.h"

namespace nbconfig {

// AdminMessages::MsgRspLogoff with its flag (true: logged off by the administrator or the
// server; false: the login session was lost).
nbrt::NBPtr::buffer_ptr MakeMsgRspLogoff(bool byAdmin);
// ConfigMessages::MsgReqForcedDisconnect with the four texts copied.
nbrt::NBPtr::buffer_ptr MakeMsgReqForcedDisconnect(const std::string& userId, const std::string& address,
                                             const std::string& addressText, const std::string& kind);

}  // namespace nbconfig
