#pragma once
// Codec of the configuration server (wire forms in config/ConfigWire.h): '@'-terminated
// messages over a client socket. Logins and web-token replies are never traced.
#include "net/DelimitedServiceDetails.h"

class ConfigServiceDetails : public DelimitedServiceDetails {
 public:
  using DelimitedServiceDetails::DelimitedServiceDetails;

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  bool Serialize(const Message* message, std::string& out) override;
  bool IsTraceSuppressed(const Message* message) override;

  // The framed text of a request; false for a message this codec does not send.
  static bool EncodeRequest(const Message* message, std::string& out);
  // The message of one received text without its terminator; null when unknown or malformed.
  static NBPtr::buffer_ptr ParseText(std::string_view text);
};
