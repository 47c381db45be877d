#pragma once
// Text framing shared by the delimited servers: messages end with a terminator,
// fields are separated by '|'. The quote server mixes in "&B" binary messages;
// the executor ends its records with a run of CR/LF.
#include "net/MessageDataMap.h"
#include "net/MessageFraming.h"
#include "net/ServiceDetails.h"

namespace nbnet {

class DelimitedServiceDetailsBase : public ServiceDetails {
 public:
  using ServiceDetails::ServiceDetails;

  // Parses one message without its terminator; null when unknown.
  virtual nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) = 0;
  virtual void AppendDelimiter(std::string& out) = 0;
  virtual nbnet::DelimiterSpan FindDelimiter(const char* begin, const char* end) = 0;

  Extracted ExtractMessage(const char* begin, const char* end) override;
  // A request message carrying its ready text (RequestTextMessage).
  bool Serialize(const nbrt::Message* message, std::string& out) override;
};

class DelimitedServiceDetails : public DelimitedServiceDetailsBase {
 public:
  using DelimitedServiceDetailsBase::DelimitedServiceDetailsBase;

  virtual char GetDelimiter() = 0;
  void AppendDelimiter(std::string& out) override;

  // Multi-part replies being collected, by key.
  MessageDataMap messageData;
  nbnet::DelimiterSpan FindDelimiter(const char* begin, const char* end) override;

 protected:
  char Delimiter() {
    if (!delimiter_[0]) delimiter_[0] = GetDelimiter();
    return delimiter_[0];
  }

 private:
  char delimiter_[2] = {0, 0};
};

class DelimitedAndBinaryServiceDetails : public DelimitedServiceDetails {
 public:
  using DelimitedServiceDetails::DelimitedServiceDetails;

  // Parses one binary message, header included.
  virtual nbrt::NBPtr::buffer_ptr parseBinaryMessage(const char* data, size_t length) = 0;
  // "&B" messages by their length, text by the '@' rule; a length below the header is malformed.
  Extracted ExtractMessage(const char* begin, const char* end) override;
  nbnet::DelimiterSpan FindDelimiter(const char* begin, const char* end) override;
  std::string MessageToText(std::string_view bytes) override { return nbnet::BinaryMessageToText(bytes); }
};

class CRLFServiceDetails : public DelimitedServiceDetailsBase {
 public:
  using DelimitedServiceDetailsBase::DelimitedServiceDetailsBase;

  void AppendDelimiter(std::string& out) override;
  nbnet::DelimiterSpan FindDelimiter(const char* begin, const char* end) override {
    return nbnet::FindCRLFDelimiter(begin, end);
  }
};

}  // namespace nbnet
