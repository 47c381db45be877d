/*
 * Passes outgoing bytes to the sender and reports the connect and close events itself, at most one
 * step per process call, with true meaning progress was made.
 */
#include "net/PassthroughHandler.h"

namespace nbnet {

bool passthrough_handler::process(std::string_view& outgoing) {
  if (!connection || !receiver || !sender) return false;
  if (!connectedReported_) {
    connectedReported_ = true;
    connection->on_connected();
    return true;
  }
  // From here on no outgoing bytes are taken; two successive calls report the two close notices.
  if (shutdownRequested_) {
    if (!sendClosed_) {
      sendClosed_ = true;
      connection->on_close_notify_sent();
      return true;
    }
    if (!receiveClosed_) {
      receiveClosed_ = true;
      connection->on_close_notify_received();
      return true;
    }
    return false;
  }
  if (outgoing.empty()) return false;
  size_t taken = sender->put(std::span<const char>(outgoing.data(), outgoing.size()));
  outgoing.remove_prefix(std::min(taken, outgoing.size()));
  return taken != 0;
}

}  // namespace nbnet
