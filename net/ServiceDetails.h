#pragma once
// The codec of one server connection: how bytes become messages and back, which
// transport the server needs, and how connection events reach the observers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/NBPtr.h"

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbnet {

class Service;
class ServiceDriver;
class StreamConnection;

class ServiceDetails {
 public:
  struct Extracted {
    nbrt::NBPtr::buffer_ptr message;  // null: bytes skipped (unknown or malformed message)
    size_t used = 0;            // 0: incomplete; nbnet::kMalformedFrame: cannot be framed
    bool batched = false;       // the message went into the codec's open batch (TakeBatch)
  };

  explicit ServiceDetails(Service* service) : service_(service) {}
  virtual ~ServiceDetails() = default;

  virtual uint32_t GetBufferSize() { return 0x100000; }
  virtual int32_t GetTraceLimit() { return -1; }
  // 0 client socket, 1 and 2 listening completion-port transports, 3 in-process stream.
  virtual int32_t GetDriverKind() = 0;
  virtual void Reserved() {}
  virtual void OnConnected();
  virtual void OnListening() {}
  virtual void OnConnectFailed(std::string_view reason, ServiceDriver* driver);
  virtual void OnListenFailed(std::string_view reason) {}
  virtual void OnChangingServers() {}
  virtual void OnDisconnecting() {}
  virtual void OnClosed();
  virtual void OnMessageReceived(std::string_view text);
  virtual void OnMessageSent(std::string_view text);
  virtual bool Serialize(const nbrt::Message* message, std::string& out) = 0;
  // What a driver sends: the protocol's form, or the text of a raw message the protocol has
  // no form of, unchanged.
  bool SerializeForSending(const nbrt::Message* message, std::string& out);
  virtual Extracted ExtractMessage(const char* begin, const char* end) = 0;
  // As ExtractMessage, for a driver that delivers TakeBatch() before any message it is
  // handed and at the end of each read: a codec may gather the messages of one read into
  // one batch (batched set, no message). Such messages are never trace-suppressed.
  virtual Extracted ExtractForBatch(const char* begin, const char* end) { return ExtractMessage(begin, end); }
  // The batch gathered since the last one; null when there is none.
  virtual nbrt::NBPtr::buffer_ptr TakeBatch() { return {}; }
  virtual std::string MessageToText(std::string_view bytes) { return std::string(bytes); }
  virtual bool IsTraceSuppressed(const nbrt::Message* message) { return false; }
  virtual int32_t GetMaxConnections() { return 1; }
  virtual int32_t GetReceiveBufferSetting();
  virtual int32_t GetSendBufferSetting();
  virtual void OnConnectionAdded(StreamConnection* connection) {}
  virtual void OnConnectionRemoved(StreamConnection* connection) {}
  virtual bool AfterSend(const nbrt::Message* message) { return true; }

  bool SetIsRemotelyLoggedOffDrv(bool value) {
    bool old = remotelyLoggedOff_;
    remotelyLoggedOff_ = value;
    return old;
  }
  bool IsRemotelyLoggedOff() const { return remotelyLoggedOff_; }
  Service* GetService() const { return service_; }
  const std::string& LastFailure() const { return lastFailure_; }

 protected:
  Service* service_;
  std::string lastFailure_;
  bool remotelyLoggedOff_ = false;
};

}  // namespace nbnet
