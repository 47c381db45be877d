#pragma once
// Codec of the configuration server (wire forms in config/ConfigWire.h): '@'-terminated
// messages over a client socket. Logins and web-token replies are never traced.
#include "config/ConfigMessages.h"
#include "net/DelimitedServiceDetails.h"

namespace nbconfig {

class ConfigServiceDetails : public nbnet::DelimitedServiceDetails {
 public:
  using nbnet::DelimitedServiceDetails::DelimitedServiceDetails;

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  bool IsTraceSuppressed(const nbrt::Message* message) override;
  // Rows go into one batch per read (MsgRspRows) while no one watches the raw messages;
  // every other message, and every row while someone does, is extracted alone.
  Extracted ExtractForBatch(const char* begin, const char* end) override;
  nbrt::NBPtr::buffer_ptr TakeBatch() override { return std::move(batch_); }

  // The framed text of a request; false for a message this codec does not send.
  static bool EncodeRequest(const nbrt::Message* message, std::string& out);
  // The message of one received text without its terminator; null when unknown or malformed.
  static nbrt::NBPtr::buffer_ptr ParseText(std::string_view text);

  enum class RowText { kNotARow, kAdded, kMalformed };
  // A received text that is a row of fields goes onto the end of the batch (kAdded); a
  // malformed one leaves the batch as it was. Any other text is left to ParseText.
  // restHint: the bytes of the read from this text on, to size a new batch's storage.
  static RowText AddRow(ConfigMessages::MsgRspRows& batch, std::string_view text, size_t restHint = 0);

 private:
  nbrt::NBPtr::buffer_ptr batch_;
};

}  // namespace nbconfig
