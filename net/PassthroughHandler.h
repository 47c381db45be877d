#pragma once
// Plain connection handler: socket bytes land in the receiver, outgoing clear
// text goes to the sender unchanged.
#include "net/BufferReceiver.h"

namespace nbnet {

class passthrough_handler : public open_ssl_stream {
 public:
  size_t receive(std::span<const char> data) override { return receiver ? receiver->commit(data) : 0; }
  std::optional<std::span<char>> get_receive_buffer(size_t n) override {
    return receiver ? receiver->get_buffer(n) : std::nullopt;
  }
  int shutdown() override {
    shutdownRequested_ = true;
    return receiveClosed_ ? 1 : 0;
  }
  bool process(std::string_view& outgoing) override;

 private:
  bool connectedReported_ = false;
  bool shutdownRequested_ = false;
  bool sendClosed_ = false;
  bool receiveClosed_ = false;
};

}  // namespace nbnet
