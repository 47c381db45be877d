#pragma once
// Connection events and raw traffic of a service, as messages to its observers.
#include <cstdint>
#include <string>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"

namespace nbnet {

class Service;

namespace InternalMessages {

enum : uint32_t {
  kConnectionEstablished = 50,
  kConnectionLost = 51,
  kConnectionFailed = 52,
  kMessageReceived = 54,
  kMessageSent = 55,
  kRawMessage = 56,
};

struct MsgConnectionEstablished : nbrt::Message {
  MsgConnectionEstablished(Service* s, std::string h) : nbrt::Message(kConnectionEstablished), service(s), host(std::move(h)) {}
  Service* service;
  std::string host;
};

struct MsgConnectionLost : nbrt::Message {
  // `text` holds why, when this side dropped the connection over what the peer sent.
  MsgConnectionLost(Service* s, std::string h, bool remote, std::string why = {})
      : nbrt::Message(kConnectionLost), service(s), host(std::move(h)), remotelyLoggedOff(remote) {
    text = std::move(why);
  }
  // Null when no block could be had.
  static nbrt::NBPtr::buffer_ptr New(Service* service, std::string host, bool remotelyLoggedOff, std::string dropReason = {});
  Service* service;
  std::string host;
  uint8_t remotelyLoggedOff;
};

struct MsgConnectionFailed : nbrt::Message {
  MsgConnectionFailed(Service* s, std::string a, std::string e)
      : nbrt::Message(kConnectionFailed), service(s), address(std::move(a)), error(std::move(e)) {}
  Service* service;
  std::string address;
  std::string error;
};

struct MsgMessageReceived : nbrt::Message {
  MsgMessageReceived(Service* s, std::string t) : nbrt::Message(kMessageReceived), service(s) { text = std::move(t); }
  Service* service;
};

struct MsgMessageSent : nbrt::Message {
  MsgMessageSent(Service* s, std::string t) : nbrt::Message(kMessageSent), service(s) { text = std::move(t); }
  Service* service;
};

struct MsgRawMessage : nbrt::Message {
  explicit MsgRawMessage(std::string t) : nbrt::Message(kRawMessage) { text = std::move(t); }
};

}  // namespace InternalMessages

// A request whose bytes are ready: the default delimited serialisation sends them.
struct RequestTextMessage : nbrt::Message {
  RequestTextMessage(uint32_t type, std::string r) : nbrt::Message(type), request(std::move(r)) {}
  std::string request;
};

// Builds M in a counted block; empty when no block could be had.
template <class M, class... Args>
nbrt::NBPtr::buffer_ptr MakeMessage(Args&&... args) {
  return nbrt::NBPtr::buffer_ptr::Adopt(nbrt::BuildMessage<M>(std::forward<Args>(args)...));
}

inline const nbrt::Message* MessageOf(const nbrt::NBPtr::buffer_ptr& p) { return p ? nbrt::Message::FromItem(p.get()) : nullptr; }

// The message of a buffer just made, to fill in before it is sent; null for none.
template <class M>
M* EditMessage(const nbrt::NBPtr::buffer_ptr& p) {
  return const_cast<M*>(static_cast<const M*>(MessageOf(p)));
}

}  // namespace nbnet
