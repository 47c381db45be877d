#pragma once
// Socket error codes in the legacy numbering the transports report, and the
// connect-failure texts shown for them.
#include <boost/system/error_code.hpp>

#include <string>

namespace nbnet {

constexpr int kWouldBlock = 10035;

// errno (or an Asio error) to the legacy socket error number; unknown values map to themselves + 100000.
int LegacySocketError(int errnoValue);
int LegacySocketError(const boost::system::error_code& ec);
// Text for a failed connect; "???" for codes without one.
const char* ConnectErrorText(int code);

}  // namespace nbnet
