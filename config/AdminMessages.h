#pragma once
// Messages of the administration side of the configuration server: the logoff of the user,
// the move of a server and the trading-session record.
#include <cstdint>
#include <string>

#include "runtime/Message.h"

namespace AdminMessages {

enum : uint32_t {
  kRspLogoff = 1303,
  kServerChange = 1304,
  kTradingSession = 1305,
};

struct MsgRspLogoff : Message {
  // byAdmin: the administrator or the server logged the user off; false when the login
  // session was lost.
  explicit MsgRspLogoff(bool byAdmin) : Message(kRspLogoff), flag(byAdmin) {}
  std::string text1;
  std::string text2;
  bool flag;
};

// A server moved: kind 'X' an account's executor, 'Q' the quote server.
struct MsgServerChange : Message {
  MsgServerChange(char k, std::string a, std::string h)
      : Message(kServerChange), kind(k), account(std::move(a)), host(std::move(h)) {}
  char kind;
  std::string account;
  std::string host;
};

struct MsgTradingSession : Message {
  MsgTradingSession() : Message(kTradingSession) {}
  double number = 0;  // set by the caller
  int64_t value1 = 0;
  int64_t value2 = 0;
  int32_t count = 0;
};

}  // namespace AdminMessages
